using System;
using System.Collections;
using Lum.Net;
using RivizAdudiv;

// One row of the level-up screen's list (and the component of its reward slots): what a new
// level unlocks, by the kind of the unlocked id, or a count of new friend places.
public class LevelUpListItem : MonoBehaviour
{
    public const int ModeRow = 1;
    public const int ModeCount = 2;
    public const string ObjectKey = "levelup_unlock_object";
    public const string ObjectVariantKey = "levelup_unlock_object_variant";
    public const string LeadingKey = "levelup_unlock_character";
    public const string PartnerKey = "levelup_unlock_partner";
    public const string ItemKey = "levelup_unlock_item";
    public const string QuestKey = "levelup_unlock_quest";
    public const string CountKey = "levelup_unlock_count";
    public const string QuestSprite = "icon_quest";
    public const int PartnerIconOffset = 0x1000;

    public SysFontLabel nameLabel;
    public UIAtlasWidget icon;
    public MasterTable332 row;
    public LevelUpScreen owner;
    public int mode;
    public int count;
    public bool cancelled;

    public void SetRow(MasterTable332 row, LevelUpScreen owner)
    {
        this.row = row;
        this.owner = owner;
        mode = ModeRow;
    }

    public void SetCount(int count)
    {
        this.count = count;
        mode = ModeCount;
    }

    public void Cancel()
    {
        cancelled = true;
    }


    void SetText(string text)
    {
        if (nameLabel != null)
            nameLabel.SetText(text);
    }

    void Start()
    {
        if (mode == ModeCount)
        {
            SetText(TextFormat.Of(CountKey, count));
            if (icon != null)
                icon.SetSpriteName(LevelUpScreen.CoinSprite);
            return;
        }
        if (mode != ModeRow || row == null)
            return;
        int id = row.id;
        string name = TextFormat.ItemName(unchecked((uint)id));
        switch (ItemId.Normalize(id))
        {
            case 0x100000:
            case 0x110000:
            case 0x130000:
                SetText(TextFormat.Of(ObjectKey, name));
                StartCoroutine(IconRoutine(() => owner.AtlasA, id));
                break;
            case 0x120000:
            case 0x140000:
                SetText(TextFormat.Of((id & 0xF) != 0 ? ObjectVariantKey : ObjectKey, name));
                StartCoroutine(IconRoutine(() => owner.AtlasA, id));
                break;
            case 0x150000:
                ShowCharacter(id, name);
                break;
            case 0x200000:
                SetText(TextFormat.Of(ItemKey, name));
                StartCoroutine(IconRoutine(() => owner.AtlasB, id));
                break;
            case 0x300000:
            case 0x310000:
                SetText(TextFormat.Text(QuestKey));
                if (icon != null)
                    icon.SetSpriteName(QuestSprite);
                break;
        }
    }

    // The character's detail row names the character; a partner's icon lies 0x1000 below.
    void ShowCharacter(int id, string name)
    {
        MasterTable275 details = AppRoot.MasterTable<MasterTable275>();
        MasterTable276 detail = details != null ? details.FindById(id) : null;
        MasterTable268 characters = AppRoot.MasterTable<MasterTable268>();
        tm_character_list_list character = detail != null && characters != null ? characters.FindById(detail.column_1) : null;
        int iconId = id;
        if (character != null && character.GetKind() == CharacterKind.Partner)
        {
            SetText(TextFormat.Of(PartnerKey, name));
            iconId -= PartnerIconOffset;
        }
        else
            SetText(TextFormat.Of(LeadingKey, name));
        StartCoroutine(IconRoutine(() => owner.AtlasC, iconId));
    }

    IEnumerator IconRoutine(Func<UISpriteAtlas> atlas, int id)
    {
        if (icon != null)
            icon.enabled = false;
        while (!cancelled && (owner == null || atlas() == null))
            yield return null;
        if (cancelled || icon == null)
            yield break;
        GachaPrizeDetail.ShowFittedSprite(icon, atlas(), LoginBonusReward.ItemIconName(id));
    }
}
