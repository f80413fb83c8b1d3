using System.Collections.Generic;

// The game's local save data. Until the save file lands, Save keeps the data in memory and
// counts its calls.
public static class SaveDataStore
{
    public static SaveData Data = new SaveData();
    public static int SaveCount;

    public static bool Save()
    {
        SaveCount++;
        return true;
    }
}

public class SaveData
{
    // The social accounts of this device's player.
    public SaveDataLinks Links = new SaveDataLinks();
    // The accounts (friends) the social sign-in found on the services.
    public SaveDataList Accounts = new SaveDataList();
    // The friend entries the player has seen (their ids).
    public SaveDataMarks Marks = new SaveDataMarks();
    // The quests the player has seen announced (their ids).
    public SaveDataFlags Flags = new SaveDataFlags();
    // Placements per object master id and a total, which quests read and clear.
    public SaveDataCounters Counters = new SaveDataCounters();
    // A number a quest type reads; quests set it back to 0.
    public int IntA;
}

public class SaveDataMarks
{
    readonly HashSet<uint> ids = new HashSet<uint>();

    public bool Contains(uint id) { return ids.Contains(id); }
    public void Add(uint id) { ids.Add(id); }
}

public class SaveDataFlags
{
    readonly HashSet<uint> ids = new HashSet<uint>();

    public bool IsSet(uint id) { return ids.Contains(id); }
    public void Set(uint id) { ids.Add(id); }
}

public class SaveDataCounters
{
    readonly Dictionary<uint, int> counts = new Dictionary<uint, int>();
    int total;

    public int GetCount(uint id)
    {
        int count;
        return counts.TryGetValue(id, out count) ? count : 0;
    }

    public void Add(uint id, int n)
    {
        counts[id] = unchecked(GetCount(id) + n);
    }

    public void Reset(uint id) { counts.Remove(id); }
    public int GetTotal() { return total; }
    public void AddTotal(int n) { total = unchecked(total + n); }
    public void ResetTotal() { total = 0; }
}

// The player's links: an id and a display name per service.
public class SaveDataLinks
{
    public string TwitterLink1;
    public string TwitterLink2;
    public string FacebookLink1;
    public string FacebookLink2;

    public void SetTwitter(string id, string name)
    {
        TwitterLink1 = id;
        TwitterLink2 = name;
    }

    public void SetFacebook(string id, string name)
    {
        FacebookLink1 = id;
        FacebookLink2 = name;
    }

    public void ClearTwitter()
    {
        SetTwitter(null, null);
    }

    public void ClearFacebook()
    {
        SetFacebook(null, null);
    }
}
