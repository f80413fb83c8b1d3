// The Facebook plugin's flat entry points over the client's active session. Texts in are
// NUL-terminated UTF-8, copied when kept; a returned text is a malloc'd copy that the managed
// runtime frees. Main thread only. The access token is never logged.
#include "Classes/SendMessageQueue.h"
#include "Platform/Social/SocialSession.h"
#include "Plugins/PluginStrings.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    enum LoginWork
    {
        kLoginInitialized = 0,
        kLoginWorking = 1,
        kLoginSucceeded = 2,
        kLoginFailed = 3,
        kLoginSignedOut = 5
    };

    const char kDidSignInMethod[] = "didSignIn";

    bool gLogging = false;
    int gLoginWork = kLoginInitialized;
    core::string gReceiverName;

    SocialSession::Permissions WantedPermissions(bool publish)
    {
        if (publish)
            return { "publish_actions" };
        return { "user_about_me", "read_friendlists" };
    }

    void TellReceiver()
    {
        if (!gReceiverName.empty())
            QueueSendMessage(gReceiverName.c_str(), kDidSignInMethod, "");
    }

    void OnSessionOpened(SocialSession::SessionState state, bool error)
    {
        gLoginWork = error ? kLoginFailed : (SocialSession::Active().IsOpen() ? kLoginSucceeded : kLoginFailed);
        if (gLogging)
            LogString(Format("[facebook] SignIn : state = %d", int(state)));
        TellReceiver();
    }

    void OnPermissionsAnswered(bool error)
    {
        gLoginWork = error ? kLoginFailed : (SocialSession::Active().IsOpen() ? kLoginSucceeded : kLoginFailed);
        // The client's error object has no text here: the line names whether there was one.
        if (gLogging)
            LogString(Format("[facebook] SignIn : error = %s", error ? "error" : "(null)"));
        TellReceiver();
    }
}

extern "C" void _Facebook_Init(const char* appId, const char* receiverName)
{
    core::string app;
    ReadUtf8Argument(appId, app);
    core::string receiver;
    const bool hasReceiver = ReadUtf8Argument(receiverName, receiver);
    if (gLogging)
        LogString(Format("appId=%s recvName=%s", app.c_str(), hasReceiver ? receiver.c_str() : "(null)"));
    gLoginWork = kLoginInitialized;
    if (hasReceiver)
        gReceiverName = receiver;
    SocialSession::Active().SetDefaultAppId(app);
}

extern "C" void _Facebook_SignIn(unsigned char publish)
{
    SocialSession& session = SocialSession::Active();
    const SocialSession::Permissions wanted = WantedPermissions(publish != 0);
    if (session.IsOpen())
    {
        bool granted = true;
        for (const core::string& permission : wanted)
        {
            if (!session.HasPermission(permission))
            {
                granted = false;
                break;
            }
        }
        if (granted)
        {
            gLoginWork = kLoginSucceeded;
            return;
        }
        gLoginWork = kLoginWorking;
        if (publish != 0)
            session.RequestNewPublishPermissions(wanted, SocialSession::kAudienceEveryone, OnPermissionsAnswered);
        else
            session.RequestNewReadPermissions(wanted, OnPermissionsAnswered);
        return;
    }
    gLoginWork = kLoginWorking;
    session.Close();
    session.Open(wanted, OnSessionOpened);
}

extern "C" void _Facebook_SignOut()
{
    gLoginWork = kLoginSignedOut;
    SocialSession::Active().CloseAndClearTokenInformation();
}

extern "C" unsigned char _Facebook_IsLogin()
{
    return SocialSession::Active().IsOpen() ? 1 : 0;
}

extern "C" char* _Facebook_GetAccessToken()
{
    SocialSession& session = SocialSession::Active();
    if (!session.IsOpen())
        return nullptr;
    return CopyUtf8String(session.GetAccessToken());
}

extern "C" int _Facebook_GetLoginWork()
{
    return gLoginWork;
}

extern "C" void _Facebook_SetEnableLogging(unsigned char enable)
{
    gLogging = enable != 0;
}

extern "C" unsigned char _Facebook_SilentLogin()
{
    return SocialSession::Active().OpenFromCache() ? 1 : 0;
}
