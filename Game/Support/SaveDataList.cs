using System.Collections.Generic;

// Accounts met through the social services: the game's account id, name and value of each,
// with one (id, name) pair per service that links it: Twitter, Facebook, Game Center.
public class SaveDataList
{
    public class Entry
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
    }

    readonly List<Entry> items = new List<Entry>();

    public int Count { get { return items.Count; } }

    public List<Entry> GetItems()
    {
        return items;
    }

    public Entry GetAt(int index)
    {
        return index >= 0 && index < items.Count ? items[index] : null;
    }

    public int IndexOfAccount(int id)
    {
        return items.FindIndex(entry => entry.AccountId == id);
    }

    public List<int> FacebookAccountIds()
    {
        List<int> ids = new List<int>();
        foreach (Entry entry in items)
            if (entry.FacebookLink1 != null)
                ids.Add(entry.AccountId);
        return ids;
    }

    public void Add(int accountId, string label, int value, string twitter1, string twitter2,
                    string facebook1, string facebook2, string gameCenter1, string gameCenter2)
    {
        items.Add(new Entry {
            AccountId = accountId, Label = label, Value = value,
            TwitterLink1 = twitter1, TwitterLink2 = twitter2,
            FacebookLink1 = facebook1, FacebookLink2 = facebook2,
            GameCenterLink1 = gameCenter1, GameCenterLink2 = gameCenter2 });
    }

    public void AddKindB(int accountId, string label, int value, string facebook1, string facebook2)
    {
        Add(accountId, label, value, null, null, facebook1, facebook2, null, null);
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

    public void UpdateKindB(int index, string label, int value, string facebook1, string facebook2)
    {
        Update(index, label, value, null, null, facebook1, facebook2, null, null);
    }

    // Each id's entry loses its Facebook pair, and leaves the list when no other service links it.
    public void UnlinkFacebook(IEnumerable<int> ids)
    {
        foreach (int id in ids)
        {
            int index = IndexOfAccount(id);
            if (index < 0)
                continue;
            Entry entry = items[index];
            if (entry.TwitterLink1 == null && entry.GameCenterLink1 == null)
            {
                items.RemoveAt(index);
                continue;
            }
            entry.FacebookLink1 = null;
            entry.FacebookLink2 = null;
        }
    }
}
