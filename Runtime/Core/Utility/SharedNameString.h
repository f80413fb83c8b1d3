// The one-word name of engine objects: either a pointer into the small table of common strings
// (not owned) or, with bit 0 set, a pointer to the text of a reference-counted copy whose header
// word (count in the low 16 bits, memory label in the high 16 bits) lies just before the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Memory/MemoryLabels.h"

class SharedNameString
{
public:
    // No string until assigned; reads as "".
    SharedNameString()
        : m_Word(0) {}
    ~SharedNameString() { release(); }
    SharedNameString(const SharedNameString& other);
    SharedNameString& operator=(const SharedNameString& other);

    // A text of the common table is shared; any other becomes a copy under the label.
    void assign(const char* text, MemoryLabel label);
    // The same for a text of length bytes, which may hold NULs.
    void assign(const char* text, size_t length, MemoryLabel label);
    void SetEmpty();
    // Drops this name's reference; the copy is freed with the last one.
    void release();

    const char* c_str() const;
    // The text's length in bytes, NULs inside it included.
    size_t size() const;
    bool IsOwned() const { return (m_Word & 1u) != 0; }
    // The header word of an owned copy, 0 for a shared or absent text.
    uint32_t GetOwnedHeader() const;

private:
    uintptr_t m_Word;
};

// Exactly "" and "TextMesh", in that order; empty before process set-up.
int GetCommonStringCount();
const char* GetCommonString(int index);
