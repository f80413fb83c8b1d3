// Test helpers that watch what the engine logs while they are alive: the console text
// (ConsoleCapture), the log entries with their modes (LogEntryCapture), or the process's
// standard output (ScopedLogCapture). All of them take output from any thread.
#pragma once

#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/LogAssert.h"

// Everything printed to the engine console.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        Current() = this;
        SetConsolePrintHook(Hook);
    }
    ~ConsoleCapture()
    {
        SetConsolePrintHook(nullptr);
        Current() = nullptr;
    }

    std::string Text()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Text;
    }
    bool Contains(const std::string& piece) { return Text().find(piece) != std::string::npos; }

private:
    static ConsoleCapture*& Current()
    {
        static ConsoleCapture* current = nullptr;
        return current;
    }

    static int Hook(int, const char* format, va_list args)
    {
        va_list again;
        va_copy(again, args);
        char buffer[4096];
        const int written = vsnprintf(buffer, sizeof(buffer), format, args);
        std::string text;
        if (written >= int(sizeof(buffer)))
        {
            text.resize(size_t(written) + 1);
            vsnprintf(&text[0], text.size(), format, again);
            text.resize(size_t(written));
        }
        else if (written > 0)
            text.assign(buffer, size_t(written));
        va_end(again);
        ConsoleCapture* capture = Current();
        if (capture != nullptr)
        {
            std::lock_guard<std::mutex> lock(capture->m_Mutex);
            capture->m_Text += text;
        }
        return 0;
    }

    std::mutex m_Mutex;
    std::string m_Text;
};

// The engine's log entries: message and mode.
class LogEntryCapture
{
public:
    struct Entry
    {
        std::string message;
        int mode;
        // Instance ID of the object the entry is about, 0 for none.
        int context;
    };

    LogEntryCapture()
    {
        Current() = this;
        SetLogEntryListener(Listen);
    }
    ~LogEntryCapture()
    {
        SetLogEntryListener(nullptr);
        Current() = nullptr;
    }

    std::vector<Entry> Entries()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Entries;
    }

    // Entries whose message is exactly text, at the given mode.
    int Count(const std::string& text, int mode = kLogModeError)
    {
        int count = 0;
        for (const Entry& entry : Entries())
        {
            if (entry.message == text && entry.mode == mode)
                count++;
        }
        return count;
    }

    size_t Size() { return Entries().size(); }

    std::string Describe()
    {
        std::string all;
        for (const Entry& entry : Entries())
            all += "[" + std::to_string(entry.mode) + "] " + entry.message + "\n";
        return all;
    }

private:
    static LogEntryCapture*& Current()
    {
        static LogEntryCapture* current = nullptr;
        return current;
    }

    // The listener gets the message, a line break and the stack trace.
    static void Listen(const char* text, int, const char*, int, int mode, int context, int)
    {
        LogEntryCapture* capture = Current();
        if (capture == nullptr)
            return;
        std::string message(text);
        size_t lineBreak = message.rfind('\n');
        if (lineBreak != std::string::npos)
            message.resize(lineBreak);
        std::lock_guard<std::mutex> lock(capture->m_Mutex);
        capture->m_Entries.push_back(Entry{ message, mode, context });
    }

    std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
};

// The process's standard output, where the engine's default console printer writes.
class ScopedLogCapture
{
public:
    ScopedLogCapture()
        : m_Done(false) { testing::internal::CaptureStdout(); }
    ~ScopedLogCapture() { Text(); }

    // Stops capturing on first use; the text stays available.
    const std::string& Text()
    {
        if (!m_Done)
        {
            m_Text = testing::internal::GetCapturedStdout();
            m_Done = true;
        }
        return m_Text;
    }

    bool Contains(const std::string& needle) { return Text().find(needle) != std::string::npos; }

    int Count(const std::string& needle)
    {
        int count = 0;
        for (size_t at = Text().find(needle); at != std::string::npos; at = m_Text.find(needle, at + needle.size()))
            count++;
        return count;
    }

private:
    bool m_Done;
    std::string m_Text;
};
