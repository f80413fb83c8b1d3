/*
 * Carries an animated float between a curve and one material property of a renderer.
 * GenerateBinding packs the name hash, component and kind into 32 bits, BindValue swaps the hash
 * for the name's registered index, and DecodeMaterialProperty unpacks that word at each get or
 * set. Reads try the renderer's property block first and then its materials in slot order. Writes
 * go to the block alone, so the materials keep their own values.
 */
#include "Runtime/Renderers/RendererMaterialAnimationBinding.h"
#include <cstring>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Utility/Word.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"

namespace
{
    const char kMaterialPrefix[] = "material.";

    enum : uint32_t
    {
        kNameBits = 0x0FFFFFFFu,
        kComponentShift = 28,
        kColorBit = 0x40000000u,
        kFloatBit = 0x80000000u,
        // Shifting by 30 reads the two top bits as one number: neither bit gives 0, kColorBit
        // gives 1 and kFloatBit gives 2. The kKind values below must stay in step with those bits.
        kKindShift = 30
    };
    enum
    {
        kKindVector = 0,
        kKindColor = 1,
        kKindFloat = 2
    };

    Renderer* AsMaterialPropertyRenderer(Object* object)
    {
        if (object == nullptr || !object->IsDerivedFrom(kClassID_Renderer))
            return nullptr;
        return static_cast<Renderer*>(object);
    }

    struct BoundMaterialProperty
    {
        ShaderLab::FastPropertyName name;
        int component;
        int kind;
    };

    BoundMaterialProperty DecodeMaterialProperty(const GenericBoundCurve& bound)
    {
        const uint32_t word = (uint32_t)bound.GetTargetWord();
        BoundMaterialProperty property;
        // The index is set directly, without a lookup by text. For example, 0x60000005 decodes to
        // index 5, component 2 and kind 1, the blue part of a colour.
        property.name.index = (int32_t)(word & kNameBits);
        property.component = (int)((word >> kComponentShift) & 3u);
        property.kind = (int)(word >> kKindShift);
        return property;
    }

    float ColorComponent(const ColorRGBAf& color, int component)
    {
        const float values[4] = { color.r, color.g, color.b, color.a };
        // The component was masked to two bits when decoded, so it is within 0 to 3 here.
        return values[component];
    }

    // Returns false and leaves the output alone when the block has no such property, which lets
    // the caller go on to the materials.
    bool ReadMaterialPropertyFromBlock(const MaterialPropertyBlock& block, const BoundMaterialProperty& property, float& out)
    {
        switch (property.kind)
        {
            case kKindVector:
                if (const float* vector = block.GetVector(property.name))
                {
                    out = vector[property.component];
                    return true;
                }
                return false;
            case kKindColor:
            {
                ColorRGBAf color;
                // Colours are read through GetColor because the block may hold them in linear
                // form: in linear colour space 0.5 is stored as about 0.214 and comes back as
                // about 0.5.
                if (!block.GetColor(property.name, color))
                    return false;
                out = ColorComponent(color, property.component);
                return true;
            }
            case kKindFloat:
                if (const float* value = block.GetFloat(property.name))
                {
                    out = *value;
                    return true;
                }
                return false;
            // Kind 3 would need both top bits set, and GenerateBinding sets at most one of them.
            default:
                return false;
        }
    }
}

float RendererMaterialAnimationBinding::GetFloatValue(const GenericBoundCurve& bound) const
{
    Renderer* renderer = AsMaterialPropertyRenderer(bound.targetObject);
    if (renderer == nullptr)
        return 0.0f;
    const BoundMaterialProperty property = DecodeMaterialProperty(bound);
    float value = 0.0f;
    if (const MaterialPropertyBlock* block = renderer->GetCustomProperties())
    {
        if (ReadMaterialPropertyFromBlock(*block, property, value))
            return value;
    }
    for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
    {
        Duroz::Material* material = renderer->GetMaterial(slot).Resolve();
        // Empty slots and materials without the property are passed over, so the lowest slot that
        // has it answers.
        if (material == nullptr || !material->HasProperty(property.name))
            continue;
        if (property.kind == kKindFloat)
            return material->GetFloat(property.name);
        // Vectors take this path too: x, y, z and w are read from r, g, b and a.
        return ColorComponent(material->GetColor(property.name), property.component);
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const GenericBoundCurve& bound, float value) const
{
    Renderer* renderer = AsMaterialPropertyRenderer(bound.targetObject);
    if (renderer == nullptr)
        return;
    const BoundMaterialProperty property = DecodeMaterialProperty(bound);
    // The first write creates the block; from then on GetFloatValue finds the written value there
    // before it reaches the materials.
    MaterialPropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    switch (property.kind)
    {
        case kKindVector: block.SetOrAddComponent(property.name, value, 4, property.component); break;
        case kKindColor: block.SetOrAddColorComponent(property.name, value, 4, property.component); break;
        case kKindFloat: block.SetOrAddFloat(property.name, value); break;
        default: return;
    }
    // The hash covers the block's values, so it has to be recomputed after the write or it would
    // still describe the old ones.
    renderer->ComputeCustomPropertiesHash();
}

void RendererMaterialAnimationBinding::SetPPtrValue(const GenericBoundCurve&, int) const
{
}

int RendererMaterialAnimationBinding::GetPPtrValue(const GenericBoundCurve&) const
{
    return 0;
}

bool RendererMaterialAnimationBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& out) const
{
    const char* text = attribute.c_str();
    if (isPPtrCurve || !BeginsWith(text, kMaterialPrefix))
        return false;
    const char* property = text + std::strlen(kMaterialPrefix);
    const char* dot = std::strchr(property, '.');
    // The text alone decides the kind: "material._Offset" becomes a float binding even when
    // _Offset is a vector.
    if (dot == nullptr)
    {
        out.attribute = ShaderLab::HashPropertyName(property) | kFloatBit;
        return true;
    }
    // Exactly one character must follow the dot, so "_Color." and "_Color.rgb" are refused.
    // Testing dot[1] first keeps dot[2] inside the string, and keeps strchr below from matching
    // the terminator as a fifth letter.
    if (dot[1] == '\0' || dot[2] != '\0')
        return false;
    static const char kColorLetters[] = "rgba";
    static const char kVectorLetters[] = "xyzw";
    uint32_t code = 0;
    // The two letter sets share no letter. For example, b gives 0x20000000 plus the colour bit,
    // 0x60000000, while z gives 0x20000000 alone.
    if (const char* at = std::strchr(kColorLetters, dot[1]))
        code = ((uint32_t)(at - kColorLetters) << kComponentShift) | kColorBit;
    else if (const char* at = std::strchr(kVectorLetters, dot[1]))
        code = (uint32_t)(at - kVectorLetters) << kComponentShift;
    else
        return false;
    const core::string name(property, (size_t)(dot - property));
    out.attribute = ShaderLab::HashPropertyName(name.c_str()) | code;
    return true;
}

int RendererMaterialAnimationBinding::BindValue(Object& target, const GenericBinding& binding, GenericBoundCurve& out) const
{
    if (AsMaterialPropertyRenderer(&target) == nullptr)
        return kUnboundProperty;
    // A name no one registered binds to an index that matches no property.
    const int32_t index = ShaderLab::FastPropertyName::FindByHash(binding.attribute & kNameBits);
    // Masking the index keeps a negative one from overwriting the component and kind: 0x7DAF8B71
    // with index 5 becomes 0x70000005.
    out.SetTargetWord((int32_t)(((uint32_t)index & kNameBits) | (binding.attribute & ~kNameBits)));
    return kBoundFloatProperty;
}
