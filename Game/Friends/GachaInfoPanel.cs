using System;
using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The popup of one kind of reward after a draw; closing it shows the next one.
public class GachaInfoPanel : MonoBehaviour
{
    public const string CountBKey = "gacha_reward_count_b";
    public const string CountAKey = "gacha_reward_count_a";
    public const string ExpKey = "gacha_reward_exp";
    public const string CountCKey = "gacha_reward_count_c";
    public const string ItemKey = "gacha_reward_item";
    public const string CountPrefix = "x";
    public const string ExpPrefix = "+";
    public const string StarPrefix = "star_";
    public const string EmptyStar = "star_empty";

    public UIAtlasWidget icon;
    public SysFontLabel mainLabel;
    public Behaviour extraA;
    public SysFontLabel expLabel;
    public SysFontLabel countLabel;
    public UIAtlasWidget[] stars;
    public LumNetMsg46 result;
    public tm_gacha_item_list_list prize;
    public Action next;
    public GachaController controller;
    public int kind;

    public static string StarSprite(int index, int rarity)
    {
        return index < rarity ? StarPrefix + (index + 1).ToString(CultureInfo.InvariantCulture) : EmptyStar;
    }

    // The item's experience over the drawn count; 0 without a definition.
    public static int ItemExp(int itemId, int count)
    {
        MapObjectInfo.Item item = MapObjectInfo.FindItem(itemId);
        return item != null ? item.ExpValue * count : 0;
    }

    public static string MainText(int kind, LumNetMsg46 result)
    {
        switch (kind)
        {
            case GachaController.KindCountB: return TextFormat.Of(CountBKey, result.draw_value_3);
            case GachaController.KindCountA: return TextFormat.Of(CountAKey, result.draw_value_4);
            case GachaController.KindExp: return TextFormat.Of(ExpKey, result.draw_value_5);
            case GachaController.KindCountC: return TextFormat.Of(CountCKey, result.draw_value_6);
            case GachaController.KindItem: return TextFormat.Of(ItemKey, TextFormat.ItemName(unchecked((uint)result.draw_value_7)));
            default: return null;
        }
    }

    public void Setup(int kind, LumNetMsg46 result, Action next, GachaController controller)
    {
        this.kind = kind;
        this.result = result;
        this.next = next;
        this.controller = controller;
        prize = result != null ? GachaController.FindPrize(unchecked((int)result.draw_value_1), result.draw_value_2) : null;
    }

    void Awake()
    {
        SetEnabled(extraA, false);
        SetEnabled(expLabel, false);
        SetEnabled(countLabel, false);
    }

    static void SetEnabled(Behaviour behaviour, bool enabled)
    {
        if (behaviour != null)
            behaviour.enabled = enabled;
    }

    void Start()
    {
        if (result != null)
        {
            string text = MainText(kind, result);
            if (text != null && mainLabel != null)
                mainLabel.SetText(text);
            string sprite = GachaController.KindIcon(kind);
            if (sprite != null && icon != null)
            {
                icon.SetSpriteName(sprite);
                icon.SnapToPixels();
            }
            if (kind == GachaController.KindItem)
            {
                StartCoroutine(ShowItemIcon());
                if (countLabel != null)
                    countLabel.SetText(CountPrefix + result.draw_value_8.ToString(CultureInfo.InvariantCulture));
                if (expLabel != null)
                    expLabel.SetText(ExpPrefix + ItemExp(result.draw_value_7, result.draw_value_8).ToString(CultureInfo.InvariantCulture));
            }
        }
        int rarity = prize != null ? prize.column_3 : 0;
        if (stars != null)
            for (int i = 0; i < stars.Length; i++)
                if (stars[i] != null)
                    stars[i].SetSpriteName(StarSprite(i, rarity));
        StartCoroutine(EnableInput());
    }

    IEnumerator ShowItemIcon()
    {
        while (controller != null && controller.ItemIconAtlas == null)
            yield return null;
        if (controller == null || icon == null)
            yield break;
        icon.SetAtlas(controller.ItemIconAtlas);
        icon.SetSpriteName(GachaController.ItemIconName(result.draw_value_7));
        icon.SnapToPixels();
        GameObjectUtil.DoubleScaleXY(icon.transform);
    }

    IEnumerator EnableInput()
    {
        Animation animation = GetComponent<Animation>();
        if (animation != null && animation.enabled)
            while (animation != null && animation.isPlaying)
                yield return null;
        UICamera.inputEnabled = true;
    }

    // Called by name from the panel's animation.
    public void RevealItemExtras()
    {
        if (kind != GachaController.KindItem)
            return;
        SetEnabled(extraA, true);
        SetEnabled(expLabel, true);
        SetEnabled(countLabel, true);
    }

    public void OnClose()
    {
        UICamera.inputEnabled = false;
        Action then = next;
        next = null;
        Destroy(gameObject);
        if (then != null)
            then();
    }
}
