#include "Runtime/Renderers/MeshIndexFreeList.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

namespace
{
    IndexFreeList* gMeshIndexFreeList = NULL;

    void ReleaseMeshIndexFreeList()
    {
        DUROZ_DELETE(gMeshIndexFreeList, kMemDynamicArray);
        gMeshIndexFreeList = NULL;
    }
    RegisterRuntimeInitializeAndCleanup sMeshIndexFreeListCleanup(NULL, ReleaseMeshIndexFreeList);
}

IndexFreeList& GetMeshIndexFreeList()
{
    if (gMeshIndexFreeList == NULL)
        gMeshIndexFreeList = DUROZ_NEW(IndexFreeList, kMemDynamicArray)();
    return *gMeshIndexFreeList;
}
