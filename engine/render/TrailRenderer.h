#pragma once
// TrailRenderer: a fading ribbon behind a moving object (a sword's swing, an arrow's flight).
//
// Each frame after LateUpdate (the render system's step, scaled time, so a trail stands still
// during a hit-stop) the points age; a point older than `time` seconds is dropped. While
// `emitting`, the object's world position becomes a new point once it is `minVertexDistance`
// from the newest one (at most `maxPoints` are kept, the oldest go first). The ribbon runs
// from the object's current position through the points, newest to oldest, facing the camera:
// `width` and `startColor` at the object, `endWidth` and `endColor` at a point of age `time`,
// linear in between. It is drawn blended and unlit, after the particles, and reads the depth
// buffer without writing it. Clear() drops every point (a pooled arrow fired again).

#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class TrailRenderer : public Component {
public:
    float time = 0.25f;  // seconds a point lives
    float width = 0.3f;  // world units, at the object
    float endWidth = 0.0f;
    Color startColor = Color(1, 1, 1, 0.8f);
    Color endColor = Color(1, 1, 1, 0);
    float minVertexDistance = 0.05f;
    int maxPoints = 64;
    bool emitting = true;

    struct Point {
        glm::vec3 position;
        float age;
    };

    void Clear() { _points.clear(); }
    // Newest first.
    const std::deque<Point>& Points() const { return _points; }

    // Ages the points and records the object's position (the render system calls it).
    void Step(float dt);
    // Appends the ribbon's triangles, facing `eye`, in the ribbon buffer's layout.
    void AppendTriangles(std::vector<float>& out, const glm::vec3& eye) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::deque<Point> _points;
};

}  // namespace engine
