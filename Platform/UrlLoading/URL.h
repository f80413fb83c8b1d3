// A parsed absolute URL with its parts, as the URL loading layer and its callers see it.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

class URL
{
public:
    URL()
        : m_Port(0)
        , m_HasPort(false)
        , m_Valid(false) {}

    // False (and an invalid URL) for text that is not an absolute URL.
    static bool Parse(const char* text, URL& out);

    bool IsValid() const { return m_Valid; }
    const core::string& GetAbsoluteString() const { return m_Absolute; }
    const core::string& GetScheme() const { return m_Scheme; }
    // User and password are percent-decoded; the other parts are as written.
    const core::string& GetUser() const { return m_User; }
    const core::string& GetPassword() const { return m_Password; }
    const core::string& GetHost() const { return m_Host; }
    bool HasPort() const { return m_HasPort; }
    int GetPort() const { return m_Port; }
    const core::string& GetPath() const { return m_Path; }
    bool HasQuery() const { return m_HasQuery; }
    const core::string& GetQuery() const { return m_Query; }
    bool HasFragment() const { return m_HasFragment; }
    const core::string& GetFragment() const { return m_Fragment; }
    bool IsHTTP() const { return m_Scheme == "http" || m_Scheme == "https"; }

    // The bytes of text with each "%" and two hex digits decoded (an escaped NUL included); a
    // "%" without them stays as written.
    static core::string PercentDecode(const char* text);

private:
    core::string m_Absolute;
    core::string m_Scheme;
    core::string m_User;
    core::string m_Password;
    core::string m_Host;
    core::string m_Path;
    core::string m_Query;
    core::string m_Fragment;
    int m_Port;
    bool m_HasPort;
    bool m_HasQuery = false;
    bool m_HasFragment = false;
    bool m_Valid;
};
