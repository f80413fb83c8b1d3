#include "Platform/Social/SocialSession.h"
#include <algorithm>
#include "Platform/Application/RunLoop.h"

SocialSession& SocialSession::Active()
{
    static SocialSession session;
    return session;
}

bool SocialSession::HandleOpenURL(const char*)
{
    return false;
}

const core::string& SocialSession::GetAccessToken() const
{
    static const core::string none;
    return IsOpen() ? m_Token : none;
}

bool SocialSession::HasPermission(const core::string& permission) const
{
    return std::find(m_Granted.begin(), m_Granted.end(), permission) != m_Granted.end();
}

void SocialSession::Close()
{
    m_State = kClosed;
    m_Token.clear();
    m_Granted.clear();
}

void SocialSession::CloseAndClearTokenInformation()
{
    Close();
    m_CachedToken.clear();
    m_CachedPermissions.clear();
}

void SocialSession::Open(const Permissions& permissions, OpenHandler handler)
{
    Close();
    m_State = kOpening;
    m_OpenHandler = std::move(handler);
    Ask(kOpenRequest, permissions);
}

bool SocialSession::OpenFromCache()
{
    if (m_CachedToken.empty())
        return false;
    m_State = kOpen;
    m_Token = m_CachedToken;
    m_Granted = m_CachedPermissions;
    return true;
}

void SocialSession::RequestNewReadPermissions(const Permissions& permissions, PermissionHandler handler)
{
    m_PermissionHandler = std::move(handler);
    Ask(kReadPermissionRequest, permissions);
}

void SocialSession::RequestNewPublishPermissions(const Permissions& permissions, Audience audience, PermissionHandler handler)
{
    m_PermissionHandler = std::move(handler);
    Ask(kPublishPermissionRequest, permissions);
    m_LastAudience = audience;
}

void SocialSession::Ask(RequestKind kind, const Permissions& permissions)
{
    m_LastKind = kind;
    m_LastAsked = permissions;
    m_LastAudience = kAudienceNone;
    ++m_RequestCount;
    // One answer at a time, as the client's interface shows one dialog: a newer request wins.
    const bool posted = m_Pending != kNoRequest;
    m_Pending = kind;
    if (!posted)
        RunLoop::Main().Post(&SocialSession::CompletePending, this);
}

void SocialSession::CompletePending(void* session)
{
    static_cast<SocialSession*>(session)->Complete();
}

void SocialSession::Complete()
{
    const RequestKind kind = m_Pending;
    m_Pending = kNoRequest;
    if (kind == kNoRequest)
        return;
    const bool error = m_Outcome == kFail;
    if (kind == kOpenRequest)
    {
        if (m_Outcome == kSucceed)
        {
            m_State = kOpen;
            m_Token = m_ScriptedToken;
            m_Granted = m_ScriptedPermissions;
            m_CachedToken = m_Token;
            m_CachedPermissions = m_Granted;
        }
        else
            m_State = kClosedLoginFailed;
    }
    else if (m_Outcome == kSucceed)
    {
        for (const core::string& permission : m_LastAsked)
            if (!HasPermission(permission))
                m_Granted.push_back(permission);
        m_CachedPermissions = m_Granted;
    }
    m_LastCompleted = kind;
    CallLastHandler(error);
}

void SocialSession::CallLastHandler(bool error)
{
    m_LastError = error;
    // The handler may start the next request: call a copy.
    if (m_LastCompleted == kOpenRequest && m_OpenHandler)
    {
        OpenHandler handler = m_OpenHandler;
        handler(m_State, error);
    }
    else if (m_LastCompleted != kNoRequest && m_LastCompleted != kOpenRequest && m_PermissionHandler)
    {
        PermissionHandler handler = m_PermissionHandler;
        handler(error);
    }
}

void SocialSession::ScriptOutcome(Outcome outcome, const core::string& token, const Permissions& granted)
{
    m_Outcome = outcome;
    m_ScriptedToken = token;
    m_ScriptedPermissions = granted;
}

void SocialSession::CallHandlerAgainForTesting()
{
    CallLastHandler(m_LastError);
}

void SocialSession::ResetForTesting()
{
    const int activations = m_Activations;
    *this = SocialSession();
    m_Activations = activations;
}
