using System.Collections;
using System.Collections.Generic;

// Accounts met through the social services: the game's account id, name and value of each,
// with one (id, name) pair per service that links it: Twitter, Facebook, Game Center.
public class SaveDataList : SaveDataTableList<SaveDataList.Entry>
{
    public class Entry : ISaveRecord
    {
        public string Label;
        public string TwitterLink1;
        public string TwitterLink2;
        public string FacebookLink1;
        public string FacebookLink2;
        public string GameCenterLink1;
        public string GameCenterLink2;
        public int AccountId;
        public int Value;

        public Hashtable ToDictionary()
        {
            Hashtable table = new Hashtable();
            table[SaveKeys.Label] = Label;
            SaveDataLinks.PutLink(table, SaveKeys.Twitter1, TwitterLink1);
            SaveDataLinks.PutLink(table, SaveKeys.Twitter2, TwitterLink2);
            SaveDataLinks.PutLink(table, SaveKeys.Facebook1, FacebookLink1);
            SaveDataLinks.PutLink(table, SaveKeys.Facebook2, FacebookLink2);
            SaveDataLinks.PutLink(table, SaveKeys.GameCenter1, GameCenterLink1);
            SaveDataLinks.PutLink(table, SaveKeys.GameCenter2, GameCenterLink2);
            table[SaveKeys.Account] = AccountId;
            table[SaveKeys.Value] = Value;
            return table;
        }

        public void FromDictionary(Hashtable table)
        {
            SaveValues.Text(table, SaveKeys.Label, ref Label);
            SaveValues.Link(table, SaveKeys.Twitter1, ref TwitterLink1);
            SaveValues.Link(table, SaveKeys.Twitter2, ref TwitterLink2);
            SaveValues.Link(table, SaveKeys.Facebook1, ref FacebookLink1);
            SaveValues.Link(table, SaveKeys.Facebook2, ref FacebookLink2);
            SaveValues.Link(table, SaveKeys.GameCenter1, ref GameCenterLink1);
            SaveValues.Link(table, SaveKeys.GameCenter2, ref GameCenterLink2);
            SaveValues.Int(table, SaveKeys.Account, ref AccountId);
            SaveValues.Int(table, SaveKeys.Value, ref Value);
        }
    }

    public int Count { get { return Entries.Count; } }

    public List<Entry> GetItems()
    {
        return Entries;
    }

    public Entry GetAt(int index)
    {
        return index >= 0 && index < Entries.Count ? Entries[index] : null;
    }

    // No range check: an index outside the list raises.
    public Entry ItemAt(int index)
    {
        return Entries[index];
    }

    public int IndexOfAccount(int id)
    {
        return Entries.FindIndex(entry => entry.AccountId == id);
    }

    public int IndexOfTwitter(string id)
    {
        return Entries.FindIndex(entry => entry.TwitterLink1 == id);
    }

    public int IndexOfFacebook(string id)
    {
        return Entries.FindIndex(entry => entry.FacebookLink1 == id);
    }

    public int IndexOfGameCenter(string id)
    {
        return Entries.FindIndex(entry => entry.GameCenterLink1 == id);
    }

    public List<int> AccountIds()
    {
        return AccountIdsWhere(entry => entry.AccountId != 0);
    }

    public void RemoveAccount(int id)
    {
        int index = IndexOfAccount(id);
        if (index >= 0)
            Entries.RemoveAt(index);
    }

    public List<int> TwitterAccountIds()
    {
        return AccountIdsWhere(entry => entry.TwitterLink1 != null);
    }

    public List<int> FacebookAccountIds()
    {
        return AccountIdsWhere(entry => entry.FacebookLink1 != null);
    }

    public List<int> GameCenterAccountIds()
    {
        return AccountIdsWhere(entry => entry.GameCenterLink1 != null);
    }

    List<int> AccountIdsWhere(System.Predicate<Entry> linked)
    {
        List<int> ids = new List<int>();
        foreach (Entry entry in Entries)
            if (linked(entry))
                ids.Add(entry.AccountId);
        return ids;
    }

    public void Add(int accountId, string label, int value, string twitter1, string twitter2,
                    string facebook1, string facebook2, string gameCenter1, string gameCenter2)
    {
        Entries.Add(new Entry {
            AccountId = accountId, Label = label, Value = value,
            TwitterLink1 = twitter1, TwitterLink2 = twitter2,
            FacebookLink1 = facebook1, FacebookLink2 = facebook2,
            GameCenterLink1 = gameCenter1, GameCenterLink2 = gameCenter2 });
    }

    public void AddKindA(int accountId, string label, int value, string twitter1, string twitter2)
    {
        Add(accountId, label, value, twitter1, twitter2, null, null, null, null);
    }

    public void AddKindB(int accountId, string label, int value, string facebook1, string facebook2)
    {
        Add(accountId, label, value, null, null, facebook1, facebook2, null, null);
    }

    public void AddKindC(int accountId, string label, int value, string gameCenter1, string gameCenter2)
    {
        Add(accountId, label, value, null, null, null, null, gameCenter1, gameCenter2);
    }

    // A null link keeps the entry's text.
    public void Update(int index, string label, int value, string twitter1, string twitter2,
                       string facebook1, string facebook2, string gameCenter1, string gameCenter2)
    {
        Entry entry = GetAt(index);
        if (entry == null)
            return;
        entry.Label = label;
        entry.Value = value;
        entry.TwitterLink1 = twitter1 ?? entry.TwitterLink1;
        entry.TwitterLink2 = twitter2 ?? entry.TwitterLink2;
        entry.FacebookLink1 = facebook1 ?? entry.FacebookLink1;
        entry.FacebookLink2 = facebook2 ?? entry.FacebookLink2;
        entry.GameCenterLink1 = gameCenter1 ?? entry.GameCenterLink1;
        entry.GameCenterLink2 = gameCenter2 ?? entry.GameCenterLink2;
    }

    public void UpdateKindA(int index, string label, int value, string twitter1, string twitter2)
    {
        Update(index, label, value, twitter1, twitter2, null, null, null, null);
    }

    public void UpdateKindB(int index, string label, int value, string facebook1, string facebook2)
    {
        Update(index, label, value, null, null, facebook1, facebook2, null, null);
    }

    public void UpdateKindC(int index, string label, int value, string gameCenter1, string gameCenter2)
    {
        Update(index, label, value, null, null, null, null, gameCenter1, gameCenter2);
    }

    // Each id's entry loses the service's pair, and leaves the list when no other service links it.
    public void UnlinkTwitter(IEnumerable<int> ids)
    {
        Unlink(ids, entry => { entry.TwitterLink1 = null; entry.TwitterLink2 = null; });
    }

    public void UnlinkFacebook(IEnumerable<int> ids)
    {
        Unlink(ids, entry => { entry.FacebookLink1 = null; entry.FacebookLink2 = null; });
    }

    public void UnlinkGameCenter(IEnumerable<int> ids)
    {
        Unlink(ids, entry => { entry.GameCenterLink1 = null; entry.GameCenterLink2 = null; });
    }

    void Unlink(IEnumerable<int> ids, System.Action<Entry> clearPair)
    {
        foreach (int id in ids)
        {
            int index = IndexOfAccount(id);
            if (index < 0)
                continue;
            Entry entry = Entries[index];
            clearPair(entry);
            if (entry.TwitterLink1 == null && entry.FacebookLink1 == null && entry.GameCenterLink1 == null)
                Entries.RemoveAt(index);
        }
    }
}
