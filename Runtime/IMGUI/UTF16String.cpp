/*
 * Keeps UTF-16 text that is either owned, and freed by Release, or borrowed from a caller and left
 * alone. Copies are deep even when the source only borrows, so a copy outlives the caller's units.
 */
#include "Runtime/IMGUI/UTF16String.h"
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/ConvertUTF8toUTF16.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"

UTF16String::UTF16String(const char* utf8)
    : text(nullptr)
    , length(0)
    , owns(false)
{
    const int bytes = utf8 != nullptr ? (int)strlen(utf8) : 0;
    if (bytes == 0)
        return;
    // One unit per byte is enough: a UTF-8 sequence never gives more units than it has bytes, and
    // four bytes give two. If no units result, the buffer stays owned and is freed later.
    text = static_cast<uint16_t*>(DUROZ_MALLOC(kMemUTF16String, (size_t)bytes * 2));
    owns = true;
    int count = 0;
    ConvertUTF8ToUTF16Buffer(utf8, bytes, text, count);
    length = count;
}

UTF16String::UTF16String(const UTF16String& other)
    : text(nullptr)
    , length(0)
    , owns(false)
{
    CopyFrom(other);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    // Self-assignment would otherwise free the text before copying it.
    if (this != &other)
    {
        Release();
        CopyFrom(other);
    }
    return *this;
}

UTF16String::~UTF16String()
{
    Release();
}

void UTF16String::Release()
{
    if (owns)
        DUROZ_FREE(kMemUTF16String, text);
    text = nullptr;
    length = 0;
    owns = false;
}

// Expects empty fields, since it overwrites the pointer without freeing it.
void UTF16String::CopyFrom(const UTF16String& other)
{
    if (other.length == 0 || other.text == nullptr)
        return;
    text = static_cast<uint16_t*>(DUROZ_MALLOC(kMemUTF16String, (size_t)other.length * 2));
    memcpy(text, other.text, (size_t)other.length * 2);
    length = other.length;
    owns = true;
}

void UTF16String::Borrow(const uint16_t* units, int count)
{
    Release();
    if (units == nullptr || count <= 0)
        return;
    text = const_cast<uint16_t*>(units);
    length = count;
}

void UTF16String::BorrowFromScriptingString(MonoString* string)
{
    int count = 0;
    const uint16_t* units = GetScriptingStringChars(string, count);
    Borrow(units, count);
}

MonoString* UTF16String::CreateScriptingString() const
{
    if (length == 0 || text == nullptr)
        return nullptr;
    return CreateScriptingStringFromUTF16(text, length);
}

bool UTF16String::operator==(const UTF16String& other) const
{
    // Units are compared bitwise, whoever owns them; the length test keeps null pointers away from
    // memcmp.
    return length == other.length && (length == 0 || memcmp(text, other.text, (size_t)length * 2) == 0);
}
