// Draw preparation of the GL ES 2.0 device: per-draw values, and generated programs for passes
// without a GLSL program of their own.
#include <cmath>
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    const int kTopologyPoints = 5;

    Vector4f V4(const float* v) { return Vector4f(v[0], v[1], v[2], v[3]); }

    // Truncated, saturated at the 32-bit range; NaN gives 0.
    int32_t ToInteger(float v)
    {
        if (!(v == v))
            return 0;
        // The float nearest to 2147483647 is 2147483648, so this catches the values too large for
        // the cast below, whose result would be undefined.
        if (v >= 2147483647.0f)
            return 2147483647;
        if (v <= -2147483648.0f)
            return -2147483647 - 1;
        return (int32_t)v;
    }

    void ScaleUpper3x3(Matrix4x4f& m, float scale)
    {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                m.Get(r, c) *= scale;
    }

    Matrix4x4f Transposed(const Matrix4x4f& m)
    {
        Matrix4x4f t;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                t.Get(r, c) = m.Get(c, r);
        return t;
    }

    // Takes the matrix by value, so the caller's copy keeps its translation. The result turns and
    // scales directions without shifting them.
    Matrix4x4f WithoutTranslation(Matrix4x4f m)
    {
        m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.0f;
        return m;
    }

    // Elements 0 to 2 are the first column, so this measures the scale along x. Callers use it for
    // the other axes too, which fits uniform scale.
    float FirstColumnLength(const Matrix4x4f& m)
    {
        return std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    }

}

// Uploads straight to the program current in GL, with no cache in between, and does nothing for an
// invalid index. Storage is column-major, so the 3x3 form takes elements 0 to 2, 4 to 6 and 8 to
// 10, skipping the fourth of each column. GL ES 2.0 accepts only GL_FALSE for the transpose
// argument.
void GfxDeviceGLES20::SetBuiltinMatrix(const BuiltinShaderParamIndex& index, const Matrix4x4f& m)
{
    if (!index.IsValid())
        return;
    if (index.rowCount == 3 && index.colCount == 3)
    {
        const float m3[9] = { m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10] };
        gGL.glUniformMatrix3fv(index.gpuIndex, 1, GL_FALSE, m3);
    }
    else
        gGL.glUniformMatrix4fv(index.gpuIndex, 1, GL_FALSE, m.GetPtr());
}

// Condenses the state that selects a generated program into a key. Colours, fog distances and the
// alpha reference stay out of it: BeforeDrawCall passes them as values, so changing them needs no
// other program.
void GfxDeviceGLES20::BuildFixedFunctionKey(FixedFunctionKey& key) const
{
    key.Clear();
    key.lightCount = 0;
    if (m_LightingOn)
    {
        key.flags |= kFFLighting;
        key.lightCount = (uint8_t)m_EnabledLights;
        bool allDirectional = true;
        for (int i = 0; i < m_EnabledLights && i < kFixedFunctionLights; ++i)
        {
            // Each light owns four bits. Clearing them first makes the result independent of what
            // Clear left there; a light at index 2 with type 1 puts 0x100 into the field.
            key.lightTypes &= ~(0xFu << (4 * i));
            key.lightTypes |= (uint32_t)(m_LightTypes[i] & 0xF) << (4 * i);
            allDirectional = allDirectional && m_LightTypes[i] == kLightDirectional;
        }
        // Also holds when no light is enabled, since the loop then never turns it false.
        if (allDirectional)
            key.flags |= kFFAllLightsDirectional;
        if (m_SeparateSpecular)
            key.flags |= kFFSeparateSpecular;
        if (m_ColorMaterial == kColorMatEmission)
            key.flags |= kFFColorMaterialEmission;
        else if (m_ColorMaterial == kColorMatAmbientAndDiffuse)
            key.flags |= kFFColorMaterialAmbientDiffuse;
        else if (m_ColorMaterial != kColorMatDisabled)
            ErrorString("Unsupported color material mode");
    }
    if (!m_ColorFromMesh)
        key.flags |= kFFUniformColor;

    const int stages = m_UsedTextureUnits < kFixedFunctionStages ? m_UsedTextureUnits : (int)kFixedFunctionStages;
    key.stageCount = (uint8_t)stages;
    for (int i = 0; i < stages; ++i)
    {
        const TextureUnit& unit = m_TextureUnits[i];
        key.colorCombiners[i] = (uint32_t)unit.colorCombiner;
        key.alphaCombiners[i] = (uint32_t)unit.alphaCombiner;
        const int texGen = unit.texGen < 0 ? 0 : unit.texGen;
        key.texGenModes[i] = (uint32_t)texGen;
        if (unit.dimension == kTexDimCUBE)
            key.cubeStages |= (uint8_t)(1u << i);
        // Each stage has two bits, the even one for a texture matrix and the odd one for
        // projection. A generation mode above 0 sets the even bit even if the unit's own matrix is
        // identity, because SetPerDrawUniforms builds a matrix for such modes. Stage 1 with both
        // bits adds 0xC.
        if (!unit.identityMatrix || texGen > 0)
            key.textureMatrixFlags |= 1u << (2 * i);
        if (unit.projective)
            key.textureMatrixFlags |= 1u << (2 * i + 1);
    }

    const int fogMode = GetFogParams().mode;
    key.fogMode = (uint8_t)(fogMode < 0 ? 0 : fogMode);
    const int alpha = m_State.alphaFunc;
    // With hasAlphaTestQCOM set, every function is stored as 0, so passes that differ only in
    // their alpha function get equal keys.
    key.alphaFunction = (GetGraphicsCaps().gles.hasAlphaTestQCOM || alpha == 0 || alpha == 8 || alpha == 255) ? 0 : (uint8_t)alpha;
    if (m_Topology == kTopologyPoints)
        key.flags |= kFFPoints;
}

// Fills the builtin values, then applies a program and picks its uniform cache, and only then
// sends per-draw uniforms and pending properties. That order matters because glUniform calls reach
// the current program, and the cache has to describe the same one. A GLSL program with bound
// parameters is used directly; otherwise a generated program is looked up by key.
void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    ApplyPendingTargets();
    Matrix4x4f worldView;
    GetWorldViewMatrix(worldView);
    BuiltinShaderParamValues& values = m_BuiltinParamValues;

    if (m_LightingOn)
    {
        values.SetVectorParam(kShaderVecFFMatEmission, V4(m_Material.emissive));
        values.SetVectorParam(kShaderVecFFMatAmbient, V4(m_Material.ambient));
        values.SetVectorParam(kShaderVecFFMatDiffuse, V4(m_Material.diffuse));
        values.SetVectorParam(kShaderVecFFMatSpecular, V4(m_Material.specular));
        const float s = m_Material.shininess;
        values.SetVectorParam(kShaderVecFFMatShininess, Vector4f(s, s, s, s));
    }

    const GfxFogParams& fog = GetFogParams();
    if (fog.mode >= kFogLinear)
    {
        values.SetVectorParam(kShaderVecFFFogColor, V4(fog.color));
        float z = 0.0f, w = 0.0f;
        const float range = fog.end - fog.start;
        // These make distance * z + w fall from 1 at the fog start to 0 at its end. With start 10
        // and end 60, z is -0.02 and w is 1.2, giving 1 at distance 10 and 0 at 60. A range near
        // zero leaves both at 0 and avoids the division.
        if (fog.mode == kFogLinear && std::fabs(range) > 0.0001f)
        {
            z = -1.0f / range;
            w = fog.end / range;
        }
        values.SetVectorParam(kShaderVecFFFogParams, Vector4f(fog.density * 1.2011224f, fog.density * 1.4426950f, z, w));
    }

    const float reference = m_State.alphaValue;
    values.SetVectorParam(kShaderVecFFAlphaTestRef, Vector4f(reference, reference, reference, reference));

    const BuiltinShaderParamIndices* builtins = nullptr;
    UniformCache* cache = nullptr;
    const GpuProgramParameters* glslParams = nullptr;
    GlslGpuProgramGLES* glsl = dynamic_cast<GlslGpuProgramGLES*>(m_BoundProgram);
    m_FixedFunctionProgram = nullptr;
    if (glsl != nullptr && m_BoundParams != nullptr)
    {
        // The list finalises itself on first upload; the sub-program owns it.
        GpuProgramParameters& params = const_cast<GpuProgramParameters&>(*m_BoundParams);
        const int fogMode = ApplyGlslProgram(*glsl, params, m_ParameterBuffer.empty() ? nullptr : m_ParameterBuffer.data());
        builtins = &params.GetBuiltinParams();
        cache = &glsl->GetUniformCache(fogMode);
        if (glsl->GetGLProgram(0) != 0)
            glslParams = &params;
    }
    else
    {
        // The colours have to be stored before ApplyFixedFunctionProgram, which is handed these
        // values.
        values.SetVectorParam(kShaderVecFFColor, V4(m_ConstantColor));
        for (int i = 0; i < m_UsedTextureUnits && i < kFixedFunctionStages; ++i)
            values.SetVectorParam(kShaderVecFFTextureEnvColor0 + i, V4(m_TextureUnits[i].color));
        FixedFunctionKey key;
        BuildFixedFunctionKey(key);
        m_FixedFunctionProgram = GetFixedFunctionProgram(key, GetFixedFunctionShaderVersion());
        ApplyFixedFunctionProgram(*m_FixedFunctionProgram, &values, nullptr);
        if (m_FixedFunctionProgram->GetGLProgram() != 0)
        {
            builtins = &m_FixedFunctionProgram->GetParameters().GetBuiltinParams();
            cache = &m_FixedFunctionProgram->GetUniformCache();
        }
    }
    if (builtins != nullptr)
        SetPerDrawUniforms(*builtins, *cache, worldView);
    ApplyPendingProperties(glslParams, cache);
}

// Matches pending properties to the GLSL program's parameters by name index and skips those
// without a fitting parameter. The block is cleared even when the arguments are null, as after a
// generated program, so properties last for one draw and do not leak into the next.
void GfxDeviceGLES20::ApplyPendingProperties(const GpuProgramParameters* params, UniformCache* cache)
{
    if (params != nullptr && cache != nullptr)
    {
        GlslUniformSetter setter = { this, cache };
        const MaterialPropertyBlock& block = m_PendingProperties;
        for (const MaterialPropertyBlock::Property& property : block.GetProperties())
        {
            if (property.texDim != 0)
            {
                for (const GpuProgramParameterList::TextureParameter& t : params->GetTextureParams())
                {
                    if (t.name.index != property.nameIndex)
                        continue;
                    setter.SetUniformTexture(t.index, t.samplerIndex, t.dimension, block.GetTextureID(property));
                    break;
                }
                continue;
            }
            int constantBuffer = -1;
            const GpuProgramParameterList::ValueParameter* uniform = params->FindParam(property.nameIndex, &constantBuffer);
            // Uniforms inside a block are not set one by one.
            if (uniform == nullptr || constantBuffer >= 0 || uniform->index < 0)
                continue;
            const float* words = block.GetValues(property);
            if (uniform->rowCount == 4 && uniform->colCount == 4)
            {
                if (property.rows == 4 && property.cols == 4)
                    setter.SetUniformMatrix4(uniform->index, words);
                continue;
            }
            if (uniform->rowCount != 1 || property.rows != 1)
                continue;
            // A shorter value reads as zeros beyond its own words, as a float reads (f, 0, 0, 0).
            const int columns = uniform->colCount < 1 ? 1 : (uniform->colCount > 4 ? 4 : uniform->colCount);
            // Copies only the words that both sides have. A one-column 0.5 for a three-column
            // uniform is sent as (0.5, 0, 0), while a four-column value for a two-column uniform
            // loses its last two words.
            const int own = property.cols < columns ? property.cols : columns;
            float value[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
            std::memcpy(value, words, (size_t)own * sizeof(float));
            if (uniform->type != 0)
            {
                // The block holds floats; integer and boolean uniforms take their values, not their bits.
                int32_t integers[4];
                for (int i = 0; i < 4; ++i)
                    integers[i] = ToInteger(value[i]);
                setter.SetUniformVector(uniform->type, uniform->index, integers, columns);
            }
            else
                setter.SetUniformVector(0, uniform->index, value, columns);
        }
    }
    m_PendingProperties.Clear();
}

// Sends the transforms that change with each draw. The program must already be current and the
// cache must be its own. Matrices are uploaded each time; only the scale vector goes through the
// cache.
void GfxDeviceGLES20::SetPerDrawUniforms(const BuiltinShaderParamIndices& params, UniformCache& cache, const Matrix4x4f& worldView)
{
    const BuiltinShaderParamValues& values = m_BuiltinParamValues;
    const float inverseScale = values.GetInstanceVectorParam(kShaderInstanceVecScale).w;
    const bool scaled = m_State.normalization == kNormalizationScale;

    SetBuiltinMatrix(params.mat[kShaderInstanceMatMVP], values.GetMatrixParam(kShaderMatProj) * worldView);
    SetBuiltinMatrix(params.mat[kShaderInstanceMatMV], worldView);
    SetBuiltinMatrix(params.mat[kShaderInstanceMatM], m_World);
    if (params.mat[kShaderInstanceMatInvM].IsValid())
    {
        // The inverse is computed only for programs that declare it. Under scale normalization the
        // object's scale is taken out first: with a scale of 2 and an inverse scale of 0.5, the
        // upper 3x3 becomes a plain rotation before inversion. The translation is left as it is.
        Matrix4x4f source = m_World, inverse;
        if (scaled)
            ScaleUpper3x3(source, inverseScale);
        InvertMatrix4x4General3D(source, inverse);
        SetBuiltinMatrix(params.mat[kShaderInstanceMatInvM], inverse);
    }
    SetBuiltinMatrix(params.mat[kShaderInstanceMatTransMV], Transposed(worldView));
    if (params.mat[kShaderInstanceMatInvTransMV].IsValid())
    {
        Matrix4x4f source = worldView, inverse;
        if (scaled)
            ScaleUpper3x3(source, inverseScale);
        InvertMatrix4x4General3D(source, inverse);
        SetBuiltinMatrix(params.mat[kShaderInstanceMatInvTransMV], Transposed(inverse));
    }
    if (params.mat[kShaderInstanceMatNormalMatrix].IsValid())
    {
        // Uses world-view itself rather than its inverse transpose. For a uniform scale the two
        // differ only by a factor, so normals keep their direction.
        Matrix4x4f normal = worldView;
        if (scaled)
            ScaleUpper3x3(normal, inverseScale);
        // Always the 3x3 part, whatever size the program declared.
        BuiltinShaderParamIndex index = params.mat[kShaderInstanceMatNormalMatrix];
        index.rowCount = index.colCount = 3;
        SetBuiltinMatrix(index, normal);
    }

    const BuiltinShaderParamIndex& scale = params.vec[kShaderInstanceVecScale];
    if (scale.IsValid())
    {
        const int components = scale.colCount < 1 ? 1 : (scale.colCount > 4 ? 4 : scale.colCount);
        SetUniformCached(cache, false, scale.gpuIndex, values.GetInstanceVectorParam(kShaderInstanceVecScale).GetPtr(), components);
    }

    for (int i = 0; i < kFixedFunctionStages; ++i)
    {
        const BuiltinShaderParamIndex& index = params.mat[kShaderInstanceMatTexture0 + i];
        if (!index.IsValid())
            continue;
        if (i >= m_UsedTextureUnits)
        {
            // Uniforms keep their value in the program between draws, so an unused stage needs
            // identity to replace a matrix left by an earlier draw.
            SetBuiltinMatrix(index, Matrix4x4f::identity);
            continue;
        }
        const TextureUnit& unit = m_TextureUnits[i];
        switch (unit.texGen)
        {
            case kTexGenDisabled:
            case kTexGenObject:
                SetBuiltinMatrix(index, unit.identityMatrix ? Matrix4x4f::identity : unit.matrix);
                break;
            case kTexGenSphereMap:
            {
                Matrix4x4f bias, scaleMatrix;
                bias.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
                const float length = FirstColumnLength(worldView);
                // Read from right to left, the product rotates into eye space, scales by s and
                // adds 0.5, which maps -1..1 to 0..1. With a scale of 2, s is 0.25: a unit x
                // becomes 2, then 0.5, then 1. A zero length gives s = 0 instead of a division by
                // zero.
                const float s = length > 0.0f ? 0.5f / length : 0.0f;
                scaleMatrix.SetScale(Vector3f(s, s, 0.0f));
                SetBuiltinMatrix(index, unit.matrix * bias * scaleMatrix * WithoutTranslation(worldView));
                break;
            }
            case kTexGenEyeLinear:
                SetBuiltinMatrix(index, unit.matrix * worldView);
                break;
            case kTexGenCubeReflect:
            case kTexGenCubeNormal:
            {
                // Dividing by the length of the world matrix's first column removes the object's
                // scale, so the result only rotates when that scale is uniform and the view adds
                // none. The unit's own matrix is not applied in these modes.
                const float length = FirstColumnLength(m_World);
                Matrix4x4f m = WithoutTranslation(worldView);
                if (length > 0.0f)
                    ScaleUpper3x3(m, 1.0f / length);
                SetBuiltinMatrix(index, m);
                break;
            }
            default:
                // The key reads an unknown mode as none: identity keeps the coordinates as given.
                ErrorString(Format("Unknown TexGen mode %d", unit.texGen));
                SetBuiltinMatrix(index, Matrix4x4f::identity);
                break;
        }
    }
}
