/*
 * Runs a login session whose requests are answered from a scripted outcome. Open and the
 * permission requests store their handler and go through Ask, which posts a callback to the main
 * run loop; Complete then applies the outcome, caches the token of an open session in the keychain
 * and calls the handler. OpenFromCache skips that path and restores token and permissions from the
 * keychain at once.
 */
#include "Platform/Social/SocialSession.h"
#include <algorithm>
#include "Platform/Application/RunLoop.h"
#include "Platform/Security/Keychain.h"

namespace
{
    const char kTokenAccount[] = "active-session";
    const char kTokenService[] = "SocialSessionToken";
    const char kPermissionSeparator = ',';

    KeychainQuery TokenQuery()
    {
        KeychainQuery query;
        query.account = core::string(kTokenAccount);
        query.service = core::string(kTokenService);
        return query;
    }
}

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
    ClearCachedToken();
}

// The permissions are kept in the generic attribute, joined by commas, so a permission name must
// not contain one.
void SocialSession::CacheToken()
{
    KeychainItem item;
    item.account = kTokenAccount;
    item.service = kTokenService;
    item.accessible = kKeychainAccessibleAfterFirstUnlock;
    item.data = m_Token;
    for (size_t i = 0; i < m_Granted.size(); ++i)
    {
        if (i > 0)
            item.generic += kPermissionSeparator;
        item.generic += m_Granted[i];
    }
    // Add refuses a second item with the same account and service, so the old one has to go first.
    ClearCachedToken();
    // A cache that cannot be written only costs the next silent open.
    Keychain::Add(item);
}

void SocialSession::ClearCachedToken()
{
    Keychain::Delete(TokenQuery());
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
    KeychainItem item;
    if (Keychain::CopyMatching(TokenQuery(), item) != kKeychainSuccess || item.data.empty())
        return false;
    m_State = kOpen;
    m_Token = item.data;
    m_Granted.clear();
    size_t start = 0;
    // "email,likes" is cut at 5 and then at its end, 11; start becomes 12 and the loop stops.
    // Empty pieces are skipped.
    while (start < item.generic.size())
    {
        size_t end = item.generic.find(kPermissionSeparator, start);
        if (end == core::string::npos)
            end = item.generic.size();
        if (end > start)
            m_Granted.push_back(item.generic.substr(start, end - start));
        start = end + 1;
    }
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
    // Set after Ask, which resets the audience to kAudienceNone.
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
    // The old value had to be read first: a callback already posted serves the newer request, so
    // no second one is posted.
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
    // Cleared before the handler runs, so that a request made by the handler posts its own
    // callback.
    m_Pending = kNoRequest;
    if (kind == kNoRequest)
        return;
    // Only kFail is reported as an error; any other outcome but kSucceed ends an open request in
    // kClosedLoginFailed with error false.
    const bool error = m_Outcome == kFail;
    if (kind == kOpenRequest)
    {
        if (m_Outcome == kSucceed)
        {
            m_State = kOpen;
            m_Token = m_ScriptedToken;
            m_Granted = m_ScriptedPermissions;
            CacheToken();
        }
        else
            m_State = kClosedLoginFailed;
    }
    else if (m_Outcome == kSucceed)
    {
        for (const core::string& permission : m_LastAsked)
            if (!HasPermission(permission))
                m_Granted.push_back(permission);
        // Caching from a session that is not open would replace the stored token.
        if (IsOpen())
            CacheToken();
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

// The script is read when a request completes, not when it is made, and stays until replaced.
// Token and granted list serve open requests only; a permission request grants what it asked for.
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
    // Carried across by hand, because the assignment below resets the whole object. The cached
    // token is deleted from the keychain folder in use, so call this before
    // Keychain::ResetForTesting when a test folder is set.
    const int activations = m_Activations;
    *this = SocialSession();
    m_Activations = activations;
    ClearCachedToken();
}
