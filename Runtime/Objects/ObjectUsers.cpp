/*
 * Walks an asset's circular list of hook users and calls the hook that fits the notification,
 * skipping nodes without an owner.
 */
#include "Runtime/Objects/ObjectUsers.h"

void NotifyObjectUsers(ObjectUserNode& head, int kind)
{
    // Other kinds must stop here, since the loop treats everything except kObjectUserDeleted as a
    // bounds change.
    if (kind != kObjectUserDeleted && kind != kObjectUserBoundsChanged)
        return;
    if (!head.IsInList())
        return;
    for (ObjectUserNode* node = head.next; node != &head;)
    {
        ObjectUserNode* next = node->next;
        if (node->owner != nullptr)
        {
            if (kind == kObjectUserDeleted)
                node->owner->OnAssetDeleted();
            else
                node->owner->OnAssetBoundsChanged();
        }
        node = next;
    }
}
