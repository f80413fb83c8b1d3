// LineRenderer: a polyline drawn as one camera-facing ribbon whose width and colour run from
// its first point to its last. The points are world positions or local to the transform.
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Renderers/LineStrip.h"
#include "Runtime/Renderers/Renderer.h"

class LineRenderer : public Renderer
{
    DUROZ_DECLARE_OBJECT_CLASS(LineRenderer, Renderer)
    DUROZ_DECLARE_SERIALIZE()
public:
    LineRenderer(MemoryLabel label, CreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void UpdateRenderer() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    void SetWidth(float startWidth, float endWidth);
    // Clamped to 0..1 and stored as bytes, with no colour-space conversion.
    void SetColors(const ColorRGBAf& startColor, const ColorRGBAf& endColor);
    // A negative count logs an error and empties the line.
    void SetVertexCount(int count);
    // An index outside the points logs an error and stores nothing.
    void SetPosition(int index, const Vector3f& position);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool useWorldSpace);

    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions; }
    const LineStripParameters& GetParameters() const { return m_Parameters; }

    // Registers the old name of the space flag.
    static void InitializeClass();

private:
    dynamic_array<Vector3f> m_Positions;
    LineStripParameters m_Parameters;
    bool m_UseWorldSpace;
};
