// The legacy-animation module: its classes come from the class table and its internal calls
// from the binding groups, so it only hooks the Animation components into the player loop.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Player/Main/PlayerLoop.h"

void RegisterLegacyAnimationModule()
{
    RegisterEngineModule(EngineModule{ nullptr, nullptr });
    // One slot serves the fixed step and the frame: the step in progress picks the list.
    GetPlayerLoopCallbacks().animationUpdate = &AnimationUpdateCallback;
}
