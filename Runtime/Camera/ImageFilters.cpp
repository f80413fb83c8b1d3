#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"

namespace
{
    // The fixed-function combiner word "texture": operation replace, source A the texture.
    const int kCombineTextureReplace = (1 << 16) | (1 << 24);

    void DrawBlitQuad(GfxDevice& device, bool flip)
    {
        const float f = flip ? 1.0f : 0.0f;
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
        device.ImmediateTexCoordAll(0.0f, f, 0.0f);
        device.ImmediateVertex(0.0f, 0.0f, 0.1f);
        device.ImmediateTexCoordAll(0.0f, 1.0f - f, 0.0f);
        device.ImmediateVertex(0.0f, 1.0f, 0.1f);
        device.ImmediateTexCoordAll(1.0f, 1.0f - f, 0.0f);
        device.ImmediateVertex(1.0f, 1.0f, 0.1f);
        device.ImmediateTexCoordAll(1.0f, f, 0.0f);
        device.ImmediateVertex(1.0f, 0.0f, 0.1f);
        device.ImmediateEnd();
    }
}

void BlitTexture(TextureID source, bool flip)
{
    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();

    const Matrix4x4f world = device.GetWorldMatrix();
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    // What the copy material's one pass sets: no blending, no culling, no depth.
    device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.0f);
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetDepthState(device.CreateDepthState(GfxDepthState(false, 0)));

    TextureCombinerStage stage = {};
    stage.textureProperty = -1;
    stage.colorCombiner = stage.alphaCombiner = kCombineTextureReplace;
    stage.colorProperty = -1;
    for (float& c : stage.constantColor)
        c = 1.0f;
    TextureCombinersHandle combiners = device.CreateTextureCombiners(1, &stage, nullptr, false, false);
    if (combiners.IsValid() && device.IsThreadable())
    {
        GfxThreadableDevice& threadable = static_cast<GfxThreadableDevice&>(device);
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        threadable.SetShadersThreadable(programs, params, buffers);
        ShaderLab::TextureBinding binding = {};
        binding.textureID = source;
        binding.flags = kTexDim2D | 0x100; // identity texture matrix
        binding.matrix = Matrix4x4f::identity;
        const Vector4f constant(1.0f, 1.0f, 1.0f, 1.0f);
        threadable.SetTextureCombinersThreadable(combiners, &binding, &constant);
        DrawBlitQuad(device, flip);
    }
    if (combiners.IsValid())
        device.DeleteTextureCombiners(combiners);

    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    if (beganFrame)
        device.EndFrame();
}
