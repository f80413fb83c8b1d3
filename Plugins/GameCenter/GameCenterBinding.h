// The Game Center plugin's native half: one shared binding over the kit's local player, its
// friends and the friend-request composer. Results are flags and lists that behaviour code
// polls; the kit's completions arrive on the main thread. Main thread only.
#pragma once

#include "Platform/GameKit/GameKitSession.h"
#include "Runtime/Core/Utility/CoreString.h"

class GameCenterBinding : public GameKitFriendRequestComposeDelegate
{
public:
    static GameCenterBinding& SharedInstance();

    void Authenticate();
    void LoadFriends();
    void LoadPlayers(PlatformArray* playerIDs);
    // A null player id adds no recipient; a null message sets an empty one.
    void RequestFriend(const char* playerID, const char* message);
    void FriendRequestComposeViewControllerDidFinish(GameKitFriendRequestComposeViewController& controller) override;

    bool IsRequestingFriend() const { return m_RequestingFriend; }
    bool IsRequestingFriendsInfo() const { return m_RequestingFriendsInfo; }
    bool IsAuthenticating() const { return m_Authenticating; }
    bool IsLogin() const { return m_Login; }
    // Null when none.
    const core::string* GetPlayerID() const { return m_HasPlayer ? &m_PlayerID : nullptr; }
    const core::string* GetUserName() const { return m_HasPlayer ? &m_UserName : nullptr; }
    // Null before the first friend load.
    PlatformArray* GetFriends() const { return m_Friends; }

    // Test control: back to the state of a new process.
    void ResetForTesting();

private:
    GameCenterBinding() = default;
    ~GameCenterBinding();
    static void AuthenticateCompleted(void* context, const GameKitResult& result);
    static void AuthenticateHandler(void* context, ViewController* viewController, PlatformError* error);
    static void FriendsLoaded(void* context, const GameKitResult& result);
    static void PlayersLoaded(void* context, const GameKitResult& result);
    void TakeLocalPlayer();
    void DropComposer();

    bool m_RequestingFriend = false;
    bool m_RequestingFriendsInfo = false;
    bool m_Authenticating = false;
    bool m_Login = false;
    bool m_HasPlayer = false;
    PlatformArray* m_Friends = nullptr;
    core::string m_PlayerID;
    core::string m_UserName;
    GameKitFriendRequestComposeViewController* m_Composer = nullptr;
};
