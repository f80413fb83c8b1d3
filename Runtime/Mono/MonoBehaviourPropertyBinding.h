// Lets animation curves drive a behaviour's enabled flag: the attribute "m_Enabled" on a float
// curve, read as 1 or 0 and written as on for any value away from 0. One process-wide
// instance serves every behaviour.
#pragma once

#include "Runtime/Animation/AnimationBindingCache.h"

class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    float GetFloat(const BoundProperty& bound) const override;
    void SetFloat(const BoundProperty& bound, float value) const override;
    void SetObjectReference(const BoundProperty& bound, int instanceID) const override;
    int GetObjectReference(const BoundProperty& bound) const override;
    bool ParseAttribute(const core::string& attribute, bool isObjectReference, PropertyBindingKey& key) const override;
    // Always binds, as a bool.
    int Bind(Duroz::Component& target, const PropertyBindingKey& key, BoundProperty& bound) const override;
    core::string AttributeFromPropertyPath(Object* target, const core::string& path) const override;
    core::string PropertyPathFromAttribute(const BoundProperty& bound) const override;
};

enum { kMonoBehaviourCustomBindingIndex = 24 };

// Registers the binding for the script behaviour's class with the process-wide cache.
void RegisterMonoBehaviourPropertyBinding(MonoBehaviourPropertyBinding* binding);
