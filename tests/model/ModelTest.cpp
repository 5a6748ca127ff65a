/*
 * Follows a glTF model from its bytes on disk to a running scene: reading it into shared meshes,
 * materials and clips, making scene objects from its nodes, then cutting, animating or dropping
 * them. SetUp writes a figure and a crate into a directory made for the test. The test builds a
 * TestWorld on that directory and loads by relative name, either straight through ModelLibrary or
 * through scene JSON. NodeProbe is registered as a component so that the JSON can place it, and it
 * keeps what its references resolved to at Awake for the test to read afterwards.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Instantiate.h"
#include "engine/content/PersistentEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLibrary.h"
#include "engine/model/detail/EulerTrack.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/slice/MeshMeasures.h"
#include "engine/slice/MeshSlicer.h"
#include "tests/model/GltfFixture.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using engine::ModelLibrary;
using engine::SceneObject;
using engine::Transform;
using model_tests::GltfFixture;
using testing_support::TestWorld;

namespace {

// Records what its references name when it wakes.
class NodeProbe : public engine::Behaviour {
public:
    // Set from JSON, either as an object id plus a node path or as a bare id.
    engine::Ref<Transform> target;
    engine::Ref<engine::MeshRenderer> renderer;
    engine::PersistentEvent<> onPoke;
    // Copied once in Awake and not updated later, so it shows whether the reference already
    // resolved at that moment, which looking at target after the load could not tell.
    bool targetAtAwake = false;
    // Stays 0 both when the renderer does not resolve and when it has no materials, so a test
    // expecting 1 covers both.
    size_t materialsAtAwake = 0;
    int marks = 0;

    // Reached by name through the "Mark" operation, so a raised count proves that an event found
    // this very component.
    void Mark() { ++marks; }

protected:
    // Only reads the references; it must not fail on an empty one, since several scenes place a
    // probe with no renderer or no target.
    void Awake() override {
        targetAtAwake = target.Get() != nullptr;
        if (auto* r = renderer.Get()) materialsAtAwake = r->materials.size();
    }
};

}  // namespace

// The strings here are the keys used in the scene texts below; renaming one means changing those
// texts and the expected error paths such as /objects/0/components/1/onPoke.
BL_REGISTER_COMPONENT(NodeProbe, t) {
    t.Field("target", &NodeProbe::target);
    t.Field("renderer", &NodeProbe::renderer);
    t.Field("onPoke", &NodeProbe::onPoke);
    t.Operation("Mark", &NodeProbe::Mark);
}

namespace {

// The dot of two unit quaternions is the cosine of half the angle between them, hence the factor
// 2: a dot of 0.7071 gives acos 45 and a result of 90 degrees. The abs makes q and -q count as the
// same rotation, and the min keeps a dot rounded to just above 1 from turning acos into NaN.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// The sign of dot(cross(b - a, c - a), normal of a) over a mesh's triangles: +1 or -1 when
// every triangle agrees, 0 when they do not.
int WindingSign(const engine::MeshData& mesh) {
    // Zero means no triangle seen yet, so a mesh without triangles also returns 0.
    int sign = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3 a = mesh.positions[mesh.indices[t]];
        const glm::vec3 b = mesh.positions[mesh.indices[t + 1]];
        const glm::vec3 c = mesh.positions[mesh.indices[t + 2]];
        // Only the first corner's normal is consulted, and the mesh must have a normal for each
        // indexed position. A d of exactly 0 counts as -1.
        const float d = glm::dot(glm::cross(b - a, c - a), mesh.normals[mesh.indices[t]]);
        const int s = d > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return 0;
    }
    return sign;
}

// Gives each test its own content directory holding models/figure.glb and models/crate.glb, plus
// an empty templates directory.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests running in parallel out of each other's
        // files.
        root = fs::temp_directory_path() /
               ("bladeline-models-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have died before TearDown, so leftovers go
        // first.
        fs::remove_all(root);
        fs::create_directories(root / "models");
        fs::create_directories(root / "templates");
        // A failed assertion here makes GoogleTest skip the test body, so no test runs without its
        // models.
        ASSERT_TRUE(GltfFixture::Figure().Write((root / "models/figure.glb").string()));
        ASSERT_TRUE(GltfFixture::Crate().Write((root / "models/crate.glb").string()));
    }
    void TearDown() override {
        // Loaded models are shared by name, and the next test uses the same relative names in
        // another directory, so they are dropped along with the files.
        ModelLibrary::Clear();
        fs::remove_all(root);
    }
    // Binary mode keeps damaged model bytes exactly as given. The temporary stream closes at the
    // end of the statement, so the file is complete when a test loads it. The directory in rel
    // must already exist.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    fs::path root;
};

TEST_F(ModelTest, ReadsNodesMeshesAndMaterialsInTheEngineAxes) {
    TestWorld tw(root.string());
    std::string error;
    auto figure = ModelLibrary::Load("models/figure.glb", error);
    ASSERT_TRUE(figure) << error;
    // Compares the returned pointers, not the contents: a second read of the same file would give
    // an equal model at another address and fail.
    EXPECT_EQ(ModelLibrary::Load("models/figure.glb", error), figure) << "read once, shared";

    ASSERT_EQ(figure->roots.size(), 1u);
    for (const char* path : {"Body", "Body/Head", "Body/Arm.R", "Body/Arm.R/Sword", "Body/Arm.L"})
        EXPECT_NE(figure->FindNode(path), nullptr) << path;
    // glTF puts the right arm on -X; the engine's right is +X.
    EXPECT_NEAR(figure->FindNode("Body/Arm.R")->position.x, 0.55f, 1e-6f);
    EXPECT_NEAR(figure->FindNode("Body/Arm.L")->position.x, -0.55f, 1e-6f);

    const engine::ModelMesh* head = figure->FindMesh("HeadMesh");
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->data->subMeshes.size(), 2u) << "one sub-mesh per primitive";
    EXPECT_EQ(head->materials.size(), 1u) << "both primitives share the skin material's slot";
    // Starts below the expected 0.4 so that the maximum comes from the mesh itself.
    float noseFront = -1;
    for (const glm::vec3& p : head->data->positions) noseFront = std::max(noseFront, p.z);
    EXPECT_NEAR(noseFront, 0.4f, 1e-6f) << "the front (glTF +Z) stays the front";
    // Measured against the engine's own box rather than a fixed +1, so the check holds whichever
    // winding the engine uses. Mirroring X reverses a triangle's winding, which is what could go
    // wrong here.
    EXPECT_EQ(WindingSign(*head->data), WindingSign(*engine::Primitives::Box()))
        << "triangles wind as the engine's own meshes do";
    // Without this, two meshes with mixed windings would both give 0 and pass the comparison
    // above.
    EXPECT_NE(WindingSign(*head->data), 0);

    const engine::Material& red = figure->FindMesh("ArmR")->materials.front();
    // The sRGB curve gives 1.055 * 0.8^(1/2.4) - 0.055, about 0.906.
    EXPECT_NEAR(red.color.r, 0.906f, 0.002f) << "linear 0.8 shown as sRGB";
    EXPECT_TRUE(red.lit);
    EXPECT_TRUE(red.flatShading);
    EXPECT_FALSE(red.transparent);
    EXPECT_EQ(figure->FindMesh("Sword"), figure->FindMesh("Blade")) << "by the node's name too";
    EXPECT_EQ(figure->FindMesh("0"), figure->FindMesh("Torso")) << "and by index";
}

TEST_F(ModelTest, TransparencyAndMissingNormals) {
    GltfFixture f;
    // Two separate reasons to be transparent: Glass has an alpha of 0.5 but no blend flag, Ghost
    // is fully opaque in colour but asks for blending. Each must be enough by itself.
    const int glass = f.AddMaterial("Glass", {1, 1, 1, 0.5f});
    const int blended = f.AddMaterial("Ghost", {1, 1, 1, 1}, true);
    f.AddNode(
        "Pane",
        f.AddMesh("Pane", {{{0, 0, 0}, {1, 1, 1}, glass}, {{2, 0, 0}, {1, 1, 1}, blended}}, false),
        {0, 0, 0});
    ASSERT_TRUE(f.Write((root / "models/pane.glb").string()));
    TestWorld tw(root.string());
    std::string error;
    auto pane = ModelLibrary::Load("models/pane.glb", error);
    ASSERT_TRUE(pane) << error;
    const engine::ModelMesh& mesh = pane->meshes.front();
    EXPECT_TRUE(mesh.materials[0].transparent);
    EXPECT_TRUE(mesh.materials[1].transparent);
    // Has to be an assertion that stops the test, because WindingSign indexes normals with the
    // position indices and would read out of bounds if there were fewer.
    ASSERT_EQ(mesh.data->normals.size(), mesh.data->positions.size());
    EXPECT_EQ(WindingSign(*mesh.data), WindingSign(*engine::Primitives::Box()))
        << "normals made for a mesh without them point outwards";
}

TEST_F(ModelTest, UnreadableFilesAreErrorsNamingTheFile) {
    // Three ways to fail: no file at all, bytes that were never a model, and a real model that
    // ends halfway.
    Write("models/garbage.glb", "this is not a model");
    GltfFixture::Figure().Write((root / "models/whole.glb").string());
    {
        std::ifstream in(root / "models/whole.glb", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        Write("models/cut.glb", bytes.substr(0, bytes.size() / 2));
    }
    TestWorld tw(root.string());
    for (const char* file : {"models/missing.glb", "models/garbage.glb", "models/cut.glb"}) {
        SCOPED_TRACE(file);
        std::string error;
        EXPECT_EQ(ModelLibrary::Load(file, error), nullptr);
        // rfind with start position 0 can only match at the very beginning, so this asks whether
        // the message starts with the file name.
        EXPECT_EQ(error.rfind(file, 0), 0u) << error;
    }
}

TEST_F(ModelTest, ModelMeshesCutAsTheEnginesOwnMeshesDo) {
    TestWorld tw(root.string());
    std::string error;
    auto figure = ModelLibrary::Load("models/figure.glb", error);
    ASSERT_TRUE(figure) << error;
    // The torso is a box of 0.8 x 1.0 x 0.4, a volume of 0.32. The plane y = 1.2 leaves 0.7 of its
    // height below and 0.3 above, so the parts should hold 0.224 and 0.096, which add up to the
    // whole again.
    const engine::MeshData& torso = *figure->FindMesh("Torso")->data;
    EXPECT_NEAR(engine::MeshVolume(torso), 0.8 * 1.0 * 0.4, 1e-5) << "closed and facing out";
    engine::MeshSlicer slicer;
    engine::MeshData below, above;
    const auto result = slicer.Slice(
        torso, engine::Plane::FromNormalAndPoint({0, 1, 0}, {0, 1.2f, 0}), below, above);
    // Stops here on any other status, since the volumes below mean something only after a real
    // cut.
    ASSERT_EQ(result.status, engine::SliceStatus::Cut) << result.error;
    EXPECT_TRUE(result.capComplete);
    EXPECT_NEAR(engine::MeshVolume(below), 0.8 * 0.7 * 0.4, 1e-4);
    EXPECT_NEAR(engine::MeshVolume(above), 0.8 * 0.3 * 0.4, 1e-4);
}

// Reads the game's own content instead of fixture files, so it does not use ModelTest and its
// temporary directory.
TEST(ContentModelsTest, EveryModelOfTheGameReads) {
    TestWorld tw(BLADELINE_CONTENT_DIR);
    const fs::path dir = fs::path(BLADELINE_CONTENT_DIR) / "models";
    // A missing directory skips the test, but one that exists without a single .glb fails at the
    // count below.
    if (!fs::exists(dir)) GTEST_SKIP() << "no content/models yet";
    int read = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".glb") continue;
        const std::string file = "models/" + entry.path().filename().string();
        SCOPED_TRACE(file);
        std::string error;
        auto asset = ModelLibrary::Load(file, error);
        ASSERT_TRUE(asset) << error;
        EXPECT_FALSE(asset->meshes.empty());
        for (const auto& mesh : asset->meshes) EXPECT_FALSE(mesh.data->Empty()) << mesh.name;
        ++read;
    }
    EXPECT_GT(read, 0);
}

TEST(EulerTrackTest, PicksTheTripleNearestThePreviousKey) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 previous;
        glm::vec3 expected;
    } cases[] = {
        {{0, 10, 0}, {0, 0, 0}, {0, 10, 0}},
        {{0, 350, 0}, {0, 0, 0}, {0, -10, 0}},
        {{0, 10, 0}, {0, 710, 0}, {0, 730, 0}},  // a third turn continues
        {{30, 200, 5}, {30, -170, 5}, {30, -160, 5}},
    };
    // Going through a quaternion loses the whole turns, so NearestEuler has to recover them from
    // the previous key. With 10 degrees and a previous 710, the candidates include 10, 370 and
    // 730; 730 is only 20 away and wins.
    for (const auto& c : cases) {
        const glm::vec3 got =
            engine::model_detail::NearestEuler(Transform::EulerToQuat(c.euler), c.previous);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f);
    }
    // Near the gimbal the other triple may be the nearer one; it is the same rotation.
    const glm::quat q = Transform::EulerToQuat({89, 40, 0});
    // The same rotation can be written as (180 - x, y + 180, z + 180): (89, 40, 0) is also (91,
    // 220, 180), precisely the previous key. The result is therefore checked as a rotation and for
    // its closeness to that key, not against the triple that went in.
    const glm::vec3 e = engine::model_detail::NearestEuler(q, {91, 220, 180});
    EXPECT_LT(AngleBetween(Transform::EulerToQuat(e), q), 0.01f);
    EXPECT_LT(glm::length(e - glm::vec3(91, 220, 180)), 5.0f);
}

TEST_F(ModelTest, AnimationsBecomeClipsThatFollowTheFileWithoutFlips) {
    TestWorld tw(root.string());
    std::string error;
    auto figure = ModelLibrary::Load("models/figure.glb", error);
    ASSERT_TRUE(figure) << error;
    const engine::AnimationClip* spin = figure->FindAnimation("Spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_FLOAT_EQ(spin->length, 2.0f);
    // Stays null if the clip has no rotation curve, which the assertion after the loop catches
    // before turn is used.
    const engine::ClipCurve* turn = nullptr;
    for (const auto& c : spin->curves)
        if (c.property == engine::ClipProperty::Rotation) turn = &c;
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->path, "Body");
    // Starts at 1 because each key is compared with the one before it. A curve that wrapped from
    // 180 to -180 would show a step of about 360 here.
    for (size_t i = 1; i < turn->keys.size(); ++i)
        EXPECT_LT(glm::length(turn->keys[i].value - turn->keys[i - 1].value), 15.0f)
            << "keys " << i - 1 << " and " << i << " jump";
    // The first and last keys are the same orientation, so only unwrapped angles reveal the turns.
    // Together with the limit of 15 per step, 720 degrees need more than 48 steps between keys.
    EXPECT_NEAR(std::abs(turn->keys.back().value.y - turn->keys.front().value.y), 720.0f, 0.01f)
        << "two whole turns, not none";
    for (float t : {0.1f, 0.6f, 1.3f, 1.9f}) {
        // glTF turns +deg about Y; mirrored in X that is -deg about the engine's Y.
        const glm::quat expected = glm::angleAxis(glm::radians(-360.0f * t), glm::vec3(0, 1, 0));
        // Samples between the ends as well: two turns in 2 seconds are 360 degrees a second, so t
        // = 0.1 expects -36 degrees. Comparing as rotations ignores how many turns the Euler value
        // has added up.
        EXPECT_LT(AngleBetween(Transform::EulerToQuat(turn->Evaluate(t)), expected), 1.0f) << t;
    }
    const engine::AnimationClip* wave = figure->FindAnimation("Wave");
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(wave->curves.size(), 1u);
    EXPECT_EQ(wave->curves[0].path, "Body/Arm.R");
    const glm::quat up = glm::angleAxis(glm::radians(75.0f), glm::vec3(0, 0, -1));
    // Mirroring in X keeps a rotation about X and reverses those about Y and Z, so y and z change
    // sign: 75 degrees about -Z in the file become 75 degrees about +Z in the engine.
    const glm::quat mirrored(up.w, up.x, -up.y, -up.z);
    EXPECT_LT(AngleBetween(Transform::EulerToQuat(wave->curves[0].Evaluate(0.25f)), mirrored),
              1.0f);
}

// Shared by the scene and the copy tests. The hero's probe refers to nodes that exist only once
// the Model beside it has been expanded, and its event names a probe that the "nodes" list adds.
// Body/Arm.L has two entries there, one giving it an id and switching it off, the other adding a
// model, and both must take effect.
const char* kFigureScene = R"({"objects": [
  {"id": 1, "name": "Hero", "position": [2, 0, 0],
   "components": [{"type": "Model", "file": "models/figure.glb"},
                  {"type": "NodeProbe", "target": {"object": 1, "node": "Body/Arm.R/Sword"},
                   "renderer": {"object": 1, "node": "Body/Head", "component": "MeshRenderer"},
                   "onPoke": [{"object": 1, "node": "Body/Head", "component": "NodeProbe",
                               "operation": "Mark"}]}],
   "nodes": [{"node": "Body/Arm.L", "id": 40, "active": false},
             {"node": "Body/Head", "components": [{"type": "NodeProbe", "target": 40}]},
             {"node": "Body/Arm.L", "components": [{"type": "Model", "file": "models/crate.glb"}]}],
   "children": [{"name": "Extra"}]}]})";

TEST_F(ModelTest, SceneFilesMakeNodesChildrenThatFilesCanNameAndChange) {
    TestWorld tw(root.string());
    ASSERT_TRUE(tw.LoadSceneText(kFigureScene));
    SceneObject* hero = tw.World().FindObject("Hero");
    ASSERT_NE(hero, nullptr);
    Transform& t = hero->GetTransform();
    // Body from the model and Extra from the file; the nodes further down hang under Body and do
    // not count.
    ASSERT_EQ(t.ChildCount(), 2);
    EXPECT_EQ(t.GetChild(0).GetObject().Name(), "Body") << "the model's nodes come first";
    EXPECT_EQ(t.GetChild(1).GetObject().Name(), "Extra");
    Transform* armR = t.Find("Body/Arm.R");
    ASSERT_NE(armR, nullptr);
    // Taken relative to the hero because it stands at x = 2: the bare world x of the left arm,
    // about 1.45, would pass the same limit.
    EXPECT_GT(glm::dot(armR->Position() - t.Position(), t.Right()), 0.5f)
        << "the right arm is on the Right() side";

    auto* probe = hero->GetComponent<NodeProbe>();
    EXPECT_TRUE(probe->targetAtAwake) << "nodes exist before anything wakes";
    EXPECT_EQ(probe->target.Get(), t.Find("Body/Arm.R/Sword"));
    EXPECT_EQ(probe->materialsAtAwake, 1u) << "the mesh's materials came with it";
    ASSERT_NE(probe->renderer.Get(), nullptr);
    std::string error;
    // Load hands back the model already in use, so equal pointers show that the renderer shares
    // the library's mesh and has no copy of its own.
    EXPECT_EQ(probe->renderer->Mesh(),
              ModelLibrary::Load("models/figure.glb", error)->FindMesh("HeadMesh")->data);

    // Found by path although the node is inactive; the id test below relies on this pointer.
    Transform* armL = t.Find("Body/Arm.L");
    EXPECT_FALSE(armL->GetObject().ActiveSelf());
    auto* headProbe = t.Find("Body/Head")->GetObject().GetComponent<NodeProbe>();
    ASSERT_NE(headProbe, nullptr) << "components added to a node";
    EXPECT_EQ(headProbe->target.Get(), armL) << "a node given an id is referred to by it";
    EXPECT_NE(armL->Find("CrateNode"), nullptr) << "a model added to a node brings its own nodes";
    probe->onPoke.Invoke();
    EXPECT_EQ(headProbe->marks, 1) << "an event wired to a node's component";
}

TEST_F(ModelTest, InstantiateCopiesTheNodesOnceWithReferencesRemapped) {
    TestWorld tw(root.string());
    ASSERT_TRUE(tw.LoadSceneText(kFigureScene));
    SceneObject* hero = tw.World().FindObject("Hero");
    SceneObject* copy = engine::Instantiate(*hero);
    ASSERT_NE(copy, nullptr);
    // The copied hero still has its Model component. Expanding the file again on top of the copied
    // children would give more than two.
    EXPECT_EQ(copy->GetTransform().ChildCount(), 2) << "the nodes are not made a second time";
    // The target must be the copy's own sword; a reference carried over unchanged would point into
    // the original hero.
    EXPECT_EQ(copy->GetComponent<NodeProbe>()->target.Get(),
              copy->GetTransform().Find("Body/Arm.R/Sword"));
    // The probe on the copy wakes by itself, so this shows its target was already set at that
    // time.
    EXPECT_TRUE(copy->GetComponent<NodeProbe>()->targetAtAwake);
    auto* renderer =
        copy->GetTransform().Find("Body/Head")->GetObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(renderer->Mesh(), nullptr);
}

TEST_F(ModelTest, TemplatesHoldModelsAndInstancesOverrideTheirNodes) {
    Write(
        "templates/hero.json",
        R"({"objects": [{"name": "Hero", "components": [{"type": "Model", "file": "models/figure.glb"}]}]})");
    TestWorld tw(root.string());
    // A's MeshRenderer entry with "child" changes the renderer the model put on Body/Head. Object
    // 2 reaches the same node through the instance's id, which shows that nodes from a template
    // can be referred to as well.
    ASSERT_TRUE(tw.LoadSceneText(R"({"objects": [
      {"id": 1, "template": "hero", "name": "A", "components": [
        {"type": "MeshRenderer", "child": "Body/Head", "castShadows": false}]},
      {"id": 2, "components": [{"type": "NodeProbe", "target": {"object": 1, "node": "Body/Head"}}]}]})"));
    SceneObject* a = tw.World().FindObject("A");
    ASSERT_NE(a, nullptr);
    auto* head = a->GetTransform().Find("Body/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->GetObject().GetComponent<engine::MeshRenderer>()->castShadows);
    // The scene holds a single NodeProbe, on object 2, so FindFirst cannot pick another.
    EXPECT_EQ(tw.World().FindFirst<NodeProbe>()->target.Get(), head);
    // A second instance, made after A's override, still casts shadows: the change stayed with A
    // and did not reach the template.
    SceneObject* b = engine::InstantiateTemplate("hero");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->GetTransform()
                    .Find("Body/Head")
                    ->GetObject()
                    .GetComponent<engine::MeshRenderer>()
                    ->castShadows);
}

TEST_F(ModelTest, BadModelContentNamesFilePathAndWhat) {
    Write("models/garbage.glb", "nope");
    // For each scene text, the JSON path the error has to give and a part of its wording. Where a
    // name is wrong, the mesh and animation cases also expect the list of names that do exist.
    struct Case {
        const char* json;
        const char* path;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"components": [{"type": "Model", "file": "models/none.glb"}]}]})",
         "/objects/0/components/0/file", "models/none.glb: no such file"},
        {R"({"objects": [{"components": [{"type": "Model", "file": "models/garbage.glb"}]}]})",
         "/objects/0/components/0/file", "models/garbage.glb: not a readable glTF file"},
        {R"({"objects": [{"components": [{"type": "Model"}]}]})", "/objects/0/components/0/file",
         "a model file"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Model", "file": "models/figure.glb"},
            {"type": "NodeProbe", "target": {"object": 1, "node": "Body/Tail"}}]}]})",
         "/objects/0/components/1/target", "no node \"Body/Tail\""},
        {R"({"objects": [{"id": 1, "components": [{"type": "Model", "file": "models/figure.glb"},
            {"type": "NodeProbe", "onPoke": [{"object": 1, "node": "Body/Neck", "component": "NodeProbe",
             "operation": "Mark"}]}]}]})",
         "/objects/0/components/1/onPoke", "no node \"Body/Neck\""},
        {R"({"objects": [{"components": [{"type": "Model", "file": "models/figure.glb"}],
            "nodes": [{"node": "Body/Hat", "active": false}]}]})",
         "/objects/0/nodes/0/node", "no node \"Body/Hat\""},
        {R"({"objects": [{"components": [{"type": "MeshRenderer", "mesh": "models/crate.glb#Box"}]}]})",
         "/objects/0/components/0/mesh", "it has no mesh \"Box\"; its meshes: Crate"},
        {R"({"objects": [{"components": [{"type": "ClipPlayer", "clips": [
            {"model": "models/figure.glb", "animation": "Dance"}]}]}]})",
         "/objects/0/components/0/clips", "no animation \"Dance\"; its animations: Wave, Spin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A new world for each case keeps one failed load from affecting the next.
        TestWorld tw(root.string());
        // Compared again after the failure: a scene with an error must leave no half-made objects
        // behind, even if the error comes late in the file.
        const size_t before = tw.World().ObjectCount();
        const std::string error = tw.LoadSceneTextError(c.json, "level.json");
        EXPECT_NE(error.find("level.json"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("at ") + c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(tw.World().ObjectCount(), before);
    }
}

TEST_F(ModelTest, NamedModelMeshesBringTheirMaterialsUnlessTheFileGivesSome) {
    TestWorld tw(root.string());
    ASSERT_TRUE(tw.LoadSceneText(R"({"objects": [
      {"name": "Plain", "components": [{"type": "MeshRenderer", "mesh": "models/crate.glb#Crate"}]},
      {"name": "Painted", "components": [{"type": "MeshRenderer", "mesh": "models/crate.glb#Crate",
        "materials": [{"color": "#00FF00"}]}]}]})"));
    auto* plain = tw.World().FindObject("Plain")->GetComponent<engine::MeshRenderer>();
    auto* painted = tw.World().FindObject("Painted")->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(plain->Mesh(), nullptr);
    EXPECT_EQ(plain->Mesh()->subMeshes.size(), 2u);
    ASSERT_EQ(plain->materials.size(), 2u);
    EXPECT_GT(plain->materials[0].color.r, plain->materials[0].color.b) << "wood";
    // The crate has two sub-meshes but the file gives one material, so a count of 1 shows that the
    // file's list replaces the model's and is not filled up from it.
    ASSERT_EQ(painted->materials.size(), 1u);
    // An exact comparison is fine, since full intensity is 1.0 in both sRGB and linear values.
    EXPECT_EQ(painted->materials[0].color.g, 1.0f);
    EXPECT_EQ(painted->Mesh(), plain->Mesh()) << "one mesh shared";
}

TEST_F(ModelTest, ImportedClipsAnimateTheNodesAndSurviveACopy) {
    TestWorld tw(root.string());
    // Added before the scene is loaded; the clips are expected to move as tw.Step runs the world's
    // systems.
    tw.World().AddSystem<engine::AnimationSystem>(tw.World());
    ASSERT_TRUE(tw.LoadSceneText(R"({"objects": [
      {"name": "Hero", "components": [
        {"type": "Model", "file": "models/figure.glb"},
        {"type": "ClipPlayer", "clip": "Waving", "clips": [
          {"model": "models/figure.glb", "animation": "Wave", "name": "Waving", "loop": true}]}]},
      {"name": "Dancer", "position": [5, 0, 0], "components": [
        {"type": "Model", "file": "models/figure.glb"},
        {"type": "Animator", "controller": {
          "clips": [{"model": "models/figure.glb", "animation": "Spin"}],
          "states": [{"name": "Spinning", "clip": "Spin"}]}}]}]})"));
    SceneObject* hero = tw.World().FindObject("Hero");
    Transform* arm = hero->GetTransform().Find("Body/Arm.R");
    // A point 0.8 down the arm's own axis, taken in world space before any step. The same local
    // point is measured again later, so the difference comes from the arm's movement alone.
    const glm::vec3 handAtRest = arm->TransformPoint({0, -0.8f, 0});
    Transform* dancer = tw.World().FindObject("Dancer")->GetTransform().Find("Body");
    tw.Step(30);  // half a second: the arm is out, the dancer half way round
    const glm::vec3 handOut = arm->TransformPoint({0, -0.8f, 0});
    // The hand can start no lower than 0.8 below the shoulder, so rising by more than 1.0 puts it
    // above the shoulder.
    EXPECT_GT(handOut.y, handAtRest.y + 1.0f) << "the arm is raised";
    EXPECT_GT(handOut.x, arm->Position().x + 0.3f)
        << "out to the figure's right, away from the body";
    // Spin makes 360 degrees a second, so half a second is half a turn and Forward goes from +Z to
    // nearly -Z.
    EXPECT_LT(dancer->Forward().z, -0.9f) << "the animator's imported clip turned it round";

    auto* player = hero->GetComponent<engine::ClipPlayer>();
    ASSERT_EQ(player->clips.size(), 1u);
    EXPECT_TRUE(player->clips[0].loop);
    EXPECT_FLOAT_EQ(player->clips[0].length, 1.0f);
    // Copied while the clip is playing; the copy has to end up with the imported clip under its
    // given name, Waving, not the file's name, Wave.
    SceneObject* copy = engine::Instantiate(*hero);
    ASSERT_NE(copy, nullptr);
    const auto& copied = copy->GetComponent<engine::ClipPlayer>()->clips;
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].name, "Waving");
    EXPECT_EQ(copied[0].curves.size(), 1u) << "written by name, read back with its curves";
}

TEST_F(ModelTest, DamagedFilesAreErrorsNotCrashes) {
    std::ifstream in(root / "models/figure.glb", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    TestWorld tw(root.string());
    // A fixed seed makes the 200 rounds the same on each run, so a failure can be repeated. The
    // generator relies on uint32_t wrapping round on overflow.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int failures = 0;
    for (int round = 0; round < 200; ++round) {
        // Starts from the intact file each round, so damage does not pile up; a round changes
        // between one and four bytes.
        std::string bytes = good;
        // Damage the binary chunk (after the JSON) or the JSON, a few bytes at a time.
        for (int k = 0; k < 1 + round % 4; ++k)
            bytes[next() % bytes.size()] = static_cast<char>(next());
        // Each tenth round also cuts the file at a random length, which may be 0.
        if (round % 10 == 0) bytes.resize(next() % bytes.size());
        Write("models/damaged.glb", bytes);
        // The name is the same in each round, so without this Load could return a model kept from
        // an earlier one.
        ModelLibrary::Clear();
        std::string error;
        // A successful load is accepted too, because a changed byte may only alter a coordinate or
        // a colour. What is required is that the load returns, and that a failure names the file.
        if (!ModelLibrary::Load("models/damaged.glb", error)) {
            ++failures;
            EXPECT_EQ(error.rfind("models/damaged.glb: ", 0), 0u) << error;
        }
    }
    // Guards the test itself: if no round failed, the message check above would never have run.
    EXPECT_GT(failures, 0);
}

TEST_F(ModelTest, PiecesFallApartAsBodies) {
    ASSERT_TRUE(GltfFixture::Rubble().Write((root / "models/rubble.glb").string()));
    TestWorld tw(root.string());
    tw.World().AddSystem<engine::PhysicsSystem>(tw.World());
    ASSERT_TRUE(tw.LoadSceneText(R"({"objects": [
      {"name": "Wreck", "position": [0, 5, 0],
       "components": [{"type": "Model", "file": "models/rubble.glb", "pieces": true, "pieceMass": 3}]},
      {"name": "Hero", "position": [10, 5, 0],
       "components": [{"type": "Model", "file": "models/figure.glb", "pieces": true}]}]})"));
    Transform& wreck = tw.World().FindObject("Wreck")->GetTransform();
    // One child for each top-level box of the file, and each of them becomes a body of its own.
    ASSERT_EQ(wreck.ChildCount(), 5);
    std::vector<float> heights;
    for (Transform* piece : wreck.Children()) {
        auto* body = piece->GetObject().GetComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr) << piece->GetObject().Name();
        EXPECT_FLOAT_EQ(body->Mass(), 3.0f);
        auto* hull = piece->GetObject().GetComponent<engine::ConvexCollider>();
        ASSERT_NE(hull, nullptr);
        EXPECT_EQ(hull->Points().size(), 8u) << "a box's corners";
        // Heights are kept in child order, before any step, to be matched by index after the fall.
        heights.push_back(piece->Position().y);
    }
    // One top-level node: one piece, whose hull takes in the meshes below it.
    Transform& hero = tw.World().FindObject("Hero")->GetTransform();
    auto* heroHull = hero.Find("Body")->GetObject().GetComponent<engine::ConvexCollider>();
    ASSERT_NE(heroHull, nullptr);
    // Nodes below a piece get no body of their own; they move with the top-level node.
    EXPECT_EQ(hero.Find("Body/Head")->GetObject().GetComponent<engine::RigidBody>(), nullptr);
    float reach = 0;
    for (const glm::vec3& p : heroHull->Points()) reach = std::max(reach, p.z);
    // The body and head reach less far forward than this, so 1.0 can only come from a hull that
    // includes grandchildren of the model's root.
    EXPECT_NEAR(reach, 1.0f, 1e-4f) << "the sword's tip, two nodes down";
    EXPECT_LE(heroHull->Points().size(), 64u);

    // Thirty steps are half a second. With a gravity of 9.81 a free fall covers 0.5 * 9.81 * 0.25,
    // about 1.2, so the 0.5 asked for below leaves room for contacts between the pieces.
    tw.Step(30);
    for (size_t i = 0; i < heights.size(); ++i)
        EXPECT_LT(wreck.GetChild(static_cast<int>(i)).Position().y, heights[i] - 0.5f)
            << "piece " << i;
}

}  // namespace
