/*
 * Keeps local position, rotation and scale as the source of truth and derives the world pose from
 * them on demand. Setters store a local value and mark the subtree dirty; the next world read
 * rebuilds the matrix and rotation together, pulling fresh values from the parent chain first.
 * World setters convert their argument into the parent's space and end in the local setters.
 * Re-parenting edits the child lists or the scene's root list, so a transform's _parent and its
 * place in those lists must change together.
 */
#include "engine/core/Transform.h"

#include "engine/core/Contract.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Divides per component, giving 0 where the divisor is nearly 0. SetParent uses it for the local
// scale: world scale 2 under a parent scale of 0 becomes 0, not infinity.
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
    auto div = [](float x, float y) { return std::abs(y) < 1e-12f ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

// fmod keeps the sign, so -90 stays -90 and is then lifted to 270, while 370 becomes 10. Results
// within 1e-4 of 360 snap to 0, so rounding noise around zero does not read back as a full turn.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

}  // namespace

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::QuatToEuler(const glm::quat& qIn) {
    // Inverse of R = Ry * Rx * Rz: m[2][1] (row 1, column 2) = -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // Rounding can push the element slightly past 1, where asin would return NaN.
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // The atan2 arguments below all carry a factor cos(x), which fades to 0 near 90 degrees of
    // pitch. The limit 0.9999 is reached at about 89.2 degrees.
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // Here y and z turn about the same axis, so only their combination can be recovered. With
        // z at 0 the first column is (cos y, 0, -sin y), which gives y above.
        z = 0.0f;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)),
            WrapDegrees(glm::degrees(z))};
}

glm::vec3 Transform::LocalEulerAngles() const {
    return QuatToEuler(_localRotation);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalizing here keeps repeated Rotate calls from drifting away from unit length.
    _localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkDirty();
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

// Recurses even when the node is already dirty. Stopping there would skip version bumps, and a
// reader that compares versions without reading the pose would miss the second change.
void Transform::MarkDirty() {
    _dirty = true;
    ++_worldVersion;
    for (Transform* child : _children) child->MarkDirty();
}

// One flag covers both caches, so they must be refreshed together. The reference points at the
// cache, and its contents change when a later read rebuilds it.
const glm::mat4& Transform::LocalToWorldMatrix() const {
    if (_dirty) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) *
                          glm::mat4_cast(_localRotation) * glm::scale(glm::mat4(1.0f), _localScale);
        if (_parent) {
            _localToWorld = _parent->LocalToWorldMatrix() * local;
            // Rotation is composed apart from the matrix, whose upper 3x3 also holds scale and
            // skew.
            _worldRotation = glm::normalize(_parent->Rotation() * _localRotation);
        } else {
            _localToWorld = local;
            _worldRotation = _localRotation;
        }
        _dirty = false;
    }
    return _localToWorld;
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorldMatrix()[3]);
}

glm::quat Transform::Rotation() const {
    // Called for its side effect: it refreshes _worldRotation if the pose is dirty.
    LocalToWorldMatrix();
    return _worldRotation;
}

glm::vec3 Transform::EulerAngles() const {
    return QuatToEuler(Rotation());
}

glm::vec3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return;
    const glm::vec3 f = forward / len;
    // `up` x `forward` gives right in these axes: (0,1,0) x (0,0,1) = (1,0,0).
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: pick any right axis perpendicular to it.
        r = glm::cross(glm::abs(f.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // The columns are where local X, Y and Z end up, so Forward() returns `f`.
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
    // w = 0 leaves the translation out; the point versions use w = 1 to include it.
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, bool local) {
    // Local movement uses rotation only, so an object scaled by 3 still moves by the length of
    // `delta`.
    SetPosition(Position() + (local ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool local) {
    const glm::quat q = EulerToQuat(eulerDegrees);
    if (local) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        SetLocalRotation(_localRotation * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-9f) return;
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Swings the offset from the pivot: (1,0,0) turned 90 degrees about +Y around the origin lands
    // at (0,0,-1). The rotation below gets the same turn, so the object keeps its side towards the
    // pivot.
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    SetForward(target - Position(), up);
}

Transform& Transform::GetChild(int index) const {
    BL_REQUIRE(index >= 0 && index < ChildCount(), "Transform::GetChild: index out of range");
    return *_children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : _children) {
        if (child->GetObject().Name() != head) continue;
        if (slash == std::string_view::npos) return child;
        // Siblings may share a name, so a failed descent goes on to the next match: with two
        // children "A", "A/B" is found even if only the second has a "B".
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

// The walk starts at this transform, so it counts as a child of itself; SetParent relies on that
// to refuse self-parenting.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!_parent) {
        Scene* scene = GetObject().GetScene();
        if (!scene) return 0;
        const auto& roots = scene->RootObjects();
        auto it = std::find(roots.begin(), roots.end(), &GetObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the erase, so `index` is the final position: in [A, B, C], moving A to 2 gives
    // [B, C, A], and 5 gives the same.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(_parent->ChildCount());
}

void Transform::DetachFromParent() {
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        _parent = nullptr;
    } else if (Scene* scene = GetObject().GetScene()) {
        scene->RemoveRoot(&GetObject());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (!BL_CHECK(!parent || !parent->IsChildOf(*this),
                  "Transform::SetParent: the new parent is this transform or below it"))
        return;
    // Read before detaching, because these values depend on the old parent.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();

    // Must run before the scene changes below, since a root is removed from the scene the object
    // is in now.
    DetachFromParent();
    SceneObject& object = GetObject();
    if (parent) {
        _parent = parent;
        parent->_children.push_back(this);
        object.SetSceneRecursive(parent->GetObject().GetScene());
    } else if (object._scene) {
        object._scene->AddRoot(&object);
    }
    if (worldPositionStays) {
        // Written directly without marking; the setters that follow do that. World scale 2 under a
        // parent of 4 is stored as 0.5.
        _localScale = _parent ? SafeDivide(worldScale, _parent->LossyScale()) : worldScale;
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    // Needed when the local values are kept: no setter ran, yet the new parent changes the world
    // pose.
    MarkDirty();
    object.PropagateActive();
}

}  // namespace engine
