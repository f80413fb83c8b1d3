// Which managed objects the managed heap still reaches, for the unused-asset collector: the
// runtime offers no such walk, so it follows reference fields, value-type fields and array
// elements itself, from the static fields of the script assemblies or from one managed object.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Mono/Host/MonoIncludes.h"

class MonoBehaviour;
class PPtrRemapTransfer;

// A batch of reached objects: instances of the filter class as they are, instances of a class
// marked by MarkManagedClassForLiveness with bit 0 of the value set.
using ManagedLivenessCallback = void (*)(void** values, int count, void* userData);

class ManagedLivenessWalk
{
public:
    // Batches hold at most capacity values. Every object stays pinned until the walk is
    // destroyed, so the collector cannot move what the walk holds.
    ManagedLivenessWalk(MonoClass* filter, int capacity, ManagedLivenessCallback callback, void* userData);
    ~ManagedLivenessWalk();

    // From the static fields of every class of the scripting manager's images.
    void WalkFromStatics();
    void WalkFromImage(MonoImage* image);
    void WalkFromObject(MonoObject* root);

    // Objects reached so far, whether reported or not.
    size_t GetVisitedCount() const { return m_Visited.size(); }

private:
    // Where an object of a class holds references.
    struct ClassLayout
    {
        dynamic_array<int32_t> offsets = dynamic_array<int32_t>(kMemGarbageCollector);
        // Arrays: element size and the reference offsets within one element; elementOffsets
        // holds the single offset 0 for arrays of references.
        int32_t elementSize = 0;
        dynamic_array<int32_t> elementOffsets = dynamic_array<int32_t>(kMemGarbageCollector);
        bool isArray = false;
        bool reported = false;
        bool tagged = false;
    };
    typedef std::unordered_map<MonoClass*, ClassLayout, std::hash<MonoClass*>, std::equal_to<MonoClass*>,
                               stl_allocator<std::pair<MonoClass* const, ClassLayout>, kMemGarbageCollector>>
        LayoutMap;
    typedef std::unordered_set<MonoObject*, std::hash<MonoObject*>, std::equal_to<MonoObject*>,
                               stl_allocator<MonoObject*, kMemGarbageCollector>>
        ObjectSet;
    typedef std::unordered_set<MonoClass*, std::hash<MonoClass*>, std::equal_to<MonoClass*>,
                               stl_allocator<MonoClass*, kMemGarbageCollector>>
        ClassSet;

    ManagedLivenessWalk(const ManagedLivenessWalk&) = delete;
    ManagedLivenessWalk& operator=(const ManagedLivenessWalk&) = delete;

    const ClassLayout& LayoutOf(MonoClass* klass);
    void WalkStaticsOfClass(MonoClass* klass);
    void Discover(MonoObject* object);
    // The references in a value's data, the layout's offsets relative to it.
    void DiscoverInValue(const char* data, const dynamic_array<int32_t>& offsets);
    void Drain();
    void Visit(MonoObject* object);
    void Report(void* value);
    void Flush();

    MonoClass* m_Filter;
    uint32_t m_Capacity;
    ManagedLivenessCallback m_Callback;
    void* m_UserData;
    ObjectSet m_Visited;
    LayoutMap m_Layouts;
    // Generic instantiations whose statics were read: several images may name one.
    ClassSet m_WalkedInstances;
    dynamic_array<uint32_t> m_Handles;
    dynamic_array<MonoObject*> m_Pending;
    dynamic_array<void*> m_Reported;
};

// The walk reports instances of the object's class tagged with bit 0 (the GUI style bindings
// mark their managed style class this way).
void MarkManagedClassForLiveness(MonoObject* object);
bool IsManagedClassMarkedForLiveness(MonoClass* klass);

// Visits the references of a native GUI style (its state backgrounds and its font) with the
// collector's transfer; installed by the GUI module. Without one a reached style keeps nothing.
using GUIStyleReferenceTransfer = void (*)(void* nativeStyle, PPtrRemapTransfer& transfer);
void SetGUIStyleReferenceTransfer(GUIStyleReferenceTransfer transfer);

// A script object about to be unloaded gets OnDisable and, while its instance still names it,
// OnDisableINTERNAL. True when the behaviour has a managed instance.
bool CallUnloadDisable(MonoBehaviour& behaviour);

// Gives the unused-asset collector the managed walk and the unload notification; called once
// the scripting runtime holds the script assemblies.
void InstallUnusedAssetScriptingHooks();
