#pragma once
// Test behaviours that record their lifecycle calls and carry one field of every kind.

#include <string>
#include <vector>

#include "engine/content/PersistentEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace core_tests {

// Every call of every Probe, as "name:Call".
std::vector<std::string>& CallLog();

class Probe : public engine::Behaviour {
public:
    std::string label = "probe";
    int counter = 0;
    void Bump() { ++counter; }
    void Add(int amount) { counter += amount; }

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* call) { CallLog().push_back(label + ":" + call); }
};

enum class Mood { Calm, Angry, Asleep };

// A field type with a codec of its own that holds a reference (written {"probe": ref, "length":
// n}).
struct Leash {
    engine::Ref<Probe> probe;
    float length = 1;
};

class Everything : public engine::Behaviour {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string text;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    engine::Color tint;
    Mood mood = Mood::Calm;
    std::vector<int> numbers;
    std::vector<glm::vec3> points;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Probe> probe;
    std::vector<engine::Ref<engine::Transform>> waypoints;
    std::vector<Leash> leashes;
    glm::quat turn{1, 0, 0, 0};
    engine::PersistentEvent<> onFire;
    engine::PersistentEvent<int> onCount;

    void Fire() { onFire.Invoke(); }
    void SetCount(int c) { count = c; }
    void SetText(std::string t) { text = std::move(t); }
};

// Raises an event with a reference and a number; Take is the operation files wire to it.
class RefRelay : public engine::Behaviour {
public:
    engine::PersistentEvent<engine::Ref<Probe>, float> onHit;
    engine::Ref<Probe> received;
    float amount = 0;
    int calls = 0;

    void Take(engine::Ref<Probe> probe, float value) {
        received = probe;
        amount = value;
        ++calls;
    }
};

}  // namespace core_tests

template <>
struct engine::EnumNames<core_tests::Mood> {
    static constexpr const char* names[] = {"Calm", "Angry", "Asleep"};
};

template <>
struct engine::FieldCodec<core_tests::Leash> {
    static std::string Check(const Value& v);
    static std::string CheckRefs(const Value& v, const RefResolver& r);
    static void Read(core_tests::Leash& f, const Value& v, const RefResolver& r);
    static Value Write(const core_tests::Leash& f, const RefWriter& w);
};
