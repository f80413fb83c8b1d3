// The behaviour updates of a frame: 1000 behaviours with an empty Update ticked by the
// behaviour manager, against a plain loop calling mono_runtime_invoke on the same methods and
// objects, and against a managed loop calling them. The binding frame: reading a short managed
// string, against the runtime's own conversion; comparing live wrappers with null, against an
// empty internal call of two objects. Component lookups: GetComponent<T> and transform on a
// game object of eight components and its transform, against an internal call that answers one
// cached wrapper. Random.value and Time.deltaTime from a managed loop, against the loop calling an
// empty internal call that returns a float.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "Benchmarks/DestroyGameObjects.h"
#include "Benchmarks/ManagedBenchHost.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/DestroyObject.h"

namespace
{
    using GameObject = Duroz::GameObject;

    enum
    {
        kBehaviours = 1000
    };

    const char* const kAssembly = "BenchBehaviours.dll";

    template<class T>
    T* Create()
    {
        return static_cast<T*>(CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    MonoBoolean NullComparisons_EmptyCall(MonoObject*, MonoObject*)
    {
        return 0;
    }

    // The runtime with the engine assembly and the benchmark's own; null when something is missing.
    MonoImage* StartRuntimeOnce()
    {
        const std::vector<MonoImage*> images = StartManagedBenchRuntimeOnce({ std::string("fixtures/bench/Managed/") + kAssembly });
        return images.empty() ? nullptr : images[0];
    }

    // 1000 active game objects, each with one enabled EmptyUpdate behaviour.
    struct Behaviours
    {
        bool ready = false;
        MonoImage* image = nullptr;
        MonoScript* script = nullptr;
        std::vector<GameObject*> gameObjects;
        std::vector<MonoObject*> instances;
        MonoMethod* update = nullptr;

        Behaviours()
        {
            image = StartRuntimeOnce();
            if (image == nullptr)
                return;
            script = Create<MonoScript>();
            script->Initialize("EmptyUpdate", "DurozBenchmarks", kAssembly, false);
            script->AwakeFromLoad(kAwakeCreatedByCode);
            for (int i = 0; i < kBehaviours; i++)
            {
                GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                AddComponent(*gameObject, kClassID_Transform, nullptr);
                gameObject->Activate();
                MonoBehaviour* behaviour = Create<MonoBehaviour>();
                behaviour->SetEnabled(true);
                behaviour->SetScript(PPtr<MonoScript>(script));
                gameObject->AddComponentInternal(*behaviour);
                gameObjects.push_back(gameObject);
                if (behaviour->GetInstance() == nullptr)
                    return;
                instances.push_back(behaviour->GetInstance());
            }
            MonoClass* klass = mono_class_from_name(image, "DurozBenchmarks", "EmptyUpdate");
            update = klass != nullptr ? mono_class_get_method_from_name(klass, "Update", 0) : nullptr;
            // The new behaviours join the update list from the next tick.
            GetBehaviourManager().Update();
            ready = update != nullptr;
        }

        ~Behaviours()
        {
            DestroyGameObjects(gameObjects);
            if (script != nullptr)
                DestroySingleObject(script);
        }
    };

    void BehaviourUpdate_BehaviourManager(benchmark::State& state)
    {
        Behaviours data;
        if (!data.ready)
        {
            state.SkipWithError("the behaviours could not be made");
            return;
        }
        for (auto _ : state)
            GetBehaviourManager().Update();
        state.SetItemsProcessed(state.iterations() * kBehaviours);
    }

    void BehaviourUpdate_RuntimeInvoke(benchmark::State& state)
    {
        Behaviours data;
        if (!data.ready)
        {
            state.SkipWithError("the behaviours could not be made");
            return;
        }
        for (auto _ : state)
        {
            for (MonoObject* instance : data.instances)
            {
                MonoObject* raised = nullptr;
                mono_runtime_invoke(data.update, instance, nullptr, &raised);
                benchmark::DoNotOptimize(raised);
            }
        }
        state.SetItemsProcessed(state.iterations() * kBehaviours);
    }

    void BehaviourUpdate_ManagedLoop(benchmark::State& state)
    {
        Behaviours data;
        MonoClass* behaviourClass = data.ready ? mono_class_from_name(data.image, "DurozBenchmarks", "EmptyUpdate") : nullptr;
        MonoClass* loopClass = data.ready ? mono_class_from_name(data.image, "DurozBenchmarks", "UpdateLoop") : nullptr;
        MonoMethod* run = loopClass != nullptr ? mono_class_get_method_from_name(loopClass, "Run", 1) : nullptr;
        if (behaviourClass == nullptr || run == nullptr)
        {
            state.SkipWithError("the managed loop could not be found");
            return;
        }
        MonoArray* array = mono_array_new(mono_domain_get(), behaviourClass, kBehaviours);
        const uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), true);
        for (int i = 0; i < kBehaviours; i++)
            mono_array_setref(array, i, data.instances[i]);
        void* arguments[1] = { array };
        for (auto _ : state)
        {
            MonoObject* raised = nullptr;
            mono_runtime_invoke(run, nullptr, arguments, &raised);
            benchmark::DoNotOptimize(raised);
        }
        mono_gchandle_free(handle);
        state.SetItemsProcessed(state.iterations() * kBehaviours);
    }
}

namespace
{
    // A 64-unit ASCII string, read into one reused text by the conversion.
    template<class Conversion>
    void ReadShortAsciiString(benchmark::State& state, Conversion convert)
    {
        if (StartRuntimeOnce() == nullptr)
        {
            state.SkipWithError("the runtime could not be started");
            return;
        }
        MonoString* string = mono_string_new(mono_domain_get(), std::string(64, 'k').c_str());
        const uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(string), true);
        core::string text;
        for (auto _ : state)
        {
            convert(text, string);
            benchmark::DoNotOptimize(text.data());
        }
        mono_gchandle_free(handle);
    }

    void StringToText_ScriptingStringToStdString(benchmark::State& state)
    {
        ReadShortAsciiString(state, [](core::string& text, MonoString* string) { ScriptingStringToStdString(text, string); });
    }

    void StringToText_MonoStringToUtf8(benchmark::State& state)
    {
        ReadShortAsciiString(state, [](core::string& text, MonoString* string) {
            char* converted = mono_string_to_utf8(string);
            text.assign(converted);
            mono_free(converted);
        });
    }

    // Runs a static managed loop that answers how many items it counted, which must be all of them.
    void RunCountingLoop(benchmark::State& state, MonoMethod* loop, void** arguments, int32_t items, const char* shortfall)
    {
        if (loop == nullptr)
        {
            state.SkipWithError("the managed loops could not be found");
            return;
        }
        for (auto _ : state)
        {
            MonoObject* raised = nullptr;
            MonoObject* counted = mono_runtime_invoke(loop, nullptr, arguments, &raised);
            if (raised != nullptr || *(int32_t*)mono_object_unbox(counted) != items)
            {
                state.SkipWithError(shortfall);
                return;
            }
        }
        state.SetItemsProcessed(state.iterations() * items);
    }

    // 1000 live game objects and an array of their wrappers, for one managed loop.
    struct LiveWrappers
    {
        std::vector<GameObject*> gameObjects;
        uint32_t handle = 0;
        MonoMethod* countAlive = nullptr;
        MonoMethod* countEmptyCalls = nullptr;
        void* arguments[2] = { nullptr, nullptr };
        int32_t rounds = 1;

        LiveWrappers()
        {
            MonoImage* image = StartRuntimeOnce();
            // Bound before the managed loop that calls it is first compiled.
            static const ScriptingInternalCall kCalls[] = { { "DurozBenchmarks.NullComparisons::EmptyCall", &NullComparisons_EmptyCall } };
            static const bool bound = (BindScriptingInternalCalls(kCalls), true);
            (void)bound;
            MonoClass* loops = image != nullptr ? mono_class_from_name(image, "DurozBenchmarks", "NullComparisons") : nullptr;
            if (loops == nullptr)
                return;
            MonoArray* array = mono_array_new(mono_domain_get(), GetMonoManager()->FindEngineClass("Object", false), kBehaviours);
            handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), true);
            for (int i = 0; i < kBehaviours; i++)
            {
                GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                gameObjects.push_back(gameObject);
                mono_array_setref(array, i, GetScriptingObject(gameObject));
            }
            arguments[0] = array;
            arguments[1] = &rounds;
            countAlive = mono_class_get_method_from_name(loops, "CountAlive", 2);
            countEmptyCalls = mono_class_get_method_from_name(loops, "CountEmptyCalls", 2);
        }

        ~LiveWrappers()
        {
            if (handle != 0)
                mono_gchandle_free(handle);
            DestroyGameObjects(gameObjects);
        }

        void Run(benchmark::State& state, MonoMethod* loop)
        {
            RunCountingLoop(state, loop, arguments, kBehaviours, "the loop did not count every wrapper");
        }
    };

    void CompareWithNull_LiveWrappers(benchmark::State& state)
    {
        LiveWrappers wrappers;
        wrappers.Run(state, wrappers.countAlive);
    }

    void CompareWithNull_EmptyInternalCall(benchmark::State& state)
    {
        LiveWrappers wrappers;
        wrappers.Run(state, wrappers.countEmptyCalls);
    }
}

namespace
{
    MonoObject* ComponentLookups_CachedWrapper(MonoObject* component)
    {
        return component;
    }

    enum
    {
        kLookups = 10000
    };

    // One active game object: its transform, seven behaviours and a light, the last of the list.
    struct EightComponents
    {
        std::vector<GameObject*> gameObjects;
        MonoScript* script = nullptr;
        MonoMethod* lookups = nullptr;
        MonoMethod* cachedCalls = nullptr;
        void* lookupArguments[2] = { nullptr, nullptr };
        void* cachedArguments[2] = { nullptr, nullptr };
        int32_t count = kLookups;

        EightComponents()
        {
            MonoImage* image = StartRuntimeOnce();
            static const ScriptingInternalCall kCalls[] = { { "DurozBenchmarks.ComponentLookups::CachedWrapper", &ComponentLookups_CachedWrapper } };
            static const bool bound = (BindScriptingInternalCalls(kCalls), true);
            (void)bound;
            MonoClass* loops = image != nullptr ? mono_class_from_name(image, "DurozBenchmarks", "ComponentLookups") : nullptr;
            if (loops == nullptr)
                return;
            script = Create<MonoScript>();
            script->Initialize("EmptyUpdate", "DurozBenchmarks", kAssembly, false);
            script->AwakeFromLoad(kAwakeCreatedByCode);
            GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            gameObjects.push_back(gameObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            gameObject->Activate();
            for (int i = 0; i < 7; i++)
            {
                MonoBehaviour* behaviour = Create<MonoBehaviour>();
                behaviour->SetScript(PPtr<MonoScript>(script));
                gameObject->AddComponentInternal(*behaviour);
            }
            Object* light = AddComponent(*gameObject, kClassID_Light, nullptr);
            if (gameObject->GetComponentCount() != 9 || light == nullptr)
                return;
            lookupArguments[0] = GetScriptingObject(gameObject);
            lookupArguments[1] = &count;
            cachedArguments[0] = GetScriptingObject(light);
            cachedArguments[1] = &count;
            lookups = mono_class_get_method_from_name(loops, "GetComponentAndTransform", 2);
            cachedCalls = mono_class_get_method_from_name(loops, "CachedWrapperCalls", 2);
        }

        ~EightComponents()
        {
            DestroyGameObjects(gameObjects);
            if (script != nullptr)
                DestroySingleObject(script);
        }

    };

    void ComponentLookup_GetComponentAndTransform(benchmark::State& state)
    {
        EightComponents components;
        RunCountingLoop(state, components.lookups, components.lookupArguments, kLookups, "the loop did not find every component");
    }

    void ComponentLookup_CachedWrapperCall(benchmark::State& state)
    {
        EightComponents components;
        RunCountingLoop(state, components.cachedCalls, components.cachedArguments, kLookups, "the loop did not find every component");
    }
}

namespace
{
    const int32_t kFloatCalls = 1000000;

    float FloatCalls_EmptyFloat()
    {
        return 0.0f;
    }

    void RunFloatLoop(benchmark::State& state, const char* loop)
    {
        MonoImage* image = StartRuntimeOnce();
        // Bound before the managed loop that calls it is first compiled.
        static const ScriptingInternalCall kCalls[] = { { "DurozBenchmarks.FloatCalls::EmptyFloat", &FloatCalls_EmptyFloat } };
        static const bool bound = (BindScriptingInternalCalls(kCalls), true);
        (void)bound;
        MonoClass* loops = image != nullptr ? mono_class_from_name(image, "DurozBenchmarks", "FloatCalls") : nullptr;
        MonoMethod* method = loops != nullptr ? mono_class_get_method_from_name(loops, loop, 1) : nullptr;
        if (method == nullptr)
        {
            state.SkipWithError("the managed loop could not be found");
            return;
        }
        int32_t count = kFloatCalls;
        void* arguments[1] = { &count };
        for (auto _ : state)
        {
            MonoObject* raised = nullptr;
            MonoObject* sum = mono_runtime_invoke(method, nullptr, arguments, &raised);
            if (raised != nullptr)
            {
                state.SkipWithError("the loop threw");
                return;
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kFloatCalls);
    }

    void RandomValue_ManagedLoop(benchmark::State& state)
    {
        RunFloatLoop(state, "SumRandomValues");
    }

    void RandomValue_EmptyFloatCall(benchmark::State& state)
    {
        RunFloatLoop(state, "SumEmptyCalls");
    }

    void DeltaTime_ManagedLoop(benchmark::State& state)
    {
        RunFloatLoop(state, "SumDeltaTimes");
    }

    void DeltaTime_EmptyFloatCall(benchmark::State& state)
    {
        RunFloatLoop(state, "SumEmptyCalls");
    }
}

BENCHMARK(StringToText_ScriptingStringToStdString);
BENCHMARK(StringToText_MonoStringToUtf8);
BENCHMARK(CompareWithNull_LiveWrappers);
BENCHMARK(CompareWithNull_EmptyInternalCall);
BENCHMARK(BehaviourUpdate_BehaviourManager);
BENCHMARK(BehaviourUpdate_RuntimeInvoke);
BENCHMARK(BehaviourUpdate_ManagedLoop);
BENCHMARK(ComponentLookup_GetComponentAndTransform);
BENCHMARK(ComponentLookup_CachedWrapperCall);
BENCHMARK(RandomValue_ManagedLoop);
BENCHMARK(RandomValue_EmptyFloatCall);
BENCHMARK(DeltaTime_ManagedLoop);
BENCHMARK(DeltaTime_EmptyFloatCall);
