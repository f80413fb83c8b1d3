// Mesh: so far its identity in the process-wide mesh index list and its blend-shape channels;
// vertex data and drawing come with the renderers.
#pragma once

#include <cstdint>
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Renderers/VertexData/BlendShapeData.h"

class Mesh : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(Mesh, NamedObject)
public:
    Mesh(MemoryLabel label, CreationMode mode);
    ~Mesh() override;

    // Takes an index from the mesh index list when the mesh has none.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // 0 until the mesh is first made ready.
    uint32_t GetInternalMeshID() const { return m_InternalMeshID; }

    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    void SetBlendShapeData(const BlendShapeData& shapes) { m_Shapes = shapes; }
    uint32_t GetBlendShapeChannelCount() const { return m_Shapes.channels.size(); }

private:
    BlendShapeData m_Shapes;
    uint32_t m_InternalMeshID;
};
