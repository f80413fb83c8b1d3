// The HTTP client routines of Game.dll against the loopback HTTP server: what a request that
// gets no answer leaves, how long the client reads busy, and that every result block the
// plugin hands out is freed (watched through the sanitizer's free hook).
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include "Plugins/Http/HttpRequestClient.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

// Named: the folder's test files share one translation unit.
namespace HttpRoutineTests
{
    // Atomic because the free hook raises it on whichever thread frees memory, while the test body
    // reads it.
    std::atomic<int> gResultBlocksFreed(0);

    // The sanitizer takes both hooks or none.
    void IgnoreMallocs(const volatile void*, size_t)
    {
    }

    // Runs inside the process's frees, so it just reads one atomic and raises another; allocating
    // or freeing here would call the hooks again. A free counts when its address is that of the
    // latest block handed out, so a block has to be freed before the next one is made to be
    // counted.
    void CountResultBlockFrees(const volatile void* pointer)
    {
        const void* latest = HttpRequestClient::GetLatestResultBlockForTesting();
        if (latest != nullptr && pointer == latest)
            gResultBlocksFreed++;
    }

    // A loopback port that nothing listens on.
    int ClosedPort()
    {
        // Port 0 in the zeroed address lets the system choose a free port, and getsockname reads
        // back which one. The socket is closed without ever listening, so a connection to that
        // port is refused. If a step fails, the result is 0.
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        int port = 0;
        if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        if (probe >= 0)
            close(probe);
        return port;
    }

    // Keeps empty lines, including the one after a final newline: "a\nb" gives "a" and "b", "a\n"
    // gives "a" and "", and an empty text gives no lines at all.
    std::vector<std::string> SplitLines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at <= text.size() && !text.empty())
        {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }

    class HttpRequestClientRoutineTest : public PluginBehaviourTest
    {
    protected:
        void TearDown() override
        {
            // Routines are ended while the fixture they run on still stands, so this comes before
            // the base class's own teardown.
            StopRoutinesAndDestroy({});
            PluginBehaviourTest::TearDown();
        }

        std::string State() { return ProbeText("HttpRoutineProbe", "State"); }
        std::vector<std::string> Steps() { return SplitLines(ProbeText("HttpRoutineProbe", "Steps")); }
        bool WaitIdle()
        {
            return FramesUntil([&]() { return State().find("busy=False") == 0; });
        }
    };
}

using namespace HttpRoutineTests;

TEST_F(HttpRequestClientRoutineTest, EveryNativeEndIsReadOnceBusyEndsAndFreesItsResultBlock)
{
#if defined(__SANITIZE_ADDRESS__)
    // A static initialiser runs once, so repeating the test in the same process does not try to
    // install the hooks again.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(IgnoreMallocs, CountResultBlockFrees) != 0;
    ASSERT_TRUE(installed);
#else
    GTEST_SKIP() << "the result blocks' frees are watched through the address sanitizer";
#endif
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    const struct
    {
        std::string url;
        const char* end;
    } cases[] = {
        { m_Server.Url("/status?code=404"), "busy=False error=False work=2 result=status page" },
        { m_Server.Url("/empty"), "busy=False error=True work=2 result=null" },
        // No answer: the plugin reports a failure, and a failure is no body.
        { refused, "busy=False error=True work=3 result=null" },
    };
    for (const auto& c : cases)
    {
        // Both counters run for the whole process, so each case measures its own growth from these
        // two starting values.
        const int handedOut = HttpRequestClient::CountResultBlocksForTesting();
        const int freed = gResultBlocksFreed;
        Probe("HttpRoutineProbe", "Native", { String(c.url) });
        ASSERT_TRUE(WaitIdle()) << c.url << ": " << State();
        const std::vector<std::string> steps = Steps();
        // Two steps are the least that can show a change: one busy step and the final one. It also
        // keeps steps.back() below from reading an empty vector.
        ASSERT_GE(steps.size(), 2u) << c.url;
        // Busy from the first step until the last, with no outcome before it.
        for (size_t i = 0; i + 1 < steps.size(); i++)
            EXPECT_EQ("busy=True error=False work=1 result=null", steps[i]) << c.url << " step " << i;
        EXPECT_EQ(c.end, steps.back()) << c.url;
        EXPECT_EQ(c.end, State()) << c.url;
        // One more block handed out and one more freed means that the routine fetched the result
        // once and released it. The empty and refused cases count too, since the plugin allocates
        // one byte when nothing was received.
        EXPECT_EQ(handedOut + 1, HttpRequestClient::CountResultBlocksForTesting()) << c.url;
        EXPECT_EQ(freed + 1, gResultBlocksFreed.load()) << c.url << ": the block is freed, an empty one too";
    }
}

TEST_F(HttpRequestClientRoutineTest, AWwwTransferWithAnErrorTextKeepsNoBytesAndLeavesTheNativeStateAlone)
{
    // Starts the native state at 2, a value the transfer would not leave by chance, so an
    // unchanged work=2 shows that this path does not write it.
    int work = 2;
    Probe("HttpRoutineProbe", "Www", { String(m_Server.Url("/status?code=500")), String("x"), &work });
    EXPECT_EQ("busy=True error=False work=2 result=null", State());
    ASSERT_TRUE(WaitIdle()) << State();
    EXPECT_EQ("busy=False error=True work=2 result=null", State());
    ASSERT_EQ(1u, m_Server.Requests().size());
    EXPECT_EQ("x", m_Server.Requests()[0].body);
}
