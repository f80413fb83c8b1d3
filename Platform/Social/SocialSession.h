// The social client's active session, a local stand-in. It hears the application's activations
// and handles no opened URL (no sign-in hands back through one). Opening it and asking it for
// permissions complete on a later turn of the main run loop, as the test scripted: by default
// an open ends in an error. A successful open keeps its token and permissions in a keychain
// item, from which a later silent open works without any interface; close-and-clear removes
// the item. The token is never logged.
#pragma once

#include <functional>
#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

class SocialSession
{
public:
    enum SessionState
    {
        kClosed = 0,
        kOpening = 1,
        kOpen = 2,
        kClosedLoginFailed = 3
    };
    enum Audience
    {
        kAudienceNone = 0,
        kAudienceOnlyMe = 10,
        kAudienceFriends = 20,
        kAudienceEveryone = 30
    };
    // How the next opens and permission requests end, until scripted otherwise.
    enum Outcome
    {
        kSucceed,
        kDecline,
        kFail
    };
    enum RequestKind
    {
        kNoRequest,
        kOpenRequest,
        kReadPermissionRequest,
        kPublishPermissionRequest
    };
    using Permissions = std::vector<core::string>;
    using OpenHandler = std::function<void(SessionState state, bool error)>;
    using PermissionHandler = std::function<void(bool error)>;

    static SocialSession& Active();

    void HandleDidBecomeActive() { ++m_Activations; }
    // Whether the session took the URL: never while signed out.
    bool HandleOpenURL(const char* url);

    void SetDefaultAppId(const core::string& appId) { m_DefaultAppId = appId; }
    const core::string& GetDefaultAppId() const { return m_DefaultAppId; }

    bool IsOpen() const { return m_State == kOpen; }
    SessionState GetState() const { return m_State; }
    // Empty while the session is not open.
    const core::string& GetAccessToken() const;
    const Permissions& GetPermissions() const { return m_Granted; }
    bool HasPermission(const core::string& permission) const;

    // Ends the session, keeping its cached token.
    void Close();
    void CloseAndClearTokenInformation();
    // A new session asking for the permissions; the handler runs on a later run-loop turn.
    void Open(const Permissions& permissions, OpenHandler handler);
    // Opens from the cached token at once, without interface; false when nothing is cached.
    bool OpenFromCache();
    void RequestNewReadPermissions(const Permissions& permissions, PermissionHandler handler);
    void RequestNewPublishPermissions(const Permissions& permissions, Audience audience, PermissionHandler handler);

    // Test control.
    void ScriptOutcome(Outcome outcome, const core::string& token = "", const Permissions& granted = Permissions());
    RequestKind GetLastRequestKind() const { return m_LastKind; }
    const Permissions& GetLastAskedPermissions() const { return m_LastAsked; }
    Audience GetLastAudience() const { return m_LastAudience; }
    int GetRequestCount() const { return m_RequestCount; }
    // Runs the last completion handler once more, as the client may.
    void CallHandlerAgainForTesting();
    bool HasPendingCompletion() const { return m_Pending != kNoRequest; }
    int GetActivationCountForTesting() const { return m_Activations; }
    // Signed out, nothing cached, nothing asked, outcome error.
    void ResetForTesting();

private:
    void CacheToken();
    static void ClearCachedToken();
    static void CompletePending(void* session);
    void Complete();
    void Ask(RequestKind kind, const Permissions& permissions);
    void CallLastHandler(bool error);

    int m_Activations = 0;
    core::string m_DefaultAppId;
    SessionState m_State = kClosed;
    core::string m_Token;
    Permissions m_Granted;

    Outcome m_Outcome = kFail;
    core::string m_ScriptedToken;
    Permissions m_ScriptedPermissions;

    RequestKind m_Pending = kNoRequest;
    RequestKind m_LastKind = kNoRequest;
    Permissions m_LastAsked;
    Audience m_LastAudience = kAudienceNone;
    int m_RequestCount = 0;
    OpenHandler m_OpenHandler;
    PermissionHandler m_PermissionHandler;
    // Which handler ran last: the open's or a permission request's.
    RequestKind m_LastCompleted = kNoRequest;
    bool m_LastError = false;
};
