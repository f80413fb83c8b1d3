// Teardown shared by the benchmark programs.
#pragma once

#include <vector>
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/DestroyObject.h"

// Game objects with their components and children; what an earlier one took along is skipped.
// The instance-ID map is shared by every benchmark of a program, so nothing may be left in it.
template<class GameObjectType>
void DestroyGameObjects(std::vector<GameObjectType*>& gameObjects)
{
    std::vector<int> instanceIDs;
    for (GameObjectType* gameObject : gameObjects)
        instanceIDs.push_back(gameObject->GetInstanceID());
    for (int instanceID : instanceIDs)
        if (Object* object = FindObjectByInstanceIDLocked(instanceID))
            DestroyObjectImmediate(object);
    gameObjects.clear();
}
