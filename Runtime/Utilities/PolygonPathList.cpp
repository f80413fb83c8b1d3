#include "Runtime/Utilities/PolygonPathList.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Textures/Sprite.h"

PolygonPathList::PolygonPathList()
{
    ResetToDefault();
}

void PolygonPathList::ResetToDefault()
{
    const Vector2f square[4] = { Vector2f(-1.0f, -1.0f), Vector2f(-1.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, -1.0f) };
    SetPoints(square, 4);
}

void PolygonPathList::SetPoints(const Vector2f* points, size_t count)
{
    m_Paths.clear();
    m_Paths.emplace_back(kMemDynamicArray);
    m_Paths[0].assign(points, points + count);
}

void PolygonPathList::SetPathCount(int count)
{
    if (count < 0)
        return;
    const size_t wanted = size_t(count);
    if (wanted < m_Paths.size())
        m_Paths.erase(m_Paths.begin() + wanted, m_Paths.end());
    while (m_Paths.size() < wanted)
        m_Paths.emplace_back(kMemDynamicArray);
}

bool PolygonPathList::SetPath(int index, const Vector2f* points, size_t count)
{
    if (index == 0 && m_Paths.empty())
        m_Paths.emplace_back(kMemDynamicArray);
    if (index < 0 || size_t(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return false;
    }
    m_Paths[index].assign(points, points + count);
    return true;
}

void PolygonPathList::SetFromOutline(const OutlinePaths& outline, const Vector2f& offset)
{
    m_Paths.clear();
    for (const OutlinePath& source : outline)
    {
        m_Paths.emplace_back(kMemDynamicArray);
        Path& path = m_Paths.back();
        path.reserve(uint32_t(source.points.size()));
        for (const OutlinePoint& point : source.points)
            path.push_back(Vector2f(point.x + offset.x, point.y + offset.y));
    }
}

void PolygonPathList::GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, float detail, uint8_t alphaTolerance, bool holeDetection)
{
    SpriteOutlinePaths outline;
    sprite.GenerateOutline(detail, alphaTolerance, holeDetection, outline, 0);
    m_Paths.clear();
    for (const SpriteOutlinePath& source : outline)
    {
        m_Paths.emplace_back(kMemDynamicArray);
        Path& path = m_Paths.back();
        path.reserve(uint32_t(source.size()));
        for (const Vector2f& point : source)
            path.push_back(Vector2f(point.x + offset.x, point.y + offset.y));
    }
}

size_t PolygonPathList::GetTotalPointCount() const
{
    size_t total = 0;
    for (const Path& path : m_Paths)
        total += path.size();
    return total;
}
