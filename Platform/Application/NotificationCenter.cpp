/*
 * Keeps observers in the order they were added and calls the matching ones from within Post. Post
 * works in two passes: it collects the ids of the matches, then looks up each id again just before
 * its call.
 */
#include "Platform/Application/NotificationCenter.h"
#include <algorithm>
#include "Runtime/Core/Memory/MemoryManager.h"

NotificationCenter& NotificationCenter::Default()
{
    // Nothing here deletes it, so it stays usable while other statics are destroyed at exit.
    static NotificationCenter* center = DUROZ_NEW(NotificationCenter, kMemSTL)();
    return *center;
}

int NotificationCenter::AddObserver(const char* name, const void* object, Callback callback, void* userData)
{
    const int id = m_NextId++;
    // The flag tells a null name, which matches every post, from an empty one, which matches only
    // posts named "".
    m_Observers.push_back(Observer{ id, core::string(name != nullptr ? name : ""), name == nullptr, object, callback, userData });
    return id;
}

void NotificationCenter::RemoveObserver(int observerId)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(), [observerId](const Observer& o) { return o.id == observerId; }),
                      m_Observers.end());
}

void NotificationCenter::Post(const char* name, const void* object, const void* userInfo)
{
    if (name == nullptr)
        return;
    const Notification notification = { name, object, userInfo };
    // An observer may add or remove observers: those present at the post hear it, unless removed
    // before their turn.
    std::vector<int, stl_allocator<int, kMemSTL>> ids;
    for (const Observer& observer : m_Observers)
    {
        // A post with a null object reaches only observers that have no object filter.
        if ((observer.anyName || observer.name == name) && (observer.object == nullptr || observer.object == object))
            ids.push_back(observer.id);
    }
    for (int id : ids)
    {
        auto it = std::find_if(m_Observers.begin(), m_Observers.end(), [id](const Observer& o) { return o.id == id; });
        if (it == m_Observers.end())
            continue;
        // A copy, since the callback may erase this entry or make the vector move its elements.
        const Observer observer = *it;
        observer.callback(notification, observer.userData);
    }
}
