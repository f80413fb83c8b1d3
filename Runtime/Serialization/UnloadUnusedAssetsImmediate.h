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

// With a null behaviour: walks from the static fields of every loaded class outside the core
// library; otherwise from the script behaviour's managed instance and its coroutines.
typedef void (*ManagedReferenceWalk)(ManagedLivenessVisitor& visitor, Object* behaviour);
// A script behaviour about to be unloaded gets its disable callbacks.
typedef void (*ScriptBehaviourUnloadDisable)(Object& behaviour);

// The scripting bridge installs these once the runtime exists; without them no managed
// reference keeps anything alive and no script is notified.
struct UnusedAssetScriptingHooks
{
    ManagedReferenceWalk walkManagedReferences;
    ScriptBehaviourUnloadDisable callUnloadDisable;
};
void SetUnusedAssetScriptingHooks(const UnusedAssetScriptingHooks& hooks);

// Main thread, with nothing loading on the loading thread. Prints its summary to the console.
void UnloadUnusedAssetsImmediate(bool includeManagedReferences);
