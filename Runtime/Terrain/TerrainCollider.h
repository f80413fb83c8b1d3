// The collider of a terrain: the heightmap of its terrain data as one height-field shape of the
// kit and, while the world plays, one static capsule per tree whose prefab has a capsule
// collider. The heightmap keeps it on its list and has it rebuild after every change of heights,
// size, resolution or physics material.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Terrain/Heightmap.h"

class TerrainData;

class TerrainCollider : public Collider
{
    DUROZ_DECLARE_OBJECT_CLASS(TerrainCollider, Collider)
    DUROZ_DECLARE_SERIALIZE()
public:
    TerrainCollider(MemoryLabel label, CreationMode mode);
    ~TerrainCollider() override;

    bool SupportsMaterial() const override { return false; }

    // A different terrain data rebuilds the shapes; the same one changes nothing.
    void SetTerrainData(PPtr<TerrainData> terrainData);
    TerrainData* GetTerrainData() const;
    PPtr<TerrainData> GetTerrainDataPPtr() const { return m_TerrainData; }
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    void SetCreateTreeColliders(bool create) { m_CreateTreeColliders = create; }

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override {}
    void Cleanup() override;
    void TransformChanged(int changeMask) override;
    void ForgetShape() override;

    // (1 / size) of the heightmap when the shape was made: hit points become texture
    // coordinates with it.
    const Vector3f& GetInverseTerrainSize() const { return m_InverseTerrainSize; }
    int GetTreeShapeCount() const { return (int)m_TreeShapes.size(); }
    PhysicsKit::Shape* GetTreeShape(int index) const { return m_TreeShapes[index]; }
    bool IsInHeightmapList() const { return m_HeightmapNode.IsInList(); }

    static void InitializeClass();
    static void OnTerrainChanged(Object* receiver, int messageID, MessageData* data);

protected:
    // The height field stands unturned at the transform's world position.
    void GetShapeWorldPose(const Transform& transform, Vector3f& position, Quaternionf& rotation) const override;

private:
    void CreateTreeColliders(TerrainData& terrainData);
    void ReleaseTreeShapes();
    static void RecreateFromHeightmap(void* owner);

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders;
    HeightmapColliderNode m_HeightmapNode;
    dynamic_array<PhysicsKit::Shape*> m_TreeShapes;
    Vector3f m_InverseTerrainSize;
};
