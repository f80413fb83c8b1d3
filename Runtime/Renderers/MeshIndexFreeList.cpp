/*
 * Creates the shared index list on first request and deletes it at runtime cleanup.
 */
#include "Runtime/Renderers/MeshIndexFreeList.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

namespace
{
    IndexFreeList* gMeshIndexFreeList = nullptr;

    void ReleaseMeshIndexFreeList()
    {
        DUROZ_DELETE(gMeshIndexFreeList, kMemDynamicArray);
        // With the pointer null, a later request builds a new list instead of returning the
        // deleted one.
        gMeshIndexFreeList = nullptr;
    }
    RegisterRuntimeInitializeAndCleanup sMeshIndexFreeListCleanup(nullptr, ReleaseMeshIndexFreeList);
}

IndexFreeList& GetMeshIndexFreeList()
{
    if (gMeshIndexFreeList == nullptr)
        gMeshIndexFreeList = DUROZ_NEW(IndexFreeList, kMemDynamicArray)();
    return *gMeshIndexFreeList;
}
