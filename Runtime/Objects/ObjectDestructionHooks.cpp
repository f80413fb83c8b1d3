/*
 * Keeps one process-wide copy of the destroy callbacks and forwards each request to the matching
 * one. Each callback is tested for null on its own, so a table may set just one of them.
 */
#include "Runtime/Objects/ObjectDestructionHooks.h"

namespace
{
    ObjectDestructionHooks gDestructionHooks = {};
}

void SetObjectDestructionHooks(const ObjectDestructionHooks* hooks)
{
    gDestructionHooks = hooks != nullptr ? *hooks : ObjectDestructionHooks();
}

void DestroyObjectImmediateThroughHooks(Object* object, bool skipRemovalCheck)
{
    if (gDestructionHooks.destroyObjectImmediate != nullptr)
        gDestructionHooks.destroyObjectImmediate(object, skipRemovalCheck);
}

void DeleteObjectsByIDThroughHooks(const int* instanceIDs, int count)
{
    if (gDestructionHooks.deleteObjectsByID != nullptr)
        gDestructionHooks.deleteObjectsByID(instanceIDs, count);
}
