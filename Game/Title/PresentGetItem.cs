using System;
using System.Collections;
using Lum.Net;
using RivizAdudiv;

// A waiting present's row: its age and description; a tap receives it (command 68 and a
// dialog), or hands an item present to the town's placement.
public class PresentGetItem : MonoBehaviour
{
    public enum SelectedType
    {
        ItemPlacement = 1,
        Received = 2,
    }

    public const string Separator = " ";
    public const string LineBreak = "\n";
    public const string ItemKey = "present_receive_item";
    public const string ExpKey = "present_receive_exp";
    public const string AmountKey = "present_receive_amount";
    public const string CountANameKey = "count_a_name";
    public const string CountBNameKey = "count_b_name";
    public const string CountCNameKey = "count_c_name";
    const int ReceiveCommand = 68;
    const int QueueOrder = 1000;

    public SysFontLabel label;
    public present_info present;
    public Action<SelectedType> onSelected;

    public void Setup(present_info shown, Action<SelectedType> selected)
    {
        present = shown;
        onSelected = selected;
        if (label == null)
            return;
        label.SetText(PresentBox.FormatElapsed(unchecked((uint)present.present_value_11)) + Separator + PresentBox.GetPresentText(present));
        if (PresentBox.IsLoggedType(present))
            label.SetFontName("");
    }

    void Select(SelectedType selected)
    {
        if (onSelected != null)
            onSelected(selected);
    }

    public void OnReceiveButton()
    {
        if (present == null)
            return;
        SoundPlayer.PlaySe(4);
        string text = PresentBox.GetPresentText(present) + LineBreak;
        bool plain = PresentBox.IsLoggedType(present);
        if (present.item_type != 0)
        {
            text += TextFormat.Of(ItemKey, TextFormat.ItemName(present.item_type)) + LineBreak;
            present_info placed = present;
            ResourceDialogs.ShowMessage(text, () =>
            {
                PlacementGridController.BeginPresent(placed);
                if (MenuManager.Instance != null)
                    MenuManager.Instance.OpenModePanel(0);
                Select(SelectedType.ItemPlacement);
            }, plain);
            return;
        }
        if (present.present_value_8 > 0)
            text += TextFormat.Of(ExpKey, present.present_value_8) + LineBreak;
        if (present.present_value_7 > 0)
            text += TextFormat.Of(AmountKey, TextFormat.Text(CountANameKey), present.present_value_7) + LineBreak;
        if (present.present_value_6 > 0)
            text += TextFormat.Of(AmountKey, TextFormat.Text(CountBNameKey), present.present_value_6) + LineBreak;
        if (present.present_value_12 > 0)
            text += TextFormat.Of(AmountKey, TextFormat.Text(CountCNameKey), present.present_value_12) + LineBreak;
        UICamera.inputEnabled = false;
        ReceivePresentRequest request = (ReceivePresentRequest)LumNetRequestTable.Create(ReceiveCommand);
        request.present_id = present.present_id;
        request.time = unchecked((uint)TimeUtil.GetServerNow());
        present_info received = present;
        request.Send((failed, reply) =>
        {
            UICamera.inputEnabled = true;
            if (failed)
                return;
            PresentBox.AddToLog(received);
            ResourceDialogs.ShowMessage(text, () =>
            {
                // The server's amounts are unsigned: the counters clamp them, never wrap.
                UserStatus.AddCountA(received.present_value_7);
                UserStatus.AddCountB(received.present_value_6);
                UserStatus.AddExp(received.present_value_8);
                UserStatus.AddCountC(received.present_value_12);
                PresentBox.RemovePresent(received);
                Select(SelectedType.Received);
            }, plain);
        }, QueueOrder);
    }
}
