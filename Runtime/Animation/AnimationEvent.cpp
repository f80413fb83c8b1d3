#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"

bool FireEvent(const AnimationEvent& event, AnimationState* state, Duroz::Component& sender)
{
    (void)event;
    (void)state;
    Duroz::GameObject* gameObject = sender.GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}
