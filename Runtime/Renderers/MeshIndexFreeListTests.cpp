/*
 * Checks that repeated calls give the same list, that indices are nonzero and distinct, and that a
 * released index is reused.
 */
#include <gtest/gtest.h>
#include "Runtime/Renderers/MeshIndexFreeList.h"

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
