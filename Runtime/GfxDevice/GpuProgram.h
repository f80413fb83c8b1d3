// GPU program objects, the record program creation fills, the parameter list of a program with
// the routine that turns a property sheet into the value buffer the devices upload, and the
// program-text kinds a device accepts.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"

class ShaderErrors;
namespace ShaderLab
{
    class PropertySheet;
}

class GpuProgram
{
public:
    virtual ~GpuProgram() {}
    virtual void ApplyProgram() = 0;
    virtual bool IsSupported() const = 0;
};

class GpuProgramGL : public GpuProgram
{
public:
    GpuProgramGL()
        : m_ProgramKind(-1)
        , m_NotSupported(false)
        , m_SecondFlag(false)
        , m_Reserved(0)
        , m_Words{ 0, 0, 0, 0 } {}
    bool IsSupported() const override { return !m_NotSupported; }
    int GetProgramKind() const { return m_ProgramKind; }

protected:
    int m_ProgramKind;
    bool m_NotSupported;
    bool m_SecondFlag;
    int m_Reserved;
    core::string m_Text;
    int m_Words[4];
};

enum
{
    kGpuProgramKindGlslGLES = 6
};

// Where a program reads one per-draw built-in; location -1 when it does not.
struct BuiltinShaderParamIndex
{
    int gpuIndex;
    uint16_t rowCount;
    uint16_t colCount;
    int cbID;

    BuiltinShaderParamIndex()
        : gpuIndex(-1)
        , rowCount(0)
        , colCount(0)
        , cbID(-1) {}
    bool IsValid() const { return gpuIndex >= 0; }
};

struct BuiltinShaderParamIndices
{
    BuiltinShaderParamIndex mat[kShaderInstanceMatCount];
    BuiltinShaderParamIndex vec[kShaderInstanceVecCount];
};

// Non-built-in property names a shader's programs read, with the bytes their values take.
struct PropertyNamesSet
{
    dynamic_array<int> names;
    int valueSize;

    PropertyNamesSet()
        : valueSize(0) {}
    // True when the name was not in the set yet.
    bool Insert(int nameID);
};

class GpuProgramParameterList
{
public:
    struct ValueParameter
    {
        ShaderLab::FastPropertyName name;
        int index;
        int arraySize;
        int type;
        uint8_t rowCount;
        uint8_t colCount;
    };
    struct TextureParameter
    {
        ShaderLab::FastPropertyName name;
        int index;
        int samplerIndex;
        int dimension;
    };
    struct NameToValueIndex
    {
        int nameID;
        uint32_t location; // bits 0-15 constant buffer (0xFFFF plain list), 16-31 position
    };
    struct BufferParameter
    {
        ShaderLab::FastPropertyName name;
        int index;
    };
    struct ConstantBuffer
    {
        ShaderLab::FastPropertyName name;
        dynamic_array<ValueParameter> valueParams;
        int size;
        int bindIndex;

        ConstantBuffer()
            : valueParams(kMemGfxDevice)
            , size(0)
            , bindIndex(0) {}
    };

    enum State
    {
        kStateNew = 0,
        kStateChanged = 1,
        kStateFinalized = 2
    };

    GpuProgramParameterList();
    virtual ~GpuProgramParameterList() {}

    void AddVectorParam(int index, int type, int colCount, const char* name, int cbIndex, PropertyNamesSet* outNames);
    void AddMatrixParam(int index, const char* name, int rowCount, int colCount, int cbIndex, PropertyNamesSet* outNames);
    void AddTextureParam(int index, int samplerIndex, const char* name, int dimension, PropertyNamesSet* outNames);
    void AddBufferParam(int index, const char* name, PropertyNamesSet* outNames);
    // Adds a constant buffer; later parameters name it by its position.
    int AddConstantBuffer(const char* name, int size, int bindIndex);
    void ClearConstantBuffers();

    void Finalize();
    const ValueParameter* FindParam(int nameID, int* outCBIndex) const;
    const TextureParameter* FindTextureParam(int nameID, int index) const;

    // Writes the values, packed, and returns the end of what it wrote; the buffer holds at
    // least GetValuesSize() bytes.
    uint8_t* PrepareValues(const ShaderLab::PropertySheet& props, uint8_t* buffer);

    const dynamic_array<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const dynamic_array<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const dynamic_array<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const dynamic_array<NameToValueIndex>& GetNameIndex() const { return m_NamedParams; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    int GetValuesSize() const { return m_ValuesSize; }
    int GetState() const { return m_State; }

private:
    void AddToNames(const ShaderLab::FastPropertyName& name, int bytes, PropertyNamesSet* outNames);
    dynamic_array<ValueParameter>* ListFor(int cbIndex);

    dynamic_array<ValueParameter> m_ValueParams;
    dynamic_array<NameToValueIndex> m_NamedParams;
    dynamic_array<TextureParameter> m_TextureParams;
    dynamic_array<BufferParameter> m_BufferParams;
    dynamic_array<ConstantBuffer> m_ConstantBuffers;
    BuiltinShaderParamIndices m_BuiltinParams;
    int m_ValuesSize;
    int m_State;
};

// What CreateGpuProgram hands back besides the program.
class CreateGpuProgramOutput
{
public:
    CreateGpuProgramOutput();
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    GpuProgramParameterList& CreateParameterList();
    VertexChannelBindings& CreateChannelBindings();
    ShaderErrors& CreateErrors();

    bool GetPerFogModeParamsEnabled() const { return m_PerFogModeParamsEnabled; }
    void SetPerFogModeParamsEnabled(bool enabled) { m_PerFogModeParamsEnabled = enabled; }
    GpuProgramParameterList* GetParameterList() const { return m_Params; }
    ShaderErrors* GetErrors() const { return m_Errors; }
    VertexChannelBindings* GetChannelBindings() const { return m_ChannelBindings; }
    PropertyNamesSet* GetReferencedProperties() const { return m_ReferencedProperties; }
    void SetReferencedProperties(PropertyNamesSet* set) { m_ReferencedProperties = set; }

private:
    bool m_PerFogModeParamsEnabled;
    GpuProgramParameterList* m_Params;
    ShaderErrors* m_Errors;
    VertexChannelBindings* m_ChannelBindings;
    PropertyNamesSet* m_ReferencedProperties;
};

bool IsGpuProgramTextSupported(int renderer, const char* text);
GpuProgram* CreateGpuProgramFromText(int renderer, const core::string& text, CreateGpuProgramOutput& output);

// Builds the GLSL ES program of a text (its prefix already removed); the GLSL program code
// installs it. Without one, GLSL ES texts give no program.
using GlslGpuProgramFactory = GpuProgram* (*)(const core::string& source, CreateGpuProgramOutput& output, int renderer);
void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory);
GlslGpuProgramFactory GetGlslGpuProgramFactory();
