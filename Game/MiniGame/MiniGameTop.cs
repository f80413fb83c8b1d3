using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The mini game's entry scene: the player's state from the server (stocks 132, presents 67,
// records 131), the reward of a play and the plays left, the stored score; play (133, maybe
// paid), how to play, the item shop and back to the town.
public class MiniGameTop : MonoBehaviour
{
    public const string NoRecordKey = "MiniGameNoRecord";
    public const string DaysKey = "MiniGameDeadlineDays";
    public const string HoursKey = "MiniGameDeadlineHours";
    public const string DeadlineKey = "MiniGameRewardDeadline";
    public const string PlaysKey = "MiniGamePlaysLeft";
    public const string WelcomeBackKey = "MiniGameWelcomeBack";
    public const string ReplayBKey = "MiniGameReplayB";
    public const string ReplayBBoostedKey = "MiniGameReplayBBoosted";
    public const string ReplayAKey = "MiniGameReplayA";
    public const string ReplayABoostedKey = "MiniGameReplayABoosted";
    public const string PlayConfirmKey = "MiniGamePlayConfirm";
    public const string WebErrorKey = "MiniGameWebError";
    public const string ItemIconAsset = MiniGameResultScreen.ItemIconAsset;
    public const string IconSuffix = MiniGameRewardRow.IconSuffix;
    public static readonly string[] RewardSprites = { "reward_3", "reward_2", "reward_4", "reward_5" };
    // The pages beside the data folder: the first for app language 1, the second otherwise.
    public const string PageLanguage1 = "/HowToPlay/page_1.html";
    public const string PageOther = "/HowToPlay/page.html";
    public const string PageScript = "document.body.classList.add('app');";
    public const string CloseMessage = "close";
    public const string WebLogPrefix = "MiniGameTop: page says ";
    public const string NoRewardTableMessage = "MiniGameTop: no reward table";
    public const string NoRewardRowMessage = "MiniGameTop: no current reward row for game ";
    const int QueueFlag = 1000;
    static readonly Vector3 DialogPosition = new Vector3(0f, 0f, -100f);
    static readonly Vector3 ShopPosition = new Vector3(0f, 0f, -200f);

    public SysFontLabel infoLabel;
    public SysFontLabel recordLabel;
    public UIAtlasWidget rewardIcon;
    public RivizAdudiv.Object itemShopPrefab;
    public RivizAdudiv.Object itemNoticePrefab;
    public RivizAdudiv.Object firstPlayNoticePrefab;
    public GameObject playedOnlyObject1;
    public GameObject playedOnlyObject2;
    public MasterTable296 infoRow;
    public MasterTable294 rewardRow;
    public WebViewObject webView;
    public bool welcomeBack;

    static Dictionary<string, Action<MiniGameTop>> s_PageMessages;
    static Action s_InputOn;
    static Action s_FadedOutToTown;

    static Action InputOn
    {
        get { return s_InputOn ?? (s_InputOn = () => { UICamera.inputEnabled = true; }); }
    }

    static T Master<T>() where T : class
    {
        MasterTableLoader master = AppRoot.Instance.MasterData;
        return master != null ? master.Get<T>() : null;
    }

    static void SetLabel(SysFontLabel label, string text)
    {
        if (label != null)
            label.SetText(text);
    }

    static bool HowToPlaySeen() { return SaveDataStore.Data.Flags.IsSet(MiniGameController.HowToPlaySeenFlag); }

    // Plays used today: the second count when its flag is set.
    public static int PlaysUsed(LumNetMsg61 entry)
    {
        if (entry == null)
            return 0;
        return (int)(entry.daily_value_5 != 0 ? entry.daily_value_6 : entry.daily_value_4);
    }

    // The time left of a limited reward: whole days from 24 hours on, else hours (0 when past).
    public static string DeadlineText(long endTime, long now)
    {
        if (endTime == 0)
            return "";
        long hours = (endTime - now) / 3600;
        if (hours >= 24)
            return TextFormat.Of(DaysKey, hours / 24);
        return TextFormat.Of(HoursKey, Math.Max(hours, 0L));
    }

    void Start()
    {
        Application.targetFrameRate = 60;
        UICamera.inputEnabled = false;
        MasterTable295 infos = Master<MasterTable295>();
        if (infos != null)
            infoRow = infos.FindById(MiniGameData.GameId);
        SetLabel(infoLabel, "");
        if (rewardIcon != null)
            rewardIcon.enabled = false;
        if (MiniGameData.FirstVisit)
        {
            MiniGameData.FirstVisit = false;
            welcomeBack = true;
        }
        else
        {
            LumNetMsg61 entry = UserData.FindEntry(MiniGameData.GameId);
            bool firstVisit = !HowToPlaySeen() && (entry == null || entry.stamp == 0);
            if (playedOnlyObject1 != null)
                playedOnlyObject1.SetActive(!firstVisit);
            if (playedOnlyObject2 != null)
                playedOnlyObject2.SetActive(!firstVisit);
            MiniGameData.FirstVisit = firstVisit;
        }
        StartCoroutine(Setup());
        ScreenFader.Instance.FadeIn(0.5f, null);
    }

    static LumNetRequest SendPlain(LumNetCommand command)
    {
        LumNetRequest request = LumNetRequestTable.Create((int)command);
        request.Send(null, QueueFlag);
        return request;
    }

    static IMsgPack ReplyRecord(LumNetRequest request, ServerClassCode code)
    {
        IMsgPack record;
        if (request.response == null || request.response.objects == null || !request.response.objects.TryGetValue(code, out record))
            return null;
        return record;
    }

    // Without the info row there is nothing to play for: the info line stays empty and input
    // stays off, as after a failed request.
    IEnumerator Setup()
    {
        LoadingOverlay.Show();
        GC.Collect();
        MiniGameEntryListRequest entries = (MiniGameEntryListRequest)LumNetRequestTable.Create((int)LumNetCommand.MiniGameEntryList);
        entries.minigame_id = (uint)MiniGameData.GameId;
        entries.Send(null, QueueFlag);
        while (entries.busy)
            yield return null;
        if (entries.failed)
        {
            LoadingOverlay.Hide();
            yield break;
        }
        IMsgPack stocks = ReplyRecord(entries, ServerClassCode.MiniGameEntries);
        if (stocks != null)
            MiniGameData.SetItemStocks(stocks as LumNetMsg58);
        if (!MiniGameData.PresentsFetched)
        {
            LumNetRequest presents = SendPlain(LumNetCommand.FetchPresents);
            while (presents.busy)
                yield return null;
            if (presents.failed)
            {
                LoadingOverlay.Hide();
                yield break;
            }
            MiniGameData.PresentsFetched = true;
        }
        LumNetRequest status = SendPlain(LumNetCommand.MiniGameStatus);
        while (status.busy)
            yield return null;
        if (status.failed)
        {
            LoadingOverlay.Hide();
            yield break;
        }
        UserData.GetObject40();
        LumNetMsg61 entry = UserData.FindEntry(MiniGameData.GameId);
        SetLabel(recordLabel, entry != null ? entry.daily_value_1.ToString(CultureInfo.InvariantCulture) : TextFormat.Text(NoRecordKey));
        MasterTable293 rewards = Master<MasterTable293>();
        if (rewards == null)
        {
            LogUtil.LogError(NoRewardTableMessage);
            yield break;
        }
        long now = TimeUtil.GetServerNow();
        rewardRow = rewards.FindCurrent(MiniGameData.GameId, unchecked((uint)now));
        if (rewardRow == null)
        {
            LogUtil.LogError(NoRewardRowMessage + MiniGameData.GameId);
            yield break;
        }
        LoadingOverlay.Hide();
        int used = PlaysUsed(entry);
        string rewardText = MiniGameData.RewardText(infoRow);
        if (infoRow != null)
        {
            int left = infoRow.RewardLimit() - used;
            if (rewardRow.has_period != 0 && !MiniGameData.IsAtOwnLimit(rewardRow.RewardItem()))
                SetLabel(infoLabel, TextFormat.Of(DeadlineKey, rewardText, DeadlineText(rewardRow.end, now), left));
            else
                SetLabel(infoLabel, TextFormat.Of(PlaysKey, left, rewardText));
        }
        ShowRewardIcon();
        if (welcomeBack)
        {
            MessageDialog dialog = ResourceDialogs.ShowMessageByKey(WelcomeBackKey, null, false);
            while (dialog != null)
                yield return null;
        }
        if (infoRow != null)
            UICamera.inputEnabled = true;
    }

    static int FirstPositive(int[] amounts)
    {
        for (int kind = 0; kind < amounts.Length; kind++)
            if (amounts[kind] > 0)
                return kind;
        return -1;
    }

    void ShowRewardIcon()
    {
        if (infoRow == null)
            return;
        if (rewardRow == null)
        {
            LogUtil.LogError(NoRewardRowMessage + MiniGameData.GameId);
            return;
        }
        int kind = FirstPositive(rewardRow.Rewards());
        int item = kind < 0 ? rewardRow.RewardItem() : 0;
        if (kind < 0 && item > 0 && MiniGameData.IsAtOwnLimit(item))
        {
            kind = FirstPositive(infoRow.AltRewards());
            item = kind < 0 ? infoRow.AltRewardItem() : 0;
        }
        if (rewardIcon == null)
            return;
        if (kind >= 0)
        {
            rewardIcon.enabled = true;
            rewardIcon.SetSpriteName(RewardSprites[kind]);
            return;
        }
        if (item <= 0)
            return;
        string sprite = MiniGameItems.Sprite(item);
        if (sprite != null)
        {
            rewardIcon.enabled = true;
            rewardIcon.SetSpriteName(sprite);
        }
        else
            LoadItemIcon(rewardIcon, MiniGameItems.IdText(item) + IconSuffix);
    }

    void LoadItemIcon(UIAtlasWidget icon, string spriteName)
    {
        BundleSetLoader loader = AppRoot.Instance.LoaderB;
        if (loader == null)
            return;
        loader.LoadAsset(ItemIconAsset + GameConfig.AssetSuffix, (asset, failed) =>
        {
            GameObject prefab = asset as GameObject;
            if (failed || prefab == null || this == null || icon == null)
                return;
            GameObject copy = (GameObject)Instantiate(prefab);
            copy.transform.parent = transform;
            Vector3 s = icon.transform.localScale;
            icon.enabled = true;
            icon.SetAtlas(copy.GetComponent<UISpriteAtlas>());
            icon.SetSpriteName(spriteName);
            icon.SnapToPixels();
            GameObjectUtil.DoubleScaleXY(icon.transform);
            GameObjectUtil.FitScale(s.x, s.y, icon.transform);
        });
    }

    public void OnPlayButton()
    {
        UICamera.inputEnabled = false;
        int boosters = MiniGameData.ActiveBoosterCount();
        LumNetMsg61 entry = UserData.FindEntry(MiniGameData.GameId);
        if (entry != null && !entry.IsDayChanged())
        {
            string text;
            if (infoRow != null && infoRow.ReplayPriceB() > 0)
                text = TextFormat.Of(boosters > 0 ? ReplayBBoostedKey : ReplayBKey, infoRow.ReplayPriceB());
            else
                text = TextFormat.Of(boosters > 0 ? ReplayABoostedKey : ReplayAKey, infoRow != null ? infoRow.ReplayPriceA() : 0);
            ResourceDialogs.ShowConfirm(text, () => StartCoroutine(StartPlay(true)), InputOn, false);
        }
        else if (boosters > 0)
            StartCoroutine(StartPlay(false));
        else
            ResourceDialogs.ShowConfirmByKey(PlayConfirmKey, () => StartCoroutine(StartPlay(false)), InputOn, false);
    }

    GameObject Open(RivizAdudiv.Object prefab, Vector3 at)
    {
        GameObject made = prefab != null ? Instantiate(prefab) as GameObject : null;
        if (made == null)
            return null;
        made.transform.parent = transform;
        made.transform.localPosition = at;
        return made;
    }

    static IEnumerator WaitGone(GameObject popup)
    {
        while (popup != null)
            yield return null;
    }

    IEnumerator StartPlay(bool paid)
    {
        int priceB = infoRow != null ? infoRow.ReplayPriceB() : 0;
        int priceA = infoRow != null ? infoRow.ReplayPriceA() : 0;
        if (paid)
        {
            if (priceB > 0 && !UserStatus.CanPayB(priceB))
            {
                ResourceDialogs.ShowMessageByKey(MiniGameShopItem.ShortOfBKey, InputOn, false);
                yield break;
            }
            if (priceB <= 0 && !UserStatus.CanPayA(priceA))
            {
                ResourceDialogs.ShowMessageByKey(MiniGameShopItem.ShortOfAKey, InputOn, false);
                yield break;
            }
        }
        MiniGamePlayRequest play = (MiniGamePlayRequest)LumNetRequestTable.Create((int)LumNetCommand.MiniGamePlay);
        play.minigame_id = (uint)MiniGameData.GameId;
        play.Send(null, QueueFlag);
        while (play.busy)
            yield return null;
        LumNetMsg62 start = play.failed ? null : ReplyRecord(play, ServerClassCode.MiniGameResult) as LumNetMsg62;
        if (start == null)
        {
            UICamera.inputEnabled = true;
            yield break;
        }
        // The record's third number: non-zero for a free play.
        if (start.result_value_2 == 0)
        {
            if (infoRow != null)
            {
                UserStatus.ChargeA(priceA);
                UserStatus.ChargeB(priceB);
            }
        }
        else if (!HowToPlaySeen())
        {
            UICamera.inputEnabled = true;
            yield return StartCoroutine(WaitGone(Open(firstPlayNoticePrefab, DialogPosition)));
            UICamera.inputEnabled = false;
        }
        List<LumNetMsg59> received = new List<LumNetMsg59>();
        if (start.entries != null)
            foreach (LumNetMsg59 stock in start.entries)
            {
                LumNetMsg59 old = MiniGameData.FindItemStock((int)stock.game_value_1);
                int before = old != null ? old.game_value_2 : 0;
                if (old == null || before < stock.game_value_2)
                    received.Add(new LumNetMsg59 { game_value_0 = stock.game_value_0, game_value_1 = stock.game_value_1, game_value_2 = stock.game_value_2 - before });
                MiniGameData.PutItemStock(stock);
            }
        LumNetMsg61 entry = UserData.FindEntry(MiniGameData.GameId) ?? AddEntry(MiniGameData.GameId);
        entry.daily_value_3++;
        entry.stamp = unchecked((int)TimeUtil.GetServerNow());
        foreach (LumNetMsg59 item in received)
            if (item.game_value_2 > 0)
                yield return StartCoroutine(ShowItemNotice(item));
        ScreenFader.Instance.FadeOut(0.5f, () => SceneNavigator.Instance.PushScene(GameNames.Scenes.MiniGamePlay, null));
    }

    // A first play's entry joins the kept record, so the next visit finds it.
    static LumNetMsg61 AddEntry(int gameId)
    {
        LumNetMsg61 entry = new LumNetMsg61 { daily_id = (uint)gameId };
        if (UserData.Code40Data == null)
            UserData.Code40Data = new LumNetMsg60 { entries = new LumNetMsg61[0] };
        List<LumNetMsg61> all = new List<LumNetMsg61>(UserData.Code40Data.entries ?? new LumNetMsg61[0]);
        all.Add(entry);
        UserData.Code40Data.entries = all.ToArray();
        return entry;
    }

    IEnumerator ShowItemNotice(LumNetMsg59 item)
    {
        GameObject made = Open(itemNoticePrefab, DialogPosition);
        MiniGameItemNotice notice = made != null ? made.GetComponent<MiniGameItemNotice>() : null;
        if (notice != null)
            notice.Set((int)item.game_value_1, item.game_value_2);
        yield return StartCoroutine(WaitGone(made));
    }

    // The data folder ends in "/Data": the pages lie beside it.
    public static string HowToPlayUrl(string dataPath, int language)
    {
        string folder = dataPath != null && dataPath.Length >= 5 ? dataPath.Substring(0, dataPath.Length - 5) : "";
        return folder + (language == 1 ? PageLanguage1 : PageOther);
    }

    public void OnHowToPlayButton()
    {
        UICamera.inputEnabled = false;
        if (webView == null)
            webView = gameObject.AddComponent<WebViewObject>();
        webView.Init(TextFormat.Text(WebErrorKey), "", OnWebViewMessage);
        webView.LoadURL(HowToPlayUrl(Application.dataPath, AppLanguage.FromSystemLanguage()));
        webView.SetVisibility(true);
        webView.SetVisibilityButton(true);
        RuntimePlatform platform = Application.platform;
        if ((int)platform == 0 || (int)platform == 1 || (int)platform == 8)
            webView.EvaluateJS(PageScript);
    }

    public void OnWebViewMessage(string message)
    {
        LogUtil.Log(WebLogPrefix + message);
        if (s_PageMessages == null)
            s_PageMessages = new Dictionary<string, Action<MiniGameTop>> { { CloseMessage, top => top.ClosePage() } };
        Action<MiniGameTop> handler;
        if (message != null && s_PageMessages.TryGetValue(message, out handler))
            handler(this);
    }

    void ClosePage()
    {
        LogUtil.Log(WebLogPrefix + "closing");
        if (webView != null)
            Destroy(webView);
        webView = null;
        UICamera.inputEnabled = true;
    }

    public void OnItemShopButton()
    {
        GameObject shop = Open(itemShopPrefab, ShopPosition);
        MiniGameItemShopPanel panel = shop != null ? shop.GetComponent<MiniGameItemShopPanel>() : null;
        if (panel != null)
            panel.itemIds = new[] { MiniGameDataStatics.ItemColourClear, MiniGameDataStatics.ItemRefresh, MiniGameDataStatics.ItemTimePlus };
    }

    public void OnBackButton()
    {
        UICamera.inputEnabled = false;
        Application.targetFrameRate = -1;
        if (s_FadedOutToTown == null)
            s_FadedOutToTown = () =>
            {
                if (SoundPlayer.Instance != null)
                    SoundPlayer.Instance.ClearChildren();
                MiniGameData.Discard();
                SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Town, null);
            };
        ScreenFader.Instance.FadeOut(0.5f, s_FadedOutToTown);
    }
}
