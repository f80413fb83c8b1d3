/*
 * Checks which source the two bounds functions pick and in which space the box comes back. The
 * fixture builds objects, meshes and sprites whose boxes have unequal extents, so a wrong source
 * or a mixed-up axis shows in the numbers. Visibility is switched by calling BecameVisible and
 * BecameInvisible on the renderer directly, without rendering a frame.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"

namespace
{
    // Compares axis by axis, so that a failure names the axis. The tolerance absorbs the rounding
    // of the sine, the cosine and the matrix products.
    void ExpectBox(const AABB& expected, const AABB& actual, const char* what)
    {
        for (int i = 0; i < 3; i++)
        {
            EXPECT_NEAR(expected.m_Center[i], actual.m_Center[i], 1e-5f) << what << " centre " << i;
            EXPECT_NEAR(expected.m_Extent[i], actual.m_Extent[i], 1e-5f) << what << " extent " << i;
        }
    }

    class ObjectBoundsTest : public MeshRendererTest
    {
    protected:
        // Moved to (5, 0, 0), turned a quarter about y and scaled by 2: local x runs along
        // world -z, local z along world x.
        static GameObject* Placed(const char* name)
        {
            GameObject* gameObject = MakeGameObject(name);
            Transform* transform = TransformOf(gameObject);
            transform->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
            // A quaternion holds the sine and cosine of half the angle: a quarter of pi is 45
            // degrees, which makes a turn of 90.
            transform->SetRotation(Quaternionf(0.0f, std::sin(0.25f * 3.14159265f), 0.0f, std::cos(0.25f * 3.14159265f)));
            transform->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
            return gameObject;
        }
        static Mesh* MeshOfBounds(const AABB& bounds)
        {
            Mesh* mesh = Create<Mesh>();
            mesh->SetBounds(bounds);
            return mesh;
        }
        // A sprite of 2 x 1 units around its centre.
        static Sprite* TwoByOneSprite()
        {
            Sprite* sprite = Create<Sprite>();
            // 200 x 100 pixels at 100 pixels per unit give 2 x 1 units, and the pivot (0.5, 0.5)
            // puts the origin in the middle.
            sprite->Initialize(nullptr, Rectf(0, 0, 200, 100), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f());
            sprite->AwakeFromLoad(kAwakeCreatedByCode);
            return sprite;
        }
    };

    // Under Placed the centre (0, 1, 0) is scaled to (0, 2, 0) and moved to (5, 2, 0). The extents
    // double to (2, 4, 6), and the quarter turn swaps x and z, giving (6, 4, 2).
    const AABB kMeshBounds(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f));
    // The mesh box under Placed's transform.
    const AABB kPlacedMeshBounds(Vector3f(5.0f, 2.0f, 0.0f), Vector3f(6.0f, 4.0f, 2.0f));
}

TEST_F(ObjectBoundsTest, NeitherRendererNorMeshGivesTheZeroBoxAndFalse)
{
    GameObject* bare = Placed("bare");
    // Filled with nines, so the zeros expected below can only come from the calls writing to their
    // output on failure.
    AABB local(Vector3f(9.0f, 9.0f, 9.0f), Vector3f(9.0f, 9.0f, 9.0f));
    AABB world = local;
    EXPECT_FALSE(GetLocalBoundsFromRendererOrMesh(*bare, local));
    EXPECT_FALSE(GetWorldBoundsFromRendererOrMesh(*bare, world));
    EXPECT_EQ(AABB::zero.m_Center, local.m_Center);
    EXPECT_EQ(AABB::zero.m_Extent, local.m_Extent);
    EXPECT_EQ(AABB::zero.m_Center, world.m_Center);
    EXPECT_EQ(AABB::zero.m_Extent, world.m_Extent);
}

TEST_F(ObjectBoundsTest, AMeshGivesItsBoundsLocallyAndThroughTheTransformInTheWorld)
{
    // This object gets no renderer, so both calls go on to the mesh filter.
    GameObject* meshed = Placed("meshed");
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*meshed, kClassID_MeshFilter, nullptr));
    filter->SetSharedMesh(MeshOfBounds(kMeshBounds));
    AABB local, world;
    ASSERT_TRUE(GetLocalBoundsFromRendererOrMesh(*meshed, local));
    ExpectBox(kMeshBounds, local, "local");
    ASSERT_TRUE(GetWorldBoundsFromRendererOrMesh(*meshed, world));
    ExpectBox(kPlacedMeshBounds, world, "world");
}

TEST_F(ObjectBoundsTest, ARendererACameraSeesWinsOverTheMeshOtherwiseTheMeshServes)
{
    // The skinned renderer's stored box tells it apart from the mesh filter's mesh.
    GameObject* gameObject = MakeGameObject("both");
    // Moved but neither turned nor scaled: each world box expected below is the local one shifted
    // by 5 along x.
    TransformOf(gameObject)->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr));
    filter->SetSharedMesh(MeshOfBounds(kMeshBounds));
    SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(AddComponent(*gameObject, kClassID_SkinnedMeshRenderer, nullptr));
    ASSERT_NE(nullptr, renderer);
    const AABB rendererBounds(Vector3f(0.0f, 0.5f, 0.0f), Vector3f(1.0f, 0.5f, 0.1f));
    renderer->SetLocalAABB(rendererBounds);

    AABB local, world;
    ASSERT_TRUE(GetLocalBoundsFromRendererOrMesh(*gameObject, local));
    ExpectBox(kMeshBounds, local, "no camera saw the renderer");
    ASSERT_TRUE(GetWorldBoundsFromRendererOrMesh(*gameObject, world));
    ExpectBox(AABB(Vector3f(5.0f, 1.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f)), world, "no camera saw the renderer");

    // From here the renderer's box must win although the mesh filter still has its mesh.
    renderer->BecameVisible();
    ASSERT_TRUE(GetLocalBoundsFromRendererOrMesh(*gameObject, local));
    ExpectBox(rendererBounds, local, "the renderer's box back in the object's space");
    ASSERT_TRUE(GetWorldBoundsFromRendererOrMesh(*gameObject, world));
    ExpectBox(AABB(Vector3f(5.0f, 0.5f, 0.0f), Vector3f(1.0f, 0.5f, 0.1f)), world, "the renderer's world box");

    renderer->BecameInvisible();
    ASSERT_TRUE(GetLocalBoundsFromRendererOrMesh(*gameObject, local));
    ExpectBox(kMeshBounds, local, "seen no more");

    // Made visible again first, so that the return to the mesh box is due to the deactivation and
    // not to the BecameInvisible call above.
    renderer->BecameVisible();
    gameObject->Deactivate(0);
    ASSERT_TRUE(GetLocalBoundsFromRendererOrMesh(*gameObject, local));
    ExpectBox(kMeshBounds, local, "on an inactive object");
}

TEST_F(ObjectBoundsTest, WithoutAMeshTheWorldFormTakesTheSpriteOfASpriteRenderer)
{
    GameObject* gameObject = Placed("sprite");
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(AddComponent(*gameObject, kClassID_SpriteRenderer, nullptr));
    // The renderer is never made visible in this test, so the box has to come from the sprite
    // itself.
    AABB world(Vector3f(9.0f, 9.0f, 9.0f), Vector3f(9.0f, 9.0f, 9.0f));
    EXPECT_FALSE(GetWorldBoundsFromRendererOrMesh(*gameObject, world)) << "a sprite renderer without a sprite";
    EXPECT_EQ(AABB::zero.m_Extent, world.m_Extent);

    renderer->SetSprite(TwoByOneSprite());
    ASSERT_TRUE(GetWorldBoundsFromRendererOrMesh(*gameObject, world));
    // The sprite's local extents (1, 0.5, 0.1) double to (2, 1, 0.2), and the quarter turn swaps x
    // and z.
    ExpectBox(AABB(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(0.2f, 1.0f, 2.0f)), world, "the sprite through the transform");
    AABB local;
    EXPECT_FALSE(GetLocalBoundsFromRendererOrMesh(*gameObject, local)) << "the local form knows no sprites";
}
