/*
 * Reads and writes blend-shape weights through the generic binding interface. An attribute is
 * first parsed into a key holding the hash of the channel name; Bind then turns that hash into a
 * channel index on the renderer's mesh, and the float accessors use the index directly. Two
 * further methods translate between attributes and serialized property paths. One shared instance
 * holds no state of its own, as what differs per target sits in the bound property.
 */
#include "Runtime/Animation/BlendshapePropertyBinding.h"
#include <cstring>
#include "Runtime/Core/Utility/Word.h"
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

namespace
{
    const char kAttributePrefix[] = "blendShape.";
    const char kPropertyPathPrefix[] = "m_BlendShapeWeights.Array.data[";

    BlendshapePropertyBinding* gBlendshapeBinding = nullptr;

    // Checks the class before the cast. Null and other classes both give null, which callers treat
    // as nothing to animate.
    SkinnedMeshRenderer* AsRenderer(Object* object)
    {
        if (object == nullptr || !object->IsDerivedFrom(kClassID_SkinnedMeshRenderer))
            return nullptr;
        return static_cast<SkinnedMeshRenderer*>(object);
    }
}

// Relies on the channel index stored by Bind; the name is not looked up again. Without a renderer
// the weight reads as 0.
float BlendshapePropertyBinding::GetFloat(const BoundProperty& bound) const
{
    SkinnedMeshRenderer* renderer = AsRenderer(bound.targetObject);
    return renderer != nullptr ? renderer->GetBlendShapeWeight(bound.customValue) : 0.0f;
}

void BlendshapePropertyBinding::SetFloat(const BoundProperty& bound, float value) const
{
    SkinnedMeshRenderer* renderer = AsRenderer(bound.targetObject);
    if (renderer != nullptr)
        renderer->SetBlendShapeWeight(bound.customValue, value);
}

// Weights are floats, and ParseAttribute turns object references down, so there is nothing to
// write.
void BlendshapePropertyBinding::SetObjectReference(const BoundProperty&, int) const
{
}

int BlendshapePropertyBinding::GetObjectReference(const BoundProperty&) const
{
    return 0;
}

bool BlendshapePropertyBinding::ParseAttribute(const core::string& attribute, bool isObjectReference, PropertyBindingKey& key) const
{
    if (isObjectReference || !BeginsWith(attribute.c_str(), kAttributePrefix))
        return false;
    // Meshes hash the channel name up to its terminator.
    const char* name = attribute.c_str() + strlen(kAttributePrefix);
    // Bind compares this hash with the mesh's, so both must cover the same bytes: for
    // "blendShape.smile" just "smile", without the terminator.
    key.attribute = CRC32Finish(CRC32(CRC32Init(), name, strlen(name)));
    return true;
}

// Fails as unbound when there is no renderer, no mesh or no channel with that hash, and leaves the
// bound property untouched in those cases.
int BlendshapePropertyBinding::Bind(Duroz::Component& target, const PropertyBindingKey& key, BoundProperty& bound) const
{
    SkinnedMeshRenderer* renderer = AsRenderer(&target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return kUnboundProperty;
    const int channel = GetBlendShapeIndexByHash(mesh->GetBlendShapeData(), key.attribute);
    if (channel < 0)
        return kUnboundProperty;
    bound.customValue = channel;
    return kBoundFloatProperty;
}

// With a channel 2 named "smile", "m_BlendShapeWeights.Array.data[2]" becomes "blendShape.smile".
// An empty string means the path or index does not fit this target.
core::string BlendshapePropertyBinding::AttributeFromPropertyPath(Object* target, const core::string& path) const
{
    if (!BeginsWith(path.c_str(), kPropertyPathPrefix))
        return core::string();
    // Reading stops at the closing bracket.
    const int index = StringToInt(path.c_str() + strlen(kPropertyPathPrefix));
    SkinnedMeshRenderer* renderer = AsRenderer(target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || index >= (int)mesh->GetBlendShapeChannelCount())
        return core::string();
    core::string attribute(kAttributePrefix);
    attribute += GetBlendShapeName(mesh->GetBlendShapeData(), index);
    return attribute;
}

// Needs a property that Bind has filled: a custom value of 2 gives
// "m_BlendShapeWeights.Array.data[2]".
core::string BlendshapePropertyBinding::PropertyPathFromAttribute(const BoundProperty& bound) const
{
    core::string index;
    IntToString(index, bound.customValue);
    core::string path(kPropertyPathPrefix);
    path += index;
    path += "]";
    return path;
}

void RegisterBlendshapeBinding()
{
    // A repeated call keeps the registered instance instead of making a second one.
    if (gBlendshapeBinding != nullptr)
        return;
    gBlendshapeBinding = DUROZ_NEW(BlendshapePropertyBinding, kMemAnimation)();
    GetAnimationBindingCache().RegisterBinding(kClassID_SkinnedMeshRenderer, kBlendshapeCustomBindingIndex, gBlendshapeBinding);
}

void ReleaseBlendshapeBinding()
{
    DUROZ_DELETE(gBlendshapeBinding, kMemAnimation);
    // Cleared so that the getter returns null and a later registration can create a new instance.
    gBlendshapeBinding = nullptr;
}

BlendshapePropertyBinding* GetBlendshapeBinding()
{
    return gBlendshapeBinding;
}
