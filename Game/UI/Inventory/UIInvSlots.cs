using System.Collections.Generic;
using System.Text;
using RivizAdudiv;

// One item place on screen: its icon, title and grade colour, a tooltip with its stats, and the
// exchange with the one held item that every place shares.
public abstract class UIInvSlotBase : MonoBehaviour
{
    const string TitleOpen = "[";
    const string TitleMiddle = "]";
    const string TitleClose = "[-]\n";
    const string LevelText = "Level ";
    const string Positive = "+";
    const string Negative = "";
    const string Percent = "%";
    const string BlurbText = "\n";

    public UIAtlasWidget iconWidget;
    public UIWidget backWidget;
    public UITextControl nameLabel;
    public AudioClip pickSound;
    public AudioClip dropSound;
    public AudioClip refuseSound;
    [System.NonSerialized]
    public InvItemInstance shownItem;
    public string labelText = "";

    // The item the player carries, shared by every place; it outlives them.
    public static InvItemInstance heldItem;

    // Puts the item in and answers what was there, or the item itself when it is refused.
    public abstract InvItemInstance Swap(InvItemInstance item);
    public abstract InvItemInstance GetWatchedItem();

    void Update()
    {
        InvItemInstance item = GetWatchedItem();
        if (item == shownItem)
            return;
        shownItem = item;
        InvItemDef def = item != null ? item.GetDef() : null;
        if (nameLabel != null)
        {
            if (string.IsNullOrEmpty(labelText))
                labelText = nameLabel.GetText();
            nameLabel.SetText(item != null ? item.GetTitle() : labelText);
        }
        if (iconWidget != null)
        {
            if (def == null || def.iconSheet == null)
            {
                iconWidget.enabled = false;
            }
            else
            {
                iconWidget.SetAtlas(def.iconSheet);
                iconWidget.SetSpriteName(def.iconSprite);
                iconWidget.enabled = true;
                iconWidget.SnapToPixels();
            }
        }
        if (backWidget != null)
            backWidget.SetColor(item != null ? item.GetGradeColor() : Color.white);
    }

    void Tapped()
    {
        if (heldItem != null)
        {
            DropReceived(null);
            return;
        }
        if (shownItem == null)
            return;
        heldItem = Swap(null);
        if (heldItem != null)
            UISound.Play(pickSound);
        RefreshDragIcon();
    }

    void Dragged(Vector2 delta)
    {
        if (heldItem != null || shownItem == null)
            return;
        if (UICamera.eventPointer != null)
            UICamera.eventPointer.tapPolicy = UICamera.TapPolicy.UnlessMoved;
        heldItem = Swap(null);
        UISound.Play(pickSound);
        RefreshDragIcon();
    }

    void DropReceived(GameObject dropped)
    {
        InvItemInstance result = Swap(heldItem);
        if (result == heldItem)
            UISound.Play(refuseSound);
        else if (result != null)
            UISound.Play(pickSound);
        else
            UISound.Play(dropSound);
        heldItem = result;
        RefreshDragIcon();
    }

    static void RefreshDragIcon()
    {
        InvItemDef def = heldItem != null ? heldItem.GetDef() : null;
        if (def != null)
            UIDragIcon.Show(def.iconSheet, def.iconSprite);
        else
            UIDragIcon.Hide();
    }

    void TooltipChanged(bool show)
    {
        InvItemDef def = shownItem != null ? shownItem.GetDef() : null;
        UIHintBox.ShowText(show && def != null ? TooltipText(shownItem, def) : null);
    }

    static string TooltipText(InvItemInstance item, InvItemDef def)
    {
        StringBuilder text = new StringBuilder();
        text.Append(TitleOpen).Append(UIUtil.FormatColorCode(item.GetGradeColor())).Append(TitleMiddle).Append(item.GetTitle()).Append(TitleClose);
        text.Append(LevelText).Append(item.level).Append(InvItemInstance.TitleSeparator).Append(def.equipSlot).Append('\n');
        List<InvStat> stats = item.ComputeStats();
        for (int i = 0; i < stats.Count; i++)
        {
            InvStat s = stats[i];
            if (s.value == 0)
                continue;
            text.Append(s.value < 0 ? Negative : Positive).Append(s.value);
            if (s.mode == InvStatMode.Relative)
                text.Append(Percent);
            text.Append(InvItemInstance.TitleSeparator).Append(InvStat.KindName(s.kind)).Append(UIChatBox.LineEnd).Append('\n');
        }
        if (!string.IsNullOrEmpty(def.blurb))
            text.Append(BlurbText).Append(def.blurb);
        return text.ToString();
    }
}

// One equipment slot of an equipment.
public class UIInvGearSlot : UIInvSlotBase
{
    public InvGear gear;
    public InvEquipSlot gearSlot = InvEquipSlot.NoSlot;

    public override InvItemInstance Swap(InvItemInstance item)
    {
        return gear != null ? gear.PutInSlot(gearSlot, item) : item;
    }

    public override InvItemInstance GetWatchedItem()
    {
        return gear != null ? gear.GetInSlot(gearSlot) : null;
    }
}

// One place of a storage grid.
public class UIInvGridSlot : UIInvSlotBase
{
    public UIInvGrid grid;
    public int index;

    public override InvItemInstance Swap(InvItemInstance item)
    {
        return grid != null ? grid.PutAt(index, item) : item;
    }

    public override InvItemInstance GetWatchedItem()
    {
        return grid != null ? grid.GetAt(index) : null;
    }
}

// A fixed number of stored items, shown by places built from a prefab as a grid at Start.
public class UIInvGrid : MonoBehaviour
{
    public GameObject slotPrefab;
    public UIWidget backWidget;
    [System.NonSerialized]
    public List<InvItemInstance> stored = new List<InvItemInstance>();
    public int capacity = 8;
    public int rows = 4;
    public int columns = 4;
    public int cellSize = 128;
    public int margin = 10;

    public List<InvItemInstance> GetStored()
    {
        while (stored.Count < capacity)
            stored.Add(null);
        return stored;
    }

    public InvItemInstance GetAt(int i)
    {
        List<InvItemInstance> list = GetStored();
        return i >= 0 && i < list.Count ? list[i] : null;
    }

    // The list is filled to the capacity first; an index outside it refuses the item.
    public InvItemInstance PutAt(int i, InvItemInstance item)
    {
        if (i < 0 || i >= capacity)
            return item;
        List<InvItemInstance> list = GetStored();
        InvItemInstance previous = list[i];
        list[i] = item;
        return previous;
    }

    void Start()
    {
        if (slotPrefab == null)
            return;
        int count = 0;
        Bounds bounds = new Bounds(Vector3.zero, Vector3.zero);
        for (int row = 0; row < rows && count < capacity; row++)
        {
            for (int column = 0; column < columns && count < capacity; column++)
            {
                GameObject place = UIUtil.CreateChild(gameObject, slotPrefab);
                if (place == null)
                    continue;
                place.transform.localPosition = new Vector3(margin + (column + 0.5f) * cellSize, -margin - (row + 0.5f) * cellSize, 0f);
                UIInvGridSlot slot = place.GetComponent<UIInvGridSlot>();
                if (slot != null)
                {
                    slot.grid = this;
                    slot.index = count;
                }
                bounds.Encapsulate(new Vector3(margin * 2 + (column + 1) * cellSize, -margin * 2 - (row + 1) * cellSize, 0f));
                count++;
            }
        }
        if (backWidget != null)
            backWidget.transform.localScale = bounds.size;
    }
}
