// GPU skinning on GL ES 3.0: a generated vertex shader skins every source vertex by its bone
// matrices and transform feedback captures position, normal and tangent straight into the
// mesh's vertex buffer with rasterisation discarded. Bones reach the shader as uniforms, a
// uniform buffer or a float texture; programs are shared process-wide by their key.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Platform/Graphics/GLApi.h"
#include "Runtime/Core/Utility/CoreStringFwd.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"

class GfxDeviceGLES30;
class TFMethod;
struct SkinningProgram;

enum TFMethodKind
{
    kTFMethodUniforms = 0,
    kTFMethodUniformBuffer = 1,
    kTFMethodTexture = 2
};

class TransformFeedbackSkinningInfo : public GPUSkinningInfo
{
public:
    explicit TransformFeedbackSkinningInfo(GfxDeviceGLES30& device);
    ~TransformFeedbackSkinningInfo() override;

    void UpdateSourceData(const void* vertices, const BoneInfluence* skins, bool dirty) override;
    void UpdateSourceBones(int boneCount, const Matrix4x4f* poses) override;
    int SkinMesh(bool last) override;
    bool HasSourceData() const override { return m_SourceBuffer != 0 && m_SourceBufferSize > 0; }

    // The context is gone: every GL name is dropped without a GL call, to be made again.
    void ForgetGLObjects();
    // The shared program is gone: the next bone upload prepares one again.
    void ForgetProgram();

    // -1 without a method.
    int GetMethodKind() const;
    int GetBoneCapacity() const { return m_BoneCapacity; }
    GLuint GetSourceBuffer() const { return m_SourceBuffer; }
    int GetSourceBufferSize() const { return m_SourceBufferSize; }
    GLuint GetVertexArray() const { return m_VertexArray; }
    GLuint GetTransformFeedback() const { return m_TransformFeedback; }
    GLuint GetProgram() const;
    // Bytes per vertex of the captured output.
    int GetOutputStride() const;

private:
    friend void FlushSkinningJobs(GfxDeviceGLES30& device);
    bool HasValidBonesPerVertex() const;
    int GetSourceWords() const;
    bool EnsureSourceBuffer();
    void PrepareSkinningProgram();

    GfxDeviceGLES30* m_Device;
    GLuint m_SourceBuffer;
    int m_SourceBufferSize;
    TFMethod* m_Method;
    int m_BoneCapacity;
    GLuint m_VertexArray;
    GLuint m_TransformFeedback;
    SkinningProgram* m_Program;
};

// Runs every queued job in one rasteriser-discard section, in program order.
void FlushSkinningJobs(GfxDeviceGLES30& device);
// Deletes every cached program with its vertex shader and the shared fragment shader.
void ReleaseSkinningPrograms();
// The context is gone: the cache, the shared shader, the queue and every object's names are
// forgotten without GL calls.
void ForgetSkinningGLObjects();
size_t GetSkinningProgramCount();
size_t GetQueuedSkinningJobCount();
// The vertex shader text of a key's program.
core::string BuildSkinningVertexShader(uint32_t channelMap, int bonesPerVertex, int methodKind, int boneCapacity);
