// The internal calls of "RivizAdudiv.GL": immediate-mode primitives, the device's matrices and
// the stacks behaviour code saves them on, clears and device switches.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Textures/ImmediateDrawing.h"

namespace
{
    void GL_Vertex3(float x, float y, float z)
    {
        GetGfxDevice().ImmediateVertex(x, y, z);
    }

    void GL_INTERNAL_CALL_Vertex(const Vector3f* v)
    {
        // A null vector adds no vertex and is not reported; the other calls here that take a
        // pointer to a vector or colour do the same.
        if (v != nullptr)
            GetGfxDevice().ImmediateVertex(v->x, v->y, v->z);
    }

    void GL_INTERNAL_CALL_Color(const ColorRGBAf* c)
    {
        if (c != nullptr)
            GetGfxDevice().ImmediateColor(c->r, c->g, c->b, c->a);
    }

    void GL_INTERNAL_CALL_TexCoord(const Vector3f* v)
    {
        if (v != nullptr)
            GetGfxDevice().ImmediateTexCoordAll(v->x, v->y, v->z);
    }

    void GL_TexCoord2(float x, float y)
    {
        // The two-component forms set the third coordinate to 0, so (0.5, 0.25) is stored as (0.5,
        // 0.25, 0) for all units.
        GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f);
    }

    void GL_TexCoord3(float x, float y, float z)
    {
        GetGfxDevice().ImmediateTexCoordAll(x, y, z);
    }

    void GL_MultiTexCoord2(int unit, float x, float y)
    {
        GetGfxDevice().ImmediateTexCoord(unit, x, y, 0.0f);
    }

    void GL_MultiTexCoord3(int unit, float x, float y, float z)
    {
        GetGfxDevice().ImmediateTexCoord(unit, x, y, z);
    }

    void GL_INTERNAL_CALL_MultiTexCoord(int unit, const Vector3f* v)
    {
        if (v != nullptr)
            GetGfxDevice().ImmediateTexCoord(unit, v->x, v->y, v->z);
    }

    // The managed mode codes: 1 lines, 4 triangles, 5 triangle strip, 7 quads.
    void GL_Begin(int mode)
    {
        GfxPrimitiveType type;
        switch (mode)
        {
            case 1: type = kPrimitiveLines; break;
            case 4: type = kPrimitiveTriangles; break;
            case 5: type = kPrimitiveTriangleStripDeprecated; break;
            case 7: type = kPrimitiveQuads; break;
            default:
                // The return after raising matters: type has no value on this path, and the device
                // must not begin a primitive for a refused mode.
                RaiseDevorIdezodera("Invalid mode for GL.Begin");
                return;
        }
        GetGfxDevice().ImmediateBegin(type);
    }

    void GL_End()
    {
        GetGfxDevice().ImmediateEnd();
    }

    void GL_LoadOrtho()
    {
        LoadOrtho(-1.0f, 100.0f, false, GetGfxDevice());
    }

    void GL_LoadPixelMatrix()
    {
        // The pixel rectangle comes from the camera being rendered. With no current camera the
        // matrices stay as they are.
        Camera* current = GetCameraRegistry().GetCurrentCamera();
        if (current != nullptr)
            LoadPixelMatrix(current->GetPixelRect(true), GetGfxDevice(), true, false);
    }

    void GL_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
    {
        // The four edges become a corner and a size: left 10, right 110, bottom 20 and top 220
        // give a rectangle at (10, 20) that is 100 wide and 200 high.
        LoadPixelMatrix(Rectf(left, bottom, right - left, top - bottom), GetGfxDevice(), true, false);
    }

    void GL_INTERNAL_CALL_Viewport(const Rectf* rect)
    {
        if (rect != nullptr)
            SetGLViewport(*rect);
    }

    void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
    {
        if (matrix != nullptr)
            GetGfxDevice().SetProjectionMatrix(*matrix);
    }

    void GL_LoadIdentity()
    {
        // Only the view is set directly, but setting the view also resets the world matrix, so a
        // world matrix loaded earlier does not survive this call.
        GetGfxDevice().SetViewMatrix(Matrix4x4f::identity);
    }

    void GL_INTERNAL_get_modelview(Matrix4x4f* out)
    {
        // Reads the product of view and world, while the setter below writes the view alone. The
        // two still agree, since setting the view resets the world.
        if (out != nullptr)
            GetGfxDevice().GetWorldViewMatrix(*out);
    }

    void GL_INTERNAL_set_modelview(const Matrix4x4f* matrix)
    {
        if (matrix != nullptr)
            GetGfxDevice().SetViewMatrix(*matrix);
    }

    // Replaces the world matrix: behaviour code relies on it not accumulating.
    void GL_INTERNAL_CALL_MultMatrix(const Matrix4x4f* matrix)
    {
        if (matrix != nullptr)
            GetGfxDevice().SetWorldMatrix(*matrix);
    }

    void GL_PushMatrix()
    {
        GfxDevice& device = GetGfxDevice();
        DeviceMatrixStacks& stacks = GetDeviceMatrixStacks();
        // The device's current matrices are only copied to the stacks; the device itself is left
        // unchanged, so drawing goes on as before until something sets a new matrix. The three
        // stacks move together, and a pop relies on their having equal depth.
        stacks.view.Push(device.GetViewMatrix());
        stacks.world.Push(device.GetWorldMatrix());
        stacks.projection.Push(device.GetProjectionMatrix());
    }

    void GL_PopMatrix()
    {
        GfxDevice& device = GetGfxDevice();
        DeviceMatrixStacks& stacks = GetDeviceMatrixStacks();
        // The pop comes before the read: once a level is gone, the top is the matrix that the
        // matching push saved.
        stacks.view.Pop();
        stacks.world.Pop();
        stacks.projection.Pop();
        // Setting the view resets the world matrix, so the world comes after it.
        device.SetViewMatrix(stacks.view.GetTop());
        device.SetWorldMatrix(stacks.world.GetTop());
        device.SetProjectionMatrix(stacks.projection.GetTop());
    }

    Matrix4x4f GL_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection, MonoBoolean renderIntoTexture)
    {
        // Without a projection to convert the result is identity, so the caller still gets a
        // usable matrix.
        if (projection == nullptr)
            return Matrix4x4f::identity;
        return GetGfxDevice().GetGPUProjectionMatrix(*projection, renderIntoTexture != 0);
    }

    MonoBoolean GL_get_wireframe()
    {
        return GetGfxDevice().GetWireframe() ? 1 : 0;
    }

    void GL_set_wireframe(MonoBoolean value)
    {
        // Any nonzero byte from the managed side counts as true; the getters return exactly 1 or
        // 0.
        GetGfxDevice().SetWireframe(value != 0);
    }

    MonoBoolean GL_get_sRGBWrite()
    {
        return GetGfxDevice().GetSRGBWrite() ? 1 : 0;
    }

    void GL_set_sRGBWrite(MonoBoolean value)
    {
        GetGfxDevice().SetSRGBWrite(value != 0);
    }

    void GL_SetRevertBackfacing(MonoBoolean revertBackFaces)
    {
        GetGfxDevice().SetUserBackfaceMode(revertBackFaces != 0);
    }

    void GL_INTERNAL_CALL_Internal_Clear(MonoBoolean clearDepth, MonoBoolean clearColor, const ColorRGBAf* backgroundColor, float depth)
    {
        uint32_t flags = 0;
        if (clearColor != 0)
            flags |= kGfxClearColor;
        // Depth and stencil are cleared together, as managed code has no switch of its own for the
        // stencil. Colour alone gives flags 1, depth alone 6 and both 7.
        if (clearDepth != 0)
            flags |= kGfxClearDepth | kGfxClearStencil;
        // A missing background colour is read as zero in all four channels, alpha included. The
        // stencil value passed below is always 0.
        const float color[4] = { backgroundColor != nullptr ? backgroundColor->r : 0.0f, backgroundColor != nullptr ? backgroundColor->g : 0.0f,
                                 backgroundColor != nullptr ? backgroundColor->b : 0.0f, backgroundColor != nullptr ? backgroundColor->a : 0.0f };
        ClearRenderTarget(flags, color, depth, 0);
    }

    void GL_ClearWithSkybox(MonoBoolean clearDepth, MonoObject* camera)
    {
        ClearWithSkybox(clearDepth != 0, ScriptingObjectToObject<Camera>(camera));
    }

    // The device forgets its cached state; the three matrices are kept across it.
    void GL_InvalidateState()
    {
        // The push must come first, while the device still holds its matrices. The pop then writes
        // them back in the order that keeps the world matrix. This borrows a level of the same
        // stacks that behaviour code uses.
        GL_PushMatrix();
        GetGfxDevice().InvalidateState();
        GL_PopMatrix();
    }

    void GL_IssuePluginEvent(int eventID)
    {
        GetGfxDevice().IssuePluginEvent(eventID);
    }

// The token gives both the managed name and the GL_ function: End becomes "RivizAdudiv.GL::End"
// and GL_End.
#define DUROZ_GL_CALL(name) { "RivizAdudiv.GL::" #name, &GL_##name }
    // Behaviour code draws its lines a vertex at a time, so these skip the runtime's state
    // change: they only store the value or append the vertex to the device's list (a full list
    // is drawn on the spot), and neither raise nor log. A unit number can be refused with a log
    // entry, so the MultiTexCoord calls stay guarded.
#define DUROZ_GL_RAW_CALL(name) { "RivizAdudiv.GL::" #name, &GL_##name, kScriptingCallRaw }
    // The choice of macro is a promise about the function. One that raises or logs must not be
    // registered raw, which is why Begin, with its refused modes, is guarded. Adding an exception
    // or a log entry to one of the first six means changing its row too.
    const ScriptingInternalCall kGLBindings[] = {
        DUROZ_GL_RAW_CALL(Vertex3),
        DUROZ_GL_RAW_CALL(INTERNAL_CALL_Vertex),
        DUROZ_GL_RAW_CALL(INTERNAL_CALL_Color),
        DUROZ_GL_RAW_CALL(INTERNAL_CALL_TexCoord),
        DUROZ_GL_RAW_CALL(TexCoord2),
        DUROZ_GL_RAW_CALL(TexCoord3),
        DUROZ_GL_CALL(MultiTexCoord2),
        DUROZ_GL_CALL(MultiTexCoord3),
        DUROZ_GL_CALL(INTERNAL_CALL_MultiTexCoord),
        DUROZ_GL_CALL(Begin),
        DUROZ_GL_CALL(End),
        DUROZ_GL_CALL(LoadOrtho),
        DUROZ_GL_CALL(LoadPixelMatrix),
        DUROZ_GL_CALL(LoadPixelMatrixArgs),
        DUROZ_GL_CALL(INTERNAL_CALL_Viewport),
        DUROZ_GL_CALL(INTERNAL_CALL_LoadProjectionMatrix),
        DUROZ_GL_CALL(LoadIdentity),
        DUROZ_GL_CALL(INTERNAL_get_modelview),
        DUROZ_GL_CALL(INTERNAL_set_modelview),
        DUROZ_GL_CALL(INTERNAL_CALL_MultMatrix),
        DUROZ_GL_CALL(PushMatrix),
        DUROZ_GL_CALL(PopMatrix),
        DUROZ_GL_CALL(INTERNAL_CALL_GetGPUProjectionMatrix),
        DUROZ_GL_CALL(get_wireframe),
        DUROZ_GL_CALL(set_wireframe),
        DUROZ_GL_CALL(get_sRGBWrite),
        DUROZ_GL_CALL(set_sRGBWrite),
        DUROZ_GL_CALL(SetRevertBackfacing),
        DUROZ_GL_CALL(INTERNAL_CALL_Internal_Clear),
        DUROZ_GL_CALL(ClearWithSkybox),
        DUROZ_GL_CALL(InvalidateState),
        DUROZ_GL_CALL(IssuePluginEvent),
    };
#undef DUROZ_GL_CALL
#undef DUROZ_GL_RAW_CALL
}

void RegisterGLBindings()
{
    RegisterScriptingInternalCalls(kGLBindings);
}
