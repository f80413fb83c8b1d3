#include <gtest/gtest.h>
#include "Runtime/Renderers/MeshIndexFreeList.h"
#include "Runtime/Renderers/RenderersTestFixture.h"

using MeshTest = RenderersTest;

TEST_F(MeshTest, IsADefinedClassUnderItsID)
{
    EXPECT_FALSE(ClassTableIsPlaceholder(kClassID_Mesh));
    EXPECT_STREQ("Mesh", ClassIDToString(kClassID_Mesh));
    Mesh* mesh = Create<Mesh>();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(kClassID_Mesh, mesh->GetClassID());
    EXPECT_TRUE(mesh->IsDerivedFrom(kClassID_NamedObject));
}

TEST_F(MeshTest, AwakeTakesAnIndexOnceAndDestructionGivesItBack)
{
    Mesh* mesh = Create<Mesh>();
    EXPECT_EQ(0u, mesh->GetInternalMeshID());
    mesh->AwakeFromLoad(kAwakeCreatedByEngine);
    const uint32_t index = mesh->GetInternalMeshID();
    EXPECT_NE(0u, index);
    mesh->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ(index, mesh->GetInternalMeshID());

    Mesh* other = CreateMesh({});
    EXPECT_NE(index, other->GetInternalMeshID());

    DestroySingleObject(mesh);
    // The list hands out the last released index first.
    Mesh* next = CreateMesh({});
    EXPECT_EQ(index, next->GetInternalMeshID());
}

TEST_F(MeshTest, NeverAwokenMeshGivesNothingBack)
{
    const uint32_t before = GetMeshIndexFreeList().Allocate();
    GetMeshIndexFreeList().Release(before);
    DestroySingleObject(Create<Mesh>());
    EXPECT_EQ(before, GetMeshIndexFreeList().Allocate());
    GetMeshIndexFreeList().Release(before);
}

TEST_F(MeshTest, ChannelCountIsTheLengthOfItsChannelList)
{
    Mesh* mesh = CreateMesh({ MakeBlendShapeChannel("A"), MakeBlendShapeChannel("B") });
    EXPECT_EQ(2u, mesh->GetBlendShapeChannelCount());
    EXPECT_STREQ("B", GetBlendShapeChannelName(mesh->GetBlendShapeData(), 1));
}
