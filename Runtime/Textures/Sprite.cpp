/*
 * Builds, stores and loads sprites: the mesh over a texture rectangle, its UVs and its outline.
 * Initialize makes a quad or a traced mesh and only marks the UVs as pending; UpdateUVs computes
 * them from uvTransform once the texture resolves. Loading ends in the same step, since the stream
 * holds positions without UVs: AwakeFromLoad first checks the indices, then asks for the UVs.
 * GenerateSpriteOutline serves both mesh building and path queries by cropping, tracing and
 * mapping to sprite units, and the output pointers its callers set decide what it produces.
 */
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Core/Math/MathUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/SpriteOutline.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Textures/Texture2D.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Sprite)

namespace
{
    const int kSpriteVectorMeta = 0x200000;
    // Vertex removal keeps the outer outlines inside their bounds.
    const int kSpriteMeshOutlineMode = kOutlineVertexRemoval;
    const size_t kMaxSpriteMeshVertices = 65536;
    // The three floats of pos. It is the stride of the stored array, not of SpriteVertex, which
    // also holds the UV.
    const size_t kStoredSpriteVertexBytes = 12;


    // The vertex and index arrays of a sprite whose data lies in the active resource image: each
    // is a count and a byte offset in the stream. The image serves both, then is released.
    void ReadSpriteArraysFromResourceImage(BinaryReadTransfer& transfer, dynamic_array<SpriteVertex>& vertices,
                                           dynamic_array<uint16_t>& indices)
    {
        CachedReader& reader = transfer.GetCachedReader();
        int32_t vertexCount = 0, vertexOffset = 0, indexCount = 0, indexOffset = 0;
        reader.Read(vertexCount);
        reader.Read(vertexOffset);
        // Negative values are turned away before the casts to size_t, which would make them huge.
        const uint8_t* vertexBytes =
            vertexCount >= 0 && vertexOffset >= 0
            ? reader.FetchResourceImageData((size_t)vertexOffset, (size_t)vertexCount * kStoredSpriteVertexBytes)
            : nullptr;
        vertices.clear();
        if (vertexBytes != nullptr)
        {
            // The copy below fills only pos, so the UV part relies on the initialising resize. The
            // indices further down are copied whole and need none.
            vertices.resize_initialized((size_t)vertexCount);
            for (int32_t i = 0; i < vertexCount; i++)
                std::memcpy(&vertices[i].pos, vertexBytes + (size_t)i * kStoredSpriteVertexBytes, kStoredSpriteVertexBytes);
        }
        // These are read even when the vertices could not be fetched; otherwise the fields that
        // follow in the stream would be read from the wrong place.
        reader.Read(indexCount);
        reader.Read(indexOffset);
        const uint8_t* indexBytes = indexCount >= 0 && indexOffset >= 0
            ? reader.FetchResourceImageData((size_t)indexOffset, (size_t)indexCount * sizeof(uint16_t))
            : nullptr;
        indices.clear();
        if (indexBytes != nullptr)
        {
            indices.resize_uninitialized((size_t)indexCount);
            // An empty array may have a null data pointer, which memcpy must not be given even for
            // zero bytes.
            if (indexCount > 0)
                std::memcpy(indices.data(), indexBytes, (size_t)indexCount * sizeof(uint16_t));
        }
        reader.ClearActiveResourceImage();
    }
}

// Stores the position alone, which is why the minimum size is 12 bytes; the UVs are worked out
// again after a load.
template<>
struct SerializeTraits<SpriteVertex>
{
    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class TransferFunction>
    static void Transfer(SpriteVertex& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.pos, "pos", kSpriteVectorMeta);
    }
    enum
    {
        kIsBasicType = 0,
        kMinimumSerializedSize = 12
    };
};

// ---------------------------------------------------------------------------------------------
// Render data

SpriteRenderData::SpriteRenderData()
    : vertices(kMemSprites)
    , indices(kMemSprites)
    , settingsRaw(0)
    , uvTransform(1.0f, 0.0f, 1.0f, 0.0f)
    , uvsPending(true)
{
}

// For rect (10, 20, 64, 32), no offset and 100 pixels per unit, the corners lie at x = -0.32 and
// 0.32 and y = -0.16 and 0.16, and uvTransform is (100, 42, 100, 36). The top left corner then
// maps back to pixel (-32 + 42, 16 + 36) = (10, 52), the rectangle's own left and top edges.
void SpriteRenderData::GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits)
{
    const float w = rect.width, h = rect.height;
    uvTransform = Vector4f(pixelsToUnits, rect.x + w / 2 + offset.x, pixelsToUnits, rect.y + h / 2 + offset.y);
    const float corners[4][2] = { { -w / 2 - offset.x, h / 2 - offset.y },
                                  { w / 2 - offset.x, h / 2 - offset.y },
                                  { -w / 2 - offset.x, -h / 2 - offset.y },
                                  { w / 2 - offset.x, -h / 2 - offset.y } };
    vertices.resize_uninitialized(4);
    for (int i = 0; i < 4; i++)
    {
        vertices[i].pos = Vector3f(corners[i][0] / pixelsToUnits, corners[i][1] / pixelsToUnits, 0.0f);
        vertices[i].uv = Vector2f(0.0f, 0.0f);
    }
    // Corners run top left, top right, bottom left, bottom right. The two triangles share the edge
    // 1-2 and both wind clockwise with y upwards.
    static const uint16_t kQuadIndices[6] = { 0, 1, 2, 2, 1, 3 };
    indices.assign(kQuadIndices, kQuadIndices + 6);
}

void SpriteRenderData::UpdateUVs()
{
    if (!uvsPending)
        return;
    // Without this bit the UVs stay as they are and only the pending mark is cleared. With it, an
    // unresolved texture leaves the mark set, so a later call tries again.
    if (settingsRaw & kUVsFromTransform)
    {
        Texture2D* tex = texture.Resolve();
        if (tex == nullptr)
            return;
        float width = (float)tex->GetDataWidth(), height = (float)tex->GetDataHeight();
        const bool powerOfTwo = IsPowerOfTwo(tex->GetDataWidth()) && IsPowerOfTwo(tex->GetDataHeight());
        if (tex->GetDimension() == kTexDim2D && !powerOfTwo && !tex->IsNonPowerOfTwoSupported())
        {
            width = (float)tex->GetGLWidth();
            height = (float)tex->GetGLHeight();
        }
        // An empty texture has no texel space to map into; ask again at the next awake.
        if (width <= 0.0f || height <= 0.0f)
            return;
        // With uvTransform.x = 100, uvTransform.y = 42 and a width of 128, a vertex at x = -0.32
        // lies on pixel 10 and gets u = 10 / 128, about 0.078.
        for (SpriteVertex& v : vertices)
        {
            v.uv.x = (uvTransform.x * v.pos.x + uvTransform.y) / width;
            v.uv.y = (uvTransform.z * v.pos.y + uvTransform.w) / height;
        }
    }
    uvsPending = false;
}

template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    TRANSFER(texture);
    // Remapping concerns object references, and the texture is the only one here.
    if constexpr (std::is_same<TransferFunction, PPtrRemapTransfer>::value)
        return;
    bool fromResourceImage = false;
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        // With an active resource image the stream holds a count and an offset in place of each
        // array, so it has to be read that way. The test is made at compile time because only the
        // binary reader is asked for a cached reader.
        if (transfer.GetCachedReader().GetActiveResourceImage() != nullptr)
        {
            ReadSpriteArraysFromResourceImage(transfer, vertices, indices);
            fromResourceImage = true;
        }
    }
    if (!fromResourceImage)
    {
        TRANSFER(vertices);
        TRANSFER(indices);
    }
    // An odd number of 16-bit indices can leave the stream off a four-byte boundary; reading and
    // writing both align here, so the fields after it match up.
    transfer.Align();
    TRANSFER(textureRect);
    TRANSFER_WITH_META(textureRectOffset, kSpriteVectorMeta);
    TRANSFER(settingsRaw);
    TRANSFER_WITH_META(uvTransform, kSpriteVectorMeta);
    if (transfer.IsReading())
        uvsPending = true;
}

// ---------------------------------------------------------------------------------------------
// Sprite

Sprite::Sprite(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_PixelsToUnits(100.0f)
    , m_Extrude(0)
    , m_CPUFence(0)
    , m_HasCPUFence(false)
{
    // AddUser links nodes in front of this one, so it has to be a valid empty list from the start.
    m_Users.MakeEmptyHead();
}

Sprite::~Sprite()
{
    // The users are told while they are still linked; after unlinking there would be no list left
    // to walk.
    NotifyObjectUsers(m_Users, kObjectUserDeleted);
    m_Users.UnlinkMembers();
}

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same<TransferFunction, PPtrRemapTransfer>::value)
    {
        TRANSFER(m_RD);
        return;
    }
    TRANSFER(m_Rect);
    TRANSFER_WITH_META(m_Offset, kSpriteVectorMeta);
    TRANSFER_WITH_META(m_Border, kSpriteVectorMeta);
    TRANSFER(m_PixelsToUnits);
    TRANSFER(m_Extrude);
    TRANSFER(m_RD);
    transfer.Align();
}

DUROZ_IMPLEMENT_SERIALIZE(Sprite)

void Sprite::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Runs before the UVs: a corrupt mesh is emptied first, so UpdateUVs has no vertices to fill.
    CheckLoadedMesh();
    m_RD.UpdateUVs();
}

// The mesh is drawn, alone or batched with others, as a triangle list of its own vertices.
void Sprite::CheckLoadedMesh()
{
    // An empty mesh passes both tests. The emptiness check also guards max_element, whose result
    // for an empty range must not be dereferenced. With 4 vertices the highest index accepted is
    // 3.
    const char* refusal = nullptr;
    if (m_RD.indices.size() % 3 != 0)
        refusal = "an index count that is no whole number of triangles";
    else if (!m_RD.indices.empty() && *std::max_element(m_RD.indices.begin(), m_RD.indices.end()) >= m_RD.vertices.size())
        refusal = "an index past the vertices";
    if (refusal == nullptr)
        return;
    ErrorStringObject(Format("The sprite '%s' is corrupt (%s); its mesh is left empty.", GetName(), refusal), GetInstanceID());
    m_RD.vertices.clear();
    m_RD.indices.clear();
}

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, unsigned extrude, int meshType,
                        const Vector4f& border)
{
    m_Rect = rect;
    // Distance in pixels from the rectangle's centre to the pivot. For 64 x 32, pivot (0.5, 0.5)
    // gives (0, 0) and pivot (0, 0) gives (-32, -16).
    m_Offset = Vector2f(rect.width * (pivot.x - 0.5f), rect.height * (pivot.y - 0.5f));
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
    m_Border = border;
    m_RD.texture = texture;

    const bool tight = meshType == kMeshTight && rect.width >= 32.0f && rect.height >= 32.0f && texture != nullptr &&
        texture->GetRawImageData() != nullptr;
    if (tight)
    {
        Rectf traced;
        SpriteOutlineOutputs out;
        out.vertices = &m_RD.vertices;
        out.indices = &m_RD.indices;
        out.rect = &traced;
        out.uvTransform = &m_RD.uvTransform;
        // The detail of -1 is clamped to 0 by the callee, which then passes 1 to the tracer.
        GenerateSpriteOutline(m_RD.texture, pixelsToUnits, rect, m_Offset, -1.0f, 0, true, extrude, kSpriteMeshOutlineMode, out);
        // The traced rectangle is relative to the crop, so the sprite's origin is added to get
        // texture pixels. Traced at (4, 6) in a sprite at (100, 50), it starts at (104, 56), and
        // textureRectOffset below becomes (4, 6) again.
        m_RD.textureRect = Rectf(traced.x + rect.x, traced.y + rect.y, traced.width, traced.height);
        m_RD.settingsRaw |= SpriteRenderData::kTightMesh;
    }
    else
    {
        m_RD.GenerateQuadMesh(rect, m_Offset, pixelsToUnits);
        m_RD.textureRect = rect;
        // A sprite initialized before as a tight mesh would otherwise keep the bit.
        m_RD.settingsRaw &= ~(uint32_t)SpriteRenderData::kTightMesh;
    }
    // The mesh builders leave the UVs at zero; without this bit UpdateUVs would keep them there.
    m_RD.settingsRaw |= SpriteRenderData::kUVsFromTransform;
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - rect.x, m_RD.textureRect.y - rect.y);
    m_RD.uvsPending = true;
}

// Spans the whole rectangle, even for a tight mesh, as centre and half size. For 64 x 32, pivot
// (0, 0) and 100 pixels per unit, the centre is (0.32, 0.16) and the half size (0.32, 0.16, 0.1).
AABB Sprite::GetBounds() const
{
    const float ppu = m_PixelsToUnits;
    return AABB(Vector3f(-m_Offset.x / ppu, -m_Offset.y / ppu, 0.0f), Vector3f(m_Rect.width / (2 * ppu), m_Rect.height / (2 * ppu), 0.1f));
}

// Left, bottom, right and top margins between the rectangle and the used part, in pixels. For a 64
// x 32 sprite whose 50 x 20 part starts at (4, 6) they are 4, 6, 10 and 6.
Vector4f Sprite::GetPadding() const
{
    const Rectf& t = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + t.width), m_Rect.height - (o.y + t.height));
}

// Left, bottom, right and top of textureRect as fractions of the GL size: 32 pixels from x = 16 in
// a width of 128 give 0.125 and 0.375. Without a usable texture the answer is the full 0 to 1
// range, which also avoids dividing by zero.
Vector4f Sprite::GetOuterUV() const
{
    const Texture2D* texture = m_RD.texture.Resolve();
    if (texture == nullptr || texture->GetGLWidth() <= 0 || texture->GetGLHeight() <= 0)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float w = (float)texture->GetGLWidth(), h = (float)texture->GetGLHeight();
    const Rectf& t = m_RD.textureRect;
    return Vector4f(t.x / w, t.y / h, (t.x + t.width) / w, (t.y + t.height) / h);
}

Vector4f Sprite::GetInnerUV() const
{
    const Texture2D* texture = m_RD.texture.Resolve();
    if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float w = (float)texture->GetDataWidth(), h = (float)texture->GetDataHeight();
    const Rectf& t = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    return Vector4f((t.x + o.x + m_Border.x) / w, (t.y + o.y + m_Border.y) / h, (t.x + t.width - m_Border.z) / w,
                    (t.y + t.height - m_Border.w) / h);
}

void Sprite::GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, SpriteOutlinePaths& outPaths, int extrude) const
{
    // Only the paths are asked for, so no triangulation is done and the sprite's own mesh stays as
    // it is.
    SpriteOutlineOutputs out;
    out.paths = &outPaths;
    GenerateSpriteOutline(m_RD.texture, m_PixelsToUnits, m_Rect, m_Offset, detail, alphaTolerance, holeDetection,
                          extrude < 0 ? m_Extrude : (unsigned)extrude, kSpriteMeshOutlineMode, out);
}

// ---------------------------------------------------------------------------------------------
// Outlines

bool GetSpritePixelRect(int textureWidth, int textureHeight, const Rectf& rect, int& x0, int& y0, int& x1, int& y1)
{
    // Partly covered pixels count as covered: x = 10.3 with width 20.4 gives x0 = 10 and x1 = 31.
    x0 = (int)std::floor(rect.x);
    y0 = (int)std::floor(rect.y);
    x1 = (int)std::ceil(rect.x + rect.width);
    y1 = (int)std::ceil(rect.y + rect.height);
    // Has to be judged before the limits below hide the overshoot. In a texture 128 wide, x1 = 129
    // is accepted and cut to 128, while 130 is out of range.
    const bool outOfRange = x0 < 0 || y0 < 0 || x1 > textureWidth + 1 || y1 > textureHeight + 1;
    x1 = std::min(x1, textureWidth);
    y1 = std::min(y1, textureHeight);
    return outOfRange;
}

bool StoreSpriteMesh(const dynamic_array<Vector2f>& points, const dynamic_array<uint32_t>& triangles, dynamic_array<SpriteVertex>& vertices,
                     dynamic_array<uint16_t>& indices)
{
    // More points than 16-bit indices reach would wrap: such a mesh counts as none.
    if (triangles.empty() || points.size() > kMaxSpriteMeshVertices)
        return false;
    vertices.resize_uninitialized(points.size());
    for (size_t i = 0; i < points.size(); i++)
    {
        vertices[i].pos = Vector3f(points[i].x, points[i].y, 0.0f);
        vertices[i].uv = Vector2f(0.0f, 0.0f);
    }
    indices.resize_uninitialized(triangles.size());
    // Reading the list backwards flips the winding of each triangle and keeps the triples whole: 0
    // 1 2, 2 1 3 becomes 3 1 2, 2 1 0.
    for (size_t i = 0; i < triangles.size(); i++)
        indices[i] = (uint16_t)triangles[triangles.size() - 1 - i];
    return true;
}

void GenerateSpriteOutline(const PPtr<Texture2D>& texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset, float detail,
                           uint8_t alphaTolerance, bool holeDetection, unsigned extrude, int mode, const SpriteOutlineOutputs& out)
{
    const Texture2D* tex = texture.Resolve();
    if (tex == nullptr)
        return;
    const int width = tex->GetDataWidth(), height = tex->GetDataHeight();
    int x0, y0, x1, y1;
    // A rectangle outside the texture would crop outside its pixels: nothing is read.
    if (GetSpritePixelRect(width, height, rect, x0, y0, x1, y1) || x1 <= x0 || y1 <= y0)
        return;
    const int cropWidth = x1 - x0, cropHeight = y1 - y0;

    dynamic_array<ColorRGBA32> crop(kMemTempAlloc);
    {
        // The full copy lives only in this block, so its memory is given back before the tracing
        // starts. A failed read returns before an output is touched.
        dynamic_array<ColorRGBA32> full(kMemTempAlloc);
        full.resize_uninitialized((size_t)width * height);
        if (!tex->GetPixels32(0, full.data()))
        {
            ErrorStringObject("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?",
                              tex->GetInstanceID());
            return;
        }
        crop.resize_uninitialized((size_t)cropWidth * cropHeight);
        for (int y = y0; y < y1; y++)
            std::memcpy(&crop[(size_t)(y - y0) * cropWidth], &full[(size_t)y * width + x0], (size_t)cropWidth * sizeof(ColorRGBA32));
    }

    float tracerDetail = detail < 0.0f ? 0.0f : (detail > 1.0f ? 1.0f : detail);
    // The tracer takes the opposite scale: a detail of 0.25 becomes 0.75.
    tracerDetail = 1.0f - tracerDetail;
    // The tracer gets 1 to 32: 0 becomes 1 and 40 becomes 32. The limit is applied while the value
    // is unsigned, since a huge one could turn negative in the cast.
    const int tracerExtrude = extrude == 0 ? 1 : (int)std::min(extrude, 32u);
    OutlinePaths traced;
    GenerateSpriteOutline(traced, reinterpret_cast<const uint8_t*>(crop.data()), cropWidth, cropHeight, tracerDetail, alphaTolerance,
                          holeDetection, tracerExtrude, 1.0f, mode);

    // The pivot in crop pixels. For rect (100, 50, 64, 32) and offset (-32, -16) it is (0, 0), so
    // the crop's lower left corner becomes the sprite's origin, and uvTransform below maps that
    // origin to texture pixel (100, 50).
    const float px = offset.x + cropWidth / 2.0f - (rect.x - x0);
    const float py = offset.y + cropHeight / 2.0f - (rect.y - y0);
    auto toUnits = [&](float x, float y) { return Vector2f((x - px) / pixelsToUnits, (y - py) / pixelsToUnits); };

    if (out.uvTransform != nullptr)
        *out.uvTransform = Vector4f(pixelsToUnits, px + rect.x, pixelsToUnits, py + rect.y);
    if (out.paths != nullptr)
    {
        // Earlier paths are dropped even when the trace finds nothing.
        out.paths->clear();
        for (const OutlinePath& path : traced)
        {
            SpriteOutlinePath mapped;
            mapped.reserve(path.points.size());
            for (const OutlinePoint& p : path.points)
                mapped.push_back(toUnits(p.x, p.y));
            out.paths->push_back(std::move(mapped));
        }
    }
    if (out.vertices != nullptr && out.indices != nullptr)
    {
        dynamic_array<Vector2f> points(kMemTempAlloc);
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        // Triangulation works in crop pixels and the points are mapped to units afterwards; the
        // triangles only hold indices, so they stay valid.
        if (TriangulateOutline(traced, points, triangles))
        {
            for (Vector2f& p : points)
                p = toUnits(p.x, p.y);
            StoreSpriteMesh(points, triangles, *out.vertices, *out.indices);
        }
    }
    // Unlike the paths and the mesh, this stays in crop pixels. When the trace yields no
    // rectangle, the whole crop stands in for it.
    if (out.rect != nullptr)
    {
        float x, y, w, h;
        if (GetOutlineRect(traced, x, y, w, h))
            *out.rect = Rectf(x, y, w, h);
        else
            *out.rect = Rectf(0.0f, 0.0f, (float)cropWidth, (float)cropHeight);
    }
}
