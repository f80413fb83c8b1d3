// The project's 32 navigation layers (areas): a name and a traversal cost each, the costs every
// path search and every agent's filter start from.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/GameManager.h"

struct NavMeshLayerData
{
    core::string name;
    float cost;
    int editType;

    static const char* GetTypeString() { return "NavMeshLayerData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class NavMeshLayers : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(NavMeshLayers, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kLayerCount = 32,
        kBuiltinLayerCount = 3
    };
    enum
    {
        kEditName = 1,
        kEditCost = 2
    };

    NavMeshLayers(MemoryLabel label, CreationMode mode);
    ~NavMeshLayers() override;
    void Reset() override;

    // Layers outside 0..31 log "Index out of bounds": the getter answers 0, the setter changes nothing.
    float GetLayerCost(int layer) const;
    void SetLayerCost(int layer, float cost);
    // The first layer with exactly that name, -1 when none has it.
    int GetNavMeshLayerFromName(const core::string& name) const;
    const NavMeshLayerData& GetLayer(int layer) const { return m_Layers[layer]; }
    void SetLayerName(int layer, const core::string& name);

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

// A layer 0..31; any other logs "Index out of bounds".
bool NavMeshLayerIndexValid(int layer);

// Slot 15 of the manager table; null when none is loaded.
NavMeshLayers* GetNavMeshLayersPtr();
