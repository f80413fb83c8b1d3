/*
 * Gathers raw pointers to the live objects into an array of candidates, marks those reachable from
 * the roots and deletes the rest by instance ID. The passes of GarbageCollectorState run in a
 * fixed order: Collect fills the entries, FindLiveObjects thins them and marks roots,
 * CreateObjectMapping indexes what is still unmarked, and MarkObjects drains the stack. The stack
 * and both lookup tables store entry indices, so the array must keep its order once
 * FindLiveObjects has ended. References arrive at MarkInstanceID from direct calls, from the
 * serialization transfer and from the optional managed walk.
 */
#include "Runtime/Serialization/UnloadUnusedAssetsImmediate.h"
#include <chrono>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/DenseHashMap.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/ObjectDestructionHooks.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"

namespace
{
    UnusedAssetScriptingHooks gScriptingHooks = { nullptr, nullptr, nullptr };
    bool gLastRunUsedDirectTable = false;

    enum
    {
        // The class ID shares one word with the flags and keeps its low 12 bits, so it has to stay
        // below 4096 to survive the mask.
        kClassIDBits = 0xFFF,
        kMarkedBit = 1u << 29,
        kPersistentBit = 1u << 30,
        // From here on candidates are found through the hash map alone.
        kDirectTableLimit = 64000,
        kCollectorTransferFlags = kPerformUnloadDependencyTracking | kCollectUnloadDependencies
    };

    // How many objects ahead a walk asks for their memory.
    const uint32_t kPrefetchDistance = 8;

    // Objects whose references keep nothing alive.
    bool IsLeafClass(int classID)
    {
        // MarkIndex marks a leaf but does not push it, so its fields are not visited. An asset
        // listed just in a resource manager or in preload data is therefore still unloaded.
        switch (classID)
        {
            case kClassID_Texture:
            case kClassID_Texture2D:
            case kClassID_Mesh:
            case kClassID_TagManager:
            case kClassID_RenderTexture:
            case kClassID_Cubemap:
            case kClassID_ScriptMapper:
            case kClassID_MonoScript:
            case kClassID_Texture3D:
            case kClassID_AssetBundle:
            case kClassID_ResourceManager:
            case kClassID_NetworkManager:
            case kClassID_PreloadData:
            case kClassID_WebCamTexture:
            case kClassID_SparseTexture:
                return true;
            default:
                return false;
        }
    }

    using Clock = std::chrono::steady_clock;

    float Milliseconds(Clock::time_point from, Clock::time_point to)
    {
        // The arithmetic stays in double until the final cast: 2500000 nanoseconds become 2.5.
        long long nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
        return (float)((double)nanoseconds * 1e-9 * 1000.0);
    }

    int LiveObjectCount()
    {
        AutoLockObjectCreation lock;
        InstanceIDToObjectMap* map = GetInstanceIDMap();
        return map != nullptr ? (int)map->size() : 0;
    }

    class GarbageCollectorState;

    // Adapter that lets a serialization transfer act as a reference visitor: the transfer asks it
    // to map an instance ID, and it takes the question as a sign that the object is referenced.
    class GenericSlowGarbageCollector : public GenerateIDFunctor
    {
    public:
        explicit GenericSlowGarbageCollector(GarbageCollectorState& state)
            : m_State(&state) {}
        int32_t GenerateInstanceID(int32_t instanceID, int metaFlags) override;

    private:
        GarbageCollectorState* m_State;
    };

    class GarbageCollectorState : public ManagedLivenessVisitor
    {
    public:
        // The class ID and the flags are copied here once, so later tests, such as the leaf test
        // in MarkIndex, need not read the object's memory. The pointer is not owned and holds as
        // long as the object is not destroyed, which limits its use to the time before the sweep.
        struct Entry
        {
            Object* object;
            uint32_t bits;
        };

        explicit GarbageCollectorState(bool includeManaged)
            : m_Entries(kMemTempAlloc)
            , m_Stack(kMemTempAlloc)
            , m_DirectTable(kMemTempAlloc)
            , m_HashMap(32, kMemTempAlloc)
            , m_UseDirectTable(false)
            , m_IncludeManaged(includeManaged)
            , m_ManagedWalk(nullptr)
            , m_Functor(*this)
            , m_Transfer(kCollectorTransferFlags, &m_Functor, false)
        {
            // Both keys are reserved by the map for its own bookkeeping, so no candidate stored in
            // it may have instance ID -1 or -3.
            m_HashMap.SetEmptyKey(-1, -1);
            m_HashMap.SetDeletedKey(-3, -1);
        }

        void Collect()
        {
            AutoLockObjectCreation lock;
            InstanceIDToObjectMap* map = GetInstanceIDMap();
            if (map == nullptr)
                return;
            // The map's size bounds both arrays: there is at most one entry per object, and an
            // entry is pushed on the stack at most once, when its mark is first set. Neither array
            // has to grow during the run.
            m_Entries.reserve(map->size());
            m_Stack.reserve(map->size());
            // The objects lie in the heap in no relation to their buckets: each is asked for
            // some entries ahead, so that many are on their way at once.
            InstanceIDToObjectMap::iterator ahead = map->begin();
            // This loop builds up a lead of eight entries. The main loop then advances both
            // iterators by one per pass, which keeps the lead until the end of the map.
            for (uint32_t i = 0; i < kPrefetchDistance && ahead != map->end(); i++, ++ahead)
                __builtin_prefetch(ahead->second);
            for (InstanceIDToObjectMap::iterator it = map->begin(); it != map->end(); ++it)
            {
                if (ahead != map->end())
                {
                    __builtin_prefetch(ahead->second);
                    ++ahead;
                }
                Object* object = it->second;
                if (object == nullptr)
                    continue;
                Entry entry = { object, ((uint32_t)object->GetClassID() & kClassIDBits) | (object->IsPersistent() ? (uint32_t)kPersistentBit : 0u) };
                m_Entries.push_back(entry);
            }
        }

        void FindLiveObjects()
        {
            uint32_t j = 0;
            while (j < m_Entries.size())
            {
                Entry& entry = m_Entries[j];
                const int classID = (int)(entry.bits & kClassIDBits);
                const bool persistent = (entry.bits & kPersistentBit) != 0;
                // Scene game objects and transforms stay; their components are the roots.
                if (!persistent && (classID == kClassID_GameObject || classID == kClassID_Transform))
                {
                    // The last entry fills the gap and j stays put, so that the moved entry is
                    // examined next. Roots already pushed have indices below j and are not
                    // disturbed. The reference taken above is stale after this.
                    m_Entries[j] = m_Entries.back();
                    m_Entries.pop_back();
                    continue;
                }
                // An unsaved script is a root when it has a game object or is protected, so a
                // detached one can be unloaded. Other unsaved components are roots without a
                // further test. Everything else, including components loaded from disk, has to be
                // an asset bundle or protected.
                bool root;
                if (!persistent && classID == kClassID_MonoBehaviour)
                    root = static_cast<Duroz::Component*>(entry.object)->GetGameObject() != nullptr || IsProtected(*entry.object);
                else if (!persistent && IsDerivedFrom(classID, kClassID_Component))
                    root = true;
                else
                    root = classID == kClassID_AssetBundle || IsProtected(*entry.object);
                if (root)
                    MarkIndex((int)j);
                j++;
            }
        }

        void CreateObjectMapping()
        {
            // Two passes are needed because the size of the direct table depends on the largest
            // positive ID. IDs below 1 cannot index an array and go to the hash map at once,
            // whichever lookup is chosen for the rest.
            int largest = 0;
            for (uint32_t j = 0; j < m_Entries.size(); j++)
            {
                // An entry that is already marked needs no lookup. A later reference to it finds
                // no index and is dropped, with the same result as marking it twice.
                if (m_Entries[j].bits & kMarkedBit)
                    continue;
                int instanceID = m_Entries[j].object->GetInstanceID();
                if (instanceID < 1)
                    m_HashMap.insert(std::make_pair((int32_t)instanceID, (int32_t)j));
                else if (instanceID > largest)
                    largest = instanceID;
            }
            // A largest ID of 63999 gives a table of 64000 slots, while 64000 sends the positive
            // IDs to the hash map. Without positive candidates largest stays 0 and the table has
            // one slot.
            m_UseDirectTable = largest < kDirectTableLimit;
            gLastRunUsedDirectTable = m_UseDirectTable;
            if (m_UseDirectTable)
                m_DirectTable.resize_initialized((uint32_t)largest + 1, -1);
            for (uint32_t j = 0; j < m_Entries.size(); j++)
            {
                if (m_Entries[j].bits & kMarkedBit)
                    continue;
                int instanceID = m_Entries[j].object->GetInstanceID();
                if (instanceID < 1)
                    continue;
                if (m_UseDirectTable)
                    m_DirectTable[instanceID] = (int32_t)j;
                else
                    m_HashMap.insert(std::make_pair((int32_t)instanceID, (int32_t)j));
            }
        }

        void MarkObjects()
        {
            // Managers are marked by ID, like any reference, so this has to follow
            // CreateObjectMapping. Empty slots are skipped.
            for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
            {
                if (Object* manager = GetManagerPtrFromContext(slot))
                    MarkInstanceID(manager->GetInstanceID());
            }
            // The capacity is taken after FindLiveObjects has dropped the scene's game objects and
            // transforms. The hook may return null, and marking then goes on with native
            // references alone.
            if (m_IncludeManaged && gScriptingHooks.beginManagedWalk != nullptr)
                m_ManagedWalk = gScriptingHooks.beginManagedWalk(*this, (int)m_Entries.size());
            if (m_ManagedWalk != nullptr)
                m_ManagedWalk->WalkFromStatics();
            // Visiting an object may push more entries, from the transfer as well as from the
            // managed walk, so the loop runs until nothing reachable is left. The index is popped
            // before the visit, since those pushes land on the same stack.
            while (!m_Stack.empty())
            {
                // Most visits push nothing: the entry this many below the top is visited soon,
                // and its transfer reads fields over the object's first half kilobyte.
                if (m_Stack.size() > kPrefetchDistance)
                {
                    // With 20 entries on the stack the top is slot 19 and this reads slot 11,
                    // eight below it.
                    const char* memory = reinterpret_cast<const char*>(m_Entries[m_Stack[m_Stack.size() - 1 - kPrefetchDistance]].object);
                    for (int line = 0; line < 8; line++)
                        __builtin_prefetch(memory + 64 * line);
                }
                int index = m_Stack.back();
                m_Stack.pop_back();
                VisitReferences(*m_Entries[index].object);
            }
            if (m_ManagedWalk != nullptr)
            {
                if (gScriptingHooks.endManagedWalk != nullptr)
                    gScriptingHooks.endManagedWalk(m_ManagedWalk);
                m_ManagedWalk = nullptr;
            }
        }

        // Instance IDs of the unmarked objects, and of the script behaviours among them.
        void CollectUnmarked(dynamic_array<int>& all, dynamic_array<int>& behaviours) const
        {
            for (uint32_t j = 0; j < m_Entries.size(); j++)
            {
                if (m_Entries[j].bits & kMarkedBit)
                    continue;
                // Copies out IDs rather than pointers, because the disable callbacks run before
                // the deletion and an object may be gone by then.
                int instanceID = m_Entries[j].object->GetInstanceID();
                all.push_back(instanceID);
                if ((int)(m_Entries[j].bits & kClassIDBits) == kClassID_MonoBehaviour)
                    behaviours.push_back(instanceID);
            }
        }

        void MarkInstanceID(int instanceID) override
        {
            // Zero is the null reference.
            if (instanceID == 0)
                return;
            int index = -1;
            if (m_UseDirectTable && instanceID > 0)
            {
                // A positive ID beyond the table belongs to no candidate, for instance to a scene
                // object or to one already marked as a root. The index stays -1 and nothing
                // happens.
                if (instanceID < (int)m_DirectTable.size())
                    index = m_DirectTable[instanceID];
            }
            else
            {
                CandidateMap::iterator found = m_HashMap.find(instanceID);
                if (found != m_HashMap.end())
                    index = found->second;
            }
            if (index >= 0)
                MarkIndex(index);
        }

        PPtrRemapTransfer& GetReferenceTransfer() override { return m_Transfer; }

    private:
        using CandidateMap = DenseHashMap<int32_t, int32_t>;

        static bool IsProtected(const Object& object)
        {
            return (object.GetHideFlags() & kHideFlagDontSave) != 0;
        }

        // Setting the mark before the references are visited is what ends cycles: a second arrival
        // returns here, so two objects that refer to each other are visited once each.
        void MarkIndex(int index)
        {
            Entry& entry = m_Entries[index];
            if (entry.bits & kMarkedBit)
                return;
            entry.bits |= kMarkedBit;
            if (!IsLeafClass((int)(entry.bits & kClassIDBits)))
                m_Stack.push_back(index);
        }

        void MarkObject(const Object* object)
        {
            if (object != nullptr)
                MarkInstanceID(object->GetInstanceID());
        }

        // Marks what one object refers to. Game objects and transforms are walked through their
        // accessors, without a transfer. Those that get here are persistent, because the scene's
        // own were removed from the entries.
        void VisitReferences(Object& object)
        {
            switch (object.GetClassID())
            {
                case kClassID_GameObject:
                {
                    Duroz::GameObject& gameObject = static_cast<Duroz::GameObject&>(object);
                    for (int i = 0; i < gameObject.GetComponentCount(); i++)
                        MarkObject(gameObject.GetComponentPtrAtIndex(i));
                    return;
                }
                case kClassID_Transform:
                {
                    Transform& transform = static_cast<Transform&>(object);
                    MarkObject(transform.GetGameObject());
                    for (int i = 0; i < transform.GetChildCount(); i++)
                        MarkObject(transform.GetChild(i));
                    MarkObject(transform.GetParent());
                    return;
                }
                case kClassID_MeshRenderer:
                case kClassID_MeshFilter:
                case kClassID_MeshCollider:
                case kClassID_BoxCollider:
                    // The renderer and collider fields are visited through their transfers.
                    MarkObject(static_cast<Duroz::Component&>(object).GetGameObject());
                    object.VirtualRedirectTransfer(m_Transfer);
                    return;
                case kClassID_MonoBehaviour:
                    // Without managed references a script takes the plain transfer below, and its
                    // game object is not marked separately.
                    if (m_IncludeManaged)
                    {
                        MarkObject(static_cast<Duroz::Component&>(object).GetGameObject());
                        object.VirtualRedirectTransfer(m_Transfer);
                        if (m_ManagedWalk != nullptr)
                            m_ManagedWalk->WalkFromBehaviour(object);
                        return;
                    }
                    break;
                default:
                    break;
            }
            object.VirtualRedirectTransfer(m_Transfer);
        }

        dynamic_array<Entry> m_Entries;
        dynamic_array<int32_t> m_Stack;
        dynamic_array<int32_t> m_DirectTable;
        CandidateMap m_HashMap;
        bool m_UseDirectTable;
        bool m_IncludeManaged;
        // Lives from the start of the marking to its end.
        ManagedReferenceWalk* m_ManagedWalk;
        // The functor keeps a pointer to this state and the transfer keeps one to the functor, so
        // the state must not be copied or moved. Members are initialised in order of declaration,
        // which puts the functor before the transfer that uses it.
        GenericSlowGarbageCollector m_Functor;
        PPtrRemapTransfer m_Transfer;
    };

    int32_t GenericSlowGarbageCollector::GenerateInstanceID(int32_t instanceID, int)
    {
        // The ID goes back unchanged, so the visit marks the target and leaves the reference as it
        // was.
        m_State->MarkInstanceID(instanceID);
        return instanceID;
    }
}

void SetUnusedAssetScriptingHooks(const UnusedAssetScriptingHooks& hooks)
{
    gScriptingHooks = hooks;
}

void UnloadUnusedAssetsImmediate(bool includeManagedReferences)
{
    const Clock::time_point start = Clock::now();
    GarbageCollectorState state(includeManagedReferences);
    state.Collect();
    // Serves as the baseline for the check after marking and for the number of unloaded objects.
    const int objectCount = LiveObjectCount();

    const Clock::time_point findStart = Clock::now();
    state.FindLiveObjects();
    const Clock::time_point mappingStart = Clock::now();
    state.CreateObjectMapping();
    const Clock::time_point markStart = Clock::now();
    state.MarkObjects();
    const Clock::time_point markEnd = Clock::now();

    // Marking should create nothing. The mismatch is reported and the run continues; an object
    // that appeared after Collect has no entry and so is not swept.
    if (LiveObjectCount() != objectCount)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    const Clock::time_point deleteStart = Clock::now();
    dynamic_array<int> unused(kMemTempAlloc);
    dynamic_array<int> behaviours(kMemTempAlloc);
    state.CollectUnmarked(unused, behaviours);
    if (gScriptingHooks.callUnloadDisable != nullptr)
    {
        for (uint32_t i = 0; i < behaviours.size(); i++)
        {
            // Each script is looked up again, since the callback of an earlier one may have
            // destroyed it.
            if (Object* behaviour = FindObjectByInstanceIDLocked(behaviours[i]))
                gScriptingHooks.callUnloadDisable(*behaviour);
        }
    }
    // From here on the entries in state may point at destroyed objects and must not be read.
    DeleteObjectsByIDThroughHooks(unused.data(), (int)unused.size());
    const Clock::time_point deleteEnd = Clock::now();

    // A difference of counts, so it also covers whatever the disable callbacks created or
    // destroyed.
    const int unloaded = objectCount - LiveObjectCount();
    // Counted in the total but in none of the single timings, as is Collect. The printed parts
    // therefore add up to less than the total.
    if (PersistentManager* persistent = GetPersistentManager())
        persistent->UnloadNonDirtyStreams();
    const Clock::time_point end = Clock::now();

    PrintToConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", unloaded, LiveObjectCount());
    PrintToConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                   Milliseconds(start, end), Milliseconds(findStart, mappingStart), Milliseconds(mappingStart, markStart),
                   Milliseconds(markStart, markEnd), Milliseconds(deleteStart, deleteEnd));
}

bool DidLastUnloadUseDirectTableForTesting()
{
    return gLastRunUsedDirectTable;
}
