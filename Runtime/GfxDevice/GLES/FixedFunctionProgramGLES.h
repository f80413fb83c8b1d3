// Generated fixed-function programs and the process-wide caches that keep them: whole programs
// by key, shaders by the key's vertex and fragment members, so that keys differing only in one
// stage share the other stage's shader.
#pragma once

#include "Platform/Graphics/GLApi.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionShaderGenerator.h"
#include "Runtime/GfxDevice/GLES/UniformCacheGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"

class BuiltinShaderParamValues;

class FixedFunctionProgram
{
public:
    // Links at once; a failed link leaves GetGLProgram() 0.
    FixedFunctionProgram(GLuint vertexShader, GLuint fragmentShader);
    ~FixedFunctionProgram();
    FixedFunctionProgram(const FixedFunctionProgram&) = delete;
    FixedFunctionProgram& operator=(const FixedFunctionProgram&) = delete;

    UniformCache& GetUniformCache() { return m_UniformCache; }
    GLuint GetGLProgram() const { return m_Program; }
    GLuint GetVertexShader() const { return m_VertexShader; }
    GLuint GetFragmentShader() const { return m_FragmentShader; }
    GpuProgramParameterList& GetParameters() { return m_Parameters; }
    // The context that owned the program is gone: destroy without touching GL.
    void Forget() { m_Program = 0; }

private:
    void Link();

    UniformCache m_UniformCache;
    GLuint m_Program;
    GLuint m_VertexShader;
    GLuint m_FragmentShader;
    GpuProgramParameterList m_Parameters;
};

// Makes the program current and uploads its parameter list's values: from the buffer when there
// is one, else from the built-in table.
void ApplyFixedFunctionProgram(FixedFunctionProgram& program, const BuiltinShaderParamValues* table, const uint8_t* values);

// The program of a key, generated (GLSL version 200) and linked on first use.
FixedFunctionProgram* GetFixedFunctionProgram(const FixedFunctionKey& key, int glslVersion = 200);
// Empties the three caches; deleteGLObjects false after a context loss, when the names are dead.
void ClearFixedFunctionPrograms(bool deleteGLObjects);
struct FixedFunctionCacheSizes
{
    size_t programs, vertexShaders, fragmentShaders;
};
FixedFunctionCacheSizes GetFixedFunctionCacheSizes();
