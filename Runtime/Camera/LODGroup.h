// LODGroup: up to eight levels of detail for the renderers under a game object. Each level
// names its renderers and the screen-relative height down to which it is used; a registered,
// enabled group owns one record of the LOD group manager, which picks the visible level per
// camera.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/TransferBase.h"

class Renderer;

struct LODRenderer
{
    PPtr<Renderer> renderer;

    static const char* GetTypeString() { return "LODRenderer"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(renderer);
    }
};

struct LOD
{
    float screenRelativeHeight = 0.0f;
    dynamic_array<LODRenderer> renderers;

    static const char* GetTypeString() { return "LOD"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(screenRelativeHeight);
        TRANSFER(renderers);
    }
};

class LODGroup : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(LODGroup, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kMaximumLODLevels = 8
    };
    using LODs = std::vector<LOD>;

    LODGroup(MemoryLabel label, CreationMode mode);
    ~LODGroup() override;

    void Reset() override;
    // Objects made from code start with three levels (0.6, 0.3, 0.1) without renderers.
    void PostReset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int operation) override;

    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    int GetLODCount() const { return (int)m_LODs.size(); }
    const LOD& GetLOD(int index) const { return m_LODs[index]; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
    void SetScreenRelativeTransitionHeight(float height) { m_ScreenRelativeTransitionHeight = height; }
    void SetLODs(const LOD* lods, int count);
    void RecalculateBounds();
    // -1 ends forcing; an index outside the levels, or a group not registered, warns.
    void ForceLOD(int index);

    // -1 not registered; 0 registered without a record (disabled); else the record's index.
    int GetLODGroupIndex() const { return m_LODGroupIndex; }
    // The manager moved this group's record: its renderers' nodes follow.
    void SetLODGroupIndex(int index);
    const dynamic_array<Renderer*>& GetCachedRenderers() const { return m_CachedRenderers; }
    void RemoveFromCachedRenderers(Renderer* renderer);
    // Mask bit i for every level that lists the renderer; the index is the group's.
    void GetLODGroupIndexAndMask(Renderer* renderer, uint32_t* outIndex, uint32_t* outMask) const;
    float GetWorldSpaceScale() const;
    // The scale bit recomputes the distances; other changes only move the record.
    void OnTransformChanged(int changeMask);

    static void InitializeClass();
    static void CleanupClass();

private:
    void Register();
    void Unregister();
    void Refresh();
    void ReRegister();
    void GetWorldReferencePointAndSize(Vector3f& point, float& size) const;

    Vector3f m_LocalReferencePoint;
    float m_Size;
    LODs m_LODs;
    int m_LODGroupIndex;
    bool m_Enabled;
    float m_ScreenRelativeTransitionHeight;
    dynamic_array<Renderer*> m_CachedRenderers;
};
