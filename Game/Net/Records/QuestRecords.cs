using System.Collections.Generic;

// Code 19: the player's quests. Screens work on EntryList once ToList ran.
public partial class LumNetMsg82 : LumNetEntryListMsg<quest_info>
{
    public quest_info FindById(uint quest_id)
    {
        return FindFirst(e => e.quest_id == quest_id);
    }

    // Removes every entry of the id; a negative id matches none.
    public void RemoveById(int quest_id)
    {
        if (entry_list == null || quest_id < 0)
            return;
        for (int i = entry_list.Count - 1; i >= 0; i--)
            if (entry_list[i].quest_id == (uint)quest_id)
                entry_list.RemoveAt(i);
    }
}

// One quest of the player.
public partial class quest_info : MsgPackRecord
{
    public uint quest_id;
    // 1 in progress, 2 done.
    public byte quest_state;
    public int quest_value_2;
    public int quest_value_3;
    public int quest_value_4;
}
