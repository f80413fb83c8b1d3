using System.Collections.Generic;

// Code 34: the friend list. Screens work on EntryList once ToList ran.
public class LumNetMsg37 : LumNetEntryListMsg<LumNetMsg38>
{
    public int EntryCount()
    {
        return entry_list == null ? 0 : entry_list.Count;
    }

    public LumNetMsg38 FindById(uint friend_id)
    {
        return FindFirst(e => e.friend_id == friend_id);
    }

    public void ResetById(uint friend_id)
    {
        LumNetMsg38 entry = FindById(friend_id);
        if (entry != null)
            entry.Reset();
    }

    public LumNetMsg38[] CollectMatching()
    {
        return Entries().FindAll(e => e.friend_state != 0).ToArray();
    }

    public bool ContainsMatch()
    {
        return Entries().Exists(e => e.friend_state == 0);
    }

    public int CountState3()
    {
        return entry_list == null ? 0 : entry_list.FindAll(e => e.friend_state == 3).Count;
    }

    // Appends count entries of zeros (texts absent).
    public void AddEmpty(int count)
    {
        for (int i = 0; i < count; i++)
            Entries().Add(new LumNetMsg38());
    }
}

public class LumNetMsg38 : MsgPackRecord
{
    const long SevenDays = 604800;

    public uint friend_id;
    public string friend_text;
    // 0 to 3.
    public byte friend_state;
    // Server seconds; the seven-day test of IsUnseenRecent.
    public int state_time;
    public int friend_value_4;
    public int friend_value_5;
    public int friend_value_6;
    public int friend_value_7;
    public int friend_value_8;

    public bool IsState0() { return friend_state == 0; }
    public bool IsState1() { return friend_state == 1; }
    public bool IsState2() { return friend_state == 2; }
    public bool IsState3() { return friend_state == 3; }

    // A state-3 friend the player has not seen, within seven days of its state time.
    public bool IsUnseenRecent()
    {
        if (friend_state != 3 || SaveDataStore.Data.Marks.Contains(friend_id))
            return false;
        return TimeUtil.GetServerNow() < (long)state_time + SevenDays;
    }

    public void Reset()
    {
        friend_id = 0;
        friend_text = "";
        friend_state = 0;
        friend_value_4 = friend_value_5 = friend_value_6 = friend_value_7 = friend_value_8 = 0;
    }
}

// Code 39: friend action records.
public class LumNetMsg35 : LumNetListMsg<friend_action_info>
{
    // The kind-1 entries, one per player (the one of the largest value, the first on a tie), in
    // the order the players first appear.
    public friend_action_info[] MergeNewest()
    {
        List<friend_action_info> result = new List<friend_action_info>();
        if (entries == null)
            return result.ToArray();
        foreach (friend_action_info entry in entries)
        {
            if (entry.action_kind != 1)
                continue;
            int found = result.FindIndex(e => e.action_kind == entry.action_kind && e.player_id == entry.player_id);
            if (found < 0)
                result.Add(entry);
            else if (result[found].action_value < entry.action_value)
                result[found] = entry;
        }
        return result.ToArray();
    }

    public int GetMaxValueOfKind1()
    {
        int max = 0;
        if (entries != null)
            foreach (friend_action_info entry in entries)
                if (entry.action_kind == 1 && entry.action_value > max)
                    max = entry.action_value;
        return max;
    }
}

public class friend_action_info : MsgPackRecord
{
    public uint player_id;
    public string player_text;
    public int action_kind;
    public int action_value;
}

// Code 25: friend tap records.
public class LumNetMsg40 : LumNetListMsg<friend_tap_player_info>
{
    public friend_tap_player_info FindById(uint player_id)
    {
        return entries == null ? null : System.Array.Find(entries, e => e.player_id == player_id);
    }

    public int GetMaxValue()
    {
        int max = 0;
        if (entries != null)
            foreach (friend_tap_player_info entry in entries)
                if (entry.tap_value_3 > max)
                    max = entry.tap_value_3;
        return max;
    }
}

public class friend_tap_player_info : MsgPackRecord
{
    public uint player_id;
    public string player_text;
    public uint tap_value_2;
    public int tap_value_3;

    public int ZeroValue()
    {
        return 0;
    }
}

// Code 23: friend request data.
public class LumNetMsg74 : MsgPackRecord
{
    public int class_code;
    public int request_value;
    public LumNetMsg75[] entries;
}

public class LumNetMsg75 : MsgPackRecord
{
    public uint player_id;
    public string player_text;
    public short player_value_2;
    public uint player_value_3;
}

// Code 9: another player's profile.
public class LumNetMsg39 : MsgPackRecord
{
    public int class_code;
    public uint profile_value_1;
    public string profile_text;
    public short profile_value_3;
    public uint profile_value_4;
    public byte profile_flag_5;
    public byte profile_flag_6;
    public byte profile_flag_7;
}

// Code 26, read by the friend list.
public class LumNetMsg49 : MsgPackRecord
{
    public uint class_code;
    public uint value_1;
    public string text_2;
}

// Code 32, read by the account link screen.
public class LumNetMsg94 : MsgPackRecord
{
    public int class_code;
    public int value_1;
    public string text_2;
}
