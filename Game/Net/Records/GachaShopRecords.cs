using System.Collections.Generic;

// Code 8: the present box.
public class LumNetMsg76 : LumNetListMsg<present_info>
{
    // The item counts of the presents of the type; none for type 0.
    public int SumOfType(uint item_type)
    {
        int sum = 0;
        if (item_type == 0 || entries == null)
            return 0;
        foreach (present_info entry in entries)
            if (entry.item_type == item_type)
                sum += entry.item_count;
        return sum;
    }
}

public class present_info : MsgPackRecord
{
    public int present_id;
    public byte present_flag;
    public short present_value_2;
    public uint present_value_3;
    public uint present_value_4;
    public string present_text;
    public uint present_value_6;
    public uint present_value_7;
    public uint present_value_8;
    public uint item_type;
    public short item_count;
    public int present_value_11;
    public uint present_value_12;
}

// Code 14: the shop's item list.
public class LumNetMsg29 : LumNetListMsg<LumNetMsg30>
{
}

public class LumNetMsg30 : MsgPackRecord
{
    public uint entry_id;
    public string entry_text;
    public uint entry_value_2;
    public long entry_long_3;
    public long entry_long_4;
    public byte entry_flag_5;
    public byte entry_flag_6;
    public byte entry_flag_7;
}

// Code 31: a list of the shop list's layout.
public class LumNetMsg27 : LumNetListMsg<LumNetMsg28>
{
}

public class LumNetMsg28 : LumNetMsg30
{
}

// Code 29: draw counts per gacha and kind. Screens work on EntryList once ToList ran.
public class LumNetMsg44 : LumNetEntryListMsg<gacha_play_info>
{
    // One more draw of (gacha, kind); the count stops at 32767.
    public void RecordDraw(uint gacha_id, short play_kind)
    {
        gacha_play_info entry = FindPlayEntry(gacha_id, play_kind);
        if (entry != null)
        {
            if (entry.play_count != short.MaxValue)
                entry.play_count++;
            return;
        }
        Entries().Add(new gacha_play_info { gacha_id = gacha_id, play_kind = play_kind, play_count = 1 });
    }

    public gacha_play_info FindPlayEntry(uint gacha_id, short play_kind)
    {
        return FindFirst(e => e.gacha_id == gacha_id && e.play_kind == play_kind);
    }

    public List<gacha_play_info> FindAll(uint gacha_id)
    {
        return Entries().FindAll(e => e.gacha_id == gacha_id);
    }
}

public class gacha_play_info : MsgPackRecord
{
    public uint gacha_id;
    public short play_kind;
    public short play_count;
}

// Code 30: the result of one gacha draw.
public class LumNetMsg46 : MsgPackRecord
{
    public uint class_code;
    public uint draw_value_1;
    public short draw_value_2;
    public int draw_value_3;
    public int draw_value_4;
    public int draw_value_5;
    public int draw_value_6;
    public int draw_value_7;
    public int draw_value_8;
}
