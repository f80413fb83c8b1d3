// The process set-up before the application exists: where console output goes, the
// configuration home and the uncaught-exception report. Each case runs in a child process.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include "Classes/AppShell.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    [[noreturn]] void Throw()
    {
        throw std::runtime_error("the server table is empty");
    }
    void ThrowOutOfNoexcept() noexcept
    {
        Throw();
    }

    std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
}

TEST(AppShellDeathTest, ConsoleOutputStaysOnAFileAndGoesToTheSystemLogFromAPipe)
{
    // The child must see this process's folder: forked, not started again.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string folder = MakeTemporaryFolder("appshell");
    const std::string file = folder + "/stdout.txt";
    EXPECT_EXIT(
        {
            if (freopen(file.c_str(), "w", stdout) == nullptr)
                exit(2);
            SystemFolders::SetRootForTesting(folder.c_str());
            InitAppShell();
            PrintToConsole("on the file\n");
            fflush(stdout);
            const char* config = getenv("XDG_CONFIG_HOME");
            exit(config != nullptr && std::string(config) == folder + "/Documents" ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ("\non the file\n", ReadFile(file));

    EXPECT_EXIT(
        {
            int fds[2];
            if (pipe(fds) != 0 || dup2(fds[1], 1) < 0)
                exit(2);
            InitAppShell();
            PrintToConsole("on the system log\n");
            exit(0);
        },
        testing::ExitedWithCode(0), "^on the system log\n$");
    RemoveTemporaryFolder(folder);
}

TEST(AppShellDeathTest, AnUncaughtExceptionIsReportedThenThePreviousHandlerRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::set_terminate([] {
                fprintf(stderr, "previous handler\n");
                abort();
            });
            InstallUncaughtExceptionHandler();
            ThrowOutOfNoexcept();
        },
        "Uncaught exception: std::runtime_error: the server table is empty\n\nprevious handler");
}
