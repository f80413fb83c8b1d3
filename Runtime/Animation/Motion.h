// The base of animation assets: keeps the two-way list of the objects that use the motion so
// that they hear when it changes.
#pragma once

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Player/UserList.h"

class Motion : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(Motion, NamedObject)
public:
    Motion(MemoryLabel label, CreationMode mode);
    ~Motion() override;

    virtual void AddUser(UserList& user) { m_UserList.AddUser(user); }
    UserList& GetUserList() { return m_UserList; }

protected:
    UserList m_UserList;
};
