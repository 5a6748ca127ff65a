/*
 * Turns colliders into Bullet collision shapes. BuildShape picks a builder by the collider's shape
 * tag, and the builder returns a BuiltShape that owns the Bullet object, with a triangle mesh or
 * centre offset where one is needed. Boxes, spheres and capsules are sized from absolute, clamped
 * values, while hulls and triangle meshes scale their points directly. A mesh collider becomes a
 * hull for a dynamic body and a triangle BVH otherwise.
 */
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PreparedHull.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::physics_detail {
namespace {

constexpr float kMinExtent = 1e-3f;      // metres: shapes never collapse below this
constexpr float kDefaultMargin = 0.04f;  // Bullet's usual collision margin
constexpr float kHullMargin = 0.02f;     // thin, so that cut pieces rest close to what they lie on

// Mirrored scales count by size and flat ones are lifted to the minimum: (-2, 0, 1) becomes (2,
// 0.001, 1).
glm::vec3 AbsScale(const glm::vec3& s) {
    return glm::max(glm::abs(s), glm::vec3(kMinExtent));
}

BuiltShape Box(const BoxCollider& c, const glm::vec3& scale) {
    const glm::vec3 half =
        glm::max(glm::abs(c.Size()) * AbsScale(scale) * 0.5f, glm::vec3(kMinExtent));
    BuiltShape out;
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Half the thinnest half extent caps the margin, so that it cannot swallow a thin box: 0.05
    // gives 0.025, while 0.5 keeps the default 0.04.
    box->setMargin(std::min(kDefaultMargin, std::min({half.x, half.y, half.z}) * 0.5f));
    out.shape = std::move(box);
    return out;
}

BuiltShape Sphere(const SphereCollider& c, const glm::vec3& scale) {
    const glm::vec3 s = AbsScale(scale);
    BuiltShape out;
    // A Bullet sphere has a single radius, so the largest axis wins: radius 0.5 under scale (1, 3,
    // 2) gives 1.5.
    out.shape = std::make_unique<btSphereShape>(
        std::max(std::abs(c.Radius()) * std::max({s.x, s.y, s.z}), kMinExtent));
    return out;
}

std::unique_ptr<btCollisionShape> Capsule(float radius, float height, CapsuleAxis axis) {
    radius = std::max(radius, kMinExtent);
    // Bullet takes the length between the cap centres, not the full height: height 2 with radius
    // 0.5 leaves 1. A height below the diameter leaves 0, which is a sphere.
    const float cylinder = std::max(height - 2 * radius, 0.0f);
    switch (axis) {
        case CapsuleAxis::X:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case CapsuleAxis::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        case CapsuleAxis::Y:
            break;
    }
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

BuiltShape CapsuleShape(const CapsuleCollider& c, const glm::vec3& scale) {
    const glm::vec3 s = AbsScale(scale);
    // The enum value serves as a vector index, so X, Y and Z must be 0, 1 and 2. Height follows
    // the scale on that axis, radius the larger of the other two.
    const int axis = static_cast<int>(c.Direction());
    const float along = s[axis];
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    BuiltShape out;
    out.shape = Capsule(std::abs(c.Radius()) * across, std::abs(c.Height()) * along, c.Direction());
    return out;
}

BuiltShape Mover(const CharacterMover& c) {
    BuiltShape out;
    out.shape = Capsule(c.WorldRadius(), c.WorldHeight(), CapsuleAxis::Y);
    return out;
}

BuiltShape Hull(const std::vector<glm::vec3>& points, const glm::vec3& scale,
                const Collider& owner) {
    // BuildHullShape divides by the number of points, so an empty list has to stop here.
    if (points.empty()) {
        Log::Warning("physics: " + owner.Name() +
                     ": a convex shape without points stands in as a small sphere");
        BuiltShape out;
        out.shape = std::make_unique<btSphereShape>(kMinExtent);
        return out;
    }
    return BuildHullShape(points, scale);
}

// A hull made ahead for exactly these points and this scale stands in for building one.
BuiltShape ConvexHull(const ConvexCollider& collider, const glm::vec3& scale) {
    // The scale is compared exactly and the points are checked as well; a mismatch or an empty
    // Take falls through to a fresh build.
    if (std::shared_ptr<PreparedHull> prepared = collider.TakePreparedHull())
        if (prepared->Scale() == scale && prepared->BuiltFrom(collider.Points()))
            if (BuiltShape shape = prepared->Take(); shape.shape) return shape;
    return Hull(collider.Points(), scale, collider);
}

BuiltShape TriangleMesh(const MeshCollider& c, const glm::vec3& scale) {
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    glm::vec3 a, b, d;
    for (size_t i = 0; i < c.TriangleCount(); ++i)
        if (c.Triangle(i, a, b, d))
            mesh->addTriangle(ToBt(a * scale), ToBt(b * scale), ToBt(d * scale), false);
    BuiltShape out;
    if (mesh->getNumTriangles() == 0) {
        out.shape = std::make_unique<btEmptyShape>();
        return out;
    }
    // The Bullet shape keeps only a pointer to the mesh, so out.mesh has to live as long as
    // out.shape.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
    out.mesh = std::move(mesh);
    return out;
}

// Corners shared by triangles are repeated, and the points stay unscaled because Hull applies the
// scale.
std::vector<glm::vec3> MeshPoints(const MeshCollider& c) {
    std::vector<glm::vec3> points;
    glm::vec3 a, b, d;
    for (size_t i = 0; i < c.TriangleCount(); ++i)
        if (c.Triangle(i, a, b, d)) points.insert(points.end(), {a, b, d});
    return points;
}

}  // namespace

// A hull around the centroid of the points, so that a body's centre of mass sits inside it.
BuiltShape BuildHullShape(const std::vector<glm::vec3>& points, const glm::vec3& scale) {
    glm::vec3 centroid(0.0f);
    for (const glm::vec3& p : points) centroid += p;
    centroid /= static_cast<float>(points.size());
    auto hull = std::make_unique<btConvexHullShape>();
    // Points are centred first and scaled after: x values 1 and 3 under scale 2 become -2 and 2.
    // Passing false puts off the bounds update, so recalcLocalAabb must follow the loop.
    for (const glm::vec3& p : points) hull->addPoint(ToBt((p - centroid) * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    hull->setMargin(kHullMargin);
    BuiltShape out;
    out.shape = std::move(hull);
    out.offset = centroid;
    return out;
}

BuiltShape BuildShape(const Collider& collider, const glm::vec3& scale, bool forDynamicBody) {
    switch (collider.Shape()) {
        case ColliderShape::Box:
            return Box(static_cast<const BoxCollider&>(collider), scale);
        case ColliderShape::Sphere:
            return Sphere(static_cast<const SphereCollider&>(collider), scale);
        case ColliderShape::Capsule:
            return CapsuleShape(static_cast<const CapsuleCollider&>(collider), scale);
        case ColliderShape::Mover:
            return Mover(static_cast<const CharacterMover&>(collider));
        case ColliderShape::Convex:
            return ConvexHull(static_cast<const ConvexCollider&>(collider), scale);
        case ColliderShape::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(collider);
            // Bullet's BVH mesh shape is meant for static geometry, so a dynamic body gets the
            // convex hull of the same triangles and loses any hollows.
            if (forDynamicBody) return Hull(MeshPoints(mesh), scale, collider);
            return TriangleMesh(mesh, scale);
        }
    }
    return {};
}

}  // namespace engine::physics_detail
