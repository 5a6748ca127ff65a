// The arrow's flight: what ends it (walls, the player, trigger volumes), the look-ahead with
// its skin width and against thin shapes, one hit per arrow, and the life time counted from
// the release.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/Projectile.h"
#include "engine/content/Instantiate.h"
#include "engine/core/World.h"
#include "tests/game/LevelWorld.h"

using game_tests::LevelWorld;

namespace {

// A wall across the flight line (z = 0), on `layer`, `thickness` thick, maybe a trigger.
std::string Wall(const std::string& name, float z, float thickness, bool trigger = false,
                 int layer = 0) {
    // `z` is the wall's centre, so its faces lie half a thickness to either side. It spans 0 to 2
    // in height and -2 to 2 across, and the arrows here fly at height 1, through its middle.
    return R"({"name": ")" + name + R"(", "layer": )" + std::to_string(layer) +
           R"(, "position": [0, 1, )" + std::to_string(z) +
           R"(], "components": [{"type": "BoxCollider", "size": [4, 2, )" +
           std::to_string(thickness) + R"(], "isTrigger": )" + (trigger ? "true" : "false") + "}]}";
}

// An arrow at `at` flying along +z.
engine::Ref<Projectile> Arrow(const glm::vec3& at, float speed) {
    // The arrow is returned at rest: it does not fly until the caller activates it. The returned
    // Ref tests false once the arrow has been destroyed, which the tests use to see that it is
    // gone.
    engine::SceneObject* object = engine::InstantiateTemplate("arrow");
    object->GetTransform().SetPosition(at);
    Projectile* arrow = object->GetComponent<Projectile>();
    arrow->speed = speed;
    return arrow;
}

// Event phases in order, with the name of the struck object added where there is one, as in "hit
// Wall". Comparing the whole list also catches a second hit or an unexpected timeout.
std::vector<std::string> Phases(const LevelWorld& w) {
    std::vector<std::string> out;
    for (const engine::Value& e : w.Events("arrow")) {
        std::string phase = e.Find("phase")->AsString();
        if (const engine::Value* hit = e.Find("hit")) phase += " " + hit->AsString();
        out.push_back(phase);
    }
    return out;
}

}  // namespace

TEST(Projectile, TheFirstShapeInTheMaskEndsTheFlightAndOnlyThePlayerTakesDamage) {
    struct Case {
        const char* what;
        std::string level;
        bool invincible;
        const char* hit;
        bool playerDies;
    };
    const Case cases[] = {
        {"a wall", Wall("Wall", 0, 0.5f), false, "hit Wall", false},
        {"the player", "", false, "hit Player", true},
        {"an invincible player", "", true, "hit Player", false},
        {"a trigger volume", Wall("Gate", 0, 0.5f, true), false, "hit Gate", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelWorld w;
        w.LoadLevel(c.level, "[0, 0, 0]");
        w.Player().invincible = c.invincible;
        // With a wall in the level the player moves behind it, to z = 8; without one it stays at
        // the origin as the target. At 14 m/s, 40 frames carry the arrow 9.3 m, from -6 to 3.3:
        // past the origin but short of a player behind the wall.
        if (!c.level.empty()) w.PutPlayer({0, 0, 8});
        engine::Ref<Projectile> arrow = Arrow({0, 1, -6}, 14);
        arrow->Activate();
        w.Step(40);
        EXPECT_FALSE(arrow) << "gone";
        EXPECT_EQ(Phases(w), (std::vector<std::string>{"release", c.hit}));
        EXPECT_EQ(w.Player().IsDead(), c.playerDies);
    }
}

TEST(Projectile, AShapeOutsideTheMaskIsFlownThrough) {
    LevelWorld w;
    // The wall on layer 9 stands in front of one on the default layer. In 60 frames the arrow can
    // cover 14 m, up to z = 8, so it reaches the second wall at 4 but not the player at 12.
    w.LoadLevel(Wall("EnemyWall", 0, 0.5f, false, 9) + "," + Wall("Wall", 4, 0.5f), "[0, 0, 12]");
    engine::Ref<Projectile> arrow = Arrow({0, 1, -6}, 14);
    arrow->Activate();
    w.Step(60);
    EXPECT_EQ(Phases(w), (std::vector<std::string>{"release", "hit Wall"}));
}

TEST(Projectile, TheLookAheadCoversTheComingMovePlusTheSkinWidth) {
    struct Case {
        float gap;  // from the arrow to the wall's face
        float speed;
        bool hitAtOnce;
    };
    // At speed 0 just the skin width is left: it must reach 0.05 but not 0.15. At 300 m/s a
    // frame's move is 300 / 60 = 5 m, which ends right at the face of the thin wall, so the
    // look-ahead must find it within that first frame.
    const Case cases[] = {{0.05f, 0, true}, {0.15f, 0, false}, {5.0f, 300, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " speed " << c.speed);
        LevelWorld w;
        w.LoadLevel(Wall("Wall", 0.01f, 0.02f), "[0, 0, 12]");  // 2 cm thick, face at z = 0
        engine::Ref<Projectile> arrow = Arrow({0, 1, -c.gap}, c.speed);
        arrow->Activate();
        w.Step();
        EXPECT_EQ(!arrow, c.hitAtOnce);
        // An immediate hit logs the release and the hit; otherwise there is the release alone.
        EXPECT_EQ(Phases(w).size(), c.hitAtOnce ? 2u : 1u);
    }
}

TEST(Projectile, AHitFoundInAFrameIsTheArrowsOnlyOne) {
    LevelWorld w;
    w.LoadLevel(Wall("Near", 0, 0.1f) + "," + Wall("Far", 0.3f, 0.1f), "[0, 0, 12]");
    // At 60 m/s the arrow moves 1 m per frame, from -1 to 0, and meets the near wall's face at
    // -0.05. The far wall's face at 0.25 lies in the next frame's path, so an arrow that went on
    // after its hit would log a second one.
    engine::Ref<Projectile> arrow = Arrow({0, 1, -1}, 60);
    arrow->Activate();
    w.Step(10);
    EXPECT_EQ(Phases(w), (std::vector<std::string>{"release", "hit Near"}));
}

TEST(Projectile, TheLifeTimeCountsFromTheReleaseAndACutEndsItAtOnce) {
    LevelWorld w;
    w.LoadLevel("", "[0, 0, -12]");
    engine::Ref<Projectile> arrow = Arrow({0, 1, 0}, 8);
    engine::Ref<Projectile> cut = Arrow({4, 1, 0}, 8);
    w.Step(60);  // a second in the hand: neither moving nor counting
    EXPECT_EQ(arrow->GetTransform().Position(), glm::vec3(0, 1, 0));
    const double released = w.World().GetTime().ScaledTime();
    arrow->Activate();
    cut->Activate();
    // Cut twice in one frame; the expected list below has a single "cut".
    cut->OnSlice();
    cut->OnSlice();
    w.Step();
    EXPECT_FALSE(cut);
    // Five seconds, well over the life time. The arrow flies along +z, away from the player at z =
    // -12, so nothing but the timeout can end it.
    w.Step(5 * 60);
    EXPECT_FALSE(arrow);
    std::vector<std::string> phases;
    // Stays at -1 if no timeout is logged, which the final check would then reject.
    double timeout = -1;
    for (const engine::Value& e : w.Events("arrow")) {
        phases.push_back(e.Find("phase")->AsString());
        if (phases.back() == "timeout") timeout = e.Find("time")->AsDouble();
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"release", "release", "cut", "timeout"}));
    EXPECT_NEAR(timeout - released, 3.0, 1.5 / 60) << "the template's lifeTime after release";
}
