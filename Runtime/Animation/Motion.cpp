/*
 * Implements Motion's construction and empties its user list on destruction.
 */
#include "Runtime/Animation/Motion.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Motion)

Motion::Motion(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_UserList(this, kMemDynamicArray)
{
}

Motion::~Motion()
{
    m_UserList.Clear();
}
