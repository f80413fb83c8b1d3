/*
 * Checks the projector component through its stored bytes, its place in the camera registry's
 * render queues, the matrices it computes and the draws it asks for. The fixture builds materials
 * from inline shader source and toggles each projector so that it registers with its material set,
 * and the queue is then read back from the registry. Stored cases are looked up by a note and pair
 * the bytes with JSON facts that give the expected values. The drawing test fills the culling
 * results by hand, and a stub renderer records the subsets it is asked for.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Components/OverlayTestFixture.h"
#include "Runtime/Camera/Components/Projector.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/TestBaseRenderer.h"

namespace
{
    // A renderer with materials of its own that keeps the subsets it is asked to draw.
    class ProjectedRenderer : public TestBaseRenderer
    {
    public:
        explicit ProjectedRenderer(const AABB& box, int layer = 0)
            : TestBaseRenderer(box, layer) {}
        // Recording the index instead of drawing lets a test compare the exact sequence of calls:
        // a subset drawn twice would be listed twice.
        void Render(int subset, const VertexChannelBindings&) override { drawn.push_back(subset); }
        int GetMaterialCount() const override { return (int)materials.size(); }
        PPtr<Duroz::Material> GetMaterial(int index) const override { return PPtr<Duroz::Material>::FromInstanceID(materials[index]); }

        // Instance IDs, one for each subset, so position 1 holds the material of subset 1.
        std::vector<int> materials;
        std::vector<int> drawn;
    };

    class ProjectorTest : public OverlayTest
    {
    protected:
        Projector* MakeProjector(Duroz::Material* material)
        {
            GameObject* gameObject = MakeGameObject("projector");
            Projector* projector = static_cast<Projector*>(AddComponent(*gameObject, kClassID_Projector, nullptr));
            // The component exists before it has a material, so a registration made while adding
            // it could not have seen the material's queue.
            projector->SetMaterial(material);
            // The queue is taken when it registers.
            projector->SetEnabled(false);
            projector->SetEnabled(true);
            return projector;
        }

        // The tags go inside the SubShader ahead of its pass, so a caller hands over a whole Tags
        // block; the default adds none.
        static Duroz::Material* MakeMaterial(const char* name, const char* tags = "")
        {
            const std::string text = std::string("Shader \"") + name + "\" { SubShader { " + tags + " Pass { Color (1, 1, 1, 1) } } }";
            return Duroz::Material::CreateMaterialFromSource(core::string(text.c_str()), 0);
        }

        // Searches the registry's own entries, which pair a queue with a renderable, and gives -1
        // for one that is not registered.
        static int QueueOf(const Renderable* renderable)
        {
            for (const auto& entry : GetCameraRegistry().GetRenderables())
            {
                if (entry.second == renderable)
                    return entry.first;
            }
            return -1;
        }
    };
}

// Comparing whole byte buffers catches a changed default as well as a changed field order or
// alignment.
TEST_F(ProjectorTest, ResetWritesTheGeneratorsStoredFormAtVersionTwo)
{
    Projector* projector = Create<Projector>();
    projector->Reset();
    EXPECT_EQ(BytesOf(StoredOverlay("reset projector")), Written(*projector));
    TypeTree tree;
    GenerateTypeTree(*projector, tree);
    EXPECT_EQ(2, tree.m_Version);
}

// In the first case both planes sit at 0, in the second far lies 0.005 in front of near. The
// corrected planes are read from the stored facts, not worked out here.
TEST_F(ProjectorTest, DegeneratePlanesLoadCorrected)
{
    for (const char* note : { "perspective near 0, far 0", "orthographic near 5, far 4.995" })
    {
        const SerializedFixtureObject stored = StoredOverlay(note);
        const nlohmann::json facts = nlohmann::json::parse(stored.entry)["overlay"];
        Projector* projector = Create<Projector>();
        ReadObjectFromBuffer(*projector, stored.bytes);
        projector->CheckConsistency();
        EXPECT_FLOAT_EQ(facts["near"].get<float>(), projector->GetNearClipPlane()) << note;
        EXPECT_FLOAT_EQ(facts["far"].get<float>(), projector->GetFarClipPlane()) << note;
    }
}

TEST_F(ProjectorTest, OlderOrthographicFieldNamesAreRenamed)
{
    const SerializedFixtureObject stored = StoredOverlay("older orthographic field names");
    const nlohmann::json facts = nlohmann::json::parse(stored.entry)["overlay"];
    // The order matters: facts["field_names"] is indexed with the same i.
    const char* current[] = { "m_Orthographic", "m_OrthographicSize" };
    for (int i = 0; i < 2; i++)
    {
        // A field may have several older names, so it is enough that one of them matches.
        std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> old;
        ASSERT_TRUE(GetFieldRenames("Projector", current[i], old)) << current[i];
        bool found = false;
        for (const TypeTreeString& name : old)
            found = found || facts["field_names"][i].get<std::string>() == name.c_str();
        EXPECT_TRUE(found) << current[i];
    }
    Projector* projector = Create<Projector>();
    ReadObjectFromBuffer(*projector, stored.bytes);
    EXPECT_TRUE(projector->GetOrthographic());
    EXPECT_EQ(facts["size"].get<float>(), projector->GetOrthographicSize());
}

// A queue of 2000 is moved to 2501, the same value a projector without a material gets, while 3000
// is kept. Disabling takes the projector out of the registry, so the lookup then gives -1.
TEST_F(ProjectorTest, TheRenderQueueComesFromTheMaterialExceptTwoThousand)
{
    Duroz::Material* geometry = MakeMaterial("ProjectorQueue2000");
    geometry->SetCustomRenderQueue(2000);
    Duroz::Material* transparent = MakeMaterial("ProjectorQueue3000");
    transparent->SetCustomRenderQueue(3000);
    Projector* a = MakeProjector(geometry);
    Projector* b = MakeProjector(transparent);
    Projector* none = MakeProjector(nullptr);
    EXPECT_EQ(2501, QueueOf(a));
    EXPECT_EQ(3000, QueueOf(b));
    EXPECT_EQ(2501, QueueOf(none));
    a->SetEnabled(false);
    EXPECT_EQ(-1, QueueOf(a));
}

TEST_F(ProjectorTest, TheClipMatrixMapsNearToZeroAndFarToOne)
{
    Projector* projector = MakeProjector(nullptr);
    projector->SetNearClipPlane(2.0f);
    projector->SetFarClipPlane(12.0f);
    const Projector::Block block = projector->CalculateBlock();
    // With near 2 and far 12 the clip value is (z - 2) / 10. The distance value is z / 12, which
    // makes 0.5 at z = 6; measured from the near plane it would be 0.4.
    EXPECT_NEAR(0.0f, block.clip.MultiplyPoint3(Vector3f(0, 0, 2)).x, 1e-6f);
    EXPECT_NEAR(1.0f, block.clip.MultiplyPoint3(Vector3f(0, 0, 12)).x, 1e-6f);
    EXPECT_NEAR(0.5f, block.distance.MultiplyPoint3(Vector3f(0, 0, 6)).x, 1e-6f);
    // The centre of the frustum lands in the middle of the texture.
    const Vector4f centre = block.projector.MultiplyVector4(Vector4f(0, 0, 6, 1));
    // The matrix is a perspective one, so x and y become texture coordinates only after the
    // division by w.
    EXPECT_NEAR(0.5f, centre.x / centre.w, 1e-5f);
    EXPECT_NEAR(0.5f, centre.y / centre.w, 1e-5f);
}

// Three renderers share the same two materials and differ only in layer or position, so each empty
// result has a single cause.
TEST_F(ProjectorTest, MaterialsWhoseShaderIgnoresProjectorsAndIgnoredLayersGetNothing)
{
    Duroz::Material* projected = MakeMaterial("ProjectorDecal");
    Projector* projector = MakeProjector(projected);
    // Bit n stands for layer n: 1u << 4 covers layer 4 alone, the one given to ignoredLayer below.
    projector->SetIgnoreLayers(1u << 4);
    Camera* camera = MakeCamera();
    GetCameraRegistry().SetCurrentCamera(camera);

    const AABB inside(Vector3f(0, 0, 10), Vector3f(1, 1, 1));
    ProjectedRenderer receiver(inside);
    receiver.materials = { MakeMaterial("ProjectorIgnored", "Tags { \"IgnoreProjector\" = \"true\" }")->GetInstanceID(),
                           MakeMaterial("ProjectorReceives")->GetInstanceID() };
    ProjectedRenderer ignoredLayer(inside, 4);
    ignoredLayer.materials = receiver.materials;
    ProjectedRenderer outside(AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1)));
    outside.materials = receiver.materials;

    CameraCullingResults results;
    // All three are listed as visible, even the one behind, so leaving two of them undrawn has to
    // be the projector's own decision.
    for (ProjectedRenderer* r : { &receiver, &ignoredLayer, &outside })
    {
        VisibleRenderer visible{};
        visible.transformInfo = r->GetUpdatedTransformInfo();
        visible.renderer = r;
        results.visibleRenderers.push_back(visible);
    }
    projector->RenderRenderable(results);
    EXPECT_EQ(std::vector<int>{ 1 }, receiver.drawn) << "the second material only";
    EXPECT_TRUE(ignoredLayer.drawn.empty());
    EXPECT_TRUE(outside.drawn.empty()) << "behind the projector";

    // The registry outlives this test, so it must not keep the test's camera as the current one.
    GetCameraRegistry().SetCurrentCamera(nullptr);
}
