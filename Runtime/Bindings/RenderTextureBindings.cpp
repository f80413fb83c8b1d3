// The internal calls of "RivizAdudiv.RenderTexture" and
// "RivizAdudiv.QualitySettings::get_activeColorSpace", which its constructors read.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingRenderBuffer.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingPropertyName.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // Resolves the managed wrapper and raises a managed exception when there is no native texture
    // behind it. It can still return null to the native caller, so the callers below test the
    // result and answer 0, false or nothing.
    RenderTexture* Raising(MonoObject* self)
    {
        return ScriptingObjectToObjectOrRaise<RenderTexture>(self);
    }

    // Script bits to the depth format and back: 0, 16 and 24 bits.
    int DepthFormatFromBits(int bits)
    {
        // Requests are rounded up to the next format: 1 to 16 bits give format 1, and anything
        // above gives format 2, so 32 is treated like 24. Zero and negative values mean no depth
        // buffer.
        return bits <= 0 ? 0 : bits <= 16 ? 1 : 2;
    }
    int BitsFromDepthFormat(int format)
    {
        // This does not restore the number first asked for: 8 bits become format 1 and read back
        // as 16, and 32 read back as 24. An unknown format reads as 0.
        return format == 1 ? 16 : format == 2 ? 24 : 0;
    }
    bool IsPowerOfTwoOrZero(int value)
    {
        // A power of two has a single bit set, so clearing the lowest set bit leaves zero: 8 & 7
        // is 0, while 6 & 5 is 4. Zero passes as well. Negative values are turned away first,
        // which also keeps value - 1 from overflowing.
        return value >= 0 && (value & (value - 1)) == 0;
    }

    void RenderTexture_Internal_CreateRenderTexture(MonoObject* self)
    {
        // If no object can be produced, the managed wrapper stays unbound, and later calls on it
        // take the raising path.
        Object* object = ProduceObject<RenderTexture>(kMemTexture, kCreateObjectDefault);
        if (object == nullptr)
            return;
        // The order matters: the texture gets its instance ID, the script mark and its default
        // values before the wrapper is bound to it, and it is awakened last, when all of these are
        // in place.
        AllocateNextLowestInstanceID(object);
        RenderTexture* texture = static_cast<RenderTexture*>(object);
        texture->SetCreatedFromScript(true);
        texture->Reset();
        BindScriptingObject(self, texture);
        texture->AwakeFromLoad(kAwakeCreatedByCode);
    }
    MonoObject* RenderTexture_GetTemporary(int width, int height, int depthBuffer, int format, int readWrite, int antiAliasing)
    {
        // Only the depth is translated, from bits to a format; the other arguments reach the pool
        // as given. The extra flag tells the pool that script asked for the texture.
        RenderTexture* texture = GetTemporaryRenderTexturePool().GetTemporary(width, height, DepthFormatFromBits(depthBuffer), format,
                                                                              kTempTextureFromScript, readWrite, antiAliasing);
        return texture != nullptr ? GetScriptingObject(texture) : nullptr;
    }
    void RenderTexture_ReleaseTemporary(MonoObject* temp)
    {
        // Uses the lookup that does not raise, so releasing null or an already destroyed texture
        // does nothing.
        if (RenderTexture* texture = ScriptingObjectToObject<RenderTexture>(temp))
            GetTemporaryRenderTexturePool().ReleaseTemporary(texture);
    }
    int RenderTexture_Internal_GetWidth(MonoObject* rt)
    {
        // After a failed lookup the size reads as 0, while the exception raised by the lookup
        // tells the script what went wrong.
        RenderTexture* texture = Raising(rt);
        return texture != nullptr ? texture->GetWidth() : 0;
    }
    int RenderTexture_Internal_GetHeight(MonoObject* rt)
    {
        RenderTexture* texture = Raising(rt);
        return texture != nullptr ? texture->GetHeight() : 0;
    }
    void RenderTexture_Internal_SetWidth(MonoObject* rt, int width)
    {
        if (RenderTexture* texture = Raising(rt))
            texture->SetWidth(width);
    }
    void RenderTexture_Internal_SetHeight(MonoObject* rt, int height)
    {
        if (RenderTexture* texture = Raising(rt))
            texture->SetHeight(height);
    }
    // This is the only call in the table that changes the sRGB flag; get_sRGB has no matching
    // setter.
    void RenderTexture_Internal_SetSRGBReadWrite(MonoObject* rt, MonoBoolean srgb)
    {
        if (RenderTexture* texture = Raising(rt))
            texture->SetSRGBReadWrite(srgb != 0);
    }
    int RenderTexture_get_depth(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        // The answer is the depth the texture's format stands for, so a script that set 32 reads
        // 24.
        return texture != nullptr ? BitsFromDepthFormat(texture->GetDepthFormat()) : 0;
    }
    void RenderTexture_set_depth(MonoObject* self, int bits)
    {
        // The request is stored as a format, not as a bit count, so the exact number is lost at
        // this point.
        if (RenderTexture* texture = Raising(self))
            texture->SetDepthFormat(DepthFormatFromBits(bits));
    }
    MonoBoolean RenderTexture_get_isPowerOfTwo(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        // Computed from the current width and height on each call: 256 by 128 is true, 256 by 100
        // is false. The volume depth plays no part.
        return texture != nullptr && IsPowerOfTwoOrZero(texture->GetWidth()) && IsPowerOfTwoOrZero(texture->GetHeight());
    }
    // Accepts the call and changes nothing, since the getter derives its answer from the size and
    // no flag is stored. The entry keeps the managed setter resolvable.
    void RenderTexture_set_isPowerOfTwo(MonoObject*, MonoBoolean)
    {
    }
    MonoBoolean RenderTexture_get_sRGB(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        return texture != nullptr && texture->GetSRGBReadWrite();
    }
    int RenderTexture_get_format(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        // After a failed lookup this gives 0, which is also a possible format number, so the
        // raised exception is the real signal.
        return texture != nullptr ? texture->GetColorFormat() : 0;
    }
    void RenderTexture_set_format(MonoObject* self, int format)
    {
        if (RenderTexture* texture = Raising(self))
            texture->SetColorFormat(format);
    }
    MonoBoolean RenderTexture_get_useMipMap(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        return texture != nullptr && texture->GetMipMap();
    }
    void RenderTexture_set_useMipMap(MonoObject* self, MonoBoolean value)
    {
        if (RenderTexture* texture = Raising(self))
            texture->SetMipMap(value != 0);
    }
    MonoBoolean RenderTexture_get_generateMips(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        return texture != nullptr && texture->GetGenerateMips();
    }
    void RenderTexture_set_generateMips(MonoObject* self, MonoBoolean value)
    {
        if (RenderTexture* texture = Raising(self))
            texture->SetGenerateMips(value != 0);
    }
    MonoBoolean RenderTexture_get_isCubemap(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        return texture != nullptr && texture->GetDimension() == kTexDimCUBE;
    }
    void RenderTexture_set_isCubemap(MonoObject* self, MonoBoolean value)
    {
        // Cube and volume are two values of one dimension setting, not separate flags. Setting one
        // to true ends the other, and setting either to false makes the texture 2D whatever it was
        // before.
        if (RenderTexture* texture = Raising(self))
            texture->SetDimension(value ? kTexDimCUBE : kTexDim2D);
    }
    MonoBoolean RenderTexture_get_isVolume(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        return texture != nullptr && texture->GetDimension() == kTexDim3D;
    }
    void RenderTexture_set_isVolume(MonoObject* self, MonoBoolean value)
    {
        // Writes the same dimension as set_isCubemap, so when a script sets both properties the
        // later call wins.
        if (RenderTexture* texture = Raising(self))
            texture->SetDimension(value ? kTexDim3D : kTexDim2D);
    }
    int RenderTexture_get_volumeDepth(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        // Reads the stored depth whatever the dimension, so a 2D texture answers too.
        return texture != nullptr ? texture->GetVolumeDepth() : 0;
    }
    void RenderTexture_set_volumeDepth(MonoObject* self, int depth)
    {
        if (RenderTexture* texture = Raising(self))
            texture->SetVolumeDepth(depth);
    }
    int RenderTexture_get_antiAliasing(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        return texture != nullptr ? texture->GetAntiAliasing() : 0;
    }
    void RenderTexture_set_antiAliasing(MonoObject* self, int samples)
    {
        if (RenderTexture* texture = Raising(self))
            texture->SetAntiAliasing(samples);
    }
    MonoBoolean RenderTexture_get_enableRandomWrite(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        return texture != nullptr && texture->GetEnableRandomWrite();
    }
    void RenderTexture_set_enableRandomWrite(MonoObject* self, MonoBoolean value)
    {
        if (RenderTexture* texture = Raising(self))
            texture->SetEnableRandomWrite(value != 0);
    }
    MonoBoolean RenderTexture_INTERNAL_CALL_Create(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        // False covers both a failed lookup and a texture that could not be created; only the
        // former also raises.
        return texture != nullptr && texture->Create();
    }
    void RenderTexture_INTERNAL_CALL_Release(MonoObject* self)
    {
        if (RenderTexture* texture = Raising(self))
            texture->Release();
    }
    MonoBoolean RenderTexture_INTERNAL_CALL_IsCreated(MonoObject* self)
    {
        RenderTexture* texture = Raising(self);
        return texture != nullptr && texture->IsCreated();
    }
    void RenderTexture_INTERNAL_CALL_DiscardContents(MonoObject* self)
    {
        // The form without arguments gives up the colour and the depth contents together.
        if (RenderTexture* texture = Raising(self))
            texture->DiscardContents(true, true);
    }
    void RenderTexture_DiscardContents(MonoObject* self, MonoBoolean discardColor, MonoBoolean discardDepth)
    {
        RenderTexture* texture = Raising(self);
        // A texture that has not been created yet has no contents to give up, so the call passes
        // it by. The two flags let a script keep either half.
        if (texture != nullptr && texture->IsCreated())
            texture->DiscardContents(discardColor != 0, discardDepth != 0);
    }
    void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(MonoObject* self)
    {
        if (RenderTexture* texture = Raising(self))
            RenderTexture::MarkRestoreExpected(texture);
    }
    // Shared by the colour and depth getters, which differ only in the flag. It fills the caller's
    // record with the texture's instance ID and the native surface pointer.
    void Buffer(MonoObject* self, ScriptingRenderBuffer* out, bool color)
    {
        if (out == nullptr)
            return;
        // Does not raise: null or a destroyed texture gives ID 0 and a null pointer, so the record
        // is defined in that case as well.
        RenderTexture* texture = ScriptingObjectToObject<RenderTexture>(self);
        if (texture == nullptr)
        {
            *out = ScriptingRenderBuffer{ 0, nullptr };
            return;
        }
        out->renderTextureInstanceID = texture->GetInstanceID();
        // The surfaces exist only once the texture is created, so asking for a buffer creates it
        // on demand. Reading a buffer from script can therefore allocate graphics memory.
        if (!texture->IsCreated())
            texture->Create();
        // The pointer belongs to the surfaces as they are now, so a record kept by script should
        // not be expected to survive a release of the texture.
        out->bufferPtr = color ? texture->GetColorSurfaceHandle().object : texture->GetDepthSurfaceHandle().object;
    }
    void RenderTexture_GetColorBuffer(MonoObject* self, ScriptingRenderBuffer* out)
    {
        Buffer(self, out, true);
    }
    void RenderTexture_GetDepthBuffer(MonoObject* self, ScriptingRenderBuffer* out)
    {
        Buffer(self, out, false);
    }
    void RenderTexture_SetGlobalShaderProperty(MonoObject* self, MonoString* propertyName)
    {
        RenderTexture* texture = Raising(self);
        // Leaves before the name is looked up, so a failed call does not touch the property names.
        if (texture == nullptr)
            return;
        ShaderLab::FastPropertyName name;
        // The managed string is turned into the index of a shader property name, and the texture
        // is then published under that index rather than the text.
        name.index = ScriptingStringToPropertyName(&propertyName);
        texture->SetGlobalShaderProperty(name);
    }
    MonoObject* RenderTexture_get_active()
    {
        return GetScriptingObject(GetActiveRenderTexture());
    }
    void RenderTexture_set_active(MonoObject* rt)
    {
        // Null is an accepted argument here, so the lookup does not raise, and a null texture is
        // still passed on to SetActive instead of being ignored.
        RenderTexture* texture = ScriptingObjectToObject<RenderTexture>(rt);
        RenderTexture::SetActive(texture, 0, -1, 0);
        // Follows the activation, so that the sRGB write state is brought in line with the target
        // just made active.
        RenderTexture::UpdateSRGBWrite(texture);
    }
    MonoBoolean RenderTexture_get_enabled()
    {
        // The switch belongs to the class and not to one texture, so neither this call nor its
        // setter takes an object.
        return RenderTexture::IsEnabled();
    }
    void RenderTexture_set_enabled(MonoBoolean enabled)
    {
        RenderTexture::SetEnabled(enabled != 0);
    }
    void RenderTexture_Internal_GetTexelOffset(MonoObject* rt, Vector2f* output)
    {
        if (output == nullptr)
            return;
        // The device is asked before the texture. Where no half-texel offset is used the answer is
        // zero for any argument, and a null or destroyed texture raises only on devices that do
        // use one.
        if (!GetGfxDevice().UsesHalfTexelOffset())
        {
            *output = Vector2f(0.0f, 0.0f);
            return;
        }
        // When the lookup fails, the output keeps whatever the caller had in it.
        if (RenderTexture* texture = Raising(rt))
        {
            float x = 0.0f, y = 0.0f;
            texture->GetTexelOffset(x, y);
            *output = Vector2f(x, y);
        }
    }
    MonoBoolean RenderTexture_SupportsStencil(MonoObject* rt)
    {
        // Passes the looked-up texture on even when it is null, and leaves the answer for that
        // case to SupportsStencil.
        return RenderTexture::SupportsStencil(ScriptingObjectToObject<RenderTexture>(rt));
    }

    // 1 for linear only where the device reads and writes sRGB; the player settings' absence
    // reads as gamma.
    int QualitySettings_get_activeColorSpace()
    {
        // Anything other than linear is reported as gamma, so script sees just these two values.
        return GetActiveColorSpace() == kLinearColorSpace ? kLinearColorSpace : kGammaColorSpace;
    }

// The name is used both as text and as part of the function's name, so a function must be called
// RenderTexture_ followed by the exact managed method name. For get_depth that is
// RenderTexture_get_depth.
#define DUROZ_RENDER_TEXTURE_CALL(name) { "RivizAdudiv.RenderTexture::" #name, &RenderTexture_##name }

    // A new call needs a function above and a line here. The entries hold no signature, so
    // parameter order and types have to be kept equal to the managed declarations by hand. The
    // last entry is written out because it belongs to another managed class, which the macro's
    // fixed prefix cannot name.
    const ScriptingInternalCall kRenderTextureBindings[] = {
        DUROZ_RENDER_TEXTURE_CALL(Internal_CreateRenderTexture),
        DUROZ_RENDER_TEXTURE_CALL(GetTemporary),
        DUROZ_RENDER_TEXTURE_CALL(ReleaseTemporary),
        DUROZ_RENDER_TEXTURE_CALL(Internal_GetWidth),
        DUROZ_RENDER_TEXTURE_CALL(Internal_GetHeight),
        DUROZ_RENDER_TEXTURE_CALL(Internal_SetWidth),
        DUROZ_RENDER_TEXTURE_CALL(Internal_SetHeight),
        DUROZ_RENDER_TEXTURE_CALL(Internal_SetSRGBReadWrite),
        DUROZ_RENDER_TEXTURE_CALL(get_depth),
        DUROZ_RENDER_TEXTURE_CALL(set_depth),
        DUROZ_RENDER_TEXTURE_CALL(get_isPowerOfTwo),
        DUROZ_RENDER_TEXTURE_CALL(set_isPowerOfTwo),
        DUROZ_RENDER_TEXTURE_CALL(get_sRGB),
        DUROZ_RENDER_TEXTURE_CALL(get_format),
        DUROZ_RENDER_TEXTURE_CALL(set_format),
        DUROZ_RENDER_TEXTURE_CALL(get_useMipMap),
        DUROZ_RENDER_TEXTURE_CALL(set_useMipMap),
        DUROZ_RENDER_TEXTURE_CALL(get_generateMips),
        DUROZ_RENDER_TEXTURE_CALL(set_generateMips),
        DUROZ_RENDER_TEXTURE_CALL(get_isCubemap),
        DUROZ_RENDER_TEXTURE_CALL(set_isCubemap),
        DUROZ_RENDER_TEXTURE_CALL(get_isVolume),
        DUROZ_RENDER_TEXTURE_CALL(set_isVolume),
        DUROZ_RENDER_TEXTURE_CALL(get_volumeDepth),
        DUROZ_RENDER_TEXTURE_CALL(set_volumeDepth),
        DUROZ_RENDER_TEXTURE_CALL(get_antiAliasing),
        DUROZ_RENDER_TEXTURE_CALL(set_antiAliasing),
        DUROZ_RENDER_TEXTURE_CALL(get_enableRandomWrite),
        DUROZ_RENDER_TEXTURE_CALL(set_enableRandomWrite),
        DUROZ_RENDER_TEXTURE_CALL(INTERNAL_CALL_Create),
        DUROZ_RENDER_TEXTURE_CALL(INTERNAL_CALL_Release),
        DUROZ_RENDER_TEXTURE_CALL(INTERNAL_CALL_IsCreated),
        DUROZ_RENDER_TEXTURE_CALL(INTERNAL_CALL_DiscardContents),
        DUROZ_RENDER_TEXTURE_CALL(DiscardContents),
        DUROZ_RENDER_TEXTURE_CALL(INTERNAL_CALL_MarkRestoreExpected),
        DUROZ_RENDER_TEXTURE_CALL(GetColorBuffer),
        DUROZ_RENDER_TEXTURE_CALL(GetDepthBuffer),
        DUROZ_RENDER_TEXTURE_CALL(SetGlobalShaderProperty),
        DUROZ_RENDER_TEXTURE_CALL(get_active),
        DUROZ_RENDER_TEXTURE_CALL(set_active),
        DUROZ_RENDER_TEXTURE_CALL(get_enabled),
        DUROZ_RENDER_TEXTURE_CALL(set_enabled),
        DUROZ_RENDER_TEXTURE_CALL(Internal_GetTexelOffset),
        DUROZ_RENDER_TEXTURE_CALL(SupportsStencil),
        { "RivizAdudiv.QualitySettings::get_activeColorSpace", &QualitySettings_get_activeColorSpace },
    };

#undef DUROZ_RENDER_TEXTURE_CALL
}

void RegisterRenderTextureBindings()
{
    // Hands over the whole table at once, the colour space call included, so the constructors find
    // that call bound together with the rest.
    RegisterScriptingInternalCalls(kRenderTextureBindings);
}
