using System;
using System.Collections.Generic;

// Class code 1: the player's own profile and status.
public class LumNetMsg73 : MsgPackRecord
{
    public int class_code;
    // The player's user id.
    public uint status_value_1;
    public string status_text;
    // First amount, kept within 0..99,999,999 by the status code.
    public uint count_a;
    public short status_value_4;
    public short status_value_5;
    public uint status_value_6;
    // Second amount (0..9,999) and third amount (0..30).
    public uint count_b;
    public uint count_c;
    public uint status_value_9;
    public byte status_flag_10;
    public byte status_flag_11;
    public int status_value_12;
    public int status_value_13;
    public uint status_value_14;
    public int status_value_15;
    public short status_value_16;
    public int status_value_17;
    public short status_value_18;
    public uint status_value_19;
    public int status_value_20;
    public short status_value_21;
}

// Code 4: placed production facilities; producing while object_flag is 3.
public class LumNetMsg69 : LumNetListMsg<LumNetMsg70>
{
}

public class LumNetMsg70 : MsgPackRecord
{
    public uint object_id;
    public int cell;
    public byte object_flag;
    public short direction;
    public uint product_id;
    public int start_time;
    // Production time, then how long the product keeps once ready.
    public int duration_1;
    public int duration_2;
}

// Code 5: placed income buildings with their income cycle.
public class LumNetMsg87 : LumNetListMsg<LumNetMsg88>
{
}

public class LumNetMsg88 : MsgPackRecord
{
    public uint object_id;
    public int cell;
    public byte object_flag;
    public short direction;
    public int start_time;
    public int duration;
}

// Code 6: plain placed objects.
public class LumNetMsg80 : LumNetListMsg<LumNetMsg81>
{
}

public class LumNetMsg81 : MsgPackRecord
{
    public uint object_id;
    public int cell;
    public byte object_flag;
    public short direction;
}

// Code 7: placed objects with a chosen variant.
public class LumNetMsg47 : LumNetListMsg<LumNetMsg48>
{
}

public class LumNetMsg48 : MsgPackRecord
{
    public uint object_id;
    public int cell;
    public byte object_flag;
    public short direction;
    public uint variant_id;
}

// Code 10: (id, byte value) pairs.
public class LumNetMsg33 : LumNetListMsg<LumNetMsg34>
{
}

public class LumNetMsg34 : MsgPackRecord
{
    public uint item_id;
    public byte item_value;
}

// Code 21: per-product collection counts. Screens work on EntryList once ToList ran.
public class LumNetMsg67 : LumNetEntryListMsg<LumNetMsg68>
{
    // One more collection of the item at time value.
    public void Record(uint item_id, int value)
    {
        foreach (LumNetMsg68 entry in Entries())
        {
            if (entry.item_id == item_id)
            {
                entry.count++;
                entry.last_value = value;
                return;
            }
        }
        Entries().Add(new LumNetMsg68 { item_id = item_id, count = 1, first_value = value, last_value = value });
    }

    public LumNetMsg68 Find(uint item_id)
    {
        return FindFirst(e => e.item_id == item_id);
    }
}

public class LumNetMsg68 : MsgPackRecord
{
    public uint item_id;
    public int count;
    public int first_value;
    public int last_value;
}

// Code 27: (id, number) pairs.
public class LumNetMsg31 : LumNetListMsg<LumNetMsg32>
{
}

public class LumNetMsg32 : MsgPackRecord
{
    public uint item_id;
    public int item_value;
}

// Code 28: the gacha machines already drawn.
public class LumNetMsg42 : LumNetEntryListMsg<LumNetMsg43>
{
    public LumNetMsg43 Find(uint item_id)
    {
        return FindFirst(e => e.item_id == item_id);
    }

    // Counts one more draw of the machine, adding it when new.
    public bool AddCount(uint item_id)
    {
        LumNetMsg43 entry = Find(item_id);
        if (entry == null)
        {
            entry = new LumNetMsg43 { item_id = item_id };
            Entries().Add(entry);
        }
        entry.count++;
        entry.count_flag = 1;
        return true;
    }
}

public class LumNetMsg43 : MsgPackRecord
{
    public uint item_id;
    public uint count;
    public short count_flag;
}

// A list record that also keeps a growable copy of its entries, which screens work on once
// ToList ran.
public class LumNetEntryListMsg<T> : LumNetListMsg<T> where T : IMsgPack, new()
{
    protected List<T> entry_list;

    public List<T> EntryList
    {
        get { return entry_list; }
        set { entry_list = value; }
    }

    // Moves entries into the list, once: later calls keep the list the first one built.
    public void ToList()
    {
        if (entries == null)
            return;
        entry_list = new List<T>(entries);
        entries = null;
    }

    // The list, made empty when there is none yet.
    protected List<T> Entries()
    {
        if (entry_list == null)
            entry_list = new List<T>();
        return entry_list;
    }

    protected T FindFirst(Predicate<T> match)
    {
        return entry_list == null ? default(T) : entry_list.Find(match);
    }
}
