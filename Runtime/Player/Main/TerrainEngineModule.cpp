// The terrain module: its classes, the terrain asset and the tree component among them, come
// from the class table, whose registration already brings the terrain manager's class start-up.
#include "Runtime/Player/Main/EngineModules.h"

void RegisterTerrainModule()
{
    RegisterEngineModule(EngineModule{ nullptr, nullptr });
}
