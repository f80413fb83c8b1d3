// Labelled allocation against the system heap, with the same sizes in the same order, and
// temporary memory freed out of order against the same freed in reverse.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    enum
    {
        kBatch = 256,
        kTempBatch = 64,
        // Far more than the main thread's block holds: most of them overflow.
        kOverflowBatch = 16384,
        kOverflowSize = 48
    };

    // Block sizes from 16 to 256 bytes and a free order, both fixed so that every run and
    // both sides of a comparison see the same sequence.
    struct Pattern
    {
        uint32_t sizes[kBatch];
        uint32_t freeOrder[kBatch];

        Pattern()
        {
            uint32_t state = 0x9E3779B9u;
            for (int i = 0; i < kBatch; i++)
            {
                state = state * 1664525u + 1013904223u;
                sizes[i] = 16 + (state >> 8) % 241;
                freeOrder[i] = (uint32_t)i;
            }
            for (int i = kBatch - 1; i > 0; i--)
            {
                state = state * 1664525u + 1013904223u;
                uint32_t j = (state >> 8) % (uint32_t)(i + 1);
                uint32_t t = freeOrder[i];
                freeOrder[i] = freeOrder[j];
                freeOrder[j] = t;
            }
        }
    };
    const Pattern gPattern;

    // A batch allocated, touched and freed in the shuffled order: blocks live side by side,
    // as they do in an engine frame.
    template<class Allocate, class Free>
    void RunShuffledBatch(benchmark::State& state, Allocate allocate, Free release)
    {
        void* blocks[kBatch];
        for (auto _ : state)
        {
            for (int i = 0; i < kBatch; i++)
            {
                blocks[i] = allocate(gPattern.sizes[i]);
                *static_cast<volatile char*>(blocks[i]) = 1;
            }
            benchmark::DoNotOptimize(blocks);
            for (int i = 0; i < kBatch; i++)
                release(blocks[gPattern.freeOrder[i]]);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kBatch);
    }

    // Temporary memory is scoped: a few blocks, released in reverse.
    template<class Allocate, class Free>
    void RunNestedBatch(benchmark::State& state, Allocate allocate, Free release)
    {
        void* blocks[kTempBatch];
        for (auto _ : state)
        {
            for (int i = 0; i < kTempBatch; i++)
            {
                blocks[i] = allocate(gPattern.sizes[i]);
                *static_cast<volatile char*>(blocks[i]) = 1;
            }
            benchmark::DoNotOptimize(blocks);
            for (int i = kTempBatch - 1; i >= 0; i--)
                release(blocks[i]);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kTempBatch);
    }

    void* SystemAllocate(size_t size) { return malloc(size); }
    void SystemFree(void* ptr) { free(ptr); }
    void* DefaultAllocate(size_t size) { return AllocateWithLabel(size, 16, kMemDefault, 0, "", __LINE__); }
    void DefaultFree(void* ptr) { FreeWithLabel(ptr, kMemDefault); }
    void* TempAllocate(size_t size) { return AllocateWithLabel(size, 16, kMemTempAlloc, 0, "", __LINE__); }
    void TempFree(void* ptr) { FreeWithLabel(ptr, kMemTempAlloc); }

    // Many temporary entries, most in the overflow, freed in a fixed shuffled order (as a tree
    // on the temporary label frees its nodes) or in reverse.
    void RunOverflowBatch(benchmark::State& state, bool shuffled)
    {
        std::vector<void*> blocks(kOverflowBatch);
        std::vector<uint32_t> order(kOverflowBatch);
        uint32_t seed = 0x2545F491u;
        for (uint32_t i = 0; i < kOverflowBatch; i++)
            order[i] = kOverflowBatch - 1 - i;
        for (uint32_t i = kOverflowBatch - 1; shuffled && i > 0; i--)
        {
            seed = seed * 1664525u + 1013904223u;
            std::swap(order[i], order[(seed >> 8) % (i + 1)]);
        }
        for (auto _ : state)
        {
            for (uint32_t i = 0; i < kOverflowBatch; i++)
            {
                blocks[i] = TempAllocate(kOverflowSize);
                *static_cast<volatile char*>(blocks[i]) = 1;
            }
            benchmark::DoNotOptimize(blocks.data());
            for (uint32_t i = 0; i < kOverflowBatch; i++)
                TempFree(blocks[order[i]]);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kOverflowBatch);
    }

    void TempOverflow_ShuffledFrees(benchmark::State& state) { RunOverflowBatch(state, true); }
    void TempOverflow_ReversedFrees(benchmark::State& state) { RunOverflowBatch(state, false); }

    void LabelledAllocation_Default(benchmark::State& state) { RunShuffledBatch(state, DefaultAllocate, DefaultFree); }
    void LabelledAllocation_Malloc(benchmark::State& state) { RunShuffledBatch(state, SystemAllocate, SystemFree); }
    void TempAllocation_Stack(benchmark::State& state) { RunNestedBatch(state, TempAllocate, TempFree); }
    void TempAllocation_Malloc(benchmark::State& state) { RunNestedBatch(state, SystemAllocate, SystemFree); }
}

BENCHMARK(LabelledAllocation_Default);
BENCHMARK(LabelledAllocation_Malloc);
BENCHMARK(TempAllocation_Stack);
BENCHMARK(TempAllocation_Malloc);
BENCHMARK(TempOverflow_ShuffledFrees)->Unit(benchmark::kMillisecond);
BENCHMARK(TempOverflow_ReversedFrees)->Unit(benchmark::kMillisecond);
