// The bash enemy's sequences: the window timeline of marks and damage triggers, switching
// everything off when stopped or killed mid-window, sequences without windows, lists shorter
// than the windows, and when the enemy turns. The double variant runs the same timeline.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/EnemyController.h"
#include "enemies/EnemyDetectBash.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "tests/game/LevelWorld.h"

using game_tests::LevelWorld;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Must equal the "attackRate" written into the JSON of Basher, since the expected pause is
// computed from it.
constexpr float kRate = 0.8f;

// A bash enemy of `type` with two windows, (0.5, 0.2) on and (1.0, 0.6) off, facing +z.
std::string Basher(const std::string& type, const std::string& extra = "") {
    // `extra` is pasted inside the bash component's own object, right after its last field, so it
    // has to start with a comma. The four parts begin disabled; whatever is on later was switched
    // on by the sequence.
    return R"({"id": 100, "name": "Basher", "position": [0, 0, 6], "layer": 9,
      "components": [{"type": "EnemyController", "detectAction": 100, "anim": 100},
                     {"type": "EnemyAnimatorController"},
                     {"type": ")" +
           type + R"(", "attackRate": 0.8, "triggerOnTimes": [0.5, 0.2],
                      "triggerOffTimes": [1.0, 0.6], "damageTriggers": [101, 102],
                      "damageIndecators": [103, 104])" +
           extra + R"(}],
      "children": [
        {"id": 101, "name": "Zone0", "layer": 14, "components": [{"type": "BoxCollider", "isTrigger": true, "enabled": false}]},
        {"id": 102, "name": "Zone1", "layer": 14, "components": [{"type": "SphereCollider", "isTrigger": true, "enabled": false}]},
        {"id": 103, "name": "Mark0", "components": [{"type": "SpriteRenderer", "sprite": "icons/warning_ring.png", "enabled": false}]},
        {"id": 104, "name": "Mark1", "components": [{"type": "SpriteRenderer", "sprite": "icons/warning_ring.png", "enabled": false}]}]})";
}

struct Interval {
    double from = -1, to = -1;  // seconds after StartAction; -1: never
};

// A level with one bash enemy and readers for its parts. The behaviour is looked up by the type
// EnemyDetectBash, which also finds the double variant, so one set of helpers serves both.
class BashWorld : public LevelWorld {
public:
    explicit BashWorld(const std::string& basher) {
        LoadLevel(basher);
        bash = &Get<EnemyDetectBash>("Basher");
    }
    // A name that starts with "Zone" is read as a collider, which covers both the box and the
    // sphere; other names are read as sprites. The cast gives the two branches a common pointer
    // type.
    bool On(const std::string& part) {
        engine::Component* c =
            part.rfind("Zone", 0) == 0
                ? static_cast<engine::Component*>(&Get<engine::Collider>("Basher/" + part))
                : &Get<engine::SpriteRenderer>("Basher/" + part);
        return c->Enabled();
    }
    bool AnythingOn() {
        for (const char* part : {"Zone0", "Zone1", "Mark0", "Mark1"})
            if (On(part)) return true;
        return false;
    }
    // Heading in degrees: 0 along +z, 90 along +x, -90 along -x.
    float Yaw() {
        const glm::vec3 f = bash->GetTransform().Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Steps `seconds` and gives the first on-interval of each part (from StartAction's time).
    std::vector<Interval> Record(const std::vector<std::string>& parts, double seconds) {
        std::vector<Interval> out(parts.size());
        // Adding a half rounds to the nearest frame count: 2.0 s gives 120 even if the division
        // comes out slightly below it.
        for (int frame = 1; frame <= static_cast<int>(seconds / kFrame + 0.5); ++frame) {
            Step();
            for (size_t i = 0; i < parts.size(); ++i) {
                const bool on = On(parts[i]);
                // Parts are looked at after a step, so one that was on before the first step gets
                // a `from` of one frame, not 0.
                if (on && out[i].from < 0) out[i].from = frame * kFrame;
                // Once `to` is set the interval is closed, and a later sequence that switches the
                // same part on again does not change it.
                if (!on && out[i].from >= 0 && out[i].to < 0) out[i].to = frame * kFrame;
            }
        }
        return out;
    }
    // Attack times relative to `start`, which the caller must take from Now() before it starts the
    // action.
    std::vector<double> AttackTimes(double start) {
        std::vector<double> out;
        for (const engine::Value& e : Events("enemy_attack"))
            out.push_back(e.Find("time")->AsDouble() - start);
        return out;
    }
    double Now() { return World().GetTime().ScaledTime(); }

    EnemyDetectBash* bash = nullptr;
};

}  // namespace

TEST(EnemyDetectBash, TheWindowsFollowOneAnotherEachCountedFromItsOwnMark) {
    for (const char* type : {"EnemyDetectBash", "EnemyDetectBashDouble"}) {
        SCOPED_TRACE(type);
        // The double variant gets two extra times. The expected table is the same for both types,
        // so these values must not shift the timeline.
        const std::string extra = std::string(type) == "EnemyDetectBashDouble"
                                      ? R"(, "trggerOnTime2": 0.3, "trggerOffTime2": 2.5)"
                                      : "";
        BashWorld w(Basher(type, extra));
        const double start = w.Now();
        w.bash->StartAction();
        EXPECT_TRUE(w.On("Mark0")) << "mark 0 shows at once";
        const std::vector<Interval> seen = w.Record({"Mark0", "Zone0", "Mark1", "Zone1"}, 2.0);
        // Window 0 marks at 0, opens at 0.5 and closes at 1.0. Window 1 marks at that moment,
        // opens at 1.0 + 0.2 = 1.2 and closes at 1.0 + 0.6 = 1.6. The off time thus counts from
        // the mark, not from the opening.
        const double expected[4][2] = {{0, 1.0}, {0.5, 1.0}, {1.0, 1.6}, {1.2, 1.6}};
        const char* names[] = {"mark 0", "trigger 0", "mark 1", "trigger 1"};
        for (int i = 0; i < 4; ++i) {
            // Mark 0 is left out because it was on before recording began; its start is checked
            // right after StartAction instead.
            if (i > 0) EXPECT_NEAR(seen[i].from, expected[i][0], 1.5 * kFrame) << names[i];
            EXPECT_NEAR(seen[i].to, expected[i][1], 1.5 * kFrame) << names[i];
        }
        // Brings the total to 160 frames, about 2.67 s: past the second attack at 1.6 + 0.8 = 2.4
        // s, but before its first window would open at 2.9 s. That is why four window events are
        // still the full list.
        w.Step(40);
        const std::vector<double> attacks = w.AttackTimes(start);
        ASSERT_EQ(attacks.size(), 2u);
        EXPECT_NEAR(attacks[0], 0, 1e-9);
        EXPECT_NEAR(attacks[1], 1.6 + kRate, 1.5 * kFrame) << "the pause begins at 1.6 s";
        std::vector<std::string> windows;
        for (const engine::Value& e : w.Events("bash_window"))
            windows.push_back(std::to_string(e.Find("index")->AsInt()) +
                              (e.Find("on")->AsBool() ? " on" : " off"));
        EXPECT_EQ(windows, (std::vector<std::string>{"0 on", "0 off", "1 on", "1 off"}));
    }
}

TEST(EnemyDetectBash, StoppingOrDyingMidWindowSwitchesEverythingOffAtOnce) {
    for (const bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "death" : "stop");
        BashWorld w(Basher("EnemyDetectBash"));
        w.bash->StartAction();
        w.Step(42);  // 0.7 s: window 0 is open
        ASSERT_TRUE(w.On("Zone0"));
        if (dies) {
            // Death reaches the behaviour through the controller, while the other case calls it
            // directly; both have to leave the same state.
            w.Get<EnemyController>("Basher").GetDamage(false);
        } else {
            w.bash->StopAction();
        }
        // Checked before another step, because an open damage trigger must not last even one frame
        // longer.
        EXPECT_FALSE(w.AnythingOn());
        EXPECT_FALSE(engine::Tweens::IsTweening(w.bash->GetTransform()));
        // 150 frames run from 0.7 s to 3.2 s. A surviving timeline would have shown itself by
        // then, with window 1 opening at 1.2 s and a new attack at 2.4 s.
        for (int i = 0; i < 150; ++i) {
            w.Step();
            ASSERT_FALSE(w.AnythingOn()) << "frame " << i << ": the sequence was killed";
        }
        EXPECT_EQ(w.Events("enemy_attack").size(), 1u);
    }
}

TEST(EnemyDetectBash, WithoutWindowsASequenceIsTheAttackThenThePause) {
    BashWorld w(R"({"id": 100, "name": "Basher", "position": [0, 0, 6],
      "components": [{"type": "EnemyController", "detectAction": 100},
                     {"type": "EnemyDetectBash", "attackRate": 0.8}]})");
    const double start = w.Now();
    w.bash->StartAction();
    // 100 frames are about 1.67 s, just enough for attacks at 0, 0.8 and 1.6 s.
    w.Step(100);
    const std::vector<double> attacks = w.AttackTimes(start);
    ASSERT_EQ(attacks.size(), 3u);
    EXPECT_NEAR(attacks[1], 0.8, 1.5 * kFrame);
    // The tolerance is a frame wider than for the attack before, as each pause ends on a frame
    // boundary and the delays can add up.
    EXPECT_NEAR(attacks[2], 1.6, 2.5 * kFrame);
}

TEST(EnemyDetectBash, WindowsBeyondTheShortestListAreSkippedAndLoggedOnce) {
    BashWorld w(Basher("EnemyDetectBash", R"(, "triggerOnTimes": [0.1, 0.1, 0.1])"));
    // Both time lists now have three entries while the triggers and marks have two, so index 2 has
    // times but no parts. They are set before StartAction, so the first sequence already meets the
    // mismatch.
    w.bash->triggerOnTimes = {0.1f, 0.1f, 0.1f};
    w.bash->triggerOffTimes = {0.2f, 0.2f, 0.2f};
    w.bash->StartAction();
    w.Step(200);  // several sequences
    int warnings = 0;
    for (const engine::Value& e : w.Events("log"))
        if (e.Find("text")->AsString().find("EnemyDetectBash on 'Basher'") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
    int windows = 0;
    for (const engine::Value& e : w.Events("bash_window")) {
        EXPECT_LT(e.Find("index")->AsInt(), 2);
        // The bool adds 1 for an opening and 0 for a closing. With two usable windows per
        // sequence, four openings need at least two sequences, which shows that the single warning
        // is not repeated in each.
        windows += e.Find("on")->AsBool();
    }
    EXPECT_GE(windows, 4) << "the two windows that have everything still run";
}

TEST(EnemyDetectBash, TurnsThroughTheFirstSequenceButLaterOnlyInThePauses) {
    BashWorld w(Basher("EnemyDetectBash"));
    // From the basher at (0, 0, 6) this is straight along -x, a heading of -90, while it starts at
    // 0.
    w.PutPlayer({-8, 0, 6});  // to its left: a quarter turn away
    w.bash->StartAction();
    const float startYaw = w.Yaw();
    w.Step(90);  // 1.5 s, inside window 1 of the first sequence
    EXPECT_LT(w.Yaw(), startYaw - 45) << "turned during the first sequence";
    w.Step(60);              // 2.5 s: the second sequence has begun (at 2.4 s)
    w.PutPlayer({8, 0, 6});  // now to its right
    const float heldYaw = w.Yaw();
    // The second sequence starts at 1.6 + 0.8 = 2.4 s and its last window closes at 2.4 + 1.6 =
    // 4.0 s, so the 230 frames so far end before the pause.
    w.Step(80);  // up to 3.83 s, still inside the second sequence's windows
    EXPECT_NEAR(w.Yaw(), heldYaw, 0.01f) << "holds its heading while it attacks";
    // Ends at about 4.33 s, inside the pause that lasts until 4.8 s.
    w.Step(30);  // the pause after 4.0 s
    EXPECT_GT(w.Yaw(), heldYaw + 20) << "turns again in the pause";
}

TEST(EnemyDetectBash, TheBashersWindowsAreDeathBoxesThatKillThePlayerOnlyWhileOpen) {
    LevelWorld w;
    // The template's basher faces +z; its front window covers 0.9 to 2.7 m ahead.
    w.LoadLevel(
        R"({"id": 100, "name": "Basher", "template": "enemy_basher", "position": [0, 0, 0]})",
        "[0, 0, 1.9]");
    const EnemyDetectBash& bash = w.Get<EnemyDetectBash>("Basher");
    // Taken from the template's own first on time, so retuning the template moves the check with
    // it. The two steps look three frames before the opening and three frames after it.
    const int opens = static_cast<int>(bash.triggerOnTimes[0] * 60);
    w.Step(opens - 3);
    EXPECT_FALSE(w.Player().IsDead()) << "the mark shows, the box is not on yet";
    w.Step(6);
    EXPECT_TRUE(w.Player().IsDead());
    ASSERT_EQ(w.Events("death_box").size(), 1u);
    EXPECT_EQ(w.Events("death_box")[0].Find("victim")->AsString(), "Player");
    EXPECT_EQ(w.LevelEnds(), std::vector<bool>{false});
}
