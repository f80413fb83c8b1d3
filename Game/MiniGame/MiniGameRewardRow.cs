using System.Collections;
using System.Globalization;
using RivizAdudiv;

// One reward of a play on the result screen: 1 town objects, 2 counter B, 3 counter A,
// 4 experience, 5 counter C, 6 an item.
public class MiniGameRewardRow : MonoBehaviour
{
    public const string PatternKeyPrefix = "MiniGameRewardRow";
    public const string CounterCNameKey = "MiniGameCounterCName";
    public const string SpritePrefix = "reward_";
    public const string IconSuffix = "_icon";

    public UIAtlasWidget icon;
    public SysFontLabel label;
    public LumNetMsg57 result;
    public MiniGameResultScreen screen;
    public int kind;

    // The reward's amount in the record of a play: its fields 3 to 7 are kinds 1 to 5.
    public static uint Amount(int kind, LumNetMsg57 r)
    {
        switch (kind)
        {
            case 1: return r.rank_value_3;
            case 2: return r.rank_value_4;
            case 3: return r.rank_value_5;
            case 4: return r.rank_value_6;
            case 5: return r.rank_value_7;
            default: return 0;
        }
    }

    // Amounts are the server's unsigned numbers: each counter clamps them, none wraps or drops.
    public static void Apply(int kind, long amount)
    {
        switch (kind)
        {
            case 1: UserData.ReceivedObjects = UserStatus.AddClamped(UserData.ReceivedObjects, amount, int.MaxValue); break;
            case 2: UserStatus.AddCountB(amount); break;
            case 3: UserStatus.AddCountA(amount); break;
            case 4: UserStatus.AddExp(amount); break;
            case 5: UserStatus.AddCountC(amount); break;
        }
    }

    void Awake()
    {
        MiniGameEditAid aid = GetComponent<MiniGameEditAid>();
        if (aid != null)
            DestroyImmediate(aid);
    }

    public void Set(int rowKind, LumNetMsg57 record, MiniGameResultScreen owner)
    {
        kind = rowKind;
        result = record;
        screen = owner;
    }

    void Start()
    {
        Fill();
    }

    void ShowIcon(string sprite)
    {
        if (icon == null)
            return;
        icon.enabled = true;
        icon.SetSpriteName(sprite);
    }

    public void Fill()
    {
        if (icon != null)
            icon.enabled = false;
        if (label != null)
            label.SetText("");
        if (result == null || label == null)
            return;
        bool scaleFix = true;
        string kindText = kind.ToString(CultureInfo.InvariantCulture);
        if (kind >= 1 && kind <= 4)
        {
            label.SetText(TextFormat.Of(PatternKeyPrefix + kindText, Amount(kind, result)));
            ShowIcon(SpritePrefix + kindText);
        }
        else if (kind == 5)
        {
            label.SetText(TextFormat.Of(MiniGameItems.ObtainedKey, TextFormat.Text(CounterCNameKey), result.rank_value_7));
            ShowIcon(SpritePrefix + kindText);
        }
        else if (kind == 6)
        {
            int item = unchecked((int)result.rank_value_8);
            label.SetText(TextFormat.Of(MiniGameItems.ObtainedKey, MiniGameItems.Name(item), result.rank_value_9));
            string sprite = MiniGameItems.Sprite(item);
            if (sprite != null)
                ShowIcon(sprite);
            else
            {
                StartCoroutine(IconFromAtlas());
                scaleFix = false;
            }
        }
        else
            return;
        if (scaleFix && icon != null)
            FitIcon(false);
    }

    // The icon keeps the size the prefab gave it.
    void FitIcon(bool doubled)
    {
        Vector3 s = icon.transform.localScale;
        icon.SnapToPixels();
        if (doubled)
            GameObjectUtil.DoubleScaleXY(icon.transform);
        GameObjectUtil.FitScale(s.x, s.y, icon.transform);
    }

    IEnumerator IconFromAtlas()
    {
        while (screen != null && screen.iconAtlas == null)
            yield return null;
        if (screen == null || icon == null)
            yield break;
        icon.enabled = true;
        icon.SetAtlas(screen.iconAtlas);
        icon.SetSpriteName(MiniGameItems.IdText(unchecked((int)result.rank_value_8)) + IconSuffix);
        FitIcon(true);
    }
}
