// The object model's hot paths against the plain code they stand in for: stored references
// against raw pointers, first resolution against one map lookup, the dense hash map against
// std::unordered_map, and message delivery against calling the handlers directly.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/DenseHashMap.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Player/PlayerInitEngine.h"

namespace
{
    typedef Duroz::GameObject GameObject;
    typedef Duroz::Component Component;

    enum
    {
        kResolvedReferences = 1024,
        kLiveObjects = 65536,
        kGameObjects = 1000
    };

    // A fixed shuffle, the same in every run.
    template<class T>
    void Shuffle(std::vector<T>& values, uint32_t seed)
    {
        for (size_t i = values.size(); i > 1; i--)
        {
            seed = seed * 1664525u + 1013904223u;
            size_t j = (seed >> 8) % i;
            std::swap(values[i - 1], values[j]);
        }
    }

    int64_t gHandledSum = 0;

    void CountReceiver(Object* receiver, int, MessageData* data)
    {
        gHandledSum += receiver->GetInstanceID() + data->value;
    }

    // The player's start-up, with one handler of our own: Light hears "OnLayersChanged".
    void StartObjectModelOnce()
    {
        static bool started = false;
        if (started)
            return;
        started = true;
        InitializeEngine();
        GetMessageHandler().RegisterMessageCallback(kClassID_Light, kOnLayersChanged, &CountReceiver, 0);
        CallPostInitializeClassCallbacks();
        GetMessageHandler().InitializeMessageTables();
    }

    template<class T>
    T* Create()
    {
        return static_cast<T*>(CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // By instance ID: destroying one object may take others with it.
    void DestroyAll(std::vector<Object*>& objects)
    {
        std::vector<int> instanceIDs;
        for (Object* object : objects)
            instanceIDs.push_back(object->GetInstanceID());
        for (int instanceID : instanceIDs)
            DestroySingleObject(FindObjectByInstanceIDLocked(instanceID));
        objects.clear();
    }

    // Resolved references against raw pointers to the same objects, each used for one field.
    struct ResolvedReferences
    {
        std::vector<Object*> objects;
        std::vector<PPtr<Object> > references;

        ResolvedReferences()
        {
            StartObjectModelOnce();
            for (int i = 0; i < kResolvedReferences; i++)
                objects.push_back(Create<Transform>());
            Shuffle(objects, 7);
            for (Object* object : objects)
            {
                references.push_back(PPtr<Object>::FromInstanceID(object->GetInstanceID()));
                references.back().Resolve();
            }
        }
        ~ResolvedReferences() { DestroyAll(objects); }
    };

    void ResolvedReference_PPtr(benchmark::State& state)
    {
        ResolvedReferences data;
        for (auto _ : state)
        {
            int64_t sum = 0;
            for (const PPtr<Object>& reference : data.references)
                sum += reference->GetInstanceID();
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kResolvedReferences);
    }

    void ResolvedReference_RawPointer(benchmark::State& state)
    {
        ResolvedReferences data;
        for (auto _ : state)
        {
            int64_t sum = 0;
            for (Object* object : data.objects)
                sum += object->GetInstanceID();
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kResolvedReferences);
    }

    // 65536 live objects, the load the instance-ID map is sized for, looked up in a shuffled
    // order.
    struct LiveObjects
    {
        std::vector<Object*> objects;
        std::vector<int> instanceIDs;

        LiveObjects()
        {
            StartObjectModelOnce();
            for (int i = 0; i < kLiveObjects; i++)
            {
                objects.push_back(Create<Transform>());
                instanceIDs.push_back(objects.back()->GetInstanceID());
            }
            Shuffle(instanceIDs, 11);
        }
        ~LiveObjects() { DestroyAll(objects); }
    };

    void FirstResolution_PPtr(benchmark::State& state)
    {
        LiveObjects data;
        for (auto _ : state)
        {
            uintptr_t sum = 0;
            for (int instanceID : data.instanceIDs)
            {
                PPtr<Object> reference = PPtr<Object>::FromInstanceID(instanceID);
                sum += reinterpret_cast<uintptr_t>(reference.Resolve());
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kLiveObjects);
    }

    void FirstResolution_DenseHashMapFind(benchmark::State& state)
    {
        LiveObjects data;
        const InstanceIDToObjectMap& map = *GetInstanceIDMap();
        for (auto _ : state)
        {
            uintptr_t sum = 0;
            for (int instanceID : data.instanceIDs)
            {
                InstanceIDToObjectMap::const_iterator it = map.find(instanceID);
                sum += reinterpret_cast<uintptr_t>(it != map.end() ? it->second : nullptr);
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kLiveObjects);
    }

    // 65536 keys present and as many absent. The lookups of present keys come first, in a
    // shuffled order, then those of absent keys, so that the lookups are measured rather than
    // the guessing of which kind comes next.
    struct IntegerKeys
    {
        std::vector<int32_t> present;
        std::vector<int32_t> queries;

        // Random keys over the whole range (not the two reserved ones).
        static IntegerKeys Random()
        {
            IntegerKeys keys;
            std::unordered_set<int32_t> taken;
            std::vector<int32_t> absent;
            uint32_t state = 12345;
            while (absent.size() < kLiveObjects)
            {
                state = state * 1664525u + 1013904223u;
                const int32_t key = (int32_t)(state ^ ((state >> 15) * 2654435761u));
                if (key == -1 || key == -2 || !taken.insert(key).second)
                    continue;
                (keys.present.size() < kLiveObjects ? keys.present : absent).push_back(key);
            }
            keys.Finish(absent);
            return keys;
        }

        // Run-time instance IDs present, persistent ones absent: both arithmetic sequences.
        static IntegerKeys InstanceIDs()
        {
            IntegerKeys keys;
            std::vector<int32_t> absent;
            for (int i = 0; i < kLiveObjects; i++)
            {
                keys.present.push_back(-12 - 2 * i);
                absent.push_back(2 + 2 * i);
            }
            keys.Finish(absent);
            return keys;
        }

        void Finish(std::vector<int32_t>& absent)
        {
            Shuffle(present, 3);
            Shuffle(absent, 5);
            queries = present;
            Shuffle(queries, 9);
            queries.insert(queries.end(), absent.begin(), absent.end());
        }
    };

    void LookUpInDenseHashMap(benchmark::State& state, const IntegerKeys& keys)
    {
        DenseHashMap<int32_t, intptr_t> map(2 * kLiveObjects);
        map.SetEmptyKey(-1);
        map.SetDeletedKey(-2);
        for (int32_t key : keys.present)
            map.insert(std::make_pair(key, (intptr_t)key));
        for (auto _ : state)
        {
            intptr_t sum = 0;
            for (int32_t key : keys.queries)
            {
                DenseHashMap<int32_t, intptr_t>::const_iterator it = map.find(key);
                if (it != map.end())
                    sum += it->second;
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * (int64_t)keys.queries.size());
    }

    void LookUpInUnorderedMap(benchmark::State& state, const IntegerKeys& keys)
    {
        std::unordered_map<int32_t, intptr_t> map;
        map.reserve(kLiveObjects);
        for (int32_t key : keys.present)
            map.insert(std::make_pair(key, (intptr_t)key));
        for (auto _ : state)
        {
            intptr_t sum = 0;
            for (int32_t key : keys.queries)
            {
                std::unordered_map<int32_t, intptr_t>::const_iterator it = map.find(key);
                if (it != map.end())
                    sum += it->second;
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * (int64_t)keys.queries.size());
    }

    void IntegerLookup_DenseHashMap(benchmark::State& state) { LookUpInDenseHashMap(state, IntegerKeys::Random()); }
    void IntegerLookup_UnorderedMap(benchmark::State& state) { LookUpInUnorderedMap(state, IntegerKeys::Random()); }
    // For information: std::unordered_map hashes an int to itself, which spreads an arithmetic
    // sequence over its buckets without a single collision.
    void InstanceIDLookup_DenseHashMap(benchmark::State& state) { LookUpInDenseHashMap(state, IntegerKeys::InstanceIDs()); }
    void InstanceIDLookup_UnorderedMap(benchmark::State& state) { LookUpInUnorderedMap(state, IntegerKeys::InstanceIDs()); }

    // 1000 game objects with a Transform and a MeshFilter each; every tenth also has a Light,
    // the one class that handles the message.
    struct GameObjects
    {
        std::vector<Object*> objects;
        std::vector<GameObject*> gameObjects;

        GameObjects()
        {
            StartObjectModelOnce();
            for (int i = 0; i < kGameObjects; i++)
            {
                GameObject* gameObject = Create<GameObject>();
                objects.push_back(gameObject);
                gameObjects.push_back(gameObject);
                Add<Transform>(*gameObject);
                Add<MeshFilter>(*gameObject);
                if (i % 10 == 0)
                    Add<Light>(*gameObject);
            }
        }
        ~GameObjects() { DestroyAll(objects); }

        template<class T>
        void Add(GameObject& gameObject)
        {
            T* component = Create<T>();
            objects.push_back(component);
            gameObject.AddComponentNoNotify(*component);
        }
    };

    void MessageSend_SendMessageAny(benchmark::State& state)
    {
        GameObjects data;
        for (auto _ : state)
        {
            MessageData argument;
            for (GameObject* gameObject : data.gameObjects)
                gameObject->SendMessageAny(kOnLayersChanged, argument);
        }
        benchmark::DoNotOptimize(gHandledSum);
        state.SetItemsProcessed(state.iterations() * kGameObjects);
    }

    // What a hand-written loop would do: walk the same component lists, pick the handling class
    // by its ID and call its handler by name.
    void MessageSend_DirectCalls(benchmark::State& state)
    {
        GameObjects data;
        for (auto _ : state)
        {
            MessageData argument;
            for (GameObject* gameObject : data.gameObjects)
            {
                const GameObject::Container& components = gameObject->GetComponentContainer();
                for (size_t i = 0; i < components.size(); i++)
                {
                    if (components[i].classID == kClassID_Light)
                        CountReceiver(components[i].component.Resolve(), kOnLayersChanged.messageID, &argument);
                }
            }
        }
        benchmark::DoNotOptimize(gHandledSum);
        state.SetItemsProcessed(state.iterations() * kGameObjects);
    }
}

BENCHMARK(ResolvedReference_PPtr);
BENCHMARK(ResolvedReference_RawPointer);
BENCHMARK(FirstResolution_PPtr);
BENCHMARK(FirstResolution_DenseHashMapFind);
BENCHMARK(IntegerLookup_DenseHashMap);
BENCHMARK(IntegerLookup_UnorderedMap);
BENCHMARK(InstanceIDLookup_DenseHashMap);
BENCHMARK(InstanceIDLookup_UnorderedMap);
BENCHMARK(MessageSend_SendMessageAny);
BENCHMARK(MessageSend_DirectCalls);
