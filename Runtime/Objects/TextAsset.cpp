/*
 * Keeps an asset's text and path name and transfers both as aligned strings. Transfer fills
 * m_Script with the bytes as stored, while SetScript tests for UTF-8 and may drop bytes. Its
 * result does not tell whether any were dropped; GetScript shows what was kept.
 */
#include "Runtime/Objects/TextAsset.h"

#include "Runtime/Core/Utility/ConvertUTF8toUTF16.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(TextAsset)

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A text asset refers to no object.
    if (transfer.IsRemapPPtrTransfer())
        return;
    TRANSFER_WITH_META(m_Script, kHideInEditorMask);
    transfer.Align();
    TRANSFER_WITH_META(m_PathName, kHideInEditorMask);
    transfer.Align();
}

DUROZ_IMPLEMENT_SERIALIZE(TextAsset)
DUROZ_INSTANTIATE_TRANSFER(TextAsset)

namespace
{
    // What the managed runtime accepts as the bytes of a managed string.
    bool IsValidUTF8(const core::string& text)
    {
        if (text.empty())
            return true;
        dynamic_array<UTF16> buffer(kMemTempAlloc);
        // UTF-16 needs at most one unit per UTF-8 byte (a 4-byte sequence gives 2), so the buffer
        // can't run out and a failure means ill-formed text.
        buffer.resize_uninitialized(text.size());
        const UTF8* source = reinterpret_cast<const UTF8*>(text.data());
        UTF16* target = buffer.data();
        return ConvertUTF8toUTF16(&source, source + text.size(), &target, target + buffer.size(), false) == kConversionOK;
    }
}

TextAsset::TextAsset(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

bool TextAsset::SetScript(const core::string& text, bool raw)
{
    m_Script = text;
    if (raw || IsValidUTF8(m_Script))
        return true;
    core::string filtered;
    filtered.reserve(text.size());
    for (char c : text)
    {
        // Without the cast, a signed char holding 0xC3 would be -61 and pass.
        if ((unsigned char)c <= 126)
            filtered.push_back(c);
    }
    m_Script = filtered;
    return true;
}

const core::string& TextAsset::GetDeclaredName() const
{
    static const core::string empty;
    return empty;
}
