// The engine objects a test case made: those alive at its end that were not at its start. A
// fixture that destroys them at the end of each case leaves the next case of the process the
// objects the process had before (a hosted runtime's scripting manager, say), so the cases of a
// binary pass in any order.
#pragma once

#include <algorithm>
#include <vector>
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"

class EngineObjectsOfCase
{
public:
    void Begin()
    {
        m_Before = LiveInstanceIDs();
        m_Begun = true;
    }

    std::vector<int> Made() const
    {
        std::vector<int> made;
        if (!m_Begun)
            return made;
        for (int instanceID : LiveInstanceIDs())
        {
            if (!std::binary_search(m_Before.begin(), m_Before.end(), instanceID))
                made.push_back(instanceID);
        }
        return made;
    }

    // One at a time by ID: destroying one may destroy others of the list.
    void DestroyMade() const
    {
        for (int instanceID : Made())
        {
            if (Object* object = FindObjectByInstanceID(instanceID))
                DestroySingleObject(object);
        }
    }

private:
    static std::vector<int> LiveInstanceIDs()
    {
        dynamic_array<Object*> live(kMemTempAlloc);
        FindObjectsOfType(kClassID_Object, &live, false);
        std::vector<int> ids;
        ids.reserve(live.size());
        for (Object* object : live)
            ids.push_back(object->GetInstanceID());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::vector<int> m_Before;
    // A case whose set-up stopped before Begin made nothing of its own.
    bool m_Begun = false;
};
