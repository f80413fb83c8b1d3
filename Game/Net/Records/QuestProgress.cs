using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using Lum.Net;

// The client's quest logic over the quest master rows: which quests are active, how far each
// has come, and local start and completion once the server has confirmed them.
public partial class LumNetMsg82
{
    const int UnlockedByQuest = 12;

    // Starts the quest locally: a listed entry is started again, else one is appended.
    public void StartQuest(int quest_id)
    {
        if (quest_info.QuestTable() == null)
            return;
        LogUtil.Log("Quest started: " + quest_id.ToString(CultureInfo.InvariantCulture));
        if (entry_list == null)
            entry_list = new List<quest_info>();
        quest_info entry = quest_id < 0 ? null : entry_list.Find(e => e.quest_id == (uint)quest_id);
        if (entry == null)
        {
            entry = new quest_info();
            entry.Init(unchecked((uint)quest_id));
            entry_list.Add(entry);
            return;
        }
        entry.Init((uint)quest_id);
    }

    // Marks the quest done, drops it and starts the quests its completion unlocks.
    public void Complete(uint quest_id)
    {
        quest_info entry = FindById(quest_id);
        if (entry == null)
            return;
        entry.MarkDone();
        RemoveById(unchecked((int)quest_id));
        MasterTable331 unlocks = quest_info.UnlockTable();
        if (unlocks == null || unlocks.rows == null)
            return;
        foreach (MasterTable332 row in unlocks.rows)
            if (row.IsKind(UnlockedByQuest) && row.required_level == unchecked((int)quest_id))
                StartQuest(row.GetId());
    }

    // The active quests: seen announced ones complete, then in progress, then the others
    // complete, then in progress; the in-progress groups by sort key and rate, both descending.
    public quest_info[] BuildActiveList()
    {
        List<quest_info> a = new List<quest_info>(), b = new List<quest_info>(), c = new List<quest_info>(), d = new List<quest_info>();
        if (entry_list != null)
        {
            foreach (quest_info entry in entry_list)
            {
                if (!entry.IsActive())
                    continue;
                bool complete = entry.IsComplete();
                if (entry.GetMaster().HasKey(0))
                {
                    if (SaveDataStore.Data.Flags.IsSet(unchecked((int)entry.quest_id)))
                        (complete ? a : b).Add(entry);
                }
                else
                    (complete ? c : d).Add(entry);
            }
        }
        // OrderBy is stable: equal keys keep list order.
        return a.Concat(InQuestOrder(b)).Concat(c).Concat(InQuestOrder(d)).ToArray();
    }

    static IEnumerable<quest_info> InQuestOrder(List<quest_info> quests)
    {
        return quests.OrderByDescending(q => q.GetMaster().column_1).ThenByDescending(q => q.GetProgressRate());
    }

    // The first active announced quest, or 0.
    public int FindActiveType0Quest()
    {
        if (entry_list == null)
            return 0;
        foreach (quest_info entry in entry_list)
        {
            MasterTable322 master = entry.GetMaster();
            if (master != null && master.HasKey(0) && entry.IsActive())
                return unchecked((int)entry.quest_id);
        }
        return 0;
    }

    // 1: an announced quest the player has not seen; 2: some quest complete; else 0.
    public int GetQuestState()
    {
        int announced = FindActiveType0Quest();
        if (announced > 0 && !SaveDataStore.Data.Flags.IsSet(announced))
            return 1;
        if (entry_list != null && entry_list.Exists(e => e.IsComplete()))
        {
            LogUtil.Log("A quest is complete");
            return 2;
        }
        return 0;
    }
}

public partial class quest_info
{
    MasterTable322 master;
    uint masterId;

    public static MasterTable321 QuestTable()
    {
        MasterTableLoader data = AppRoot.Instance.MasterData;
        return data == null ? null : data.Get<MasterTable321>();
    }

    public static MasterTable331 UnlockTable()
    {
        MasterTableLoader data = AppRoot.Instance.MasterData;
        return data == null ? null : data.Get<MasterTable331>();
    }

    // The quest's master row, looked up once; null while there is none.
    public MasterTable322 GetMaster()
    {
        if (master != null && masterId == quest_id)
            return master;
        MasterTable321 table = QuestTable();
        master = table == null ? null : table.FindById(unchecked((int)quest_id));
        masterId = quest_id;
        return master;
    }

    public bool IsActive()
    {
        MasterTable322 row = GetMaster();
        return row != null && row.IsInPeriod() && quest_state == 1 && row.column_4 != 0;
    }

    public bool IsComplete()
    {
        return GetMaster() != null && GetProgressRate() == 100;
    }

    public void Init(uint id)
    {
        quest_id = id;
        quest_state = 1;
        ResetTracking();
    }

    public void MarkDone()
    {
        quest_state = 2;
        ResetTracking();
    }

    // Clears what the quest's progress type counts, so it counts from its start.
    public void ResetTracking()
    {
        MasterTable322 row = GetMaster();
        LumNetMsg90 counters = UserData.Code20Data;
        if (row == null || counters == null)
            return;
        SaveData save = SaveDataStore.Data;
        switch (row.column_11)
        {
            case 8: counters.ClearPair8(); break;
            case 9: counters.ClearPair7(); break;
            case 10: counters.ClearPair2(); break;
            case 11: counters.ClearPair10(); break;
            case 18: counters.ClearPair11(); break;
            case 19: counters.ClearPair12(); break;
            case 12: save.Counters.Reset(unchecked((int)row.column_12)); break;
            case 13: save.Counters.ResetTotal(); break;
            case 14: save.IntA = 0; break;
        }
    }

    // The counter index each counter type reads.
    static readonly Dictionary<int, int> CounterOfType = new Dictionary<int, int> {
        { 3, 17 }, { 5, 2 }, { 6, 3 }, { 8, 18 }, { 9, 16 }, { 10, 6 }, { 11, 22 },
        { 16, 23 }, { 17, 25 }, { 18, 24 }, { 19, 26 },
    };

    // How the quest stands: the rate (unclamped) and the remaining amount. Measure gives false
    // where the type's guard makes both 0.
    struct Standing
    {
        public long Rate;
        public long Remaining;
    }

    // The 32-bit product, divided in 64 bits: a signed 32-bit division would trap on
    // -2147483648 / -1.
    static long Percent(int value, int target)
    {
        return (long)unchecked(value * 100) / target;
    }

    bool Measure(out Standing standing)
    {
        standing = new Standing();
        MasterTable322 row = GetMaster();
        if (row == null || !IsActive())
            return false;
        int type = row.column_11, a = row.column_12, b = row.column_13, c = row.column_14;
        int counter;
        if (CounterOfType.TryGetValue(type, out counter))
        {
            LumNetMsg90 counters = UserData.Code20Data;
            if (counters == null || a <= 0)
                return false;
            uint v = counters.Get(counter);
            standing.Rate = (long)unchecked(v * 100u) / a;
            standing.Remaining = (long)a - v;
            return true;
        }
        SaveData save = SaveDataStore.Data;
        switch (type)
        {
            case 0:
            {
                int v = MapObjectPutList.FindAllOfChain(a).Count(o => o.State != 1);
                if (b <= 0)
                    return false;
                standing.Rate = Percent(v, b);
                standing.Remaining = unchecked(b - v);
                return true;
            }
            case 1:
            {
                int v = -1;
                foreach (MapObjectPutList.Item item in MapObjectPutList.FindAllOfChain(a))
                    v = System.Math.Max(v, (item.Id & 15) + (item.State != 1 ? 1 : 0));
                if (v <= 0 || b <= 0)
                    return false;
                standing.Rate = Percent(v, b);
                standing.Remaining = unchecked(b - v);
                return true;
            }
            case 2:
            {
                bool reached = MapObjectPutList.FindAllOfChain(a).Any(o => o.State != 1 && o.ValueB == b);
                standing.Rate = standing.Remaining = reached ? 100 : 0;
                return true;
            }
            case 4:
            {
                uint v = UserData.Code2Data == null ? 0 : UserData.Code2Data.flag_bits;
                standing.Rate = ((v >> ((a - 1) & 31)) & 1) != 0 ? 100 : 0;
                standing.Remaining = (v & unchecked((uint)a)) != 0 ? 1 : 0;
                return true;
            }
            case 7:
            {
                if (save.Accounts == null || a <= 0)
                    return false;
                int v = save.Accounts.Count;
                if (UserData.Code34Data != null)
                    v = unchecked(v + UserData.Code34Data.CountState3());
                standing.Rate = Percent(v, a);
                standing.Remaining = unchecked(a - v);
                return true;
            }
            case 12:
            {
                int v = save.Counters.GetCount(unchecked((int)a));
                if (b <= 0)
                    return false;
                standing.Rate = Percent(v, b);
                standing.Remaining = unchecked(b - v);
                return true;
            }
            case 13:
            case 14:
            {
                int v = type == 13 ? save.Counters.GetTotal() : save.IntA;
                if (a <= 0)
                    return false;
                standing.Rate = Percent(v, a);
                standing.Remaining = unchecked(a - v);
                return true;
            }
            case 15:
            {
                LumNetMsg68 entry = UserData.Code21Data == null ? null : UserData.Code21Data.Find(unchecked((uint)a));
                if (entry == null || b <= 0 || b == c)
                    return false;
                int v = entry.count;
                standing.Rate = (long)unchecked((v - c) * 100) / unchecked(b - c);
                standing.Remaining = unchecked(b - v);
                return true;
            }
        }
        return false;
    }

    // 0 to 100.
    public int GetProgressRate()
    {
        Standing standing;
        if (!Measure(out standing))
            return 0;
        return (int)System.Math.Min(100, System.Math.Max(0, standing.Rate));
    }

    // What is left toward the target; never below 0.
    public long GetRemaining()
    {
        Standing standing;
        if (!Measure(out standing))
            return 0;
        return System.Math.Max(0, standing.Remaining);
    }
}
