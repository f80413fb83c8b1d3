// Animates the blend-shape weights of skinned-mesh renderers. Animations name a weight
// "blendShape." + the channel name, serialized property paths name it
// "m_BlendShapeWeights.Array.data[" + the channel index + "]". One process-wide instance
// serves every renderer; it is registered as custom binding 20 of class 137.
#pragma once

#include "Runtime/Animation/AnimationBindingCache.h"

class BlendshapePropertyBinding final : public IAnimationBinding
{
public:
    float GetFloat(const BoundProperty& bound) const override;
    void SetFloat(const BoundProperty& bound, float value) const override;
    void SetObjectReference(const BoundProperty& bound, int instanceID) const override;
    int GetObjectReference(const BoundProperty& bound) const override;
    bool ParseAttribute(const core::string& attribute, bool isObjectReference, PropertyBindingKey& key) const override;
    // The bound property's custom value becomes the channel index.
    int Bind(Duroz::Component& target, const PropertyBindingKey& key, BoundProperty& bound) const override;
    core::string AttributeFromPropertyPath(Object* target, const core::string& path) const override;
    core::string PropertyPathFromAttribute(const BoundProperty& bound) const override;
};

enum { kBlendshapeCustomBindingIndex = 20 };

// The last step of the skinned-mesh renderer's class initialisation.
void RegisterBlendshapeBinding();
// From the class's clean-up; the cache is left as it is.
void ReleaseBlendshapeBinding();
// Null before registration and after release.
BlendshapePropertyBinding* GetBlendshapeBinding();
