/*
 * Holds one texture binding with its scale, offset and matrix, and its link to the texture shown.
 * SetTexture, SetTextureIDAndUVScale and SetFromTexture change the binding, the scale, offset and
 * matrix setters edit the stored transform, and PrepareBinding flattens it all into a
 * TextureBinding. While a texture is held, the record is registered with it through the hooks, so
 * the old one is let go through DetachTexture before another takes its place. Hooks may be null
 * and are tested before each call.
 */
#include "Runtime/Shaders/Properties/TexEnv.h"

#include <cmath>
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnvHooks.h"

namespace ShaderLab
{
    namespace
    {
        const float kScaleEpsilon = 1e-6f;

        TexEnv* BuiltinTexEnv(const FastPropertyName& name)
        {
            if (!name.IsBuiltin() || name.BuiltinIndex() >= kShaderTexEnvCount)
                return nullptr;
            return &GetGfxDevice().GetBuiltinParamValues().GetWritableTexEnvParam(name.BuiltinIndex());
        }
    }

    const char* TextureDimensionName(int dimension)
    {
        static const char* const kNames[] = { "NONE", "1D", "2D", "3D", "cubemap", "any" };
        return dimension >= kTexDimNone && dimension <= kTexDimAny ? kNames[dimension] : "unknown";
    }

    // declaredDimension keeps what was asked for, while dimension follows the texture set later.
    // isIdentity starts true and no setter restores it, so false means only that the matrix may
    // differ from the identity.
    TexEnv::TexEnv(int dim)
        : dimension(dim)
        , declaredDimension(dim)
        , textureID(0)
        , bindTextureID(0)
        , texture(nullptr)
        , userIndex(0)
        , owner(nullptr)
        , stVector(nullptr)
        , uvScale{ 1.0f, 1.0f }
        , mipBias(0.0f)
        , matrix(Matrix4x4f::identity)
        , scale{ 1.0f, 1.0f }
        , offset{ 0.0f, 0.0f }
        , isIdentity(true)
        , texGen(kTexGenDisabled)
    {
    }

    TexEnv::TexEnv(const char* matrixNameText, const char* defaultTextureName, int dim, int mode)
        : TexEnv(dim)
    {
        if (matrixNameText != nullptr && *matrixNameText != '\0')
        {
            matrixName.Init(matrixNameText);
            isIdentity = false;
        }
        if (defaultTextureName != nullptr)
            defaultTexture.Init(defaultTextureName);
        texGen = mode;
    }

    // userIndex, owner and stVector belong to the source record alone and start empty here; the
    // copy registers itself as a further user of the texture.
    TexEnv::TexEnv(const TexEnv& other)
        : dimension(other.dimension)
        , declaredDimension(other.declaredDimension)
        , textureID(other.textureID)
        , bindTextureID(other.bindTextureID)
        , texture(nullptr)
        , userIndex(0)
        , owner(nullptr)
        , stVector(nullptr)
        , uvScale{ other.uvScale[0], other.uvScale[1] }
        , mipBias(other.mipBias)
        , matrix(other.matrix)
        , matrixName(other.matrixName)
        , scale{ other.scale[0], other.scale[1] }
        , offset{ other.offset[0], other.offset[1] }
        , isIdentity(other.isIdentity)
        , texGen(other.texGen)
        , defaultTexture(other.defaultTexture)
    {
        if (other.texture != nullptr)
        {
            texture = other.texture;
            if (GetTexEnvHooks().addTexEnvUser != nullptr)
                GetTexEnvHooks().addTexEnvUser(texture, this);
        }
    }

    TexEnv::~TexEnv()
    {
        DetachTexture();
    }

    // Does nothing when no texture is held. The hook gets userIndex before it is reset; ids,
    // dimension and scale are not cleared here.
    void TexEnv::DetachTexture()
    {
        if (texture == nullptr)
            return;
        if (GetTexEnvHooks().removeTexEnvUser != nullptr)
            GetTexEnvHooks().removeTexEnvUser(texture, this, userIndex);
        texture = nullptr;
        userIndex = 0;
    }

    // Looks for the default texture's record among the device's built-ins or in the global sheet,
    // and answers 0 when there is no name, sheet or record.
    TextureID TexEnv::DefaultBindTextureID() const
    {
        if (!defaultTexture.IsValid())
            return 0;
        if (defaultTexture.IsBuiltin())
        {
            const TexEnv* builtin = BuiltinTexEnv(defaultTexture);
            return builtin != nullptr ? builtin->bindTextureID : 0;
        }
        const PropertySheet* global = GetGlobalPropertySheet();
        const TexEnv* env = global != nullptr ? global->GetTexEnv(defaultTexture) : nullptr;
        return env != nullptr ? env->bindTextureID : 0;
    }

    void TexEnv::SetTexture(TextureID id, int textureDimension, Texture* newTexture, float* st)
    {
        const TexEnvHooks& hooks = GetTexEnvHooks();
        stVector = st;
        textureID = id;
        // textureID keeps the id as given, even 0, while bindTextureID falls back to the default
        // texture.
        bindTextureID = id != 0 ? id : DefaultBindTextureID();
        dimension = textureDimension;
        // Reset first, so a value from the previous texture does not linger when a hook is absent.
        uvScale[0] = uvScale[1] = 1.0f;
        mipBias = 0.0f;
        if (newTexture == nullptr)
        {
            // Nothing shown any more: the old texture must stop handing us its UV scale.
            DetachTexture();
            return;
        }
        if (hooks.getUVScale != nullptr)
            hooks.getUVScale(newTexture, uvScale);
        if (hooks.getMipBias != nullptr)
            mipBias = hooks.getMipBias(newTexture);
        // Setting the same texture again refreshes scale and bias without registering twice.
        if (newTexture != texture)
        {
            DetachTexture();
            texture = newTexture;
            if (hooks.addTexEnvUser != nullptr)
                hooks.addTexEnvUser(newTexture, this);
        }
        const int shown = hooks.getDimension != nullptr ? hooks.getDimension(newTexture) : kTexDimNone;
        // A mismatch is only reported; the texture stays assigned. A property declared kTexDimAny
        // takes any dimension.
        if (declaredDimension != kTexDimAny && shown != declaredDimension)
            ErrorString(Format("Error assigning %s texture to %s texture property: Dimensions must match",
                               TextureDimensionName(shown), TextureDimensionName(declaredDimension)));
    }

    // Binds an id with no texture object behind it. stVector is dropped, so a later SetUVScale
    // does not write to the old target.
    void TexEnv::SetTextureIDAndUVScale(TextureID id, float u, float v)
    {
        bindTextureID = id;
        mipBias = 0.0f;
        DetachTexture();
        uvScale[0] = u;
        uvScale[1] = v;
        stVector = nullptr;
    }

    void TexEnv::SetFromTexture(Texture* newTexture, float* texelSize, int builtinVector)
    {
        // Null clears the binding and leaves texelSize and the built-in vector as they were.
        if (newTexture == nullptr)
        {
            SetTexture(0, kTexDimNone, nullptr, nullptr);
            return;
        }
        const TexEnvHooks& hooks = GetTexEnvHooks();
        const TextureID id = hooks.getTextureID != nullptr ? hooks.getTextureID(newTexture) : 0;
        const int dim = hooks.getDimension != nullptr ? hooks.getDimension(newTexture) : kTexDimNone;
        SetTexture(id, dim, newTexture, nullptr);
        float texel[2] = { 1.0f, 1.0f };
        if (hooks.getTexelSize != nullptr)
            hooks.getTexelSize(newTexture, texel);
        // Texel size x and y, then width and height; a missing hook leaves 1 in its places.
        // texelSize must have room for these four floats.
        const float vector[4] = {
            texel[0], texel[1],
            hooks.getGLWidth != nullptr ? (float)hooks.getGLWidth(newTexture) : 1.0f,
            hooks.getGLHeight != nullptr ? (float)hooks.getGLHeight(newTexture) : 1.0f
        };
        if (texelSize != nullptr)
            std::memcpy(texelSize, vector, sizeof(vector));
        if (builtinVector >= 0 && builtinVector < kShaderVecCount)
            std::memcpy(GetGfxDevice().GetBuiltinParamValues().GetWritableVectorParam(builtinVector).GetPtr(), vector, sizeof(vector));
    }

    void TexEnv::MarkOwnerChanged()
    {
        if (owner == nullptr || owner->GetOwner() == nullptr)
            return;
        if (GetTexEnvHooks().markMaterialChanged != nullptr)
            GetTexEnvHooks().markMaterialChanged(owner->GetOwner());
    }

    void TexEnv::SetUVScale(float u, float v)
    {
        uvScale[0] = u;
        uvScale[1] = v;
        if (stVector != nullptr)
        {
            // For example, scale 2 with u 0.5 stores 1.
            stVector[0] = scale[0] * u;
            stVector[1] = scale[1] * v;
            stVector[2] = offset[0];
            stVector[3] = offset[1];
        }
        MarkOwnerChanged();
    }

    void TexEnv::SetMipBias(float bias)
    {
        mipBias = bias;
        MarkOwnerChanged();
    }

    void TexEnv::SetScale(float x, float y)
    {
        float* m = matrix.GetPtr();
        // Snaps to exactly 1 only when both are within the tolerance: (1.0000005, 1) is stored as
        // (1, 1), but (1.0000005, 2) as given. isIdentity is left alone, as an offset or other
        // matrix values may still be in force.
        if (std::fabs(x - 1.0f) < kScaleEpsilon && std::fabs(y - 1.0f) < kScaleEpsilon)
        {
            scale[0] = scale[1] = 1.0f;
            m[0] = m[5] = 1.0f;
            return;
        }
        scale[0] = x;
        scale[1] = y;
        isIdentity = false;
        m[0] = x;
        m[5] = y;
    }

    void TexEnv::SetOffset(float x, float y)
    {
        float* m = matrix.GetPtr();
        // Same rule as for the scale, but around 0; entries 12 and 13 are the translation of a
        // matrix stored by columns.
        if (std::fabs(x) < kScaleEpsilon && std::fabs(y) < kScaleEpsilon)
        {
            offset[0] = offset[1] = 0.0f;
            m[12] = m[13] = 0.0f;
            return;
        }
        offset[0] = x;
        offset[1] = y;
        isIdentity = false;
        m[12] = x;
        m[13] = y;
    }

    void TexEnv::SetScaleOffsetComponent(int index, float value)
    {
        // Indices 0 and 1 are scale x and y, 2 and 3 are offset x and y; others are ignored.
        // Unlike SetScale and SetOffset, values are not snapped.
        if (index < 0 || index > 3)
            return;
        isIdentity = false;
        if (index < 2)
            scale[index] = value;
        else
            offset[index - 2] = value;
        float* m = matrix.GetPtr();
        m[0] = scale[0];
        m[5] = scale[1];
        m[12] = offset[0];
        m[13] = offset[1];
    }

    void TexEnv::SetMatrix(const float values[16])
    {
        // A valid name would win over the stored values in PrepareBinding, so it is cleared.
        matrixName = FastPropertyName();
        std::memcpy(matrix.GetPtr(), values, 16 * sizeof(float));
        isIdentity = false;
    }

    void TexEnv::PrepareBinding(const FastPropertyName& name, const FastPropertyName& matrixOverride, const PropertySheet& sheet, TextureBinding& out)
    {
        std::memset(static_cast<void*>(&out), 0, sizeof(out)); // padding too: value blocks are compared as bytes
        int boundDimension = dimension;
        if (bindTextureID == 0)
        {
            const TexEnvHooks& hooks = GetTexEnvHooks();
            bindTextureID = hooks.getDefaultTextureID != nullptr ? hooks.getDefaultTextureID(declaredDimension) : 0;
            if (boundDimension == kTexDimNone || boundDimension == kTexDimAny)
                boundDimension = kTexDim2D;
        }
        out.textureID = bindTextureID;
        out.nameIndex = name.index;
        out.mipBias = mipBias;
        // Dimension and texGen share one 16-bit field; the masks keep each within its own bits.
        out.flags = (uint16_t)((boundDimension & TextureBinding::kDimensionMask) | ((texGen << TextureBinding::kTexGenShift) & TextureBinding::kTexGenMask));

        bool identity = isIdentity;
        const float* source = matrix.GetPtr();
        // The override wins over the record's own name; with neither, the stored matrix is used.
        const FastPropertyName& matrixProperty = matrixOverride.IsValid() ? matrixOverride : matrixName;
        if (matrixProperty.IsValid())
        {
            int count = 0;
            source = sheet.FindMatrix(matrixProperty, 16, &count);
            // The contents of a matrix from the sheet are not inspected, so it is never flagged as
            // identity.
            identity = false;
        }
        std::memcpy(out.matrix.GetPtr(), source, 16 * sizeof(float));
        if (uvScale[0] != 1.0f || uvScale[1] != 1.0f)
        {
            float* m = out.matrix.GetPtr();
            // Scales the first two rows of every column, translation included: with u 0.5, m[0] =
            // 2 and m[12] = 0.5 become 1 and 0.25. This works on the copy in out, so the record's
            // own matrix is kept.
            for (int i = 0; i < 16; i += 4)
            {
                m[i] *= uvScale[0];
                m[i + 1] *= uvScale[1];
            }
            identity = false;
        }
        if (identity)
            out.flags |= TextureBinding::kIdentityMatrix;
    }
}
