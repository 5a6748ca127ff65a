/*
 * Samples keyframed curves, maps playing time into a clip, and checks, reads and writes clips in
 * their scene-file form. A value must pass CheckClip before ReadClip gets it, because the reader
 * uses required members and keys without testing them again. Checking and reading both take the
 * imported route when a "model" member is present, and writing takes it when the clip's `model` is
 * not empty. Imported curves come from ClipSource, while the events come from the file's own list.
 * Evaluate relies on the key order that the check enforces.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ClipSource.h"
#include "engine/anim/detail/ValueChecks.h"

namespace engine {

using anim_detail::At;
using anim_detail::CheckMember;
using anim_detail::CheckObject;
using anim_detail::ReadMember;
using anim_detail::WriteValue;

namespace {

// These texts describe the expected form in error messages; a question mark follows each optional
// member.
const char* kClipShape =
    "an animation clip {\"name\", \"length\"?, \"loop\"?, \"curves\", \"events\"?}";
const char* kCurveShape = "a curve {\"path\", \"property\", \"interpolation\"?, \"keys\"}";
const char* kKeyShape = "a key [time, x, y, z] (four finite numbers)";
const char* kImportShape =
    "a clip from a model {\"model\", \"animation\", \"name\"?, \"length\"?, \"loop\"?, "
    "\"events\"?}";
const char* kEventShape = "a clip event {\"time\", \"component\", \"operation\", \"args\"?}";

// Cubic Hermite on one segment with the given tangents (units per second).
glm::vec3 Hermite(const ClipKey& a, const ClipKey& b, const glm::vec3& ta, const glm::vec3& tb,
                  float time) {
    // The keys must differ in time, or the next line divides by zero; CheckKeys ensures this for
    // keys written in a file.
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    // The tangents are per second while s runs from 0 to 1, so each is scaled by the span.
    // Halfway, at s = 0.5, the weights are 0.5 for each value, 0.125 for the first tangent and
    // -0.125 for the second.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * ta +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * tb;
}

// Tangent at key i: Catmull-Rom, limited per axis so the curve never overshoots its keys (flat
// at the end keys, at turning points and next to a held stretch), as a hand-keyed motion expects.
glm::vec3 Tangent(const std::vector<ClipKey>& keys, size_t i) {
    // Also keeps the accesses to the neighbours on both sides within the list.
    if (i == 0 || i + 1 >= keys.size()) return glm::vec3(0.0f);
    const glm::vec3 before =
        (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time);
    const glm::vec3 after = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
    const glm::vec3 catmullRom =
        (keys[i + 1].value - keys[i - 1].value) / (keys[i + 1].time - keys[i - 1].time);
    glm::vec3 t(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        // A product of 0 or less means that the slope changes sign or is flat on one side; the
        // tangent on this axis then stays 0.
        if (before[axis] * after[axis] <= 0) continue;
        // Three times the smaller slope is the known bound that keeps a cubic segment monotone.
        // Values 0, 1, 10 at times 0, 1, 2 give slopes 1 and 9 and a Catmull-Rom tangent of 5,
        // which is cut to 3.
        const float limit = 3 * std::min(std::abs(before[axis]), std::abs(after[axis]));
        t[axis] = std::clamp(catmullRom[axis], -limit, limit);
    }
    return t;
}

std::string CheckKeys(const Value& keys, const std::string& path) {
    if (!keys.IsArray() || keys.AsArray().empty())
        return At(path, "a non-empty array of keys [time, x, y, z]");
    // Starts below every permitted time, so a first key at 0 passes the order test.
    float last = -1;
    for (size_t i = 0; i < keys.AsArray().size(); ++i) {
        const Value& key = keys.AsArray()[i];
        const std::string at = path + "/" + std::to_string(i);
        // A key has the form of a four-component vector, so the vec4 codec serves as its test.
        if (FieldCodec<glm::vec4>::Check(key) != "") return At(at, kKeyShape);
        // Compared as float, the type the clip stores: two times that differ only as doubles count
        // as equal and are rejected, which keeps every segment's span above zero.
        const float time = static_cast<float>(key.AsArray()[0].AsDouble());
        if (time < 0) return At(at, "a key time of 0 or more");
        if (time <= last) return At(at, "keys in increasing time order");
        last = time;
    }
    return "";
}

std::string CheckCurve(const Value& curve, const std::string& path) {
    if (auto e = CheckObject(curve, path, {"path", "property", "interpolation", "keys"},
                             {"path", "property", "keys"}, kCurveShape);
        !e.empty())
        return e;
    // All three results are computed before the loop starts, and the first error in this order is
    // reported.
    for (auto e : {CheckMember<std::string>(curve, path, "path"),
                   CheckMember<ClipProperty>(curve, path, "property"),
                   CheckMember<CurveInterpolation>(curve, path, "interpolation")})
        if (!e.empty()) return e;
    // "keys" is among the required members above, so the lookup has a value to dereference.
    return CheckKeys(*curve.Find("keys"), path + "/keys");
}

std::string CheckEvent(const Value& event, const std::string& path) {
    if (auto e = CheckObject(event, path, {"time", "component", "operation", "args"},
                             {"time", "component", "operation"}, kEventShape);
        !e.empty())
        return e;
    for (auto e : {CheckMember<float>(event, path, "time"),
                   CheckMember<std::string>(event, path, "component"),
                   CheckMember<std::string>(event, path, "operation")})
        if (!e.empty()) return e;
    const Value* args = event.Find("args");
    // Only the array itself is tested here; its elements are not compared with what the operation
    // takes.
    if (args && !args->IsArray()) return At(path + "/args", "an array of arguments");
    return "";
}

template <class Item>
std::string CheckList(const Value& owner, const std::string& path, const char* key, bool required,
                      Item check) {
    const Value* list = owner.Find(key);
    // A missing list is an error only when `required` is set. Errors in an item carry its index,
    // so the third curve is reported below "/curves/2".
    if (!list) return required ? At(path, std::string("a \"") + key + "\" array") : "";
    if (!list->IsArray()) return At(path + "/" + key, "an array");
    for (size_t i = 0; i < list->AsArray().size(); ++i)
        if (auto e = check(list->AsArray()[i], path + "/" + key + "/" + std::to_string(i));
            !e.empty())
            return e;
    return "";
}

}  // namespace

glm::vec3 ClipCurve::Evaluate(float time) const {
    if (keys.empty()) return glm::vec3(0.0f);
    // Times at or outside the end keys return here, so the search below finds a key that is
    // neither the first nor past the last, and both i and i + 1 are valid.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than `time`. With keys at 0, 0.3 and 0.6 and time 0.3 that is
    // index 2, so i is 1: a time exactly on a key belongs to the segment it starts, and a Step
    // curve changes at that moment.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const ClipKey& k) { return t < k.time; });
    const size_t i = static_cast<size_t>(next - keys.begin()) - 1;
    const ClipKey& a = keys[i];
    const ClipKey& b = keys[i + 1];
    switch (interpolation) {
        case CurveInterpolation::Step:
            return a.value;
        case CurveInterpolation::Smooth:
            return Hermite(a, b, Tangent(keys, i), Tangent(keys, i + 1), time);
        case CurveInterpolation::Linear:
            break;
    }
    // Reached for Linear only, since the other two cases return above.
    const float s = (time - a.time) / (b.time - a.time);
    return glm::mix(a.value, b.value, s);
}

float AnimationClip::LocalTime(float time) const {
    // Also keeps fmod from dividing by a length of zero.
    if (length <= 0) return 0;
    if (!loop) return std::clamp(time, 0.0f, length);
    const float wrapped = std::fmod(time, length);
    // fmod keeps the sign of the time, so a negative result is moved up by one length. For a
    // looping clip of 0.6, 1.5 becomes 0.3, -0.2 becomes 0.4, and 0.6 itself becomes 0.
    return wrapped < 0 ? wrapped + length : wrapped;
}

namespace detail {

namespace {

std::string CheckImportedClip(const Value& v) {
    const std::string root = "";
    if (auto e = CheckObject(v, root, {"model", "animation", "name", "length", "loop", "events"},
                             {"model", "animation"}, kImportShape);
        !e.empty())
        return kImportShape + std::string(" (") + e + ")";
    for (auto e :
         {CheckMember<std::string>(v, root, "model"),
          CheckMember<std::string>(v, root, "animation"), CheckMember<std::string>(v, root, "name"),
          CheckMember<float>(v, root, "length"), CheckMember<bool>(v, root, "loop"),
          CheckList(v, root, "events", false, CheckEvent)})
        if (!e.empty()) return kImportShape + std::string(" (") + e + ")";
    // Runs after the type checks, so AsDouble meets a number. A length of 0 passes and leaves the
    // animation's own length in force.
    if (const Value* length = v.Find("length"); length && length->AsDouble() < 0)
        return kImportShape + std::string(" (at /length: a length of 0 or more)");
    // A trial lookup whose clip is thrown away: a model or animation that cannot be found is
    // reported here, with the lookup's own message.
    AnimationClip imported;
    std::string error;
    if (!ClipSource::Find(v.Find("model")->AsString(), v.Find("animation")->AsString(), imported,
                          error))
        return error;
    return "";
}

void ReadEvents(const Value& v, AnimationClip& clip) {
    const Value* events = v.Find("events");
    if (!events) return;
    // Appends to the clip's events, so a caller whose clip may already hold some must clear them
    // first.
    for (const Value& e : events->AsArray()) {
        ClipEvent event;
        event.time = ReadMember<float>(e, "time", 0);
        event.component = ReadMember<std::string>(e, "component", "");
        event.operation = ReadMember<std::string>(e, "operation", "");
        if (const Value* args = e.Find("args")) event.args = args->AsArray();
        clip.events.push_back(std::move(event));
    }
}

AnimationClip ReadImportedClip(const Value& v) {
    AnimationClip clip;
    std::string error;
    // Fills the clip first, so that the file's members can override it below. The result is not
    // tested, because CheckImportedClip makes the same lookup and reports its failure.
    ClipSource::Find(v.Find("model")->AsString(), v.Find("animation")->AsString(), clip, error);
    clip.model = v.Find("model")->AsString();
    clip.animation = v.Find("animation")->AsString();
    clip.name = ReadMember<std::string>(v, "name", clip.animation);
    clip.loop = ReadMember<bool>(v, "loop", false);
    // Only a positive length replaces the one from the lookup; missing and 0 both keep it.
    if (const float length = ReadMember<float>(v, "length", 0); length > 0) clip.length = length;
    // The file's list replaces the events rather than adding to those the lookup may have set.
    clip.events.clear();
    ReadEvents(v, clip);
    return clip;
}

Value WriteEvents(const AnimationClip& clip) {
    Value::Array events;
    for (const auto& e : clip.events)
        events.push_back(Value::MakeObject({{"time", double{e.time}},
                                            {"component", e.component},
                                            {"operation", e.operation},
                                            {"args", Value(e.args)}}));
    return Value(std::move(events));
}

}  // namespace

std::string CheckClip(const Value& v) {
    // The "model" member alone selects the form, so a clip with both "model" and "curves" is
    // checked as an imported one, whose member list has no "curves".
    if (v.IsObject() && v.Find("model")) return CheckImportedClip(v);
    const std::string root = "";
    if (auto e = CheckObject(v, root, {"name", "length", "loop", "curves", "events"},
                             {"name", "curves"}, kClipShape);
        !e.empty())
        return kClipShape + std::string(" (") + e + ")";
    for (auto e :
         {CheckMember<std::string>(v, root, "name"), CheckMember<float>(v, root, "length"),
          CheckMember<bool>(v, root, "loop"), CheckList(v, root, "curves", true, CheckCurve),
          CheckList(v, root, "events", false, CheckEvent)})
        if (!e.empty()) return kClipShape + std::string(" (") + e + ")";
    if (const Value* length = v.Find("length"); length && length->AsDouble() < 0)
        return kClipShape + std::string(" (at /length: a length of 0 or more)");
    return "";
}

AnimationClip ReadClip(const Value& v) {
    if (v.Find("model")) return ReadImportedClip(v);
    AnimationClip clip;
    clip.name = ReadMember<std::string>(v, "name", "");
    clip.loop = ReadMember<bool>(v, "loop", false);
    // Dereferences without a test: CheckClip requires "curves", and CheckCurve requires "keys" in
    // each.
    for (const Value& c : v.Find("curves")->AsArray()) {
        ClipCurve curve;
        curve.path = ReadMember<std::string>(c, "path", "");
        curve.property = ReadMember<ClipProperty>(c, "property", ClipProperty::Position);
        curve.interpolation =
            ReadMember<CurveInterpolation>(c, "interpolation", CurveInterpolation::Linear);
        for (const Value& k : c.Find("keys")->AsArray()) {
            const auto& a = k.AsArray();
            curve.keys.push_back({static_cast<float>(a[0].AsDouble()),
                                  glm::vec3(a[1].AsDouble(), a[2].AsDouble(), a[3].AsDouble())});
        }
        clip.curves.push_back(std::move(curve));
    }
    ReadEvents(v, clip);
    float lastKey = 0;
    // back() needs at least one key per curve, which CheckKeys guarantees.
    for (const auto& curve : clip.curves) lastKey = std::max(lastKey, curve.keys.back().time);
    clip.length = ReadMember<float>(v, "length", 0);
    // Curves ending at 0.5 and 0.8 give 0.8 when the length is missing or 0. A clip without curves
    // keeps length 0, and LocalTime then returns 0 for it.
    if (clip.length <= 0) clip.length = lastKey;
    return clip;
}

Value WriteClip(const AnimationClip& clip) {
    // The curves are left out, since reading fetches them from the model again. The length is
    // written as resolved, so a default taken from the animation becomes an explicit value in the
    // output.
    if (!clip.model.empty())
        return Value::MakeObject({{"model", clip.model},
                                  {"animation", clip.animation},
                                  {"name", clip.name},
                                  {"length", double{clip.length}},
                                  {"loop", clip.loop},
                                  {"events", WriteEvents(clip)}});
    Value::Array curves;
    for (const auto& curve : clip.curves) {
        Value::Array keys;
        // Keys go out in the order [time, x, y, z] that ReadClip takes by index; the two must
        // change together.
        for (const auto& k : curve.keys)
            keys.push_back(Value::MakeArray(
                {double{k.time}, double{k.value.x}, double{k.value.y}, double{k.value.z}}));
        curves.push_back(Value::MakeObject({{"path", curve.path},
                                            {"property", WriteValue(curve.property)},
                                            {"interpolation", WriteValue(curve.interpolation)},
                                            {"keys", Value(std::move(keys))}}));
    }
    return Value::MakeObject({{"name", clip.name},
                              {"length", double{clip.length}},
                              {"loop", clip.loop},
                              {"curves", Value(std::move(curves))},
                              {"events", WriteEvents(clip)}});
}

}  // namespace detail

}  // namespace engine
