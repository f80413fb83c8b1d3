// The component that joins two points of the navigation mesh that the mesh does not connect:
// a baked connection whose reference it stores, or a connection it adds between its two end
// transforms at run time and rebuilds when they move.
#pragma once

#include "Runtime/Navigation/Runtime/NavMeshTypes.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class Transform;

class OffMeshLink : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(OffMeshLink, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    OffMeshLink(MemoryLabel label, CreationMode mode);
    ~OffMeshLink() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override {}
    void AddToManager() override;
    void RemoveFromManager() override;

    bool GetActivated() const { return m_Activated; }
    void SetActivated(bool activated);
    bool GetOccupied() const;
    float GetCostOverride() const { return m_CostOverride; }
    void SetCostOverride(float cost);
    bool GetBiDirectional() const { return m_BiDirectional; }
    void SetBiDirectional(bool value) { m_BiDirectional = value; }
    uint32_t GetNavMeshLayer() const { return m_NavMeshLayer; }
    void SetNavMeshLayer(uint32_t layer);
    bool GetAutoUpdatePositions() const { return m_AutoUpdatePositions; }
    void SetAutoUpdatePositions(bool value) { m_AutoUpdatePositions = value; }
    Transform* GetStartTransform() const;
    void SetStartTransform(Transform* transform);
    Transform* GetEndTransform() const;
    void SetEndTransform(Transform* transform);
    // Rebuilds the run-time connection between the end transforms.
    void UpdatePositions();

    dtPolyRef GetBakedRef() const { return m_DtPolyRef; }
    void SetBakedRef(dtPolyRef ref) { m_DtPolyRef = ref; }
    dtPolyRef GetConnectionHandle() const { return m_ConnectionHandle; }
    // The connection the component drives: its run-time one when it has one, else the baked
    // one as it is reached now (a rebuilt tile keeps the connection's place, not its ref).
    dtPolyRef GetConnectionRef() const;
    bool GetPositionsDirty() const { return m_PositionsDirty; }

    // The navigation manager's side.
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    // Once a frame before the crowd moves.
    void UpdateLink();
    // The mesh was replaced or carved: the old connection is gone.
    void OnNavMeshChanged();
    void ClearConnectionHandle() { m_ConnectionHandle = 0; }

private:
    dtPolyRef CurrentBakedRef() const;
    void Register();
    void CreateConnection();
    void RemoveConnection(bool unregister);
    bool PositionsChanged() const;

    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_NavMeshLayer;
    bool m_AutoUpdatePositions;
    bool m_PositionsDirty;
    dtPolyRef m_DtPolyRef;
    dtPolyRef m_ConnectionHandle;
    // The baked connection's index among its tile's connections, noted while m_DtPolyRef
    // resolves; -1 before.
    mutable int m_BakedRecordIndex;
    int m_ManagerIndex;
    float m_CostOverride;
    bool m_BiDirectional;
    bool m_Activated;
};
