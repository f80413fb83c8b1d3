// The social client's active session, a local stand-in: signed out, it hears the application's
// activations and handles no opened URL (no sign-in hands back through one).
#pragma once

class SocialSession
{
public:
    static SocialSession& Active();

    void HandleDidBecomeActive() { ++m_Activations; }
    // Whether the session took the URL: never while signed out.
    bool HandleOpenURL(const char* url);

    int GetActivationCountForTesting() const { return m_Activations; }

private:
    int m_Activations = 0;
};
