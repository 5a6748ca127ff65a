#pragma once
// PreparedHull: the collision hull of a ConvexCollider built ahead of time, on any thread.
//
// Building a hull (the points' convex hull, reduced) takes tens of microseconds; a caller that
// knows the points early (the slicer's worker, for the halves of a cut) builds it off the main
// thread and hands it to ConvexCollider::SetPoints with the same points. The physics world then
// takes the prepared hull in place of building one, provided the collider still has those points
// and its object the scale the hull was built for; otherwise it builds its own as usual.
// A prepared hull is used once; it owns no scene object and may be destroyed on any thread.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

namespace physics_detail {
struct BuiltShape;
}

class PreparedHull {
public:
    // The hull of `points` (the collider's local space) for an object of lossy scale `scale`;
    // nullptr when there are no points or one of them is not finite. Safe on any thread.
    static std::shared_ptr<PreparedHull> Build(const std::vector<glm::vec3>& points,
                                               const glm::vec3& scale);
    ~PreparedHull();
    PreparedHull(const PreparedHull&) = delete;
    PreparedHull& operator=(const PreparedHull&) = delete;

    const glm::vec3& Scale() const { return _scale; }
    // Whether it was built from exactly these points.
    bool BuiltFrom(const std::vector<glm::vec3>& points) const;
    // The shape, once (the physics world calls this); empty afterwards.
    physics_detail::BuiltShape Take();
    bool WasTaken() const { return !_shape; }

private:
    PreparedHull();

    glm::vec3 _scale{1.0f};
    std::vector<glm::vec3> _points;
    std::unique_ptr<physics_detail::BuiltShape> _shape;
};

}  // namespace engine
