// The player's destroy rules, as the object model and the unloading of unused assets reach
// them: the player installs them at process set-up (PlayerProcessInitialize). Until then a
// destroy request does nothing.
#pragma once

class Object;

struct ObjectDestructionHooks
{
    // DestroyObjectImmediate: the immediate destroy with its rules; null is ignored.
    void (*destroyObjectImmediate)(Object* object, bool skipRemovalCheck);
    // DeleteObjectsByID: each object still in the map leaves it and is deleted, no messages.
    void (*deleteObjectsByID)(const int* instanceIDs, int count);
};

// Null removes them.
void SetObjectDestructionHooks(const ObjectDestructionHooks* hooks);

void DestroyObjectImmediateThroughHooks(Object* object, bool skipRemovalCheck);
void DeleteObjectsByIDThroughHooks(const int* instanceIDs, int count);
