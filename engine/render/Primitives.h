#pragma once
// Generated meshes, centred on the origin, with normals and UVs (no vertex colours):
//   box       1 x 1 x 1
//   sphere    diameter 1
//   capsule   diameter 1, height 2 (along Y)
//   cylinder  diameter 1, height 2 (along Y)
//   cone      base diameter 1 at y = -0.5, tip at y = +0.5
//   plane     1 x 1 in the XZ plane, facing +Y
//   quad      1 x 1 in the XY plane, facing -Z (towards a camera that looks along +Z)
// Scale them with the transform. Named meshes are built once and shared.

#include <memory>
#include <string>

#include "engine/core/MeshData.h"

namespace engine {

class Primitives {
public:
    static std::shared_ptr<MeshData> Box(const glm::vec3& size = glm::vec3(1.0f));
    static std::shared_ptr<MeshData> Sphere(int segments = 24, int rings = 16);
    static std::shared_ptr<MeshData> Capsule(int segments = 24, int ringsPerCap = 6);
    static std::shared_ptr<MeshData> Cylinder(int segments = 24);
    static std::shared_ptr<MeshData> Cone(int segments = 24);
    static std::shared_ptr<MeshData> Plane(int subdivisions = 1);
    static std::shared_ptr<MeshData> Quad();

    // The shared mesh for a name above; nullptr for an unknown name.
    static std::shared_ptr<const MeshData> ByName(const std::string& name);
    static bool IsName(const std::string& name);
    // The names, for error messages: "box, sphere, ...".
    static const char* NameList();
};

}  // namespace engine
