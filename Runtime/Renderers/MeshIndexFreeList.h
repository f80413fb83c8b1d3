// The process-wide list from which meshes take their index when first made ready.
#pragma once

#include "Runtime/Core/Utility/IndexFreeList.h"

IndexFreeList& GetMeshIndexFreeList();
