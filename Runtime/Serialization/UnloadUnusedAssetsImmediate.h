// Destroys every object nothing alive refers to any more: a mark-and-sweep over the instance-ID
// map whose roots are the scene's components, protected objects, asset bundles and the global
// and level managers.
#pragma once

class Object;
class PPtrRemapTransfer;

// What a walk of the managed heap reports to the collector.
class ManagedLivenessVisitor
{
public:
    virtual ~ManagedLivenessVisitor() {}
    // A managed engine object reaches this object.
    virtual void MarkInstanceID(int instanceID) = 0;
    // For the native GUI styles that a reached managed style holds: their references are visited
    // with this transfer.
    virtual PPtrRemapTransfer& GetReferenceTransfer() = 0;
};

// One managed walk for a whole run of the collector: what one part reached is not walked
// again by the next.
class ManagedReferenceWalk
{
public:
    virtual ~ManagedReferenceWalk() {}
    // From the static fields of every loaded class outside the core library.
    virtual void WalkFromStatics() = 0;
    // From the script behaviour's managed instance and its coroutines.
    virtual void WalkFromBehaviour(Object& behaviour) = 0;
};

// Null when no managed walk can run. The capacity is the number of collector candidates.
using BeginManagedReferenceWalk = ManagedReferenceWalk* (*)(ManagedLivenessVisitor& visitor, int capacity);
using EndManagedReferenceWalk = void (*)(ManagedReferenceWalk* walk);
// A script behaviour about to be unloaded gets its disable callbacks.
using ScriptBehaviourUnloadDisable = void (*)(Object& behaviour);

// The scripting bridge installs these once the runtime exists; without them no managed
// reference keeps anything alive and no script is notified.
struct UnusedAssetScriptingHooks
{
    BeginManagedReferenceWalk beginManagedWalk;
    EndManagedReferenceWalk endManagedWalk;
    ScriptBehaviourUnloadDisable callUnloadDisable;
};
void SetUnusedAssetScriptingHooks(const UnusedAssetScriptingHooks& hooks);

// Main thread, with nothing loading on the loading thread. Prints its summary to the console.
void UnloadUnusedAssetsImmediate(bool includeManagedReferences);

// Test control: whether the last run found its candidates through the direct table (largest
// positive instance ID below 64000) rather than the hash map.
bool DidLastUnloadUseDirectTableForTesting();
