using System.Collections.Generic;

// The present box's list and history as the town's placement changes them; the box's screen
// and its saved history come later.
public static class PresentBox
{
    public static List<present_info> presentList = new List<present_info>();
    public static readonly List<present_info> Log = new List<present_info>();

    public static void RemovePresent(present_info present)
    {
        if (presentList != null)
            presentList.Remove(present);
    }

    public static bool IsLoggedType(present_info present)
    {
        int type = present.present_value_2;
        return type == 5 || type == 9 || type == 10;
    }

    public static void AddToLog(present_info present)
    {
        if (IsLoggedType(present))
            Log.Add(present);
    }
}
