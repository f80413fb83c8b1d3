using System.Runtime.InteropServices;

// The Game Center plugin for behaviour code: sign-in, friends and the friend-request composer.
// Everything is polled; missing texts read as empty ones.
public static class GameCenter
{
    static bool s_AuthenticationRequested;

    public static bool IsLogin()
    {
        return GameCenterBinding_IsLogin();
    }

    public static string GetUserName()
    {
        return GameCenterBinding_UserName() ?? "";
    }

    public static string GetUserId()
    {
        return GameCenterBinding_UserId() ?? "";
    }

    public static bool IsAuthenticating()
    {
        return GameCenterBinding_IsAuthenticating();
    }

    // Only the first call of the process starts authentication.
    public static void AuthenticateOnce()
    {
        if (s_AuthenticationRequested)
            return;
        s_AuthenticationRequested = true;
        GameCenterBinding_Authenticate();
    }

    public static void RequestFriendsInfo()
    {
        GameCenterBinding_ReqFriendInfo();
    }

    public static bool IsRequestingFriendsInfo()
    {
        return GameCenterBinding_IsReqFriendInfo();
    }

    // Empty while a load is under way: never a partial list.
    public static string[] GetFriendPlayerIds()
    {
        if (IsRequestingFriendsInfo())
            return new string[0];
        int count = GameCenterBinding_GetFriendCount();
        if (count < 0)
            count = 0;
        string[] ids = new string[count];
        for (int i = 0; i < count; ++i)
            ids[i] = GameCenterBinding_GetFriendPlayerId(i) ?? "";
        return ids;
    }

    public static string GetFriendPlayerName(string playerId)
    {
        if (IsRequestingFriendsInfo())
            return "";
        return GameCenterBinding_GetFriendPlayerNameById(playerId) ?? "";
    }

    // An empty id names no recipient (the player picks one in the composer).
    public static void RequestFriend(string playerId, string message)
    {
        GameCenterBinding_RequestFriend(string.IsNullOrEmpty(playerId) ? null : playerId, message);
    }

    public static bool IsRequestingFriend()
    {
        return GameCenterBinding_IsRequestFriend();
    }

    [DllImport("__Internal")]
    static extern void GameCenterBinding_Authenticate();

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool GameCenterBinding_IsAuthenticating();

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool GameCenterBinding_IsLogin();

    [DllImport("__Internal")]
    static extern string GameCenterBinding_UserName();

    [DllImport("__Internal")]
    static extern string GameCenterBinding_UserId();

    [DllImport("__Internal")]
    static extern void GameCenterBinding_ReqFriendInfo();

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool GameCenterBinding_IsReqFriendInfo();

    [DllImport("__Internal")]
    static extern int GameCenterBinding_GetFriendCount();

    [DllImport("__Internal")]
    static extern string GameCenterBinding_GetFriendPlayerId(int index);

    [DllImport("__Internal")]
    static extern string GameCenterBinding_GetFriendPlayerNameById(string playerId);

    [DllImport("__Internal")]
    static extern void GameCenterBinding_RequestFriend(string playerId, string message);

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool GameCenterBinding_IsRequestFriend();
}
