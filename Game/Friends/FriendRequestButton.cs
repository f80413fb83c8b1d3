using System;
using RivizAdudiv;

// The player search panel: finds a player by the typed text (command 80), asks whether to
// visit the first one found, and opens that town.
public class FriendRequestButton : MonoBehaviour
{
    public const string EnterTextKey = "friend_search_enter_text";
    public const string NotFoundKey = "friend_search_not_found";
    public const string OwnNumberKey = "friend_search_own_number";
    public const string QuestionKey = "friend_search_question";
    const int QueueFlag = 1000;
    const int NotFoundCode = 30;
    const float FadeSeconds = 0.5f;

    public UITextEntry searchInput;

    static Action<bool, LumNetResponse> s_OnReply;
    static Action s_InputOn;
    static Action s_InputOnAfterMessage;

    // The player found by the running search.
    sealed class Found
    {
        public uint userId;
        public string name;
    }

    static Found s_Found;

    void Start()
    {
        UICamera.inputEnabled = true;
    }

    static Action InputOn()
    {
        if (s_InputOn == null)
            s_InputOn = delegate { UICamera.inputEnabled = true; };
        return s_InputOn;
    }

    public void OnSearchClicked()
    {
        string text = searchInput != null ? searchInput.GetText() : null;
        if (string.IsNullOrEmpty(text))
        {
            ResourceDialogs.ShowMessageByKey(EnterTextKey, null, false);
            return;
        }
        UICamera.inputEnabled = false;
        FindPlayerByTextRequest request = (FindPlayerByTextRequest)LumNetRequestTable.Create(80);
        request.search_text = text;
        request.result_texts[(ServerResultCode)NotFoundCode] = TextFormat.Text(NotFoundKey);
        if (s_OnReply == null)
            s_OnReply = OnSearchReply;
        request.Send(s_OnReply, QueueFlag);
    }

    public static void OnSearchReply(bool failed, LumNetResponse response)
    {
        if (failed)
        {
            UICamera.inputEnabled = true;
            return;
        }
        IMsgPack record = null;
        if (response != null && response.objects != null)
            response.objects.TryGetValue(ServerClassCode.FriendRequests, out record);
        LumNetMsg74 players = record as LumNetMsg74;
        if (players == null || players.entries == null || players.entries.Length == 0)
        {
            UICamera.inputEnabled = true;
            ResourceDialogs.ShowMessageByKey(NotFoundKey, null, false);
            return;
        }
        LumNetMsg75 player = players.entries[0];
        LumNetMsg73 own = UserData.Code1Data;
        if (own != null && own.status_value_1 == player.player_id)
        {
            if (s_InputOnAfterMessage == null)
                s_InputOnAfterMessage = delegate { UICamera.inputEnabled = true; };
            ResourceDialogs.ShowMessageByKey(OwnNumberKey, s_InputOnAfterMessage, false);
            return;
        }
        s_Found = new Found { userId = player.player_id, name = player.player_text };
        ResourceDialogs.ShowConfirm(TextFormat.Of(QuestionKey, player.player_text), VisitFound, InputOn(), true);
    }

    static void VisitFound()
    {
        Found found = s_Found;
        if (found == null)
            return;
        if (Application.loadedLevelName == GameNames.Scenes.FriendList)
            FriendList.SetReturnMode(2);
        UICamera.inputEnabled = false;
        ScreenFader.Instance.FadeOut(FadeSeconds, delegate { FriendList.VisitPlayerTown(found.userId); });
    }

    public void Close()
    {
        Destroy(gameObject);
    }
}
