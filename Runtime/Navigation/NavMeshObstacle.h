// The component that makes its game object an obstacle for agents: an upright cylinder the
// crowd steers round, or, carving, a box cut out of the mesh that is cut again whenever it has
// moved, turned or been scaled past its threshold.
#pragma once

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"

class Transform;
class MessageData;
struct CarvingEntry;

class NavMeshObstacle : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(NavMeshObstacle, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum CarveDirtyBits
    {
        kCarveMoved = 1,
        kCarveRotated = 2,
        kCarveScaled = 4,
        kCarveForced = 8
    };

    NavMeshObstacle(MemoryLabel label, CreationMode mode);
    ~NavMeshObstacle() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    uint32_t GetSupportedMessages() override { return 0x20; }
    void AddToManager() override;
    void RemoveFromManager() override;
    static void InitializeClass();

    // Radius and height from the game object's renderer or mesh bounds.
    void ResetFromBounds();

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void SetVelocity(const Vector3f& velocity);
    float GetMoveThreshold() const { return m_MoveThreshold; }
    void SetMoveThreshold(float threshold) { m_MoveThreshold = threshold; }
    bool GetCarving() const { return m_Carve; }
    void SetCarving(bool carve);

    // The crowd's and the carving manager's side.
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    int GetCrowdIndex() const { return m_CrowdIndex; }
    int GetCarvingIndex() const { return m_CarvingIndex; }
    void SetCarvingIndex(int index) { m_CarvingIndex = index; }
    int GetCarveDirtyFlags() const { return m_CarveDirty; }
    void AddToCrowd();
    void RemoveFromCrowd();
    void OnNavMeshSet();
    void OnCrowdReleased() { RemoveFromCrowd(); }
    bool CarveShapeChanged() const;
    void WriteCarveShape(CarvingEntry& entry);
    // The crowd record's radius and height from the transform's world scale.
    void ScaledSize(float& radius, float& height) const;

private:
    static void OnTransformChangedMessage(Object* receiver, int messageID, MessageData* data);
    static void OnDidVelocityChangeMessage(Object* receiver, int messageID, MessageData* data);
    void TransformChanged(int mask);
    void UpdateCarving();
    void WriteCrowdRecord();
    Transform* GetTransformPtr() const;

    int m_ManagerIndex;
    int m_CrowdIndex;
    float m_Radius;
    float m_Height;
    Vector3f m_Velocity;
    float m_MoveThreshold;
    Vector3f m_CarvePosition;
    Quaternionf m_CarveRotation;
    Vector3f m_CarveScale;
    float m_CarveExtentsSquared;
    int m_CarveDirty;
    int m_CarvingIndex;
    bool m_Carve;
};
