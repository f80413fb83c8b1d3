// Test helper: collects everything printed to the engine console while it lives.
#pragma once

#include "Runtime/Core/Utility/LogAssert.h"
#include <cstdarg>
#include <cstdio>
#include <string>

// The text is one static string shared by all instances, because the hook is a plain function
// without an object. Captures must therefore not overlap, and a new one discards what the last one
// gathered.
class ConsoleCapture
{
public:
    ConsoleCapture() { Text().clear(); SetConsolePrintHook(Hook); }
    ~ConsoleCapture() { SetConsolePrintHook(NULL); }

    const std::string& Get() const { return Text(); }
    bool Contains(const std::string& piece) const { return Text().find(piece) != std::string::npos; }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }

    static int Hook(int, const char* format, va_list args)
    {
        char buffer[32768];
        int written = vsnprintf(buffer, sizeof(buffer), format, args);
        // vsnprintf returns the untruncated length, so a message of 40000 characters adds the
        // 32767 that fit.
        if (written > 0)
            Text().append(buffer, written < int(sizeof(buffer)) ? size_t(written) : sizeof(buffer) - 1);
        return 0;
    }
};
