using System.Collections;
using System.Collections.Generic;

// The player's own links: an id and a display name per service.
public class SaveDataLinks : ISaveRecord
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

    public Hashtable ToDictionary()
    {
        Hashtable table = new Hashtable();
        PutLink(table, SaveKeys.Twitter1, TwitterLink1);
        PutLink(table, SaveKeys.Twitter2, TwitterLink2);
        PutLink(table, SaveKeys.Facebook1, FacebookLink1);
        PutLink(table, SaveKeys.Facebook2, FacebookLink2);
        return table;
    }

    public void FromDictionary(Hashtable table)
    {
        SaveValues.Link(table, SaveKeys.Twitter1, ref TwitterLink1);
        SaveValues.Link(table, SaveKeys.Twitter2, ref TwitterLink2);
        SaveValues.Link(table, SaveKeys.Facebook1, ref FacebookLink1);
        SaveValues.Link(table, SaveKeys.Facebook2, ref FacebookLink2);
    }

    // Link texts are written only when set.
    public static void PutLink(Hashtable table, string key, string text)
    {
        if (text != null)
            table[key] = text;
    }
}

// A list record: its elements as tables, in list order; reading empties it first.
public abstract class SaveDataTableList<T> where T : ISaveRecord, new()
{
    public readonly List<T> Entries = new List<T>();

    // The most entries the record holds (0: no limit); a longer stored list keeps its newest.
    protected virtual int Limit { get { return 0; } }

    public ArrayList ToList()
    {
        ArrayList list = new ArrayList();
        foreach (T entry in Entries)
            list.Add(entry.ToDictionary());
        return list;
    }

    // An absent list leaves the record as it was; elements that are no tables are skipped.
    public void FromList(ArrayList list)
    {
        if (list == null)
            return;
        Entries.Clear();
        foreach (object item in list)
        {
            Hashtable table = item as Hashtable;
            if (table == null)
                continue;
            T entry = new T();
            entry.FromDictionary(table);
            Entries.Add(entry);
        }
        if (Limit > 0 && Entries.Count > Limit)
            Entries.RemoveRange(0, Entries.Count - Limit);
    }
}

// Counts per id, with a running total under an id of its own that is never stored as such.
public class SaveDataCounters : SaveDataTableList<SaveDataCounters.Entry>
{
    public class Entry : ISaveRecord
    {
        public int Id;
        public int Count;

        public Hashtable ToDictionary()
        {
            Hashtable table = new Hashtable();
            table[SaveKeys.Id] = Id;
            table[SaveKeys.Count] = Count;
            return table;
        }

        public void FromDictionary(Hashtable table)
        {
            SaveValues.Int(table, SaveKeys.Id, ref Id);
            SaveValues.Int(table, SaveKeys.Count, ref Count);
        }
    }

    public int TotalKey = -1;

    public void Increment(int id)
    {
        IncrementTotal();
        Raise(id);
    }

    public void IncrementTotal()
    {
        Raise(TotalKey);
    }

    void Raise(int id)
    {
        Entry entry = Entries.Find(e => e.Id == id);
        if (entry == null)
            AddNew(id);
        else
            entry.Count++;
    }

    public int GetCount(int id)
    {
        Entry entry = Entries.Find(e => e.Id == id);
        return entry == null ? 0 : entry.Count;
    }

    public int GetTotal()
    {
        return GetCount(TotalKey);
    }

    public void Reset(int id)
    {
        foreach (Entry entry in Entries)
            if (entry.Id == id)
                entry.Count = 0;
    }

    public void ResetTotal()
    {
        Reset(TotalKey);
    }

    public void AddNew(int id)
    {
        Entries.Add(new Entry { Id = id, Count = 1 });
    }
}

// The ids whose flag is on.
public class SaveDataFlags : SaveDataTableList<SaveDataFlags.Entry>
{
    public class Entry : ISaveRecord
    {
        public int Id;
        public bool On;

        public Hashtable ToDictionary()
        {
            Hashtable table = new Hashtable();
            table[SaveKeys.Id] = Id;
            table[SaveKeys.On] = On;
            return table;
        }

        public void FromDictionary(Hashtable table)
        {
            SaveValues.Int(table, SaveKeys.Id, ref Id);
            SaveValues.Bool(table, SaveKeys.On, ref On);
        }
    }

    public bool IsSet(int id)
    {
        return Entries.Exists(e => e.Id == id && e.On);
    }

    public void Set(int id)
    {
        Entry entry = Entries.Find(e => e.Id == id);
        if (entry == null)
            Entries.Add(new Entry { Id = id, On = true });
        else
            entry.On = true;
    }
}

// The last 16 entries, oldest first.
public class SaveDataHistory : SaveDataTableList<SaveDataHistory.Entry>
{
    public const int Capacity = 16;

    protected override int Limit { get { return Capacity; } }

    public class Entry : ISaveRecord
    {
        public string Text;
        public uint U1;
        public uint U2;
        public uint U3;
        public uint U4;
        public uint U5;
        public short Small;
        public int Number;

        public Hashtable ToDictionary()
        {
            Hashtable table = new Hashtable();
            table[SaveKeys.Text] = Text;
            table[SaveKeys.U1] = U1;
            table[SaveKeys.U2] = U2;
            table[SaveKeys.U3] = U3;
            table[SaveKeys.U4] = U4;
            table[SaveKeys.U5] = U5;
            table[SaveKeys.Small] = Small;
            table[SaveKeys.Number] = Number;
            return table;
        }

        public void FromDictionary(Hashtable table)
        {
            SaveValues.Text(table, SaveKeys.Text, ref Text);
            SaveValues.UInt(table, SaveKeys.U1, ref U1);
            SaveValues.UInt(table, SaveKeys.U2, ref U2);
            SaveValues.UInt(table, SaveKeys.U3, ref U3);
            SaveValues.UInt(table, SaveKeys.U4, ref U4);
            SaveValues.UInt(table, SaveKeys.U5, ref U5);
            SaveValues.Short(table, SaveKeys.Small, ref Small);
            SaveValues.Int(table, SaveKeys.Number, ref Number);
        }
    }

    public void Add(uint u1, int number, string text, uint u2, uint u3, uint u4, uint u5, short small)
    {
        if (Entries.Count >= Capacity)
            Entries.RemoveRange(0, Entries.Count - Capacity + 1);
        Entries.Add(new Entry { U1 = u1, Number = number, Text = text, U2 = u2, U3 = u3, U4 = u4, U5 = u5, Small = small });
    }

    public List<Entry> Items { get { return Entries; } }
    public int Count { get { return Entries.Count; } }

    public Entry ItemAt(int index)
    {
        return Entries[index];
    }
}

// A list of unsigned ids, each stored as a table under one key.
public class SaveDataIdList
{
    public readonly List<uint> Ids = new List<uint>();
    readonly string key;

    protected SaveDataIdList(string key)
    {
        this.key = key;
    }

    public ArrayList ToList()
    {
        ArrayList list = new ArrayList();
        foreach (uint id in Ids)
        {
            Hashtable table = new Hashtable();
            table[key] = id;
            list.Add(table);
        }
        return list;
    }

    public void FromList(ArrayList list)
    {
        if (list == null)
            return;
        Ids.Clear();
        foreach (object item in list)
        {
            Hashtable table = item as Hashtable;
            uint id = 0;
            if (table == null || !table.ContainsKey(key))
                continue;
            SaveValues.UInt(table, key, ref id);
            Ids.Add(id);
        }
    }
}

// The gacha rows already seen.
public class SaveDataIdSet : SaveDataIdList
{
    public SaveDataIdSet() : base(SaveKeys.Id) {}

    public void SetAll(IEnumerable<uint> ids)
    {
        Ids.Clear();
        Ids.AddRange(ids);
    }

    public uint[] ToArray()
    {
        return Ids.ToArray();
    }

    // Adds the ids not yet in the set, each once.
    public void AddAll(IEnumerable<uint> ids)
    {
        foreach (uint id in ids)
            if (!Ids.Contains(id))
                Ids.Add(id);
    }

    public bool HasAnyMissing(IEnumerable<uint> ids)
    {
        foreach (uint id in ids)
            if (!Ids.Contains(id))
                return true;
        return false;
    }
}

// Visited players whose relation state was 3.
public class SaveDataMarks : SaveDataIdList
{
    public SaveDataMarks() : base(SaveKeys.Account) {}

    public void Add(uint id)
    {
        if (!Ids.Contains(id))
            Ids.Add(id);
    }

    public bool Contains(uint id)
    {
        return Ids.Contains(id);
    }
}

public class SaveDataSwitches : ISaveRecord
{
    public bool First;
    public bool Second;

    public Hashtable ToDictionary()
    {
        Hashtable table = new Hashtable();
        table[SaveKeys.First] = First;
        table[SaveKeys.Second] = Second;
        return table;
    }

    public void FromDictionary(Hashtable table)
    {
        SaveValues.Bool(table, SaveKeys.First, ref First);
        SaveValues.Bool(table, SaveKeys.Second, ref Second);
    }
}

public class SaveDataOption : ISaveRecord
{
    public bool On;

    public Hashtable ToDictionary()
    {
        Hashtable table = new Hashtable();
        table[SaveKeys.On] = On;
        return table;
    }

    public void FromDictionary(Hashtable table)
    {
        SaveValues.Bool(table, SaveKeys.On, ref On);
    }
}
