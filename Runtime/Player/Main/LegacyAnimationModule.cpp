// The animation module: its classes come from the class table and its internal calls from the
// binding groups, so it only hooks the Animation components and the animators into the player
// loop.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Player/Main/PlayerLoop.h"

void RegisterLegacyAnimationModule()
{
    RegisterEngineModule(EngineModule{ nullptr, nullptr });
    // One slot serves the fixed step and the frame: the step in progress picks the list.
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.animationUpdate = &AnimationUpdateCallback;
    callbacks.animatorFixed = &AnimatorFixedCallbackA;
    callbacks.animatorFixedLate = &AnimatorFixedCallbackB;
    callbacks.animatorUpdate = &AnimatorUpdateCallbackA;
    callbacks.animatorUpdateLate = &AnimatorUpdateCallbackB;
}
