using System;
using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

// The dialog of one login bonus reward: its name, amount and icon, and three share buttons. Each
// channel's share is reported to the server once per day (124, 125, 126); a shared channel's
// button is off for that day.
public class ExternalContentScreen : MonoBehaviour
{
    public const string TitleKey = "login_bonus_reward_title";
    public const string CatchUpTitleKey = "login_bonus_reward_title_caught_up";
    public const string NameKeyPrefix = "login_bonus_reward_name_";
    public const string RewardKey = "login_bonus_reward";
    public const string ItemNoteKey = "login_bonus_reward_item_note";
    public const string ShareKeyDay = "login_bonus_share_day";
    public const string ShareKeyCaughtUp = "login_bonus_share_caught_up";
    public const string ShareKeyPast = "login_bonus_share_past";
    public const string ShareFailedKey = "login_bonus_share_failed";
    public const string AppShareQuestionKey = "login_bonus_app_share";
    public const string AppShareNoteKey = "login_bonus_app_share_note";
    public const string ThanksButtonPath = "Panel/CloseButton";
    public const string ThanksCloseMessage = "OnThanksClose";
    public static readonly string[] ChannelMessages = { "OnChannel1", "OnChannel2", "OnChannel3" };
    public static readonly string[] DoneSprites = { "share_done_1", "share_done_2", "share_done_3" };
    static readonly int[] ShareCommands = { 124, 125, 126 };
    const int QueueOrder = 1000;

    public UIAtlasWidget[] doneSprites = new UIAtlasWidget[3];
    public ButtonMessageSender[] channelButtons = new ButtonMessageSender[3];
    public SysFontLabel titleLabel;
    public SysFontLabel rewardLabel;
    public UIAtlasWidget rewardIcon;
    public GameObject shareDialogPrefab;
    public GameObject thanksPanelPrefab;
    public tm_login_bonus_item_info_list row;
    public PopupController owner;
    public string rewardName = "";
    public Action thanksClosed;
    public GameObject thanksPanel;
    public int type;
    public int rewardKind;
    public bool closed;

    public void Setup(int type, tm_login_bonus_item_info_list row, int rewardKind, PopupController owner)
    {
        this.type = type;
        this.row = row;
        this.rewardKind = rewardKind;
        this.owner = owner;
    }

    static LoginBonusState State { get { return UserData.LoginBonusData; } }

    bool IsShared(int channel)
    {
        return State != null && row != null && State.GetSharedDay(channel) == LoginBonusReward.Day(row);
    }

    void Start()
    {
        closed = false;
        StartCoroutine(CloseRoutine());
        if (titleLabel != null)
            titleLabel.SetText(TextFormat.Text(rewardKind == 1 ? CatchUpTitleKey : TitleKey));
        if (row == null)
            return;
        int amount = LoginBonusReward.Amount(row, type);
        if (type == LoginBonusReward.Item)
        {
            rewardName = TextFormat.ItemName(unchecked((uint)LoginBonusReward.ItemId(row)));
            if (rewardIcon != null)
                StartCoroutine(LoginBonusReward.LoadItemIcon(owner, rewardIcon, LoginBonusReward.ItemId(row), () => closed));
        }
        else
        {
            rewardName = TextFormat.Text(NameKeyPrefix + type.ToString(CultureInfo.InvariantCulture));
            if (rewardIcon != null)
                rewardIcon.SetSpriteName(LoginBonusReward.AmountIcon(type));
        }
        string text = TextFormat.Of(RewardKey, rewardName, amount);
        if (type == LoginBonusReward.Item)
            text += ShareRewards.NoteSeparator + TextFormat.Text(ItemNoteKey);
        if (rewardLabel != null)
            rewardLabel.SetText(text);
        for (int i = 0; i < channelButtons.Length; i++)
        {
            ButtonMessageSender button = channelButtons[i];
            if (button == null)
                continue;
            button.target = gameObject;
            if (IsShared(i + 1))
                MarkShared(i + 1);
        }
        UICamera.inputEnabled = true;
    }

    // The channel's button off for the day and its done sprite shown.
    void MarkShared(int channel)
    {
        ButtonMessageSender button = channelButtons[channel - 1];
        if (button != null)
        {
            button.enabled = false;
            button.target = null;
        }
        UIAtlasWidget done = doneSprites[channel - 1];
        if (done != null)
            done.SetSpriteName(DoneSprites[channel - 1]);
    }

    public string ShareText()
    {
        switch (rewardKind)
        {
            case 0: return TextFormat.Of(ShareKeyDay, row != null ? LoginBonusReward.Day(row) : 0, rewardName);
            case 1: return TextFormat.Of(ShareKeyCaughtUp, rewardName);
            case 2: return TextFormat.Of(ShareKeyPast, rewardName);
            default: return "";
        }
    }

    public void OnChannel1() { ShareOnService(1); }
    public void OnChannel2() { ShareOnService(2); }

    void ShareOnService(int channel)
    {
        if (IsShared(channel) || row == null)
            return;
        UICamera.inputEnabled = true;
        if (shareDialogPrefab == null)
            return;
        GameObject clone = (GameObject)Instantiate(shareDialogPrefab);
        clone.transform.parent = transform;
        ShareDialog dialog = clone.GetComponent<ShareDialog>();
        if (dialog == null)
            return;
        dialog.Setup(channel, failed => OnShareResult(channel, failed), () => UICamera.inputEnabled = true, ShareText(), "");
    }

    void OnShareResult(int channel, bool failed)
    {
        if (this == null)
            return;
        if (failed)
        {
            ResourceDialogs.ShowMessageByKey(ShareFailedKey, () => UICamera.inputEnabled = true, false);
            return;
        }
        SendShare(channel, () => ShowThanks(() => MarkDay(channel)));
    }

    // The share's report; the action runs on a good reply, UI input comes back on a failed one.
    void SendShare(int channel, Action onGood)
    {
        ContentShareParams request = (ContentShareParams)LumNetRequestTable.Create(ShareCommands[channel - 1]);
        request.target_id = unchecked((uint)row.bonus_id);
        request.target_number = unchecked((short)LoginBonusReward.Day(row));
        request.Send((failed, reply) =>
        {
            if (this == null)
                return;
            if (failed)
                UICamera.inputEnabled = true;
            else
                onGood();
        }, QueueOrder);
    }

    void MarkDay(int channel)
    {
        if (State != null && row != null)
            State.SetSharedDay(channel, LoginBonusReward.Day(row));
        UIAtlasWidget done = doneSprites[channel - 1];
        if (done != null)
            done.SetSpriteName(DoneSprites[channel - 1]);
    }

    public void OnChannel3()
    {
        if (IsShared(3) || row == null)
            return;
        ResourceDialogs.ShowMessageByKey(AppShareQuestionKey, ShareInApp, false);
    }

    void ShareInApp()
    {
        if (this == null)
            return;
        string text = ShareRewards.WithNote(ShareText(), AppShareNoteKey);
        if (!SysDevice.CanOpenURL(ExternalApp.TextSchemePrefix))
        {
            ExternalApp.OpenWithText(text);
            UICamera.inputEnabled = true;
            return;
        }
        UICamera.inputEnabled = false;
        SendShare(3, () =>
        {
            ExternalApp.OpenWithText(text);
            MarkDay(3);
            UICamera.inputEnabled = true;
        });
    }

    void ShowThanks(Action onClosed)
    {
        thanksPanel = ShareRewards.OpenPopup(thanksPanelPrefab, gameObject, ThanksButtonPath, ThanksCloseMessage);
        if (thanksPanel != null)
            thanksClosed = onClosed;
    }

    public void OnThanksClose()
    {
        if (thanksClosed != null)
            thanksClosed();
        thanksClosed = null;
        if (thanksPanel != null)
            Destroy(thanksPanel);
        thanksPanel = null;
    }

    public void OnCloseButton()
    {
        closed = true;
    }

    IEnumerator CloseRoutine()
    {
        while (!closed)
            yield return null;
        Destroy(gameObject);
    }
}
