// A rectangle of a 2D texture with the mesh that draws it: a quad over the rectangle, or a tight
// mesh that follows the opaque outline of the texture's pixels. Sprite renderers draw it, 2D
// physics asks it for outline paths. Main thread only.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectUsers.h"
#include "Runtime/Objects/PPtr.h"

class Texture2D;

// 20 bytes, as the batch copies read them; only the position is stored.
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;
};

// Outline paths in sprite units.
using SpriteOutlinePath = std::vector<Vector2f, stl_allocator<Vector2f, kMemSprites>>;
using SpriteOutlinePaths = std::vector<SpriteOutlinePath, stl_allocator<SpriteOutlinePath, kMemSprites>>;

struct SpriteRenderData
{
    // settingsRaw bits.
    enum
    {
        kPacked = 1 << 0,
        kPackingModeRectangle = 1 << 1,
        kPackingRotationShift = 2,
        kPackingRotationMask = 0xF << kPackingRotationShift,
        kTightMesh = 1 << 6,
        kUVsFromTransform = 1 << 7
    };

    SpriteRenderData();

    // uvTransform and the four corners of rect about its centre moved by offset, in units.
    void GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits);
    // Vertex UVs from uvTransform once the texture resolves; pending until then.
    void UpdateUVs();

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Texture2D> texture;
    dynamic_array<SpriteVertex> vertices;
    dynamic_array<uint16_t> indices;
    Rectf textureRect;
    Vector2f textureRectOffset;
    uint32_t settingsRaw;
    // (sx, ox, sy, oy): texture pixel = (sx x + ox, sy y + oy) for a vertex at (x, y).
    Vector4f uvTransform;
    bool uvsPending;
};

class Sprite : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(Sprite, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kMeshTight = 1
    };

    Sprite(MemoryLabel label, CreationMode mode);
    // The users hear of it before the mesh goes.
    ~Sprite() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // pivot runs 0..1 across the rectangle; a tight mesh needs meshType 1, a rectangle of at
    // least 32 x 32 and a texture with its CPU copy.
    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, unsigned extrude, int meshType,
                    const Vector4f& border);

    const SpriteRenderData& GetRenderData() const { return m_RD; }
    SpriteRenderData& GetRenderData() { return m_RD; }
    AABB GetBounds() const;
    Vector4f GetPadding() const;
    Vector4f GetInnerUV() const;
    Vector4f GetOuterUV() const;
    // A negative extrude means the sprite's own. Nothing out without a readable texture.
    void GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, SpriteOutlinePaths& outPaths, int extrude) const;
    // Position, colour and first UV always, plus the normal and tangent bits asked for.
    static uint32_t GetVertexChannels(uint32_t requested) { return 0x0Du | (requested & 0x22u); }

    // Renderers that draw the sprite; told when it is destroyed.
    void AddUser(ObjectUserNode& node) { node.InsertBefore(m_Users); }

    // The device fence of the last batch that read the mesh.
    void SetCPUFence(uint32_t fence)
    {
        m_CPUFence = fence;
        m_HasCPUFence = true;
    }
    uint32_t GetCPUFence() const { return m_CPUFence; }
    bool HasCPUFence() const { return m_HasCPUFence; }

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    unsigned GetExtrude() const { return m_Extrude; }

private:
    // A stored mesh that is no triangle list of its vertices is emptied, with an error.
    void CheckLoadedMesh();

    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    float m_PixelsToUnits;
    uint32_t m_Extrude;
    SpriteRenderData m_RD;
    ObjectUserNode m_Users;
    uint32_t m_CPUFence;
    bool m_HasCPUFence;
};

// floor/ceil of the rectangle's edges, then x1 and y1 limited to the texture. True when the
// rectangle reaches left of or below the texture, or more than a pixel past it.
bool GetSpritePixelRect(int textureWidth, int textureHeight, const Rectf& rect, int& x0, int& y0, int& x1, int& y1);

// The outline of the texture's pixels under rect, traced and mapped to sprite units about the
// pivot (rect's centre moved by offset). Each output is optional. Nothing happens for an
// unresolved texture or a rectangle out of its range; an unreadable texture logs an error.
// The mesh outputs keep their contents when the triangulation yields nothing.
struct SpriteOutlineOutputs
{
    SpriteOutlinePaths* paths = nullptr;
    dynamic_array<SpriteVertex>* vertices = nullptr;
    dynamic_array<uint16_t>* indices = nullptr;
    Rectf* rect = nullptr;
    Vector4f* uvTransform = nullptr;
};
// A triangulation in sprite units as the mesh, index order reversed. False, with the arrays
// untouched, when it has no triangles or more points than 16-bit indices reach.
bool StoreSpriteMesh(const dynamic_array<Vector2f>& points, const dynamic_array<uint32_t>& triangles, dynamic_array<SpriteVertex>& vertices,
                     dynamic_array<uint16_t>& indices);
void GenerateSpriteOutline(const PPtr<Texture2D>& texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset, float detail,
                           uint8_t alphaTolerance, bool holeDetection, unsigned extrude, int mode, const SpriteOutlineOutputs& out);
