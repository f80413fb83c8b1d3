// What the terrain's stored field walks share: the vector meta flag and the helpers for the
// fields whose form differs from the generic transfers.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"

class TypeTreeBuildTransfer;

enum
{
    kTerrainVectorMeta = 0x200000
};

// A box whose two vectors carry the vector meta flag.
struct TerrainStoredAABB
{
    AABB& box;
    static const char* GetTypeString() { return "AABB"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(box.m_Center, "m_Center", kTerrainVectorMeta);
        transfer.Transfer(box.m_Extent, "m_Extent", kTerrainVectorMeta);
    }
};

// A byte array with the alignment asked inside the field: its "Array" node is the one marked.
struct TerrainAlignedBytes : dynamic_array<uint8_t>
{
    TerrainAlignedBytes()
        : dynamic_array<uint8_t>(kMemTerrain) {}
};

template<>
struct SerializeTraits<TerrainAlignedBytes>
{
    using value_type = uint8_t;
    static const char* GetTypeString() { return "vector"; }
    template<class TransferFunction>
    static void Transfer(TerrainAlignedBytes& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(static_cast<dynamic_array<uint8_t>&>(data));
        transfer.Align();
    }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        kMinimumSerializedSize = 4
    };
};

// An array of vectors whose elements carry the vector meta flag in the type tree.
struct TerrainVectorArray : dynamic_array<Vector3f>
{
    TerrainVectorArray()
        : dynamic_array<Vector3f>(kMemTerrain) {}
};

void TransferTerrainVectorArray(TerrainVectorArray& data, TypeTreeBuildTransfer& transfer);
template<class TransferFunction>
void TransferTerrainVectorArray(TerrainVectorArray& data, TransferFunction& transfer)
{
    transfer.TransferSTLStyleArray(static_cast<dynamic_array<Vector3f>&>(data));
}

template<>
struct SerializeTraits<TerrainVectorArray>
{
    using value_type = Vector3f;
    static const char* GetTypeString() { return "vector"; }
    template<class TransferFunction>
    static void Transfer(TerrainVectorArray& data, TransferFunction& transfer) { TransferTerrainVectorArray(data, transfer); }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        kMinimumSerializedSize = 4
    };
};
