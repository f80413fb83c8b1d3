// The object model's hot paths against the plain code they stand in for: stored references
// against raw pointers, first resolution against one map lookup, the dense hash map against
// std::unordered_map, message delivery against calling the handlers directly, and a Transform
// hierarchy against the same matrix products over a flat array.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "Benchmarks/DestroyGameObjects.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/DenseHashMap.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Renderers/MeshFilter.h"

namespace
{
    using GameObject = Duroz::GameObject;
    using Component = Duroz::Component;

    enum
    {
        kResolvedReferences = 1024,
        kLiveObjects = 65536,
        kGameObjects = 1000,
        kHierarchyTransforms = 1000,
        kHierarchyDepth = 10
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
        std::vector<PPtr<Object>> references;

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

    template<class Hash>
    void LookUpInDenseHashMap(benchmark::State& state, const IntegerKeys& keys)
    {
        DenseHashMap<int32_t, intptr_t, Hash> map(2 * kLiveObjects);
        map.SetEmptyKey(-1);
        map.SetDeletedKey(-2);
        for (int32_t key : keys.present)
            map.insert(std::make_pair(key, (intptr_t)key));
        for (auto _ : state)
        {
            intptr_t sum = 0;
            for (int32_t key : keys.queries)
            {
                typename DenseHashMap<int32_t, intptr_t, Hash>::const_iterator it = map.find(key);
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

    void IntegerLookup_DenseHashMap(benchmark::State& state) { LookUpInDenseHashMap<DenseIntegerHash>(state, IntegerKeys::Random()); }
    void IntegerLookup_UnorderedMap(benchmark::State& state) { LookUpInUnorderedMap(state, IntegerKeys::Random()); }
    // With the hash of the engine's instance-ID map. std::unordered_map hashes an int to itself,
    // which spreads an arithmetic sequence over its buckets without a single collision; the
    // instance-ID hash does the same for the dense map, where the mixing hash does not.
    void InstanceIDLookup_DenseHashMap(benchmark::State& state) { LookUpInDenseHashMap<InstanceIDHash>(state, IntegerKeys::InstanceIDs()); }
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

    // 1000 Transforms, depth 10: a root with 111 branches of 9, each ending in a leaf. Every
    // Transform has a small turn, an offset and a uniform scale of its own.
    struct Hierarchy
    {
        std::vector<Object*> gameObjects;
        std::vector<Transform*> transforms;
        std::vector<int> parents;
        std::vector<Transform*> leaves;
        std::vector<int> leafIndices;

        Hierarchy()
        {
            StartObjectModelOnce();
            for (int i = 0; i < kHierarchyTransforms; i++)
            {
                GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                AddComponent(*gameObject, kClassID_Transform, nullptr);
                gameObject->Activate();
                gameObjects.push_back(gameObject);
                Transform* transform = gameObject->QueryComponentExact<Transform>();
                const int level = i == 0 ? 0 : 1 + (i - 1) % (kHierarchyDepth - 1);
                const int parent = i == 0 ? -1 : level == 1 ? 0
                                                            : i - 1;
                if (parent >= 0)
                    transform->SetParent(transforms[parent], kWorldPositionStays);
                const float angle = 0.01f * (float)(i % 17);
                transform->SetLocalTRS(Vector3f(1.0f, 0.5f * (float)(i % 3), 0.25f), Quaternionf(0, std::sin(angle), 0, std::cos(angle)), Vector3f(1.01f, 1.01f, 1.01f));
                transforms.push_back(transform);
                parents.push_back(parent);
                if (level == kHierarchyDepth - 1)
                {
                    leaves.push_back(transform);
                    leafIndices.push_back(i);
                }
            }
        }
        ~Hierarchy() { DestroyGameObjects(gameObjects); }
    };

    void TransformHierarchy_Transform(benchmark::State& state)
    {
        Hierarchy data;
        float x = 0;
        for (auto _ : state)
        {
            x += 1.0f;
            data.transforms[0]->SetLocalPosition(Vector3f(x, 0, 0));
            float sum = 0;
            for (Transform* leaf : data.leaves)
                sum += leaf->GetPosition().x;
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * (int64_t)data.leaves.size());
    }

    // Column-major, as Matrix4x4f keeps it.
    inline void MultiplyInline(const float* a, const float* b, float* out)
    {
        for (int column = 0; column < 4; column++)
            for (int row = 0; row < 4; row++)
                out[column * 4 + row] = a[row] * b[column * 4] + a[4 + row] * b[column * 4 + 1] + a[8 + row] * b[column * 4 + 2] + a[12 + row] * b[column * 4 + 3];
    }

    // The hand-written form: local matrices in a flat array, parents before children, every
    // world matrix one product with its parent's.
    void TransformHierarchy_InlineMatrices(benchmark::State& state)
    {
        Hierarchy data;
        std::vector<float> local(16 * kHierarchyTransforms);
        std::vector<float> world(16 * kHierarchyTransforms);
        for (int i = 0; i < kHierarchyTransforms; i++)
        {
            Matrix4x4f matrix;
            data.transforms[i]->GetLocalMatrix(matrix);
            memcpy(&local[16 * i], matrix.GetPtr(), 16 * sizeof(float));
        }
        float x = 0;
        for (auto _ : state)
        {
            x += 1.0f;
            local[12] = x;
            memcpy(&world[0], &local[0], 16 * sizeof(float));
            for (int i = 1; i < kHierarchyTransforms; i++)
                MultiplyInline(&world[16 * data.parents[i]], &local[16 * i], &world[16 * i]);
            float sum = 0;
            for (int leaf : data.leafIndices)
                sum += world[16 * leaf + 12];
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * (int64_t)data.leaves.size());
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
BENCHMARK(TransformHierarchy_Transform);
BENCHMARK(TransformHierarchy_InlineMatrices);
