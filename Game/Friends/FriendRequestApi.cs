using System;

// The friend commands that act on another player (74 to 78): each sends its command, reloads the
// friend list (71) and tells the outcome by a message naming the player, then completes its
// caller exactly once. A failure with the command's own special code counts as done: the list
// is reloaded silently.
public static class FriendRequestApi
{
    public const string Text74Key = "friend_request_sent";
    public const string Text75Key = "friend_request_done";
    public const string Text76Key = "friend_request_cancelled";
    const int QueueFlag = 1000;
    const int SpecialOf74And76 = 165;
    const int SpecialOf75To78 = 169;

    sealed class Call
    {
        public Action onDone;
        public string name;
        public bool special;

        public void Done()
        {
            if (onDone != null)
                onDone();
        }
    }

    public static void SendCommand74(uint userId, string name, Action onDone) { Send(74, userId, name, onDone, SpecialOf74And76, Text74Key); }
    public static void SendCommand75(uint userId, string name, Action onDone) { Send(75, userId, name, onDone, SpecialOf75To78, Text75Key); }
    public static void SendCommand76(uint userId, string name, Action onDone) { Send(76, userId, name, onDone, SpecialOf74And76, Text76Key); }
    public static void SendCommand77(uint userId, string name, Action onDone) { Send(77, userId, name, onDone, SpecialOf75To78, Text75Key); }
    public static void SendCommand78(uint userId, string name, Action onDone) { Send(78, userId, name, onDone, SpecialOf75To78, Text75Key); }

    static void Send(int command, uint userId, string name, Action onDone, int specialCode, string messageKey)
    {
        Call call = new Call { onDone = onDone, name = name, special = false };
        TargetUserParams request = (TargetUserParams)LumNetRequestTable.Create(command);
        request.target_user_id = userId;
        request.Send(delegate(bool failed, LumNetResponse response)
        {
            if (failed)
            {
                if (response == null || (int)response.GetResultCode() != specialCode)
                {
                    call.Done();
                    return;
                }
                call.special = true;
            }
            RefreshFriends(delegate(bool failed71)
            {
                if (!failed71 && !call.special)
                    ResourceDialogs.ShowMessage(TextFormat.Of(messageKey, call.name), null, true);
                call.Done();
            });
        }, QueueFlag);
    }

    // Command 71; on success the friend list record is read again into the user data.
    public static void RefreshFriends(Action<bool> onDone)
    {
        LumNetRequest request = LumNetRequestTable.Create(71);
        request.Send(delegate(bool failed, LumNetResponse response)
        {
            if (!failed)
                UserData.GetObject34();
            if (onDone != null)
                onDone(failed);
        }, QueueFlag);
    }
}
