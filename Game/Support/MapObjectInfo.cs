using System;
using System.Collections.Generic;
using System.Reflection;
using Lum.Net;

// The kinds of town object the master tables describe, one item per kind.
public static class MapObjectInfo
{
    // The prefab and resource names of a kind are built from its id in this form.
    public const string IdFormat = "D7";

    public class Item
    {
        public string KeyText;
        public string NameText;
        // The master table the row came from, 0 to 5.
        public int Category;
        public int Id;
        public int Width;
        public int Height;
        public int Extra;
        public int MoneyPrice;
        public int CoinPrice;
        public int BuildSeconds;
        public int ExpValue;
        public int Column9;
        // The next kind of the object's upgrade chain, 0 when none.
        public int NextId;
        // 999 means no limit.
        public int MaxOwned;
        public int Column14;
        public int Attributes;
        public int Column7;
        public int Column8;
        public int Column15;
        public int Column16;
        public int CycleSeconds;
        public int CycleFinishBasePrice;
        public int BuildFinishBasePrice;
        public int ValueOne;
        public int ValueTwo;
        public int VariantGroup;
        public int BonusMode;
        public int BonusPercent;

        public string GetIdText()
        {
            return Id.ToString(IdFormat);
        }

        public bool IsTensDigitOne() { return Attributes / 10 % 10 == 1; }
        public bool IsOnesDigitZero() { return Attributes % 10 == 0; }
        public bool IsOnesDigitOne() { return Attributes % 10 == 1; }
        public bool IsOnesDigitTwo() { return Attributes % 10 == 2; }
        public int GetHundredsDigit() { return Attributes / 100 % 10; }

        public Item Clone()
        {
            return (Item)MemberwiseClone();
        }
    }

    public static List<Item> Items = new List<Item>();

    // Which master tables feed the six loaders, by their column counts: only five tables have
    // the 17 or more columns the loaders read, so category 5 has none.
    public static void LoadAll(MasterTable325 a, MasterTable285 b, MasterTable315 c, MasterTable319 d, MasterTable317 e)
    {
        LoadTableA(MasterRows.Of(a));
        LoadTableB(MasterRows.Of(b));
        LoadTableC(MasterRows.Of(c));
        LoadTableD(MasterRows.Of(d));
        LoadTableE(MasterRows.Of(e));
        LoadTableF(null);
    }

    public static void LoadTableA(IList<int[]> rows)
    {
        Load(rows, 0, 22, (item, c) =>
        {
            item.CycleSeconds = c[17];
            item.CycleFinishBasePrice = c[18];
            item.BuildFinishBasePrice = c[12];
            item.ValueOne = c[20];
            item.ValueTwo = c[21];
        });
    }

    public static void LoadTableB(IList<int[]> rows)
    {
        Load(rows, 1, 18, (item, c) => item.VariantGroup = c[17]);
    }

    public static void LoadTableC(IList<int[]> rows)
    {
        Load(rows, 2, 17, (item, c) => item.BuildFinishBasePrice = c[12]);
    }

    public static void LoadTableD(IList<int[]> rows)
    {
        Load(rows, 3, 17, null);
    }

    public static void LoadTableE(IList<int[]> rows)
    {
        Load(rows, 4, 19, (item, c) =>
        {
            item.BonusMode = c[17];
            item.BonusPercent = c[18];
        });
    }

    // The short row: prices, successor, the town totals and the variant group only.
    public static void LoadTableF(IList<int[]> rows)
    {
        if (!HasRows(rows, 5))
            return;
        foreach (int[] c in rows)
        {
            if (!Wide(c, 17, 5))
                continue;
            Item item = NewItem(5, c);
            item.MoneyPrice = c[6];
            item.CoinPrice = c[5];
            item.NextId = c[12];
            item.Column15 = c[14];
            item.Column16 = c[15];
            item.VariantGroup = c[16];
            Items.Add(item);
        }
    }

    static void Load(IList<int[]> rows, int category, int columns, Action<Item, int[]> extras)
    {
        if (!HasRows(rows, category))
            return;
        foreach (int[] c in rows)
        {
            if (!Wide(c, columns, category))
                continue;
            Item item = NewItem(category, c);
            item.Width = (c[1] >> 4) & 0xF;
            item.Height = c[1] & 0xF;
            item.Extra = 0;
            item.MoneyPrice = c[6];
            item.CoinPrice = c[5];
            item.BuildSeconds = c[11];
            item.ExpValue = c[10];
            item.Column9 = c[9];
            item.NextId = c[13];
            item.MaxOwned = c[9];
            item.Column14 = c[14];
            item.Attributes = c[2];
            item.Column7 = c[7];
            item.Column8 = c[8];
            item.Column15 = c[15];
            item.Column16 = c[16];
            if (extras != null)
                extras(item, c);
            Items.Add(item);
        }
    }

    static Item NewItem(int category, int[] columns)
    {
        int id = columns[0];
        return new Item { Category = category, Id = id, KeyText = id.ToString(), NameText = id.ToString() };
    }

    static bool HasRows(IList<int[]> rows, int category)
    {
        if (rows != null)
            return true;
        LogUtil.Log("MapObjectInfo: no master table for category " + category);
        return false;
    }

    // A row too short for its table is skipped, not read past its end.
    static bool Wide(int[] columns, int needed, int category)
    {
        if (columns != null && columns.Length >= needed)
            return true;
        LogUtil.LogWarning("MapObjectInfo: a category " + category + " row has fewer than " + needed + " columns");
        return false;
    }

    public static Item FindItem(int id)
    {
        return Items.Find(i => i.Id == id);
    }

    public static Item FindPrevious(int id)
    {
        return Items.Find(i => i.NextId == id);
    }

    public static Item[] GetAll()
    {
        return Items.ToArray();
    }

    public static Item[] FindAllByCategory(int category)
    {
        return Items.FindAll(i => i.Category == category).ToArray();
    }

    // The kind, then for categories 0 and 1 its successors and its predecessors; null for an
    // unknown id. Downloaded master data may hold a chain that loops back: it ends where it would
    // repeat a kind.
    public static Item[] GetChain(int id)
    {
        Item item = FindItem(id);
        if (item == null)
            return null;
        List<Item> chain = new List<Item> { item };
        if (item.Category == 0 || item.Category == 1)
        {
            for (Item next = FindItem(item.NextId); next != null; next = FindItem(next.NextId))
            {
                if (chain.Contains(next))
                {
                    ReportLoop(id);
                    break;
                }
                chain.Add(next);
            }
            for (Item previous = FindPrevious(item.Id); previous != null; previous = FindPrevious(previous.Id))
            {
                if (chain.Contains(previous))
                {
                    ReportLoop(id);
                    break;
                }
                chain.Add(previous);
            }
        }
        return chain.ToArray();
    }

    static readonly HashSet<int> reportedLoops = new HashSet<int>();

    // Once per id, so that a screen asking every frame does not flood the log.
    internal static void ReportLoop(int id)
    {
        if (reportedLoops.Add(id))
            LogUtil.LogWarning("MapObjectInfo: the upgrade chain of " + id + " loops back on itself");
    }
}

// The integer columns of master rows, in the order the row classes declare them (the order the
// server sends them).
public static class MasterRows
{
    public static List<int[]> Of<TRow>(MasterTableHolder<TRow> table) where TRow : IMsgPack, new()
    {
        if (table == null || table.rows == null)
            return null;
        List<FieldInfo> fields = new List<FieldInfo>();
        foreach (FieldInfo field in typeof(TRow).GetFields(BindingFlags.Public | BindingFlags.Instance))
        {
            if (field.FieldType == typeof(int))
                fields.Add(field);
        }
        fields.Sort((x, y) => x.MetadataToken.CompareTo(y.MetadataToken));
        List<int[]> rows = new List<int[]>(table.rows.Length);
        foreach (TRow row in table.rows)
        {
            int[] columns = new int[fields.Count];
            for (int i = 0; i < fields.Count; i++)
                columns[i] = (int)fields[i].GetValue(row);
            rows.Add(columns);
        }
        return rows;
    }
}
