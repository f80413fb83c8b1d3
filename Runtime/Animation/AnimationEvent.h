// A keyed call into behaviour code stored in a clip: when playback crosses its time, the named
// method runs on every behaviour of the animated game object that has it.
#pragma once

#include <string>

class AnimationState;
namespace Duroz
{
    class Component;
}

struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    std::string data;
    // Instance ID; 0 is none.
    int objectReferenceParameter = 0;
    float floatParameter = 0.0f;
    int intParameter = 0;
    int messageOptions = 0;
    // Set only while the event's method runs.
    AnimationState* stateSender = nullptr;
};

// False when the sender's game object is not active in the hierarchy.
bool FireEvent(const AnimationEvent& event, AnimationState* state, Duroz::Component& sender);
