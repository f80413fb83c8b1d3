// The game assembly's hot loops, run in the runtime: reading and writing a MessagePack reply of
// 10,000 records with the game's packer, against plain loops over a byte array that build the
// same values and write the same bytes (Benchmarks/Managed/GameBench.cs).
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "Benchmarks/ManagedBenchHost.h"

namespace
{
    // A static method of the benchmark class, taking nothing; null when it cannot be found.
    MonoMethod* FindBenchMethod(const char* className, const char* name)
    {
        const std::vector<MonoImage*> images = StartManagedBenchRuntimeOnce({ "Data/Managed/Game.dll", "fixtures/bench/Managed/GameBench.dll" });
        if (images.size() != 2)
            return nullptr;
        MonoClass* klass = mono_class_from_name(images[1], "DurozBenchmarks", className);
        return klass != nullptr ? mono_class_get_method_from_name(klass, name, 0) : nullptr;
    }

    MonoObject* Invoke(MonoMethod* method, MonoObject** raised)
    {
        *raised = nullptr;
        return mono_runtime_invoke(method, nullptr, nullptr, raised);
    }

    // Runs one method of MsgPackBench per iteration after its set-up has checked both sides agree.
    void RunMsgPackBench(benchmark::State& state, const char* name)
    {
        static bool ready = false;
        static bool setUp = false;
        if (!setUp)
        {
            setUp = true;
            MonoMethod* setup = FindBenchMethod("MsgPackBench", "Setup");
            MonoObject* raised = nullptr;
            MonoObject* agreed = setup != nullptr ? Invoke(setup, &raised) : nullptr;
            ready = raised == nullptr && agreed != nullptr && *static_cast<bool*>(mono_object_unbox(agreed));
        }
        MonoMethod* method = ready ? FindBenchMethod("MsgPackBench", name) : nullptr;
        if (method == nullptr)
        {
            state.SkipWithError("the reply could not be made, or the two sides disagree");
            return;
        }
        for (auto _ : state)
        {
            MonoObject* raised = nullptr;
            benchmark::DoNotOptimize(Invoke(method, &raised));
            if (raised != nullptr)
            {
                state.SkipWithError("the managed side raised an exception");
                return;
            }
        }
    }

    void MsgPackUnpack_Packer(benchmark::State& state)
    {
        RunMsgPackBench(state, "UnpackPacker");
    }

    void MsgPackUnpack_PlainReader(benchmark::State& state)
    {
        RunMsgPackBench(state, "UnpackPlain");
    }

    void MsgPackPack_Packer(benchmark::State& state)
    {
        RunMsgPackBench(state, "PackPacker");
    }

    void MsgPackPack_PlainWriter(benchmark::State& state)
    {
        RunMsgPackBench(state, "PackPlain");
    }
}

BENCHMARK(MsgPackUnpack_Packer);
BENCHMARK(MsgPackUnpack_PlainReader);
BENCHMARK(MsgPackPack_Packer);
BENCHMARK(MsgPackPack_PlainWriter);
