#include "Runtime/Renderers/BlendshapePropertyBinding.h"
#include <cstring>
#include "Runtime/Core/Utility/Word.h"
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

namespace
{
    const char kBlendshapeAttributePrefix[] = "blendShape.";
    const char kBlendshapePropertyPathPrefix[] = "m_BlendShapeWeights.Array.data[";

    BlendshapePropertyBinding* gBlendshapeBinding = nullptr;

    SkinnedMeshRenderer* AsBlendshapeRenderer(Object* object)
    {
        if (object == nullptr || !object->IsDerivedFrom(kClassID_SkinnedMeshRenderer))
            return nullptr;
        return static_cast<SkinnedMeshRenderer*>(object);
    }
}

float BlendshapePropertyBinding::GetFloatValue(const GenericBoundCurve& bound) const
{
    SkinnedMeshRenderer* renderer = AsBlendshapeRenderer(bound.targetObject);
    return renderer != nullptr ? renderer->GetBlendShapeWeight(bound.GetTargetWord()) : 0.0f;
}

void BlendshapePropertyBinding::SetFloatValue(const GenericBoundCurve& bound, float value) const
{
    SkinnedMeshRenderer* renderer = AsBlendshapeRenderer(bound.targetObject);
    if (renderer != nullptr)
        renderer->SetBlendShapeWeight(bound.GetTargetWord(), value);
}

void BlendshapePropertyBinding::SetPPtrValue(const GenericBoundCurve&, int) const
{
}

int BlendshapePropertyBinding::GetPPtrValue(const GenericBoundCurve&) const
{
    return 0;
}

bool BlendshapePropertyBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& out) const
{
    if (isPPtrCurve || !BeginsWith(attribute.c_str(), kBlendshapeAttributePrefix))
        return false;
    // Meshes hash the channel name up to its terminator.
    const char* name = attribute.c_str() + strlen(kBlendshapeAttributePrefix);
    out.attribute = CRC32Finish(CRC32(CRC32Init(), name, strlen(name)));
    return true;
}

int BlendshapePropertyBinding::BindValue(Object& target, const GenericBinding& binding, GenericBoundCurve& out) const
{
    SkinnedMeshRenderer* renderer = AsBlendshapeRenderer(&target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return kUnboundProperty;
    const int channel = mesh->GetBlendShapeIndexByHash(binding.attribute);
    if (channel < 0)
        return kUnboundProperty;
    out.SetTargetWord(channel);
    return kBoundFloatProperty;
}

core::string BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(Object* target, const core::string& path) const
{
    if (!BeginsWith(path.c_str(), kBlendshapePropertyPathPrefix))
        return core::string();
    // Reading stops at the closing bracket; a negative index names no channel.
    const int index = StringToInt(path.c_str() + strlen(kBlendshapePropertyPathPrefix));
    SkinnedMeshRenderer* renderer = AsBlendshapeRenderer(target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || index < 0 || index >= (int)mesh->GetBlendShapeChannelCount())
        return core::string();
    core::string attribute(kBlendshapeAttributePrefix);
    attribute += mesh->GetBlendShapeName(index);
    return attribute;
}

core::string BlendshapePropertyBinding::CurveAttributeToSerializedPath(const GenericBoundCurve& bound) const
{
    core::string index;
    IntToString(index, bound.GetTargetWord());
    core::string path(kBlendshapePropertyPathPrefix);
    path += index;
    path += "]";
    return path;
}

void RegisterBlendshapeBinding()
{
    if (gBlendshapeBinding != nullptr)
        return;
    gBlendshapeBinding = DUROZ_NEW(BlendshapePropertyBinding, kMemAnimation)();
    GetAnimationBindingCache().RegisterBinding(kClassID_SkinnedMeshRenderer, kBlendshapeCustomBindingIndex, gBlendshapeBinding);
}

void ReleaseBlendshapeBinding()
{
    DUROZ_DELETE(gBlendshapeBinding, kMemAnimation);
    gBlendshapeBinding = nullptr;
}

BlendshapePropertyBinding* GetBlendshapeBinding()
{
    return gBlendshapeBinding;
}
