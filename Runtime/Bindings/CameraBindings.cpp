// The internal calls of "RivizAdudiv.Camera" (settings, matrices, rectangles, targets,
// conversions, renders on demand and the registry's cameras).
#include <vector>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingRenderBuffer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // The class is chosen by a pointer to member, so one helper serves the camera and the float
    // class. Without a manager the result is null, and callers return null in turn.
    MonoClass* CommonClass(MonoClass* CommonScriptingClasses::*member)
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
    }

// Expands to a getter and a setter for a value that fits in a return register. A missing camera
// raises; the getter then returns type(), which is zero, and the setter does nothing. The cast
// lets the int properties carry native enums, so changing the numbers of such an enum changes what
// scripts see.
#define DUROZ_CAMERA_PROPERTY(name, type, getter, setter)                  \
    type Camera_get_##name(MonoObject* self)                               \
    {                                                                      \
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);                              \
        return camera != nullptr ? (type)camera->getter() : type();        \
    }                                                                      \
    void Camera_set_##name(MonoObject* self, type value)                   \
    {                                                                      \
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))                          \
            camera->setter(value);                                         \
    }

// The same pair for flags, with the managed byte turned into a bool on the way in and into exactly
// 0 or 1 on the way out.
#define DUROZ_CAMERA_BOOL_PROPERTY(name, getter, setter)                   \
    MonoBoolean Camera_get_##name(MonoObject* self)                        \
    {                                                                      \
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);                              \
        return camera != nullptr && camera->getter() ? 1 : 0;              \
    }                                                                      \
    void Camera_set_##name(MonoObject* self, MonoBoolean value)            \
    {                                                                      \
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))                          \
            camera->setter(value != 0);                                    \
    }

    // Each line defines Camera_get_ and Camera_set_ functions for its name. The table at the end
    // refers to them by those pasted names, so a new property needs a line in both places.
    DUROZ_CAMERA_PROPERTY(fieldOfView, float, GetFov, SetFov)
    DUROZ_CAMERA_PROPERTY(nearClipPlane, float, GetNear, SetNear)
    DUROZ_CAMERA_PROPERTY(farClipPlane, float, GetFar, SetFar)
    DUROZ_CAMERA_PROPERTY(orthographicSize, float, GetOrthographicSize, SetOrthographicSize)
    DUROZ_CAMERA_BOOL_PROPERTY(orthographic, GetOrthographic, SetOrthographic)
    DUROZ_CAMERA_PROPERTY(renderingPath, int, GetRenderingPath, SetRenderingPath)
    DUROZ_CAMERA_PROPERTY(transparencySortMode, int, GetTransparencySortMode, SetTransparencySortMode)
    DUROZ_CAMERA_PROPERTY(cullingMask, int, GetCullingMask, SetCullingMask)
    DUROZ_CAMERA_PROPERTY(eventMask, int, GetEventMask, SetEventMask)
    DUROZ_CAMERA_PROPERTY(clearFlags, int, GetClearFlags, SetClearFlags)
    DUROZ_CAMERA_BOOL_PROPERTY(useOcclusionCulling, GetUseOcclusionCulling, SetUseOcclusionCulling)
    DUROZ_CAMERA_BOOL_PROPERTY(layerCullSpherical, GetLayerCullSpherical, SetLayerCullSpherical)
    DUROZ_CAMERA_PROPERTY(depthTextureMode, int, GetDepthTextureMode, SetDepthTextureMode)
    DUROZ_CAMERA_BOOL_PROPERTY(clearStencilAfterLightingPass, GetClearStencilAfterLightingPass, SetClearStencilAfterLightingPass)
    DUROZ_CAMERA_PROPERTY(stereoSeparation, float, GetStereoSeparation, SetStereoSeparation)
    DUROZ_CAMERA_PROPERTY(stereoConvergence, float, GetStereoConvergence, SetStereoConvergence)
    // The getter answers whether HDR is in effect, not the stored flag.
    DUROZ_CAMERA_BOOL_PROPERTY(hdr, IsHDRActive, SetHDR)
    DUROZ_CAMERA_PROPERTY(aspect, float, GetAspect, SetAspect)
    DUROZ_CAMERA_PROPERTY(depth, float, GetDepth, SetDepth)

#undef DUROZ_CAMERA_PROPERTY
#undef DUROZ_CAMERA_BOOL_PROPERTY

    void Camera_INTERNAL_get_backgroundColor(MonoObject* self, ColorRGBAf* value)
    {
        // Structs travel through a pointer and not as a return value. If the camera is missing,
        // the exception is raised and the caller's variable is left as it was; the other struct
        // getters below behave the same way.
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            *value = camera->GetBackgroundColor();
    }
    void Camera_INTERNAL_set_backgroundColor(MonoObject* self, const ColorRGBAf* value)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->SetBackgroundColor(*value);
    }

    // This rectangle is normalized to the target, while pixelRect below is the same viewport in
    // pixels.
    void Camera_INTERNAL_get_rect(MonoObject* self, Rectf* value)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            *value = camera->GetNormalizedViewportRect();
    }
    void Camera_INTERNAL_set_rect(MonoObject* self, const Rectf* value)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->SetNormalizedViewportRect(*value);
    }
    void Camera_INTERNAL_get_pixelRect(MonoObject* self, Rectf* value)
    {
        // The width and height getters below make this same call with the same argument, so the
        // three properties agree.
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            *value = camera->GetPixelRect(true);
    }
    void Camera_INTERNAL_set_pixelRect(MonoObject* self, const Rectf* value)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->SetPixelRect(*value);
    }
    float Camera_get_pixelWidth(MonoObject* self)
    {
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        // Only one side is returned, but the whole rectangle is worked out each time.
        return camera != nullptr ? camera->GetPixelRect(true).width : 0.0f;
    }
    float Camera_get_pixelHeight(MonoObject* self)
    {
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        return camera != nullptr ? camera->GetPixelRect(true).height : 0.0f;
    }

    MonoObject* Camera_get_targetTexture(MonoObject* self)
    {
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        return camera != nullptr ? GetScriptingObject(camera->GetTargetTexture()) : nullptr;
    }
    void Camera_set_targetTexture(MonoObject* self, MonoObject* texture)
    {
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        if (camera == nullptr)
            return;
        // The texture goes through the conversion that does not raise, so a null texture reaches
        // the camera as null and is no error; only a missing camera raises.
        camera->SetTargetTexture(ScriptingObjectToObject<RenderTexture>(texture));
    }

    // Carries over the texture's instance ID and the native buffer pointer, the two parts the
    // camera needs to identify a buffer.
    CameraRenderBuffer ToCameraBuffer(const ScriptingRenderBuffer& buffer)
    {
        return CameraRenderBuffer{ buffer.renderTextureInstanceID, buffer.bufferPtr };
    }

    void Camera_SetTargetBuffersImpl(MonoObject* self, const ScriptingRenderBuffer* color, const ScriptingRenderBuffer* depth)
    {
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        // Only the missing camera raises an exception. A null buffer pointer ends the call
        // silently and leaves the targets as they were.
        if (camera == nullptr || color == nullptr || depth == nullptr)
            return;
        // A single colour buffer is passed as an array of one, so this call and the one for
        // several buffers end in the same camera method.
        const CameraRenderBuffer colors[1] = { ToCameraBuffer(*color) };
        camera->SetTargetBuffers(1, colors, ToCameraBuffer(*depth));
    }

    // The count is checked before `this`: a refused count only logs, whatever the camera.
    void Camera_SetTargetBuffersMRTImpl(MonoObject* self, MonoArray* color, const ScriptingRenderBuffer* depth)
    {
        // A null array counts as length 0 and so takes the same logged refusal as an empty one.
        const uintptr_t count = color != nullptr ? GetScriptingArrayLength(color) : 0;
        // This check also protects the fixed array below, which has room for kMaxColorSurfaces
        // entries and no more. The comparison is made in uintptr_t, before the count is narrowed
        // to int.
        if (count < 1 || count > (uintptr_t)Camera::kMaxColorSurfaces)
        {
            ErrorString("Invalid color buffer count for SetTargetBuffers");
            return;
        }
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        if (camera == nullptr || depth == nullptr)
            return;
        // Only the first count entries are filled, and the count passed along tells the camera
        // where to stop.
        CameraRenderBuffer colors[Camera::kMaxColorSurfaces];
        // The elements are structs stored in line, so they are stepped over with the native
        // struct's size; it has to equal the size of the managed element.
        for (uintptr_t i = 0; i < count; i++)
            colors[i] = ToCameraBuffer(*reinterpret_cast<const ScriptingRenderBuffer*>(ScriptingArrayElementAddressSized(color, sizeof(ScriptingRenderBuffer), i)));
        camera->SetTargetBuffers((int)count, colors, ToCameraBuffer(*depth));
    }

    void Camera_INTERNAL_get_cameraToWorldMatrix(MonoObject* self, Matrix4x4f* value)
    {
        // This matrix has a getter but no setter here: scripts change the view through
        // worldToCameraMatrix, for which there is also a reset.
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            *value = camera->GetCameraToWorldMatrix();
    }
    void Camera_INTERNAL_get_worldToCameraMatrix(MonoObject* self, Matrix4x4f* value)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            *value = camera->GetWorldToCameraMatrix();
    }
    void Camera_INTERNAL_set_worldToCameraMatrix(MonoObject* self, const Matrix4x4f* value)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->SetWorldToCameraMatrix(*value);
    }
    void Camera_INTERNAL_CALL_ResetWorldToCameraMatrix(MonoObject* self)
    {
        // Takes back a matrix set by a script; the camera itself decides what replaces it.
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->ResetWorldToCameraMatrix();
    }
    void Camera_INTERNAL_get_projectionMatrix(MonoObject* self, Matrix4x4f* value)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            *value = camera->GetProjectionMatrix();
    }
    void Camera_INTERNAL_set_projectionMatrix(MonoObject* self, const Matrix4x4f* value)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->SetProjectionMatrix(*value);
    }
    void Camera_INTERNAL_CALL_ResetProjectionMatrix(MonoObject* self)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->ResetProjectionMatrix();
    }
    void Camera_INTERNAL_CALL_ResetAspect(MonoObject* self)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->ResetAspect();
    }
    // Returns the computed matrix through the out pointer only. The camera's projection changes
    // when the caller assigns the result to projectionMatrix.
    void Camera_INTERNAL_CALL_CalculateObliqueMatrix(MonoObject* self, const Vector4f* clipPlane, Matrix4x4f* value)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            *value = camera->CalculateObliqueMatrix(*clipPlane);
    }
    void Camera_INTERNAL_get_velocity(MonoObject* self, Vector3f* value)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            *value = camera->GetVelocity();
    }
    int Camera_get_actualRenderingPath(MonoObject* self)
    {
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        // Answers the path worked out by the camera, whereas the renderingPath property returns
        // the setting. The two can differ, and a missing camera gives 0.
        return camera != nullptr ? camera->CalculateRenderingPath() : 0;
    }
    MonoBoolean Camera_get_stereoEnabled(MonoObject* self)
    {
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        return camera != nullptr && camera->GetStereoEnabled() ? 1 : 0;
    }

// Defines one conversion between point spaces: the first argument forms the managed call's name,
// the second is the camera method that does the work. The result is written only if the camera
// exists.
#define DUROZ_CAMERA_POINT_CONVERSION(name, call)                                                  \
    void Camera_INTERNAL_CALL_##name(MonoObject* self, const Vector3f* position, Vector3f* value) \
    {                                                                                              \
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))                                                  \
            *value = camera->call(*position);                                                      \
    }
    // The first argument must stay equal to the name used in the table at the end, or the table
    // will not compile.
    DUROZ_CAMERA_POINT_CONVERSION(WorldToScreenPoint, WorldToScreenPoint)
    DUROZ_CAMERA_POINT_CONVERSION(ViewportToWorldPoint, ViewportToWorldPoint)
    DUROZ_CAMERA_POINT_CONVERSION(WorldToViewportPoint, WorldToViewportPoint)
    DUROZ_CAMERA_POINT_CONVERSION(ScreenToWorldPoint, ScreenToWorldPoint)
    DUROZ_CAMERA_POINT_CONVERSION(ScreenToViewportPoint, ScreenToViewportPoint)
    DUROZ_CAMERA_POINT_CONVERSION(ViewportToScreenPoint, ViewportToScreenPoint)
#undef DUROZ_CAMERA_POINT_CONVERSION

    void Camera_INTERNAL_CALL_ViewportPointToRay(MonoObject* self, const Vector3f* position, Ray* value)
    {
        // Only x and y are used to form the ray; the z of the given position has no effect, here
        // or in the screen version.
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            *value = camera->ViewportPointToRay(Vector2f(position->x, position->y));
    }
    void Camera_INTERNAL_CALL_ScreenPointToRay(MonoObject* self, const Vector3f* position, Ray* value)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            *value = camera->ScreenPointToRay(Vector2f(position->x, position->y));
    }

    MonoObject* Camera_get_current()
    {
        // Static, so there is no camera to check. It reads the same registry entry that
        // SetupCurrent clears when given null.
        return GetScriptingObject(GetCameraRegistry().GetCurrentCamera());
    }

    int Camera_get_allCamerasCount()
    {
        // Gives scripts the size they need for the array they pass to GetAllCameras.
        return GetCameraRegistry().GetAllCamerasCount();
    }

    MonoArray* Camera_get_allCameras()
    {
        MonoClass* cameraClass = CommonClass(&CommonScriptingClasses::camera);
        // Without the managed camera class no array can be made, and the result is null without an
        // exception.
        if (cameraClass == nullptr)
            return nullptr;
        // The cameras are first gathered in a native list, so the array's length and its contents
        // come from the same snapshot.
        std::vector<Camera*> cameras;
        GetCameraRegistry().GetAllCameras(cameras);
        MonoArray* result = CreateScriptingArray(cameraClass, cameras.size());
        // The elements are object references, so they are stored through the helper and not by
        // writing to the element's address, as is done for floats further down.
        for (size_t i = 0; i < cameras.size(); i++)
            ScriptingArraySetObject(result, i, GetScriptingObject(cameras[i]));
        return result;
    }

    MonoObject* Camera_get_main()
    {
        // The main camera is searched for on every call and nothing is kept here, so scripts that
        // need it often do better to hold on to the result.
        return GetScriptingObject(FindMainCamera());
    }

    // The size comes from the screen manager and not from a camera, so viewport and target texture
    // play no part in it.
    float Camera_GetScreenWidth()
    {
        return (float)GetScreenManager().GetWidth();
    }

    float Camera_GetScreenHeight()
    {
        return (float)GetScreenManager().GetHeight();
    }

    // Fills an array owned by the caller, which spares the allocation made by the allCameras
    // getter.
    int Camera_GetAllCameras(MonoArray* cameras)
    {
        if (cameras == nullptr)
        {
            // Raising does not leave the function, so the return after it is needed to keep the
            // null array from being used.
            RaiseNullException("(null)");
            return 0;
        }
        std::vector<Camera*> all;
        GetCameraRegistry().GetAllCameras(all);
        // The length is tested before anything is stored, so a refused array is unchanged. A
        // longer one is accepted: with 3 cameras and 5 slots the call returns 3 and leaves slots 3
        // and 4 as they were, so callers must go by the returned count.
        if (GetScriptingArrayLength(cameras) < all.size())
        {
            RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.");
            return 0;
        }
        for (size_t i = 0; i < all.size(); i++)
            ScriptingArraySetObject(cameras, i, GetScriptingObject(all[i]));
        return (int)all.size();
    }

    MonoArray* Camera_get_layerCullDistances(MonoObject* self)
    {
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        MonoClass* floatClass = CommonClass(&CommonScriptingClasses::floatSingle);
        // A missing camera has already raised by this point; a missing float class just gives
        // null.
        if (camera == nullptr || floatClass == nullptr)
            return nullptr;
        // The array is new on every call, so changing its elements does not affect the camera
        // until the array is assigned back to the property.
        MonoArray* result = CreateScriptingArray(floatClass, Camera::kLayerCount);
        for (int i = 0; i < Camera::kLayerCount; i++)
            *reinterpret_cast<float*>(ScriptingArrayElementAddressSized(result, sizeof(float), i)) = camera->GetLayerCullDistances()[i];
        return result;
    }

    void Camera_set_layerCullDistances(MonoObject* self, MonoArray* distances)
    {
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        if (camera == nullptr)
            return;
        if (distances == nullptr)
        {
            RaiseNullException("(null)");
            return;
        }
        // The length must match exactly: 31 and 33 floats are both refused. The message spells out
        // 32, so it has to be changed along with kLayerCount.
        if (GetScriptingArrayLength(distances) != (uintptr_t)Camera::kLayerCount)
        {
            RaiseDevorIdezodera(" Array needs to contain exactly 32 floats for layerCullDistances.");
            return;
        }
        // The values are copied to a native array first, so the camera gets one plain block and
        // never sees the managed array. Nothing is set unless all the checks have passed.
        float values[Camera::kLayerCount];
        for (int i = 0; i < Camera::kLayerCount; i++)
            values[i] = *reinterpret_cast<const float*>(ScriptingArrayElementAddressSized(distances, sizeof(float), i));
        camera->SetLayerCullDistances(values);
    }

    void Camera_CopyFrom(MonoObject* self, MonoObject* other)
    {
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        if (camera == nullptr)
            return;
        // The two cameras are treated differently: a missing target raises an exception, while a
        // missing source is only logged, with the target's instance ID as the context.
        Camera* source = ScriptingObjectToObject<Camera>(other);
        if (source == nullptr)
        {
            ErrorStringObject("Camera to copy from must not be null", camera->GetInstanceID());
            return;
        }
        camera->CopyFrom(*source);
    }

    void Camera_INTERNAL_CALL_ResetReplacementShader(MonoObject* self)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->ResetReplacementShader();
    }

    // A null tag becomes an empty string, so the two calls that take a shader and a tag need no
    // null case of their own.
    core::string TagOf(MonoString* tag)
    {
        return tag != nullptr ? ScriptingStringToUTF8(tag) : core::string();
    }

    void Camera_SetReplacementShader(MonoObject* self, MonoObject* shader, MonoString* tag)
    {
        // The string returned by TagOf lives until the end of this full expression, so its
        // characters are valid during the call but not after it. A null shader is passed on as
        // null.
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->SetReplacementShader(ScriptingObjectToObject<Shader>(shader), TagOf(tag).c_str());
    }

    void Camera_Render(MonoObject* self)
    {
        // Renders at once, with no replacement shader and an empty tag. The three render calls
        // share StandaloneRender and differ only in flags, shader and tag.
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, core::string());
    }

    // Without a shader this is a plain render.
    void Camera_RenderWithShader(MonoObject* self, MonoObject* shader, MonoString* tag)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, ScriptingObjectToObject<Shader>(shader), TagOf(tag));
    }

    void Camera_RenderDontRestore(MonoObject* self)
    {
        // Adds the flag that leaves out the restoring step, so a caller must expect the state set
        // up for this camera to remain after the call.
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagDontRestore, nullptr, core::string());
    }

    void Camera_DoClear(MonoObject* self)
    {
        if (Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self))
            camera->DoClear();
    }

    // Null leaves no current camera and the back buffer bound.
    void Camera_SetupCurrent(MonoObject* current)
    {
        // The conversion that does not raise is used because null is a valid request here.
        if (Camera* camera = ScriptingObjectToObject<Camera>(current))
        {
            camera->SetupCurrent();
            return;
        }
        // Both steps are needed: the first clears the registry's current camera, the second
        // unbinds any render texture that is still active.
        GetCameraRegistry().SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr, 0, -1, 0);
    }

    // Both cube map kinds: a missing one only logs.
    template<class Cube>
    MonoBoolean RenderToCubemapOf(MonoObject* self, MonoObject* texture, int faceMask)
    {
        // The camera is checked first, so when both objects are missing the exception is raised
        // and nothing is logged. The log entry needs the camera's instance ID in any case.
        Camera* camera = ScriptingObjectToObjectOrRaise<Camera>(self);
        if (camera == nullptr)
            return 0;
        Cube* cube = ScriptingObjectToObject<Cube>(texture);
        if (cube == nullptr)
        {
            ErrorStringObject("Cubemap must not be null", camera->GetInstanceID());
            return 0;
        }
        // The face mask is passed on unchecked, and the flag is the camera's own answer. A 0 can
        // therefore mean a failed render as well as a missing camera or cube.
        return camera->RenderToCubemap(cube, faceMask) ? 1 : 0;
    }

    MonoBoolean Camera_Internal_RenderToCubemapRT(MonoObject* self, MonoObject* texture, int faceMask)
    {
        // The two managed calls differ only in the native type the texture is converted to; this
        // one takes a render texture, the next an ordinary cube map.
        return RenderToCubemapOf<RenderTexture>(self, texture, faceMask);
    }

    MonoBoolean Camera_Internal_RenderToCubemapTexture(MonoObject* self, MonoObject* texture, int faceMask)
    {
        return RenderToCubemapOf<Cubemap>(self, texture, faceMask);
    }

    MonoBoolean Camera_IsFiltered(MonoObject*, MonoObject*)
    {
        // Both arguments are ignored and the answer is always yes, so even null objects raise
        // nothing.
        return 1;
    }

// Builds the managed name and the function from one word: DUROZ_CAMERA_CALL(get_main) becomes the
// name "RivizAdudiv.Camera::get_main" with the address of Camera_get_main. The two cannot drift
// apart, but renaming a function here also renames the managed call it serves.
#define DUROZ_CAMERA_CALL(name) { "RivizAdudiv.Camera::" #name, &Camera_##name }
// Yields two entries, so it fits only properties that have both a getter and a setter; read-only
// ones such as pixelWidth are listed singly.
#define DUROZ_CAMERA_ACCESSORS(name) DUROZ_CAMERA_CALL(get_##name), DUROZ_CAMERA_CALL(set_##name)
    // A function above is reachable from scripts only if it is listed here. Helpers such as
    // ToCameraBuffer and TagOf are left out because they are called from native code alone.
    const ScriptingInternalCall kCameraBindings[] = {
        DUROZ_CAMERA_ACCESSORS(fieldOfView),
        DUROZ_CAMERA_ACCESSORS(nearClipPlane),
        DUROZ_CAMERA_ACCESSORS(farClipPlane),
        DUROZ_CAMERA_ACCESSORS(orthographicSize),
        DUROZ_CAMERA_ACCESSORS(orthographic),
        DUROZ_CAMERA_ACCESSORS(renderingPath),
        DUROZ_CAMERA_ACCESSORS(transparencySortMode),
        DUROZ_CAMERA_ACCESSORS(cullingMask),
        DUROZ_CAMERA_ACCESSORS(eventMask),
        DUROZ_CAMERA_ACCESSORS(clearFlags),
        DUROZ_CAMERA_ACCESSORS(useOcclusionCulling),
        DUROZ_CAMERA_ACCESSORS(layerCullSpherical),
        DUROZ_CAMERA_ACCESSORS(depthTextureMode),
        DUROZ_CAMERA_ACCESSORS(clearStencilAfterLightingPass),
        DUROZ_CAMERA_ACCESSORS(stereoSeparation),
        DUROZ_CAMERA_ACCESSORS(stereoConvergence),
        DUROZ_CAMERA_ACCESSORS(hdr),
        DUROZ_CAMERA_ACCESSORS(aspect),
        DUROZ_CAMERA_ACCESSORS(depth),
        DUROZ_CAMERA_CALL(INTERNAL_get_backgroundColor),
        DUROZ_CAMERA_CALL(INTERNAL_set_backgroundColor),
        DUROZ_CAMERA_CALL(INTERNAL_get_rect),
        DUROZ_CAMERA_CALL(INTERNAL_set_rect),
        DUROZ_CAMERA_CALL(INTERNAL_get_pixelRect),
        DUROZ_CAMERA_CALL(INTERNAL_set_pixelRect),
        DUROZ_CAMERA_CALL(get_pixelWidth),
        DUROZ_CAMERA_CALL(get_pixelHeight),
        DUROZ_CAMERA_ACCESSORS(targetTexture),
        DUROZ_CAMERA_CALL(SetTargetBuffersImpl),
        DUROZ_CAMERA_CALL(SetTargetBuffersMRTImpl),
        DUROZ_CAMERA_CALL(INTERNAL_get_cameraToWorldMatrix),
        DUROZ_CAMERA_CALL(INTERNAL_get_worldToCameraMatrix),
        DUROZ_CAMERA_CALL(INTERNAL_set_worldToCameraMatrix),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_ResetWorldToCameraMatrix),
        DUROZ_CAMERA_CALL(INTERNAL_get_projectionMatrix),
        DUROZ_CAMERA_CALL(INTERNAL_set_projectionMatrix),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_ResetProjectionMatrix),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_ResetAspect),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_CalculateObliqueMatrix),
        DUROZ_CAMERA_CALL(INTERNAL_get_velocity),
        DUROZ_CAMERA_CALL(get_actualRenderingPath),
        DUROZ_CAMERA_CALL(get_stereoEnabled),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_WorldToScreenPoint),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_ViewportToWorldPoint),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_WorldToViewportPoint),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_ScreenToWorldPoint),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_ScreenToViewportPoint),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_ViewportToScreenPoint),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_ViewportPointToRay),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_ScreenPointToRay),
        DUROZ_CAMERA_CALL(get_main),
        DUROZ_CAMERA_CALL(GetScreenWidth),
        DUROZ_CAMERA_CALL(GetScreenHeight),
        DUROZ_CAMERA_CALL(get_current),
        DUROZ_CAMERA_CALL(get_allCameras),
        DUROZ_CAMERA_CALL(get_allCamerasCount),
        DUROZ_CAMERA_CALL(GetAllCameras),
        DUROZ_CAMERA_CALL(get_layerCullDistances),
        DUROZ_CAMERA_CALL(set_layerCullDistances),
        DUROZ_CAMERA_CALL(CopyFrom),
        DUROZ_CAMERA_CALL(INTERNAL_CALL_ResetReplacementShader),
        DUROZ_CAMERA_CALL(SetReplacementShader),
        DUROZ_CAMERA_CALL(Render),
        DUROZ_CAMERA_CALL(RenderWithShader),
        DUROZ_CAMERA_CALL(RenderDontRestore),
        DUROZ_CAMERA_CALL(DoClear),
        DUROZ_CAMERA_CALL(SetupCurrent),
        DUROZ_CAMERA_CALL(Internal_RenderToCubemapRT),
        DUROZ_CAMERA_CALL(Internal_RenderToCubemapTexture),
        DUROZ_CAMERA_CALL(IsFiltered),
    };
#undef DUROZ_CAMERA_ACCESSORS
#undef DUROZ_CAMERA_CALL
}

void RegisterCameraBindings()
{
    // The table is passed as an array, with no separate count to keep up to date when entries are
    // added.
    RegisterScriptingInternalCalls(kCameraBindings);
}
