// The default notification centre: observers named by notification and sender, posts delivered
// at once on the posting thread (the main thread here), in the order observers were added.
#pragma once

#include <map>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

// The userInfo of notifications that carry named texts ("kDurozOnOpenURL").
typedef std::map<core::string, core::string, std::less<core::string>,
                 stl_allocator<std::pair<const core::string, core::string>, kMemSTL>>
    StringDictionary;

struct Notification
{
    const char* name;
    // The sender and the payload; what userInfo points to is documented by each poster.
    const void* object;
    const void* userInfo;
};

class NotificationCenter
{
public:
    using Callback = void (*)(const Notification& notification, void* userData);

    static NotificationCenter& Default();

    // A null name observes every notification; a null object every sender. Returns the
    // observer's id (never 0).
    int AddObserver(const char* name, const void* object, Callback callback, void* userData);
    void RemoveObserver(int observerId);
    void Post(const char* name, const void* object, const void* userInfo);

private:
    struct Observer
    {
        int id;
        core::string name;
        bool anyName;
        const void* object;
        Callback callback;
        void* userData;
    };
    std::vector<Observer, stl_allocator<Observer, kMemSTL>> m_Observers;
    int m_NextId = 1;
};
