// The lists through which an asset tells the objects that use it about changes: message users
// (components, sent engine messages) and hook users (objects with the two asset hooks). Both
// are intrusive circular lists; an asset holds the heads, a user embeds its node and unlinks
// it when it lets go of the asset.
#pragma once

#include "Runtime/Objects/ListLinks.h"

class Object;

class ObjectUser
{
public:
    virtual void OnAssetDeleted() = 0;
    virtual void OnAssetBoundsChanged() = 0;

protected:
    ~ObjectUser() = default;
};

struct ObjectUserNode : ListLinks<ObjectUserNode>
{
    ObjectUser* owner = nullptr;
};

struct MessageUserNode : ListLinks<MessageUserNode>
{
    Object* owner = nullptr;
};

enum ObjectUserNotification
{
    kObjectUserDeleted = 0,
    kObjectUserBoundsChanged = 1
};

// Every user after the head, first to last; each next link is read before the user's hook
// runs, so a hook may unlink its own node. Other kinds do nothing.
void NotifyObjectUsers(ObjectUserNode& head, int kind);
