/*
 * Turns fixed-function keys into linked GL programs and keeps them in three process-wide maps. A
 * request looks up the whole key first; on a miss it finds or generates the vertex and the
 * fragment shader separately, then links the pair. Linking also fixes attribute locations, points
 * the samplers at their units and builds the uniform cache that applying a program later uploads
 * through. Programs only borrow their shader names, which belong to the maps, so both are
 * destroyed together when the caches are cleared.
 */
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"

#include <cstdio>
#include <map>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // Attribute names by location; the unused slot keeps the table in step with the channels.
    struct AttributeSlot
    {
        const char* name;
        int location;
    };
    // Texture coordinate n sits at location 3 + n. With 8 attributes available, Link binds sets 0
    // to 4 (locations 3 to 7) and leaves out sets 5 to 7.
    const AttributeSlot kAttributes[12] = {
        { "_glesVertex", 0 },
        { "_glesColor", 1 },
        { "_glesNormal", 2 },
        { "_gles_unused__", -1 },
        { "_glesMultiTexCoord0", 3 },
        { "_glesMultiTexCoord1", 4 },
        { "_glesMultiTexCoord2", 5 },
        { "_glesMultiTexCoord3", 6 },
        { "_glesMultiTexCoord4", 7 },
        { "_glesMultiTexCoord5", 8 },
        { "_glesMultiTexCoord6", 9 },
        { "_glesMultiTexCoord7", 10 },
    };

    template<class Key, class Value>
    using CacheMap = std::map<Key, Value, std::less<Key>, stl_allocator<std::pair<const Key, Value>, kMemGfxDevice>>;

    // The programs map owns its objects, and the other two own the GL shader names. One shader
    // name may be used by several programs.
    struct Caches
    {
        CacheMap<FixedFunctionKey, FixedFunctionProgram*> programs;
        CacheMap<FixedFunctionVertexMembers, GLuint> vertexShaders;
        CacheMap<FixedFunctionFragmentMembers, GLuint> fragmentShaders;
    };
    Caches& GetCaches()
    {
        static Caches caches;
        return caches;
    }

    // The compile status is not looked at here: the name is returned and cached either way, and a
    // shader that did not compile makes the later link fail.
    GLuint CompileGenerated(GLenum type, const core::string& text)
    {
        GLuint shader = gGL.glCreateShader(type);
        CompileGlslShader(shader, type == GL_VERTEX_SHADER ? 0 : 1, text.c_str());
        return shader;
    }
}

FixedFunctionProgram::FixedFunctionProgram(GLuint vertexShader, GLuint fragmentShader)
    : m_Program(0)
    , m_VertexShader(vertexShader)
    , m_FragmentShader(fragmentShader)
{
    Link();
}

FixedFunctionProgram::~FixedFunctionProgram()
{
    // Zero after a failed link or after Forget, and then no GL call is made. The shaders are left
    // alone because other programs may share them.
    if (m_Program != 0)
        gGL.glDeleteProgram(m_Program);
    DestroyUniformCache(m_UniformCache);
}

void FixedFunctionProgram::Link()
{
    GLuint program = gGL.glCreateProgram();
    const int maxAttributes = GetGraphicsCaps().gles.maxAttributes;
    // Attribute bindings take effect at the next link, so they have to come before glLinkProgram.
    for (const AttributeSlot& slot : kAttributes)
        if (slot.location >= 0 && slot.location < maxAttributes)
            gGL.glBindAttribLocation(program, slot.location, slot.name);
    gGL.glAttachShader(program, m_VertexShader);
    gGL.glAttachShader(program, m_FragmentShader);
    gGL.glLinkProgram(program);
    GLint linked = 0;
    gGL.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        // The object stays in the cache with program 0, so the same key is not linked again until
        // the caches are cleared.
        PrintGlslLog(program, 2, nullptr);
        gGL.glDeleteProgram(program);
        return;
    }
    m_Program = program;
    // glUniform1i writes to the current program, so this must come before the sampler loop.
    UseProgram(program);
    QueryProgramUniforms(program, m_Parameters, nullptr, false);
    for (int n = 0; n < kFixedFunctionStages; ++n)
    {
        char name[24];
        std::snprintf(name, sizeof(name), "u_sampler%d", n);
        // Gives -1 for stages the key does not use and for samplers the linker dropped; those are
        // skipped.
        const GLint location = gGL.glGetUniformLocation(program, name);
        if (location >= 0)
            gGL.glUniform1i(location, n);
    }
    for (const GpuProgramParameterList::ConstantBuffer& cb : m_Parameters.GetConstantBuffers())
        GetGfxDevice().SetConstantBufferInfo(cb.name.index, cb.size);
    // Comes last because it is built from the parameter list that QueryProgramUniforms filled.
    CreateUniformCache(m_UniformCache, m_Parameters, 0, 0);
}

void ApplyFixedFunctionProgram(FixedFunctionProgram& program, const BuiltinShaderParamValues* table, const uint8_t* values)
{
    UseProgram(program.GetGLProgram());
    if (program.GetGLProgram() == 0)
        return;
    // A value buffer wins over the table. The loop below is reached only with a table and no
    // buffer, so it can use table without a check.
    if (values != nullptr || table == nullptr)
    {
        UploadProgramValues(program.GetUniformCache(), program.GetParameters(), nullptr, values);
        return;
    }
    // From the table only the built-in vectors: other names (the light-model struct) have no slot there.
    for (const GpuProgramParameterList::ValueParameter& p : program.GetParameters().GetValueParams())
        if (p.rowCount == 1 && p.arraySize <= 1 && p.name.IsBuiltinVector() && p.name.BuiltinIndex() < kShaderVecCount)
            SetUniformCached(program.GetUniformCache(), p.type != 0, p.index, table->GetVectorParam(p.name.BuiltinIndex()).GetPtr(), p.colCount);
}

// The cache keeps ownership: the pointer is good until ClearFixedFunctionPrograms, and its GL
// program may be 0.
FixedFunctionProgram* GetFixedFunctionProgram(const FixedFunctionKey& key, int glslVersion)
{
    Caches& caches = GetCaches();
    auto found = caches.programs.find(key);
    if (found != caches.programs.end())
        return found->second;

    // The reduced key must hold every key field the vertex generator reads; otherwise two keys
    // that need different text would share one shader.
    const FixedFunctionVertexMembers vertexMembers(key);
    auto vertex = caches.vertexShaders.find(vertexMembers);
    if (vertex == caches.vertexShaders.end())
    {
        core::string text;
        GenerateFixedFunctionVertexShader(text, key, glslVersion);
        vertex = caches.vertexShaders.insert(std::make_pair(vertexMembers, CompileGenerated(GL_VERTEX_SHADER, text))).first;
    }
    const FixedFunctionFragmentMembers fragmentMembers(key);
    auto fragment = caches.fragmentShaders.find(fragmentMembers);
    if (fragment == caches.fragmentShaders.end())
    {
        core::string text;
        GenerateFixedFunctionFragmentShader(text, key, glslVersion);
        fragment = caches.fragmentShaders.insert(std::make_pair(fragmentMembers, CompileGenerated(GL_FRAGMENT_SHADER, text))).first;
    }
    FixedFunctionProgram* program = DUROZ_NEW(FixedFunctionProgram, kMemGfxDevice)(vertex->second, fragment->second);
    caches.programs.insert(std::make_pair(key, program));
    return program;
}

// Every pointer handed out earlier is dead after this call. Programs go before shaders, since GL
// only marks a shader for deletion while it is still attached to a program.
void ClearFixedFunctionPrograms(bool deleteGLObjects)
{
    Caches& caches = GetCaches();
    for (auto& entry : caches.programs)
    {
        if (!deleteGLObjects)
            entry.second->Forget();
        DUROZ_DELETE(entry.second, kMemGfxDevice);
    }
    caches.programs.clear();
    if (deleteGLObjects)
    {
        for (auto& entry : caches.vertexShaders)
            gGL.glDeleteShader(entry.second);
        for (auto& entry : caches.fragmentShaders)
            gGL.glDeleteShader(entry.second);
    }
    caches.vertexShaders.clear();
    caches.fragmentShaders.clear();
}

FixedFunctionCacheSizes GetFixedFunctionCacheSizes()
{
    const Caches& caches = GetCaches();
    return FixedFunctionCacheSizes{ caches.programs.size(), caches.vertexShaders.size(), caches.fragmentShaders.size() };
}
