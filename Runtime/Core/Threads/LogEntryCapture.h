// Test helper: records the engine's log entries (from any thread) while it is alive.
#pragma once

#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/LogAssert.h"

class LogEntryCapture
{
public:
    struct Entry
    {
        std::string message;
        int mode;
    };

    LogEntryCapture()
    {
        Current() = this;
        SetLogEntryListener(Listen);
    }
    ~LogEntryCapture()
    {
        SetLogEntryListener(NULL);
        Current() = NULL;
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
        static LogEntryCapture* current = NULL;
        return current;
    }

    // The listener gets the message, a line break and the stack trace.
    static void Listen(const char* text, int, const char*, int, int mode, int, int)
    {
        LogEntryCapture* capture = Current();
        if (capture == NULL)
            return;
        std::string message(text);
        size_t lineBreak = message.rfind('\n');
        if (lineBreak != std::string::npos)
            message.resize(lineBreak);
        std::lock_guard<std::mutex> lock(capture->m_Mutex);
        capture->m_Entries.push_back(Entry{ message, mode });
    }

    std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
};
