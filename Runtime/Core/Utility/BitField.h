// A 32-bit layer mask as stored files hold it: one member "m_Bits".
#pragma once

#include <cstdint>

struct BitField
{
    uint32_t m_Bits;

    BitField()
        : m_Bits(0) {}
    explicit BitField(uint32_t bits)
        : m_Bits(bits) {}

    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
};
