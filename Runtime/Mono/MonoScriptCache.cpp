/*
 * Counts an entry's holders atomically and, while a scripting manager exists, tells it of each
 * gain and each non-final loss.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoManager.h"

MonoScriptCache::MonoScriptCache(int32_t hash)
    : m_ReferenceCount(1)
    , m_Hash(hash)
{
}

void MonoScriptCache::Retain()
{
    m_ReferenceCount.fetch_add(1);
    if (MonoManager* manager = GetMonoManager())
        manager->RegisterScriptCache(this);
}

void MonoScriptCache::Release()
{
    // fetch_sub returns the old count, so 2 leaves 1 holder, while 1 leaves 0 and deletes the
    // entry.
    int remaining = m_ReferenceCount.fetch_sub(1) - 1;
    if (remaining > 0)
    {
        if (MonoManager* manager = GetMonoManager())
            manager->ReleaseScriptCache(m_Hash);
        return;
    }
    DUROZ_DELETE(this, kMemScriptManager);
}
