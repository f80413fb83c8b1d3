// The behaviour updates of a frame: 1000 behaviours with an empty Update ticked by the
// behaviour manager, against a plain loop calling mono_runtime_invoke on the same methods and
// objects, and against a managed loop calling them.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "Benchmarks/DestroyGameObjects.h"
#include "Benchmarks/ManagedBenchHost.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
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

BENCHMARK(BehaviourUpdate_BehaviourManager);
BENCHMARK(BehaviourUpdate_RuntimeInvoke);
BENCHMARK(BehaviourUpdate_ManagedLoop);
