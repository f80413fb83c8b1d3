#include "Runtime/Objects/NamedObject.h"
#include <cstring>

DUROZ_IMPLEMENT_OBJECT_CLASS(NamedObject)
DUROZ_IMPLEMENT_SERIALIZE(NamedObject)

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
