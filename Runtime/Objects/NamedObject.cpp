/*
 * Stores an asset's name and carries it through serialization. Both setters compare with the
 * current text first, so a pointer obtained from GetName survives a repeated name but not a new
 * one.
 */
#include "Runtime/Objects/NamedObject.h"
#include <cstring>
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(NamedObject)

// The field walk of every named asset starts here.
template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    // The transfer works on a temporary core::string, so a read has to copy the result back into
    // m_Name.
    core::string name(m_Name.c_str());
    transfer.Transfer(name, "m_Name");
    if (transfer.IsReading())
        m_Name.assign(name.c_str(), GetMemoryLabel());
}

DUROZ_IMPLEMENT_SERIALIZE(NamedObject)
DUROZ_INSTANTIATE_TRANSFER(NamedObject)

NamedObject::NamedObject(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
    m_Name.SetEmpty();
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.assign(name, GetMemoryLabel());
}

// A subclass may name itself otherwise (managers by their class).
size_t NamedObject::GetNameLength() const
{
    const char* name = GetName();
    return name == m_Name.c_str() ? m_Name.size() : strlen(name);
}

void NamedObject::SetNameWithLength(const char* name, size_t length)
{
    if (name == nullptr)
        length = 0;
    // Length 0 is settled before memcmp, so a null name, whose length was just set to 0, is never
    // compared byte by byte.
    if (length == m_Name.size() && (length == 0 || memcmp(name, m_Name.c_str(), length) == 0))
        return;
    m_Name.assign(name, length, GetMemoryLabel());
}
