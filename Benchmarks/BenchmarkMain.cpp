// Benchmark main: sets the engine process up the way the player does before anything is timed.
#include <benchmark/benchmark.h>
#include "Runtime/Player/PlayerProcess.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PlayerProcessInitialize();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
