// Start-up registry: subsystems hook their set-up and shut-down functions into process set-up
// from static initialisers.
//
//   static RegisterRuntimeInitializeAndCleanup s_Registration(InitFoo, CleanupFoo);
#pragma once

using RegisteredInitFunction = void (*)();
using RegisteredCleanupFunction = void (*)();

// One table of {order, init, cleanup}. It has no constructor on purpose: the process-wide one is
// zero-initialised before any static initialiser runs, whatever the translation-unit order.
// Make other instances value-initialised: InitCleanupRegistry registry{};
class InitCleanupRegistry
{
public:
    enum
    {
        kCapacity = 128
    };

    // Either function may be null. Returns false (and reports) when the table is full.
    bool Register(RegisteredInitFunction init, RegisteredCleanupFunction cleanup, int order);
    // Sorts by ascending order (entries of equal order in no defined order), then calls every
    // init in table order. Entries an init adds are run too, though not sorted into place.
    void RunInitializers();
    // Every cleanup, last entry first.
    void RunCleanups();

    int GetCount() const { return m_Count; }

private:
    struct Entry
    {
        int order;
        RegisteredInitFunction init;
        RegisteredCleanupFunction cleanup;
    };
    Entry m_Entries[kCapacity];
    int m_Count;
};

// The process-wide registry. Registration is for static initialisers only; returns the token.
void* RegisterInitCleanupPair(void* token, RegisteredInitFunction init, RegisteredCleanupFunction cleanup, int order);
// Once, from PlayerProcessInitialize after the main thread's memory set-up.
void RunRegisteredInitializers();
// Once, at process clean-up.
void RunRegisteredCleanups();

class RegisterRuntimeInitializeAndCleanup
{
public:
    RegisterRuntimeInitializeAndCleanup(RegisteredInitFunction init, RegisteredCleanupFunction cleanup, int order = 0)
    {
        RegisterInitCleanupPair(this, init, cleanup, order);
    }
};
