using System.Collections.Generic;

// The objects placed on the town grid, loaded from the cached server lists, and the designs the
// player owns.
public class MapObjectPutList
{
    public class Item
    {
        public object AuxA;
        public object AuxB;
        // The object's kind (a MapObjectInfo.Item id).
        public int Id;
        // 0 the normal display; another value selects an alternative model.
        public int Variant;
        public int Area;
        public int CellX;
        public int CellY;
        // 1 under construction, 3 income cycle running, 4 income ready, 5 facility idle,
        // 6 producing, 7 product ready, 8 product spoiled.
        public int State;
        // Server seconds.
        public long StartTime;
        public long EndTime;
        public long FinalTime;
        public int ValueA;
        // The chosen variant of a code-7 object, 0 for the others.
        public int ValueB;

        public int GetPackedCell()
        {
            return PackedCell.Pack(Area, CellX, CellY);
        }

        public Item Clone()
        {
            return (Item)MemberwiseClone();
        }

        public bool IsCategory11()
        {
            return ((Id >> 16) & 0xFF) == 0x11;
        }

        void SetPlace(uint id, int cell, short variant)
        {
            Id = (int)id;
            Area = PackedCell.Area(cell);
            CellX = PackedCell.X(cell);
            CellY = PackedCell.Y(cell);
            Variant = variant;
        }

        // The end is summed in 32 bits, then widened, as the server sums it.
        void SetTimes(int start, int duration)
        {
            StartTime = start;
            EndTime = unchecked(start + duration);
        }

        // Class code 5: income buildings.
        public static Item FromRecordA(LumNetMsg88 record)
        {
            Item item = new Item();
            item.SetPlace(record.object_id, record.cell, record.direction);
            item.SetTimes(record.start_time, record.duration);
            if (record.object_flag == 1)
                item.State = 1;
            else
                item.State = item.EndTime <= TimeUtil.GetServerNow() ? 4 : 3;
            return item;
        }

        // Class code 7: objects with a chosen variant.
        public static Item FromRecordB(LumNetMsg48 record)
        {
            Item item = new Item();
            item.SetPlace(record.object_id, record.cell, record.direction);
            item.ValueB = unchecked((int)record.variant_id);
            return item;
        }

        // Class code 3: timed objects.
        public static Item FromRecordC(LumNetMsg64 record)
        {
            Item item = new Item();
            item.SetPlace(record.object_id, record.cell, record.direction);
            item.SetTimes(record.start_time, record.duration);
            if (record.object_flag == 1)
                item.State = 1;
            return item;
        }

        // Class code 4: facilities; both ends summed in 64 bits.
        public static Item FromRecordD(LumNetMsg70 record)
        {
            Item item = new Item();
            item.SetPlace(record.object_id, record.cell, record.direction);
            item.State = record.object_flag == 3 ? 6 : 5;
            item.ValueA = unchecked((int)record.product_id);
            item.StartTime = record.start_time;
            item.EndTime = item.StartTime + (long)record.duration_1;
            item.FinalTime = item.EndTime + (long)record.duration_2;
            return item;
        }

        // Class code 6: plain objects.
        public static Item FromRecordE(LumNetMsg81 record)
        {
            Item item = new Item();
            item.SetPlace(record.object_id, record.cell, record.direction);
            return item;
        }
    }

    public class OwnedDesign
    {
        public int Id;
    }

    static List<Item> items = new List<Item>();

    public static List<Item> Items
    {
        get { return items; }
        set { items = value; }
    }

    public static List<OwnedDesign> OwnedDesigns = new List<OwnedDesign>();

    public MapObjectPutList()
    {
        items = new List<Item>();
    }

    // Appends: the list is not cleared first.
    public static void LoadAll()
    {
        LoadOwnedDesigns();
        LoadFromCode7();
        LoadFromCode4();
        LoadFromCode6();
        LoadFromCode5();
        LoadFromCode3();
    }

    public static void LoadOwnedDesigns()
    {
        if (UserData.Code10Data == null || UserData.Code10Data.entries == null)
            return;
        foreach (LumNetMsg34 record in UserData.Code10Data.entries)
            OwnedDesigns.Add(new OwnedDesign { Id = unchecked((int)record.item_id) });
    }

    public static void LoadFromCode7()
    {
        Append(UserData.Code7Data, Item.FromRecordB);
    }

    // Replaces the category-11 objects: the code-4 list holds them all.
    public static void LoadFromCode4()
    {
        RemoveCategory11();
        Append(UserData.Code4Data, Item.FromRecordD);
    }

    public static void LoadFromCode6()
    {
        Append(UserData.Code6Data, Item.FromRecordE);
    }

    public static void LoadFromCode5()
    {
        Append(UserData.Code5Data, Item.FromRecordA);
    }

    public static void LoadFromCode3()
    {
        Append(UserData.Code3Data, Item.FromRecordC);
    }

    // An absent list (not cached) appends nothing.
    static void Append<T>(LumNetListMsg<T> list, System.Func<T, Item> convert) where T : IMsgPack, new()
    {
        if (list == null || list.entries == null)
            return;
        foreach (T record in list.entries)
            items.Add(convert(record));
    }

    public static void RemoveCategory11()
    {
        List<Item> found = items.FindAll(i => i.IsCategory11());
        foreach (Item item in found)
            items.Remove(item);
    }

    public static void Add(Item item)
    {
        items.Add(item);
    }

    public static void Remove(Item item)
    {
        items.Remove(item);
    }

    public static Item[] GetAll()
    {
        return items.ToArray();
    }

    public static Item FindAtCell(int packedCell)
    {
        return items.Find(i => i.GetPackedCell() == packedCell);
    }

    public static Item[] FindAllById(int id)
    {
        return items.FindAll(i => i.Id == id).ToArray();
    }

    // The placed objects of any kind of the id's upgrade chain.
    public static Item[] FindAllOfChain(int id)
    {
        MapObjectInfo.Item[] chain = MapObjectInfo.GetChain(id);
        if (chain == null)
            return new Item[0];
        HashSet<int> ids = new HashSet<int>();
        foreach (MapObjectInfo.Item kind in chain)
            ids.Add(kind.Id);
        return items.FindAll(i => ids.Contains(i.Id)).ToArray();
    }

    public static List<Item> FindAllWithState(int state)
    {
        return items.FindAll(i => i.State == state);
    }

    // The objects of the kind and of its successors, placed or counted. A successor chain that
    // loops back is counted once round.
    public static int CountOwned(int id)
    {
        return CountOwned(id, new HashSet<int>());
    }

    static int CountOwned(int id, HashSet<int> visited)
    {
        if (id == 0 || MapObjectInfo.FindItem(id) == null)
            return 0;
        if (!visited.Add(id))
        {
            MapObjectInfo.ReportLoop(id);
            return 0;
        }
        int count = CountOwned(MapObjectInfo.FindItem(id).NextId, visited);
        count += items.FindAll(i => i.Id == id).Count;
        PlacementCounter.Entry entry = PlacementCounter.Find(id);
        if (entry != null)
            count += entry.Count;
        return count;
    }

    public static bool IsReadyInArea(int area, int index)
    {
        if (index < 0 || index >= items.Count || items[index].Area != area)
            return false;
        Item item = items[index];
        if (item.State == 7 || item.State == 2)
            return true;
        return (item.State == 6 || item.State == 1) && item.EndTime <= TimeUtil.GetServerNow();
    }

    public static bool AnyReadyInArea(int area)
    {
        for (int i = 0; i < items.Count; i++)
        {
            if (IsReadyInArea(area, i))
                return true;
        }
        return false;
    }

    public static bool AnyInArea(int area)
    {
        return items.Exists(i => i.Area == area);
    }

    public static void AddOwnedDesign(OwnedDesign entry)
    {
        OwnedDesigns.Add(entry);
    }

    public static OwnedDesign[] GetOwnedDesigns()
    {
        return OwnedDesigns.ToArray();
    }

    // 0 is the default design, always owned.
    public static bool IsDesignOwned(int id)
    {
        return id == 0 || OwnedDesigns.Exists(d => d.Id == id);
    }
}

// A grid position in one integer: Area << 24 | CellX << 12 | CellY. Packing does not mask.
public static class PackedCell
{
    public static int Pack(int area, int x, int y)
    {
        return (area << 24) | (x << 12) | y;
    }

    public static int Area(int cell) { return (cell >> 24) & 0xFF; }
    public static int X(int cell) { return (cell >> 12) & 0xFFF; }
    public static int Y(int cell) { return cell & 0xFFF; }
}

// Per-kind counts of one more server list (class code 27).
public static class PlacementCounter
{
    public class Entry
    {
        public int Key;
        public int Count;
    }

    public static List<Entry> Entries = new List<Entry>();

    public static void Load()
    {
        Rebuild();
    }

    public static void Rebuild()
    {
        Entries = new List<Entry>();
        if (UserData.Code27Data == null || UserData.Code27Data.entries == null)
            return;
        foreach (LumNetMsg32 record in UserData.Code27Data.entries)
            Entries.Add(new Entry { Key = unchecked((int)record.item_id), Count = record.item_value });
    }

    public static void Reset()
    {
        Entries = new List<Entry>();
    }

    public static Entry Find(int key)
    {
        return Entries.Find(e => e.Key == key);
    }

    public static void Increment(int key)
    {
        Entry entry = Find(key);
        if (entry != null)
            entry.Count++;
        else
            Entries.Add(new Entry { Key = key, Count = 1 });
    }

    public static void Remove(Entry entry)
    {
        Entries.Remove(entry);
    }

    public static Entry[] ToArray()
    {
        return Entries.ToArray();
    }
}

// The category part of an item id.
public static class ItemId
{
    const int HighMask = 0xF00000;
    const int CategoryMask = 0xFF0000;

    public static int Normalize(int id)
    {
        int m = id & HighMask;
        return m == 0x100000 || m == 0x300000 ? id & CategoryMask : id & HighMask;
    }
}
