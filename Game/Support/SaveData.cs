using System;
using System.Collections;
using System.Globalization;
using System.Text;

// A record of the save-data tree: a table of fixed keys to values, read back member by member.
public interface ISaveRecord
{
    Hashtable ToDictionary();
    void FromDictionary(Hashtable table);
}

// The keys of the save file, one text per role; a key used by two records is one text.
public static class SaveKeys
{
    public const string Stamp = "stamp";
    public const string Links = "links";
    public const string Accounts = "accounts";
    public const string Counters = "counters";
    public const string Flags = "flags";
    public const string IntA = "share_count";
    public const string IntB = "last_area";
    public const string History = "history";
    public const string IntC = "activity_seen";
    public const string BoolA = "bool_a";
    public const string IntD = "popup_time";
    public const string BoolB = "panel_opened";
    public const string IdSet = "gacha_seen";
    public const string IntE = "bonus_shown";
    public const string Switches = "switches";
    public const string Marks = "marks";
    public const string Option = "option";

    public const string Twitter1 = "twitter_1";
    public const string Twitter2 = "twitter_2";
    public const string Facebook1 = "facebook_1";
    public const string Facebook2 = "facebook_2";
    public const string GameCenter1 = "gamecenter_1";
    public const string GameCenter2 = "gamecenter_2";
    public const string Label = "label";
    public const string Account = "account";
    public const string Value = "value";
    public const string Id = "id";
    public const string Count = "count";
    public const string On = "on";
    public const string Text = "text";
    public const string U1 = "u1";
    public const string U2 = "u2";
    public const string U3 = "u3";
    public const string U4 = "u4";
    public const string U5 = "u5";
    public const string Small = "small";
    public const string Number = "number";
    public const string First = "first";
    public const string Second = "second";
}

// Typed reads of stored members. A member is read only when its key is present; a present value
// that does not parse keeps the field as it was.
public static class SaveValues
{
    public static void Text(Hashtable table, string key, ref string field)
    {
        if (table.ContainsKey(key))
            field = table[key] == null ? null : Convert.ToString(table[key], CultureInfo.InvariantCulture);
    }

    // A link text: a missing key clears it.
    public static void Link(Hashtable table, string key, ref string field)
    {
        field = null;
        Text(table, key, ref field);
    }

    delegate bool Parser<T>(string text, NumberStyles styles, IFormatProvider provider, out T value);

    static void Number<T>(Hashtable table, string key, ref T field, Parser<T> parse)
    {
        T value;
        if (table.ContainsKey(key) && parse(TextOf(table[key]), NumberStyles.Integer, CultureInfo.InvariantCulture, out value))
            field = value;
    }

    public static void Int(Hashtable table, string key, ref int field)
    {
        Number(table, key, ref field, int.TryParse);
    }

    public static void UInt(Hashtable table, string key, ref uint field)
    {
        Number(table, key, ref field, uint.TryParse);
    }

    public static void Short(Hashtable table, string key, ref short field)
    {
        Number(table, key, ref field, short.TryParse);
    }

    public static void Long(Hashtable table, string key, ref long field)
    {
        Number(table, key, ref field, long.TryParse);
    }

    public static void Bool(Hashtable table, string key, ref bool field)
    {
        bool value;
        if (table.ContainsKey(key) && bool.TryParse(TextOf(table[key]), out value))
            field = value;
    }

    // A nested record's table, or null when absent or not a table.
    public static Hashtable Table(Hashtable table, string key)
    {
        return table.ContainsKey(key) ? table[key] as Hashtable : null;
    }

    // The stored list's tables; null when the key is absent or holds no list.
    public static ArrayList List(Hashtable table, string key)
    {
        return table.ContainsKey(key) ? table[key] as ArrayList : null;
    }

    // Numbers come back from the text as doubles: a whole one reads as its digits, so that it
    // parses as the field's type; a fraction does not parse as any of them.
    static string TextOf(object value)
    {
        if (value is double)
        {
            double number = (double)value;
            return Math.Floor(number) == number && !double.IsInfinity(number)
                ? number.ToString("F0", CultureInfo.InvariantCulture)
                : number.ToString("R", CultureInfo.InvariantCulture);
        }
        return value == null ? null : Convert.ToString(value, CultureInfo.InvariantCulture);
    }
}

// The game's local state beside the server's, written as one JSON object.
public class SaveData : ISaveRecord
{
    public long Stamp;
    public SaveDataLinks Links = new SaveDataLinks();
    public SaveDataList Accounts = new SaveDataList();
    // Talk counts per character id.
    public SaveDataCounters Counters = new SaveDataCounters();
    // The story scenarios already played.
    public SaveDataFlags Flags = new SaveDataFlags();
    // The share counter.
    public int IntA;
    // The town area last shown.
    public int IntB;
    public SaveDataHistory History = new SaveDataHistory();
    // The largest friend-activity value already seen.
    public int IntC;
    public bool BoolA = true;
    // A server time in seconds (the low 32 bits of the game clock).
    public int IntD;
    // Whether the panel of a category-1 town object was ever opened.
    public bool BoolB;
    // The gacha rows already seen.
    public SaveDataIdSet IdSet = new SaveDataIdSet();
    // The last login-bonus row whose banner was shown.
    public int IntE;
    public SaveDataSwitches Switches = new SaveDataSwitches();
    // Visited players whose relation state was 3.
    public SaveDataMarks Marks = new SaveDataMarks();
    public SaveDataOption Option = new SaveDataOption();

    static readonly UTF8Encoding Utf8 = new UTF8Encoding(false);

    public Hashtable ToDictionary()
    {
        Hashtable table = new Hashtable();
        table[SaveKeys.Stamp] = Stamp;
        table[SaveKeys.Links] = Links.ToDictionary();
        table[SaveKeys.Accounts] = Accounts.ToList();
        table[SaveKeys.Counters] = Counters.ToList();
        table[SaveKeys.Flags] = Flags.ToList();
        table[SaveKeys.IntA] = IntA;
        table[SaveKeys.IntB] = IntB;
        table[SaveKeys.History] = History.ToList();
        table[SaveKeys.IntC] = IntC;
        table[SaveKeys.BoolA] = BoolA;
        table[SaveKeys.IntD] = IntD;
        table[SaveKeys.BoolB] = BoolB;
        table[SaveKeys.IdSet] = IdSet.ToList();
        table[SaveKeys.IntE] = IntE;
        table[SaveKeys.Switches] = Switches.ToDictionary();
        table[SaveKeys.Marks] = Marks.ToList();
        table[SaveKeys.Option] = Option.ToDictionary();
        return table;
    }

    public void FromDictionary(Hashtable table)
    {
        SaveValues.Long(table, SaveKeys.Stamp, ref Stamp);
        Hashtable links = SaveValues.Table(table, SaveKeys.Links);
        if (links != null)
            Links.FromDictionary(links);
        Accounts.FromList(SaveValues.List(table, SaveKeys.Accounts));
        Counters.FromList(SaveValues.List(table, SaveKeys.Counters));
        Flags.FromList(SaveValues.List(table, SaveKeys.Flags));
        SaveValues.Int(table, SaveKeys.IntA, ref IntA);
        SaveValues.Int(table, SaveKeys.IntB, ref IntB);
        History.FromList(SaveValues.List(table, SaveKeys.History));
        SaveValues.Int(table, SaveKeys.IntC, ref IntC);
        SaveValues.Bool(table, SaveKeys.BoolA, ref BoolA);
        SaveValues.Int(table, SaveKeys.IntD, ref IntD);
        SaveValues.Bool(table, SaveKeys.BoolB, ref BoolB);
        IdSet.FromList(SaveValues.List(table, SaveKeys.IdSet));
        SaveValues.Int(table, SaveKeys.IntE, ref IntE);
        Hashtable switches = SaveValues.Table(table, SaveKeys.Switches);
        if (switches != null)
            Switches.FromDictionary(switches);
        Marks.FromList(SaveValues.List(table, SaveKeys.Marks));
        Hashtable option = SaveValues.Table(table, SaveKeys.Option);
        if (option != null)
            Option.FromDictionary(option);
    }

    public byte[] ToBytes()
    {
        return Utf8.GetBytes(JsonCodec.Encode(ToDictionary()));
    }

    // Fills this tree from the file's text; false, changing nothing, when the text is no object.
    public bool FromBytes(byte[] bytes)
    {
        Hashtable table = JsonCodec.Decode(Utf8.GetString(bytes)) as Hashtable;
        if (table == null)
            return false;
        FromDictionary(table);
        return true;
    }
}
