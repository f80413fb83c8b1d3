// The shared entry of one script class, held by every script and behaviour of that class and by
// the scripting manager's map, which finds it again by the class's hash. So far it carries only
// what that sharing needs: the hash and the reference count.
#pragma once

#include <atomic>
#include <cstdint>

class MonoScriptCache
{
public:
    // Starts with the one reference that the map will own. Made with DUROZ_NEW under
    // kMemScriptManager; only the last Release deletes it.
    explicit MonoScriptCache(int32_t hash);
    ~MonoScriptCache() {}

    int32_t GetHash() const { return m_Hash; }
    int GetReferenceCount() const { return m_ReferenceCount.load(); }

    // One more holder; the entry goes into the manager's map when none is there for its hash.
    void Retain();
    // One holder fewer. While holders remain the manager may let go of the map's reference;
    // the last release destroys the entry.
    void Release();

private:
    MonoScriptCache(const MonoScriptCache&) = delete;
    MonoScriptCache& operator=(const MonoScriptCache&) = delete;

    std::atomic<int> m_ReferenceCount;
    int32_t m_Hash;
};
