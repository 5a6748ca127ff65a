#pragma once
// Small glTF files written in code for the model tests and the sample models: boxes on nodes,
// materials and node animations, in glTF's own (right-handed) terms.

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace model_tests {

class GltfFixture {
public:
    GltfFixture();
    ~GltfFixture();

    // A material with a linear base colour.
    int AddMaterial(const std::string& name, const glm::vec4& linearColor, bool blend = false);
    // A mesh with one box primitive per entry (each with its own material).
    struct Box {
        glm::vec3 center{0.0f};
        glm::vec3 size{1.0f};
        int material = -1;
    };
    int AddMesh(const std::string& name, const std::vector<Box>& boxes, bool withNormals = true);
    // A node; parent -1 makes it a top-level node of the scene.
    int AddNode(const std::string& name, int mesh, const glm::vec3& translation,
                const glm::quat& rotation = glm::quat(1, 0, 0, 0), int parent = -1);
    // A channel of an animation (created on first use); values are vec3 or quaternions.
    void AddTranslation(const std::string& animation, int node, const std::vector<float>& times,
                        const std::vector<glm::vec3>& values,
                        const std::string& interpolation = "LINEAR");
    void AddRotation(const std::string& animation, int node, const std::vector<float>& times,
                     const std::vector<glm::quat>& values,
                     const std::string& interpolation = "LINEAR");

    bool Write(const std::string& path);

    // The figure of the tests and samples: a body facing glTF +Z, a nose on its front, a red
    // right arm on glTF -X holding a sword, a blue left arm on +X; animation "Wave" raises the
    // right arm, "Spin" turns the body round twice.
    static GltfFixture Figure();
    // One mesh "Crate" with two materials, on a node named "CrateNode".
    static GltfFixture Crate();
    // Loose pieces: five top-level boxes stacked as a little tower.
    static GltfFixture Rubble();

    GltfFixture(GltfFixture&&) noexcept;

private:
    struct Impl;
    Impl* _impl;
};

}  // namespace model_tests
