#include "Plugins/GameCenter/GameCenterBinding.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    // The kit's error as its description reads; "(null)" for none.
    const char* ErrorText(PlatformError* error)
    {
        const char* text = error != nullptr ? error->GetLocalizedDescription() : nullptr;
        if (text != nullptr)
            return text;
        return error != nullptr ? error->GetDomain() : "(null)";
    }
}

GameCenterBinding& GameCenterBinding::SharedInstance()
{
    static GameCenterBinding binding;
    return binding;
}

GameCenterBinding::~GameCenterBinding()
{
    ResetForTesting();
}

void GameCenterBinding::TakeLocalPlayer()
{
    GameKitSession& kit = GameKitSession::Shared();
    const char* playerID = kit.GetLocalPlayerID();
    const char* alias = kit.GetLocalPlayerAlias();
    m_HasPlayer = playerID != nullptr;
    m_PlayerID = playerID != nullptr ? playerID : "";
    m_UserName = alias != nullptr ? alias : "";
    m_Login = true;
}

void GameCenterBinding::Authenticate()
{
    m_Authenticating = true;
    m_Login = false;
    m_HasPlayer = false;
    m_PlayerID.clear();
    m_UserName.clear();
    GameKitSession& kit = GameKitSession::Shared();
    if (CompareNumerically(GetSystemVersion(), "6.0") < 0)
        kit.Authenticate(&GameCenterBinding::AuthenticateCompleted, this);
    else
        kit.SetAuthenticateHandler(&GameCenterBinding::AuthenticateHandler, this);
}

void GameCenterBinding::AuthenticateCompleted(void* context, const GameKitResult& result)
{
    GameCenterBinding& self = *static_cast<GameCenterBinding*>(context);
    LogString(Format("localPlayer authenticateWithCompletionHandler error=%s", ErrorText(result.error)));
    if (result.error == nullptr && GameKitSession::Shared().IsAuthenticated())
        self.TakeLocalPlayer();
    else
        self.m_Login = false;
    self.m_Authenticating = false;
}

void GameCenterBinding::AuthenticateHandler(void* context, ViewController* viewController, PlatformError* error)
{
    GameCenterBinding& self = *static_cast<GameCenterBinding*>(context);
    LogString(Format("localPlayer authenticateHandler error=%s", ErrorText(error)));
    if (viewController != nullptr)
    {
        if (ViewController* root = ViewController::GetRootViewController())
            root->PresentModalViewController(viewController, true);
        return;
    }
    if (GameKitSession::Shared().IsAuthenticated())
        self.TakeLocalPlayer();
    else
        self.m_Login = false;
    self.m_Authenticating = false;
}

void GameCenterBinding::LoadFriends()
{
    m_RequestingFriendsInfo = true;
    PlatformRelease(m_Friends);
    m_Friends = PlatformArray::Create();
    GameKitSession& kit = GameKitSession::Shared();
    if (!kit.IsAuthenticated())
    {
        m_RequestingFriendsInfo = false;
        return;
    }
    kit.LoadFriends(&GameCenterBinding::FriendsLoaded, this);
}

void GameCenterBinding::FriendsLoaded(void* context, const GameKitResult& result)
{
    GameCenterBinding& self = *static_cast<GameCenterBinding*>(context);
    if (result.error == nullptr && result.objects != nullptr && result.objects->GetCount() > 0)
        self.LoadPlayers(result.objects);
    else
        self.m_RequestingFriendsInfo = false;
}

void GameCenterBinding::LoadPlayers(PlatformArray* playerIDs)
{
    GameKitSession::Shared().LoadPlayers(playerIDs, &GameCenterBinding::PlayersLoaded, this);
}

void GameCenterBinding::PlayersLoaded(void* context, const GameKitResult& result)
{
    GameCenterBinding& self = *static_cast<GameCenterBinding*>(context);
    if (result.error == nullptr && result.objects != nullptr && self.m_Friends != nullptr)
    {
        for (size_t i = 0; i < result.objects->GetCount(); ++i)
            self.m_Friends->Add(result.objects->GetObjectAt(i));
    }
    self.m_RequestingFriendsInfo = false;
}

void GameCenterBinding::RequestFriend(const char* playerID, const char* message)
{
    m_RequestingFriend = true;
    // A composer still on screen goes; the new request takes its place.
    DropComposer();
    m_Composer = DUROZ_NEW(GameKitFriendRequestComposeViewController, kMemDefault)();
    m_Composer->SetComposeDelegate(this);
    if (playerID != nullptr)
        m_Composer->AddRecipientsWithPlayerIDs({ core::string(playerID) });
    m_Composer->SetMessage(message);
    if (ViewController* root = ViewController::GetRootViewController())
        root->PresentModalViewController(m_Composer, true);
}

void GameCenterBinding::FriendRequestComposeViewControllerDidFinish(GameKitFriendRequestComposeViewController&)
{
    if (ViewController* root = ViewController::GetRootViewController())
        root->DismissModalViewController(true);
    m_RequestingFriend = false;
}

void GameCenterBinding::DropComposer()
{
    if (m_Composer == nullptr)
        return;
    if (ViewController* presenter = m_Composer->GetPresentingViewController())
        presenter->DismissModalViewController(false);
    DUROZ_DELETE(m_Composer, kMemDefault);
    m_Composer = nullptr;
}

void GameCenterBinding::ResetForTesting()
{
    DropComposer();
    PlatformRelease(m_Friends);
    m_Friends = nullptr;
    m_RequestingFriend = false;
    m_RequestingFriendsInfo = false;
    m_Authenticating = false;
    m_Login = false;
    m_HasPlayer = false;
    m_PlayerID.clear();
    m_UserName.clear();
}
