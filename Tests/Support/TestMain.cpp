// Test main: sets the engine process up the way the player does, unless a test binary
// supplies its own DurozTestProcessInitialize (for tests of the set-up itself).
//
// When CTest runs a whole binary in one process (cmake/DurozRunTestBinary.cmake), it names a
// folder in DUROZ_TEST_RESULTS_DIR: each case then gets a file there with its result, which
// CTest's per-case test prints and judges. A case the process never finished keeps what was
// written before it ran ("not reached" or "ended during this case").
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>
#include "Runtime/Player/Main/PlayerProcess.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>
extern char** environ;
#endif

void DurozTestSetEnvironment();
// The suites of DUROZ_OWN_PROCESS_SUITES (cmake/DurozTargets.cmake).
std::vector<std::string> DurozTestOwnProcessSuites();

__attribute__((weak)) void DurozTestProcessInitialize()
{
    PlayerProcessInitialize();
}

namespace
{
    const char kResultMarker[] = "DUROZ-TEST-RESULT: ";

    class ResultFileWriter : public testing::EmptyTestEventListener
    {
    public:
        explicit ResultFileWriter(const char* folder)
            : m_Folder(folder) {}

        void OnTestProgramStart(const testing::UnitTest& unit) override
        {
            for (int i = 0; i < unit.total_test_suite_count(); i++)
            {
                const testing::TestSuite& suite = *unit.GetTestSuite(i);
                for (int j = 0; j < suite.total_test_count(); j++)
                {
                    const testing::TestInfo& info = *suite.GetTestInfo(j);
                    if (info.should_run())
                        Write(info, "failed", "not reached: the test process ended before this case ran; its output is in " + Log() + "\n");
                }
            }
        }

        void OnTestStart(const testing::TestInfo& info) override
        {
            m_Details.clear();
            Write(info, "failed", "the test process ended during this case (crash, sanitizer report, exit or time-out); its output is in " + Log() + "\n");
        }

        void OnTestPartResult(const testing::TestPartResult& result) override
        {
            if (result.type() == testing::TestPartResult::kSuccess)
                return;
            if (result.file_name() != nullptr)
                m_Details += std::string(result.file_name()) + ":" + std::to_string(result.line_number()) + ": ";
            m_Details += result.type() == testing::TestPartResult::kSkip ? "Skipped\n" : "Failure\n";
            m_Details += std::string(result.message()) + "\n";
        }

        void OnTestEnd(const testing::TestInfo& info) override
        {
            const testing::TestResult& result = *info.result();
            const char* outcome = result.Failed() ? "failed" : result.Skipped() ? "skipped"
                                                                                : "passed";
            Write(info, outcome, m_Details);
        }

        void OnTestProgramEnd(const testing::UnitTest& unit) override
        {
            WriteFile(m_Folder + "/.finished", std::to_string(unit.failed_test_count()) + "\n");
        }

    private:
        std::string Log() const { return m_Folder + "/.output.log"; }

        void Write(const testing::TestInfo& info, const char* outcome, const std::string& details)
        {
            std::string name = std::string(info.test_suite_name()) + "." + info.name();
            std::string file;
            for (char c : name)
                file += c == '/' ? std::string("%2F") : std::string(1, c);
            WriteFile(m_Folder + "/" + file, std::string(kResultMarker) + outcome + "\n" + details);
        }

        static void WriteFile(const std::string& path, const std::string& text)
        {
            FILE* out = fopen(path.c_str(), "w");
            if (out == nullptr)
            {
                fprintf(stderr, "cannot write the test result file %s\n", path.c_str());
                return;
            }
            fwrite(text.data(), 1, text.size(), out);
            fclose(out);
        }

        std::string m_Folder;
        std::string m_Details;
    };

    bool IsDeathTestChild(int argc, char** argv)
    {
        for (int i = 1; i < argc; i++)
        {
            if (strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0)
                return true;
        }
        return false;
    }
}

namespace
{
    bool IsOwnProcessSuite(const std::string& suite, const std::string& name)
    {
        // Typed and value-parameterized suites: "Prefix/Suite" and "Suite/0".
        return suite == name || (suite.size() > name.size() && suite.compare(suite.size() - name.size() - 1, std::string::npos, "/" + name) == 0) ||
            suite.compare(0, name.size() + 1, name + "/") == 0;
    }

    // A binary run alone, without a filter, leaves out the suites that need a process of their
    // own and says so; CTest runs each of their cases alone.
    void LeaveOutOwnProcessSuites()
    {
        if (GTEST_FLAG_GET(list_tests) || std::string(GTEST_FLAG_GET(filter)) != "*")
            return;
        const std::vector<std::string> names = DurozTestOwnProcessSuites();
        std::string excluded;
        testing::UnitTest& tests = *testing::UnitTest::GetInstance();
        for (int i = 0; i < tests.total_test_suite_count(); i++)
        {
            const std::string suite = tests.GetTestSuite(i)->name();
            for (const std::string& name : names)
            {
                if (!IsOwnProcessSuite(suite, name))
                    continue;
                excluded += (excluded.empty() ? "" : ":") + suite + ".*";
                printf("[  SKIPPED ] %s.* needs a process of its own (CTest runs each case alone; or --gtest_filter=%s.*)\n",
                       suite.c_str(), suite.c_str());
                break;
            }
        }
        if (!excluded.empty())
            GTEST_FLAG_SET(filter, "*-" + excluded);
    }
}

#if defined(__SANITIZE_ADDRESS__)
namespace
{
    // CTest runs the tests with "symbolize=0" in ASAN_OPTIONS: matching the leak suppressions
    // would otherwise start the symbolizer in every process that hosts the runtime, which reads
    // the debug information of every loaded library (about a quarter of a second). A report made
    // so names only library offsets, so the process then runs once more, from the start, with
    // symbolization. Everything the second run needs is made here, before any case: the death
    // callback runs inside the sanitizer's report and must not allocate, and after the static
    // destructors when the report is the leak check's at exit.
    pid_t gMainProcess = 0;
    char** gSymbolizedArguments = nullptr;
    char** gSymbolizedEnvironment = nullptr;

    void RunAgainSymbolized()
    {
        if (getpid() != gMainProcess)
            return;
        static const char kSaying[] = "\n[ the report above names no functions: the test process runs once more with symbolization ]\n";
        if (write(STDERR_FILENO, kSaying, sizeof(kSaying) - 1) < 0)
            return;
        execve("/proc/self/exe", gSymbolizedArguments, gSymbolizedEnvironment);
    }

    // ASAN_OPTIONS with the option "symbolize=0" made "symbolize=1", or empty when it has none.
    std::string SymbolizedOptions(std::string options)
    {
        const std::string off = "symbolize=0";
        const auto separator = [](char c) { return c == ':' || c == ' ' || c == ','; };
        for (size_t at = options.find(off); at != std::string::npos; at = options.find(off, at + 1))
        {
            const size_t end = at + off.size();
            if ((at == 0 || separator(options[at - 1])) && (end == options.size() || separator(options[end])))
            {
                options[end - 1] = '1';
                return options;
            }
        }
        return std::string();
    }

    void ArmSymbolizedRerun(int argc, char** argv)
    {
        const char* options = getenv("ASAN_OPTIONS");
        const std::string symbolized = SymbolizedOptions(options != nullptr ? options : "");
        if (symbolized.empty())
            return;
        gMainProcess = getpid();
        gSymbolizedArguments = new char*[argc + 1];
        std::copy(argv, argv + argc + 1, gSymbolizedArguments);
        size_t count = 0;
        while (environ[count] != nullptr)
            count++;
        gSymbolizedEnvironment = new char*[count + 2];
        size_t kept = 0;
        for (size_t i = 0; i < count; i++)
        {
            if (strncmp(environ[i], "ASAN_OPTIONS=", 13) != 0)
                gSymbolizedEnvironment[kept++] = environ[i];
        }
        gSymbolizedEnvironment[kept++] = strdup(("ASAN_OPTIONS=" + symbolized).c_str());
        gSymbolizedEnvironment[kept] = nullptr;
        __sanitizer_set_death_callback(RunAgainSymbolized);
    }
}
#endif

int main(int argc, char** argv)
{
    DurozTestSetEnvironment();
    const bool deathTestChild = IsDeathTestChild(argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    // Before gtest takes its flags out of argv: the second run gets the same arguments.
    if (!deathTestChild)
        ArmSymbolizedRerun(argc, argv);
#endif
    testing::InitGoogleTest(&argc, argv);
    if (!deathTestChild)
        LeaveOutOwnProcessSuites();
    const char* results = getenv("DUROZ_TEST_RESULTS_DIR");
    if (results != nullptr && results[0] != '\0' && !deathTestChild)
        testing::UnitTest::GetInstance()->listeners().Append(new ResultFileWriter(results));
    DurozTestProcessInitialize();
    return RUN_ALL_TESTS();
}
