// The internal calls of "RivizAdudiv.Texture", "RivizAdudiv.Texture2D", "RivizAdudiv.Cubemap",
// "RivizAdudiv.Texture3D" and "RivizAdudiv.SparseTexture".
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "Runtime/Bindings/ScriptingArrayData.h"
#include "Runtime/Bindings/ScreenReadPermission.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingTextureArrays.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/PackTextureAtlas.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
    // Process-wide permission, true until something withdraws it. In these calls only ReadPixels
    // asks for it.
    bool g_ScreenReadAllowed = true;
}

bool IsScreenReadAllowed()
{
    return g_ScreenReadAllowed;
}

void SetScreenReadAllowed(bool allowed)
{
    g_ScreenReadAllowed = allowed;
}

// Side of a mip level, never below 1. A side of 20 gives 2 at level 3 (20 >> 3); at level 5 the
// shift gives 0, which is raised to 1.
int ScriptingMipSide(int side, int mipLevel)
{
    // Shifting an int by a negative amount or by 32 and more is undefined in C++, so those levels
    // take the smallest side without shifting.
    if (mipLevel < 0 || mipLevel >= 32)
        return 1;
    const int shifted = side >> mipLevel;
    return shifted > 1 ? shifted : 1;
}

// Makes the result array for a block of pixels. There are three outcomes: null without an element
// class, an empty array after a logged error when the size does not fit, and otherwise width times
// height elements. Callers test the length before they fill it.
MonoArray* CreateScriptingBlockArray(MonoClass* elementClass, int width, int height, int limitWidth, int limitHeight)
{
    if (elementClass == nullptr)
        return nullptr;
    // Only the size of the block is compared with the limits; its origin is not known here. A
    // width or height of 0 passes and gives an empty array without an error.
    if (width < 0 || height < 0 || width > limitWidth || height > limitHeight)
    {
        ErrorString("Texture rectangle is out of bounds");
        return CreateScriptingArray(elementClass, 0);
    }
    // Multiplied in 64 bits, since a product such as 65536 by 65536 does not fit an int.
    return CreateScriptingArray(elementClass, (uintptr_t)((uint64_t)width * (uint64_t)height));
}

namespace
{
    const char kNotReadable[] = "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                                "readable in the Texture Import Settings.";
    const char kCreateFailed[] = "Failed to create texture because of invalid parameters.";

    // Length for native calls that take an int: null counts as 0, and longer arrays are cut to the
    // largest int instead of wrapping to a negative number.
    int ArrayCount(MonoArray* array)
    {
        if (array == nullptr)
            return 0;
        const uintptr_t length = GetScriptingArrayLength(array);
        return length > (uintptr_t)std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : (int)length;
    }

    // The texture when its pixels may be touched from scripts; else the exception is pending.
    template<class T>
    T* ReadableOrRaise(MonoObject* self)
    {
        // Two failures end in null: no native object, for which the lookup itself raises, and an
        // unreadable texture, for which the message with its name is raised below. A caller only
        // has to stop on null.
        T* texture = ScriptingObjectToObjectOrRaise<T>(self);
        if (texture == nullptr)
            return nullptr;
        if (!texture->IsReadable())
        {
            RaiseDevorIdezodera(kNotReadable, texture->GetName());
            return nullptr;
        }
        return texture;
    }

    // Allocated, given the next run-time ID and reset, but not yet awoken.
    template<class T>
    T* NewTexture()
    {
        Object* object = ProduceObject<T>(kMemTexture, kCreateObjectDefault);
        if (object == nullptr)
            return nullptr;
        // The ID is given before Reset, so the object is already identified when its defaults are
        // set. The caller must then either finish with BindAndAwake or destroy the object.
        AllocateNextLowestInstanceID(object);
        T* texture = static_cast<T*>(object);
        texture->Reset();
        return texture;
    }

    // Last step of a successful create. The managed object is bound only here, so a create that
    // fails earlier leaves it without a native texture, and binding comes first so that it is in
    // place when the texture awakes.
    void BindAndAwake(MonoObject* self, Object* texture)
    {
        BindScriptingObject(self, texture);
        texture->AwakeFromLoad(kAwakeCreatedByCode);
    }

    // NaN gives 0, values beyond the int range its ends; then truncation toward zero.
    int ClampedTruncation(float value)
    {
        // NaN fails every ordered comparison, so it would slip past both range tests and reach the
        // cast.
        if (std::isnan(value))
            return 0;
        // As a float this constant rounds up to 2147483648, the first value an int cannot hold, so
        // everything below it converts exactly. Casting a float outside the int range is
        // undefined.
        if (value >= 2147483647.0f)
            return std::numeric_limits<int>::max();
        if (value <= -2147483648.0f)
            return std::numeric_limits<int>::min();
        // The cast drops the fraction toward zero: 10.9 gives 10 and -0.9 gives 0.
        return (int)value;
    }

    // Texture: process-wide settings and calls on every texture.

    int Texture_get_masterTextureLimit()
    {
        return Texture::GetMasterTextureLimit();
    }
    void Texture_set_masterTextureLimit(int limit)
    {
        Texture::SetMasterTextureLimit(limit, true);
    }
    int Texture_get_anisotropicFiltering()
    {
        return Texture::GetGlobalAnisotropicFiltering();
    }
    void Texture_set_anisotropicFiltering(int mode)
    {
        Texture::SetGlobalAnisotropicFiltering(mode);
    }
    void Texture_SetGlobalAnisotropicFilteringLimits(int forcedMin, int globalMax)
    {
        Texture::SetGlobalAnisotropicFilteringLimits(forcedMin, globalMax);
    }
    // Pattern of the getters on a texture: if the lookup fails, an exception is already pending
    // and the value returned is only a filler. Settings and sizes need no readable pixels, so the
    // plain lookup is enough.
    int Texture_Internal_GetWidth(MonoObject* t)
    {
        Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(t);
        return texture != nullptr ? texture->GetDataWidth() : 0;
    }
    int Texture_Internal_GetHeight(MonoObject* t)
    {
        Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(t);
        return texture != nullptr ? texture->GetDataHeight() : 0;
    }
    int Texture_get_filterMode(MonoObject* self)
    {
        Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(self);
        return texture != nullptr ? texture->GetSettings().m_FilterMode : 0;
    }
    void Texture_set_filterMode(MonoObject* self, int mode)
    {
        // Setters go through the texture's own methods and do not write the settings record, while
        // the getters read it straight from GetSettings.
        if (Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(self))
            texture->SetFilterMode(mode);
    }
    int Texture_get_anisoLevel(MonoObject* self)
    {
        Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(self);
        return texture != nullptr ? texture->GetSettings().m_Aniso : 0;
    }
    void Texture_set_anisoLevel(MonoObject* self, int level)
    {
        if (Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(self))
            texture->SetAnisoLevel(level);
    }
    int Texture_get_wrapMode(MonoObject* self)
    {
        Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(self);
        return texture != nullptr ? texture->GetSettings().m_WrapMode : 0;
    }
    void Texture_set_wrapMode(MonoObject* self, int mode)
    {
        if (Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(self))
            texture->SetWrapMode(mode);
    }
    float Texture_get_mipMapBias(MonoObject* self)
    {
        Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(self);
        return texture != nullptr ? texture->GetSettings().m_MipBias : 0.0f;
    }
    void Texture_set_mipMapBias(MonoObject* self, float bias)
    {
        if (Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(self))
            texture->SetMipMapBias(bias);
    }
    void Texture_Internal_GetTexelSize(MonoObject* t, Vector2f* output)
    {
        Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(t);
        // The output is written only when both pointers are there; after a failed lookup the
        // caller's value stays as it was.
        if (texture != nullptr && output != nullptr)
            *output = Vector2f(texture->GetTexelSizeX(), texture->GetTexelSizeY());
    }
    intptr_t Texture_GetNativeTexturePtr(MonoObject* self)
    {
        Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(self);
        return texture != nullptr ? texture->GetNativeTexturePtr() : 0;
    }
    int Texture_GetNativeTextureID(MonoObject* self)
    {
        Texture* texture = ScriptingObjectToObjectOrRaise<Texture>(self);
        // Narrowed to int for the managed signature; GetNativeTexturePtr returns the pointer-sized
        // form.
        return texture != nullptr ? (int)texture->GetNativeTextureID() : 0;
    }

    // Texture2D.

    void Texture2D_Internal_Create(MonoObject* self, int width, int height, int format, MonoBoolean mipmap, MonoBoolean linear,
                                   intptr_t nativeTex)
    {
        // Nothing is raised when the object cannot be produced; the managed object simply stays
        // unbound.
        Texture2D* texture = NewTexture<Texture2D>();
        if (texture == nullptr)
            return;
        // One image, with a full mip chain or none. A native handle, when given, is passed along
        // for the texture to be made around.
        if (!texture->InitTexture(width, height, format, mipmap ? Texture2D::kMipmapMask : 0, 1, nativeTex))
        {
            // The half-made texture has no owner yet, so it is destroyed before the exception is
            // raised.
            DestroySingleObject(texture);
            RaiseDevorIdezodera(kCreateFailed);
            return;
        }
        // The flag is turned round: linear stores 0 and the other case stores 1. It is set before
        // the texture awakes.
        texture->SetStoredColorSpace(linear ? 0 : 1);
        BindAndAwake(self, texture);
    }
    int Texture2D_get_mipmapCount(MonoObject* self)
    {
        Texture2D* texture = ScriptingObjectToObjectOrRaise<Texture2D>(self);
        return texture != nullptr ? texture->CountMipmaps() : 0;
    }
    int Texture2D_get_format(MonoObject* self)
    {
        Texture2D* texture = ScriptingObjectToObjectOrRaise<Texture2D>(self);
        return texture != nullptr ? texture->GetTextureFormat() : 0;
    }
    void Texture2D_UpdateExternalTexture(MonoObject* self, intptr_t nativeTex)
    {
        // Goes to the graphics device with the texture's ID. The size and format kept in the
        // texture object are not changed by this call.
        if (Texture2D* texture = ScriptingObjectToObjectOrRaise<Texture2D>(self))
            GetGfxDevice().UpdateExternalTexture(texture->GetTextureID(), nativeTex);
    }
    void Texture2D_INTERNAL_CALL_SetPixel(MonoObject* self, int x, int y, const ColorRGBAf* color)
    {
        // The leading 0 is the image index; a plain 2D texture has one image, while the Cubemap
        // calls below pass a face there.
        if (Texture2D* texture = ReadableOrRaise<Texture2D>(self))
            texture->SetPixel(0, x, y, *color);
    }
    ColorRGBAf Texture2D_GetPixel(MonoObject* self, int x, int y)
    {
        Texture2D* texture = ReadableOrRaise<Texture2D>(self);
        // Transparent black is the filler while the exception is pending.
        return texture != nullptr ? texture->GetPixel(0, x, y) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    ColorRGBAf Texture2D_GetPixelBilinear(MonoObject* self, float u, float v)
    {
        Texture2D* texture = ReadableOrRaise<Texture2D>(self);
        return texture != nullptr ? texture->GetPixelBilinear(0, u, v) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    void Texture2D_SetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight, MonoArray* colors, int mipLevel)
    {
        // Block, level and array length are handed on together and not compared here. A null array
        // arrives with a count of 0.
        if (Texture2D* texture = ReadableOrRaise<Texture2D>(self))
            texture->SetPixels(x, y, blockWidth, blockHeight, ArrayCount(colors), ScriptingArrayData<ColorRGBAf>(colors), mipLevel, 0);
    }
    // A bad level is reported as an error in the log, tied to the texture, and not as an
    // exception. The script therefore sees nothing from SetPixels32 and a null array from
    // GetPixels32.
    bool MipLevelOrLog(const Texture2D& texture, int mipLevel, const char* call)
    {
        const int count = texture.CountMipmaps();
        if (mipLevel >= 0 && mipLevel < count)
            return true;
        core::string message;
        FormatString(message, "%s failed: invalid miplevel, must be between 0 and %d", call, count);
        ErrorStringObject(message, texture.GetInstanceID());
        return false;
    }
    void Texture2D_SetPixels32(MonoObject* self, MonoArray* colors, int mipLevel)
    {
        Texture2D* texture = ReadableOrRaise<Texture2D>(self);
        // The null test has to come first, because the level test dereferences the texture.
        if (texture != nullptr && MipLevelOrLog(*texture, mipLevel, "SetPixels32"))
            texture->SetPixels32(mipLevel, ScriptingArrayData<ColorRGBA32>(colors), ArrayCount(colors));
    }
    MonoBoolean Texture2D_LoadImage(MonoObject* self, MonoArray* data)
    {
        Texture2D* texture = ScriptingObjectToObjectOrRaise<Texture2D>(self);
        if (texture == nullptr)
            return false;
        // Read before the load, so it is the format the texture has now that decides: a DXT
        // texture asks for the new image to be compressed, any other does not. No readable check
        // is made for this call.
        const bool compress = IsDXTTextureFormat(texture->GetTextureFormat());
        return texture->LoadImage(ScriptingArrayData<uint8_t>(data), (size_t)ArrayCount(data), compress, false);
    }
    void Texture2D_LoadRawTextureData(MonoObject* self, MonoArray* data)
    {
        Texture2D* texture = ReadableOrRaise<Texture2D>(self);
        if (texture == nullptr)
            return;
        // Size in bytes of the complete stored image, which is the amount the copy below reads
        // from the array.
        const int size = texture->GetCompleteImageSize();
        // Shorter data is refused as a whole; longer data is accepted and its tail ignored. With a
        // size of 100, an array of 120 bytes gives its first 100. A null array counts as 0 bytes.
        if (ArrayCount(data) < size)
        {
            RaiseDevorIdezodera("LoadRawTextureData: not enough data provided (will result in overread).");
            return;
        }
        // A texture made around a native texture keeps no pixel copy to load into.
        if (texture->GetRawImageData() == nullptr)
        {
            // Logged, not raised, so unlike the short array this case does not interrupt the
            // script.
            ErrorStringObject("LoadRawTextureData: the texture has no pixel data to load into.", texture->GetInstanceID());
            return;
        }
        // A size of 0 lets a null array through the length test, so the copy is skipped and no
        // null pointer reaches memcpy.
        if (size > 0)
            std::memcpy(texture->GetRawImageData(), ScriptingArrayData<uint8_t>(data), (size_t)size);
    }
    MonoArray* Texture2D_GetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight, int mipLevel)
    {
        Texture2D* texture = ReadableOrRaise<Texture2D>(self);
        if (texture == nullptr)
            return nullptr;
        // The limits are the sides of the asked mip level, not of the whole texture: a 64 by 32
        // texture at level 2 allows blocks up to 16 by 8.
        MonoArray* colors =
            CreateScriptingBlockArray(CommonScriptingClass(&CommonScriptingClasses::color), blockWidth, blockHeight,
                                      ScriptingMipSide(texture->GetDataWidth(), mipLevel), ScriptingMipSide(texture->GetDataHeight(), mipLevel));
        // Skips the read for a missing class, a refused size and a block without area. In the last
        // two cases the script still receives an empty array.
        if (colors != nullptr && GetScriptingArrayLength(colors) > 0)
            texture->GetPixels(x, y, blockWidth, blockHeight, mipLevel, ScriptingArrayData<ColorRGBAf>(colors), 0);
        return colors;
    }
    MonoArray* Texture2D_GetPixels32(MonoObject* self, int mipLevel)
    {
        Texture2D* texture = ReadableOrRaise<Texture2D>(self);
        // Either failure returns null, but only the first leaves an exception pending; a bad level
        // is just logged.
        if (texture == nullptr || !MipLevelOrLog(*texture, mipLevel, "GetPixels32"))
            return nullptr;
        MonoClass* color32 = CommonScriptingClass(&CommonScriptingClasses::color32);
        if (color32 == nullptr)
            return nullptr;
        // Sides are taken per level and multiplied in 64 bits. A 16 by 4 texture at level 3 has
        // sides 2 and 1, so 2 colours. The array must be this large because GetPixels32 receives
        // no length.
        const uint64_t count =
            (uint64_t)ScriptingMipSide(texture->GetDataWidth(), mipLevel) * (uint64_t)ScriptingMipSide(texture->GetDataHeight(), mipLevel);
        MonoArray* colors = CreateScriptingArray(color32, (uintptr_t)count);
        texture->GetPixels32(mipLevel, ScriptingArrayData<ColorRGBA32>(colors));
        return colors;
    }
    void Texture2D_Apply(MonoObject* self, MonoBoolean updateMipmaps, MonoBoolean makeNoLongerReadable)
    {
        // Asks for readable pixels, so Apply raises on a texture that has already given them up.
        if (Texture2D* texture = ReadableOrRaise<Texture2D>(self))
            texture->Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
    }
    // Takes a new format and mip choice and does not require readable pixels, unlike the width and
    // height form below. An invalid object returns false with the exception pending.
    MonoBoolean Texture2D_Resize(MonoObject* self, int width, int height, int format, MonoBoolean hasMipMap)
    {
        Texture2D* texture = ScriptingObjectToObjectOrRaise<Texture2D>(self);
        return texture != nullptr && texture->Resize(width, height, format, hasMipMap != 0);
    }
    MonoBoolean Texture2D_Internal_ResizeWH(MonoObject* self, int width, int height)
    {
        Texture2D* texture = ReadableOrRaise<Texture2D>(self);
        // Keeps the present format and whether there are mips; both are read from the texture
        // before Resize is entered.
        return texture != nullptr && texture->Resize(width, height, texture->GetTextureFormat(), texture->HasMipMap());
    }
    void Texture2D_INTERNAL_CALL_Compress(MonoObject* self, MonoBoolean highQuality)
    {
        if (Texture2D* texture = ScriptingObjectToObjectOrRaise<Texture2D>(self))
            texture->Compress(highQuality != 0);
    }
    // Packs the inputs into self and returns one rectangle per input, in input order. Null means
    // that the packing failed or that self or the rectangle class was not found; only an invalid
    // self raises.
    MonoArray* Texture2D_PackTextures(MonoObject* self, MonoArray* textures, int padding, int maximumAtlasSize, MonoBoolean makeNoLongerReadable)
    {
        Texture2D* atlas = ScriptingObjectToObjectOrRaise<Texture2D>(self);
        MonoClass* rectClass = CommonScriptingClass(&CommonScriptingClasses::rect);
        if (atlas == nullptr || rectClass == nullptr)
            return nullptr;
        const int count = ArrayCount(textures);
        // One slot per array element, starting as null, so that index i means the same texture in
        // the inputs and in the rectangles.
        std::vector<Texture2D*> inputs((size_t)count, nullptr);
        for (int i = 0; i < count; i++)
        {
            // This lookup does not raise, so an empty or destroyed entry becomes a null input and
            // the packing goes on.
            Texture2D* input = ScriptingObjectToObject<Texture2D>(ScriptingArrayGetObject(textures, (uintptr_t)i));
            if (input != nullptr && !input->IsReadable())
            {
                ErrorStringObject("Texture atlas needs textures to have Readable flag set!", input->GetInstanceID());
                // An unreadable input is blanked, not removed. Removing it would shift the later
                // rectangles away from their textures.
                input = nullptr;
            }
            inputs[(size_t)i] = input;
        }
        MonoArray* rects = CreateScriptingArray(rectClass, (uintptr_t)count);
        // The packer writes the rectangles straight into the managed array, which has count
        // elements and so matches the inputs one to one.
        const bool packed =
            PackTextureAtlas(*atlas, maximumAtlasSize, count, inputs.data(), ScriptingArrayData<Rectf>(rects), padding, true, makeNoLongerReadable != 0);
        return packed ? rects : nullptr;
    }
    void Texture2D_INTERNAL_CALL_ReadPixels(MonoObject* self, const Rectf* source, int destX, int destY, MonoBoolean recalculateMipMaps)
    {
        Texture2D* texture = ReadableOrRaise<Texture2D>(self);
        if (texture == nullptr)
            return;
        // Tested after the readable check and before anything is read, so an unreadable texture
        // reports that problem first.
        if (!IsScreenReadAllowed())
        {
            RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded texture without proper "
                                   "crossdomain.xml authorization");
            return;
        }
        // The source rectangle comes as floats, and each of its four values is truncated on its
        // own: x 10.9 with width 5.9 reads from 10 with width 5. The device's projection flip is
        // asked at the time of the call.
        texture->ReadPixels(0, ClampedTruncation(source->x), ClampedTruncation(source->y), ClampedTruncation(source->width),
                            ClampedTruncation(source->height), destX, destY, GetGfxDevice().GetFlipProjectionY(), recalculateMipMaps != 0);
    }
    // Shared end of the two encoders. A failed encoding gives null, while a successful one without
    // bytes gives an empty array, so a script can tell them apart.
    MonoArray* BytesOrNull(bool encoded, const dynamic_array<uint8_t>& buffer)
    {
        MonoClass* byteClass = CommonScriptingClass(&CommonScriptingClasses::byte);
        if (!encoded || byteClass == nullptr)
            return nullptr;
        MonoArray* bytes = CreateScriptingArray(byteClass, buffer.size());
        // An empty buffer may have no data pointer at all, so nothing is copied then.
        if (!buffer.empty())
            std::memcpy(ScriptingArrayData<uint8_t>(bytes), buffer.data(), buffer.size());
        return bytes;
    }
    MonoArray* Texture2D_EncodeToPNG(MonoObject* self)
    {
        Texture2D* texture = ReadableOrRaise<Texture2D>(self);
        if (texture == nullptr)
            return nullptr;
        // Temporary memory for the encoded bytes. It is released when the function returns, which
        // is why BytesOrNull copies them into a managed array.
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        const bool encoded = texture->EncodeToPNG(buffer);
        return BytesOrNull(encoded, buffer);
    }
    MonoArray* Texture2D_EncodeToJPG(MonoObject* self, int quality)
    {
        Texture2D* texture = ReadableOrRaise<Texture2D>(self);
        if (texture == nullptr)
            return nullptr;
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        // Quality is held to 0 to 100: -5 becomes 0 and 250 becomes 100.
        const bool encoded = texture->EncodeToJPG(buffer, quality < 0 ? 0 : quality > 100 ? 100 : quality);
        return BytesOrNull(encoded, buffer);
    }

    // Cubemap: a Texture2D of six images, the face being the image index.

    void Cubemap_Internal_Create(MonoObject* self, int size, int format, MonoBoolean mipmap)
    {
        // Same order as for a 2D texture: make, initialise, then bind, with the object destroyed
        // if the second step fails.
        Cubemap* cubemap = NewTexture<Cubemap>();
        if (cubemap == nullptr)
            return;
        // The one size serves as width and height, so faces are square. The 6 is the image count
        // and the last 0 means no native texture. No colour space is stored on this path.
        if (!cubemap->InitTexture(size, size, format, mipmap ? Texture2D::kMipmapMask : 0, 6, 0))
        {
            DestroySingleObject(cubemap);
            RaiseDevorIdezodera(kCreateFailed);
            return;
        }
        BindAndAwake(self, cubemap);
    }
    void Cubemap_INTERNAL_CALL_SetPixel(MonoObject* self, int face, int x, int y, const ColorRGBAf* color)
    {
        // The face goes on as given; its range is not tested here.
        if (Cubemap* cubemap = ReadableOrRaise<Cubemap>(self))
            cubemap->SetPixel(face, x, y, *color);
    }
    ColorRGBAf Cubemap_GetPixel(MonoObject* self, int face, int x, int y)
    {
        Cubemap* cubemap = ReadableOrRaise<Cubemap>(self);
        return cubemap != nullptr ? cubemap->GetPixel(face, x, y) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    MonoArray* Cubemap_GetPixels(MonoObject* self, int face, int mipLevel)
    {
        Cubemap* cubemap = ReadableOrRaise<Cubemap>(self);
        MonoClass* colorClass = CommonScriptingClass(&CommonScriptingClasses::color);
        if (cubemap == nullptr || colorClass == nullptr)
            return nullptr;
        // The width alone is enough, since the faces are square. A size of 32 at level 2 has a
        // side of 8 and gives 64 colours.
        const int side = ScriptingMipSide(cubemap->GetDataWidth(), mipLevel);
        MonoArray* colors = CreateScriptingArray(colorClass, (uintptr_t)((uint64_t)side * (uint64_t)side));
        // Always a whole face at that level: origin 0, 0 and the full side both ways, matching the
        // array just made.
        cubemap->GetPixels(0, 0, side, side, mipLevel, ScriptingArrayData<ColorRGBAf>(colors), face);
        return colors;
    }
    void Cubemap_SetPixels(MonoObject* self, MonoArray* colors, int face, int mipLevel)
    {
        Cubemap* cubemap = ReadableOrRaise<Cubemap>(self);
        if (cubemap == nullptr)
            return;
        const int side = ScriptingMipSide(cubemap->GetDataWidth(), mipLevel);
        // Writes the same full-face block that GetPixels reads, so an array from there fits a face
        // at the same level. The array's length goes along for a wrong count to be seen.
        cubemap->SetPixels(0, 0, side, side, ArrayCount(colors), ScriptingArrayData<ColorRGBAf>(colors), mipLevel, face);
    }
    void Cubemap_Apply(MonoObject* self, MonoBoolean updateMipmaps, MonoBoolean makeNoLongerReadable)
    {
        Cubemap* cubemap = ReadableOrRaise<Cubemap>(self);
        if (cubemap == nullptr)
            return;
        // From here on the readable check fails for this cubemap, so the pixel calls and a further
        // Apply raise. The two flags are set before the upload below.
        if (makeNoLongerReadable)
        {
            cubemap->SetIsReadable(false);
            cubemap->SetUnreloadable(true);
        }
        // Both branches send the image data; the difference is whether the mip levels are rebuilt
        // from it or left as the script wrote them.
        if (updateMipmaps)
            cubemap->UpdateImageData();
        else
            cubemap->UpdateImageDataDontTouchMipmap();
    }
    int Cubemap_get_format(MonoObject* self)
    {
        Cubemap* cubemap = ScriptingObjectToObjectOrRaise<Cubemap>(self);
        return cubemap != nullptr ? cubemap->GetTextureFormat() : 0;
    }
    void Cubemap_SmoothEdges(MonoObject* self, int width)
    {
        // No readable check is made here, unlike the calls that read or write single pixels.
        if (Cubemap* cubemap = ScriptingObjectToObjectOrRaise<Cubemap>(self))
            cubemap->SmoothEdges(width);
    }

    // Texture3D: no readable check.

    void Texture3D_Internal_Create(MonoObject* self, int width, int height, int depth, int format, MonoBoolean mipmap)
    {
        Texture3D* texture = NewTexture<Texture3D>();
        if (texture == nullptr)
            return;
        // Depth is a third side next to width and height, and mipmaps are a plain yes or no
        // instead of a mask.
        if (!texture->InitTexture(width, height, depth, format, mipmap != 0))
        {
            DestroySingleObject(texture);
            RaiseDevorIdezodera(kCreateFailed);
            return;
        }
        BindAndAwake(self, texture);
    }
    int Texture3D_get_depth(MonoObject* self)
    {
        Texture3D* texture = ScriptingObjectToObjectOrRaise<Texture3D>(self);
        return texture != nullptr ? texture->GetDepth() : 0;
    }
    int Texture3D_get_format(MonoObject* self)
    {
        Texture3D* texture = ScriptingObjectToObjectOrRaise<Texture3D>(self);
        return texture != nullptr ? texture->GetTextureFormat() : 0;
    }
    MonoArray* Texture3D_GetPixels(MonoObject* self, int mipLevel)
    {
        Texture3D* texture = ScriptingObjectToObjectOrRaise<Texture3D>(self);
        MonoClass* colorClass = CommonScriptingClass(&CommonScriptingClasses::color);
        if (texture == nullptr || colorClass == nullptr)
            return nullptr;
        // Depth shrinks with the level like the other two sides: 16 by 16 by 8 at level 2 is 4 * 4
        // * 2 = 32 colours. With three factors the product passes the int range even sooner, hence
        // 64 bits.
        const uint64_t count = (uint64_t)ScriptingMipSide(texture->GetDataWidth(), mipLevel) *
                               (uint64_t)ScriptingMipSide(texture->GetDataHeight(), mipLevel) *
                               (uint64_t)ScriptingMipSide(texture->GetDepth(), mipLevel);
        MonoArray* colors = CreateScriptingArray(colorClass, (uintptr_t)count);
        // Reads the whole volume of the level. No length is passed, so the count above must agree
        // with what the texture writes.
        texture->GetPixels(ScriptingArrayData<ColorRGBAf>(colors), mipLevel);
        return colors;
    }
    void Texture3D_SetPixels(MonoObject* self, MonoArray* colors, int mipLevel)
    {
        // The whole level is written at once; there is no block origin or size as in the 2D call.
        if (Texture3D* texture = ScriptingObjectToObjectOrRaise<Texture3D>(self))
            texture->SetPixels(ArrayCount(colors), ScriptingArrayData<ColorRGBAf>(colors), mipLevel);
    }
    void Texture3D_Apply(MonoObject* self, MonoBoolean updateMipmaps)
    {
        if (Texture3D* texture = ScriptingObjectToObjectOrRaise<Texture3D>(self))
            texture->Apply(updateMipmaps != 0);
    }

    // SparseTexture.

    void SparseTexture_Internal_Create(MonoObject* self, int width, int height, int format, int mipCount, MonoBoolean linear)
    {
        SparseTexture* texture = NewTexture<SparseTexture>();
        if (texture == nullptr)
            return;
        // The mip count is a number chosen by the caller, and the linear flag is given to Create
        // instead of being stored afterwards.
        if (!texture->Create(width, height, format, mipCount, linear != 0))
        {
            // Unlike the other three creates, the failed texture is awoken before it is destroyed.
            // It was never bound, so the managed object stays empty.
            texture->AwakeFromLoad(kAwakeCreatedByCode);
            DestroySingleObject(texture);
            RaiseDevorIdezodera("Failed to create sparse texture because of invalid parameters.");
            return;
        }
        BindAndAwake(self, texture);
    }
    int SparseTexture_get_tileWidth(MonoObject* self)
    {
        SparseTexture* texture = ScriptingObjectToObjectOrRaise<SparseTexture>(self);
        return texture != nullptr ? texture->GetTileWidth() : 0;
    }
    int SparseTexture_get_tileHeight(MonoObject* self)
    {
        SparseTexture* texture = ScriptingObjectToObjectOrRaise<SparseTexture>(self);
        return texture != nullptr ? texture->GetTileHeight() : 0;
    }
    MonoBoolean SparseTexture_get_isCreated(MonoObject* self)
    {
        SparseTexture* texture = ScriptingObjectToObjectOrRaise<SparseTexture>(self);
        // False can mean an invalid object as well as a texture that was not created; the first
        // case has an exception pending.
        return texture != nullptr && texture->IsCreated();
    }
    void SparseTexture_UpdateTile(MonoObject* self, int tileX, int tileY, int mipLevel, MonoArray* data)
    {
        // The count is in colours here, four bytes each, while UpdateTileRaw below counts single
        // bytes of data in the texture's own format.
        if (SparseTexture* texture = ScriptingObjectToObjectOrRaise<SparseTexture>(self))
            texture->UpdateTile(tileX, tileY, mipLevel, ScriptingArrayData<ColorRGBA32>(data), ArrayCount(data));
    }
    void SparseTexture_UpdateTileRaw(MonoObject* self, int tileX, int tileY, int mipLevel, MonoArray* data)
    {
        if (SparseTexture* texture = ScriptingObjectToObjectOrRaise<SparseTexture>(self))
            texture->UpdateTileRaw(tileX, tileY, mipLevel, ScriptingArrayData<uint8_t>(data), ArrayCount(data));
    }
    void SparseTexture_UnloadTile(MonoObject* self, int tileX, int tileY, int mipLevel)
    {
        // Unloading has no call of its own: a raw update with null data and size 0 is the request
        // to drop the tile.
        if (SparseTexture* texture = ScriptingObjectToObjectOrRaise<SparseTexture>(self))
            texture->UpdateTileRaw(tileX, tileY, mipLevel, nullptr, 0);
    }

// Class and method together give both the managed name and the native function, as in Texture2D
// and Apply for Texture2D_Apply. The functions must keep that naming for the table to compile.
#define DUROZ_TEXTURE_CALL(klass, name) { "RivizAdudiv." #klass "::" #name, &klass##_##name }

    // Links each managed name to its function; a function not listed here cannot be reached by
    // scripts. The three GetPixel entries written out by hand return a colour struct, which
    // ScriptingResultOut delivers through an out parameter.
    const ScriptingInternalCall kTextureBindings[] = {
        DUROZ_TEXTURE_CALL(Texture, get_masterTextureLimit),
        DUROZ_TEXTURE_CALL(Texture, set_masterTextureLimit),
        DUROZ_TEXTURE_CALL(Texture, get_anisotropicFiltering),
        DUROZ_TEXTURE_CALL(Texture, set_anisotropicFiltering),
        DUROZ_TEXTURE_CALL(Texture, SetGlobalAnisotropicFilteringLimits),
        DUROZ_TEXTURE_CALL(Texture, Internal_GetWidth),
        DUROZ_TEXTURE_CALL(Texture, Internal_GetHeight),
        DUROZ_TEXTURE_CALL(Texture, get_filterMode),
        DUROZ_TEXTURE_CALL(Texture, set_filterMode),
        DUROZ_TEXTURE_CALL(Texture, get_anisoLevel),
        DUROZ_TEXTURE_CALL(Texture, set_anisoLevel),
        DUROZ_TEXTURE_CALL(Texture, get_wrapMode),
        DUROZ_TEXTURE_CALL(Texture, set_wrapMode),
        DUROZ_TEXTURE_CALL(Texture, get_mipMapBias),
        DUROZ_TEXTURE_CALL(Texture, set_mipMapBias),
        DUROZ_TEXTURE_CALL(Texture, Internal_GetTexelSize),
        DUROZ_TEXTURE_CALL(Texture, GetNativeTexturePtr),
        DUROZ_TEXTURE_CALL(Texture, GetNativeTextureID),
        DUROZ_TEXTURE_CALL(Texture2D, Internal_Create),
        DUROZ_TEXTURE_CALL(Texture2D, get_mipmapCount),
        DUROZ_TEXTURE_CALL(Texture2D, get_format),
        DUROZ_TEXTURE_CALL(Texture2D, UpdateExternalTexture),
        DUROZ_TEXTURE_CALL(Texture2D, INTERNAL_CALL_SetPixel),
        { "RivizAdudiv.Texture2D::INTERNAL_CALL_GetPixel", ScriptingResultOut<&Texture2D_GetPixel> },
        { "RivizAdudiv.Texture2D::INTERNAL_CALL_GetPixelBilinear", ScriptingResultOut<&Texture2D_GetPixelBilinear> },
        DUROZ_TEXTURE_CALL(Texture2D, SetPixels),
        DUROZ_TEXTURE_CALL(Texture2D, SetPixels32),
        DUROZ_TEXTURE_CALL(Texture2D, LoadImage),
        DUROZ_TEXTURE_CALL(Texture2D, LoadRawTextureData),
        DUROZ_TEXTURE_CALL(Texture2D, GetPixels),
        DUROZ_TEXTURE_CALL(Texture2D, GetPixels32),
        DUROZ_TEXTURE_CALL(Texture2D, Apply),
        DUROZ_TEXTURE_CALL(Texture2D, Resize),
        DUROZ_TEXTURE_CALL(Texture2D, Internal_ResizeWH),
        DUROZ_TEXTURE_CALL(Texture2D, INTERNAL_CALL_Compress),
        DUROZ_TEXTURE_CALL(Texture2D, PackTextures),
        DUROZ_TEXTURE_CALL(Texture2D, INTERNAL_CALL_ReadPixels),
        DUROZ_TEXTURE_CALL(Texture2D, EncodeToPNG),
        DUROZ_TEXTURE_CALL(Texture2D, EncodeToJPG),
        DUROZ_TEXTURE_CALL(Cubemap, Internal_Create),
        DUROZ_TEXTURE_CALL(Cubemap, INTERNAL_CALL_SetPixel),
        { "RivizAdudiv.Cubemap::INTERNAL_CALL_GetPixel", ScriptingResultOut<&Cubemap_GetPixel> },
        DUROZ_TEXTURE_CALL(Cubemap, GetPixels),
        DUROZ_TEXTURE_CALL(Cubemap, SetPixels),
        DUROZ_TEXTURE_CALL(Cubemap, Apply),
        DUROZ_TEXTURE_CALL(Cubemap, get_format),
        DUROZ_TEXTURE_CALL(Cubemap, SmoothEdges),
        DUROZ_TEXTURE_CALL(Texture3D, Internal_Create),
        DUROZ_TEXTURE_CALL(Texture3D, get_depth),
        DUROZ_TEXTURE_CALL(Texture3D, get_format),
        DUROZ_TEXTURE_CALL(Texture3D, GetPixels),
        DUROZ_TEXTURE_CALL(Texture3D, SetPixels),
        DUROZ_TEXTURE_CALL(Texture3D, Apply),
        DUROZ_TEXTURE_CALL(SparseTexture, Internal_Create),
        DUROZ_TEXTURE_CALL(SparseTexture, get_tileWidth),
        DUROZ_TEXTURE_CALL(SparseTexture, get_tileHeight),
        DUROZ_TEXTURE_CALL(SparseTexture, get_isCreated),
        DUROZ_TEXTURE_CALL(SparseTexture, UpdateTile),
        DUROZ_TEXTURE_CALL(SparseTexture, UpdateTileRaw),
        DUROZ_TEXTURE_CALL(SparseTexture, UnloadTile),
    };

#undef DUROZ_TEXTURE_CALL
}

void RegisterTextureBindings()
{
    // The array is passed whole, so a new entry in the table needs no change here.
    RegisterScriptingInternalCalls(kTextureBindings);
}
