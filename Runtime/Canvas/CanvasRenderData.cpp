/*
 * Keeps the two-way link between a canvas's list and the slots in it: the list points at each
 * slot, and the slot holds the list and its own index. Attaching and detaching raise both flags.
 * Emptying the lists resets the slots and leaves the flags as they are.
 */
#include "Runtime/Canvas/CanvasRenderData.h"
#include "Runtime/Core/Math/AABB.h"

namespace UI
{
    void CanvasSlot::Attach(CanvasSlot& slot, CanvasRenderData& data)
    {
        // A slot stands in one list only: the one it leaves must not keep pointing at it.
        if (slot.IsAttached())
            Detach(slot, *slot.data);
        slot.data = &data;
        slot.index = (int)data.entries.size();
        data.entries.push_back(UIRenderEntry());
        data.slots.push_back(&slot);
        data.rebatch = true;
        data.listDirty = true;
    }

    void CanvasSlot::Detach(CanvasSlot& slot, CanvasRenderData& data)
    {
        if (slot.IsAttached())
        {
            // The place is nulled, not erased, so later indices stay true: with slot 1 of three
            // gone, slot 2 still owns entry 2.
            if (slot.index >= 0 && (size_t)slot.index < data.slots.size())
                data.slots[slot.index] = nullptr;
            slot = CanvasSlot();
        }
        data.rebatch = true;
        data.listDirty = true;
    }

    CanvasRenderData::CanvasRenderData()
        : worldToCanvas(Matrix4x4f::identity)
        , slots(kMemDynamicArray)
        , entries(kMemDynamicArray)
    {
    }

    CanvasRenderData::~CanvasRenderData()
    {
        Release();
    }

    void CanvasRenderData::ClearSlots()
    {
        for (CanvasSlot* slot : slots)
        {
            if (slot != nullptr && slot->data == this)
                *slot = CanvasSlot();
        }
        slots.resize_uninitialized(0);
        entries.resize_uninitialized(0);
    }

    void CanvasRenderData::Release()
    {
        ClearSlots();
        slots.clear();
        entries.clear();
    }

    void UpdateRenderEntryRect(UIRenderEntry& entry)
    {
        // A box from 0 to 10 in x has centre 5 and extent 5; a matrix moving it by 3 gives centre
        // 8, so rectX is 3 and rectWidth 10.
        const Vector3f center = (entry.boxMinimum + entry.boxMaximum) * 0.5f;
        const Vector3f extent = (entry.boxMaximum - entry.boxMinimum) * 0.5f;
        const AABB box = TransformAABBSlow(AABB(center, extent), entry.matrix);
        entry.rectX = box.m_Center.x - box.m_Extent.x;
        entry.rectY = box.m_Center.y - box.m_Extent.y;
        entry.rectWidth = 2.0f * box.m_Extent.x;
        entry.rectHeight = 2.0f * box.m_Extent.y;
    }
}
