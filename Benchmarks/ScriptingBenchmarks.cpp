// The behaviour updates of a frame: 1000 behaviours with an empty Update ticked by the
// behaviour manager, against a plain loop calling mono_runtime_invoke on the same methods and
// objects, and against a managed loop calling them. The binding frame: reading a short managed
// string, against the runtime's own conversion; comparing live wrappers with null, against an
// empty internal call of two objects. Component lookups: GetComponent<T> and transform on a
// game object of eight components and its transform, against an internal call that answers one
// cached wrapper. Random.value and Time.deltaTime from a managed loop, against the loop calling an
// empty internal call that returns a float, guarded and raw (as both are entered). The math
// value types: vector arithmetic and rotations against the same arithmetic on floats, and
// internal calls against their formulas in C# and, Mathf.ClosestPowerOfTwo, against an empty
// raw call of the same int. One frame's coroutine pass over 1000 coroutines yielding null,
// against mono_runtime_invoke of MoveNext on as many enumerators; Invoke("A", 0) from behaviour
// code on 1000 behaviours and the delayed-call pass that runs them, against mono_runtime_invoke
// of A on each.
// Input.GetKeyDown and Input.GetTouch from a managed loop, against the loop calling an empty
// internal call taking an int (guarded, and raw returning an int as GetKeyDown's own call), or
// one copying a fixed touch record. Transforms: position read, moved and written from a managed
// loop, against internal calls that take the native pointer; foreach over children, against a
// GetChild loop. foreach over animation states, against a GetStateAtIndex loop. A behaviour's
// sample reader pulled by the audio kit while a clip is made, against the same reader called
// from a C++ loop.
//
// The sections, in order (each an unnamed namespace, the registrations at the end): behaviour
// updates (BehaviourUpdate); the binding frame (StringToText, CompareWithNull); the math value
// types and component lookups (VectorIntegration, RotateVectors, AngleAxis, TransformPoints,
// ClosestPowerOfTwo, ComponentLookup); Random.value and Time.deltaTime (RandomValue, DeltaTime);
// coroutines, Invoke and transforms (CoroutinePass, InvokeByName, MoveTransforms,
// VisitChildren); input (KeyDown, GetTouch); Debug.Log (DebugLog); events (EventInvoke); GL
// vertices (GLVertices); animation states (VisitAnimationStates); the audio reader
// (PullSamples); mesh vertices (MeshVertices); position conversion (WorldToScreen); texture
// pixels (PixelTransfer); particles (ScriptParticles, LegacyParticles); material colours
// (MaterialColor).
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <vector>
#include "Benchmarks/DestroyGameObjects.h"
#include "Benchmarks/ManagedBenchHost.h"
#include "Benchmarks/RecordingGfxDevice.h"
#include "Classes/DeviceBindingShell.h"
#include "Classes/Duroz/ScreenManagerIPhone.h"
#include "Classes/iPhoneInput.h"
#include "Platform/AudioKit/AudioKitTestControl.h"
#include "Platform/Input/PlatformTouch.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Bindings/ScriptingDeviceValues.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Player/Settings/InputManager.h"

namespace
{
    using GameObject = Duroz::GameObject;

    enum
    {
        // Sizes the behaviours, the live wrappers and the root transforms alike, and is also the
        // answer the managed loops over them must give. A managed loop with its own fixed count
        // does not follow a change here.
        kBehaviours = 1000
    };

    const char* const kAssembly = "BenchBehaviours.dll";

    // Goes through the class registration, so T::kClassID must name T itself: the cast back is
    // unchecked. The caller owns the result and either hands it to a game object or a manager
    // slot, or destroys it with DestroySingleObject.
    template<class T>
    T* Create()
    {
        return static_cast<T*>(CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // Takes two object references, as a comparison of two wrappers does, and does nothing with
    // them, so CountEmptyCalls measures the managed loop plus the entry and exit of a call.
    // LiveWrappers binds it.
    MonoBoolean NullComparisons_EmptyCall(MonoObject*, MonoObject*)
    {
        return 0;
    }

    // The runtime with the engine assembly and the benchmark's own; null when something is missing.
    MonoImage* StartRuntimeOnce()
    {
        // One path is passed, so the first image is the benchmark assembly. Every benchmark that
        // needs managed code comes through here, and an empty list becomes the null that the
        // callers turn into a skipped benchmark.
        const std::vector<MonoImage*> images = StartManagedBenchRuntimeOnce({ std::string("fixtures/bench/Managed/") + kAssembly });
        return images.empty() ? nullptr : images[0];
    }

    // 1000 active game objects, each with one enabled behaviour of the class.
    struct BehavioursOfClass
    {
        // Set as the constructor's last step, so it stays false after any early return. The lists
        // may then be partly filled; they serve the destructor, not the benchmarks.
        bool ready = false;
        MonoImage* image = nullptr;
        MonoClass* klass = nullptr;
        MonoScript* script = nullptr;
        std::vector<GameObject*> gameObjects;
        std::vector<MonoBehaviour*> behaviours;
        // Same order as behaviours: instances[i] belongs to behaviours[i], and
        // CoroutinePass_NullYields pairs them by index. No handle is taken here, so the pointers
        // are good for as long as the behaviours hold their instances, which is until the
        // destructor.
        std::vector<MonoObject*> instances;

        // Looks the class up first and makes nothing when it is missing. Otherwise one MonoScript
        // is made and shared by all the behaviours, each of which sits on a game object of its
        // own, so the manager has 1000 separate objects to visit.
        explicit BehavioursOfClass(const char* className)
        {
            image = StartRuntimeOnce();
            klass = image != nullptr ? mono_class_from_name(image, "DurozBenchmarks", className) : nullptr;
            if (klass == nullptr)
                return;
            script = Create<MonoScript>();
            script->Initialize(className, "DurozBenchmarks", kAssembly, false);
            script->AwakeFromLoad(kAwakeCreatedByCode);
            // The order inside matters: the game object is active before the behaviour arrives,
            // and the behaviour is enabled and has its script before it is added. GetInstance is
            // read after that, as the check that the script gave a managed object.
            for (int i = 0; i < kBehaviours; i++)
            {
                GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                AddComponent(*gameObject, kClassID_Transform, nullptr);
                gameObject->Activate();
                MonoBehaviour* behaviour = Create<MonoBehaviour>();
                behaviour->SetEnabled(true);
                behaviour->SetScript(PPtr<MonoScript>(script));
                gameObject->AddComponentInternal(*behaviour);
                // Listed before the instance is checked, so that a game object whose behaviour got
                // no managed instance is still destroyed by the destructor.
                gameObjects.push_back(gameObject);
                if (behaviour->GetInstance() == nullptr)
                    return;
                behaviours.push_back(behaviour);
                instances.push_back(behaviour->GetInstance());
            }
            ready = true;
        }

        // A method of the behaviours' class, or nothing with the benchmark skipped.
        MonoMethod* MethodOrSkip(benchmark::State& state, const char* name, int parameters) const
        {
            // Tests ready before touching klass, which is null when the runtime or the class is
            // missing. On null the state already carries the error, so the caller just has to
            // return without entering its timing loop.
            MonoMethod* method = ready ? mono_class_get_method_from_name(klass, name, parameters) : nullptr;
            if (method == nullptr)
                state.SkipWithError("the behaviours could not be made");
            return method;
        }

        // The behaviours refer to the script, so their game objects go first and the script last.
        // The script is null when the class was not found, and then the list is empty too.
        ~BehavioursOfClass()
        {
            DestroyGameObjects(gameObjects);
            if (script != nullptr)
                DestroySingleObject(script);
        }
    };

    // The baselines: one runtime invoke of a method without arguments per object, every iteration.
    void RuntimeInvokeEach(benchmark::State& state, MonoMethod* method, const std::vector<MonoObject*>& objects)
    {
        for (auto _ : state)
        {
            for (MonoObject* object : objects)
            {
                // Passing a place for the exception makes the runtime hand a managed exception
                // back here instead of unwinding it through this C++ loop. It is reset for each
                // object and not examined: the methods invoked are expected not to throw.
                MonoObject* raised = nullptr;
                benchmark::DoNotOptimize(mono_runtime_invoke(method, object, nullptr, &raised));
            }
        }
        // The cast keeps the product in 64 bits. With 1000 objects, 5000 iterations are reported
        // as 5,000,000 items, so the rate is per invoke and comparable with the manager's and the
        // managed loop's.
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()));
    }

    // EmptyUpdate behaviours, in the update list.
    struct Behaviours : BehavioursOfClass
    {
        MonoMethod* update = nullptr;

        Behaviours()
            : BehavioursOfClass("EmptyUpdate")
        {
            // klass may be null when the base constructor gave up, so ready guards the lookup and
            // update stays null.
            update = ready ? mono_class_get_method_from_name(klass, "Update", 0) : nullptr;
            // The new behaviours join the update list from the next tick.
            GetBehaviourManager().Update();
            // Narrows ready to mean that Update was found as well. A base that failed cannot
            // become ready here, because update is null in that case.
            ready = update != nullptr;
        }
    };

    // The library may call a benchmark function several times with growing iteration counts, so
    // the 1000 behaviours are made and destroyed for each call. That cost stays outside the loop
    // over state, which is the part that is timed.
    void BehaviourUpdate_BehaviourManager(benchmark::State& state)
    {
        Behaviours data;
        if (!data.ready)
        {
            state.SkipWithError("the behaviours could not be made");
            return;
        }
        // One call ticks the whole list, hence kBehaviours items for each iteration. The
        // constructor already ran one tick, so the new behaviours are in the update list before
        // timing starts.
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
        RuntimeInvokeEach(state, data.update, data.instances);
    }

    // Crosses from native to managed code once per iteration; the 1000 Update calls then happen
    // inside UpdateLoop.Run. The difference from BehaviourUpdate_RuntimeInvoke is therefore the
    // price of 1000 separate runtime invokes.
    void BehaviourUpdate_ManagedLoop(benchmark::State& state)
    {
        Behaviours data;
        MonoClass* behaviourClass = data.ready ? data.klass : nullptr;
        MonoClass* loopClass = data.ready ? mono_class_from_name(data.image, "DurozBenchmarks", "UpdateLoop") : nullptr;
        MonoMethod* run = loopClass != nullptr ? mono_class_get_method_from_name(loopClass, "Run", 1) : nullptr;
        if (behaviourClass == nullptr || run == nullptr)
        {
            state.SkipWithError("the managed loop could not be found");
            return;
        }
        MonoArray* array = mono_array_new(mono_domain_get(), behaviourClass, kBehaviours);
        // Pinned, because arguments keeps the raw array address for all iterations while native
        // code is the array's holder. The handle is freed once the timing loop is over.
        const uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), true);
        for (int i = 0; i < kBehaviours; i++)
            mono_array_setref(array, i, data.instances[i]);
        // For a parameter of a reference type the runtime expects the object pointer itself in the
        // argument list. Value types such as the int counts in the loops further down are passed
        // as the address of the value.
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
        // The conversion is a template parameter, so each lambda is called directly, with no
        // function object between it and the timing loop. No item count is set: an iteration is
        // one string.
        if (StartRuntimeOnce() == nullptr)
        {
            state.SkipWithError("the runtime could not be started");
            return;
        }
        // All 64 characters are ASCII, so the 64 UTF-16 units become exactly 64 bytes of UTF-8 and
        // neither conversion meets a surrogate or a longer sequence.
        MonoString* string = mono_string_new(mono_domain_get(), std::string(64, 'k').c_str());
        const uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(string), true);
        // Lives outside the timing loop, so storage that the text gained in the first conversion
        // can be used again by the following ones.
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
            // The runtime returns a buffer that it allocated, which has to go back through
            // mono_free. This side therefore pays for an allocation, a second copy into text and a
            // free, all of which belong to the cost of using that conversion.
            char* converted = mono_string_to_utf8(string);
            text.assign(converted);
            mono_free(converted);
        });
    }

    // The static method of DurozBenchmarks.className with that many parameters; null when the
    // runtime, the class or the method is missing.
    MonoMethod* FindBenchLoop(const char* className, const char* loop, int parameters)
    {
        // Finds by name and parameter count alone, so two overloads with the same count cannot be
        // told apart here. It is meant for setup and not for the timing loop; null travels on to
        // the run function, which reports it.
        MonoImage* image = StartRuntimeOnce();
        MonoClass* loops = image != nullptr ? mono_class_from_name(image, "DurozBenchmarks", className) : nullptr;
        return loops != nullptr ? mono_class_get_method_from_name(loops, loop, parameters) : nullptr;
    }

    // Runs a static managed loop that answers how many items it counted, which must be all of them.
    void RunCountingLoop(benchmark::State& state, MonoMethod* loop, void** arguments, int32_t items, const char* shortfall)
    {
        // Callers pass the lookup result unchecked, and also pass null when their own setup
        // failed, so this is the one place that reports either case.
        if (loop == nullptr)
        {
            state.SkipWithError("the managed loops could not be found");
            return;
        }
        for (auto _ : state)
        {
            // Cleared for each run, so the test below sees the exception of this run and not an
            // older one.
            MonoObject* raised = nullptr;
            MonoObject* counted = mono_runtime_invoke(loop, nullptr, arguments, &raised);
            // The exception is tested first: after a throw there is no boxed result to unbox. The
            // loop's answer must be a boxed 32-bit int, and comparing it with items keeps a loop
            // that stopped early from being reported as a fast one.
            if (raised != nullptr || *(int32_t*)mono_object_unbox(counted) != items)
            {
                // SkipWithError marks the run but does not end a range-for loop by itself, so the
                // function has to leave the loop explicitly.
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
        // Zero means that no handle was taken, which is the state after an early return; the
        // destructor relies on this.
        uint32_t handle = 0;
        MonoMethod* countAlive = nullptr;
        MonoMethod* countEmptyCalls = nullptr;
        void* arguments[2] = { nullptr, nullptr };
        // The managed loop receives its address through arguments[1], so the struct must stay
        // where it was built: a copy would still point at the original's field. One round over
        // 1000 wrappers gives the answer of 1000 that Run expects.
        int32_t rounds = 1;

        LiveWrappers()
        {
            MonoImage* image = StartRuntimeOnce();
            // Bound before the managed loop that calls it is first compiled.
            static const ScriptingInternalCall kCalls[] = { { "DurozBenchmarks.NullComparisons::EmptyCall", &NullComparisons_EmptyCall } };
            // The comma makes the binding call part of a static initialiser, so it happens on the
            // first construction in the process and is skipped by all later ones, whichever of the
            // two benchmarks builds them.
            static const bool bound = (BindScriptingInternalCalls(kCalls), true);
            (void)bound;
            MonoClass* loops = image != nullptr ? mono_class_from_name(image, "DurozBenchmarks", "NullComparisons") : nullptr;
            if (loops == nullptr)
                return;
            // The element type is the engine's Object class, the base type whose comparison with
            // null is being timed, and not the game object class of the elements.
            MonoArray* array = mono_array_new(mono_domain_get(), GetMonoManager()->FindEngineClass("Object", false), kBehaviours);
            handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), true);
            for (int i = 0; i < kBehaviours; i++)
            {
                // These objects get no transform and are not activated. The loops need nothing
                // more than wrappers whose native object is alive.
                GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                gameObjects.push_back(gameObject);
                mono_array_setref(array, i, GetScriptingObject(gameObject));
            }
            arguments[0] = array;
            arguments[1] = &rounds;
            // Looked up last, so both methods are still null after the early return above and Run
            // then reports the failure without touching the unfilled arguments.
            countAlive = mono_class_get_method_from_name(loops, "CountAlive", 2);
            countEmptyCalls = mono_class_get_method_from_name(loops, "CountEmptyCalls", 2);
        }

        // The pin is released before the game objects are destroyed, and no managed loop runs
        // between the two.
        ~LiveWrappers()
        {
            if (handle != 0)
                mono_gchandle_free(handle);
            DestroyGameObjects(gameObjects);
        }

        // Both loops get the same array and round count and must give the same answer, so the two
        // benchmarks differ in nothing but the method passed.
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
    // One call of a static loop of DurozBenchmarks.MathLoops, 1000 items a round.
    void RunMathLoop(benchmark::State& state, const char* loop)
    {
        MonoImage* image = StartRuntimeOnce();
        MonoClass* loops = image != nullptr ? mono_class_from_name(image, "DurozBenchmarks", "MathLoops") : nullptr;
        MonoMethod* method = loops != nullptr ? mono_class_get_method_from_name(loops, loop, 0) : nullptr;
        if (method == nullptr)
        {
            state.SkipWithError("the math loop could not be found");
            return;
        }
        // These loops have no answer to check: an exception is the one failure seen here, and the
        // return value is just kept from being optimised away.
        for (auto _ : state)
        {
            MonoObject* raised = nullptr;
            benchmark::DoNotOptimize(mono_runtime_invoke(method, nullptr, nullptr, &raised));
            if (raised != nullptr)
            {
                state.SkipWithError("the math loop raised");
                return;
            }
        }
        // The literal has to agree with the number of items that each MathLoops method works
        // through in a call. It is independent of kBehaviours, so changing that constant leaves it
        // right.
        state.SetItemsProcessed(state.iterations() * 1000);
    }

    // Each function fixes one managed method name, because the registrations at the end need a
    // plain function of the state. Neighbours that share a prefix are the two sides of one
    // comparison and work through the same number of items.
    void VectorIntegration_Vector3(benchmark::State& state) { RunMathLoop(state, "Integrate"); }
    void VectorIntegration_FloatArrays(benchmark::State& state) { RunMathLoop(state, "IntegrateFloatArrays"); }
    void RotateVectors_QuaternionTimesVector3(benchmark::State& state) { RunMathLoop(state, "Rotate"); }
    void RotateVectors_WrittenOutFormula(benchmark::State& state) { RunMathLoop(state, "RotateWrittenOut"); }
    void AngleAxis_InternalCall(benchmark::State& state) { RunMathLoop(state, "AngleAxis"); }
    void AngleAxis_CSharpFormula(benchmark::State& state) { RunMathLoop(state, "AngleAxisInCSharp"); }
    void TransformPoints_MultiplyPoint3x4(benchmark::State& state) { RunMathLoop(state, "TransformPoints"); }
    void TransformPoints_FloatArrays(benchmark::State& state) { RunMathLoop(state, "TransformPointsOnFloatArrays"); }
    void ClosestPowerOfTwo_InternalCall(benchmark::State& state) { RunMathLoop(state, "ClosestPowerOfTwo"); }
    void ClosestPowerOfTwo_CSharp(benchmark::State& state) { RunMathLoop(state, "ClosestPowerOfTwoInCSharp"); }

    // The same shape as an int to int engine call, with the work removed. Its constant result is
    // of no use to the loop, since RunMathLoop does not check sums.
    int32_t MathLoops_EmptyIntToInt(int32_t)
    {
        return 0;
    }

    void ClosestPowerOfTwo_EmptyIntCall(benchmark::State& state)
    {
        // Raw, as Mathf.ClosestPowerOfTwo is; bound before the loop is first compiled.
        static const ScriptingInternalCall kCalls[] = { { "DurozBenchmarks.MathLoops::EmptyIntToInt", &MathLoops_EmptyIntToInt, kScriptingCallRaw } };
        // The third member of the entry selects the raw way of entering the call. Entries that
        // leave it out take the default, so a baseline must set the flag exactly when the call it
        // stands beside has it, or the comparison would include the difference in entry.
        static const bool bound = (BindScriptingInternalCalls(kCalls), true);
        (void)bound;
        RunMathLoop(state, "EmptyIntToIntCalls");
    }

    // Gives back the wrapper it was handed, without looking at it. What remains is a call that
    // takes one object and returns one, as a component lookup does, but with no search and no
    // wrapper to find.
    MonoObject* ComponentLookups_CachedWrapper(MonoObject* component)
    {
        return component;
    }

    enum
    {
        // Serves twice: it is handed to the managed loops as their count and is the number of
        // successes RunCountingLoop expects back, so one missed lookup fails the benchmark.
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
        // Both argument lists hold the address of this member, so it must outlive the managed
        // calls and the struct must not be copied.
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
            // One script serves all seven behaviours. They all have the class EmptyUpdate, so a
            // search for another type has to pass over each of them.
            script = Create<MonoScript>();
            script->Initialize("EmptyUpdate", "DurozBenchmarks", kAssembly, false);
            script->AwakeFromLoad(kAwakeCreatedByCode);
            GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            gameObjects.push_back(gameObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            gameObject->Activate();
            for (int i = 0; i < 7; i++)
            {
                // Not enabled explicitly, unlike in BehavioursOfClass: these behaviours are here
                // to fill places in the component list, and no benchmark of this struct ticks
                // them.
                MonoBehaviour* behaviour = Create<MonoBehaviour>();
                behaviour->SetScript(PPtr<MonoScript>(script));
                gameObject->AddComponentInternal(*behaviour);
            }
            // Added after everything else, so it is at the end of the list and a search from the
            // front passes the transform and all seven behaviours before reaching it.
            Object* light = AddComponent(*gameObject, kClassID_Light, nullptr);
            // One transform, seven behaviours and one light make nine entries, eight of them
            // besides the transform. If any of them was refused, the methods stay null and the
            // benchmark is skipped, rather than timing a shorter list.
            if (gameObject->GetComponentCount() != 9 || light == nullptr)
                return;
            lookupArguments[0] = GetScriptingObject(gameObject);
            lookupArguments[1] = &count;
            // The baseline is given the light's own wrapper, made before the timing starts, so its
            // call has an existing object to return.
            cachedArguments[0] = GetScriptingObject(light);
            cachedArguments[1] = &count;
            lookups = mono_class_get_method_from_name(loops, "GetComponentAndTransform", 2);
            cachedCalls = mono_class_get_method_from_name(loops, "CachedWrapperCalls", 2);
        }

        ~EightComponents()
        {
            // Same order as in BehavioursOfClass: the components that refer to the script go
            // before the script.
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
    // A million calls for each invoke spread the cost of entering the managed loop so thinly that
    // the reported rate is practically that of the calls inside it.
    const int32_t kFloatCalls = 1000000;

    float FloatCalls_EmptyFloat()
    {
        return 0.0f;
    }

    // Binds the guarded empty call for every loop of the class, including those that do not use
    // it, so that the order in which the benchmarks are run or filtered does not matter.
    void RunFloatLoop(benchmark::State& state, const char* loop)
    {
        MonoMethod* method = FindBenchLoop("FloatCalls", loop, 1);
        // Bound before the managed loop that calls it is first compiled.
        static const ScriptingInternalCall kCalls[] = { { "DurozBenchmarks.FloatCalls::EmptyFloat", &FloatCalls_EmptyFloat } };
        static const bool bound = (BindScriptingInternalCalls(kCalls), true);
        (void)bound;
        if (method == nullptr)
        {
            state.SkipWithError("the managed loop could not be found");
            return;
        }
        // An int parameter is passed as the address of its value, so count has to stay alive for
        // the whole timing loop.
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
            // The sum is used but not compared with anything: the random values and the frame time
            // have no fixed total. Without a use of the result the sum would be open to being
            // thought needless.
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kFloatCalls);
    }

    // Random.value and Time.deltaTime are entered raw: so is this empty call.
    void RunRawFloatLoop(benchmark::State& state)
    {
        // Binds the same native function as RunFloatLoop under a second managed name. The two
        // baselines thus run identical C++ and differ just in how the call is entered.
        static const ScriptingInternalCall kCalls[] = { { "DurozBenchmarks.FloatCalls::EmptyRawFloat", &FloatCalls_EmptyFloat, kScriptingCallRaw } };
        static const bool bound = (BindScriptingInternalCalls(kCalls), true);
        (void)bound;
        RunFloatLoop(state, "SumEmptyRawCalls");
    }

    // This and the next function run the same loop. It is registered under both prefixes so that a
    // run filtered to one group still shows its own baseline.
    void RandomValue_EmptyRawFloatCall(benchmark::State& state) { RunRawFloatLoop(state); }
    void DeltaTime_EmptyRawFloatCall(benchmark::State& state) { RunRawFloatLoop(state); }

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

namespace
{
    // The behaviours with a delayed-call manager of their own on the program's clock.
    struct ScheduledBehaviours : BehavioursOfClass
    {
        // Owned by this struct, though it is also installed as the program's delayed-call manager
        // for the struct's lifetime.
        DelayedCallManager* calls = nullptr;

        // The base constructor runs first, so the behaviours exist before this manager is
        // installed. The manager is made even when the behaviours failed, so the destructor can
        // destroy it without a test.
        explicit ScheduledBehaviours(const char* className)
            : BehavioursOfClass(className)
        {
            calls = Create<DelayedCallManager>();
            SetDelayedCallManager(calls);
        }

        ~ScheduledBehaviours()
        {
            // Their pending calls go with the manager, before the behaviours do.
            SetDelayedCallManager(nullptr);
            DestroySingleObject(calls);
        }

        // The next frame's pass after Update.
        void Pass()
        {
            // The frame count moves on before the calls are run. A call scheduled in the previous
            // pass at frame 7 is thus looked at in frame 8 and counts as coming from an earlier
            // frame. The clock's time is left alone here; just the frame number changes.
            TimeManager& time = GetTimeManager();
            time.SetFrameCount(time.GetFrameCount() + 1);
            calls->Update(kRunDynamicFrameRate);
        }
    };

    // Starts all the coroutines outside the timing, then times whole passes. Each pass must find
    // the same work as the one before, so the figure depends on the coroutines yielding again each
    // time instead of ending.
    void CoroutinePass_NullYields(benchmark::State& state)
    {
        ScheduledBehaviours data("NullYielder");
        MonoMethod* loop = data.MethodOrSkip(state, "Loop", 0);
        if (loop == nullptr)
            return;
        for (size_t i = 0; i < data.behaviours.size(); i++)
        {
            MonoObject* raised = nullptr;
            MonoObject* enumerator = mono_runtime_invoke(loop, data.instances[i], nullptr, &raised);
            // An exception is tested first, so an enumerator that was not made is not handed to
            // the behaviour. On failure the manager goes with data, along with the coroutines
            // already started.
            if (raised != nullptr || data.behaviours[i]->StartCoroutineManaged(enumerator) == nullptr)
            {
                state.SkipWithError("a coroutine could not be started");
                return;
            }
        }
        for (auto _ : state)
            data.Pass();
        state.SetItemsProcessed(state.iterations() * kBehaviours);
    }

    // Makes the same enumerators by calling Loop on each instance, but keeps them here instead of
    // starting coroutines. What it times is the bare resumption, with no delayed calls, no
    // handling of the yielded value and no scheduling for the next frame.
    void CoroutinePass_RuntimeInvokeMoveNext(benchmark::State& state)
    {
        ScheduledBehaviours data("NullYielder");
        MonoMethod* loop = data.MethodOrSkip(state, "Loop", 0);
        if (loop == nullptr)
            return;
        std::vector<MonoObject*> enumerators;
        std::vector<uint32_t> handles;
        MonoMethod* moveNext = nullptr;
        for (MonoObject* instance : data.instances)
        {
            MonoObject* raised = nullptr;
            MonoObject* enumerator = mono_runtime_invoke(loop, instance, nullptr, &raised);
            if (enumerator == nullptr)
                break;
            // The enumerators are otherwise held just by a native vector, which the collector does
            // not count as a reference. The handles keep them alive and in place until the end of
            // the function.
            handles.push_back(mono_gchandle_new(enumerator, true));
            enumerators.push_back(enumerator);
            // The enumerator's class is one the C# compiler makes for the iterator method, so it
            // is reached through an object and not by name. All enumerators come from the same
            // Loop method, so the first one's MoveNext fits the others.
            if (moveNext == nullptr)
                moveNext = mono_class_get_method_from_name(mono_object_get_class(enumerator), "MoveNext", 0);
        }
        // The size test catches the break above: one enumerator missing leaves the list short of
        // the instances. Neither branch returns, so the handles taken so far are freed below in
        // both cases.
        if (moveNext == nullptr || enumerators.size() != data.instances.size())
            state.SkipWithError("the enumerators could not be made");
        else
            RuntimeInvokeEach(state, moveNext, enumerators);
        for (uint32_t handle : handles)
            mono_gchandle_free(handle);
    }

    // Times both halves together: InvokeNow schedules a delayed call on each of the behaviours,
    // and the pass that follows runs them. Ending every iteration with an empty manager keeps the
    // iterations alike.
    void InvokeByName_InvokeAndPass(benchmark::State& state)
    {
        ScheduledBehaviours data("Invoked");
        MonoClass* loops = data.ready ? mono_class_from_name(mono_class_get_image(data.klass), "DurozBenchmarks", "InvokeLoop") : nullptr;
        MonoMethod* invokeNow = loops != nullptr ? mono_class_get_method_from_name(loops, "InvokeNow", 1) : nullptr;
        if (invokeNow == nullptr)
        {
            state.SkipWithError("the behaviours could not be made");
            return;
        }
        // Typed as an array of the behaviours' own class, to suit the parameter of InvokeNow. It
        // is pinned because its raw address stays in arguments throughout the loop.
        MonoArray* array = mono_array_new(mono_domain_get(), data.klass, kBehaviours);
        const uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), true);
        for (int i = 0; i < kBehaviours; i++)
            mono_array_setref(array, i, data.instances[i]);
        void* arguments[1] = { array };
        // The behaviours' own delayed Start calls go first.
        data.Pass();
        // Pass asks for the dynamic frame rate calls; this also runs those that wait for the
        // startup frame. A call left over from setup would be counted by the test in the loop and
        // mistaken for an invoke that did not run.
        data.calls->Update(kRunStartupFrame);
        for (auto _ : state)
        {
            MonoObject* raised = nullptr;
            mono_runtime_invoke(invokeNow, nullptr, arguments, &raised);
            data.Pass();
            // A count of zero shows that all calls scheduled in this iteration were due in the
            // pass right after. The loop is left with break and not return, because the handle
            // still has to be freed.
            if (raised != nullptr || data.calls->GetCallCount() != 0)
            {
                state.SkipWithError("the invokes did not all run");
                break;
            }
        }
        mono_gchandle_free(handle);
        state.SetItemsProcessed(state.iterations() * kBehaviours);
    }

    // Uses the same fixture as InvokeByName_InvokeAndPass so that the objects are alike, but the
    // delayed-call manager has no part in the loop: A is invoked straight on each instance.
    void InvokeByName_RuntimeInvoke(benchmark::State& state)
    {
        ScheduledBehaviours data("Invoked");
        MonoMethod* a = data.MethodOrSkip(state, "A", 0);
        if (a == nullptr)
            return;
        RuntimeInvokeEach(state, a, data.instances);
    }

    // Takes the address that Transforms stored in its native array and casts it straight back,
    // with no wrapper to resolve on the way. The position goes out through a pointer, so nothing
    // is boxed or returned by value.
    void TransformLoops_GetPositionDirect(void* transform, Vector3f* position)
    {
        *position = static_cast<Transform*>(transform)->GetPosition();
    }

    void TransformLoops_SetPositionDirect(void* transform, const Vector3f* position)
    {
        static_cast<Transform*>(transform)->SetPosition(*position);
    }

    enum
    {
        kChildren = 100
    };

    // 1000 root transforms, and one parent of 100 children: their wrappers and native pointers
    // in arrays for the managed loops.
    struct Transforms
    {
        std::vector<GameObject*> gameObjects;
        std::vector<uint32_t> handles;
        bool ready = false;
        // One-element argument lists, one for each kind of loop. They share a type so that
        // RunTransformLoop can take any of them as a pointer to member.
        void* wrappers[1] = { nullptr };
        void* natives[1] = { nullptr };
        void* parent[1] = { nullptr };

        Transforms()
        {
            MonoImage* image = StartRuntimeOnce();
            static const ScriptingInternalCall kCalls[] = {
                { "DurozBenchmarks.TransformLoops::GetPositionDirect", &TransformLoops_GetPositionDirect },
                { "DurozBenchmarks.TransformLoops::SetPositionDirect", &TransformLoops_SetPositionDirect },
            };
            static const bool bound = (BindScriptingInternalCalls(kCalls), true);
            (void)bound;
            if (image == nullptr)
                return;
            MonoArray* wrapperArray = reinterpret_cast<MonoArray*>(Pin(reinterpret_cast<MonoObject*>(
                mono_array_new(mono_domain_get(), GetMonoManager()->FindEngineClass("Transform", false), kBehaviours))));
            // An array of IntPtr, whose elements are as wide as a native pointer. The loop reads
            // an address from it and passes it to the direct calls.
            MonoArray* nativeArray = reinterpret_cast<MonoArray*>(Pin(reinterpret_cast<MonoObject*>(mono_array_new(mono_domain_get(), mono_get_intptr_class(), kBehaviours))));
            Transform* parentTransform = MakeTransform();
            for (int i = 0; i < kBehaviours; i++)
            {
                Transform* transform = MakeTransform();
                mono_array_setref(wrapperArray, i, GetScriptingObject(transform));
                // A plain store, unlike the reference store above: the element is a native address
                // and not a managed object, so the collector has no interest in it.
                mono_array_set(nativeArray, void*, i, transform);
            }
            // The 100 children are extra objects and are not in the arrays. With the parent and
            // the 1000 roots, gameObjects ends up with 1 + 1000 + 100 = 1101 entries.
            for (int i = 0; i < kChildren; i++)
                MakeTransform()->SetParent(parentTransform);
            wrappers[0] = wrapperArray;
            natives[0] = nativeArray;
            parent[0] = GetScriptingObject(parentTransform);
            // Set once all three argument lists are filled. Until then Loop answers null, so no
            // managed method is run on a half-made set.
            ready = true;
        }

        ~Transforms()
        {
            for (uint32_t handle : handles)
                mono_gchandle_free(handle);
            DestroyGameObjects(gameObjects);
        }

        Transform* MakeTransform()
        {
            GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            gameObjects.push_back(gameObject);
            Transform* transform = static_cast<Transform*>(AddComponent(*gameObject, kClassID_Transform, nullptr));
            gameObject->Activate();
            return transform;
        }

        // Returns what it was given, so an allocation can be pinned in the same expression that
        // makes it. The destructor frees every handle listed here.
        MonoObject* Pin(MonoObject* object)
        {
            handles.push_back(mono_gchandle_new(object, true));
            return object;
        }

        MonoMethod* Loop(const char* name) const { return ready ? FindBenchLoop("TransformLoops", name, 1) : nullptr; }
    };

    // The pointer to member picks the argument list of the Transforms built inside, which the
    // caller cannot name beforehand. items has to fit that list: kBehaviours for the two arrays
    // and kChildren for the parent, where 100 visits are the right answer.
    void RunTransformLoop(benchmark::State& state, const char* loop, void* (Transforms::*arguments)[1], int32_t items)
    {
        Transforms transforms;
        RunCountingLoop(state, transforms.Loop(loop), transforms.*arguments, items, "the loop did not reach every transform");
    }

    void MoveTransforms_Position(benchmark::State& state) { RunTransformLoop(state, "MovePositions", &Transforms::wrappers, kBehaviours); }
    void MoveTransforms_NativePointerCalls(benchmark::State& state) { RunTransformLoop(state, "MovePositionsDirect", &Transforms::natives, kBehaviours); }
    void VisitChildren_Foreach(benchmark::State& state) { RunTransformLoop(state, "ForeachChild", &Transforms::parent, kChildren); }
    void VisitChildren_GetChildLoop(benchmark::State& state) { RunTransformLoop(state, "GetChildLoop", &Transforms::parent, kChildren); }
}

namespace
{
    // Passed to each input loop as its count and expected back as its answer, so a call that is
    // missed shows up as a failure.
    const int32_t kInputCalls = 10000;

    void InputCalls_EmptyIntCall(int)
    {
    }

    // The positions fit the held finger of StartInputOnce: the view point (160, 120), doubled from
    // 320 x 480 to 640 x 960, is (320, 240) from the top, and 960 - 240 gives 720 from the bottom.
    const ScriptingTouch kFixedTouch = { 0, Vector2f(320.0f, 720.0f), Vector2f(160.0f, 120.0f), Vector2f(0.0f, 0.0f), 0.0f, 1, 2 };

    // Returns the record by value, so its cost is a call plus a copy of the whole structure, with
    // no touch to look up or convert.
    ScriptingTouch InputCalls_CopyTouch(int)
    {
        return kFixedTouch;
    }

    int InputCalls_EmptyTryKeyCall(int)
    {
        return 0;
    }

    // The input manager, the shell's device hooks, one finger held on a 320 x 480 view of a
    // 640 x 960 screen and the loops' own internal calls, once per process.
    bool StartInputOnce()
    {
        // Static, as is the script below, because the input code is given the view's address and
        // the finger stays down for all later loops. A local view would be gone when this function
        // returns.
        static PlatformView view;
        static TouchScript script(&UpdateTouchesFromEvent);
        // Runs on the first call and remembers the result, so a failure is remembered too and each
        // later input benchmark is skipped as well. What it installs stays in place for the rest
        // of the process.
        static const bool started = [] {
            static const ScriptingInternalCall kCalls[] = {
                { "DurozBenchmarks.InputCalls::EmptyIntCall", &InputCalls_EmptyIntCall },
                { "DurozBenchmarks.InputCalls::CopyTouch", &InputCalls_CopyTouch },
                // Raw, as Input.GetKeyDown(KeyCode)'s call is.
                { "DurozBenchmarks.InputCalls::EmptyTryKeyCall", &InputCalls_EmptyTryKeyCall, kScriptingCallRaw },
            };
            BindScriptingInternalCalls(kCalls);
            SetManagerPtrInContext(ManagerContext::kInputManager, Create<InputManager>());
            CreateScreenManager();
            // The surface and the view get their sizes before the touch begins, because the two
            // together give the scale between view points and screen pixels: 640 / 320 = 2 across
            // and 960 / 480 = 2 down.
            UpdateSurfaceSize(640, 960, 1);
            view.width = 320.0f;
            view.height = 480.0f;
            SetMainTouchView(&view);
            InitTouchState();
            InstallDeviceBindingHooks();
            script.Begin(&view, 160.0f, 120.0f);
            // Begin records the finger, Deliver passes it to the touch callback, and the frame
            // update then makes it visible to the count. The loops advance no further input frame,
            // so each iteration sees the same held touch.
            script.Deliver();
            UpdateTouchFrame();
            return GetTouchCount() == 1;
        }();
        return started;
    }

    void RunInputLoop(benchmark::State& state, const char* loop)
    {
        // The lookup also starts the runtime, so it comes before the setup that binds the internal
        // calls.
        MonoMethod* method = FindBenchLoop("InputCalls", loop, 1);
        // Before the loop is first compiled.
        if (!StartInputOnce())
        {
            state.SkipWithError("the held touch could not be made");
            return;
        }
        int32_t count = kInputCalls;
        void* arguments[1] = { &count };
        RunCountingLoop(state, method, arguments, kInputCalls, "the loop threw or missed calls");
    }

    void KeyDown_ManagedLoop(benchmark::State& state) { RunInputLoop(state, "KeyDownLoop"); }
    void KeyDown_EmptyIntCall(benchmark::State& state) { RunInputLoop(state, "EmptyIntLoop"); }
    void KeyDown_EmptyRawIntCall(benchmark::State& state) { RunInputLoop(state, "EmptyTryKeyLoop"); }
    void GetTouch_ManagedLoop(benchmark::State& state) { RunInputLoop(state, "TouchLoop"); }
    void GetTouch_CopyTouchCall(benchmark::State& state) { RunInputLoop(state, "CopyTouchLoop"); }
}

// Debug.Log with a registered log callback, against the same entries without one, the console
// output taken in both.
namespace
{
    const int32_t kLogEntries = 1000;

    // Has the shape of the console print hook and drops the text, so that neither benchmark pays
    // for writing to a terminal.
    int SwallowConsoleOutput(int, const char*, va_list)
    {
        return 0;
    }

    // Registers or removes the managed callback, takes over the console output, logs in batches
    // and then puts both back. The two benchmarks differ in the flag alone, so the gap between
    // them is the cost of delivering entries to the callback.
    void RunLogLoop(benchmark::State& state, bool withCallback)
    {
        MonoImage* image = StartRuntimeOnce();
        MonoClass* loops = image != nullptr ? mono_class_from_name(image, "DurozBenchmarks", "LogCalls") : nullptr;
        MonoMethod* registration = loops != nullptr ? mono_class_get_method_from_name(loops, "Register", 1) : nullptr;
        MonoMethod* logMany = loops != nullptr ? mono_class_get_method_from_name(loops, "LogMany", 1) : nullptr;
        if (registration == nullptr || logMany == nullptr)
        {
            state.SkipWithError("the managed loop could not be found");
            return;
        }
        // Managed bool parameters are one byte wide here, hence MonoBoolean and not int.
        // registerArguments keeps the address of this variable, which is why changing it later
        // changes what the next registration receives.
        MonoBoolean with = withCallback ? 1 : 0;
        void* registerArguments[1] = { &with };
        // Shared by the registration and the loop: if Register throws, the first iteration finds
        // it set, does not log, and reports the failure.
        MonoObject* raised = nullptr;
        mono_runtime_invoke(registration, nullptr, registerArguments, &raised);
        // The terminal is not what is measured.
        SetConsolePrintHook(SwallowConsoleOutput);
        int32_t count = kLogEntries;
        void* arguments[1] = { &count };
        for (auto _ : state)
        {
            MonoObject* heard = raised == nullptr ? mono_runtime_invoke(logMany, nullptr, arguments, &raised) : nullptr;
            // LogMany answers how many entries the callback heard: 1000 with it registered and 0
            // without. The second case matters as well, since a callback left over from elsewhere
            // would spoil the baseline. The exception is tested first because heard is null after
            // one.
            if (raised != nullptr || *(int32_t*)mono_object_unbox(heard) != (withCallback ? kLogEntries : 0))
            {
                state.SkipWithError("the callback did not hear what was logged");
                break;
            }
        }
        // Reached after a failure too, as the loop is left with break. The hook is cleared first,
        // then the callback is removed, so later benchmarks log as usual.
        SetConsolePrintHook(nullptr);
        // registerArguments still points at this variable, so the same argument list now tells
        // Register to remove the callback.
        with = 0;
        mono_runtime_invoke(registration, nullptr, registerArguments, nullptr);
        state.SetItemsProcessed(state.iterations() * kLogEntries);
    }

    void DebugLog_WithCallback(benchmark::State& state)
    {
        RunLogLoop(state, true);
    }

    void DebugLog_WithoutCallback(benchmark::State& state)
    {
        RunLogLoop(state, false);
    }
}

// An event's invocation with one runtime listener against calling the listener's action
// directly, from managed loops that fail when a collection ran.
namespace
{
    // Large, because an action call is so short that a smaller count would leave the invoke of the
    // loop itself visible. Ten million is still well within a 32-bit int, which the loop's count
    // and answer need.
    const int32_t kEventCalls = 10000000;

    // An answer other than the full count means failure, and the loops use that for a collection
    // as well. This lets RunCountingLoop reject an iteration whose time would include garbage
    // collection.
    void RunEventLoop(benchmark::State& state, const char* loop)
    {
        int32_t count = kEventCalls;
        void* arguments[1] = { &count };
        RunCountingLoop(state, FindBenchLoop("EventCalls", loop, 1), arguments, kEventCalls, "a call was lost or a collection ran during the loop");
    }

    void EventInvoke_DurozEvent(benchmark::State& state)
    {
        RunEventLoop(state, "InvokeEvent");
    }

    void EventInvoke_DirectAction(benchmark::State& state)
    {
        RunEventLoop(state, "CallAction");
    }
}

// The game's lines: GL.Vertex3 once per vertex from a managed loop against the same
// ImmediateVertex calls from C++, both on the recording device; and, on the null device (whose
// vertex call does nothing), against a managed loop calling an internal call of the same three
// floats that does nothing: what the binding adds over the runtime's own call, entered the
// same way (raw, as GL.Vertex3 is), without the recording device's own storing.
namespace
{
    // The count for all four vertex benchmarks. It is even, so a list of lines, which takes two
    // vertices each, comes to 5000 whole lines.
    const int32_t kImmediateVertices = 10000;

    // Three floats in and nothing out, as a vertex call has. It is bound raw below, so that its
    // entry matches the engine call it is compared with.
    void GLCalls_EmptyVertex(float, float, float)
    {
    }

    void GLVertices_EmptyInternalCall(benchmark::State& state)
    {
        // Bound before the managed loop that calls it is first compiled.
        MonoMethod* method = FindBenchLoop("GLCalls", "EmptyVertices", 1);
        static const ScriptingInternalCall kCalls[] = { { "DurozBenchmarks.GLCalls::EmptyVertex", &GLCalls_EmptyVertex, kScriptingCallRaw } };
        static const bool bound = (BindScriptingInternalCalls(kCalls), true);
        (void)bound;
        int32_t count = kImmediateVertices;
        void* arguments[1] = { &count };
        RunCountingLoop(state, method, arguments, kImmediateVertices, "a call was lost");
    }

    void GLVertices_ManagedLoop(benchmark::State& state)
    {
        // Declared before the guard that installs it, so it is destroyed after the guard: the
        // device is still alive when the guard lets go of it.
        RecordingGfxDevice device;
        UseGfxDevice use(device);
        int32_t count = kImmediateVertices;
        void* arguments[1] = { &count };
        RunCountingLoop(state, FindBenchLoop("GLCalls", "Vertices", 1), arguments, kImmediateVertices, "a vertex was lost");
        // Checks the native end, after RunCountingLoop has checked the managed one. The expected
        // count is that of one batch although many iterations ran, so it relies on the recording
        // device counting from the latest begin.
        if (device.GetImmediateVertexCount() != (size_t)kImmediateVertices)
            state.SkipWithError("the device did not get every vertex");
    }

    void GLVertices_ManagedLoopOnNullDevice(benchmark::State& state)
    {
        // With a device that stores nothing, what is left is the managed loop, the entry into the
        // binding and the virtual call to the device. The device's vertex count cannot be checked
        // here, so the loop's own answer is the one check.
        NullGfxDevice device;
        UseGfxDevice use(device);
        int32_t count = kImmediateVertices;
        void* arguments[1] = { &count };
        RunCountingLoop(state, FindBenchLoop("GLCalls", "Vertices", 1), arguments, kImmediateVertices, "a vertex was lost");
    }

    void GLVertices_NativeImmediateVertex(benchmark::State& state)
    {
        RecordingGfxDevice device;
        UseGfxDevice use(device);
        for (auto _ : state)
        {
            // Fetched through the global, as engine code does, so the vertex calls below go
            // through the GfxDevice interface and not straight to the recording class.
            GfxDevice& gfx = GetGfxDevice();
            gfx.ImmediateBegin(kPrimitiveLines);
            for (int32_t i = 0; i < kImmediateVertices; i++)
                gfx.ImmediateVertex((float)i, 0.0f, 0.0f);
            gfx.ImmediateEnd();
            // Makes the compiler treat the stored vertices as read, so the writes of an iteration
            // cannot be dropped because a later one replaces them.
            benchmark::ClobberMemory();
        }
        if (device.GetImmediateVertexCount() != (size_t)kImmediateVertices)
            state.SkipWithError("the device did not get every vertex");
        state.SetItemsProcessed(state.iterations() * kImmediateVertices);
    }
}

namespace
{
    enum
    {
        kAnimationStates = 50
    };

    // A T on a new active game object with a transform, which joins the list.
    template<class T>
    T* OnNewGameObject(std::vector<GameObject*>& gameObjects)
    {
        // The component is added before the game object becomes active, so it is present when
        // activation reaches the object. The game object is listed at once, so it is destroyed
        // even if the component could not be made; callers test the result for null.
        GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        gameObjects.push_back(gameObject);
        AddComponent(*gameObject, kClassID_Transform, nullptr);
        T* component = static_cast<T*>(AddComponent(*gameObject, T::kClassID, nullptr));
        gameObject->Activate();
        return component;
    }

    // One animation of 50 states, each over its own clip.
    struct AnimationStates
    {
        std::vector<GameObject*> gameObjects;
        // The animation refers to these clips but does not own them as far as this struct is
        // concerned, so they are kept here and destroyed one by one after the game object.
        std::vector<AnimationClip*> clips;
        // Filled as the constructor's last step, so a non-null entry tells RunAnimationLoop that
        // all 50 states were added.
        void* animation[1] = { nullptr };

        AnimationStates()
        {
            if (StartRuntimeOnce() == nullptr)
                return;
            Animation* component = OnNewGameObject<Animation>(gameObjects);
            if (component == nullptr)
                return;
            for (int i = 0; i < kAnimationStates; i++)
            {
                AnimationClip* clip = Create<AnimationClip>();
                // The names run from "state 0" to "state 49". They have to differ, since a state
                // is known by its name and both loops must count 50 of them.
                const std::string name = "state " + std::to_string(i);
                clip->SetName(name.c_str());
                // A line from 0 at time 0 to 1 at time 1, which gives each clip real content and a
                // length of one second. The clip reads the curve during SetCurve; the variable
                // itself ends with this pass of the loop.
                AnimationCurve curve;
                curve.AddKey(Keyframe(0.0f, 0.0f));
                curve.AddKey(Keyframe(1.0f, 1.0f));
                clip->SetCurve("", kClassID_Transform, 0, "m_LocalPosition.x", &curve);
                component->AddClip(*clip, name.c_str());
                clips.push_back(clip);
            }
            animation[0] = GetScriptingObject(component);
        }

        ~AnimationStates()
        {
            DestroyGameObjects(gameObjects);
            for (AnimationClip* clip : clips)
                DestroySingleObject(clip);
        }
    };

    void RunAnimationLoop(benchmark::State& state, const char* loop)
    {
        AnimationStates states;
        // A component that was not made leaves the method null, so RunCountingLoop reports it and
        // the empty argument is not passed to managed code.
        MonoMethod* method = states.animation[0] != nullptr ? FindBenchLoop("AnimationLoops", loop, 1) : nullptr;
        RunCountingLoop(state, method, states.animation, kAnimationStates, "the loop did not reach every state");
    }

    void VisitAnimationStates_Foreach(benchmark::State& state) { RunAnimationLoop(state, "ForeachState"); }
    void VisitAnimationStates_StateIndexLoop(benchmark::State& state) { RunAnimationLoop(state, "StateIndexLoop"); }
}

namespace
{
    // Also used as the number of frames of the clip, which is what makes it one second long. Two
    // channels give 88,200 floats to read.
    const int kSineRate = 44100;
    // One second of stereo.
    const int kSineFloats = kSineRate * 2;

    // A real audio manager on a manually mixed kit, and the managed reader
    // DurozBenchmarks.SampleReaders.Sine. A clip that AudioClip.Create makes with it holds its
    // samples in the kit, which pulls all of them through the reader while the clip is made.
    struct SineReader
    {
        // The audio interface that was installed before, put back by the destructor so that later
        // benchmarks find the program as it was.
        IAudio* savedAudio = nullptr;
        // Non-null also tells the destructor that the audio setup was begun and has to be undone.
        AudioManager* manager = nullptr;
        std::vector<uint32_t> handles;
        MonoClass* readers = nullptr;
        MonoMethod* sine = nullptr;
        MonoMethod* makeClip = nullptr;
        // The length of the arrays the kit handed the reader.
        int blockLength = 0;

        SineReader()
        {
            MonoImage* image = StartRuntimeOnce();
            readers = image != nullptr ? mono_class_from_name(image, "DurozBenchmarks", "SampleReaders") : nullptr;
            if (readers == nullptr)
                return;
            sine = mono_class_get_method_from_name(readers, "Sine", 1);
            makeClip = mono_class_get_method_from_name(readers, "SineClip", 3);
            AudioKitTestControl::Reset();
            // Manual mixing means that nothing is played and no output device asks for samples, so
            // the reads that are counted come from making the clip.
            AudioKit::SetOutputDestination(AudioKit::kDestinationManual, nullptr);
            savedAudio = GetIAudio();
            SetIAudio(&GetAudioModule());
            AudioSource::InstallKitCallbacks();
            AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ nullptr, nullptr });
            manager = Create<AudioManager>();
            // The settings are stored before AwakeFromLoad, which is the step that brings the
            // manager up with them. GetSystem is tested afterwards to see whether that worked.
            manager->SetStoredSettings(1.0f, 1.0f, 1.0f, AudioKit::kSpeakerModeStereo, 0, false);
            SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
            manager->AwakeFromLoad(kAwakeLoadedOnMainThread);
            if (sine == nullptr || makeClip == nullptr || manager->GetSystem() == nullptr)
                return;
            // A trial clip proves the path before anything is timed. The managed counter must grow
            // by exactly 88,200; otherwise blockLength stays 0 and both benchmarks are skipped.
            // The trial also means that the reader's code has already run once when timing starts.
            const int before = StaticInt("floatsRead");
            if (MakeAndDestroyClip() && StaticInt("floatsRead") - before == kSineFloats)
                blockLength = StaticInt("lastLength");
        }

        ~SineReader()
        {
            for (uint32_t handle : handles)
                mono_gchandle_free(handle);
            // Undoes the constructor in reverse: the manager leaves its slot before it is
            // destroyed, so nobody can reach a dead one, and the kit is reset after the manager
            // has let go of it.
            if (manager != nullptr)
            {
                SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
                DestroySingleObject(manager);
                AudioClip::SetScriptCallbacks(AudioClip::ScriptCallbacks{ nullptr, nullptr });
                SetIAudio(savedAudio);
                AudioKitTestControl::Reset();
            }
        }

        // A one-second stereo clip made by SampleReaders.SineClip, then destroyed.
        bool MakeAndDestroyClip() const
        {
            // Three value arguments, passed by address in the order that SineClip declares them.
            // frames counts samples for each channel, so 44,100 frames on two channels are the
            // 88,200 floats.
            int frames = kSineRate, channels = 2, frequency = kSineRate;
            void* arguments[3] = { &frames, &channels, &frequency };
            MonoObject* raised = nullptr;
            MonoObject* wrapper = mono_runtime_invoke(makeClip, nullptr, arguments, &raised);
            // The cast of the wrapper is tried just when nothing was thrown, and its null-safe
            // form turns a null wrapper into a null clip, so one test below covers all failures.
            AudioClip* clip = raised == nullptr ? static_cast<AudioClip*>(GetCachedPtrFromScriptingWrapperNullSafe(wrapper)) : nullptr;
            if (clip == nullptr)
                return false;
            // Destroyed at once, so that the repeated calls from the timing loop do not pile up
            // clips of a second each.
            DestroySingleObject(clip);
            return true;
        }

        // Reads a static int of the reader class. A missing field reads as 0, which makes the
        // trial in the constructor fail its count and not go unnoticed. The field must be a 32-bit
        // int, as the runtime copies it straight into value.
        int StaticInt(const char* name) const
        {
            MonoClassField* field = mono_class_get_field_from_name(readers, name);
            int value = 0;
            if (field != nullptr)
                mono_field_static_get_value(mono_class_vtable(mono_domain_get(), readers), field, &value);
            return value;
        }
    };

    void PullSamples_KitThroughReader(benchmark::State& state)
    {
        SineReader reader;
        if (reader.blockLength <= 0)
        {
            state.SkipWithError("the kit did not read the clip through the managed reader");
            return;
        }
        // Each iteration makes a clip, has it filled through the reader and destroys it, so the
        // creation and destruction are part of the time. They are small beside 88,200 samples, and
        // the items are counted in floats.
        for (auto _ : state)
        {
            if (!reader.MakeAndDestroyClip())
            {
                state.SkipWithError("the clip could not be made");
                return;
            }
        }
        state.SetItemsProcessed(state.iterations() * kSineFloats);
    }

    void PullSamples_RuntimeInvokeLoop(benchmark::State& state)
    {
        SineReader reader;
        if (reader.blockLength <= 0)
        {
            state.SkipWithError("the kit did not read the clip through the managed reader");
            return;
        }
        // One array of the length that the kit was seen to use, filled again by every call. The
        // reader thus does blocks of the same size on both sides.
        MonoArray* block = mono_array_new(mono_domain_get(), mono_get_single_class(), (uintptr_t)reader.blockLength);
        // The handle goes into the reader's list, so its destructor frees it on each way out,
        // including the return from inside the loops.
        reader.handles.push_back(mono_gchandle_new(reinterpret_cast<MonoObject*>(block), true));
        // Rounds up, so the calls cover the whole second. With blocks of 4096 floats, (88200 +
        // 4095) / 4096 is 22: 21 blocks would hold 86,016 floats, which is too few, and 22 hold
        // 90,112.
        const int calls = (kSineFloats + reader.blockLength - 1) / reader.blockLength;
        void* arguments[1] = { block };
        for (auto _ : state)
        {
            for (int i = 0; i < calls; i++)
            {
                MonoObject* raised = nullptr;
                mono_runtime_invoke(reader.sine, nullptr, arguments, &raised);
                if (raised != nullptr)
                {
                    state.SkipWithError("the reader raised");
                    return;
                }
            }
        }
        state.SetItemsProcessed(state.iterations() * kSineFloats);
    }
}

// A game builder's rebuild: mesh.vertices set then read with 65,000 positions from a managed
// loop, against Mesh::SetVertices and Mesh::GetVertices of the same data from C++ into a new
// managed Vector3 array of the same length, which the getter must hand out.
namespace
{
    const int kMeshPositions = 65000;

    // A new managed Vector3 array holding the points; null without the runtime's Vector3.
    MonoArray* ManagedVector3Array(const std::vector<Vector3f>& points)
    {
        // The manager is null while the runtime is not running, so it is tested before its classes
        // are read. Callers treat the null array as a failed setup.
        MonoManager* manager = GetMonoManager();
        MonoClass* vector3 = manager != nullptr ? manager->GetCommonClasses().vector3 : nullptr;
        if (vector3 == nullptr)
            return nullptr;
        MonoArray* array = CreateScriptingArray(vector3, points.size());
        // Copies the elements in one block, which needs the managed Vector3 to have the memory
        // layout of Vector3f. The elements hold no references, so no write barrier is called for.
        std::memcpy(ScriptingArrayElementAddressSized(array, sizeof(Vector3f), 0), points.data(), points.size() * sizeof(Vector3f));
        return array;
    }

    // A mesh and the positions a game builder sets on it every rebuild, native and as a managed array.
    struct MeshPositions
    {
        Mesh* mesh = nullptr;
        std::vector<Vector3f> positions;
        void* arguments[2] = { nullptr, nullptr };

        MeshPositions()
            : positions(kMeshPositions)
        {
            // Gives positions that differ from each other: index 12345 becomes (12345, 45, 0.5).
            // All these whole numbers are exact in a float, so a copy loses nothing.
            for (int i = 0; i < kMeshPositions; i++)
                positions[i] = Vector3f((float)i, (float)(i % 100), 0.5f);
            MonoImage* image = StartRuntimeOnce();
            // Made whether or not the runtime started, so the destructor has a mesh to destroy in
            // either case. An empty arguments[1] is what tells the benchmarks that the managed
            // side is missing.
            mesh = Create<Mesh>();
            MonoArray* array = image != nullptr ? ManagedVector3Array(positions) : nullptr;
            if (array == nullptr)
                return;
            arguments[0] = GetScriptingObject(mesh);
            arguments[1] = array;
        }

        ~MeshPositions() { DestroySingleObject(mesh); }
    };

    void MeshVertices_ManagedSetAndRead(benchmark::State& state)
    {
        MeshPositions data;
        MonoMethod* method = data.arguments[1] != nullptr ? FindBenchLoop("MeshLoops", "SetAndReadVertices", 2) : nullptr;
        RunCountingLoop(state, method, data.arguments, kMeshPositions, "the mesh did not give every position back");
    }

    void MeshVertices_NativeSetAndGet(benchmark::State& state)
    {
        MeshPositions data;
        MonoManager* manager = GetMonoManager();
        MonoClass* vector3 = manager != nullptr ? manager->GetCommonClasses().vector3 : nullptr;
        if (data.arguments[1] == nullptr || vector3 == nullptr)
        {
            state.SkipWithError("the runtime could not be started");
            return;
        }
        for (auto _ : state)
        {
            data.mesh->SetVertices(data.positions.data(), kMeshPositions);
            // A new array in every iteration, because the managed getter hands one out on each
            // read. Without it the native side would look cheaper by an allocation that the
            // comparison is meant to share.
            MonoArray* copy = CreateScriptingArray(vector3, kMeshPositions);
            // Writes straight into the array's elements. The array must have room for every vertex
            // of the mesh, which holds because the line above sets exactly kMeshPositions.
            data.mesh->GetVertices(reinterpret_cast<Vector3f*>(ScriptingArrayElementAddressSized(copy, sizeof(Vector3f), 0)));
            benchmark::DoNotOptimize(copy);
        }
        state.SetItemsProcessed(state.iterations() * kMeshPositions);
    }
}
// Position conversion as the game runs it every frame: 10,000 Camera.WorldToScreenPoint calls
// from a managed loop against the same 10,000 Camera::WorldToScreenPoint calls from C++.
namespace
{
    const int kConvertedPoints = 10000;

    struct ConvertingCamera
    {
        GameObject* gameObject = nullptr;
        Camera* camera = nullptr;
        std::vector<Vector3f> points;
        void* arguments[2] = { nullptr, nullptr };

        ConvertingCamera()
            : points(kConvertedPoints)
        {
            // A grid of 100 by 100 points from -50 to 49 in x and y, with depths from 20 to 26.
            // Index 1234 gives x = 34 - 50 = -16, y = 12 - 50 = -38 and z = 20 + 2 = 22.
            for (int i = 0; i < kConvertedPoints; i++)
                points[i] = Vector3f((float)(i % 100) - 50.0f, (float)(i / 100) - 50.0f, 20.0f + (float)(i % 7));
            MonoImage* image = StartRuntimeOnce();
            gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
            gameObject->Activate();
            // Both the runtime and the camera are needed for the array, so a null arguments[1]
            // stands for either failure. The game object exists in all cases, which lets the
            // destructor run without a test.
            MonoArray* array = image != nullptr && camera != nullptr ? ManagedVector3Array(points) : nullptr;
            if (array == nullptr)
                return;
            arguments[0] = GetScriptingObject(camera);
            arguments[1] = array;
        }

        ~ConvertingCamera()
        {
            // DestroyGameObjects works on a list, so the single object is wrapped in one. The
            // camera and transform go with their game object.
            std::vector<GameObject*> made{ gameObject };
            DestroyGameObjects(made);
        }
    };

    void WorldToScreen_ManagedLoop(benchmark::State& state)
    {
        ConvertingCamera data;
        MonoMethod* method = data.arguments[1] != nullptr ? FindBenchLoop("CameraLoops", "WorldToScreen", 2) : nullptr;
        RunCountingLoop(state, method, data.arguments, kConvertedPoints, "the loop did not convert every point");
    }

    void WorldToScreen_NativeCalls(benchmark::State& state)
    {
        ConvertingCamera data;
        if (data.arguments[1] == nullptr)
        {
            state.SkipWithError("the runtime could not be started");
            return;
        }
        for (auto _ : state)
        {
            // Gives the loop a result to add up besides the conversion itself. It is kept from
            // being optimised away but not checked, unlike the count of the managed loop.
            int32_t inFront = 0;
            for (const Vector3f& point : data.points)
            {
                const Vector3f screen = data.camera->WorldToScreenPoint(point);
                benchmark::DoNotOptimize(screen);
                inFront += screen.z > 0.0f ? 1 : 0;
            }
            benchmark::DoNotOptimize(inFront);
        }
        state.SetItemsProcessed(state.iterations() * kConvertedPoints);
    }
}
// Whole-texture transfer: SetPixels32 then GetPixels32 of a 1024 x 1024 texture from a managed
// loop, against copying the same 4 MiB into the image and into a new managed Color32 array of
// the same length from C++.
namespace
{
    const int kTextureSide = 1024;

    MonoMethod* PrepareTextureLoops()
    {
        // Prepare runs once in the process and leaves its texture and pixels with the managed
        // class, as Transfer takes no arguments. Holding the result in a static keeps this work
        // out of repeated benchmark calls; a failure is kept as null and not tried again.
        static MonoMethod* transfer = []() -> MonoMethod* {
            MonoMethod* prepare = FindBenchLoop("TextureLoops", "Prepare", 0);
            MonoMethod* found = FindBenchLoop("TextureLoops", "Transfer", 0);
            MonoObject* raised = nullptr;
            if (prepare == nullptr || found == nullptr)
                return nullptr;
            mono_runtime_invoke(prepare, nullptr, nullptr, &raised);
            return raised == nullptr ? found : nullptr;
        }();
        return transfer;
    }

    void PixelTransfer_ManagedSetAndGetPixels32(benchmark::State& state)
    {
        MonoMethod* transfer = PrepareTextureLoops();
        if (transfer == nullptr)
        {
            state.SkipWithError("the texture loop could not be prepared");
            return;
        }
        for (auto _ : state)
        {
            MonoObject* raised = nullptr;
            MonoObject* read = mono_runtime_invoke(transfer, nullptr, nullptr, &raised);
            // Transfer answers how many pixels it read back: 1024 x 1024 = 1,048,576. The
            // exception test comes first because read is null after one.
            if (raised != nullptr || *(int32_t*)mono_object_unbox(read) != kTextureSide * kTextureSide)
            {
                state.SkipWithError("the texture loop threw or read the wrong count");
                return;
            }
        }
        // Four bytes for each pixel, once in and once out: 8 MiB for each iteration. The product
        // starts with the 64-bit iteration count, so it does not overflow an int however many
        // iterations there are.
        state.SetBytesProcessed(state.iterations() * 2 * kTextureSide * kTextureSide * 4);
    }

    void PixelTransfer_CopyFromCpp(benchmark::State& state)
    {
        MonoImage* image = StartRuntimeOnce();
        MonoClass* color32 = image != nullptr ? GetEngineScriptingClass("Color32", true) : nullptr;
        if (color32 == nullptr)
        {
            state.SkipWithError("the runtime could not be started");
            return;
        }
        const size_t bytes = (size_t)kTextureSide * kTextureSide * 4;
        // Both buffers are filled here, before timing, so their memory has been written to once
        // already and the first iteration does not pay for that.
        std::vector<uint8_t> pixels(bytes, 0x5A), texture(bytes);
        for (auto _ : state)
        {
            std::memcpy(texture.data(), pixels.data(), bytes);
            // Allocated anew each time, to match the array that GetPixels32 returns. The element
            // size of 4 given below must be that of Color32.
            MonoArray* copy = mono_array_new(mono_domain_get(), color32, (uintptr_t)kTextureSide * kTextureSide);
            std::memcpy(mono_array_addr_with_size(copy, 4, 0), texture.data(), bytes);
            benchmark::DoNotOptimize(copy);
        }
        state.SetBytesProcessed(state.iterations() * 2 * (int64_t)bytes);
    }
}

// Particles in and out of scripts: GetParticles of 10,000 particles into a reused array from a
// managed loop and SetParticles back, against the engine's own copies of the same 84-byte
// records out of the store and in again from C++; the legacy particles read of 10,000 particles,
// against converting them from C++ into a new managed Particle array of the same length, which
// the getter must hand out.
namespace
{
    const int kScriptParticles = 10000;

    struct ScriptParticles
    {
        GameObject* gameObject = nullptr;
        ParticleSystem* system = nullptr;
        ParticleEmitter* emitter = nullptr;
        MonoClass* particleClass = nullptr;
        void* arguments[2] = { nullptr, nullptr };

        // Builds a particle system and, on a child object, a legacy emitter, and gives both 10,000
        // particles. The classes are looked up before any object is made, so an early return
        // leaves nothing to destroy.
        ScriptParticles()
        {
            MonoImage* image = StartRuntimeOnce();
            MonoManager* manager = GetMonoManager();
            // The slash names a class nested in another, here the Particle inside ParticleSystem.
            // It is a different type from the legacy particle class fetched next, with a record of
            // its own.
            MonoClass* systemParticle = image != nullptr ? GetEngineScriptingClass("ParticleSystem/Particle", true) : nullptr;
            particleClass = manager != nullptr ? manager->GetCommonClasses().particle : nullptr;
            if (systemParticle == nullptr || particleClass == nullptr)
                return;
            gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            system = static_cast<ParticleSystem*>(AddComponent(*gameObject, kClassID_ParticleSystem, nullptr));
            // Set before the object is activated below, so the system does not begin to play on
            // its own. The emitter is kept from emitting for the same reason: the stores must hold
            // just the particles put in by hand.
            system->GetReadOnlyState().playOnAwake = false;
            GameObject* legacy = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*legacy, kClassID_Transform, nullptr);
            // As a child, the legacy object is destroyed together with gameObject, so the
            // destructor needs to know one object and not two.
            legacy->QueryComponent<Transform>()->SetParent(gameObject->QueryComponent<Transform>());
            emitter = static_cast<ParticleEmitter*>(AddComponent(*legacy, kClassID_EllipsoidParticleEmitter, nullptr));
            emitter->SetEmit(false);
            gameObject->Activate();

            std::vector<ParticleScriptRecord> records((size_t)kScriptParticles);
            std::vector<LegacyParticleScriptRecord> legacyRecords((size_t)kScriptParticles);
            for (int i = 0; i < kScriptParticles; i++)
            {
                ParticleScriptRecord& r = records[(size_t)i];
                // Clears the whole record first, so that fields not named below go in as zeros.
                // The legacy record is treated the same way.
                r = ParticleScriptRecord{};
                r.position = Vector3f((float)i, 0.0f, 1.0f);
                r.axisOfRotation = Vector3f(0.0f, 0.0f, 1.0f);
                r.size = 1.0f;
                r.color = ColorRGBA32(255, 255, 255, 255);
                // Starts at 1 and differs for each particle, so no particle gets a seed of zero.
                r.randomSeed = (uint32_t)i + 1;
                // The remaining life equals the starting life, so each particle is newly born and
                // none is due to expire when the records are stored.
                r.lifetime = 5.0f;
                r.startLifetime = 5.0f;
                LegacyParticleScriptRecord& l = legacyRecords[(size_t)i];
                l = LegacyParticleScriptRecord{};
                l.position = r.position;
                l.size = 1.0f;
                l.rotation = 45.0f;
                l.energy = l.startEnergy = 5.0f;
                l.color = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
            }
            system->SetParticles(records.data(), kScriptParticles, kScriptParticles);
            emitter->SetParticles(legacyRecords.data(), kScriptParticles);
            arguments[0] = GetScriptingObject(system);
            // Filled last, which is why Ready can use it as its sign that the setup went through.
            // The managed loop reads into this one array again and again, so no allocation falls
            // into its timing.
            arguments[1] = CreateScriptingArray(systemParticle, kScriptParticles);
        }

        ~ScriptParticles()
        {
            if (gameObject != nullptr)
                DestroyObjectImmediate(gameObject);
        }

        // The array is tested first: when it is null the system may be null too and must not be
        // asked. The count then shows that the store really took all 10,000 particles.
        bool Ready() const { return arguments[1] != nullptr && system->GetParticleCount() == kScriptParticles; }
    };

    void ScriptParticles_ManagedGetAndSet(benchmark::State& state)
    {
        ScriptParticles data;
        MonoMethod* method = data.Ready() ? FindBenchLoop("ParticleLoops", "GetAndSet", 2) : nullptr;
        RunCountingLoop(state, method, data.arguments, kScriptParticles, "the system did not give every particle back");
        state.SetItemsProcessed(state.iterations() * kScriptParticles);
    }

    void ScriptParticles_StoreCopiesFromCpp(benchmark::State& state)
    {
        ScriptParticles data;
        if (!data.Ready())
        {
            state.SkipWithError("the runtime could not be started");
            return;
        }
        // Used again by each iteration, like the managed loop's array, so that what is timed is
        // the copy out of the store and the copy back.
        std::vector<ParticleScriptRecord> records((size_t)kScriptParticles);
        for (auto _ : state)
        {
            const int count = data.system->GetParticles(records.data(), kScriptParticles);
            // Writes back the number of records that was read, so the store keeps its size and
            // each iteration starts with the same 10,000 particles.
            data.system->SetParticles(records.data(), count, count);
            benchmark::DoNotOptimize(records.data());
        }
        state.SetItemsProcessed(state.iterations() * kScriptParticles);
    }

    void LegacyParticles_ManagedRead(benchmark::State& state)
    {
        ScriptParticles data;
        // This loop takes the emitter alone, so it has an argument list of its own. The wrapper is
        // asked for just when the setup is ready; a null here leaves the method null as well, and
        // the benchmark is skipped.
        void* arguments[1] = { data.Ready() ? GetScriptingObject(data.emitter) : nullptr };
        MonoMethod* method = arguments[0] != nullptr ? FindBenchLoop("ParticleLoops", "ReadLegacy", 1) : nullptr;
        RunCountingLoop(state, method, arguments, kScriptParticles, "the emitter did not give every particle back");
        state.SetItemsProcessed(state.iterations() * kScriptParticles);
    }

    void LegacyParticles_ConvertFromCpp(benchmark::State& state)
    {
        ScriptParticles data;
        if (!data.Ready())
        {
            state.SkipWithError("the runtime could not be started");
            return;
        }
        for (auto _ : state)
        {
            // A new array for each iteration, as the managed read gives. The native records are
            // converted straight into its elements, which therefore must have the layout of
            // LegacyParticleScriptRecord.
            MonoArray* copy = CreateScriptingArray(data.particleClass, kScriptParticles);
            data.emitter->GetParticles(reinterpret_cast<LegacyParticleScriptRecord*>(ScriptingArrayElementAddressSized(copy, sizeof(LegacyParticleScriptRecord), 0)),
                                       0, kScriptParticles);
            benchmark::DoNotOptimize(copy);
        }
        state.SetItemsProcessed(state.iterations() * kScriptParticles);
    }
}

// Per-draw material changes: 10,000 Material.SetColor(int, Color) from a managed loop, against
// the same 10,000 Material::SetColor calls from C++.
namespace
{
    const int kMaterialColorSets = 10000;

    // Makes the combiners of the pass, so the shader runs rather than falling back.
    class ColorMaterialDevice : public NullGfxDevice
    {
    public:
        TextureCombinersHandle CreateTextureCombiners(int, const TextureCombinerStage*, const ShaderLab::PropertySheet*, bool, bool) override
        {
            // The handle needs to be something other than null, and nothing here looks behind it.
            // The device's own address serves, so there is nothing to allocate or free.
            return TextureCombinersHandle(this);
        }
    };

    struct ColorMaterial
    {
        // The device is a member so that it lives as long as the shader and material made with it.
        // The destructor uninstalls it before the member itself goes.
        ColorMaterialDevice device;
        Shader* shader = nullptr;
        Duroz::Material* material = nullptr;
        ShaderLab::FastPropertyName name;
        void* arguments[2] = { nullptr, nullptr };
        // The managed loop gets the address of this member, so the struct has to stay in place
        // while a benchmark runs.
        int32_t id = -1;

        ColorMaterial()
        {
            MonoImage* image = StartRuntimeOnce();
            // Installed before the shader is built, because that is when the combiners of its pass
            // are asked of the current device.
            SetGfxDevice(&device);
            shader = Create<Shader>();
            shader->SetScript(core::string("Shader \"Bench/Color\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } SubShader { Pass { } } }"));
            material = Duroz::Material::CreateMaterial(shader, 0);
            name = ShaderLab::FastPropertyName("_Color");
            // The managed overload takes the property as an int. This is the index of the same
            // name that the native benchmark passes, so both sides set the same property without a
            // lookup by text.
            id = name.index;
            // Comes after the shader and material are made, so MaterialColor_NativeSetColor can
            // run even without the managed runtime.
            if (image == nullptr)
                return;
            arguments[0] = GetScriptingObject(material);
            arguments[1] = &id;
        }
        ~ColorMaterial()
        {
            // The material uses the shader and so goes first. The device is taken out last, while
            // both objects could still call on it during their destruction.
            DestroySingleObject(material);
            DestroySingleObject(shader);
            SetGfxDevice(nullptr);
        }
    };

    void MaterialColor_ManagedSetColor(benchmark::State& state)
    {
        ColorMaterial data;
        MonoMethod* method = data.arguments[0] != nullptr ? FindBenchLoop("MaterialLoops", "SetColors", 2) : nullptr;
        RunCountingLoop(state, method, data.arguments, kMaterialColorSets, "the material loop did not set every colour");
    }

    void MaterialColor_NativeSetColor(benchmark::State& state)
    {
        ColorMaterial data;
        for (auto _ : state)
        {
            for (int i = 0; i < kMaterialColorSets; i++)
                data.material->SetColor(data.name, ColorRGBAf(0.5f, 0.25f, (float)(i & 1), 1.0f));
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kMaterialColorSets);
    }
}

// The benchmarks are listed side by side with what they are compared against. The shared prefix
// before the underscore lets a name filter pick out a whole comparison.
BENCHMARK(StringToText_ScriptingStringToStdString);
BENCHMARK(StringToText_MonoStringToUtf8);
BENCHMARK(CompareWithNull_LiveWrappers);
BENCHMARK(CompareWithNull_EmptyInternalCall);
BENCHMARK(BehaviourUpdate_BehaviourManager);
BENCHMARK(BehaviourUpdate_RuntimeInvoke);
BENCHMARK(BehaviourUpdate_ManagedLoop);
BENCHMARK(VectorIntegration_Vector3);
BENCHMARK(VectorIntegration_FloatArrays);
BENCHMARK(RotateVectors_QuaternionTimesVector3);
BENCHMARK(RotateVectors_WrittenOutFormula);
BENCHMARK(TransformPoints_MultiplyPoint3x4);
BENCHMARK(TransformPoints_FloatArrays);
BENCHMARK(AngleAxis_InternalCall);
BENCHMARK(AngleAxis_CSharpFormula);
BENCHMARK(ClosestPowerOfTwo_InternalCall);
BENCHMARK(ClosestPowerOfTwo_CSharp);
BENCHMARK(ClosestPowerOfTwo_EmptyIntCall);
BENCHMARK(ComponentLookup_GetComponentAndTransform);
BENCHMARK(ComponentLookup_CachedWrapperCall);
BENCHMARK(RandomValue_ManagedLoop);
BENCHMARK(RandomValue_EmptyFloatCall);
BENCHMARK(RandomValue_EmptyRawFloatCall);
BENCHMARK(DeltaTime_ManagedLoop);
BENCHMARK(DeltaTime_EmptyFloatCall);
BENCHMARK(DeltaTime_EmptyRawFloatCall);
BENCHMARK(CoroutinePass_NullYields);
BENCHMARK(CoroutinePass_RuntimeInvokeMoveNext);
BENCHMARK(InvokeByName_InvokeAndPass);
BENCHMARK(InvokeByName_RuntimeInvoke);
BENCHMARK(KeyDown_ManagedLoop);
BENCHMARK(KeyDown_EmptyIntCall);
BENCHMARK(KeyDown_EmptyRawIntCall);
BENCHMARK(GetTouch_ManagedLoop);
BENCHMARK(GetTouch_CopyTouchCall);
BENCHMARK(MoveTransforms_Position);
BENCHMARK(MoveTransforms_NativePointerCalls);
BENCHMARK(VisitChildren_Foreach);
BENCHMARK(VisitChildren_GetChildLoop);
BENCHMARK(DebugLog_WithCallback);
BENCHMARK(DebugLog_WithoutCallback);
BENCHMARK(EventInvoke_DurozEvent);
BENCHMARK(EventInvoke_DirectAction);
BENCHMARK(GLVertices_ManagedLoop);
BENCHMARK(GLVertices_NativeImmediateVertex);
BENCHMARK(GLVertices_ManagedLoopOnNullDevice);
BENCHMARK(GLVertices_EmptyInternalCall);
BENCHMARK(VisitAnimationStates_Foreach);
BENCHMARK(VisitAnimationStates_StateIndexLoop);
// An iteration here handles a whole second of stereo sound, so the two audio benchmarks are
// reported in milliseconds instead of the library's default of nanoseconds.
BENCHMARK(PullSamples_KitThroughReader)->Unit(benchmark::kMillisecond);
BENCHMARK(PullSamples_RuntimeInvokeLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshVertices_ManagedSetAndRead);
BENCHMARK(MeshVertices_NativeSetAndGet);
BENCHMARK(WorldToScreen_ManagedLoop);
BENCHMARK(WorldToScreen_NativeCalls);
BENCHMARK(PixelTransfer_ManagedSetAndGetPixels32);
BENCHMARK(PixelTransfer_CopyFromCpp);
BENCHMARK(ScriptParticles_ManagedGetAndSet);
BENCHMARK(ScriptParticles_StoreCopiesFromCpp);
BENCHMARK(LegacyParticles_ManagedRead);
BENCHMARK(LegacyParticles_ConvertFromCpp);
BENCHMARK(MaterialColor_ManagedSetColor);
BENCHMARK(MaterialColor_NativeSetColor);
