// Test helper: the null device with a renderer of the test's choice, recording the operations
// base bodies call so tests can see what the base asked for.
#pragma once

#include <string>
#include <vector>
#include "Runtime/GfxDevice/NullGfxDevice.h"

class TestGfxDevice : public NullGfxDevice
{
public:
    struct NormalizationCall
    {
        int mode;
        bool backface;
    };
    struct TextureCall
    {
        int shaderType, unit, sampler;
        TextureID texture;
        int dim;
        float bias;
    };
    struct TransformCall
    {
        int unit, dim, texGen;
        bool identity;
    };

    explicit TestGfxDevice(GfxDeviceRenderer renderer = kGfxRendererOpenGLES20Mobile)
    {
        SetRenderer(renderer);
        m_UsesOpenGLConventions = true;
        m_UsesHalfTexelOffset = false;
    }

    std::vector<std::string> calls;
    std::vector<NormalizationCall> normalizationCalls;
    std::vector<TextureCall> textureCalls;
    std::vector<TransformCall> transformCalls;
    Matrix4x4f world, view, proj;

    void BeforePluginEvent() override { calls.push_back("BeforePluginEvent"); }
    void AfterPluginEvent() override { calls.push_back("AfterPluginEvent"); }
    void SetWorldMatrix(const Matrix4x4f& m) override
    {
        world = m;
        calls.push_back("SetWorldMatrix");
    }
    void SetViewMatrix(const Matrix4x4f& m) override
    {
        view = m;
        m_BuiltinParamValues.SetMatrixParam(kShaderMatView, m);
    }
    void SetProjectionMatrix(const Matrix4x4f& m) override { proj = m; }
    void GetWorldViewMatrix(Matrix4x4f& out) override { out = view * world; }
    const Matrix4x4f& GetWorldMatrix() const override { return world; }
    const Matrix4x4f& GetViewMatrix() const override { return view; }
    const Matrix4x4f& GetProjectionMatrix() const override { return proj; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return proj; }
    void SetNormalizationBackface(NormalizationMode mode, bool backface) override
    {
        normalizationCalls.push_back({ (int)mode, backface });
        calls.push_back("SetNormalizationBackface");
    }
    void SetTexture(ShaderType type, int unit, int sampler, TextureID texture, TextureDimension dim, float bias) override
    {
        textureCalls.push_back({ (int)type, unit, sampler, texture, (int)dim, bias });
    }
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity, const float[16]) override
    {
        transformCalls.push_back({ unit, (int)dim, (int)texGen, identity });
    }
    void SetRenderTargets(int count, RenderSurfaceHandle*, RenderSurfaceHandle, int, CubemapFace) override
    {
        calls.push_back("SetRenderTargets " + std::to_string(count));
    }
    void PresentFrame() override
    {
        NullGfxDevice::PresentFrame();
        calls.push_back("PresentFrame");
    }
};
