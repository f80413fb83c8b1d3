/*
 * Draws sprites as dynamic geometry, either one at a time or many in one batch. The sprite
 * supplies vertices, indices, bounds and texture; the renderer adds a color, baked into the
 * vertices, and a property block that carries the texture to the shader. That block is derived
 * from the sprite, so it is refreshed after loading and whenever another sprite is set. Single
 * draws leave placement to the world matrix of the render loop, while batches pass each sprite's
 * matrix along with its vertices. A default material, shared by all sprite renderers, is loaded
 * once graphics have started.
 */
#include "Runtime/Renderers/SpriteRenderer.h"
#include <algorithm>
#include <type_traits>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"
#include "Runtime/Renderers/VertexData/BatchVertexCopies.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/ColorSpaceConversion.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Textures/BatchRenderer.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(SpriteRenderer)

namespace SpriteRendererDetail
{
    // Empty until LoadDefaultSpriteMaterial has run, and emptied again by CleanupClass.
    PPtr<Duroz::Material> gDefaultSpriteMaterial;

    // Interned on first use: the built-in names come first.
    const ShaderLab::FastPropertyName& MainTexName()
    {
        static const ShaderLab::FastPropertyName name("_MainTex");
        return name;
    }
    const ShaderLab::FastPropertyName& MainTexTexelSizeName()
    {
        static const ShaderLab::FastPropertyName name("_MainTex_TexelSize");
        return name;
    }

    float ToDeviceSpace(float value, bool linear)
    {
        return linear ? GammaToLinearSpace(value) : value;
    }

    // Draws entries [begin, end) as one dynamic batch of the given totals.
    void DrawSpriteRun(const BatchInstanceData* entries, int begin, int end, uint32_t vertexCount, uint32_t indexCount,
                       const VertexChannelBindings& channels)
    {
        GfxDevice& device = GetGfxDevice();
        // Only the first renderer's property block is applied, so the whole run is drawn with its
        // texture. The entries passed in must therefore agree on their properties.
        const SpriteRenderer& first = *static_cast<const SpriteRenderer*>(entries[begin].renderer);
        if (const MaterialPropertyBlock* properties = first.GetCustomProperties())
            device.SetMaterialProperties(*properties);
        const uint32_t channelMask = Sprite::GetVertexChannels(channels.GetSourceMap());
        // The totals must cover everything appended below, which is why callers sum them with the
        // same GetGeometryCounts that the loop uses.
        device.BeginDynamicBatching(channels, channelMask, vertexCount, indexCount, kPrimitiveTriangles);
        for (int i = begin; i < end; i++)
        {
            const SpriteRenderer& renderer = *static_cast<const SpriteRenderer*>(entries[i].renderer);
            int indices = 0, vertices = 0;
            renderer.GetGeometryCounts(indices, vertices);
            // A renderer without a drawable sprite adds nothing. The test also guards the next
            // line, which dereferences the resolved sprite without checking for null.
            if (indices == 0)
                continue;
            const SpriteRenderData& rd = renderer.GetSprite().Resolve()->GetRenderData();
            // Matrix and color are handed over per sprite, so sprites that differ in place or tint
            // can still share one batch.
            device.DynamicBatchSprite(entries[i].xform, rd.vertices.data(), (uint32_t)vertices, rd.indices.data(), (uint32_t)indices,
                                      renderer.GetDeviceColor().GetPacked());
        }
        device.SetInverseScale(1.0f);
        device.EndDynamicBatching(0);
        // The sprites wait on this fence before their meshes change.
        const uint32_t fence = device.InsertFence();
        // A second pass is needed because the fence exists only after the batch has ended. It
        // skips the same entries as the first pass, since those may have no sprite to mark.
        for (int i = begin; i < end; i++)
        {
            const SpriteRenderer& renderer = *static_cast<const SpriteRenderer*>(entries[i].renderer);
            int indices = 0, vertices = 0;
            renderer.GetGeometryCounts(indices, vertices);
            if (indices != 0)
                renderer.GetSprite().Resolve()->SetCPUFence(fence);
        }
    }
}

// Multiplies the texture by the vertex color and blends by source alpha. Culling is off, so a
// sprite mirrored by a negative scale still shows, and depth isn't written. The two subprograms do
// the same work in the GLSL dialects of OpenGL ES 2 and 3, so a change to one belongs in the other
// too.
const char* const kDefaultSpriteShaderText =
    "Shader \"Sprites/Default\" {\n"
    "Properties {\n"
    " _MainTex (\"Sprite Texture\", 2D) = \"white\" {}\n"
    "}\n"
    "SubShader {\n"
    " Tags { \"Queue\"=\"Transparent\" \"RenderType\"=\"Transparent\" }\n"
    " Pass {\n"
    "  Cull Off\n"
    "  ZWrite Off\n"
    "  Fog { Mode Off }\n"
    "  Blend SrcAlpha OneMinusSrcAlpha\n"
    "  Program \"vp\" {\n"
    "   SubProgram \"gles \" { \"!!GLES\n"
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "attribute vec4 _glesColor;\n"
    "attribute vec4 _glesMultiTexCoord0;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "varying lowp vec4 spriteColor;\n"
    "varying highp vec2 spriteUV;\n"
    "void main ()\n"
    "{\n"
    "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
    "  spriteColor = _glesColor;\n"
    "  spriteUV = _glesMultiTexCoord0.xy;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\n"
    "varying lowp vec4 spriteColor;\n"
    "varying highp vec2 spriteUV;\n"
    "void main ()\n"
    "{\n"
    "  gl_FragData[0] = (texture2D (_MainTex, spriteUV) * spriteColor);\n"
    "}\n"
    "#endif\n"
    "\" }\n"
    "   SubProgram \"gles3 \" { \"!!GLES3#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\n"
    "in vec4 _glesColor;\n"
    "in vec4 _glesMultiTexCoord0;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "out lowp vec4 spriteColor;\n"
    "out highp vec2 spriteUV;\n"
    "void main ()\n"
    "{\n"
    "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
    "  spriteColor = _glesColor;\n"
    "  spriteUV = _glesMultiTexCoord0.xy;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\n"
    "in lowp vec4 spriteColor;\n"
    "in highp vec2 spriteUV;\n"
    "out mediump vec4 _glesFragData;\n"
    "void main ()\n"
    "{\n"
    "  _glesFragData = (texture (_MainTex, spriteUV) * spriteColor);\n"
    "}\n"
    "#endif\n"
    "\" }\n"
    "  }\n"
    " }\n"
    "}\n"
    "}\n";

SpriteRenderer::SpriteRenderer(MemoryLabel label, CreationMode mode)
    : Super(kRendererSprite, label, mode)
    , m_Color(1.0f, 1.0f, 1.0f, 1.0f)
{
    // By default sprites neither cast nor receive shadows.
    m_CastShadows = false;
    m_ReceiveShadows = false;
}

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Sprite);
    // The remapping pass deals only with object references, and a color holds none. Every other
    // transfer includes it, right after the sprite; changing this order changes the serialized
    // layout.
    if constexpr (!std::is_same<TransferFunction, PPtrRemapTransfer>::value)
        TRANSFER(m_Color);
    transfer.Align();
}
DUROZ_IMPLEMENT_SERIALIZE(SpriteRenderer)

void SpriteRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetDirty();
    // Transfer writes m_Sprite directly, without going through SetSprite, so the texture
    // properties have to be brought in line here.
    UpdateSpriteProperties();
}

void SpriteRenderer::PostReset()
{
    Super::PostReset();
    // The slot has to exist before a material can be put into slot 0.
    SetMaterialCount(1);
    SetMaterial(SpriteRendererDetail::gDefaultSpriteMaterial, 0);
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Comparing instance IDs avoids resolving either sprite. Setting the same sprite again is a
    // no-op and doesn't refresh the texture properties.
    if (sprite.GetInstanceID() == m_Sprite.GetInstanceID())
        return;
    m_Sprite = sprite;
    SetDirty();
    UpdateSpriteProperties();
}

void SpriteRenderer::UpdateSpriteProperties()
{
    // Without a sprite the block keeps its previous texture. That doesn't show, because
    // GetDrawableSprite returns null as well and nothing is drawn.
    Sprite* sprite = m_Sprite.Resolve();
    if (sprite == nullptr)
        return;
    SetSpriteTextureProperties(GetOrCreatePropertyBlock(), sprite->GetRenderData().texture.Resolve());
    // The hash describes the contents of the block, so it is computed after the texture has been
    // written.
    ComputeCustomPropertiesHash();
}

void SetSpriteTextureProperties(MaterialPropertyBlock& block, Texture2D* texture)
{
    using namespace SpriteRendererDetail;
    // Without a texture, ID 0 and a zero size are still written, so values from an earlier texture
    // don't remain in the block.
    float texelSize[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    TextureID id = 0;
    if (texture != nullptr)
    {
        id = texture->GetTextureID();
        texelSize[0] = texture->GetTexelSizeX();
        texelSize[1] = texture->GetTexelSizeY();
        texelSize[2] = (float)texture->GetDataWidth();
        texelSize[3] = (float)texture->GetDataHeight();
    }
    block.SetOrAddTexture(MainTexName(), kTexDim2D, id);
    block.SetOrAddVector(MainTexTexelSizeName(), texelSize);
}

ColorRGBA32 SpriteRenderer::GetDeviceColor() const
{
    using SpriteRendererDetail::ToDeviceSpace;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    // Conversion happens on floats, before packing to 8 bits per channel. Alpha is coverage rather
    // than light and is never converted: in linear space a red of 0.5 becomes roughly 0.21, while
    // an alpha of 0.5 stays 0.5.
    const ColorRGBAf color(ToDeviceSpace(m_Color.r, linear), ToDeviceSpace(m_Color.g, linear), ToDeviceSpace(m_Color.b, linear), m_Color.a);
    return ColorRGBA32(color);
}

Sprite* SpriteRenderer::GetDrawableSprite() const
{
    // The one test for whether there is anything to draw, shared by Render and GetGeometryCounts:
    // the sprite must resolve and have at least one index.
    Sprite* sprite = m_Sprite.Resolve();
    return sprite != nullptr && !sprite->GetRenderData().indices.empty() ? sprite : nullptr;
}

void SpriteRenderer::GetGeometryCounts(int& indexCount, int& vertexCount) const
{
    // Both counts are zero when there is nothing to draw, even for a sprite that has vertices but
    // no indices. Callers can thus test the index count alone.
    const Sprite* sprite = GetDrawableSprite();
    indexCount = sprite != nullptr ? (int)sprite->GetRenderData().indices.size() : 0;
    vertexCount = sprite != nullptr ? (int)sprite->GetRenderData().vertices.size() : 0;
}

void SpriteRenderer::UpdateLocalAABB()
{
    // Uses the sprite itself, not the drawable one, so a sprite without indices still has its
    // bounds. With no sprite the box is zero.
    const Sprite* sprite = m_Sprite.Resolve();
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->GetBounds() : AABB::zero;
}

void SpriteRenderer::UpdateTransformInfo()
{
    // The matrix is read again only when the transform has changed. Neither dirty flag is cleared
    // here.
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        const int type = GetTransform().GetLocalToWorldMatrix(m_TransformInfo.worldMatrix);
        // Drawn with the full matrix: scale is never split off.
        m_TransformInfo.transformType = (type & ~3) | 2;
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Comes last because it needs both the matrix and the local box up to date. It runs on every
    // call, as either of them may have changed.
    m_TransformInfo.worldAABB = TransformAABBSlow(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
}

void SpriteRenderer::Render(int, const VertexChannelBindings& channels)
{
    const Sprite* sprite = GetDrawableSprite();
    if (sprite == nullptr)
        return;
    const SpriteRenderData& rd = sprite->GetRenderData();
    const uint32_t vertexCount = rd.vertices.size(), indexCount = rd.indices.size();
    // Limits the vertices to channels the shader's bindings read. The same mask has to be used for
    // the chunk and for the copy, since it sets the vertex layout.
    const uint32_t channelMask = Sprite::GetVertexChannels(channels.GetSourceMap());
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // If no chunk is available the sprite is skipped for this draw; nothing has been written or
    // set on the device yet.
    if (!vbo.GetChunk(channelMask, vertexCount, indexCount, kDrawIndexedTriangles, &vertices, &indices))
        return;
    // The render loop's world matrix places the sprite.
    TransformBatchVertices(vertices, static_cast<uint16_t*>(indices), channelMask, Matrix4x4f::identity, rd.vertices.data(), 0,
                           rd.indices.data(), indexCount, vertexCount, 0, GetDeviceColor());
    // The chunk is released with the counts actually written before it can be drawn. The
    // properties are set in between, so they are in place for DrawChunk.
    vbo.ReleaseChunk(vertexCount, indexCount);
    if (m_CustomProperties != nullptr)
        device.SetMaterialProperties(*m_CustomProperties);
    vbo.DrawChunk(channels);
}

void SpriteRenderer::RenderMultiple(const BatchInstanceData* entries, int count, const VertexChannelBindings& channels)
{
    using SpriteRendererDetail::DrawSpriteRun;
    if (entries == nullptr || count <= 0)
        return;
    int start = 0;
    uint32_t indexTotal = 0, vertexTotal = 0;
    // Gathers entries into runs of at most kMaxBatchIndices indices. If the limit were 100,
    // sprites of 60, 30 and 20 indices would give a run of the first two, 90 in all, and then a
    // run with the third. The loop advances i only when an entry has been taken or drawn.
    for (int i = 0; i < count;)
    {
        int indices = 0, vertices = 0;
        static_cast<const SpriteRenderer*>(entries[i].renderer)->GetGeometryCounts(indices, vertices);
        if (indexTotal + (uint32_t)indices <= kMaxBatchIndices)
        {
            indexTotal += (uint32_t)indices;
            vertexTotal += (uint32_t)vertices;
            i++;
        }
        else if (indexTotal > 0)
        {
            // The entry at i doesn't fit, so the run ends before it. As i stays put, the entry is
            // tested again with empty totals, which either starts a new run or sends it to the
            // last branch.
            DrawSpriteRun(entries, start, i, vertexTotal, indexTotal, channels);
            start = i;
            indexTotal = vertexTotal = 0;
        }
        else
        {
            // A sprite that exceeds the limit by itself gets its own batch. Entries between start
            // and i can only be ones without geometry here, as the total is zero, so moving start
            // past them loses nothing.
            DrawSpriteRun(entries, i, i + 1, (uint32_t)vertices, (uint32_t)indices, channels);
            start = ++i;
        }
    }
    // Draws the last run, which no later entry has closed. A total of zero means that only entries
    // without geometry are left, or none.
    if (indexTotal > 0)
        DrawSpriteRun(entries, start, count, vertexTotal, indexTotal, channels);
}

void SpriteRenderer::LoadDefaultSpriteMaterial()
{
    SpriteRendererDetail::gDefaultSpriteMaterial = GetBuiltinResourceTable().GetResource<Duroz::Material>("Sprites-Default.mat");
}

PPtr<Duroz::Material> SpriteRenderer::GetDefaultSpriteMaterial()
{
    return SpriteRendererDetail::gDefaultSpriteMaterial;
}

void SpriteRenderer::PostInitializeClass()
{
    // Loading the material waits for this callback because it depends on graphics having started.
    // CleanupClass must unregister the same function.
    GetGlobalCallbacks()[GlobalCallbacks::kAfterGraphicsStart].Register(&SpriteRenderer::LoadDefaultSpriteMaterial);
    RegisterSpriteRendererAnimationBinding();
}

void SpriteRenderer::CleanupClass()
{
    GetGlobalCallbacks()[GlobalCallbacks::kAfterGraphicsStart].Unregister(&SpriteRenderer::LoadDefaultSpriteMaterial);
    ReleaseSpriteRendererAnimationBinding();
    // Drops the reference so that it doesn't outlive the class; GetDefaultSpriteMaterial returns
    // an empty one from here on.
    SpriteRendererDetail::gDefaultSpriteMaterial = PPtr<Duroz::Material>();
}
