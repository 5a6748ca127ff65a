#include "engine/core/CachedCast.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"

namespace {

// A hierarchy with the shapes casts meet: single inheritance, a second base (an interface) that
// is not at the start of the object, a virtual base and an interface reached twice (ambiguous).
struct Shape : engine::Object {};
struct Round : Shape {};
struct IHit {
    virtual ~IHit() = default;
    int hits = 0;
};
struct IGlow {
    virtual ~IGlow() = default;
};
struct Ball : Round, IHit {
    double spin = 0;
};
struct Lamp : virtual Shape, IGlow {};
struct Bulb : Lamp, virtual Shape {};
struct Hitter : Shape, IHit {};
struct Bumper : IHit {};
struct Twice : Hitter, Bumper {};  // two IHit parts: no unique one to cast to

template <class T>
void ExpectSameAsDynamicCast(engine::Object* object, const std::string& label) {
    // Twice, so the second answer comes from what the first one kept.
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(engine::CachedCast<T>(object), dynamic_cast<T*>(object))
            << label << " as " << typeid(T).name() << ", pass " << pass;
}

TEST(CachedCast, GivesWhatDynamicCastGivesForEveryObjectAndTarget) {
    std::vector<std::pair<std::string, std::unique_ptr<engine::Object>>> objects;
    objects.emplace_back("shape", std::make_unique<Shape>());
    objects.emplace_back("round", std::make_unique<Round>());
    objects.emplace_back("ball", std::make_unique<Ball>());
    objects.emplace_back("another ball", std::make_unique<Ball>());
    objects.emplace_back("lamp", std::make_unique<Lamp>());
    objects.emplace_back("bulb", std::make_unique<Bulb>());
    objects.emplace_back("hitter", std::make_unique<Hitter>());
    objects.emplace_back("twice", std::make_unique<Twice>());
    for (const auto& [label, object] : objects) {
        ExpectSameAsDynamicCast<Shape>(object.get(), label);
        ExpectSameAsDynamicCast<Round>(object.get(), label);
        ExpectSameAsDynamicCast<Ball>(object.get(), label);
        ExpectSameAsDynamicCast<IHit>(object.get(), label);
        ExpectSameAsDynamicCast<IGlow>(object.get(), label);
        ExpectSameAsDynamicCast<Lamp>(object.get(), label);
        ExpectSameAsDynamicCast<Hitter>(object.get(), label);
    }
    // The second ball's answer was kept from the first: it must point into the second ball.
    auto* second = static_cast<Ball*>(objects[3].second.get());
    EXPECT_EQ(engine::CachedCast<IHit>(objects[3].second.get()), static_cast<IHit*>(second));
    EXPECT_EQ(engine::CachedCast<IHit>(static_cast<engine::Object*>(nullptr)), nullptr);
}

// From a part that is not at the start of the object (an interface pointer) back to the object.
TEST(CachedCast, CastsFromASecondBase) {
    Ball ball;
    IHit* hit = &ball;
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(engine::CachedCast<Ball>(hit), &ball);
        EXPECT_EQ(engine::CachedCast<engine::Object>(hit), static_cast<engine::Object*>(&ball));
        EXPECT_EQ(engine::CachedCast<IGlow>(hit), nullptr);
    }
}

}  // namespace
