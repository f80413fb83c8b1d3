// The Game Center plugin's flat entry points over the shared binding. Texts in are UTF-8;
// a returned text is a malloc'd copy that the managed runtime frees, null for none.
#include "Plugins/GameCenter/GameCenterBinding.h"
#include "Plugins/PluginStrings.h"

namespace
{
    GameCenterBinding& Binding()
    {
        return GameCenterBinding::SharedInstance();
    }

    char* CopyOrNull(const core::string* text)
    {
        return text != nullptr ? CopyUtf8String(*text) : nullptr;
    }

    GameKitPlayer* FriendAt(size_t index)
    {
        PlatformArray* friends = Binding().GetFriends();
        return friends != nullptr ? static_cast<GameKitPlayer*>(friends->GetObjectAt(index)) : nullptr;
    }
}

extern "C" void GameCenterBinding_Authenticate()
{
    Binding().Authenticate();
}

extern "C" unsigned char GameCenterBinding_IsAuthenticating()
{
    return Binding().IsAuthenticating() ? 1 : 0;
}

extern "C" unsigned char GameCenterBinding_IsLogin()
{
    return Binding().IsLogin() ? 1 : 0;
}

extern "C" char* GameCenterBinding_UserName()
{
    return CopyOrNull(Binding().GetUserName());
}

extern "C" char* GameCenterBinding_UserId()
{
    return CopyOrNull(Binding().GetPlayerID());
}

extern "C" void GameCenterBinding_ReqFriendInfo()
{
    Binding().LoadFriends();
}

extern "C" unsigned char GameCenterBinding_IsReqFriendInfo()
{
    return Binding().IsRequestingFriendsInfo() ? 1 : 0;
}

extern "C" int GameCenterBinding_GetFriendCount()
{
    PlatformArray* friends = Binding().GetFriends();
    return friends != nullptr ? int(friends->GetCount()) : 0;
}

// The index is taken unsigned: a negative one is past the end.
extern "C" char* GameCenterBinding_GetFriendPlayerId(int index)
{
    GameKitPlayer* player = FriendAt(size_t(unsigned(index)));
    return player != nullptr ? CopyUtf8String(player->playerID) : nullptr;
}

extern "C" char* GameCenterBinding_GetFriendPlayerNameById(const char* playerId)
{
    core::string wanted;
    PlatformArray* friends = Binding().GetFriends();
    if (friends == nullptr || !ReadUtf8Argument(playerId, wanted))
        return nullptr;
    for (size_t i = 0; i < friends->GetCount(); ++i)
    {
        GameKitPlayer* player = static_cast<GameKitPlayer*>(friends->GetObjectAt(i));
        if (player->playerID == wanted)
            return CopyUtf8String(player->alias);
    }
    return nullptr;
}

extern "C" void GameCenterBinding_RequestFriend(const char* playerId, const char* message)
{
    core::string id;
    core::string text;
    const bool hasId = ReadUtf8Argument(playerId, id);
    const bool hasText = ReadUtf8Argument(message, text);
    Binding().RequestFriend(hasId ? id.c_str() : nullptr, hasText ? text.c_str() : nullptr);
}

extern "C" unsigned char GameCenterBinding_IsRequestFriend()
{
    return Binding().IsRequestingFriend() ? 1 : 0;
}
