// The terrain module: its classes come from the class table; the module makes sure the terrain
// asset's class is registered with the engine's classes.
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
    void RegisterTerrainClasses(void*)
    {
        RegisterObjectClassCallbacks_TerrainData();
    }
}

void RegisterTerrainModule()
{
    RegisterEngineModule(EngineModule{ &RegisterTerrainClasses, nullptr });
}
