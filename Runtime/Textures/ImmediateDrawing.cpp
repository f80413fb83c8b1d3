/*
 * Issues draws and clears straight on the current graphics device. Both mesh entry points meet in
 * one helper, which swaps the device's view and world matrices, draws through the header's inline
 * functions and then puts the matrices back. The procedural draws check the device's capabilities
 * first, then issue the call and add to the frame statistics themselves.
 */
#include "Runtime/Textures/ImmediateDrawing.h"
#include <algorithm>
#include <cstdint>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Shaders/ComputeBuffer.h"

namespace
{
    void DrawMeshNowWithTransform(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int transformType,
                                  int subMeshIndex)
    {
        GfxDevice& device = GetGfxDevice();
        const Matrix4x4f savedView = device.GetViewMatrix();
        const Matrix4x4f savedWorld = device.GetWorldMatrix();
        // Without a current camera the view already on the device stays in force.
        if (const Camera* camera = GetCameraRegistry().GetCurrentCamera())
            device.SetViewMatrix(camera->GetWorldToCameraMatrix());
        device.SetWorldMatrixAndType(matrix, transformType);
        // Only -1 means the whole mesh; another negative index reaches DrawVBOSubMesh, which
        // clamps it to sub-mesh 0.
        if (subMeshIndex == -1)
        {
            for (uint32_t i = 0; i < mesh.GetSubMeshCount(); i++)
                DrawMeshSubset(channels, mesh, (int)i);
        }
        else
            DrawMeshSubset(channels, mesh, subMeshIndex);
        device.SetViewMatrix(savedView);
        device.SetWorldMatrix(savedWorld);
    }
}

void DrawMeshNow(const VertexChannelBindings& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMeshIndex)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMeshNowWithTransform(channels, mesh, matrix, 0, subMeshIndex);
}

void DrawMeshNowMatrix(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex)
{
    DrawMeshNowWithTransform(channels, mesh, matrix, 1, subMeshIndex);
}

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    // A count of 1 or less needs no instancing and gets past this check on any device.
    if (instanceCount >= 2 && !GetGraphicsCaps().hasInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawProcedural(topology, vertexCount, instanceCount);
    // Counts from scripts may be anything: the tally saturates rather than overflows.
    const int64_t product = (int64_t)vertexCount * instanceCount;
    // 6 vertices in 3 instances add 18 to both tallies, while 100000 x 100000 is cut to
    // 2147483647.
    const int drawn = (int)std::max<int64_t>(std::min<int64_t>(product, INT32_MAX), INT32_MIN);
    device.GetFrameStats().AddDrawnPrimitives(drawn, drawn);
}

void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBuffer* buffer, uint32_t argumentOffset)
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasIndirectDraw)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    // Checked after the capabilities, so a device without indirect draws reports that error even
    // for a null buffer.
    if (buffer == nullptr || buffer->GetBufferHandle() == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawProceduralIndirect(topology, buffer->GetBufferHandle(), argumentOffset);
    // The real counts lie in the argument buffer, which is not read here, so the draw is tallied
    // as 1.
    device.GetFrameStats().AddDrawnPrimitives(1, 1);
}

void ClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    GetGfxDevice().Clear(clearFlags, color, depth, stencil);
}
