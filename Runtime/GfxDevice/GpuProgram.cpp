/*
 * Decides from a program text's prefix whether a renderer can take it, and passes GLSL ES source
 * to the installed factory, which gets a CreateGpuProgramOutput to fill with parameters, channel
 * bindings and errors. Parameters are added to a list that keeps a running byte size; Finalize
 * then sorts them and builds the name index, and PrepareValues packs the values of a property
 * sheet in that sorted order. Constant buffers have to be added before the parameters that refer
 * to them by position. The factory pointer is shared by the whole process and must be set before
 * GLSL ES texts can yield programs.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"

using ShaderLab::FastPropertyName;

namespace
{
    // Bytes reserved per parameter in the value buffer. A matrix takes 68: a 4-byte element count
    // and up to 16 floats of 4 bytes. PrepareValues advances by what it really writes, so these
    // sizes must not fall below that.
    enum
    {
        kVectorBytes = 16,
        kMatrixBytes = 68,
        kTextureBytes = 80,
        kBufferBytes = 4
    };

    GlslGpuProgramFactory& Factory()
    {
        // Being local to the function, the pointer is ready on first use, even when a static
        // initializer elsewhere installs the factory.
        static GlslGpuProgramFactory factory = nullptr;
        return factory;
    }

    bool StartsWith(const char* text, const char* prefix)
    {
        return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
    }

    // Matched as prefixes, so "vs_4_0" also covers longer profile names that begin with it. The
    // order is irrelevant because any match gives the same result.
    const char* const kOtherPlatformPrefixes[] = {
        "vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11", "vs_4_0",
        "vs_5_0", "ps_dx11", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0", "vs_360", "ps_360",
        "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps", "sce_vp_psp2", "sce_fp_psp2", "sce_vs", "sce_ps", "sce_hs",
        "sce_ds", "sce_gs"
    };

    enum TextKind
    {
        kTextDesktop,
        kTextGLES3,
        kTextGLES,
        kTextATIfs,
        kTextOtherPlatform,
        kTextUnknown
    };

    TextKind ClassifyProgramText(const char* text)
    {
        if (StartsWith(text, "!!ARBvp1.0") || StartsWith(text, "3.0-!!ARBvp1.0") || StartsWith(text, "!!ARBfp1.0") ||
            StartsWith(text, "3.0-!!ARBfp1.0") || StartsWith(text, "!!GLSL"))
            return kTextDesktop;
        // Must be tested before "!!GLES", which is a prefix of it and would otherwise claim GLES3
        // texts.
        if (StartsWith(text, "!!GLES3"))
            return kTextGLES3;
        if (StartsWith(text, "!!GLES"))
            return kTextGLES;
        if (StartsWith(text, "!!ATIfs1.0"))
            return kTextATIfs;
        for (const char* prefix : kOtherPlatformPrefixes)
        {
            if (StartsWith(text, prefix))
                return kTextOtherPlatform;
        }
        return kTextUnknown;
    }

    // Matches the two ES 2.0 renderers only; the ES 3.0 and camera renderers are refused "!!GLES"
    // texts.
    bool RunsGLES2(int renderer) { return renderer == kGfxRendererOpenGLES20Mobile || renderer == kGfxRendererOpenGLES20Desktop; }

    void LogATIfs() { PrintToConsole("@TODO: found ATIfs1.0 shader; those are not supported anymore\n"); }
}

void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory) { Factory() = factory; }
GlslGpuProgramFactory GetGlslGpuProgramFactory() { return Factory(); }

bool IsGpuProgramTextSupported(int renderer, const char* text)
{
    // Tested before the null check, so this renderer accepts even a null text.
    if (renderer == kGfxRendererAnyProgram)
        return true;
    if (text == nullptr)
        return false;
    switch (ClassifyProgramText(text))
    {
        case kTextDesktop: return false;
        case kTextGLES3: return renderer == kGfxRendererOpenGLES30;
        case kTextGLES: return RunsGLES2(renderer);
        case kTextATIfs: LogATIfs(); return false;
        case kTextOtherPlatform: return false;
        // Unknown text counts as supported so that it reaches CreateGpuProgramFromText, which
        // reports it as an error text, an empty one or an unrecognized one.
        case kTextUnknown: return true;
    }
    return true;
}

// Returns null whenever no program results. Texts for another platform or renderer, or a missing
// factory, give null without recording an error; only empty and unrecognized texts add one to the
// output.
GpuProgram* CreateGpuProgramFromText(int renderer, const core::string& text, CreateGpuProgramOutput& output)
{
    switch (ClassifyProgramText(text.c_str()))
    {
        case kTextDesktop:
        case kTextOtherPlatform:
            return nullptr;
        case kTextGLES3:
            if (renderer != kGfxRendererOpenGLES30 || Factory() == nullptr)
                return nullptr;
            // Drops the 7 characters of "!!GLES3", so the factory sees pure source; the case below
            // drops the 6 of "!!GLES".
            return Factory()(text.substr(7), output, renderer);
        case kTextGLES:
            if (!RunsGLES2(renderer) || Factory() == nullptr)
                return nullptr;
            return Factory()(text.substr(6), output, renderer);
        case kTextATIfs:
            LogATIfs();
            return nullptr;
        case kTextUnknown:
            break;
    }
    // This marker is only logged to the console; no entry is added to the output's errors.
    if (text == "!!error")
    {
        PrintToConsole("Shader had programs with errors, disabling subshader\n");
        return nullptr;
    }
    if (text.empty())
    {
        output.CreateErrors().AddShaderError("Empty program string", -1, false);
        return nullptr;
    }
    core::string message("Unrecognized program string: ");
    // Quotes at most the first 10 characters, which keeps the message short for a long source.
    message += text.substr(0, 10);
    message += " ...";
    output.CreateErrors().AddShaderError(message, -1, false);
    return nullptr;
}

bool PropertyNamesSet::Insert(int nameID)
{
    // The names stay sorted and unique, which the binary search relies on. Inserting 5 into {3, 8}
    // finds the position of 8 and gives {3, 5, 8}.
    int* pos = std::lower_bound(names.begin(), names.end(), nameID);
    if (pos != names.end() && *pos == nameID)
        return false;
    names.insert(pos, nameID);
    return true;
}

GpuProgramParameterList::GpuProgramParameterList()
    : m_ValueParams(kMemGfxDevice)
    , m_NamedParams(kMemGfxDevice)
    , m_TextureParams(kMemGfxDevice)
    , m_BufferParams(kMemGfxDevice)
    , m_ConstantBuffers(kMemGfxDevice)
    , m_ValuesSize(0)
    , m_State(kStateNew)
{
}

void GpuProgramParameterList::AddToNames(const FastPropertyName& name, int bytes, PropertyNamesSet* outNames)
{
    if (outNames == nullptr || name.IsBuiltin())
        return;
    // A name shared by several programs or parameters adds its bytes once, with the size given at
    // its first insertion.
    if (outNames->Insert(name.index))
        outNames->valueSize += bytes;
}

// A negative index selects the plain list. An undeclared buffer logs an error and yields null, on
// which the callers drop the parameter. The pointer should not be kept across AddConstantBuffer,
// which can move the elements.
dynamic_array<GpuProgramParameterList::ValueParameter>* GpuProgramParameterList::ListFor(int cbIndex)
{
    if (cbIndex < 0)
        return &m_ValueParams;
    if (cbIndex >= (int)m_ConstantBuffers.size())
    {
        ErrorString("Shader parameter names a constant buffer that was not declared");
        return nullptr;
    }
    return &m_ConstantBuffers[cbIndex].valueParams;
}

// The state is left alone because an empty buffer adds nothing to the name index; its parameters
// mark the change when they arrive.
int GpuProgramParameterList::AddConstantBuffer(const char* name, int size, int bindIndex)
{
    ConstantBuffer& cb = m_ConstantBuffers.emplace_back();
    cb.name.Init(name);
    cb.size = size;
    cb.bindIndex = bindIndex;
    return (int)m_ConstantBuffers.size() - 1;
}

void GpuProgramParameterList::ClearConstantBuffers()
{
    m_ConstantBuffers.clear();
    m_State = kStateChanged;
}

void GpuProgramParameterList::AddVectorParam(int index, int type, int colCount, const char* name, int cbIndex, PropertyNamesSet* outNames)
{
    int builtin = 0;
    // Built-ins go to a fixed slot instead of the lists: they take no space in the value buffer
    // and are not reported in outNames. A second parameter of the same built-in overwrites the
    // slot.
    if (FindBuiltinInstanceVectorParam(name, &builtin))
    {
        BuiltinShaderParamIndex& b = m_BuiltinParams.vec[builtin];
        b.gpuIndex = index;
        b.rowCount = 1;
        b.colCount = (uint16_t)colCount;
        // Stores the buffer's name index, not its position, and -1 when the parameter is outside a
        // declared buffer.
        b.cbID = cbIndex >= 0 && cbIndex < (int)m_ConstantBuffers.size() ? m_ConstantBuffers[cbIndex].name.index : -1;
        return;
    }
    dynamic_array<ValueParameter>* list = ListFor(cbIndex);
    if (list == nullptr)
        return;
    ValueParameter p;
    p.name.Init(name);
    p.index = index;
    p.arraySize = 1;
    p.type = type;
    p.rowCount = 1;
    p.colCount = (uint8_t)colCount;
    list->push_back(p);
    // Scalars also count 16 bytes, since WriteValue pads them to four floats.
    m_ValuesSize += kVectorBytes;
    m_State = kStateChanged;
    AddToNames(p.name, kVectorBytes, outNames);
}

void GpuProgramParameterList::AddMatrixParam(int index, const char* name, int rowCount, int colCount, int cbIndex, PropertyNamesSet* outNames)
{
    int builtin = 0;
    if (FindBuiltinInstanceMatrixParam(name, &builtin))
    {
        BuiltinShaderParamIndex& b = m_BuiltinParams.mat[builtin];
        b.gpuIndex = index;
        b.rowCount = (uint16_t)rowCount;
        b.colCount = (uint16_t)colCount;
        b.cbID = cbIndex >= 0 && cbIndex < (int)m_ConstantBuffers.size() ? m_ConstantBuffers[cbIndex].name.index : -1;
        return;
    }
    dynamic_array<ValueParameter>* list = ListFor(cbIndex);
    if (list == nullptr)
        return;
    ValueParameter p;
    p.name.Init(name);
    p.index = index;
    p.arraySize = 1;
    p.type = 0;
    p.rowCount = (uint8_t)rowCount;
    p.colCount = (uint8_t)colCount;
    list->push_back(p);
    // Reserves the full 68 bytes whatever the row and column counts, because the element count is
    // known only when the sheet is read.
    m_ValuesSize += kMatrixBytes;
    m_State = kStateChanged;
    AddToNames(p.name, kMatrixBytes, outNames);
}

void GpuProgramParameterList::AddTextureParam(int index, int samplerIndex, const char* name, int dimension, PropertyNamesSet* outNames)
{
    TextureParameter t;
    t.name.Init(name);
    t.index = index;
    t.samplerIndex = samplerIndex;
    t.dimension = dimension;
    // Textures keep the order they were added in; Finalize does not sort them, and their values
    // are written in this order.
    m_TextureParams.push_back(t);
    m_ValuesSize += kTextureBytes;
    m_State = kStateChanged;
    AddToNames(t.name, kTextureBytes, outNames);
}

void GpuProgramParameterList::AddBufferParam(int index, const char* name, PropertyNamesSet* outNames)
{
    BufferParameter b;
    b.name.Init(name);
    b.index = index;
    m_BufferParams.push_back(b);
    // The state is not marked as changed: compute buffers are neither sorted nor entered in the
    // name index.
    m_ValuesSize += kBufferBytes;
    AddToNames(b.name, kBufferBytes, outNames);
}

// Sorts the value lists by name and rebuilds the index from scratch. Sorting moves elements, so
// pointers obtained from FindParam earlier may then refer to other parameters.
void GpuProgramParameterList::Finalize()
{
    if (m_State != kStateChanged)
    {
        m_State = kStateFinalized;
        return;
    }
    m_NamedParams.clear();
    const auto byName = [](const ValueParameter& a, const ValueParameter& b) { return a.name.index < b.name.index; };
    std::stable_sort(m_ValueParams.begin(), m_ValueParams.end(), byName);
    // Positions are recorded after the sort so that they match the final order. Plain position 3
    // becomes 0x0003FFFF; position 2 in constant buffer 1 becomes 0x00020001.
    for (size_t i = 0; i < m_ValueParams.size(); ++i)
        m_NamedParams.push_back({ m_ValueParams[i].name.index, 0xFFFFu | ((uint32_t)i << 16) });
    for (size_t c = 0; c < m_ConstantBuffers.size(); ++c)
    {
        dynamic_array<ValueParameter>& list = m_ConstantBuffers[c].valueParams;
        std::stable_sort(list.begin(), list.end(), byName);
        for (size_t i = 0; i < list.size(); ++i)
            m_NamedParams.push_back({ list[i].name.index, (uint32_t)c | ((uint32_t)i << 16) });
    }
    // The stable sort keeps entries of equal name in insertion order: the plain list first, then
    // the constant buffers by position.
    std::stable_sort(m_NamedParams.begin(), m_NamedParams.end(),
                     [](const NameToValueIndex& a, const NameToValueIndex& b) { return a.nameID < b.nameID; });
    m_State = kStateFinalized;
}

// Searches linearly, so it works before Finalize too. The plain list wins over constant buffers,
// reported as -1; when nothing is found, outCBIndex is left untouched.
const GpuProgramParameterList::ValueParameter* GpuProgramParameterList::FindParam(int nameID, int* outCBIndex) const
{
    for (const ValueParameter& p : m_ValueParams)
    {
        if (p.name.index == nameID)
        {
            if (outCBIndex != nullptr)
                *outCBIndex = -1;
            return &p;
        }
    }
    for (size_t c = 0; c < m_ConstantBuffers.size(); ++c)
    {
        for (const ValueParameter& p : m_ConstantBuffers[c].valueParams)
        {
            if (p.name.index == nameID)
            {
                if (outCBIndex != nullptr)
                    *outCBIndex = (int)c;
                return &p;
            }
        }
    }
    return nullptr;
}

const GpuProgramParameterList::TextureParameter* GpuProgramParameterList::FindTextureParam(int nameID, int index) const
{
    for (const TextureParameter& t : m_TextureParams)
    {
        // Both name and index must match, so one texture property bound at two indices stays two
        // separate parameters.
        if (t.name.index == nameID && t.index == index)
            return &t;
    }
    return nullptr;
}

namespace
{
    uint8_t* WriteValue(const GpuProgramParameterList::ValueParameter& p, const ShaderLab::PropertySheet& props, uint8_t* out)
    {
        // Matrices and arrays are written as a count followed by that many floats, capped at 16 to
        // stay within the reserved 68 bytes. With fewer values the record is shorter, and a reader
        // has to use the count to find the next one.
        if (p.rowCount != 1 || p.arraySize > 1)
        {
            const int wanted = std::max(16, p.rowCount * p.arraySize * p.colCount);
            int count = 0;
            const float* values = props.FindMatrix(p.name, wanted, &count);
            count = std::min(count, 16);
            std::memcpy(out, &count, sizeof(count));
            std::memcpy(out + sizeof(count), values, count * sizeof(float));
            return out + sizeof(count) + count * sizeof(float);
        }
        // A scalar of 0.5 is written as 0.5, 0, 0, 0, so single values and vectors both advance
        // the output by 16 bytes.
        float written[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        if (p.colCount == 1)
            written[0] = *props.FindValue(p.name);
        else
            std::memcpy(written, props.FindVector(p.name), sizeof(written));
        std::memcpy(out, written, sizeof(written));
        return out + sizeof(written);
    }
}

uint8_t* GpuProgramParameterList::PrepareValues(const ShaderLab::PropertySheet& props, uint8_t* buffer)
{
    // Needed before writing, as the byte layout follows the sorted lists. Whoever reads the buffer
    // must walk them in the same order: plain values, constant buffers, textures, compute buffers.
    if (m_State == kStateChanged)
        Finalize();
    uint8_t* out = buffer;
    for (const ValueParameter& p : m_ValueParams)
        out = WriteValue(p, props, out);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
    {
        for (const ValueParameter& p : cb.valueParams)
            out = WriteValue(p, props, out);
    }
    for (const TextureParameter& t : m_TextureParams)
    {
        ShaderLab::TextureBinding binding;
        props.FindTexEnv(t.name, t.dimension)->PrepareBinding(t.name, ShaderLab::FastPropertyName(), props, binding);
        // The binding is copied as raw bytes, so its size has to agree with kTextureBytes for
        // GetValuesSize to cover the buffer.
        std::memcpy(out, &binding, sizeof(binding));
        out += sizeof(binding);
    }
    for (const BufferParameter& b : m_BufferParams)
    {
        const ComputeBufferID* handle = props.FindBuffer(b.name);
        std::memcpy(out, handle, sizeof(int));
        out += sizeof(int);
    }
    return out;
}

CreateGpuProgramOutput::CreateGpuProgramOutput()
    : m_PerFogModeParamsEnabled(false)
    , m_Params(nullptr)
    , m_Errors(nullptr)
    , m_ChannelBindings(nullptr)
    , m_ReferencedProperties(nullptr)
{
}

// Frees the three objects created here. The referenced-property set is only borrowed through
// SetReferencedProperties and stays with its owner.
CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    if (m_Params != nullptr)
        DUROZ_DELETE(m_Params, kMemGfxDevice);
    if (m_Errors != nullptr)
        DUROZ_DELETE(m_Errors, kMemGfxDevice);
    if (m_ChannelBindings != nullptr)
        DUROZ_DELETE(m_ChannelBindings, kMemGfxDevice);
}

// Starts over with an empty list; a reference from an earlier call is dangling afterwards.
// CreateChannelBindings behaves the same way.
GpuProgramParameterList& CreateGpuProgramOutput::CreateParameterList()
{
    if (m_Params != nullptr)
        DUROZ_DELETE(m_Params, kMemGfxDevice);
    m_Params = DUROZ_NEW(GpuProgramParameterList, kMemGfxDevice)();
    return *m_Params;
}

VertexChannelBindings& CreateGpuProgramOutput::CreateChannelBindings()
{
    if (m_ChannelBindings != nullptr)
        DUROZ_DELETE(m_ChannelBindings, kMemGfxDevice);
    m_ChannelBindings = DUROZ_NEW(VertexChannelBindings, kMemGfxDevice)();
    return *m_ChannelBindings;
}

ShaderErrors& CreateGpuProgramOutput::CreateErrors()
{
    // Unlike the two methods above, this keeps an existing object, so errors from several steps
    // accumulate.
    if (m_Errors == nullptr)
        m_Errors = DUROZ_NEW(ShaderErrors, kMemGfxDevice)();
    return *m_Errors;
}
