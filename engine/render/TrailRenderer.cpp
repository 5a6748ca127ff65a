/*
 * Records where a moving object has been and turns that into ribbon triangles. Step ages and trims
 * the points, AppendTriangles reads them without changing them, and both rely on the deque running
 * from newest to oldest.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/detail/LiveList.h"
#include "engine/render/detail/RibbonBuffer.h"

namespace engine {

void TrailRenderer::Step(float dt) {
    // All points age alike, so the oldest stays at the back and trimming there is enough. This
    // comes before the `emitting` check so that a trail switched off still fades out.
    for (Point& p : _points) p.age += dt;
    while (!_points.empty() && _points.back().age > time) _points.pop_back();
    if (!emitting) return;
    const glm::vec3 here = GetTransform().Position();
    if (_points.empty() || glm::distance(here, _points.front().position) >= minVertexDistance)
        _points.push_front({here, 0.0f});
    while (static_cast<int>(_points.size()) > std::max(2, maxPoints)) _points.pop_back();
}

void TrailRenderer::AppendTriangles(std::vector<float>& out, const glm::vec3& eye) const {
    // Also guards the division by `time` below.
    if (_points.empty() || time <= 0) return;
    auto point = [&](const glm::vec3& position, float age) {
        // With the default widths and time, a point of age 0.125 gives s = 0.5 and a half width of
        // 0.075.
        const float s = std::clamp(age / time, 0.0f, 1.0f);
        return detail::RibbonPoint{position, 0.5f * (width + (endWidth - width) * s),
                                   Color::Lerp(startColor, endColor, s)};
    };
    std::vector<detail::RibbonPoint> strip{point(GetTransform().Position(), 0.0f)};
    for (const Point& p : _points) {
        // The newest point may still be where the object is: no segment of no length.
        if (glm::distance(p.position, strip.back().position) < 1e-5f) continue;
        strip.push_back(point(p.position, p.age));
    }
    detail::AppendRibbonStrip(out, strip, eye);
}

void TrailRenderer::OnEnable() {
    detail::LiveList<TrailRenderer>::Add(this);
}

void TrailRenderer::OnDisable() {
    // Otherwise a trail enabled again elsewhere would stretch back to its old points.
    _points.clear();
    detail::LiveList<TrailRenderer>::Remove(this);
}

}  // namespace engine

using engine::TrailRenderer;
BL_REGISTER_COMPONENT(TrailRenderer, t) {
    t.Field("time", &TrailRenderer::time);
    t.Field("width", &TrailRenderer::width);
    t.Field("endWidth", &TrailRenderer::endWidth);
    t.Field("startColor", &TrailRenderer::startColor);
    t.Field("endColor", &TrailRenderer::endColor);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Field("maxPoints", &TrailRenderer::maxPoints);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Operation("Clear", &TrailRenderer::Clear);
}
