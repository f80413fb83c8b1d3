using System;
using RivizAdudiv;

// The friend commands that act on another player. Each sends its command, reloads the friend
// list on success, tells the player the outcome naming the other player, then completes the
// caller. A failure with the command's own result code reloads the list silently.
public static class FriendRequestApi
{
    public const int QueueFlag = 1000;
    public const string Text74 = "friend_request_sent";
    public const string Text75 = "friend_request_done";
    public const string Text76 = "friend_request_accepted";

    class Call
    {
        public Action onDone;
        public string name;
        public bool special;
    }

    public static void SendCommand74(uint userNumber, string name, Action onDone)
    {
        Send(LumNetCommand.FriendAction74, userNumber, name, onDone, ServerResultCode.AlreadyFriends, Text74);
    }

    public static void SendCommand75(uint userNumber, string name, Action onDone)
    {
        Send(LumNetCommand.FriendAction75, userNumber, name, onDone, ServerResultCode.FriendNotPlaying, Text75);
    }

    public static void SendCommand76(uint userNumber, string name, Action onDone)
    {
        Send(LumNetCommand.FriendAction76, userNumber, name, onDone, ServerResultCode.AlreadyFriends, Text76);
    }

    public static void SendCommand77(uint userNumber, string name, Action onDone)
    {
        Send(LumNetCommand.FriendAction77, userNumber, name, onDone, ServerResultCode.FriendNotPlaying, Text75);
    }

    public static void SendCommand78(uint userNumber, string name, Action onDone)
    {
        Send(LumNetCommand.FriendAction78, userNumber, name, onDone, ServerResultCode.FriendNotPlaying, Text75);
    }

    static void Send(LumNetCommand command, uint userNumber, string name, Action onDone, ServerResultCode special, string textKey)
    {
        Call call = new Call { onDone = onDone, name = name, special = false };
        TargetUserParams request = (TargetUserParams)LumNetRequestTable.Create((int)command);
        request.target_user_id = userNumber;
        request.Send((failed, response) => OnReply(call, failed, response, special, textKey), QueueFlag);
    }

    static void OnReply(Call call, bool failed, LumNetResponse response, ServerResultCode special, string textKey)
    {
        if (failed)
        {
            if (response == null || response.GetResultCode() != special)
            {
                if (call.onDone != null)
                    call.onDone();
                return;
            }
            call.special = true;
        }
        RefreshFriends(failed71 =>
        {
            if (!failed71 && !call.special)
                ResourceDialogs.ShowMessage(TextFormat.Of(textKey, call.name), null, true);
            if (call.onDone != null)
                call.onDone();
        });
    }

    public static void RefreshFriends(Action<bool> onDone)
    {
        LumNetRequest request = LumNetRequestTable.Create((int)LumNetCommand.FetchFriendList);
        request.Send((failed, response) =>
        {
            if (!failed)
                UserData.GetObject34();
            if (onDone != null)
                onDone(failed);
        }, QueueFlag);
    }
}
