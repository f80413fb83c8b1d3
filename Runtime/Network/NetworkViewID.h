// The name of one network view across every peer of a session: a scene ID (given to views placed
// in a level, with the level prefix of its load) or an allocated ID (handed out at run time).
#pragma once

#include <cstdint>
#include <string>

namespace netkit
{
    class BitStream;
}

struct NetworkViewID
{
    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    // 1 scene ID, 0 allocated ID.
    uint32_t m_Type = 0;

    static NetworkViewID SceneID(uint32_t id)
    {
        NetworkViewID result;
        result.m_ID = id;
        result.m_Type = 1;
        return result;
    }
    static NetworkViewID AllocatedID(uint32_t id)
    {
        NetworkViewID result;
        result.m_ID = id;
        return result;
    }
    static NetworkViewID Unassigned() { return NetworkViewID(); }

    bool IsSceneID() const { return m_Type == 1; }
    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }

    // "SceneID: 7 Level Prefix: 3", "AllocatedID: 7".
    std::string ToString() const;

    // The level prefix is not stored.
    static const char* GetTypeString() { return "NetworkViewID"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
};

// The compact wire form: 16 or 32 bits. An ID beyond the form's limits writes nothing.
void WriteViewID(const NetworkViewID& id, netkit::BitStream& stream);
// False, the ID unassigned, when the bits are not all there; the 64-bit form's header is taken
// without an ID.
bool ReadViewID(netkit::BitStream& stream, NetworkViewID& id);
