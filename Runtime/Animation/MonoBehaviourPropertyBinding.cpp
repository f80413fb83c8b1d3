/*
 * Presents a behaviour's enabled flag to animation curves as a float. GenerateBinding accepts the
 * attribute, BindValue checks the target and stores it in the bound curve, and the value methods
 * then work through that stored object.
 */
#include "Runtime/Animation/MonoBehaviourPropertyBinding.h"

#include "Runtime/Objects/Behaviour.h"

namespace
{
    // Values this close to 0 switch the behaviour off.
    const float kEnabledThreshold = 0.001f;

    Behaviour* AsBehaviour(Object* object)
    {
        // The class test must come first, since static_cast checks nothing at run time.
        if (object == nullptr || !object->IsDerivedFrom(kClassID_Behaviour))
            return nullptr;
        return static_cast<Behaviour*>(object);
    }
}

float MonoBehaviourPropertyBinding::GetFloatValue(const GenericBoundCurve& bound) const
{
    Behaviour* behaviour = AsBehaviour(bound.targetObject);
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const GenericBoundCurve& bound, float value) const
{
    // Both signs count: -0.002 enables, while 0.0005 and the threshold itself disable.
    if (Behaviour* behaviour = AsBehaviour(bound.targetObject))
        behaviour->SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
}

// Object reference curves are refused by GenerateBinding, so there is nothing to write.
void MonoBehaviourPropertyBinding::SetPPtrValue(const GenericBoundCurve&, int) const
{
}

int MonoBehaviourPropertyBinding::GetPPtrValue(const GenericBoundCurve&) const
{
    return 0;
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding&) const
{
    return !isPPtrCurve && attribute == "m_Enabled";
}

int MonoBehaviourPropertyBinding::BindValue(Object& target, const GenericBinding&, GenericBoundCurve& out) const
{
    if (AsBehaviour(&target) == nullptr)
        return kUnboundProperty;
    out.targetObject = &target;
    return kBoundBoolProperty;
}

namespace
{
    MonoBehaviourPropertyBinding* gMonoBehaviourBinding = nullptr;
}

void RegisterMonoBehaviourPropertyBinding()
{
    // A repeated call keeps the instance the cache already holds.
    if (gMonoBehaviourBinding != nullptr)
        return;
    gMonoBehaviourBinding = DUROZ_NEW(MonoBehaviourPropertyBinding, kMemAnimation)();
    GetAnimationBindingCache().RegisterBinding(kClassID_MonoBehaviour, kMonoBehaviourCustomBindingIndex, gMonoBehaviourBinding);
}

void ReleaseMonoBehaviourPropertyBinding()
{
    DUROZ_DELETE(gMonoBehaviourBinding, kMemAnimation);
    // Cleared so that a later registration creates a new instance.
    gMonoBehaviourBinding = nullptr;
}
