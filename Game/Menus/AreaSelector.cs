using RivizAdudiv;

// The row of area buttons in the town menu: one per area the town's owner has opened, the
// shown area marked, and in the own town a notice on an area where something is ready.
public class AreaSelector : MonoBehaviour
{
    // Index = area number.
    public AreaButton[] buttons = new AreaButton[0];

    // Bit n - 1 of the owner's level record opens area n; area 0 is always there.
    public static uint OpenAreaMask()
    {
        LumNetMsg91 record = MapManager.IsVisitedTown()
            ? LumNetDataStore.Instance.GetObject(ServerClassCode.PlayerLevel) as LumNetMsg91
            : UserData.Code2Data;
        return record != null ? record.flag_bits : 0u;
    }

    public static bool ShowsButton(int area, int currentArea, uint mask)
    {
        return area == currentArea || SceneSwitchController.IsOpen(mask, area);
    }

    public void Refresh()
    {
        uint mask = OpenAreaMask();
        if (mask == 0)
        {
            gameObject.SetActive(false);
            return;
        }
        gameObject.SetActive(true);
        for (int i = 0; i < buttons.Length; i++)
        {
            if (buttons[i] == null)
                continue;
            if (ShowsButton(i, MapManager.CurrentArea, mask))
                buttons[i].Show();
            else
                buttons[i].Hide();
        }
    }
}
