// The terrain module: its classes come from the class table; the module makes sure the terrain
// asset's and the tree component's classes are registered with the engine's classes.
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"

namespace
{
    void RegisterTerrainClasses(void*)
    {
        RegisterObjectClassCallbacks_TerrainData();
        RegisterObjectClassCallbacks_Tree();
    }
}

void RegisterTerrainModule()
{
    RegisterEngineModule(EngineModule{ &RegisterTerrainClasses, nullptr });
}
