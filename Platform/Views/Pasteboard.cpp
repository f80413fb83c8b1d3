/*
 * Holds one value in memory for the whole process and finds it by its type name.
 */
#include "Platform/Views/Pasteboard.h"

const char* const kPasteboardTypeUTF8PlainText = "public.utf8-plain-text";
const char* const kPasteboardTypePNG = "public.png";

Pasteboard& Pasteboard::General()
{
    static Pasteboard general("com.duroz.pasteboard.general");
    return general;
}

void Pasteboard::SetValue(const char* type, const core::string& bytes)
{
    // Clearing first drops values of other types too: after a text and then a PNG, HasType is
    // false for the text.
    m_Values.clear();
    m_Values[type] = bytes;
}

bool Pasteboard::GetValue(const char* type, core::string& bytes) const
{
    auto found = m_Values.find(type);
    if (found == m_Values.end())
        return false;
    bytes = found->second;
    return true;
}

bool Pasteboard::HasType(const char* type) const
{
    return m_Values.count(type) != 0;
}
