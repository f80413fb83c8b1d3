/*
 * Keeps a fixed table of navigation layers, saves it under position-based field names and answers
 * lookups by index or by name. The public index check guards the cost and name accessors, so a bad
 * index is logged and goes no further. A cost change is written to the table first and then passed
 * to the live crowd through the navigation manager, when there is one.
 */
#include "Runtime/Navigation/NavMeshLayers.h"

#include <cstdio>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(NavMeshLayers)

namespace
{
    const int kNotEditableMeta = 0x10;
    const int kEditTypeMeta = 0x11;

    // The stored field names, fixed by position: "Built-in Layer 0" to 2, "User Layer 0" to 28.
    const char* LayerFieldName(int layer)
    {
        static char names[NavMeshLayers::kLayerCount][24];
        static bool made = false;
        if (!made)
        {
            for (int i = 0; i < NavMeshLayers::kLayerCount; i++)
            {
                if (i < NavMeshLayers::kBuiltinLayerCount)
                    snprintf(names[i], sizeof(names[i]), "Built-in Layer %d", i);
                else
                    snprintf(names[i], sizeof(names[i]), "User Layer %d", i - NavMeshLayers::kBuiltinLayerCount);
            }
            made = true;
        }
        return names[layer];
    }

}

bool NavMeshLayerIndexValid(int layer)
{
    if (layer >= 0 && layer < NavMeshLayers::kLayerCount)
        return true;
    ErrorString("Index out of bounds");
    return false;
}

template<class TransferFunction>
void NavMeshLayerData::Transfer(TransferFunction& transfer)
{
    // The meta flags come from the editType held at this moment, since editType itself is
    // transferred last.
    transfer.Transfer(name, "name", (editType & NavMeshLayers::kEditName) != 0 ? 0 : kNotEditableMeta);
    // A string has variable length, so the stream is realigned before the float; moving this
    // changes the stored layout.
    transfer.Align();
    transfer.Transfer(cost, "cost", (editType & NavMeshLayers::kEditCost) != 0 ? 0 : kNotEditableMeta);
    transfer.Transfer(editType, "editType", kEditTypeMeta);
}

template<class TransferFunction>
void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A layer holds text and numbers but no object references, so a reference-remapping pass has
    // nothing to visit here.
    if (transfer.IsRemapPPtrTransfer())
        return;
    for (int i = 0; i < kLayerCount; i++)
        transfer.Transfer(m_Layers[i], LayerFieldName(i));
}

DUROZ_IMPLEMENT_SERIALIZE(NavMeshLayers)

NavMeshLayers::NavMeshLayers(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
    for (NavMeshLayerData& layer : m_Layers)
    {
        layer.cost = 1.0f;
        layer.editType = 3;
    }
}

NavMeshLayers::~NavMeshLayers() = default;

void NavMeshLayers::Reset()
{
    Super::Reset();
    for (int i = 0; i < kLayerCount; i++)
    {
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = kEditName | kEditCost;
    }
    // The first three layers carry fixed names. Layers 0 and 2 leave the cost editable, layer 1
    // neither field.
    m_Layers[0].name = "Default";
    m_Layers[0].editType = kEditCost;
    m_Layers[1].name = "Not Walkable";
    m_Layers[1].editType = 0;
    m_Layers[2].name = "Jump";
    m_Layers[2].cost = 2.0f;
    m_Layers[2].editType = kEditCost;
}

float NavMeshLayers::GetLayerCost(int layer) const
{
    if (!NavMeshLayerIndexValid(layer))
        return 0.0f;
    return m_Layers[layer].cost;
}

void NavMeshLayers::SetLayerCost(int layer, float cost)
{
    if (!NavMeshLayerIndexValid(layer))
        return;
    m_Layers[layer].cost = cost;
    // Without a manager the new cost simply stays in the table.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->SetLayerCost(layer, cost);
}

void NavMeshLayers::SetLayerName(int layer, const core::string& name)
{
    if (NavMeshLayerIndexValid(layer))
        m_Layers[layer].name = name;
}

// Names are not kept unique by SetLayerName, so the lowest index wins: with "Mud" in layers 4 and
// 9 the answer is 4.
int NavMeshLayers::GetNavMeshLayerFromName(const core::string& name) const
{
    for (int i = 0; i < kLayerCount; i++)
        if (m_Layers[i].name == name)
            return i;
    return -1;
}

NavMeshLayers* GetNavMeshLayersPtr()
{
    return static_cast<NavMeshLayers*>(GetManagerFromContext(ManagerContext::kNavMeshLayers));
}
