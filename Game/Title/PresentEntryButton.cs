using System.Collections;
using RivizAdudiv;

// A row of the present log: what was received and from whom; a tap visits the sender's town.
public class PresentEntryButton : MonoBehaviour
{
    public const string SenderKey = "present_log_sender";
    public const string ExpKey = "present_log_exp";
    public const string CountAKey = "present_log_count_a";
    public const string CountBKey = "present_log_count_b";
    public const string ItemKey = "present_log_item";
    public const string ExpIcon = "icon_exp";
    public const string CountAIcon = "icon_count_a";
    public const string CountBIcon = "icon_count_b";
    public const string ItemIcon = "icon_item";

    public SysFontLabel timeLabel;
    public SysFontLabel textLabel;
    public UIAtlasWidget icon;
    public SaveDataHistory.Entry entry;

    public void SetEntry(SaveDataHistory.Entry value)
    {
        entry = value;
    }

    // The log keeps: U1 sender, Number time, Text message, U2 second counter, U3 first counter,
    // U4 experience, U5 item id, Small the extra value.
    void Start()
    {
        if (entry == null)
            return;
        if (timeLabel != null)
            timeLabel.SetText(PresentBox.FormatElapsed(unchecked((uint)entry.Number)));
        string contents = "";
        string sprite = CountAIcon;
        if (entry.U4 > 0)
        {
            contents = TextFormat.Of(ExpKey, entry.U4);
            sprite = ExpIcon;
        }
        else if (entry.U3 > 0)
        {
            contents = TextFormat.Of(CountAKey, entry.U3);
            sprite = CountAIcon;
        }
        else if (entry.U2 > 0)
        {
            contents = TextFormat.Of(CountBKey, entry.U2);
            sprite = CountBIcon;
        }
        else if (entry.U5 != 0)
        {
            contents = TextFormat.Of(ItemKey, TextFormat.ItemName(entry.U5));
            sprite = ItemIcon;
        }
        if (textLabel != null)
        {
            // The message and the contents are two lines.
            textLabel.SetMultiLine(true);
            textLabel.SetText(TextFormat.Of(SenderKey, entry.Text) + PresentGetItem.LineBreak + contents);
            textLabel.SetFontName("");
        }
        if (icon != null)
            icon.SetSpriteName(sprite);
    }

    public void OnVisitButton()
    {
        if (entry == null)
            return;
        SoundPlayer.PlaySe(0);
        UICamera.inputEnabled = false;
        uint sender = entry.U1;
        ScreenFader.Instance.FadeOut(0.5f, () => FriendList.VisitPlayerTown(sender));
    }
}
