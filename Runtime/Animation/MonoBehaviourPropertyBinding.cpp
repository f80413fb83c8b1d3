#include "Runtime/Animation/MonoBehaviourPropertyBinding.h"

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/MessageIdentifier.h"

namespace
{
    // Values this close to 0 switch the behaviour off.
    const float kEnabledThreshold = 0.001f;

    Behaviour* AsBehaviour(Object* object)
    {
        if (object == nullptr || !object->IsDerivedFrom(kClassID_Behaviour))
            return nullptr;
        return static_cast<Behaviour*>(object);
    }
}

float MonoBehaviourPropertyBinding::GetFloat(const BoundProperty& bound) const
{
    Behaviour* behaviour = AsBehaviour(bound.targetObject);
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloat(const BoundProperty& bound, float value) const
{
    if (Behaviour* behaviour = AsBehaviour(bound.targetObject))
        behaviour->SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
}

void MonoBehaviourPropertyBinding::SetObjectReference(const BoundProperty&, int) const
{
}

int MonoBehaviourPropertyBinding::GetObjectReference(const BoundProperty&) const
{
    return 0;
}

bool MonoBehaviourPropertyBinding::ParseAttribute(const core::string& attribute, bool isObjectReference, PropertyBindingKey&) const
{
    return !isObjectReference && attribute == "m_Enabled";
}

int MonoBehaviourPropertyBinding::Bind(Duroz::Component& target, const PropertyBindingKey&, BoundProperty& bound) const
{
    bound.targetObject = &target;
    return kMessageParameterBool;
}

core::string MonoBehaviourPropertyBinding::AttributeFromPropertyPath(Object*, const core::string&) const
{
    return core::string();
}

core::string MonoBehaviourPropertyBinding::PropertyPathFromAttribute(const BoundProperty&) const
{
    return core::string();
}

namespace
{
    MonoBehaviourPropertyBinding* gMonoBehaviourBinding = nullptr;
}

void RegisterMonoBehaviourPropertyBinding()
{
    if (gMonoBehaviourBinding != nullptr)
        return;
    gMonoBehaviourBinding = DUROZ_NEW(MonoBehaviourPropertyBinding, kMemAnimation)();
    GetAnimationBindingCache().RegisterBinding(kClassID_MonoBehaviour, kMonoBehaviourCustomBindingIndex, gMonoBehaviourBinding);
}

void ReleaseMonoBehaviourPropertyBinding()
{
    DUROZ_DELETE(gMonoBehaviourBinding, kMemAnimation);
    gMonoBehaviourBinding = nullptr;
}
