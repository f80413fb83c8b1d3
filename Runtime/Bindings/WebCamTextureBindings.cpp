// The internal calls of "RivizAdudiv.WebCamTexture". Failures of the capture are logged by the
// texture; nothing here raises except for a null or destroyed texture.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingTextureArrays.h"
#include "Runtime/Bindings/ScriptingWebCamDevice.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Textures/Video/WebCamTexture.h"

#include <cstring>

namespace
{
    // The raise for a null or destroyed wrapper happens inside this lookup. Every caller still
    // tests the result for null and then falls back to 0, false, null or doing nothing, so a new
    // binding needs the same test before it touches the texture.
    WebCamTexture* Camera(MonoObject* self)
    {
        return ScriptingObjectToObjectOrRaise<WebCamTexture>(self);
    }
    // The pointer to member lets one helper pick any class out of the common set, for example
    // color for GetPixels and color32 for GetPixels32. Without a manager the answer is null, so
    // callers have to cope with a null class.
    MonoClass* WebCamCommonClass(MonoClass* CommonScriptingClasses::*member)
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
    }

    // The managed object exists before this call, and the native texture is attached to it here.
    // If Create returns null, nothing is bound and the wrapper stays without a texture, so later
    // calls on it end in the raise of Camera.
    void WebCamTexture_Internal_CreateWebCamTexture(MonoObject* self, MonoString* device, int width, int height, int frameRate)
    {
        core::string name;
        ScriptingStringToStdString(name, device);
        if (WebCamTexture* texture = WebCamTexture::Create(name, width, height, (float)frameRate))
            BindScriptingObject(self, texture);
    }
    void WebCamTexture_INTERNAL_CALL_Play(MonoObject* self)
    {
        if (WebCamTexture* texture = Camera(self))
            texture->Play();
    }
    void WebCamTexture_INTERNAL_CALL_Pause(MonoObject* self)
    {
        if (WebCamTexture* texture = Camera(self))
            texture->Pause();
    }
    void WebCamTexture_INTERNAL_CALL_Stop(MonoObject* self)
    {
        if (WebCamTexture* texture = Camera(self))
            texture->Stop();
    }
    MonoBoolean WebCamTexture_get_isPlaying(MonoObject* self)
    {
        WebCamTexture* texture = Camera(self);
        return texture != nullptr && texture->IsPlaying();
    }
    MonoString* WebCamTexture_get_deviceName(MonoObject* self)
    {
        WebCamTexture* texture = Camera(self);
        return texture != nullptr ? CreateScriptingString(texture->GetDeviceName()) : nullptr;
    }
    void WebCamTexture_set_deviceName(MonoObject* self, MonoString* name)
    {
        WebCamTexture* texture = Camera(self);
        if (texture == nullptr)
            return;
        // The name is converted only once the texture is known to exist, so a destroyed texture
        // costs no string work.
        core::string text;
        ScriptingStringToStdString(text, name);
        texture->SetDeviceName(text);
    }
    float WebCamTexture_get_requestedFPS(MonoObject* self)
    {
        WebCamTexture* texture = Camera(self);
        return texture != nullptr ? texture->GetRequestedFPS() : 0.0f;
    }
    void WebCamTexture_set_requestedFPS(MonoObject* self, float fps)
    {
        if (WebCamTexture* texture = Camera(self))
            texture->SetRequestedFPS(fps);
    }
    int WebCamTexture_get_requestedWidth(MonoObject* self)
    {
        WebCamTexture* texture = Camera(self);
        return texture != nullptr ? texture->GetRequestedWidth() : 0;
    }
    void WebCamTexture_set_requestedWidth(MonoObject* self, int width)
    {
        if (WebCamTexture* texture = Camera(self))
            texture->SetRequestedWidth(width);
    }
    int WebCamTexture_get_requestedHeight(MonoObject* self)
    {
        WebCamTexture* texture = Camera(self);
        return texture != nullptr ? texture->GetRequestedHeight() : 0;
    }
    void WebCamTexture_set_requestedHeight(MonoObject* self, int height)
    {
        if (WebCamTexture* texture = Camera(self))
            texture->SetRequestedHeight(height);
    }
    MonoBoolean WebCamTexture_get_isReadable(MonoObject* self)
    {
        WebCamTexture* texture = Camera(self);
        return texture != nullptr && texture->IsReadable();
    }
    // This passes false and no call in the table passes true, so script cannot make a texture
    // readable again through these bindings. After it, GetPixels32 no longer reports a wrong array
    // length with null, because that test also asks for IsReadable.
    void WebCamTexture_MarkNonReadable(MonoObject* self)
    {
        if (WebCamTexture* texture = Camera(self))
            texture->SetReadable(false);
    }
    MonoArray* WebCamTexture_get_devices()
    {
        MonoClass* deviceClass = GetEngineScriptingClass("WebCamDevice", true);
        if (deviceClass == nullptr)
            return nullptr;
        // The list is held in a local for the whole call, so the array length and the loop bound
        // come from the same set of devices.
        const WebCamDevices devices = BaseWebCamTexture::GetDevices();
        MonoArray* array = CreateScriptingArray(deviceClass, devices.size());
        for (size_t i = 0; i < devices.size(); i++)
        {
            // The element is filled on the stack and handed over by address as one value, so the
            // members of this struct have to agree with the managed WebCamDevice.
            ScriptingWebCamDevice device;
            device.m_Name = CreateScriptingString(devices[i].name);
            device.m_Flags = devices[i].flags;
            ScriptingArraySetValue(array, i, deviceClass, &device);
        }
        return array;
    }
    ColorRGBAf WebCamTexture_GetPixel(MonoObject* self, int x, int y)
    {
        WebCamTexture* texture = Camera(self);
        return texture != nullptr ? texture->GetPixel(x, y) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Reads a block into a new managed array. The native read goes to a temporary buffer first and
    // reaches the array only when it succeeded with exactly the expected number of pixels;
    // otherwise the array goes back with the contents it was created with.
    MonoArray* WebCamTexture_GetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight)
    {
        WebCamTexture* texture = Camera(self);
        if (texture == nullptr)
            return nullptr;
        // The data size is passed along with the block size, so the array helper can weigh the
        // requested block against what the texture holds.
        MonoArray* colors = CreateScriptingBlockArray(WebCamCommonClass(&CommonScriptingClasses::color), blockWidth, blockHeight,
                                                      texture->GetDataWidth(), texture->GetDataHeight());
        // An empty array has no element 0 whose address could be taken, so it is returned before
        // any read, as is a null one.
        if (colors == nullptr || GetScriptingArrayLength(colors) == 0)
            return colors;
        dynamic_array<ColorRGBAf> read(kMemTempAlloc);
        // The count must equal the array length because the copy below is sized by the buffer: a 4
        // by 2 block needs 8 colours, and a read that yielded more would run past the managed
        // array.
        if (texture->GetPixels(x, y, blockWidth, blockHeight, read) && read.size() == GetScriptingArrayLength(colors))
            std::memcpy(ScriptingArrayElementAddressSized(colors, sizeof(ColorRGBAf), 0), read.data(), read.size() * sizeof(ColorRGBAf));
        return colors;
    }
    // Fills the caller's array when one is given and a new one otherwise. The whole image is read,
    // so the fitting length is data width times data height.
    MonoArray* WebCamTexture_GetPixels32(MonoObject* self, MonoArray* given)
    {
        WebCamTexture* texture = Camera(self);
        MonoClass* color32 = WebCamCommonClass(&CommonScriptingClasses::color32);
        if (texture == nullptr || color32 == nullptr)
            return nullptr;
        // Both factors are widened before the multiplication. A product such as 65536 by 65536 is
        // 4294967296, which a 32-bit int cannot hold.
        const uint64_t expected = (uint64_t)texture->GetDataWidth() * (uint64_t)texture->GetDataHeight();
        MonoArray* colors = given != nullptr ? given : CreateScriptingArray(color32, (uintptr_t)expected);
        const uintptr_t length = GetScriptingArrayLength(colors);
        // An empty array passes a null pointer with length 0, since there is no first element to
        // point to.
        ColorRGBA32* data = length > 0 ? reinterpret_cast<ColorRGBA32*>(ScriptingArrayElementAddressSized(colors, sizeof(ColorRGBA32), 0)) : nullptr;
        // The length parameter is an int, so a longer array is announced as -1 instead of a
        // truncated count that might look valid.
        const bool read = texture->GetPixels32(data, length > 0x7FFFFFFF ? -1 : (int)length);
        // A given array of the wrong length is refused.
        if (!read && given != nullptr && (uint64_t)length != expected && texture->IsCreated() && texture->IsReadable())
            return nullptr;
        // A failed read can also end here. For a 4 by 2 texture, a given array of 6 yields null
        // when the texture is created and readable, but comes back as it is when the texture is
        // not yet created or not readable.
        return colors;
    }
    int WebCamTexture_get_videoRotationAngle(MonoObject* self)
    {
        WebCamTexture* texture = Camera(self);
        return texture != nullptr ? texture->GetVideoRotationAngle() : 0;
    }
    MonoBoolean WebCamTexture_get_videoVerticallyMirrored(MonoObject* self)
    {
        WebCamTexture* texture = Camera(self);
        return texture != nullptr && texture->IsVideoVerticallyMirrored();
    }
    MonoBoolean WebCamTexture_get_didUpdateThisFrame(MonoObject* self)
    {
        WebCamTexture* texture = Camera(self);
        return texture != nullptr && texture->DidUpdateThisFrame();
    }

// Builds the registered name and the function address from one token, so the two cannot drift
// apart: get_devices gives "RivizAdudiv.WebCamTexture::get_devices" and
// &WebCamTexture_get_devices. A function listed this way must carry the WebCamTexture_ prefix.
#define DUROZ_WEBCAM_CALL(name) { "RivizAdudiv.WebCamTexture::" #name, &WebCamTexture_##name }

    // GetPixel is written out by hand because its registered name has the INTERNAL_CALL_ prefix
    // while the function has not, and because its colour result passes through the
    // ScriptingResultOut adapter.
    const ScriptingInternalCall kWebCamTextureBindings[] = {
        DUROZ_WEBCAM_CALL(Internal_CreateWebCamTexture),
        DUROZ_WEBCAM_CALL(INTERNAL_CALL_Play),
        DUROZ_WEBCAM_CALL(INTERNAL_CALL_Pause),
        DUROZ_WEBCAM_CALL(INTERNAL_CALL_Stop),
        DUROZ_WEBCAM_CALL(get_isPlaying),
        DUROZ_WEBCAM_CALL(get_deviceName),
        DUROZ_WEBCAM_CALL(set_deviceName),
        DUROZ_WEBCAM_CALL(get_requestedFPS),
        DUROZ_WEBCAM_CALL(set_requestedFPS),
        DUROZ_WEBCAM_CALL(get_requestedWidth),
        DUROZ_WEBCAM_CALL(set_requestedWidth),
        DUROZ_WEBCAM_CALL(get_requestedHeight),
        DUROZ_WEBCAM_CALL(set_requestedHeight),
        DUROZ_WEBCAM_CALL(get_isReadable),
        DUROZ_WEBCAM_CALL(MarkNonReadable),
        DUROZ_WEBCAM_CALL(get_devices),
        { "RivizAdudiv.WebCamTexture::INTERNAL_CALL_GetPixel", ScriptingResultOut<&WebCamTexture_GetPixel> },
        DUROZ_WEBCAM_CALL(GetPixels),
        DUROZ_WEBCAM_CALL(GetPixels32),
        DUROZ_WEBCAM_CALL(get_videoRotationAngle),
        DUROZ_WEBCAM_CALL(get_videoVerticallyMirrored),
        DUROZ_WEBCAM_CALL(get_didUpdateThisFrame),
    };

#undef DUROZ_WEBCAM_CALL
}

void RegisterWebCamTextureBindings()
{
    RegisterScriptingInternalCalls(kWebCamTextureBindings);
}
