/*
 * Keeps the clip texture and the GUI materials by instance ID and builds each one when its ID no
 * longer resolves to an object. Making a material also asks for the clip texture, which registers
 * itself in the global property sheet together with the name of its matrix. Setting the clip
 * rectangle turns it into a scale and an offset and hands them to the device as that matrix. The
 * clipped draw passes no rectangle of its own to clip by, so the rectangle has to be set before
 * drawing.
 */
#include "Runtime/IMGUI/GUITextureClip.h"
#include <limits>
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // The built-in matrix "_GUIClipTextureMatrix".
    const int kGUIClipTextureMatrixParam = 13;
    const int kGUIHideFlags = 13;

    // The rectangle last given to SetGUITextureClipRect, or the unit rectangle before the first
    // call.
    Rectf gGUIClipRect(0.0f, 0.0f, 1.0f, 1.0f);
    // Held by instance ID: whoever destroys one, the next call makes it again.
    int gClipTextureID = 0;
    int gBlitMaterialID = 0;
    int gClipMaterialID = 0;
    int gClipTextMaterialID = 0;

    void FillClipTexel(void* pixel, int x, int y, int width, int height)
    {
        // At 16 x 16 the texels 1 to 14 of each axis are opaque, which is where the 0.0625 and
        // 0.875 of the clip matrix come from. Changing the size or the frame means changing those
        // numbers too.
        const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        *static_cast<uint8_t*>(pixel) = frame ? 0 : 255;
    }

    Duroz::Material* GUIMaterial(int& instanceID, const char* shaderName)
    {
        if (Duroz::Material* existing = PPtr<Duroz::Material>::FromInstanceID(instanceID).Resolve())
            return existing;
        Shader* shader = static_cast<Shader*>(GetBuiltinResourceTable().GetResource(kClassID_Shader, shaderName));
        Duroz::Material* material = shader != nullptr ? Duroz::Material::CreateMaterial(shader, kGUIHideFlags) : nullptr;
        // A failure stores 0, so the next call tries again.
        instanceID = material != nullptr ? material->GetInstanceID() : 0;
        // The clip texture is wanted here for its side effect: it sets the global texture that the
        // GUI shaders sample.
        GetGUIClipTexture();
        return material;
    }

    // 0.875 of the texture (its 14 opaque texels) over the rectangle; an empty rectangle gets an
    // infinite scale, which the clip shaders treat as outside.
    float ClipScale(float extent)
    {
        // A width of 100 gives 0.00875 texture units per GUI unit.
        return extent > 0.0f ? 0.875f / extent : std::numeric_limits<float>::infinity();
    }
}

Texture2D* GetGUIClipTexture()
{
    if (Texture2D* existing = PPtr<Texture2D>::FromInstanceID(gClipTextureID).Resolve())
        return existing;
    Texture2D* texture = CreateBuiltinTexture2D(16, 16, kTexFormatAlpha8, &FillClipTexel, false);
    gClipTextureID = texture != nullptr ? texture->GetInstanceID() : 0;
    if (texture == nullptr)
        return nullptr;
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    ShaderLab::TexEnv* environment = ShaderLab::GetGlobalPropertySheet()->SetTexture(ShaderLab::FastPropertyName("_GUIClipTexture"), texture);
    if (environment != nullptr)
    {
        // Coordinates generated from the eye-space position.
        environment->SetTexGen(kTexGenEyeLinear);
        // This name and kGUIClipTextureMatrixParam must mean the same matrix, or the coordinates
        // would not follow the rectangle set below.
        environment->matrixName = ShaderLab::FastPropertyName("_GUIClipTextureMatrix");
        environment->isIdentity = false;
    }
    return texture;
}

Duroz::Material* GetGUIBlitMaterial()
{
    return GUIMaterial(gBlitMaterialID, "Internal-GUITextureBlit.shader");
}

Duroz::Material* GetGUIClipMaterial()
{
    return GUIMaterial(gClipMaterialID, "Internal-GUITextureClip.shader");
}

Duroz::Material* GetGUIClipTextMaterial()
{
    return GUIMaterial(gClipTextMaterialID, "Internal-GUITextureClipText.shader");
}

void SetGUITextureClipRect(const Rectf& rect)
{
    gGUIClipRect = rect;
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = ClipScale(rect.width);
    m.Get(1, 1) = ClipScale(rect.height);
    // The rectangle's near edge lands one texel inside the texture. For x = 10 and width = 100 the
    // scale is 0.00875 and the offset 0.0625 - 0.0875 = -0.025, so 10 maps to 0.0625 and 110 to
    // 0.9375.
    m.Get(0, 3) = 0.0625f - rect.x * m.Get(0, 0);
    m.Get(1, 3) = 0.0625f - rect.y * m.Get(1, 1);
    // Input depth is dropped and the third coordinate is a constant 1, so depth does not affect
    // clipping.
    m.Get(2, 2) = 0.0f;
    m.Get(2, 3) = 1.0f;
    m.Get(3, 3) = 1.0f;
    GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(kGUIClipTextureMatrixParam, m);
}

const Rectf& GetGUITextureClipRect()
{
    return gGUIClipRect;
}

void DrawClippedGUITexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, float borderLeft, float borderRight, float borderTop, float borderBottom)
{
    // The whole texture is the source. The casts cut the borders towards zero, so 4.7 becomes 4.
    DrawGUITexture(rect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), (int)borderLeft, (int)borderRight, (int)borderTop, (int)borderBottom,
                   ColorRGBA32(color), GetGUIClipMaterial());
}
