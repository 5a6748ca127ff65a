/*
 * Holds the shared call log, the codec that reads and writes a Leash as a JSON-like object, and
 * the registrations that give the test components' fields and operations their names. The codec
 * hands each member to the codec of that member's own type and adds only the object around them.
 * Values pass through Check first, since the later steps take both keys for granted.
 */
#include "tests/core/Probe.h"

#include "engine/content/ComponentRegistry.h"

namespace core_tests {

std::vector<std::string>& CallLog() {
    // Built on first use and shared by all callers, so Probes in different worlds append to the
    // same list in call order.
    static std::vector<std::string> log;
    return log;
}

}  // namespace core_tests

namespace engine {

using core_tests::Leash;
using core_tests::Probe;

// An empty result means the value is acceptable; otherwise the text tells what was expected. The
// length is checked only once the reference has passed, so the first problem is the one reported.
std::string FieldCodec<Leash>::Check(const Value& v) {
    if (!v.IsObject() || !v.Find("probe") || !v.Find("length"))
        return "a leash {\"probe\": reference, \"length\": number}";
    const std::string e = FieldCodec<Ref<Probe>>::Check(*v.Find("probe"));
    return e.empty() ? FieldCodec<float>::Check(*v.Find("length")) : e;
}

// Looks at "probe" alone because a length refers to nothing. The result of Find is dereferenced
// without a test, so the value must have passed Check.
std::string FieldCodec<Leash>::CheckRefs(const Value& v, const RefResolver& r) {
    return FieldCodec<Ref<Probe>>::CheckRefs(*v.Find("probe"), r);
}

void FieldCodec<Leash>::Read(Leash& f, const Value& v, const RefResolver& r) {
    FieldCodec<Ref<Probe>>::Read(f.probe, *v.Find("probe"), r);
    FieldCodec<float>::Read(f.length, *v.Find("length"), r);
}

// Writes the same two keys that Check demands and Read looks up; a renamed key has to change in
// all of them.
Value FieldCodec<Leash>::Write(const Leash& f, const RefWriter& w) {
    return Value::MakeObject({{"probe", FieldCodec<Ref<Probe>>::Write(f.probe, w)},
                              {"length", FieldCodec<float>::Write(f.length, w)}});
}

}  // namespace engine

using core_tests::Everything;
using core_tests::Probe;
using core_tests::RefRelay;

BL_REGISTER_COMPONENT(Probe, t) {
    t.Field("label", &Probe::label);
    t.Field("counter", &Probe::counter);
    t.Operation("Bump", &Probe::Bump);
    t.Operation("Add", &Probe::Add);
}

BL_REGISTER_COMPONENT(Everything, t) {
    t.Field("flag", &Everything::flag);
    t.Field("count", &Everything::count);
    t.Field("speed", &Everything::speed);
    t.Field("text", &Everything::text);
    t.Field("v2", &Everything::v2);
    t.Field("v3", &Everything::v3);
    t.Field("tint", &Everything::tint);
    t.Field("mood", &Everything::mood);
    t.Field("numbers", &Everything::numbers);
    t.Field("points", &Everything::points);
    t.Field("target", &Everything::target);
    t.Field("probe", &Everything::probe);
    t.Field("waypoints", &Everything::waypoints);
    t.Field("leashes", &Everything::leashes);
    t.Field("turn", &Everything::turn);
    t.Field("onFire", &Everything::onFire);
    t.Field("onCount", &Everything::onCount);
    t.Operation("Fire", &Everything::Fire);
    t.Operation("SetCount", &Everything::SetCount);
    t.Operation("SetText", &Everything::SetText);
}

// The members that Take fills in are not registered as fields: they record what arrived, for tests
// to inspect.
BL_REGISTER_COMPONENT(RefRelay, t) {
    t.Field("onHit", &RefRelay::onHit);
    t.Operation("Take", &RefRelay::Take);
}
