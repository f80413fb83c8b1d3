#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"

#include <openssl/evp.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/CurrentShaderName.h"
#include "Runtime/Shaders/Properties/GlslFogPatch.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"

namespace
{
    struct AttributeRow
    {
        const char* attribute;
        int location;
        const char* channel;
        int target;
    };

    const AttributeRow kAttributeTable[] = {
        { "_glesVertex", 0, "Vertex", 1 },
        { "_glesColor", 1, "Color", 2 },
        { "_glesNormal", 2, "Normal", 3 },
        { "_gles_unused__", -1, "", 4 },
        { "_glesMultiTexCoord0", 3, "TexCoord", 5 },
        { "_glesMultiTexCoord1", 4, "TexCoord1", 6 },
        { "_glesMultiTexCoord2", 5, "TexCoord2", 7 },
        { "_glesMultiTexCoord3", 6, "TexCoord3", 8 },
        { "_glesMultiTexCoord4", 7, "TexCoord4", 9 },
        { "_glesMultiTexCoord5", 8, "TexCoord5", 10 },
        { "_glesMultiTexCoord6", 9, "TexCoord6", 11 },
        { "_glesMultiTexCoord7", 10, "TexCoord7", 12 },
    };

    // The mesh channel of an upper-cased channel name, -1 for none.
    int MeshChannel(const char* name)
    {
        static const char* const kChannels[] = { "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT" };
        char upper[32] = {};
        for (size_t i = 0; name[i] != '\0' && i + 1 < sizeof(upper); ++i)
            upper[i] = (name[i] >= 'a' && name[i] <= 'z') ? (char)(name[i] - 32) : name[i];
        for (int c = 0; c < 6; ++c)
        {
            if (std::strcmp(upper, kChannels[c]) == 0)
                return c;
        }
        return -1;
    }

    struct BuiltinGLName
    {
        core::string gl;
        core::string engine;
    };

    const dynamic_array<BuiltinGLName>& BuiltinGLNames()
    {
        static dynamic_array<BuiltinGLName> table = [] {
            dynamic_array<BuiltinGLName> t(kMemGfxDevice);
            const char* const members[4][2] = {
                { "diffuse", "duroz_LightColor" }, { "position", "duroz_LightPosition" }, { "spotDirection", "duroz_SpotDirection" }, { "atten", "duroz_LightAtten" }
            };
            for (const auto& member : members)
            {
                for (int i = 0; i < 4; ++i)
                {
                    char gl[64], engine[64];
                    std::snprintf(gl, sizeof(gl), "_glesLightSource[%d].%s", i, member[0]);
                    std::snprintf(engine, sizeof(engine), "%s%d", member[1], i);
                    t.push_back(BuiltinGLName{ gl, engine });
                }
            }
            t.push_back(BuiltinGLName{ "_glesLightModel.ambient", "glstate_lightmodel_ambient" });
            return t;
        }();
        return table;
    }

    // Uniform-block names of the generated programs on GL ES 3.0.
    const ShaderLab::FastPropertyName kFFTransformName("_ffTransform");
    const ShaderLab::FastPropertyName kFFUVTransformName("_ffUVTransform");

    core::string& CachePath()
    {
        static core::string path;
        return path;
    }

    typedef void(GL_APIENTRY* GetProgramBinaryFn)(GLuint, GLsizei, GLsizei*, GLenum*, void*);
    typedef void(GL_APIENTRY* ProgramBinaryFn)(GLuint, GLenum, const void*, GLint);
    typedef void(GL_APIENTRY* GetActiveUniformBlockivFn)(GLuint, GLuint, GLenum, GLint*);
    typedef void(GL_APIENTRY* GetActiveUniformBlockNameFn)(GLuint, GLuint, GLsizei, GLsizei*, GLchar*);
    typedef void(GL_APIENTRY* UniformBlockBindingFn)(GLuint, GLuint, GLuint);
    typedef void(GL_APIENTRY* GetActiveUniformsivFn)(GLuint, GLsizei, const GLuint*, GLenum, GLint*);

    GLESEntryPoints* EntryPoints()
    {
        GLESEntryPoints* table = GetGLESEntryPoints();
        return table != nullptr ? table : &GetGLES20EntryPoints();
    }

    bool CacheUsable() { return GetGraphicsCaps().gles.hasBinaryShader && !CachePath().empty(); }

    // A damaged file may name a format the driver does not know: GL would reject it with an error.
    bool IsKnownBinaryFormat(uint32_t format)
    {
        GLint count = 0;
        gGL.glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &count);
        if (count <= 0 || count > 64)
            return false;
        GLint formats[64] = {};
        gGL.glGetIntegerv(GL_PROGRAM_BINARY_FORMATS_OES, formats);
        for (GLint i = 0; i < count; ++i)
        {
            if ((uint32_t)formats[i] == format)
                return true;
        }
        return false;
    }

    int CurrentFogMode()
    {
        const int mode = GetGfxDevice().GetFogParams().mode;
        return mode > 0 && mode < kFogModeCount ? mode : 0;
    }

    bool IsGLSLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

    // Where the directives at the top of a fragment text end.
    size_t FragmentHeaderEnd(const core::string& text)
    {
        size_t pos = 0;
        for (;;)
        {
            while (pos < text.size() && IsGLSLSpace(text[pos]))
                ++pos;
            if (pos >= text.size() || text[pos] != '#')
                return pos;
            while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r')
                ++pos;
        }
    }

    void SetFloat4(UniformCache& cache, int location, const float values[4])
    {
        SetUniformCached(cache, false, location, values, 4);
    }
}

void ExtractGlslSection(core::string& out, const char* name, const core::string& text, core::string* remainder)
{
    const core::string needle = core::string("#ifdef ") + name;
    out.clear();
    const size_t found = text.find(needle);
    if (found == core::string::npos)
        return;
    const size_t start = found + needle.size();
    size_t scan = start;
    size_t endif = core::string::npos;
    int depth = 1;
    while (depth > 0)
    {
        endif = text.find("#endif", scan);
        if (endif == core::string::npos)
            return;
        const size_t nestedIf = text.find("#if", scan);
        if (nestedIf != core::string::npos && nestedIf < endif)
        {
            ++depth;
            scan = nestedIf + 1;
        }
        else
        {
            --depth;
            scan = endif + 1;
        }
    }
    core::string section = text.substr(start, endif - start);
    if (remainder != nullptr)
    {
        core::string rest = text.substr(0, found);
        if (endif + 7 <= text.size())
            rest += text.substr(endif + 7);
        *remainder = rest;
    }
    out = section;
}

bool PrintGlslLog(GLuint name, int kind, const char* text)
{
    char log[4096] = {};
    GLsizei length = 0;
    if (kind == 2)
        gGL.glGetProgramInfoLog(name, sizeof(log), &length, log);
    else
        gGL.glGetShaderInfoLog(name, sizeof(log), &length, log);
    if (length <= 0 || log[0] == '\0')
        return false;
    if (text != nullptr)
    {
        ErrorString(Format("-------- %s\n", CurrentShaderName()));
        ErrorString(Format("-------- failed compiling %s:\n", kind == 0 ? "vertex program" : "fragment shader"));
        PrintLinesToConsole(text, -1);
    }
    ErrorString(Format("-------- GLSL error: %s\n\n", log));
    return true;
}

bool CompileGlslShader(GLuint shader, int stage, const char* text)
{
    gGL.glShaderSource(shader, 1, &text, nullptr);
    gGL.glCompileShader(shader);
    GLint status = 0;
    gGL.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    PrintGlslLog(shader, stage, text);
    return false;
}

bool BindGlslAttributes(const core::string& vertexText, VertexChannelBindings& bindings, GLuint program)
{
    const int maxAttributes = GetGraphicsCaps().gles.maxAttributes;
    for (const AttributeRow& row : kAttributeTable)
    {
        if (vertexText.find(row.attribute) == core::string::npos)
            continue;
        if (row.location >= maxAttributes)
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        if (row.location >= 0)
            gGL.glBindAttribLocation(program, row.location, row.attribute);
        const int channel = MeshChannel(row.channel);
        if (channel >= 0)
            bindings.Bind(channel, row.target);
    }
    const size_t first = vertexText.find("TANGENT");
    if (first != core::string::npos && vertexText.find("TANGENT", first + 1) != core::string::npos)
    {
        for (int target = 7; target <= 11; ++target)
        {
            if (bindings.GetSourceForTarget(target) >= 0)
                continue;
            bindings.Bind(5, target);
            gGL.glBindAttribLocation(program, target - 2, "_glesTANGENT");
            break;
        }
    }
    return true;
}

void CopyAttributeBindings(GLuint destination, GLuint source)
{
    GLint count = 0;
    gGL.glGetProgramiv(source, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        gGL.glGetActiveAttrib(source, i, sizeof(name), nullptr, &size, &type, name);
        const GLint location = gGL.glGetAttribLocation(source, name);
        if (location != -1)
            gGL.glBindAttribLocation(destination, location, name);
    }
}

core::string CompiledProgramCacheName(const core::string& vertexText, const core::string& fragmentText)
{
    const uint32_t lengths[2] = { (uint32_t)vertexText.size(), (uint32_t)fragmentText.size() };
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int digestLength = 0;
    EVP_MD_CTX* md5 = EVP_MD_CTX_new();
    const bool ok = md5 != nullptr && EVP_DigestInit_ex(md5, EVP_md5(), nullptr) == 1 &&
        EVP_DigestUpdate(md5, vertexText.data(), vertexText.size()) == 1 &&
        EVP_DigestUpdate(md5, fragmentText.data(), fragmentText.size()) == 1 &&
        EVP_DigestUpdate(md5, lengths, sizeof(lengths)) == 1 && EVP_DigestFinal_ex(md5, digest, &digestLength) == 1;
    EVP_MD_CTX_free(md5);
    if (!ok || digestLength != 16)
        return core::string();
    char hex[33] = {};
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + i * 2, 3, "%02x", digest[i]);
    return core::string(hex);
}

bool CompileGlslProgram(GlslGpuProgramGLES& program, int fogMode, const core::string& V, const core::string& F,
                        VertexChannelBindings& bindings)
{
    const GLuint P = program.GetGLProgram(fogMode);
    const GLuint P0 = program.GetGLProgram(0);
    GLESEntryPoints& entry = *EntryPoints();
    const bool cache = CacheUsable() && entry.glProgramBinary != nullptr && entry.glGetProgramBinary != nullptr;
    core::string cacheFile;
    if (cache)
    {
        cacheFile = CachePath() + CompiledProgramCacheName(V, F);
        core::string stored;
        // Empty name: the digest failed, so the name cannot tell programs apart.
        if (cacheFile.size() == CachePath().size())
            cacheFile.clear();
        // A file of fewer than 4 bytes holds no format: a miss.
        if (!cacheFile.empty() && ReadFileToString(stored, cacheFile) && stored.size() >= 4)
        {
            bool bound = true;
            if (fogMode == 0)
                bound = BindGlslAttributes(V, bindings, P0);
            else
                CopyAttributeBindings(P, P0);
            uint32_t format = 0;
            std::memcpy(&format, stored.data(), 4);
            if (bound && IsKnownBinaryFormat(format))
            {
                ((ProgramBinaryFn)entry.glProgramBinary)(P, format, stored.data() + 4, (GLint)(stored.size() - 4));
                GLint linked = 0;
                gGL.glGetProgramiv(P, GL_LINK_STATUS, &linked);
                if (linked == GL_TRUE)
                    return true;
            }
        }
    }

    if (GetGraphicsCaps().gles.maxVertexTextureUnits == 0 &&
        (V.find("texture2D") != core::string::npos || V.find("tex2D") != core::string::npos))
    {
        ErrorString(Format("GLES20: %s:\n", CurrentShaderName()));
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }

    const GLuint vertexShader = gGL.glCreateShader(GL_VERTEX_SHADER);
    program.m_VertexShaders[fogMode] = vertexShader;
    if (fogMode == 0)
        BindGlslAttributes(V, bindings, P0);
    else
        CopyAttributeBindings(P, P0);
    if (!CompileGlslShader(vertexShader, 0, V.c_str()))
        return false;

    const GLuint fragmentShader = gGL.glCreateShader(GL_FRAGMENT_SHADER);
    program.m_FragmentShaders[fogMode] = fragmentShader;
    const size_t headerEnd = FragmentHeaderEnd(F);
    core::string fragment = F.substr(0, headerEnd);
    fragment += GetGraphicsCaps().gles.isAdrenoOrTegra ? "precision highp float;\n" : "precision mediump float;\n";
    fragment += F.substr(headerEnd);
    if (!CompileGlslShader(fragmentShader, 1, fragment.c_str()))
        return false;

    gGL.glAttachShader(P, vertexShader);
    gGL.glAttachShader(P, fragmentShader);
    gGL.glLinkProgram(P);
    GLint linked = 0;
    gGL.glGetProgramiv(P, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        PrintGlslLog(P, 2, nullptr);
        return false;
    }

    if (cache && !cacheFile.empty())
    {
        GLint length = 0;
        gGL.glGetProgramiv(P, GL_PROGRAM_BINARY_LENGTH_OES, &length);
        if (length > 0)
        {
            uint8_t* buffer = (uint8_t*)DUROZ_MALLOC(kMemGfxDevice, (size_t)length + 4);
            GLenum format = 0;
            ((GetProgramBinaryFn)entry.glGetProgramBinary)(P, length, nullptr, &format, buffer + 4);
            const uint32_t format32 = format;
            std::memcpy(buffer, &format32, 4);
            WriteBytesToFile(buffer, (size_t)length + 4, cacheFile);
            DUROZ_FREE(kMemGfxDevice, buffer);
        }
    }
    return true;
}

void QueryProgramUniforms(GLuint program, GpuProgramParameterList& list, PropertyNamesSet* names, bool registerTextures)
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    GLESEntryPoints& entry = *EntryPoints();
    if (caps.gles.hasUniformBuffers && entry.glGetActiveUniformBlockiv != nullptr && entry.glGetActiveUniformBlockName != nullptr &&
        entry.glUniformBlockBinding != nullptr)
    {
        GLint blocks = 0;
        gGL.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        list.ClearConstantBuffers();
        for (GLint b = 0; b < blocks; ++b)
        {
            char name[1024] = {};
            ((GetActiveUniformBlockNameFn)entry.glGetActiveUniformBlockName)(program, b, sizeof(name), nullptr, name);
            GLint size = 0;
            ((GetActiveUniformBlockivFn)entry.glGetActiveUniformBlockiv)(program, b, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            list.AddConstantBuffer(name, size, b);
            ((UniformBlockBindingFn)entry.glUniformBlockBinding)(program, b, b);
        }
    }

    GLint count = 0;
    gGL.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    const dynamic_array<BuiltinGLName>& builtins = BuiltinGLNames();
    for (GLint u = 0; u < count; ++u)
    {
        char reported[1024] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gGL.glGetActiveUniform(program, u, sizeof(reported), &length, &size, &type, reported);
        if (std::strcmp(reported, "_duroz_FogParams") == 0 || std::strcmp(reported, "_duroz_FogColor") == 0)
            continue;
        core::string name = reported;
        for (const BuiltinGLName& b : builtins)
        {
            if (b.gl == reported)
            {
                name = b.engine;
                break;
            }
        }
        if (name.compare(0, 3, "gl_") == 0)
            continue;

        GLint location = gGL.glGetUniformLocation(program, reported);
        int cbIndex = -1;
        if (location == -1 && entry.glGetActiveUniformsiv != nullptr)
        {
            const GLuint index = (GLuint)u;
            GLint offset = -1, block = -1;
            ((GetActiveUniformsivFn)entry.glGetActiveUniformsiv)(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
            ((GetActiveUniformsivFn)entry.glGetActiveUniformsiv)(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
            location = offset;
            cbIndex = block;
        }

        bool endsWithIndex = false;
        core::string baseName = name;
        if (IsGLSLArrayUniformName(name.c_str(), (int)name.size(), size, &endsWithIndex))
        {
            if (size >= 100)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                size = 99;
            }
            if (endsWithIndex)
            {
                baseName = name.substr(0, name.size() - 3);
                name = baseName + "0";
            }
        }
        // The GL name of element e for array location lookups.
        core::string glBase = reported;
        if (glBase.size() >= 3 && glBase.compare(glBase.size() - 3, 3, "[0]") == 0)
            glBase.resize(glBase.size() - 3);

        int columns = 0, kind = 0, rows = 0, dimension = 0;
        switch (type)
        {
            case GL_FLOAT: columns = 1; break;
            case GL_FLOAT_VEC2: columns = 2; break;
            case GL_FLOAT_VEC3: columns = 3; break;
            case GL_FLOAT_VEC4: columns = 4; break;
            case GL_INT:
                columns = 1;
                kind = 1;
                break;
            case GL_INT_VEC2:
                columns = 2;
                kind = 1;
                break;
            case GL_INT_VEC3:
                columns = 3;
                kind = 1;
                break;
            case GL_INT_VEC4:
                columns = 4;
                kind = 1;
                break;
            case GL_BOOL:
                columns = 1;
                kind = 2;
                break;
            case GL_BOOL_VEC2:
                columns = 2;
                kind = 2;
                break;
            case GL_BOOL_VEC3:
                columns = 3;
                kind = 2;
                break;
            case GL_BOOL_VEC4:
                columns = 4;
                kind = 2;
                break;
            case GL_FLOAT_MAT3: rows = columns = 3; break;
            case GL_FLOAT_MAT4: rows = columns = 4; break;
            case GL_SAMPLER_2D:
            case GL_SAMPLER_2D_SHADOW: dimension = kTexDim2D; break;
            case GL_SAMPLER_3D: dimension = kTexDim3D; break;
            case GL_SAMPLER_CUBE:
            case GL_SAMPLER_CUBE_SHADOW: dimension = kTexDimCUBE; break;
            default: break;
        }

        if (dimension != 0)
        {
            if (!registerTextures)
                continue;
            const int unit = (int)list.GetTextureParams().size();
            gGL.glUniform1i(location, unit);
            list.AddTextureParam(unit, -1, name.c_str(), dimension, names);
            continue;
        }
        if (columns == 0)
            continue;
        const auto add = [&](int at, const char* paramName) {
            if (rows != 0)
                list.AddMatrixParam(at, paramName, rows, columns, cbIndex, names);
            else
                list.AddVectorParam(at, kind, columns, paramName, cbIndex, names);
        };
        if (size > 1)
        {
            for (int e = 0; e < size; ++e)
            {
                char element[16];
                std::snprintf(element, sizeof(element), "[%d]", e);
                const GLint at = gGL.glGetUniformLocation(program, (glBase + element).c_str());
                add(at, (baseName + std::to_string(e).c_str()).c_str());
            }
        }
        else
            add(location, name.c_str());
    }
}

void FillProgramParameters(GLuint program, GpuProgramParameterList& list, PropertyNamesSet* names)
{
    if (program == 0)
        return;
    UseProgram(program);
    QueryProgramUniforms(program, list, names, true);
    for (const GpuProgramParameterList::ConstantBuffer& cb : list.GetConstantBuffers())
        GetGfxDevice().SetConstantBufferInfo(cb.name.index, cb.size);
}

namespace
{
    GLint FloatToUniformInteger(float v, bool boolean)
    {
        if (boolean)
            return v != 0.0f ? 1 : 0;
        if (!(v == v))
            return 0;
        if (v >= 2147483647.0f)
            return 2147483647;
        if (v <= -2147483648.0f)
            return (GLint)-2147483647 - 1;
        return (GLint)v;
    }

    // The cursor after the values of params: 16 bytes a vector, a count and its floats a matrix.
    const uint8_t* SkipValues(const dynamic_array<GpuProgramParameterList::ValueParameter>& params, const uint8_t* cursor)
    {
        for (const GpuProgramParameterList::ValueParameter& p : params)
        {
            if (p.rowCount == 1 && p.arraySize <= 1)
                cursor += 16;
            else
            {
                uint32_t floats = 0;
                std::memcpy(&floats, cursor, 4);
                cursor += 4 + 4 * (size_t)floats;
            }
        }
        return cursor;
    }
}

void UploadProgramValues(UniformCache& cache, GpuProgramParameterList& list, const BuiltinShaderParamValues* table, const uint8_t* cursor)
{
    if (list.GetState() == GpuProgramParameterList::kStateChanged)
        list.Finalize();
    for (const GpuProgramParameterList::ValueParameter& p : list.GetValueParams())
    {
        if (p.rowCount == 1 && p.arraySize <= 1)
        {
            const void* value = nullptr;
            if (cursor != nullptr)
            {
                value = cursor;
                cursor += 16;
            }
            else if (table != nullptr)
                value = &table->GetVectorParam(p.name.BuiltinIndex());
            if (value == nullptr)
                continue;
            if (p.type == 0)
            {
                SetUniformCached(cache, false, p.index, value, p.colCount);
                continue;
            }
            // Values travel as floats; GL reads integer and bool uniforms as integers.
            float floats[4];
            std::memcpy(floats, value, sizeof(floats));
            GLint integers[4];
            for (int c = 0; c < 4; ++c)
                integers[c] = FloatToUniformInteger(floats[c], p.type == 2);
            SetUniformCached(cache, true, p.index, integers, p.colCount);
            continue;
        }
        float matrix[16];
        const float* source = nullptr;
        if (cursor != nullptr)
        {
            uint32_t floats = 0;
            std::memcpy(&floats, cursor, 4);
            const size_t copied = floats < 16 ? floats : 16;
            std::memset(matrix, 0, sizeof(matrix));
            std::memcpy(matrix, cursor + 4, copied * 4);
            source = matrix;
            cursor += 4 + 4 * (size_t)floats;
        }
        else if (table != nullptr)
            source = table->GetMatrixParam(p.name.BuiltinIndex()).GetPtr();
        if (source == nullptr || p.index < 0)
            continue;
        if (p.rowCount == 3 && p.colCount == 3)
        {
            const float m3[9] = { source[0], source[1], source[2], source[4], source[5], source[6], source[8], source[9], source[10] };
            gGL.glUniformMatrix3fv(p.index, 1, GL_FALSE, m3);
        }
        else
            gGL.glUniformMatrix4fv(p.index, 1, GL_FALSE, source);
    }
}

GlslGpuProgramGLES::GlslGpuProgramGLES(const core::string& source, CreateGpuProgramOutput& output)
{
    m_ProgramKind = kGpuProgramKindGlslGLES;
    for (int f = 0; f < kFogModeCount; ++f)
    {
        m_VertexShaders[f] = m_FragmentShaders[f] = 0;
        m_FogColorLocations[f] = m_FogParamsLocations[f] = -1;
        m_FogFailed[f] = false;
    }
    output.SetPerFogModeParamsEnabled(true);
    if (source.empty())
        return;

    m_NotSupported = true;
    VertexChannelBindings& bindings = output.CreateChannelBindings();
    m_Words[0] = (int)gGL.glCreateProgram();
    core::string shared = source;
    core::string vertexSection, fragmentSection;
    ExtractGlslSection(vertexSection, "VERTEX", source, &shared);
    ExtractGlslSection(fragmentSection, "FRAGMENT", shared, &shared);
    const core::string vertexText = shared + vertexSection;
    const core::string fragmentText = shared + fragmentSection;

    if (!CompileGlslProgram(*this, 0, vertexText, fragmentText, bindings))
    {
        PrintGlslLog(GetGLProgram(0), 2, nullptr);
        PrintToConsole("Warning: Creation of shader '%s' failed.", CurrentShaderName());
        // An unlinked program must never become current.
        gGL.glDeleteProgram(GetGLProgram(0));
        m_Words[0] = 0;
        return;
    }
    m_VertexText = vertexText;
    m_Text = fragmentText;
    GpuProgramParameterList& list = output.CreateParameterList();
    FillProgramParameters(GetGLProgram(0), list, output.GetReferencedProperties());
    CreateUniformCache(m_UniformCaches[0], list, -1, -1);
    if ((int)list.GetTextureParams().size() <= GetGraphicsCaps().maxTexUnits)
        m_NotSupported = false;
    else
        PrintToConsole("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.", CurrentShaderName());
}

void GlslGpuProgramGLES::DestroyFogMode(int f)
{
    if (m_VertexShaders[f] != 0)
        gGL.glDeleteShader(m_VertexShaders[f]);
    if (m_FragmentShaders[f] != 0)
        gGL.glDeleteShader(m_FragmentShaders[f]);
    if (m_Words[f] != 0)
        gGL.glDeleteProgram((GLuint)m_Words[f]);
    m_VertexShaders[f] = m_FragmentShaders[f] = 0;
    m_Words[f] = 0;
    DestroyUniformCache(m_UniformCaches[f]);
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    for (int f = 0; f < kFogModeCount; ++f)
        DestroyFogMode(f);
}

int ApplyGlslProgram(GlslGpuProgramGLES& program, GpuProgramParameterList& list, const uint8_t* buffer)
{
    if (program.GetGLProgram(0) == 0)
        return 0;
    int f = CurrentFogMode();
    if (program.GetGLProgram(f) == 0)
        f = 0;
    UseProgram(program.GetGLProgram(f));
    UniformCache& cache = program.m_UniformCaches[f];
    UploadProgramValues(cache, list, nullptr, buffer);

    // Texture records follow the plain values and every uniform-block value.
    const uint8_t* cursor = buffer;
    if (cursor != nullptr)
    {
        cursor = SkipValues(list.GetValueParams(), cursor);
        for (const GpuProgramParameterList::ConstantBuffer& cb : list.GetConstantBuffers())
            cursor = SkipValues(cb.valueParams, cursor);
        GfxDevice& device = GetGfxDevice();
        for (const GpuProgramParameterList::TextureParameter& t : list.GetTextureParams())
        {
            ShaderLab::TextureBinding binding;
            std::memcpy(&binding, cursor, sizeof(binding));
            cursor += sizeof(binding);
            device.SetTexture(kShaderFragment, t.index, t.index, binding.textureID, (TextureDimension)binding.Dimension(), binding.mipBias);
            if (t.index <= 7)
                device.SetTextureTransform(t.index, (TextureDimension)binding.Dimension(), (TexGenMode)binding.TexGen(),
                                           binding.IsIdentityMatrix(), binding.matrix.GetPtr());
        }
    }

    if (f == 0)
        return 0;
    const GfxFogParams& fog = GetGfxDevice().GetFogParams();
    if (program.m_FogColorLocations[f] >= 0)
        SetFloat4(cache, program.m_FogColorLocations[f], fog.color);
    float params[4] = { fog.density * 1.2011224f, fog.density * 1.442695f, 0.0f, 0.0f };
    if (f == kFogLinear)
    {
        const float d = fog.end - fog.start;
        const float g = std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
        params[2] = -g;
        params[3] = fog.end * g;
    }
    if (program.m_FogParamsLocations[f] >= 0)
        SetFloat4(cache, program.m_FogParamsLocations[f], params);
    return f;
}

int CreateFogVariant(GlslGpuProgramGLES& program, int f, GpuProgramParameterList& list, VertexChannelBindings& bindings)
{
    if (f <= 0 || f >= kFogModeCount || program.m_FogFailed[f] || program.m_Text.empty())
        return 0;
    if (program.GetGLProgram(f) != 0)
        return f;
    core::string vertexText = program.m_VertexText;
    core::string fragmentText = program.m_Text;
    if (!PatchShaderFog(vertexText, fragmentText, f, HasRoomForFogVaryings(vertexText)))
    {
        PrintToConsole("failed to patch fog code into shader");
        program.m_FogFailed[f] = true;
        return 0;
    }
    program.m_Words[f] = (int)gGL.glCreateProgram();
    if (!CompileGlslProgram(program, f, vertexText, fragmentText, bindings))
    {
        program.DestroyFogMode(f);
        program.m_FogFailed[f] = true;
        return 0;
    }
    const GLuint P = program.GetGLProgram(f);
    FillProgramParameters(P, list, nullptr);
    program.m_FogParamsLocations[f] = gGL.glGetUniformLocation(P, "_duroz_FogParams");
    program.m_FogColorLocations[f] = gGL.glGetUniformLocation(P, "_duroz_FogColor");
    list.Finalize();
    CreateUniformCache(program.m_UniformCaches[f], list, program.m_FogParamsLocations[f], program.m_FogColorLocations[f]);
    return f;
}

bool InitCompiledProgramCacheGLES()
{
    const core::string& renderer = GetGraphicsCaps().rendererString;
    if (renderer.find("Immersion") != core::string::npos || renderer.find("GC1000") != core::string::npos)
        return false;
    GLESEntryPoints& entry = *EntryPoints();
    if (entry.glGetProgramBinary == nullptr || entry.glProgramBinary == nullptr)
        return false;
    GLint formats = 0;
    gGL.glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
    if (formats <= 0)
        return false;
    CachePath() = GetTemporaryCachePath() + "/DurozShaderCache/";
    if (!IsDirectoryCreated(CachePath()))
        CreateDirectory(CachePath());
    return true;
}

void ClearCompiledProgramCache()
{
    if (CachePath().empty())
        return;
    DeleteFileOrDirectory(CachePath());
    CreateDirectory(CachePath());
}

const char* GetCompiledProgramCachePath() { return CachePath().c_str(); }

void SetCompiledProgramCachePathForTesting(const char* path)
{
    CachePath() = path != nullptr ? path : "";
}

namespace
{
    GpuProgram* MakeGlslProgram(const core::string& source, CreateGpuProgramOutput& output, int)
    {
        return DUROZ_NEW(GlslGpuProgramGLES, kMemGfxDevice)(source, output);
    }
}

void InstallGlslGpuPrograms()
{
    SetGlslGpuProgramFactory(MakeGlslProgram);
    SetCompiledProgramCacheInit(InitCompiledProgramCacheGLES);
}

void GlslUniformSetter::SetUniformVector(int valueKind, int location, const void* values, int columns)
{
    SetUniformCached(*cache, valueKind != 0, location, values, columns);
}

void GlslUniformSetter::SetUniformMatrix4(int location, const float matrix[16])
{
    gGL.glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

void GlslUniformSetter::SetUniformTexture(int unit, int sampler, int dimension, int textureID)
{
    device->SetTexture(kShaderFragment, unit, sampler, textureID, (TextureDimension)dimension, std::numeric_limits<float>::infinity());
}
