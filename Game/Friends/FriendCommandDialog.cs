using System;
using System.Globalization;
using RivizAdudiv;
using Lum.Net;

// One row of the friend shop: its price and effect, and the purchase it confirms. Columns count
// from 1 as the table's meaning does: column n is column_(n - 1).
public class FriendCommandDialog : MonoBehaviour
{
    public const string Effect7Key = "friend_shop_effect_7";
    public const string Effect8Key = "friend_shop_effect_8";
    public const string Effect9Key = "friend_shop_effect_9";
    public const string ShortSecondKey = "friend_shop_short_b";
    public const string ShortFirstKey = "friend_shop_short_a";
    public const string QuestionKey = "friend_shop_question";
    public const string SecondNoteKey = "friend_shop_note_b";
    public const string FirstNoteKey = "friend_shop_note_a";
    public const string Separator = "\n";

    public SysFontLabel priceLabel;
    public SysFontLabel effectLabel;
    public FriendCommandScreen screen;
    public tm_friend_shop_list_list row;
    public LumNetMsg39 townRecord;

    static Action s_InputOnAfterShortage;
    static Action s_InputOnAfterNo;

    public void Init(FriendCommandScreen screen, tm_friend_shop_list_list row, LumNetMsg39 townRecord)
    {
        this.screen = screen;
        this.row = row;
        this.townRecord = townRecord;
    }

    void Start()
    {
        if (row == null)
            return;
        if (priceLabel != null)
            priceLabel.SetText((row.column_2 > 0 ? row.column_2 : row.column_3).ToString(CultureInfo.InvariantCulture));
        if (effectLabel == null)
            return;
        if (row.column_6 > 0)
            effectLabel.SetText(TextFormat.Of(Effect7Key, row.column_6));
        else if (row.column_7 > 0)
            effectLabel.SetText(TextFormat.Of(Effect8Key, row.column_7));
        else if (row.column_8 > 0)
            effectLabel.SetText(TextFormat.Of(Effect9Key, row.column_8));
    }

    static Action InputOn(ref Action cached)
    {
        if (cached == null)
            cached = delegate { UICamera.inputEnabled = true; };
        return cached;
    }

    public void OnRowClicked()
    {
        if (row == null)
            return;
        LumNetMsg73 user = UserData.Code1Data;
        long second = user != null ? user.count_b : 0;
        long first = user != null ? user.count_a : 0;
        if (row.column_2 > 0 && second < row.column_2)
        {
            UICamera.inputEnabled = false;
            ResourceDialogs.ShowMessageByKey(ShortSecondKey, InputOn(ref s_InputOnAfterShortage), false);
            return;
        }
        if (row.column_3 > 0 && first < row.column_3)
        {
            UICamera.inputEnabled = false;
            ResourceDialogs.ShowMessageByKey(ShortFirstKey, InputOn(ref s_InputOnAfterShortage), false);
            return;
        }
        ConfirmPurchase();
    }

    public void ConfirmPurchase()
    {
        UICamera.inputEnabled = false;
        string text = TextFormat.Of(QuestionKey, townRecord != null ? townRecord.profile_text : "");
        if (row.column_2 > 0)
            text += Separator + TextFormat.Text(SecondNoteKey);
        else if (row.column_3 > 0)
            text += Separator + TextFormat.Text(FirstNoteKey);
        tm_friend_shop_list_list chosen = row;
        FriendCommandScreen owner = screen;
        ResourceDialogs.ShowConfirm(text, delegate
        {
            if (owner != null)
                owner.Buy(chosen);
        }, InputOn(ref s_InputOnAfterNo), true);
    }
}
