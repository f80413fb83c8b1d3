using System.Collections.Generic;

// The objects placed on the town grid.
public class MapObjectPutList
{
    public class Item
    {
        // The object's master id.
        public int Id;
        // 1 under construction, 3 income cycle running, 4 income ready, 5 facility idle,
        // 6 producing, 7 product ready, 8 product spoiled.
        public int State;
        // The chosen variant of a code-7 object, 0 for the others.
        public int ValueB;
    }

    public static List<Item> Items = new List<Item>();

    public static void Add(Item item)
    {
        Items.Add(item);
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
        return Items.FindAll(i => ids.Contains(i.Id)).ToArray();
    }
}
