/*
 * Turns real run loops with real timers and pipes and checks what each turn serves and in what
 * order. Callbacks append to a Recorder's calls, so one comparison shows both which ran and their
 * order; a Ticker counts the runs of a repeating timer and can cancel it from inside. Turns with a
 * zero wait look once at what is ready and return, while the timed ones rely on the loop waking at
 * the earliest due timer.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "Platform/Application/RunLoop.h"

namespace
{
    struct Recorder
    {
        RunLoop* loop;
        std::vector<std::string> calls;
        int readFd = -1;
    };

    void RecordFirst(void* userData) { static_cast<Recorder*>(userData)->calls.push_back("first"); }
    void RecordSecond(void* userData) { static_cast<Recorder*>(userData)->calls.push_back("second"); }
    void RecordAndAddZeroDelay(void* userData)
    {
        Recorder* recorder = static_cast<Recorder*>(userData);
        recorder->calls.push_back("outer");
        // Due at once, but its id is newer than the start of the running turn, so that turn passes
        // it over.
        recorder->loop->AddTimer(0.0, RecordSecond, recorder);
    }
    void ReadOne(int fd, int events, void* userData)
    {
        Recorder* recorder = static_cast<Recorder*>(userData);
        char byte = 0;
        // Without the readable event the read is skipped. One byte is taken per call, so any
        // further byte would leave the descriptor ready for the next turn.
        if ((events & RunLoop::kReadable) && read(fd, &byte, 1) == 1)
            recorder->calls.push_back(std::string("read ") + byte);
    }
}

TEST(RunLoop, AZeroDelayRunsOnTheNextTurnNotTheOneThatAddsIt)
{
    RunLoop loop;
    Recorder recorder{ &loop, {} };
    loop.AddTimer(0.0, RecordAndAddZeroDelay, &recorder);
    EXPECT_TRUE(loop.RunOnce(0.0));
    EXPECT_EQ(std::vector<std::string>({ "outer" }), recorder.calls);
    EXPECT_TRUE(loop.RunOnce(0.0));
    EXPECT_EQ(std::vector<std::string>({ "outer", "second" }), recorder.calls);
    // One-shot timers leave the list when they run, so the third turn finds nothing.
    EXPECT_FALSE(loop.RunOnce(0.0));
    EXPECT_FALSE(loop.HasWork());
}

TEST(RunLoop, TimersRunInDueOrderAndACancelledOneNever)
{
    RunLoop loop;
    Recorder recorder{ &loop, {} };
    // The later timer is added first, so running them in the order of adding would give "second",
    // "first" and fail.
    loop.AddTimer(0.02, RecordSecond, &recorder);
    loop.AddTimer(0.01, RecordFirst, &recorder);
    // Due at once, it would put a "second" in front if the cancel did not work.
    const int cancelled = loop.AddTimer(0.0, RecordSecond, &recorder);
    loop.CancelTimer(cancelled);
    // The wait ends at the earliest timer, not at the turn's limit.
    while (recorder.calls.size() < 2)
        loop.RunOnce(5.0);
    EXPECT_EQ(std::vector<std::string>({ "first", "second" }), recorder.calls);
    EXPECT_FALSE(loop.HasWork());
}

TEST(RunLoop, AReadableSourceIsServedUntilItIsRemoved)
{
    RunLoop loop;
    Recorder recorder{ &loop, {} };
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const int source = loop.AddIOSource(fds[0], RunLoop::kReadable, ReadOne, &recorder);
    EXPECT_FALSE(loop.RunOnce(0.0)) << "nothing to read yet";
    ASSERT_EQ(1, write(fds[1], "a", 1));
    EXPECT_TRUE(loop.RunOnce(1.0));
    EXPECT_EQ(std::vector<std::string>({ "read a" }), recorder.calls);
    loop.RemoveIOSource(source);
    // The pipe is readable again, so only the removal can explain a turn that runs nothing.
    ASSERT_EQ(1, write(fds[1], "b", 1));
    EXPECT_FALSE(loop.RunOnce(0.0));
    EXPECT_EQ(1u, recorder.calls.size());
    close(fds[0]);
    close(fds[1]);
}

namespace
{
    struct Ticker
    {
        RunLoop* loop;
        int runs = 0;
        // 0 never cancels, because runs is already at least 1 when the two are compared.
        int cancelAfter = 0;
        int timerId = 0;
    };
    void Tick(void* userData)
    {
        Ticker* ticker = static_cast<Ticker*>(userData);
        // The loop sets a repeating timer's next due time before the call and doesn't touch the
        // entry afterwards, so cancelling from inside is allowed.
        if (++ticker->runs == ticker->cancelAfter)
            ticker->loop->CancelTimer(ticker->timerId);
    }
    void StopLoop(void* userData) { static_cast<RunLoop*>(userData)->Stop(); }
}

TEST(RunLoop, ARepeatingTimerRunsOncePerTurnUntilItCancelsItself)
{
    RunLoop loop;
    Ticker ticker{ &loop };
    ticker.cancelAfter = 3;
    ticker.timerId = loop.AddRepeatingTimer(0.001, Tick, &ticker);
    EXPECT_FALSE(loop.RunOnce(0.0)) << "not due in the turn that adds it";
    int turns = 0;
    // The third run cancels the timer, which empties the loop and ends this one; the cap on turns
    // covers a timer that never gets there.
    while (loop.HasWork() && turns < 1000)
    {
        const int before = ticker.runs;
        loop.RunOnce(1.0);
        EXPECT_LE(ticker.runs - before, 1) << "late runs are dropped, not queued";
        turns++;
    }
    EXPECT_EQ(3, ticker.runs);
    EXPECT_FALSE(loop.HasWork());
}

TEST(RunLoop, APostedTaskRunsOnTheNextTurnAndRunEndsWhenStopped)
{
    RunLoop loop;
    Recorder recorder{ &loop, {} };
    loop.Post(RecordFirst, &recorder);
    EXPECT_TRUE(recorder.calls.empty());
    // Posted last on purpose: a stop ends its turn at once, so a task behind it would not run
    // before Run returns.
    loop.Post(StopLoop, &loop);
    loop.Run();
    EXPECT_EQ(std::vector<std::string>({ "first" }), recorder.calls);
    EXPECT_TRUE(loop.IsStopped());
}

TEST(RunLoop, AStopEndsItsTurnAndWhatWasDueRunsOnTheNextOne)
{
    RunLoop loop;
    Recorder recorder{ &loop, {} };
    loop.Post(StopLoop, &loop);
    loop.Post(RecordFirst, &recorder);
    // True although nothing was recorded, because the stop itself is a task that ran.
    EXPECT_TRUE(loop.RunOnce(0.0));
    EXPECT_TRUE(loop.IsStopped());
    EXPECT_TRUE(recorder.calls.empty());
    // The turn clears the stop as it begins and finds the recording task still in the list.
    EXPECT_TRUE(loop.RunOnce(0.0));
    EXPECT_EQ(std::vector<std::string>({ "first" }), recorder.calls);
    EXPECT_FALSE(loop.IsStopped());
}

TEST(RunLoop, ATurnInTheURLSessionModeServesOnlyWhatWasAddedForIt)
{
    RunLoop loop;
    Recorder recorder{ &loop, {} };
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    loop.AddTimer(0.0, RecordFirst, &recorder);
    // Modes are bits: 1 | 2 = 3 shares a bit with a turn in either mode, while the plain timer's 1
    // & 2 = 0 keeps it out of the session's turns.
    loop.AddTimer(0.0, RecordSecond, &recorder, RunLoop::kDefaultMode | RunLoop::kURLSessionMode);
    const int plain = loop.AddIOSource(fds[0], RunLoop::kReadable, ReadOne, &recorder);
    ASSERT_EQ(1, write(fds[1], "a", 1));
    // The pipe already holds a byte, but its source was added for the default mode, so this turn
    // doesn't poll it.
    EXPECT_TRUE(loop.RunOnce(0.0, RunLoop::kURLSessionMode));
    EXPECT_EQ(std::vector<std::string>({ "second" }), recorder.calls);
    // Nothing of the default mode is due in the session's turns, so they wait out their time.
    EXPECT_FALSE(loop.RunOnce(0.01, RunLoop::kURLSessionMode));
    EXPECT_EQ(1u, recorder.calls.size());
    loop.RemoveIOSource(plain);
    // The same descriptor under the other mode; the "a" is still unread, so the next session turn
    // delivers it.
    const int session = loop.AddIOSource(fds[0], RunLoop::kReadable, ReadOne, &recorder, RunLoop::kURLSessionMode);
    EXPECT_TRUE(loop.RunOnce(0.0, RunLoop::kURLSessionMode));
    EXPECT_EQ(std::vector<std::string>({ "second", "read a" }), recorder.calls);
    // The default turn runs what waited.
    EXPECT_TRUE(loop.RunOnce(0.0));
    // "first" was due from the start and comes last, because no turn in its mode had been made
    // until now.
    EXPECT_EQ(std::vector<std::string>({ "second", "read a", "first" }), recorder.calls);
    loop.RemoveIOSource(session);
    close(fds[0]);
    close(fds[1]);
}
