// Built-in shader parameters: their names and numbering, the block of their current values
// in the device, the fixed-function light set-up, and vertex channel bindings.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Properties/TexEnv.h"

// Fixes the slot numbers of the built-in shader parameters, stores their current values by slot,
// and describes how mesh channels feed shader inputs. Callers turn a name into a slot through the
// lookups, then read or write that slot in BuiltinShaderParamValues. The counts size the value
// arrays, and the enums name those slots that code addresses directly. Vector, matrix, texture and
// per-instance slots are numbered separately, so an index has meaning only together with its kind.
enum
{
    kShaderVecCount = 118,
    kShaderMatCount = 15,
    kShaderTexEnvCount = 14,
    kShaderInstanceMatCount = 15,
    kShaderInstanceVecCount = 1
};

// Each value is the position of a name in the vector list of the source file, and both must change
// together. The four light bases are 8 apart, one slot per light.
enum BuiltinShaderVectorParam
{
    kShaderVecLight0Diffuse = 0,
    kShaderVecLight0Position = 8,
    kShaderVecLight0SpotDirection = 16,
    kShaderVecLight0Atten = 24,
    kShaderVecLightModelAmbient = 32,
    kShaderVecFogStart = 73,
    kShaderVecFogEnd = 74,
    kShaderVecFogDensity = 75,
    kShaderVecFogColor = 76,
    kShaderVecFFColor = 101,
    kShaderVecFFTextureEnvColor0 = 102,
    kShaderVecFFMatEmission = 110,
    kShaderVecFFMatAmbient = 111,
    kShaderVecFFMatDiffuse = 112,
    kShaderVecFFMatSpecular = 113,
    kShaderVecFFMatShininess = 114,
    kShaderVecFFAlphaTestRef = 115,
    kShaderVecFFFogColor = 116,
    kShaderVecFFFogParams = 117
};

enum BuiltinShaderMatrixParam
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatWorldToCamera = 3,
    kShaderMatCameraToWorld = 4,
    // First of four consecutive shadow matrices, 5 to 8.
    kShaderMatWorldToShadow = 5,
    kShaderMatProjector = 10,
    kShaderMatProjectorDistance = 11,
    kShaderMatProjectorClip = 12
};

// Numbered apart from the matrices above: 0 is the model-view-projection matrix here but the view
// matrix there.
enum BuiltinShaderInstanceMatrixParam
{
    kShaderInstanceMatMVP = 0,
    kShaderInstanceMatMV = 1,
    kShaderInstanceMatM = 2,
    kShaderInstanceMatInvM = 3,
    kShaderInstanceMatTransMV = 4,
    kShaderInstanceMatInvTransMV = 5,
    // First of eight texture matrices, 6 to 13, which is why the normal matrix is 14.
    kShaderInstanceMatTexture0 = 6,
    kShaderInstanceMatNormalMatrix = 14
};

enum BuiltinShaderInstanceVectorParam
{
    kShaderInstanceVecScale = 0
};

// Plain storage without range checks: an index must be below the count of its kind. Instance
// matrices have names and slots but are not stored here.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();

    const Vector4f& GetVectorParam(int index) const { return m_Vectors[index]; }
    const Matrix4x4f& GetMatrixParam(int index) const { return m_Matrices[index]; }
    const ShaderLab::TexEnv& GetTexEnvParam(int index) const { return m_TexEnvs[index]; }
    const Vector4f& GetInstanceVectorParam(int index) const { return m_InstanceVectors[index]; }

    // Writes through these references change the block directly, and nothing records that a value
    // changed.
    Vector4f& GetWritableVectorParam(int index) { return m_Vectors[index]; }
    Matrix4x4f& GetWritableMatrixParam(int index) { return m_Matrices[index]; }
    ShaderLab::TexEnv& GetWritableTexEnvParam(int index) { return m_TexEnvs[index]; }

    void SetVectorParam(int index, const Vector4f& value) { m_Vectors[index] = value; }
    void SetMatrixParam(int index, const Matrix4x4f& value) { m_Matrices[index] = value; }
    void SetInstanceVectorParam(int index, const Vector4f& value) { m_InstanceVectors[index] = value; }

private:
    Vector4f m_Vectors[kShaderVecCount];
    Matrix4x4f m_Matrices[kShaderMatCount];
    ShaderLab::TexEnv m_TexEnvs[kShaderTexEnvCount];
    Vector4f m_InstanceVectors[kShaderInstanceVecCount];
};

// Optional before the lookups, which build the tables themselves.
void InitBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();

// On a miss or a null name these return false and leave the index untouched.
bool FindBuiltinVectorParam(const char* name, int* index);
bool FindBuiltinMatrixParam(const char* name, int* index);
bool FindBuiltinTextureParam(const char* name, int* index);
bool FindBuiltinInstanceMatrixParam(const char* name, int* index);
bool FindBuiltinInstanceVectorParam(const char* name, int* index);

// An index out of range gives null. Aliases are not returned, only the name that defines the slot.
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTextureParamName(int index);
const char* GetBuiltinInstanceMatrixParamName(int index);

class GfxDevice;
// Turns one fixed-function light into the built-in light vectors of that index, in view space.
void SetupVertexLight(GfxDevice& device, int lightIndex, const GfxVertexLight& light);

// Mesh source channels.
enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTangent = 5,
    kShaderChannelCount = 6
};

// Shader vertex inputs.
enum VertexComponent
{
    kVertexCompNone = 0,
    kVertexCompVertex = 1,
    kVertexCompColor = 2,
    kVertexCompNormal = 3,
    kVertexCompTexCoord = 4,
    kVertexCompTexCoord0 = 5,
    kVertexCompCount = 29
};

ShaderChannel ChannelFromName(const char* name);

// Maps each shader input to at most one mesh channel, while one channel may feed several inputs.
// The masks hold one bit per target or source; 29 targets fit in 32 bits.
class VertexChannelBindings
{
public:
    enum
    {
        // Lies above all source channels, so it cannot be mistaken for one in the byte array.
        kUnbound = 255
    };

    VertexChannelBindings();

    void Bind(int source, int target);
    void Unbind(int target);

    uint32_t GetTargetMap() const { return m_TargetMap; }
    // Holds the sources bound since construction, including those whose target was unbound later.
    uint32_t GetSourceMap() const { return m_SourceMap; }
    // The target is not range-checked here, unlike in Bind and Unbind.
    int GetSourceForTarget(int target) const { return m_Channels[target] == kUnbound ? -1 : m_Channels[target]; }
    bool IsDefault() const { return m_IsDefault; }

    bool operator==(const VertexChannelBindings& other) const;
    bool operator!=(const VertexChannelBindings& other) const { return !(*this == other); }

private:
    uint32_t m_TargetMap;
    uint32_t m_SourceMap;
    uint8_t m_Channels[kVertexCompCount];
    bool m_IsDefault;
};
