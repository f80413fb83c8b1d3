using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

// The level-up scene's screen: the new level's rewards granted at once, three reward slots, the
// feature it unlocks and a scrolling list of what became available, two characters that react
// to taps, and three shares rewarded once per level (121, 122, 123).
public class LevelUpScreen : MonoBehaviour
{
    public const string IntroHiddenName = "LevelUpCharacters";
    public const string IntroObjectName = "LevelUpIntro";
    public const string AtlasNameA = "levelup_icons";
    public const string AtlasNameB = "levelup_items";
    public const string AtlasNameC = "levelup_characters";
    public const string MilestoneKey = "levelup_next_milestone";
    public const string SlotAmountKey = "levelup_reward_amount";
    public const string FeatureKey = "levelup_feature";
    public const string NoFeatureKey = "levelup_no_feature";
    public const string FeaturePrefix = "feature_name_";
    public const string FeatureFormat = "D3";
    public const string FeatureIconPrefix = "feature_icon_";
    public const string FeatureIconFormat = "D2";
    public const string DefaultFeatureIcon = "feature_icon_none";
    public const string DefaultSecondIcon = "second_icon_none";
    public const string CoinSprite = "icon_coin";
    public const string ShareTextKey = "levelup_share";
    public const string ShareFailedKey = "levelup_share_failed";
    public const string AppShareQuestionKey = "levelup_app_share";
    public const string AppShareNoteKey = "levelup_app_share_note";
    public const string PopupButtonName = "CloseButton";
    public const string PopupCloseMessage = "CloseRewardPopup";
    public static readonly string[] ClaimedSprites = { "share_a_done", "share_b_done", "share_c_done" };
    public const int ListScrollThreshold = 3;
    public const float ScrollDelay = 2f;
    public const int QuestCategory = 3;
    const int QueueOrder = 1000;
    static readonly int[] ShareCommands = { 121, 122, 123 };

    public ScrollListLayout list;
    public AudioClip fanfare;
    public GameObject itemPrefab;
    public GameObject characterHost;
    public Collider closeCollider;
    public GameObject shareDialogPrefab;
    public GameObject rewardPopupPrefab;
    public UIAtlasWidget shareSpriteA;
    public UIAtlasWidget shareSpriteB;
    public UIAtlasWidget shareSpriteC;
    public UIAtlasWidget featureIcon;
    public UIAtlasWidget secondIcon;
    public GameObject shownObject;
    public SysFontLabel featureLabel;
    public SysFontLabel milestoneLabel;
    public LevelUpListItem slot1;
    public LevelUpListItem slot2;
    public LevelUpListItem slot3;
    public GameObject introHidden;
    public CharaAnimeManager mainCharacter;
    public CharaAnimeManager secondCharacter;
    public GameObject popup;
    public Action popupClosed;
    // Where the list's automatic scroll has got to; -1 before it starts.
    public float scrolledTo = -1f;

    UISpriteAtlas atlasA;
    UISpriteAtlas atlasB;
    UISpriteAtlas atlasC;

    public UISpriteAtlas AtlasA { get { return atlasA; } set { atlasA = value; } }
    public UISpriteAtlas AtlasB { get { return atlasB; } set { atlasB = value; } }
    public UISpriteAtlas AtlasC { get { return atlasC; } set { atlasC = value; } }

    static short Level { get { return UserData.Code2Data != null ? UserData.Code2Data.level : (short)0; } }


    public static MasterTable328 LevelRow()
    {
        MasterTable327 levels = AppRoot.MasterTable<MasterTable327>();
        return levels != null ? levels.FindById(Level) : null;
    }

    // The next multiple of five above the level.
    public static int NextMilestone(int level)
    {
        return (level / 5 + 1) * 5;
    }

    public static int Category(int id)
    {
        return (id >> 20) & 15;
    }

    // The level at which each share (0 A, 1 B, 2 C) was last rewarded.
    static short Claim(int share)
    {
        LumNetMsg73 status = UserData.Code1Data;
        if (status == null)
            return 0;
        switch (share)
        {
            case 0: return status.status_value_16;
            case 1: return status.status_value_18;
            default: return status.status_value_21;
        }
    }

    static void SetClaim(int share, short level)
    {
        LumNetMsg73 status = UserData.Code1Data;
        if (status == null)
            return;
        switch (share)
        {
            case 0: status.status_value_16 = level; break;
            case 1: status.status_value_18 = level; break;
            default: status.status_value_21 = level; break;
        }
    }

    static bool Claimed(int share) { return Claim(share) == Level; }

    UIAtlasWidget ShareSprite(int share)
    {
        return share == 0 ? shareSpriteA : share == 1 ? shareSpriteB : shareSpriteC;
    }

    void MarkClaimed(int share)
    {
        UIAtlasWidget sprite = ShareSprite(share);
        if (sprite != null)
            sprite.SetSpriteName(ClaimedSprites[share]);
    }

    void SetClose(bool on)
    {
        if (closeCollider != null)
            closeCollider.enabled = on;
    }

    void Start()
    {
        GameObject hidden = GameObject.Find(IntroHiddenName);
        if (hidden != null)
        {
            introHidden = hidden;
            hidden.SetActive(false);
        }
        if (shownObject != null && !shownObject.activeSelf)
            shownObject.SetActive(true);
        if (milestoneLabel != null)
            milestoneLabel.SetText(TextFormat.Of(MilestoneKey, NextMilestone(Level)));
        SetClose(false);
        BundleSetLoader loader = AppRoot.Instance.IconLoader;
        if (loader != null)
        {
            loader.LoadAsset(AtlasNameA + GameConfig.AssetSuffix, OnAtlasALoaded);
            loader.LoadAsset(AtlasNameB + GameConfig.AssetSuffix, OnAtlasBLoaded);
            loader.LoadAsset(AtlasNameC + GameConfig.AssetSuffix, OnAtlasCLoaded);
        }
        UICamera.inputEnabled = true;
        if (SoundPlayer.Instance != null)
            SoundPlayer.Instance.ClearChildren();
        if (fanfare != null)
            UISound.Play(fanfare, 1f, 1f);
        MasterTable328 row = LevelRow();
        if (row != null)
        {
            UserStatus.AddCountA(row.reward_a);
            UserStatus.AddCountB(row.reward_b);
            if (UserData.Code34Data != null)
                UserData.Code34Data.AddEmpty(row.added_entries);
        }
        MasterTable331 unlocks = AppRoot.MasterTable<MasterTable331>();
        List<MasterTable332> rows = unlocks != null ? unlocks.GetActiveRows(Level) : new List<MasterTable332>();
        StartCoroutine(RewardRoutine());
        ApplyQuestRows(rows);
        for (int share = 0; share < 3; share++)
            if (Claimed(share))
                MarkClaimed(share);
    }

    UISpriteAtlas Loaded(Object asset, bool failed, string name)
    {
        GameObject prefab = asset as GameObject;
        if (failed || prefab == null)
        {
            LogUtil.Log("LevelUpScreen: no atlas " + name);
            return null;
        }
        GameObject copy = (GameObject)Instantiate(prefab);
        return copy.GetComponent<UISpriteAtlas>();
    }

    void OnAtlasALoaded(Object asset, bool failed)
    {
        if (this != null)
            atlasA = Loaded(asset, failed, AtlasNameA);
    }

    void OnAtlasBLoaded(Object asset, bool failed)
    {
        if (this != null)
            atlasB = Loaded(asset, failed, AtlasNameB);
    }

    void OnAtlasCLoaded(Object asset, bool failed)
    {
        if (this == null)
            return;
        atlasC = Loaded(asset, failed, AtlasNameC);
        if (atlasC != null)
            SetClose(true);
    }

    public static void ApplyQuestRows(List<MasterTable332> rows)
    {
        LumNetMsg82 quests = UserData.Code19Data;
        if (quests == null || rows == null)
            return;
        foreach (MasterTable332 row in rows)
            if (Category(row.id) == QuestCategory)
                quests.StartQuest(row.id);
    }

    static void SetIconOn(UIAtlasWidget icon, bool on)
    {
        if (icon != null)
            icon.enabled = on;
    }

    IEnumerator RewardRoutine()
    {
        UIAtlasWidget[] icons = { featureIcon, secondIcon, SlotIcon(slot1), SlotIcon(slot2), SlotIcon(slot3) };
        foreach (UIAtlasWidget icon in icons)
            SetIconOn(icon, false);
        while (atlasA == null)
            yield return null;
        foreach (UIAtlasWidget icon in icons)
            SetIconOn(icon, true);
        MasterTable328 row = LevelRow();
        LogUtil.Log("LevelUpScreen: level " + Level + (row != null ? " has its row" : " has no row"));
        if (row == null)
            yield break;
        ShowSlot(slot1, row.column_5, row.reward_b, true);
        ShowSlot(slot2, row.column_6, 0, false);
        ShowSlot(slot3, row.column_7, 0, false);
        if (featureLabel != null)
        {
            if (row.column_8 != 0)
                featureLabel.SetText(TextFormat.Of(FeatureKey, TextFormat.Text(FeaturePrefix + row.column_8.ToString(FeatureFormat, CultureInfo.InvariantCulture))));
            else
                featureLabel.SetText(TextFormat.Text(NoFeatureKey));
        }
        if (featureIcon != null)
            featureIcon.SetSpriteName(row.column_9 != 0 ? FeatureIconPrefix + row.column_9.ToString(FeatureIconFormat, CultureInfo.InvariantCulture) : DefaultFeatureIcon);
        if (secondIcon != null)
        {
            if (row.column_10 != 0)
            {
                secondIcon.SetAtlas(atlasA);
                secondIcon.SetSpriteName(LoginBonusReward.ItemIconName(row.column_10));
            }
            else
                secondIcon.SetSpriteName(DefaultSecondIcon);
            secondIcon.SnapToPixels();
        }
    }

    static UIAtlasWidget SlotIcon(LevelUpListItem slot) { return slot != null ? slot.icon : null; }

    // A slot's item; the first slot shows the coins of amount B when it has none, the others
    // empty their label.
    void ShowSlot(LevelUpListItem slot, int item, int amount, bool first)
    {
        if (slot == null)
            return;
        if (item == 0)
        {
            if (!first)
            {
                if (slot.nameLabel != null)
                    slot.nameLabel.SetText("");
                return;
            }
            if (slot.icon != null)
                slot.icon.SetSpriteName(CoinSprite);
            if (slot.nameLabel != null)
                slot.nameLabel.SetText(TextFormat.Of(SlotAmountKey, amount));
        }
        else
        {
            if (slot.icon != null)
            {
                slot.icon.SetAtlas(atlasA);
                slot.icon.SetSpriteName(LoginBonusReward.ItemIconName(item));
            }
            if (slot.nameLabel != null)
                slot.nameLabel.SetText(TextFormat.ItemName(unchecked((uint)item)));
        }
        if (slot.icon != null)
            slot.icon.SnapToPixels();
    }

    // Quest rows: only the first shown one; other rows while their detail row is shown and in
    // its period.
    public void AddUnlockRows(List<MasterTable332> rows)
    {
        if (rows == null)
            return;
        MasterTable321 quests = AppRoot.MasterTable<MasterTable321>();
        MasterTable313 details = AppRoot.MasterTable<MasterTable313>();
        bool questListed = false;
        long now = TimeUtil.GetServerNow();
        foreach (MasterTable332 row in rows)
        {
            if (Category(row.id) == QuestCategory)
            {
                MasterTable322 quest = quests != null ? quests.FindById(row.id) : null;
                if (questListed || quest == null || quest.column_4 == 0)
                    continue;
                questListed = true;
            }
            else
            {
                tm_npc_shop_list_list detail = details != null ? details.FindById(row.id) : null;
                if (detail == null || detail.column_2 == 0)
                    continue;
                if (detail.end != 0 && !(detail.start <= now && now < detail.end))
                    continue;
            }
            LevelUpListItem item = NewItem();
            if (item != null)
                item.SetRow(row, this);
        }
        RestartAutoScroll();
    }

    // The list scrolls by its final count.
    void RestartAutoScroll()
    {
        StopCoroutine("AutoScroll");
        StartCoroutine("AutoScroll");
    }

    public void AddCountRow(int count)
    {
        if (count <= 0)
            return;
        LevelUpListItem item = NewItem();
        if (item != null)
            item.SetCount(count);
        RestartAutoScroll();
    }

    LevelUpListItem NewItem()
    {
        if (itemPrefab == null || list == null)
            return null;
        GameObject copy = (GameObject)Instantiate(itemPrefab);
        LevelUpListItem item = copy.GetComponent<LevelUpListItem>();
        if (item == null)
            item = copy.AddComponent<LevelUpListItem>();
        list.AddItem(copy);
        return item;
    }

    public IEnumerator AutoScroll()
    {
        if (list == null || list.Count() <= ListScrollThreshold)
            yield break;
        float waited = 0f;
        while (waited < ScrollDelay)
        {
            if (Input.touchCount != 0)
                yield break;
            yield return null;
            waited += Time.deltaTime;
        }
        float step = 0.01f / list.Count();
        for (float t = 0f; t < 1f; t += step)
        {
            if (Input.touchCount != 0)
                yield break;
            scrolledTo = t;
            if (list.scrollPanel != null)
                list.scrollPanel.SetDragAmount(0f, t, false);
            yield return null;
        }
    }

    public void OnIntroDone()
    {
        if (introHidden != null)
            introHidden.SetActive(true);
        GameObject intro = GameObject.Find(IntroObjectName);
        if (intro != null)
            Destroy(intro);
        LoadMainCharacter();
    }

    public void LoadMainCharacter()
    {
        MasterTable268 characters = AppRoot.MasterTable<MasterTable268>();
        List<tm_character_list_list> rows = characters != null ? characters.FindAllByKey(CharacterKind.Leading) : null;
        if (rows == null || rows.Count == 0 || characterHost == null)
            return;
        mainCharacter = characterHost.AddComponent<CharaAnimeManager>();
        mainCharacter.LoadModel(rows[0].id, 0, OnMainCharacterLoaded);
    }

    void OnMainCharacterLoaded()
    {
        if (characterHost == null || mainCharacter == null)
            return;
        foreach (Transform child in characterHost.transform)
            child.localScale = Vector3.one;
        mainCharacter.ChangeAnime(2);
        GameObject model = mainCharacter.Model;
        if (model == null)
            return;
        TapForwarder forwarder = model.GetComponent<TapForwarder>();
        if (forwarder == null)
            forwarder = model.AddComponent<TapForwarder>();
        forwarder.action = OnMainCharacterTapped;
    }

    public void OnMainCharacterTapped()
    {
        if (mainCharacter != null)
            mainCharacter.SetAnimationSpeedAll(1.0f);
        StopCoroutine("MainTapRoutine");
        StartCoroutine("MainTapRoutine");
    }

    public void OnSecondCharacterTapped()
    {
        if (secondCharacter != null)
            secondCharacter.SetAnimationSpeedAll(1.0f);
        StopCoroutine("SecondTapRoutine");
        StartCoroutine("SecondTapRoutine");
    }

    IEnumerator MainTapRoutine() { return TapRoutine(mainCharacter, 8, 2); }
    IEnumerator SecondTapRoutine() { return TapRoutine(secondCharacter, 9, 3); }

    // One of two reactions: the action row until it ends, or the rest row played fast for half
    // a second.
    static IEnumerator TapRoutine(CharaAnimeManager character, int actRow, int restRow)
    {
        if (character == null)
            yield break;
        int k = (int)RivizAdudiv.Random.Range(0f, 1.9f);
        if (k == 0)
        {
            character.ChangeAnime(actRow);
            while (character != null && character.CurrentAnimation != null && character.CurrentAnimation.isPlaying)
                yield return null;
            if (character != null)
                character.ChangeAnime(restRow);
        }
        else
        {
            character.ChangeAnime(restRow);
            character.SetAnimationSpeedAll(3.0f);
            yield return new WaitForSeconds(0.5f);
            if (character != null)
                character.SetAnimationSpeedAll(1.0f);
        }
    }

    string ShareText() { return TextFormat.Of(ShareTextKey, Level); }

    public void OnShareButtonA() { ShareOnService(0); }
    public void OnShareButtonB() { ShareOnService(1); }

    void ShareOnService(int share)
    {
        if (Claimed(share))
            return;
        UICamera.inputEnabled = false;
        OpenShareDialog(share + 1);
    }

    public void OpenShareDialog(int kind)
    {
        UICamera.inputEnabled = false;
        SetClose(false);
        if (shareDialogPrefab == null)
            return;
        GameObject copy = (GameObject)Instantiate(shareDialogPrefab);
        ShareDialog dialog = copy.GetComponent<ShareDialog>();
        if (dialog == null)
            return;
        dialog.Setup(kind, failed => OnShareResult(kind, failed), () =>
        {
            UICamera.inputEnabled = true;
            SetClose(true);
        }, ShareText(), "");
        // The dialog's post and cancel need taps; its full-screen collider keeps them off the
        // screen behind it.
        UICamera.inputEnabled = true;
    }

    void OnShareResult(int kind, bool failed)
    {
        if (this == null)
            return;
        if (failed)
        {
            ResourceDialogs.ShowMessageByKey(ShareFailedKey, () =>
            {
                SetClose(true);
                UICamera.inputEnabled = true;
            }, false);
            return;
        }
        int share = kind - 1;
        SendShare(share, () => ShowRewardPopup(() =>
        {
            SetClaim(share, Level);
            MarkClaimed(share);
            SetClose(true);
        }), () => SetClose(true));
    }

    void SendShare(int share, Action onGood, Action always)
    {
        PlayerLevelParams request = (PlayerLevelParams)LumNetRequestTable.Create(ShareCommands[share]);
        request.player_level = Level;
        request.Send((error, reply) =>
        {
            if (this == null)
                return;
            if (!error)
                onGood();
            else if (always != null)
                always();
        }, QueueOrder);
    }

    public void ShowRewardPopup(Action onClose)
    {
        popup = ShareRewards.OpenPopup(rewardPopupPrefab, gameObject, PopupButtonName, PopupCloseMessage);
        if (popup != null)
            popupClosed = onClose;
    }

    public void CloseRewardPopup()
    {
        if (popupClosed != null)
            popupClosed();
        popupClosed = null;
        if (popup != null)
            Destroy(popup);
        popup = null;
    }

    public void OnShareButtonC()
    {
        if (Claimed(2))
            return;
        ResourceDialogs.ShowMessageByKey(AppShareQuestionKey, ShareToApp, false);
    }

    public void ShareToApp()
    {
        if (this == null)
            return;
        string text = ShareRewards.WithNote(ShareText(), AppShareNoteKey);
        if (!SysDevice.CanOpenURL(ExternalApp.TextSchemePrefix))
        {
            ExternalApp.OpenWithText(text);
            SetClose(true);
            UICamera.inputEnabled = true;
            return;
        }
        UICamera.inputEnabled = false;
        SetClose(false);
        Action restore = () =>
        {
            SetClose(true);
            UICamera.inputEnabled = true;
        };
        SendShare(2, () =>
        {
            SetClaim(2, Level);
            ExternalApp.OpenWithText(text);
            MarkClaimed(2);
            restore();
        }, restore);
    }

    public void Close()
    {
        UICamera.inputEnabled = false;
        SoundPlayer.PlaySe(0);
        if (SoundPlayer.Instance != null)
            SoundPlayer.Instance.PlayLoop(0);
        SceneNavigator.Instance.Back(null);
    }
}
