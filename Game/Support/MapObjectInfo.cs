using System.Collections.Generic;

// The kinds of town object the master tables describe, one item per kind.
public static class MapObjectInfo
{
    public class Item
    {
        public int Id;
        // The master table the row came from, 0 to 5.
        public int Category;
        // The next kind of the object's upgrade chain, 0 when none.
        public int NextId;
    }

    public static List<Item> Items = new List<Item>();

    public static Item FindItem(int id)
    {
        return Items.Find(i => i.Id == id);
    }

    public static Item FindPrevious(int id)
    {
        return Items.Find(i => i.NextId == id);
    }

    // The kind, then for categories 0 and 1 its successors and its predecessors; null for an
    // unknown id. A chain that loops back ends where it would repeat a kind.
    public static Item[] GetChain(int id)
    {
        Item item = FindItem(id);
        if (item == null)
            return null;
        List<Item> chain = new List<Item> { item };
        if (item.Category == 0 || item.Category == 1)
        {
            for (Item next = FindItem(item.NextId); next != null && !chain.Contains(next); next = FindItem(next.NextId))
                chain.Add(next);
            for (Item previous = FindPrevious(item.Id); previous != null && !chain.Contains(previous); previous = FindPrevious(previous.Id))
                chain.Add(previous);
        }
        return chain.ToArray();
    }
}
