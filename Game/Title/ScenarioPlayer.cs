using System;
using RivizAdudiv;

// Story scenarios: which were seen (kept in the save data's flags) and playing one.
public class ScenarioPlayer : MonoBehaviour
{
    public static bool IsScenarioUnseen(int id)
    {
        foreach (SaveDataFlags.Entry entry in SaveDataStore.Data.Flags.Entries)
            if (entry.Id == id && entry.On)
                return false;
        return true;
    }

    // Marks the scenario seen, then hands over to the caller.
    public static void PlayScenario(int id, Action onDone)
    {
        if (IsScenarioUnseen(id))
            SaveDataStore.Data.Flags.Entries.Add(new SaveDataFlags.Entry { Id = id, On = true });
        if (onDone != null)
            onDone();
    }
}
