// TrailRenderer: a ribbon behind a moving game object. The object drops a point whenever it
// has moved far enough; each point lives for a fixed time; every draw joins the points from the
// object back to the oldest as a camera-facing strip. A trail that has died out can destroy its
// game object.
#pragma once

#include <list>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Renderers/LineStrip.h"
#include "Runtime/Renderers/Renderer.h"

class TrailRenderer : public Renderer
{
    DUROZ_DECLARE_OBJECT_CLASS(TrailRenderer, Renderer)
    DUROZ_DECLARE_SERIALIZE()
public:
    TrailRenderer(MemoryLabel label, CreationMode mode);

    void Reset() override;
    void UpdateRenderer() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    float GetTime() const { return m_Time; }
    void SetTime(float seconds) { m_Time = seconds; }
    float GetStartWidth() const { return m_Parameters.startWidth; }
    void SetStartWidth(float width) { m_Parameters.startWidth = width; }
    float GetEndWidth() const { return m_Parameters.endWidth; }
    void SetEndWidth(float width) { m_Parameters.endWidth = width; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }
    // Colour 0 at the object, 4 at the oldest point.
    const ColorRGBA32& GetColor(int index) const { return m_Colors[index]; }
    void SetColor(int index, const ColorRGBA32& color) { m_Colors[index] = color; }

    int GetPointCount() const { return (int)m_Points.size(); }
    // World-space corners; grown by updates, replaced by every draw.
    const MinMaxBox& GetBounds() const { return m_Bounds; }

    // The body of the "OnTransformChanged" handler.
    void TransformChanged();

    static void InitializeClass();

private:
    struct TrailPoint
    {
        Vector3f position;
        // The time manager's time when the point was dropped.
        float time;
    };
    // Newest first.
    using Points = std::list<TrailPoint, stl_allocator<TrailPoint, kMemRenderer>>;

    void ResetColors();

    float m_Time;
    float m_MinVertexDistance;
    ColorRGBA32 m_Colors[kLineStripColorTableSize];
    bool m_Autodestruct;
    bool m_TransformChanged;
    // Set once the trail has held more than one point.
    bool m_TrailSeen;
    Points m_Points;
    MinMaxBox m_Bounds;
    // Holds the widths between draws.
    LineStripParameters m_Parameters;
};
