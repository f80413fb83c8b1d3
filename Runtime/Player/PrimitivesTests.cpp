#include <string>
#include <vector>
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Runtime/Player/Primitives.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Player/ShaderHooks.h"

namespace
{
    // What the renderer, shader and physics subsystems were asked.
    struct Asked
    {
        std::vector<std::pair<Duroz::Component*, Object*>> meshes;
        std::vector<std::pair<Duroz::Component*, Object*>> materials;
        std::vector<int> materialIndices;
        std::vector<std::pair<Duroz::Component*, float>> heights;
        Object* defaultMaterial = nullptr;
    };
    Asked* gAsked = nullptr;

    class RecordingPhysics : public IPhysics
    {
    public:
        void SetCapsuleColliderHeight(Duroz::Component& collider, float height) override { gAsked->heights.push_back({ &collider, height }); }
    };

    class PrimitivesTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            gAsked = &m_Asked;
            m_Asked.defaultMaterial = CreateObjectFromClassID(kClassID_Material, 0, kMemBaseObject, kCreateObjectDefault);
            GetRendererHooks().setSharedMesh = [](Duroz::Component& filter, Object* mesh) { gAsked->meshes.push_back({ &filter, mesh }); };
            GetRendererHooks().setMaterial = [](Duroz::Component& renderer, Object* material, int index) {
                gAsked->materials.push_back({ &renderer, material });
                gAsked->materialIndices.push_back(index);
            };
            GetShaderHooks().getDefaultDiffuseMaterial = []() { return gAsked->defaultMaterial; };
            SetIPhysics(&m_Physics);
        }
        void TearDown() override
        {
            SetIPhysics(nullptr);
            GetRendererHooks().setSharedMesh = nullptr;
            GetRendererHooks().setMaterial = nullptr;
            GetShaderHooks().getDefaultDiffuseMaterial = nullptr;
            gAsked = nullptr;
            HierarchyTest::TearDown();
        }

        Asked m_Asked;
        RecordingPhysics m_Physics;
    };
}

TEST_F(PrimitivesTest, EachTypeHasItsNameComponentsMeshAndMaterial)
{
    struct Case
    {
        int type;
        const char* name;
        int collider;
    };
    const Case cases[] = {
        { kPrimitiveSphere, "Sphere", kClassID_SphereCollider },
        { kPrimitiveCapsule, "Capsule", kClassID_CapsuleCollider },
        { kPrimitiveCylinder, "Cylinder", kClassID_CapsuleCollider },
        { kPrimitiveCube, "Cube", kClassID_BoxCollider },
        { kPrimitivePlane, "Plane", kClassID_MeshCollider },
        { kPrimitiveQuad, "Quad", kClassID_MeshCollider },
    };
    for (const Case& c : cases)
    {
        m_Asked = Asked{ {}, {}, {}, {}, m_Asked.defaultMaterial };
        GameObject* primitive = CreatePrimitive(c.type);
        ASSERT_NE(nullptr, primitive) << c.name;
        EXPECT_STREQ(c.name, primitive->GetName());
        EXPECT_TRUE(primitive->IsActive());
        EXPECT_EQ((std::vector<int>{ kClassID_Transform, kClassID_MeshFilter, c.collider, kClassID_MeshRenderer }), ClassesOf(*primitive)) << c.name;

        // The built-in resources hold no meshes here: the filter gets an empty reference.
        ASSERT_EQ(1u, m_Asked.meshes.size()) << c.name;
        EXPECT_EQ(primitive->GetComponentPtrAtIndex(1), m_Asked.meshes[0].first);
        EXPECT_EQ(nullptr, m_Asked.meshes[0].second);
        ASSERT_EQ(1u, m_Asked.materials.size()) << c.name;
        EXPECT_EQ(primitive->GetComponentPtrAtIndex(3), m_Asked.materials[0].first);
        EXPECT_EQ(m_Asked.defaultMaterial, m_Asked.materials[0].second);
        EXPECT_EQ(0, m_Asked.materialIndices[0]);

        const bool capsule = c.collider == kClassID_CapsuleCollider;
        ASSERT_EQ(capsule ? 1u : 0u, m_Asked.heights.size()) << c.name;
        if (capsule)
        {
            EXPECT_EQ(primitive->GetComponentPtrAtIndex(2), m_Asked.heights[0].first);
            EXPECT_EQ(2.0f, m_Asked.heights[0].second);
        }
    }
}

TEST_F(PrimitivesTest, OtherTypesMakeNothing)
{
    const int objectsBefore = FindObjectsOfType(kClassID_GameObject, nullptr, false);
    for (int type : { 6, -1, 100 })
        EXPECT_EQ(nullptr, CreatePrimitive(type)) << type;
    EXPECT_EQ(objectsBefore, FindObjectsOfType(kClassID_GameObject, nullptr, false));
    EXPECT_TRUE(m_Asked.meshes.empty());
}

TEST_F(PrimitivesTest, WithoutADefaultMaterialTheRendererGetsAnEmptyOne)
{
    m_Asked.defaultMaterial = nullptr;
    ASSERT_NE(nullptr, CreatePrimitive(kPrimitiveCube));
    ASSERT_EQ(1u, m_Asked.materials.size());
    EXPECT_EQ(nullptr, m_Asked.materials[0].second);
}
