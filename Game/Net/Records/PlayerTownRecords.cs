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
public class LumNetMsg67 : LumNetListMsg<LumNetMsg68>
{
    List<LumNetMsg68> entry_list;

    public List<LumNetMsg68> EntryList
    {
        get { return entry_list; }
        set { entry_list = value; }
    }

    public void ToList()
    {
        entry_list = RecordLists.Take(ref entries, entry_list);
    }

    // One more collection of the item at time value.
    public void Record(uint item_id, int value)
    {
        if (entry_list == null)
            entry_list = new List<LumNetMsg68>();
        foreach (LumNetMsg68 entry in entry_list)
        {
            if (entry.item_id == item_id)
            {
                entry.count++;
                entry.last_value = value;
                return;
            }
        }
        entry_list.Add(new LumNetMsg68 { item_id = item_id, count = 1, first_value = value, last_value = value });
    }

    public LumNetMsg68 Find(uint item_id)
    {
        return entry_list == null ? null : entry_list.Find(e => e.item_id == item_id);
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
public class LumNetMsg42 : LumNetListMsg<LumNetMsg43>
{
    List<LumNetMsg43> entry_list;

    public List<LumNetMsg43> EntryList
    {
        get { return entry_list; }
        set { entry_list = value; }
    }

    public void ToList()
    {
        entry_list = RecordLists.Take(ref entries, entry_list);
    }

    public LumNetMsg43 Find(uint item_id)
    {
        return entry_list == null ? null : entry_list.Find(e => e.item_id == item_id);
    }

    // Counts one more draw of the machine, adding it when new.
    public bool AddCount(uint item_id)
    {
        LumNetMsg43 entry = Find(item_id);
        if (entry == null)
        {
            if (entry_list == null)
                entry_list = new List<LumNetMsg43>();
            entry = new LumNetMsg43 { item_id = item_id };
            entry_list.Add(entry);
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

// The growable copies some list records keep of their entries.
public static class RecordLists
{
    // The list of entries, taken once: later calls keep the list the first one built.
    public static List<T> Take<T>(ref T[] entries, List<T> current)
    {
        if (entries == null)
            return current;
        List<T> list = new List<T>(entries);
        entries = null;
        return list;
    }
}
