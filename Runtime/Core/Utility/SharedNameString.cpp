/*
 * Implements a name held in one machine word, which points either at a common text or, with bit 0
 * set, at a counted copy. Assigning looks in the common table first and allocates a block only
 * when the text is not there. Copying a name adds a reference to the block, and release drops one
 * and frees the block at zero. The counts change atomically, but the word inside each name does
 * not, so one name must not be changed by two threads at once.
 */
#include "Runtime/Core/Utility/SharedNameString.h"
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/dynamic_array.h"

namespace
{
    using CommonStrings = dynamic_array<const char*>;
    CommonStrings* gCommonStrings = nullptr;

    // What an empty name points at before the table exists.
    const char kEmptyText[] = "";

    // An owned copy's block: its byte length, the header word, then the text and a NUL (the
    // length keeps a text with NULs inside whole).
    enum
    {
        kHeaderSize = 4,
        kLengthSize = 4,
        kCountMask = 0xFFFF,
        kLabelShift = 16
    };

    char* CopyStatic(const char* text)
    {
        size_t size = strlen(text) + 1;
        char* copy = static_cast<char*>(DUROZ_MALLOC(kMemStaticString, size));
        memcpy(copy, text, size);
        return copy;
    }

    void CreateCommonStrings()
    {
        gCommonStrings = DUROZ_NEW(CommonStrings, kMemString)(kMemDynamicArray);
        gCommonStrings->push_back(CopyStatic(""));
        gCommonStrings->push_back(CopyStatic("TextMesh"));
    }

    // A name that still points at a common text can be destroyed after this, since release only
    // looks at bit 0, but its text must no longer be read.
    void DestroyCommonStrings()
    {
        if (gCommonStrings == nullptr)
            return;
        for (uint32_t i = 0; i < gCommonStrings->size(); i++)
            DUROZ_FREE(kMemStaticString, const_cast<char*>((*gCommonStrings)[i]));
        DUROZ_DELETE(gCommonStrings, kMemString);
        gCommonStrings = nullptr;
    }

    // Until the table is created, lookups find nothing, so assign makes an owned copy even of ""
    // and "TextMesh".
    RegisterRuntimeInitializeAndCleanup gCommonStringsRegistration(CreateCommonStrings, DestroyCommonStrings, 0);

    uint32_t* HeaderOf(uintptr_t word)
    {
        // Bit 0 is only the owned mark and has to be cleared before the word is used as an
        // address.
        return reinterpret_cast<uint32_t*>((word & ~(uintptr_t)1) - kHeaderSize);
    }

    uint32_t* LengthOf(uintptr_t word)
    {
        return HeaderOf(word) - 1;
    }

    const char* FindCommonString(const char* text, size_t length)
    {
        // The length test turns away texts with a NUL inside: "TextMesh" followed by a NUL has
        // length 9 but strlen 8, and strcmp alone would take it for the common text.
        if (gCommonStrings == nullptr || strlen(text) != length)
            return nullptr;
        for (uint32_t i = 0; i < gCommonStrings->size(); i++)
        {
            if (strcmp((*gCommonStrings)[i], text) == 0)
                return (*gCommonStrings)[i];
        }
        return nullptr;
    }

    // Returns the tagged word of a new block with a count of 1, or 0 on failure, which then reads
    // as "". "Lantern" needs 7 + 1 + 4 + 4 = 16 bytes.
    uintptr_t MakeOwnedCopy(const char* text, size_t length, MemoryLabel label)
    {
        // Keeps the whole block size, and so the stored length, within 32 bits.
        if (length > 0xFFFFFFFFu - kLengthSize - kHeaderSize - 1)
            return 0;
        uint8_t* block = static_cast<uint8_t*>(AllocateWithLabel(length + 1 + kLengthSize + kHeaderSize, 16, label, 0, "", __LINE__));
        if (block == nullptr)
            return 0;
        const uint32_t storedLength = (uint32_t)length;
        uint32_t header = 1u | ((uint32_t)label << kLabelShift);
        memcpy(block, &storedLength, sizeof(storedLength));
        memcpy(block + kLengthSize, &header, sizeof(header));
        uint8_t* copy = block + kLengthSize + kHeaderSize;
        memcpy(copy, text, length);
        copy[length] = 0;
        return reinterpret_cast<uintptr_t>(copy) | 1u;
    }

    // False when the count is full: a 17th bit would run into the label.
    bool AddReference(uintptr_t word)
    {
        uint32_t* header = HeaderOf(word);
        uint32_t current = __atomic_load_n(header, __ATOMIC_SEQ_CST);
        for (;;)
        {
            if ((current & kCountMask) == kCountMask)
                return false;
            // A failed exchange loads the present value into current, so the next round tests the
            // limit again before adding.
            if (__atomic_compare_exchange_n(header, &current, current + 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
                return true;
        }
    }
}

SharedNameString::SharedNameString(const SharedNameString& other)
    : m_Word(0)
{
    *this = other;
}

SharedNameString& SharedNameString::operator=(const SharedNameString& other)
{
    // Two names with the same word already share one text. Going on would release a reference only
    // to take it again.
    if (this == &other || m_Word == other.m_Word)
        return *this;
    release();
    if (!other.IsOwned())
    {
        m_Word = other.m_Word;
        return *this;
    }
    // With the count full at 65535 the text gets a block of its own, under the label kept in the
    // old header's high 16 bits.
    if (AddReference(other.m_Word))
        m_Word = other.m_Word;
    else
        m_Word = MakeOwnedCopy(other.c_str(), other.size(), (MemoryLabel)(*HeaderOf(other.m_Word) >> kLabelShift));
    return *this;
}

void SharedNameString::assign(const char* text, MemoryLabel label)
{
    assign(text, text != nullptr ? strlen(text) : 0, label);
}

void SharedNameString::assign(const char* text, size_t length, MemoryLabel label)
{
    if (text == nullptr)
    {
        text = "";
        length = 0;
    }
    // The new text may be this name's own characters.
    uintptr_t old = m_Word;
    const char* common = FindCommonString(text, length);
    m_Word = common != nullptr ? reinterpret_cast<uintptr_t>(common) : MakeOwnedCopy(text, length, label);
    // The temporary takes over the old word and its destructor drops that reference at the end of
    // the function, after the new text has been copied.
    SharedNameString previous;
    previous.m_Word = old;
}

void SharedNameString::SetEmpty()
{
    release();
    const char* empty = FindCommonString("", 0);
    m_Word = reinterpret_cast<uintptr_t>(empty != nullptr ? empty : kEmptyText);
}

void SharedNameString::release()
{
    if (IsOwned())
    {
        uint32_t* header = HeaderOf(m_Word);
        // The subtraction leaves the label alone because the count is at least 1 here: 0x00050001
        // becomes 0x00050000, count 0 and label 5. Deciding on the returned value lets just one of
        // several releasing threads free the block.
        uint32_t after = __atomic_sub_fetch(header, 1u, __ATOMIC_SEQ_CST);
        if ((after & kCountMask) == 0)
            FreeWithLabel(LengthOf(m_Word), (MemoryLabel)(after >> kLabelShift));
    }
    // Clearing the word makes a second release, or the destructor after it, do nothing.
    m_Word = 0;
}

const char* SharedNameString::c_str() const
{
    if (m_Word == 0)
        return kEmptyText;
    return reinterpret_cast<const char*>(m_Word & ~(uintptr_t)1);
}

size_t SharedNameString::size() const
{
    // The stored length is used because strlen would stop at a NUL inside the text.
    if (IsOwned())
        return *LengthOf(m_Word);
    return strlen(c_str());
}

uint32_t SharedNameString::GetOwnedHeader() const
{
    return IsOwned() ? __atomic_load_n(HeaderOf(m_Word), __ATOMIC_SEQ_CST) : 0u;
}

int GetCommonStringCount()
{
    return gCommonStrings != nullptr ? (int)gCommonStrings->size() : 0;
}

// The index is not checked here and must be below GetCommonStringCount(); without a table every
// index gives "".
const char* GetCommonString(int index)
{
    return gCommonStrings != nullptr ? (*gCommonStrings)[index] : kEmptyText;
}
