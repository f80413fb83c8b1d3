// UTF-16 text as the GUI, the text layout and the text mesh cache carry it: owned, or borrowed
// from a caller for a single call.
#pragma once

#include <cstdint>

#include "Runtime/Mono/Host/MonoTypes.h"

class UTF16String
{
public:
    UTF16String() : text(nullptr), length(0), owns(false) {}
    // From UTF-8; ill-formed bytes give the empty string.
    explicit UTF16String(const char* utf8);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    // Points at the caller's units without copying; valid while they are.
    void Borrow(const uint16_t* units, int count);
    // The managed string's own units, for the internal call that was given it; a null or empty
    // string gives the empty text.
    void BorrowFromScriptingString(MonoString* string);
    // Null for an empty text.
    MonoString* CreateScriptingString() const;
    bool operator==(const UTF16String& other) const;

    uint16_t* text;
    int32_t length;
    bool owns;

private:
    void Release();
    void CopyFrom(const UTF16String& other);
};
