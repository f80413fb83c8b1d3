// Test helper: counts and records the GL calls made through gGL while it is alive. Install it
// after the context is current (making a context current refills the table).
#pragma once

#include <string>
#include <vector>
#include "Platform/Graphics/GLApi.h"

class GLCallRecorder
{
public:
    GLCallRecorder();
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    void Reset() { m_Calls.clear(); }
    // Calls of one function, by name ("glEnable").
    int Count(const char* name) const;
    int Total() const { return (int)m_Calls.size(); }
    // The names of the recorded calls, in order.
    std::vector<std::string> Names() const;
    std::string Describe() const;

    // Used by the forwarding entries.
    static GLCallRecorder* Current();
    void Record(int id) { m_Calls.push_back(id); }
    const GLApi& Real() const { return m_Real; }

private:
    GLApi m_Real;
    std::vector<int> m_Calls;
};
