using System;
using System.Collections.Generic;
using RivizAdudiv;

namespace DurozTests
{
    // Drives the managed Game Center plugin and the Game Center sign-in component for the
    // plugins' hosted tests; the game server and the dialogs are FacebookProbe's.
    public static class GameCenterProbe
    {

        public static void StartMode(int mode, string message)
        {
            Action<LUMGameCenter> callback = component => SocialProbe.Record(
                "failed=" + component.IsFailed + " friends=" + string.Join(",", component.FriendIds.ToArray()) +
                " dialog=" + FacebookProbe.LatestDialog() + " requesting=" + GameCenter.IsRequestingFriend());
            if (message != null)
                LUMGameCenter.CreateWithCallback((LUMGameCenter.Mode)mode, message, callback);
            else
                LUMGameCenter.Create((LUMGameCenter.Mode)mode, callback);
        }

        public static string TakeCallbacks()
        {
            return SocialProbe.TakeCallbacks();
        }

        public static string ModeObject()
        {
            return SocialProbe.ModeObject(LUMGameCenter.ObjectName);
        }

        public static void AuthenticateOnce()
        {
            GameCenter.AuthenticateOnce();
        }

        public static void RememberPlayer(string id)
        {
            UserData.GameCenterId = id;
        }

        public static string RememberedPlayer()
        {
            UserData.GetGameCenterId();
            return UserData.GameCenterId;
        }

        public static bool IsOwn(string id)
        {
            return UserData.IsOwnGameCenterId(id);
        }

        // "name=[..] id=[..] login=.. auth=.." with null shown as <null>.
        public static string Player()
        {
            return "name=[" + (GameCenter.GetUserName() ?? "<null>") + "] id=[" + (GameCenter.GetUserId() ?? "<null>") +
                   "] login=" + GameCenter.IsLogin() + " auth=" + GameCenter.IsAuthenticating();
        }

        public static void LoadFriends()
        {
            GameCenter.RequestFriendsInfo();
        }

        // "loading=.. n:[ids] name(G:2)=[..]".
        public static string Friends()
        {
            string[] ids = GameCenter.GetFriendPlayerIds();
            return "loading=" + GameCenter.IsRequestingFriendsInfo() + " " + ids.Length + ":[" + string.Join(",", ids) +
                   "] name(G:2)=[" + GameCenter.GetFriendPlayerName("G:2") + "]";
        }

        public static void RequestFriend(string id, string message)
        {
            GameCenter.RequestFriend(id, message);
        }

        public static void AddSavedGameCenterAccount(int id, string label, string playerId, string facebookId)
        {
            SaveDataStore.Data.Accounts.Add(id, label, 0, null, null, facebookId, facebookId != null ? "F " + label : null,
                                            playerId, playerId != null ? "G " + label : null);
        }

        // "id:label:value:facebook:gameCenter/name|..." in list order.
        public static string SavedAccounts()
        {
            List<string> all = new List<string>();
            foreach (SaveDataList.Entry entry in SaveDataStore.Data.Accounts.GetItems())
                all.Add(entry.AccountId + ":" + entry.Label + ":" + entry.Value + ":" + (entry.FacebookLink1 ?? "-") + ":" +
                        (entry.GameCenterLink1 ?? "-") + "/" + (entry.GameCenterLink2 ?? "-"));
            return string.Join("|", all.ToArray());
        }
    }
}
