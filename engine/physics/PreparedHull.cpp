#include "engine/physics/PreparedHull.h"

#include <cmath>

#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {
namespace {

bool AllFinite(const std::vector<glm::vec3>& points) {
    for (const glm::vec3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

}  // namespace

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

bool PreparedHull::BuiltFrom(const std::vector<glm::vec3>& points) const {
    return _points == points;
}

physics_detail::BuiltShape PreparedHull::Take() {
    if (!_shape) return {};
    physics_detail::BuiltShape shape = std::move(*_shape);
    _shape.reset();
    return shape;
}

}  // namespace engine
