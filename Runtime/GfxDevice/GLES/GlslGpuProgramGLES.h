// GLSL ES programs: one text holds both stages in "#ifdef VERTEX" and "#ifdef FRAGMENT"
// sections; each fog mode gets its own linked program, built on first use, and linked
// programs are kept as binaries in a cache folder when the driver can return them.
#pragma once

#include <cstdint>
#include "Platform/Graphics/GLApi.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/GfxDevice/GLES/UniformCacheGLES.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"

class GfxDevice;
class BuiltinShaderParamValues;

class GlslGpuProgramGLES : public GpuProgramGL
{
public:
    GlslGpuProgramGLES(const core::string& source, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;
    GlslGpuProgramGLES(const GlslGpuProgramGLES&) = delete;
    GlslGpuProgramGLES& operator=(const GlslGpuProgramGLES&) = delete;

    void ApplyProgram() override {}

    GLuint GetGLProgram(int fogMode) const { return (GLuint)m_Words[fogMode]; }
    const core::string& GetVertexText() const { return m_VertexText; }
    const core::string& GetFragmentText() const { return m_Text; }
    GLuint GetVertexShader(int fogMode) const { return m_VertexShaders[fogMode]; }
    GLuint GetFragmentShader(int fogMode) const { return m_FragmentShaders[fogMode]; }
    bool HasFogFailed(int fogMode) const { return m_FogFailed[fogMode]; }
    UniformCache& GetUniformCache(int fogMode) { return m_UniformCaches[fogMode]; }

private:
    friend bool CompileGlslProgram(GlslGpuProgramGLES&, int, const core::string&, const core::string&, VertexChannelBindings&);
    friend int ApplyGlslProgram(GlslGpuProgramGLES&, GpuProgramParameterList&, const uint8_t*);
    friend int CreateFogVariant(GlslGpuProgramGLES&, int, GpuProgramParameterList&, VertexChannelBindings&);
    void DestroyFogMode(int fogMode);

    UniformCache m_UniformCaches[kFogModeCount];
    core::string m_VertexText;
    GLuint m_VertexShaders[kFogModeCount];
    GLuint m_FragmentShaders[kFogModeCount];
    int m_FogColorLocations[kFogModeCount];
    int m_FogParamsLocations[kFogModeCount];
    bool m_FogFailed[kFogModeCount];
};

// Takes "#ifdef <name>" ... its matching "#endif" out of text; remainder (may be text itself)
// gets what is left. No section or no matching "#endif": out is empty, remainder untouched.
void ExtractGlslSection(core::string& out, const char* name, const core::string& text, core::string* remainder);
bool CompileGlslProgram(GlslGpuProgramGLES& program, int fogMode, const core::string& vertexText, const core::string& fragmentText,
                        VertexChannelBindings& bindings);
// Stage 0 vertex, 1 fragment.
bool CompileGlslShader(GLuint shader, int stage, const char* text);
// Kind 0 vertex shader, 1 fragment shader, 2 program; false when the log is empty.
bool PrintGlslLog(GLuint name, int kind, const char* text);
bool BindGlslAttributes(const core::string& vertexText, VertexChannelBindings& bindings, GLuint program);
void CopyAttributeBindings(GLuint destination, GLuint source);
void FillProgramParameters(GLuint program, GpuProgramParameterList& list, PropertyNamesSet* names);
void QueryProgramUniforms(GLuint program, GpuProgramParameterList& list, PropertyNamesSet* names, bool registerTextures);
void UploadProgramValues(UniformCache& cache, GpuProgramParameterList& list, const BuiltinShaderParamValues* table, const uint8_t* cursor);
// Makes the program of the device's fog mode current and uploads the buffer's values; returns
// that fog mode, or 0.
int ApplyGlslProgram(GlslGpuProgramGLES& program, GpuProgramParameterList& list, const uint8_t* buffer);
int CreateFogVariant(GlslGpuProgramGLES& program, int fogMode, GpuProgramParameterList& list, VertexChannelBindings& bindings);

// The cache folder under the temporary cache path; false when the driver cannot serve it.
bool InitCompiledProgramCacheGLES();
void ClearCompiledProgramCache();
// The folder, empty until the cache is set up.
const char* GetCompiledProgramCachePath();
// Test control: the folder without a GL context ("" none).
void SetCompiledProgramCachePathForTesting(const char* path);
// 32 hex digits naming the cache file of a pair of texts.
core::string CompiledProgramCacheName(const core::string& vertexText, const core::string& fragmentText);

// Installs the program factory and the cache set-up run by the capability probe.
void InstallGlslGpuPrograms();

// Per-material values between draws, through a program's uniform cache.
struct GlslUniformSetter
{
    GfxDevice* device;
    UniformCache* cache;

    void SetUniformVector(int valueKind, int location, const void* values, int columns);
    void SetUniformMatrix4(int location, const float matrix[16]);
    void SetUniformTexture(int unit, int sampler, int dimension, int textureID);
};
