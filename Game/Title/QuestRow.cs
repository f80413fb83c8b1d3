using System;
using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// One row of the quest screen: the description, its progress or its reward, the chain of reward
// messages of a claim and the detail popup that says where the target item can be had now.
public class QuestRow : MonoBehaviour
{
    public const string ItemIdFormat = TextFormat.ItemIdFormat;
    public const string NumberFormat = "D3";
    public const string DescriptionPrefix = "quest_desc_";
    public const string ProgressPrefix = "quest_progress_";
    public const string DaysKey = "quest_days_left";
    public const string HoursKey = "quest_hours_left";
    public const string AreaKeyPrefix = "quest_area_";
    public const string CharaKeyPrefix = "quest_chara_";
    public const string ExpMessageKey = "quest_reward_exp";
    public const string CountAMessageKey = "quest_reward_count_a";
    public const string CountBMessageKey = "quest_reward_count_b";
    public const string ItemMessageKey = "quest_reward_item";
    public const string DetailCountBKey = "quest_detail_count_b";
    public const string DetailCountAKey = "quest_detail_count_a";
    public const string DetailExpKey = "quest_detail_exp";
    public const string DetailFrameKey = "quest_detail_reward";
    public const string HintPrefix = "quest_hint_";
    public const string DefaultHintKey = "quest_hint_default";
    public const string ShopHintKey = "quest_hint_shop";
    public const string ShopHintType2Key = "quest_hint_shop_2";
    public const string GachaHintKey = "quest_hint_gacha";
    public const string PeriodHintKey = "quest_hint_period";
    public const string QuestHintKey = "quest_hint_quest";
    public const string CountBSprite = "icon_count_b";
    public const string CountASprite = "icon_count_a";
    public const string ExpSprite = "icon_exp";
    public const string IconSuffix = "_icon";
    // The detail popup and its children.
    public const string PopupName = "QuestDetail";
    public const string PopupCloseName = "CloseButton";
    public const string PopupIconName = "Icon";
    public const string PopupHintName = "Hint";
    public const string PopupRewardName = "Reward";

    public SysFontLabel progressLabel;
    public UIPositionControl progressBar;
    public SysFontLabel descriptionLabel;
    public SysFontLabel hintLabel;
    public SysFontLabel rewardLabel;
    public GameObject detailButton;
    public GameObject claimGroup;
    public UIAtlasWidget rewardIcon;
    public UIAtlasWidget popupIcon;
    public QuestScreen screen;
    public GameObject popupPrefab;
    public quest_info quest;
    public bool destroyed;

    public quest_info Quest
    {
        get { return quest; }
        set { quest = value; }
    }

    static string ItemName(int id)
    {
        return TextFormat.ItemName(unchecked((uint)id));
    }

    static string Number(int value)
    {
        return value.ToString(NumberFormat, CultureInfo.InvariantCulture);
    }

    static string Decimal(long value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }

    static bool HasItemReward(MasterTable322 m)
    {
        return m.column_9 > 0 && m.column_10 > 0;
    }

    void OnDestroy()
    {
        destroyed = true;
    }

    public void Setup(quest_info shown, QuestScreen owner)
    {
        quest = shown;
        screen = owner;
        FillDescription();
        int rate = Math.Min(quest.GetProgressRate(), 100);
        if (rate == 100)
            ShowComplete();
        else
            ShowProgress(rate);
        ButtonMessageSender sender = detailButton != null ? detailButton.GetComponent<ButtonMessageSender>() : null;
        if (sender != null)
            sender.target = gameObject;
    }

    public void ShowProgress(int rate)
    {
        if (claimGroup != null)
            claimGroup.SetActive(false);
        if (progressBar != null)
            progressBar.SetValue(rate / 100f);
        MasterTable322 master = quest.GetMaster();
        if (progressLabel != null && master != null)
            progressLabel.SetText(TextFormat.Of(ProgressPrefix + Number(master.column_3), Decimal(quest.GetRemaining())));
    }

    public void ShowComplete()
    {
        if (detailButton != null)
            detailButton.SetActive(false);
        MasterTable322 m = quest.GetMaster();
        if (m == null || rewardIcon == null)
            return;
        if (HasItemReward(m))
            StartCoroutine(ShowItemIcon(m.column_9, rewardIcon));
        else if (m.column_5 > 0)
            rewardIcon.SetSpriteName(CountBSprite);
        else if (m.column_6 > 0)
            rewardIcon.SetSpriteName(CountASprite);
        else if (m.column_7 > 0)
            rewardIcon.SetSpriteName(ExpSprite);
    }

    // The description's arguments by the row's quest type (value 11).
    public static object[] DescriptionArguments(MasterTable322 m)
    {
        int type = m.column_11;
        switch (type)
        {
            case 0:
                return new object[] { ItemName(m.column_12), Decimal(m.column_13) };
            case 1:
            {
                MasterTable331 unlocks = quest_info.UnlockTable();
                MasterTable332 row = unlocks != null ? unlocks.FindById(m.column_12 + m.column_13 - 1) : null;
                if (row == null)
                    return new object[] { ItemName(m.column_12), Decimal(m.column_13) };
                return new object[] { ItemName(m.column_12), Decimal(m.column_13), Decimal(row.required_level) };
            }
            case 2:
                return new object[] { ItemName(m.column_12), ItemName(m.column_13) };
            case 4:
                return new object[] { TextFormat.Text(AreaKeyPrefix + Number(m.column_12)) };
            case 12:
                return new object[] { TextFormat.Text(CharaKeyPrefix + m.column_12.ToString(ItemIdFormat, CultureInfo.InvariantCulture)), Decimal(m.column_13) };
            case 15:
                return new object[] { ItemName(m.column_12), Decimal(m.column_13 - m.column_14) };
            default:
                return type >= 0 && type < 20 ? new object[] { Decimal(m.column_12) } : new object[0];
        }
    }

    // The arguments, then the time left when the quest ends.
    public static object[] DescriptionWithTime(MasterTable322 m, long now)
    {
        object[] arguments = DescriptionArguments(m);
        if (m.end == 0)
            return arguments;
        object[] all = new object[arguments.Length + 1];
        arguments.CopyTo(all, 0);
        all[arguments.Length] = TimeLeft(m, now);
        return all;
    }

    // The days text from 24 hours on, else the hours (never below 0).
    public static string TimeLeft(MasterTable322 m, long now)
    {
        int hours = unchecked((int)(m.end - now)) / 3600;
        if (hours >= 24)
            return TextFormat.Of(DaysKey, Decimal(hours / 24));
        return TextFormat.Of(HoursKey, Decimal(Math.Max(hours, 0)));
    }

    public void FillDescription()
    {
        MasterTable322 m = quest.GetMaster();
        if (m == null || descriptionLabel == null)
            return;
        descriptionLabel.SetText(TextFormat.Of(DescriptionPrefix + Number(m.column_3), DescriptionWithTime(m, TimeUtil.GetServerNow())));
    }

    IEnumerator WaitForAtlas(UIAtlasWidget widget)
    {
        while (screen == null || screen.iconAtlas == null)
        {
            if (widget != null)
                widget.enabled = false;
            yield return null;
            if (destroyed || widget == null)
                yield break;
        }
    }

    public IEnumerator ShowItemIcon(int itemId, UIAtlasWidget widget)
    {
        yield return StartCoroutine(WaitForAtlas(widget));
        if (destroyed || widget == null || screen == null || screen.iconAtlas == null)
            yield break;
        ShowIcon(widget, screen.iconAtlas, itemId.ToString(ItemIdFormat, CultureInfo.InvariantCulture) + IconSuffix);
    }

    public IEnumerator ShowSpriteIcon(string sprite, UIAtlasWidget widget)
    {
        yield return StartCoroutine(WaitForAtlas(widget));
        if (destroyed || widget == null || screen == null || screen.iconAtlas == null)
            yield break;
        ShowIcon(widget, null, sprite);
    }

    static void ShowIcon(UIAtlasWidget widget, UISpriteAtlas atlas, string sprite)
    {
        Transform t = widget.transform;
        Vector3 kept = t.localScale;
        widget.enabled = true;
        if (atlas != null)
            widget.SetAtlas(atlas);
        widget.SetSpriteName(sprite);
        widget.SnapToPixels();
        GameObjectUtil.DoubleScaleXY(t);
        GameObjectUtil.FitScale(kept.x, kept.y, t);
    }

    public void OnClaimButton()
    {
        UICamera.inputEnabled = false;
        ClaimChain();
    }

    public void ClaimChain()
    {
        Action next = ClaimFinal;
        MasterTable322 m = quest.GetMaster();
        if (m != null)
        {
            if (m.column_7 > 0)
                next = MessageStep(TextFormat.Of(ExpMessageKey, Decimal(m.column_7)), next);
            if (m.column_6 > 0)
                next = MessageStep(TextFormat.Of(CountAMessageKey, Decimal(m.column_6)), next);
            if (m.column_5 > 0)
                next = MessageStep(TextFormat.Of(CountBMessageKey, Decimal(m.column_5)), next);
            if (HasItemReward(m))
                next = MessageStep(TextFormat.Of(ItemMessageKey, ItemName(m.column_9)), next);
        }
        next();
    }

    public static Action MessageStep(string text, Action next)
    {
        return () => ResourceDialogs.ShowMessage(text, next, false);
    }

    public void ClaimFinal()
    {
        if (screen != null)
            screen.ClaimReward(quest);
    }

    static T FindIn<T>(Transform root, string name) where T : Component
    {
        Transform t = GameObjectUtil.FindDescendant(root, name);
        return t != null ? t.GetComponent<T>() : null;
    }


    public void OpenDetail()
    {
        if (popupPrefab == null)
            return;
        GameObject popup = (GameObject)Instantiate(popupPrefab);
        popup.name = PopupName;
        popup.transform.parent = transform;
        ButtonMessageSender close = FindIn<ButtonMessageSender>(popup.transform, PopupCloseName);
        if (close != null)
            close.target = gameObject;
        popupIcon = FindIn<UIAtlasWidget>(popup.transform, PopupIconName);
        hintLabel = FindIn<SysFontLabel>(popup.transform, PopupHintName);
        rewardLabel = FindIn<SysFontLabel>(popup.transform, PopupRewardName);
        MasterTable322 m = quest.GetMaster();
        if (m == null)
            return;
        if (popupIcon != null)
        {
            if (HasItemReward(m))
                StartCoroutine(ShowItemIcon(m.column_9, popupIcon));
            else if (m.column_5 > 0)
                StartCoroutine(ShowSpriteIcon(CountBSprite, popupIcon));
            else if (m.column_6 > 0)
                StartCoroutine(ShowSpriteIcon(CountASprite, popupIcon));
            else if (m.column_7 > 0)
                StartCoroutine(ShowSpriteIcon(ExpSprite, popupIcon));
        }
        string reward;
        if (m.column_5 > 0)
            reward = TextFormat.Of(DetailCountBKey, Decimal(m.column_5));
        else if (m.column_6 > 0)
            reward = TextFormat.Of(DetailCountAKey, Decimal(m.column_6));
        else if (m.column_7 > 0)
            reward = TextFormat.Of(DetailExpKey, Decimal(m.column_7));
        else
            reward = ItemName(m.column_9);
        if (rewardLabel != null)
            rewardLabel.SetText(TextFormat.Of(DetailFrameKey, reward));
        if (hintLabel == null)
            return;
        int type = m.column_11;
        if (type == 0 || type == 1)
            FillTargetInfo(m.column_12);
        else if (type == 2)
            FillTargetInfo(m.column_13);
        else if (type >= 3 && type <= 25)
            hintLabel.SetText(TextFormat.Text(HintPrefix + type));
        else
            hintLabel.SetText(TextFormat.Text(DefaultHintKey));
    }

    public void CloseDetail()
    {
        Transform popup = GameObjectUtil.FindDescendant(transform, PopupName);
        if (popup != null)
            Destroy(popup.gameObject);
    }

    public static bool IsBeforeEnd(long now, long end)
    {
        return now < end;
    }

    static T Table<T>() where T : class
    {
        MasterTableLoader data = AppRoot.Instance.MasterData;
        return data == null ? null : data.Get<T>();
    }

    public void FillTargetInfo(int id)
    {
        if (hintLabel != null)
            hintLabel.SetText(TargetHint(id, quest.GetMaster() != null ? quest.GetMaster().column_11 : 0, TimeUtil.GetServerNow()));
    }

    // Where the item can be had now: the shop (an end of 0 is no end there), a gacha machine, a
    // limited period (the login-bonus items and their bonus periods), a quest; else the default.
    public static string TargetHint(int id, int questType, long now)
    {
        string name = ItemName(id);
        MasterTable313 shop = Table<MasterTable313>();
        if (shop != null && shop.rows != null)
            foreach (tm_npc_shop_list_list row in shop.rows)
                if (row != null && row.id == id && (row.end == 0 || IsBeforeEnd(now, row.end)))
                    return TextFormat.Of(questType == 2 ? ShopHintType2Key : ShopHintKey, name);
        MasterTable281 prizes = Table<MasterTable281>();
        MasterTable283 machines = Table<MasterTable283>();
        if (prizes != null && prizes.rows != null && machines != null && machines.rows != null)
            foreach (tm_gacha_item_list_list prize in prizes.rows)
            {
                if (prize == null || prize.column_9 != id)
                    continue;
                foreach (tm_gacha_list_list machine in machines.rows)
                    if (machine != null && machine.id == prize.gacha_id && IsBeforeEnd(now, machine.end))
                        return TextFormat.Of(GachaHintKey, name);
            }
        MasterTable289 periodItems = Table<MasterTable289>();
        MasterTable287 periods = Table<MasterTable287>();
        if (periodItems != null && periodItems.rows != null && periods != null && periods.rows != null)
            foreach (tm_login_bonus_item_info_list item in periodItems.rows)
            {
                if (item == null || item.column_7 != id)
                    continue;
                foreach (MasterTable288 period in periods.rows)
                    if (period != null && period.id == item.bonus_id && IsBeforeEnd(now, period.end))
                        return TextFormat.Of(PeriodHintKey, name);
            }
        MasterTable321 quests = quest_info.QuestTable();
        if (quests != null && quests.rows != null)
            foreach (MasterTable322 row in quests.rows)
                if (row != null && row.column_9 == id && IsBeforeEnd(now, row.end))
                    return TextFormat.Of(QuestHintKey, name);
        return TextFormat.Text(DefaultHintKey);
    }
}
