// Animates the blend-shape weights of skinned-mesh renderers. Animations name a weight
// "blendShape." + the channel name, serialized property paths name it
// "m_BlendShapeWeights.Array.data[" + the channel index + "]". One process-wide instance
// serves every renderer; it is registered as custom binding 20 of class 137.
#pragma once

#include "Runtime/Animation/AnimationBindingCache.h"

// BindValue makes the bound curve's target word the channel index.
class BlendshapePropertyBinding final : public IAnimationBinding
{
public:
    DUROZ_DECLARE_ANIMATION_BINDING()
    core::string SerializedPropertyPathToCurveAttribute(Object* target, const core::string& path) const override;
    core::string CurveAttributeToSerializedPath(const GenericBoundCurve& bound) const override;
};

enum
{
    kBlendshapeCustomBindingIndex = 20
};

// The last step of the skinned-mesh renderer's class initialisation.
void RegisterBlendshapeBinding();
// From the class's clean-up; the cache is left as it is.
void ReleaseBlendshapeBinding();
// Null before registration and after release.
BlendshapePropertyBinding* GetBlendshapeBinding();
