/*
 * Builds a convex hull from points ahead of its use and gives it away once. The points and scale
 * are kept beside the shape, so a user can check with BuiltFrom and Scale that the hull still fits
 * before Take moves it out.
 */
#include "engine/physics/PreparedHull.h"

#include <cmath>
#include <cstring>

#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {
namespace {

bool AllFinite(const std::vector<glm::vec3>& points) {
    for (const glm::vec3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

}  // namespace

// Defined here because unique_ptr needs the complete BuiltShape, which the header only declares.
PreparedHull::PreparedHull() = default;
PreparedHull::~PreparedHull() = default;

std::shared_ptr<PreparedHull> PreparedHull::Build(const std::vector<glm::vec3>& points,
                                                  const glm::vec3& scale) {
    if (points.empty() || !AllFinite(points)) return nullptr;
    std::shared_ptr<PreparedHull> hull(new PreparedHull());
    hull->_scale = scale;
    hull->_points = points;
    hull->_shape =
        std::make_unique<physics_detail::BuiltShape>(physics_detail::BuildHullShape(points, scale));
    return hull;
}

// Bit for bit: cheaper than comparing the numbers, and a point that only compares equal (-0 for
// 0) merely costs a hull built anew.
bool PreparedHull::BuiltFrom(const std::vector<glm::vec3>& points) const {
    if (_points.size() != points.size()) return false;
    // The empty test keeps memcmp from being handed a null data pointer.
    return points.empty() ||
           std::memcmp(_points.data(), points.data(), points.size() * sizeof(glm::vec3)) == 0;
}

physics_detail::BuiltShape PreparedHull::Take() {
    if (!_shape) return {};
    physics_detail::BuiltShape shape = std::move(*_shape);
    // A moved-from object would leave the pointer set, and WasTaken tests the pointer.
    _shape.reset();
    return shape;
}

}  // namespace engine
