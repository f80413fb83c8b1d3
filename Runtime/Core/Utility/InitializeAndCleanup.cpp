/*
 * Holds the table of start-up and shut-down functions and runs it. Static registration objects add
 * their pairs through RegisterInitCleanupPair to gRegistry, which the two Run functions at the end
 * work on. RunInitializers sorts the table in place, and RunCleanups relies on that order when it
 * walks backwards.
 */
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include <algorithm>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    // Zero-initialised static storage: no dynamic initialiser can wipe earlier registrations.
    InitCleanupRegistry gRegistry;
}

bool InitCleanupRegistry::Register(RegisteredInitFunction init, RegisteredCleanupFunction cleanup, int order)
{
    if (m_Count >= kCapacity)
    {
        ErrorString(Format("Init/cleanup registry is full (%d entries); registration ignored.", (int)kCapacity));
        return false;
    }
    // Fills a fixed slot without allocating, so registration works before the memory set-up.
    Entry& e = m_Entries[m_Count++];
    e.order = order;
    e.init = init;
    e.cleanup = cleanup;
    return true;
}

void InitCleanupRegistry::RunInitializers()
{
    if (m_Count == 0)
        return;
    std::sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // The count is re-read: an init may register further entries.
    for (int i = 0; i < m_Count; i++)
    {
        if (m_Entries[i].init != nullptr)
            m_Entries[i].init();
    }
}

void InitCleanupRegistry::RunCleanups()
{
    // An entry added during the inits sits at the end, so its cleanup comes first.
    for (int i = m_Count - 1; i >= 0; i--)
    {
        if (m_Entries[i].cleanup != nullptr)
            m_Entries[i].cleanup();
    }
}

void* RegisterInitCleanupPair(void* token, RegisteredInitFunction init, RegisteredCleanupFunction cleanup, int order)
{
    gRegistry.Register(init, cleanup, order);
    return token;
}

void RunRegisteredInitializers() { gRegistry.RunInitializers(); }
void RunRegisteredCleanups() { gRegistry.RunCleanups(); }
