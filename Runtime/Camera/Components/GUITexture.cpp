/*
 * Draws textures into pixel rectangles, either as one quad or as a 4 x 4 vertex grid whose borders
 * keep their pixel size. An element computes its rectangle from its transform and inset, fills a
 * dynamic vertex chunk and draws it with a material shared by GUI textures; DrawGUITexture does
 * the same with a rectangle, and optionally a material, from the caller. Texture, scale and offset
 * are set on the material just before each draw because the next user overwrites them. Each
 * element caches its texture scale, which is recomputed when the texture, its size or the mip
 * limit changes.
 */
#include "Runtime/Camera/Components/GUITexture.h"

#include <cmath>
#include <cstring>
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(GUITexture)

namespace
{
    // Written straight into the vertex chunk, so the field order and sizes must agree with
    // kGUITextureChannels: 12 bytes of position, 4 of colour, 8 of texture coordinate.
    struct GUITextureVertex
    {
        float x, y, z;
        ColorRGBA32 color;
        float u, v;
    };
    static_assert(sizeof(GUITextureVertex) == 24, "position, colour and one texture coordinate");

    const uint32_t kGUITextureChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

    // An instance ID, never a pointer: the material may be destroyed meanwhile.
    int gGUITextureMaterialID = 0;

    ShaderLab::FastPropertyName GUITextureMainTexName()
    {
        static const ShaderLab::FastPropertyName name("_MainTex");
        return name;
    }

    // Halves go up for negative values too: 2.5 becomes 3 and -2.5 becomes -2, so a row of edges
    // moves evenly across zero.
    float GUISnap(float v) { return std::floor(v + 0.5f); }

    // Without mip maps the limit has no effect, and reporting 0 keeps a change of the global limit
    // from rebuilding such a texture's scale.
    int GUIMipLimit(const Texture& texture) { return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0; }

    // The scale that hides a padded stored size, or false when the texture needs none.
    bool GUIPaddedScale(const Texture& texture, int dataWidth, int dataHeight, Vector2f& scale)
    {
        // Padding matters just for a 2D texture with a side that is not a power of two, on a
        // device that cannot store such sizes. When false is returned, scale is left unset and the
        // caller must supply its own.
        if (texture.GetDimension() != kTexDim2D || (IsPowerOfTwo(dataWidth) && IsPowerOfTwo(dataHeight)) || texture.IsNonPowerOfTwoSupported())
            return false;
        const int shift = texture.HasMipMap() ? (Texture::GetMasterTextureLimit() & 0xFF) : 0;
        // Shifting an int by 32 or more is undefined in C++, so large limits give 0 here.
        auto shifted = [shift](int value) { return shift >= 32 ? 0 : (value >> shift); };
        const int gw = shifted(texture.GetGLWidth());
        const int gh = shifted(texture.GetGLHeight());
        // The used part over the stored part at the mip level in use: 100 of 128 at limit 1 is 50
        // / 64 = 0.78125. A stored size shifted down to 0 takes 1 and avoids the division.
        const float fx = gw < 1 ? 1.0f : (float)shifted(dataWidth) / (float)gw;
        const float fy = gh < 1 ? 1.0f : (float)shifted(dataHeight) / (float)gh;
        scale = Vector2f(fx * texture.GetUVScaleX(), fy * texture.GetUVScaleY());
        return true;
    }

    // The 54 indices of the nine cells of a 4 x 4 vertex grid.
    void FillGUIGridIndices(uint16_t* indices)
    {
        int n = 0;
        for (int row = 0; row < 3; row++)
        {
            for (int column = 0; column < 3; column++)
            {
                // The cell's first vertex; v + 4 is the same column one row on. The middle cell
                // has v = 5 and gives the triangles 5, 9, 6 and 6, 9, 10.
                const uint16_t v = (uint16_t)(4 * row + column);
                const uint16_t cell[6] = { v, (uint16_t)(v + 4), (uint16_t)(v + 1), (uint16_t)(v + 1), (uint16_t)(v + 4), (uint16_t)(v + 5) };
                std::memcpy(indices + n, cell, sizeof(cell));
                n += 6;
            }
        }
    }

    // Stores the grid row by row, the order FillGUIGridIndices counts on. Vertex 5 takes X[1] and
    // Y[1], the inner corner next to vertex 0.
    void FillGUIGrid(GUITextureVertex* vertices, const float X[4], const float U[4], const float Y[4], const float V[4], ColorRGBA32 color)
    {
        for (int row = 0; row < 4; row++)
        {
            for (int column = 0; column < 4; column++)
                vertices[4 * row + column] = GUITextureVertex{ X[column], Y[row], 0.0f, color, U[column], V[row] };
        }
    }

    // Expects a filled and released chunk, and draws that same chunk once for each pass. A pass
    // that yields no channel bindings is skipped.
    void DrawGUIChunkWithMaterial(Duroz::Material& material)
    {
        DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
        const int passCount = material.GetPassCount();
        for (int pass = 0; pass < passCount; pass++)
        {
            if (const VertexChannelBindings* channels = material.SetPass(pass))
                vbo.DrawChunk(*channels);
        }
    }
}

Duroz::Material* GetGUITextureMaterial()
{
    if (Duroz::Material* material = PPtr<Duroz::Material>::FromInstanceID(gGUITextureMaterialID).Resolve())
        return material;
    Shader* shader = static_cast<Shader*>(GetBuiltinResourceTable().GetResource(kClassID_Shader, "Internal-GUITexture.shader"));
    Duroz::Material* material = Duroz::Material::CreateMaterial(shader, 13);
    // A failed creation stores 0, so the next call tries again.
    gGUITextureMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

GUITexture::GUITexture(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_LeftBorder(0)
    , m_RightBorder(0)
    , m_TopBorder(0)
    , m_BottomBorder(0)
    , m_Color(0.5f, 0.5f, 0.5f, 0.5f)
    , m_PixelInset(0.0f, 0.0f, 0.0f, 0.0f)
    , m_SheetBuilt(false)
    , m_MainTexScale(1.0f, 1.0f)
    , m_CachedWidth(0)
    , m_CachedHeight(0)
    , m_CachedMipLimit(Texture::GetMasterTextureLimit())
{
}

void GUITexture::CleanupClass()
{
    // Forgets the ID without destroying the material; the next request makes a new one.
    gGUITextureMaterialID = 0;
}

void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_PixelInset = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

template<class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout, with the base class first. The cached sizes
    // and scale are left out because they are derived from the texture.
    Super::Transfer(transfer);
    TRANSFER_WITH_META(m_Texture, 2048);
    TRANSFER_WITH_META(m_Color, 2048);
    TRANSFER(m_PixelInset);
    TRANSFER(m_LeftBorder);
    TRANSFER(m_RightBorder);
    TRANSFER(m_TopBorder);
    TRANSFER(m_BottomBorder);
}
DUROZ_IMPLEMENT_SERIALIZE(GUITexture)

void GUITexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Loading sets m_Texture without SetTexture, so the cached size may still be 0 here. The first
    // draw notices the difference and computes the scale again.
    Super::AwakeFromLoad(mode);
    UpdatePropertySheet();
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture.SetInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
    if (texture != nullptr)
    {
        // The sizes must be cached before UpdatePropertySheet, which works from them and does not
        // ask the texture.
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedMipLimit = GUIMipLimit(*texture);
    }
    else
        m_CachedMipLimit = Texture::GetMasterTextureLimit();
    UpdatePropertySheet();
}

Texture* GUITexture::GetTexture() const
{
    // Resolving a copy leaves the member untouched in this const method.
    PPtr<Texture> copy = m_Texture;
    return copy.Resolve();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    UpdatePropertySheet();
}

void GUITexture::GetBorders(int& left, int& right, int& top, int& bottom) const
{
    left = m_LeftBorder;
    right = m_RightBorder;
    top = m_TopBorder;
    bottom = m_BottomBorder;
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    // The borders are not clamped. The grid's edges stay in ascending order only while left plus
    // right fits the rectangle's width, and bottom plus top its height.
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

// The shared material is made at the first draw: making it here would look the built-in shader up
// for every GUI texture that is only loaded, copied or written.
void GUITexture::UpdatePropertySheet()
{
    Texture* texture = GetTexture();
    // Without a texture the previous scale stays, which does not matter because RenderGUIElement
    // draws nothing then.
    if (texture == nullptr)
        return;
    m_SheetBuilt = true;
    Vector2f scale;
    m_MainTexScale = GUIPaddedScale(*texture, m_CachedWidth, m_CachedHeight, scale) ? scale : Vector2f(1.0f, 1.0f);
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    // Used when there is no transform: the rectangle is then centred on the camera's origin, -16
    // to 16 for a width of 32, before the inset.
    Vector3f position(0.0f, 0.0f, 0.0f), scale(1.0f, 1.0f, 1.0f);
    Duroz::GameObject* gameObject = GetGameObject();
    if (Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr)
    {
        position = transform->GetPosition();
        scale = transform->GetWorldScaleLossy();
    }
    const Rectf& inset = m_PixelInset;
    // The inset's x moves both edges and its width only the far one. For a camera 32 wide,
    // position 0.5, scale 0.5 and an inset of x 1, width 3, the edges are 8 + 1 = 9 and 24 + 1 + 3
    // = 28.
    const float xMin = cameraRect.width * (position.x - scale.x * 0.5f) + inset.x;
    const float xMax = cameraRect.width * (position.x + scale.x * 0.5f) + inset.x + inset.width;
    const float yMin = cameraRect.height * (position.y - scale.y * 0.5f) + inset.y;
    const float yMax = cameraRect.height * (position.y + scale.y * 0.5f) + inset.y + inset.height;
    return Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = GetTexture();
    if (texture == nullptr)
        return;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    const int mipLimit = GUIMipLimit(*texture);
    // A texture can be resized, or the global mip limit changed, without SetTexture being called,
    // so each draw compares them with the cached values.
    if (!m_SheetBuilt || width != m_CachedWidth || height != m_CachedHeight || mipLimit != m_CachedMipLimit)
    {
        m_CachedWidth = width;
        m_CachedHeight = height;
        m_CachedMipLimit = mipLimit;
        UpdatePropertySheet();
    }
    // Fetched before a chunk is requested, so no vertices are written when there is nothing to
    // draw them with.
    Duroz::Material* material = GetGUITextureMaterial();
    if (material == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    // Lives until the method returns, so it covers both the pixel projection set next and the draw
    // at the end.
    DeviceMatricesScope matrices(device);
    // The projection starts at 0, 0, matching GetScreenRect, which uses the camera rectangle's
    // size but not its position.
    LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
    const Rectf r = GetScreenRect(cameraRect);

    const ColorRGBA32 color(m_Color);
    const float W = (float)width, H = (float)height;
    const float L = (float)m_LeftBorder, R = (float)m_RightBorder, T = (float)m_TopBorder, B = (float)m_BottomBorder;
    // The edges are rounded, not the size, so rectangles that share an edge still meet. x 10.4
    // with width 5.2 covers 10 to 16, since 15.6 goes up.
    const float x0 = GUISnap(r.x), x1 = GUISnap(r.x + r.width), y0 = GUISnap(r.y), y1 = GUISnap(r.y + r.height);
    const float X[4] = { x0, x0 + L, x1 - R, x1 };
    // Border pixels as a fraction of the texture: 8 of 32 gives 0.25, so a border texel covers one
    // screen pixel.
    const float U[4] = { 0.0f, L / W, 1.0f - R / W, 1.0f };
    // y rises up the screen here, so the bottom border comes first and V grows with Y.
    const float Y[4] = { y0, y0 + B, y1 - T, y1 };
    const float V[4] = { 0.0f, B / H, 1.0f - T / H, 1.0f };

    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vb = nullptr;
    void* ib = nullptr;
    if (!vbo.GetChunk(kGUITextureChannels, 16, 54, kDrawIndexedTriangles, &vb, &ib))
        return;
    FillGUIGrid(static_cast<GUITextureVertex*>(vb), X, U, Y, V, color);
    FillGUIGridIndices(static_cast<uint16_t*>(ib));
    // The chunk is released before drawing, with the same counts as were requested because the
    // grid is always full.
    vbo.ReleaseChunk(16, 54);

    // The shared material carries this element's texture and scale while it draws.
    material->SetTexture(GUITextureMainTexName(), texture);
    material->SetTextureScale(GUITextureMainTexName(), m_MainTexScale);
    material->SetTextureOffset(GUITextureMainTexName(), Vector2f(0.0f, 0.0f));
    DrawGUIChunkWithMaterial(*material);
}

void DrawGUITexture(const Rectf& r, Texture* texture, const Rectf& s, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Duroz::Material* material)
{
    Duroz::Material* shared = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    const float W = (float)texture->GetDataWidth(), H = (float)texture->GetDataHeight();
    const float x0 = GUISnap(r.x), x1 = GUISnap(r.x + r.width), y0 = GUISnap(r.y), y1 = GUISnap(r.y + r.height);

    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vb = nullptr;
    void* ib = nullptr;
    // Without borders the inner grid lines would fall on the outer ones, so a plain quad is
    // enough.
    if (leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0)
    {
        if (!vbo.GetChunk(kGUITextureChannels, 4, 6, kDrawIndexedTriangles, &vb, &ib))
            return;
        GUITextureVertex* v = static_cast<GUITextureVertex*>(vb);
        // y1 is the lower edge on a top-down screen, so it gets the source's bottom, s.y.
        v[0] = GUITextureVertex{ x0, y1, 0.0f, color, s.x, s.y };
        v[1] = GUITextureVertex{ x1, y1, 0.0f, color, s.x + s.width, s.y };
        v[2] = GUITextureVertex{ x0, y0, 0.0f, color, s.x, s.y + s.height };
        v[3] = GUITextureVertex{ x1, y0, 0.0f, color, s.x + s.width, s.y + s.height };
        // The same corner order as a grid cell, with the other row two vertices on and not four,
        // so both forms wind alike.
        const uint16_t indices[6] = { 0, 2, 1, 1, 2, 3 };
        std::memcpy(ib, indices, sizeof(indices));
        vbo.ReleaseChunk(4, 6);
    }
    else
    {
        if (!vbo.GetChunk(kGUITextureChannels, 16, 54, kDrawIndexedTriangles, &vb, &ib))
            return;
        const float L = (float)leftBorder, R = (float)rightBorder, T = (float)topBorder, B = (float)bottomBorder;
        const float X[4] = { x0, x0 + L, x1 - R, x1 };
        const float U[4] = { s.x, s.x + L / W, s.x + s.width - R / W, s.x + s.width };
        // Runs from the lower edge upwards, the reverse of RenderGUIElement, because r.y is the
        // top here. With y 4, height 20 and a bottom border of 3 the rows are 24, 21, 4, 4.
        const float Y[4] = { y1, y1 - B, y0 + T, y0 };
        const float V[4] = { s.y, s.y + B / H, s.y + s.height - T / H, s.y + s.height };
        FillGUIGrid(static_cast<GUITextureVertex*>(vb), X, U, Y, V, color);
        FillGUIGridIndices(static_cast<uint16_t*>(ib));
        vbo.ReleaseChunk(16, 54);
    }

    Duroz::Material* drawWith = material != nullptr ? material : shared;
    if (drawWith == nullptr)
        return;
    // A caller's material may have no property sheet yet, and the texture and scale set below are
    // stored in it.
    if (drawWith->GetPropertySheet() == nullptr)
        drawWith->BuildPropertySheet();
    drawWith->SetPropertiesChanged();
    drawWith->SetTexture(GUITextureMainTexName(), texture);
    Vector2f scale;
    // Unlike an element, which uses 1, 1, an unpadded texture here keeps its own UV scale.
    if (!GUIPaddedScale(*texture, texture->GetDataWidth(), texture->GetDataHeight(), scale))
        scale = Vector2f(texture->GetUVScaleX(), texture->GetUVScaleY());
    drawWith->SetTextureScale(GUITextureMainTexName(), scale);
    drawWith->SetTextureOffset(GUITextureMainTexName(), Vector2f(0.0f, 0.0f));
    DrawGUIChunkWithMaterial(*drawWith);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Duroz::Material* material)
{
    // Takes the whole texture, 0 to 1 both ways, and with zero borders follows the quad path.
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Duroz::Material* material)
{
    // Borders that are all 0 still end in the four-vertex quad, as the choice is made in the
    // general routine.
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder, bottomBorder, color, material);
}
