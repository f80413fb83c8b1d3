// Benchmark main: sets the engine process up the way the player does before anything is timed.
//
// With --duroz_pair=OURS,BASELINE (repeatable) it runs paired repetitions instead: in each
// repetition both benchmarks of a pair run back to back, the order alternating, so that the
// two sides see the same state of a busy machine and their ratio holds where their times do
// not. One line per run goes to --duroz_out (default: standard output):
//   <repetition> <benchmark> <cpu ns per iteration>      or      <repetition> <benchmark> error <message>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Player/Main/PlayerProcess.h"

namespace
{
    // Keeps the measured run of one benchmark; prints the library's context once.
    class PairReporter : public benchmark::BenchmarkReporter
    {
    public:
        bool ReportContext(const Context& context) override
        {
            if (!m_ContextShown)
                PrintBasicContext(&std::cerr, context);
            m_ContextShown = true;
            return true;
        }

        void ReportRuns(const std::vector<Run>& runs) override
        {
            for (const Run& run : runs)
            {
                if (run.run_type != Run::RT_Iteration)
                    continue;
                m_Found = true;
                m_Error = run.error_occurred ? run.error_message : std::string();
                // Processor time (the calling thread's, or the whole process's where the benchmark
                // asks for it), unless the benchmark measures waiting and says so in its label.
                const double time = run.report_label == "wall clock" ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
                m_Nanoseconds = time * ToNanoseconds(run.time_unit);
            }
        }

        void Reset()
        {
            m_Found = false;
            m_Error.clear();
            m_Nanoseconds = 0;
        }

        bool m_Found = false;
        std::string m_Error;
        double m_Nanoseconds = 0;

    private:
        static double ToNanoseconds(benchmark::TimeUnit unit)
        {
            switch (unit)
            {
                case benchmark::kSecond: return 1e9;
                case benchmark::kMillisecond: return 1e6;
                case benchmark::kMicrosecond: return 1e3;
                default: return 1.0;
            }
        }

        bool m_ContextShown = false;
    };

    struct PairOptions
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        int repetitions = 20;
        std::string output;
    };

    bool TakeValue(const char* argument, const char* name, std::string& value)
    {
        const size_t length = strlen(name);
        if (strncmp(argument, name, length) != 0 || argument[length] != '=')
            return false;
        value = argument + length + 1;
        return true;
    }

    // Removes our own arguments, leaving the library's.
    bool ParsePairOptions(int& argc, char** argv, PairOptions& options)
    {
        int kept = 1;
        for (int i = 1; i < argc; i++)
        {
            std::string value;
            if (TakeValue(argv[i], "--duroz_pair", value))
            {
                const size_t comma = value.find(',');
                if (comma == std::string::npos || comma == 0 || comma + 1 == value.size())
                {
                    fprintf(stderr, "--duroz_pair wants OURS,BASELINE, not '%s'\n", value.c_str());
                    return false;
                }
                options.pairs.push_back(std::make_pair(value.substr(0, comma), value.substr(comma + 1)));
            }
            else if (TakeValue(argv[i], "--duroz_repetitions", value))
            {
                options.repetitions = atoi(value.c_str());
                if (options.repetitions < 1)
                {
                    fprintf(stderr, "--duroz_repetitions wants a count of at least 1, not '%s'\n", value.c_str());
                    return false;
                }
            }
            else if (TakeValue(argv[i], "--duroz_out", value))
                options.output = value;
            else
                argv[kept++] = argv[i];
        }
        argc = kept;
        return true;
    }

    int RunPairs(const PairOptions& options)
    {
        FILE* out = stdout;
        if (!options.output.empty())
        {
            out = fopen(options.output.c_str(), "w");
            if (out == nullptr)
            {
                fprintf(stderr, "cannot write %s\n", options.output.c_str());
                return 1;
            }
        }
        PairReporter reporter;
        for (int repetition = 0; repetition < options.repetitions; repetition++)
        {
            for (const std::pair<std::string, std::string>& pair : options.pairs)
            {
                const std::string* order[2] = { &pair.first, &pair.second };
                if (repetition % 2 != 0)
                    std::swap(order[0], order[1]);
                for (const std::string* name : order)
                {
                    reporter.Reset();
                    // MeasureProcessCPUTime adds "/process_time" to the registered name, UseRealTime
                    // "/real_time".
                    benchmark::RunSpecifiedBenchmarks(&reporter, "^" + *name + "(/process_time)?(/real_time)?$");
                    if (!reporter.m_Found)
                        fprintf(out, "%d %s error no such benchmark\n", repetition, name->c_str());
                    else if (!reporter.m_Error.empty())
                        fprintf(out, "%d %s error %s\n", repetition, name->c_str(), reporter.m_Error.c_str());
                    else
                        fprintf(out, "%d %s %.6g\n", repetition, name->c_str(), reporter.m_Nanoseconds);
                    fflush(out);
                }
            }
        }
        if (out != stdout)
            fclose(out);
        return 0;
    }
}

int main(int argc, char** argv)
{
    PairOptions pairs;
    if (!ParsePairOptions(argc, argv, pairs))
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PlayerProcessInitialize();
    int result = 0;
    if (!pairs.pairs.empty())
        result = RunPairs(pairs);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return result;
}
