// Closed 2D outlines, each a list of points; the last point connects to the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/SpriteOutline.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Sprite;

class PolygonPathList
{
public:
    typedef dynamic_array<Vector2f> Path;
    typedef std::vector<Path, stl_allocator<Path, kMemDynamicArray>> Paths;

    // The default square.
    PolygonPathList();

    // One path: (-1, -1), (-1, 1), (1, 1), (1, -1).
    void ResetToDefault();
    // Exactly one path holding the points.
    void SetPoints(const Vector2f* points, size_t count);
    // n paths: those below n stay, new ones are empty. A negative count changes nothing.
    void SetPathCount(int count);
    // Path index becomes a copy of the points; on an empty list index 0 makes the first path.
    // An index out of bounds logs and changes nothing.
    bool SetPath(int index, const Vector2f* points, size_t count);
    // Every path replaced by one per outline path, shifted by offset; an empty outline leaves
    // the list empty.
    void SetFromOutline(const OutlinePaths& outline, const Vector2f& offset);

    // Every path replaced by the outline traced around the sprite's opaque pixels, in the sprite's
    // units, shifted by offset; nothing when its texture cannot be read (logged).
    void GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, float detail, uint8_t alphaTolerance, bool holeDetection);

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    // Points over all paths.
    size_t GetTotalPointCount() const;

    static const char* GetTypeString() { return "Polygon2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

private:
    Paths m_Paths;
};
