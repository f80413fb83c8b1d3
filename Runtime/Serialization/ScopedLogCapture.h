// Test helper: collects what the engine prints to the console while it is alive.
#pragma once

#include <gtest/gtest.h>
#include <string>

class ScopedLogCapture
{
public:
    ScopedLogCapture() : m_Done(false) { testing::internal::CaptureStdout(); }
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
