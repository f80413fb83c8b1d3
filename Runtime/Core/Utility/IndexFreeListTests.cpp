#include <gtest/gtest.h>
#include "Runtime/Core/Utility/IndexFreeList.h"
#include "Runtime/Renderers/MeshIndexFreeList.h"

TEST(IndexFreeList, HandsOutFromOneAndReusesLastReleasedFirst)
{
    IndexFreeList list;
    EXPECT_EQ(1u, list.Allocate());
    EXPECT_EQ(2u, list.Allocate());
    list.Release(1);
    EXPECT_EQ(1u, list.Allocate());
    EXPECT_EQ(3u, list.Allocate());

    list.Release(2);
    list.Release(3);
    EXPECT_EQ(3u, list.Allocate());
    EXPECT_EQ(2u, list.Allocate());
    EXPECT_EQ(4u, list.Allocate());
}

TEST(IndexFreeList, ReleasingAnIndexNeverHandedOutChangesNothing)
{
    IndexFreeList list;
    EXPECT_EQ(1u, list.Allocate());
    list.Release(0);
    list.Release(1000);
    EXPECT_EQ(2u, list.Allocate());
}

TEST(IndexFreeList, MeshesShareOneProcessWideList)
{
    IndexFreeList& meshes = GetMeshIndexFreeList();
    EXPECT_EQ(&meshes, &GetMeshIndexFreeList());
    uint32_t first = meshes.Allocate();
    uint32_t second = meshes.Allocate();
    EXPECT_NE(0u, first);
    EXPECT_NE(first, second);
    meshes.Release(first);
    EXPECT_EQ(first, GetMeshIndexFreeList().Allocate());
}
