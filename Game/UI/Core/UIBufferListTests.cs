using System;
using System.Collections.Generic;
using NUnit.Framework;
using RivizAdudiv;

[TestFixture]
public class UIBufferListTests
{
    static UIBufferList<int> ListOf(params int[] values)
    {
        UIBufferList<int> list = new UIBufferList<int>();
        foreach (int v in values)
            list.Add(v);
        return list;
    }

    static int[] InUse<T>(UIBufferList<T> list, Func<T, int> key)
    {
        int[] keys = new int[list.count];
        for (int i = 0; i < list.count; i++)
            keys[i] = key(list.items[i]);
        return keys;
    }

    [Test]
    public void GrowsFromThirtyTwoByDoublingAndClearKeepsTheArray()
    {
        UIBufferList<int> list = new UIBufferList<int>();
        Assert.IsNull(list.items);
        list.Add(1);
        Assert.AreEqual(32, list.items.Length);
        for (int i = 2; i <= 32; i++)
            list.Add(i);
        Assert.AreEqual(32, list.items.Length);
        list.Add(33);
        Assert.AreEqual(64, list.items.Length);
        Assert.AreEqual(33, list.count);
        Assert.AreEqual(new[] { 1, 2, 32, 33 }, new[] { list[0], list[1], list[31], list[32] });

        int[] kept = list.items;
        list.Clear();
        list.Add(7);
        Assert.AreSame(kept, list.items);
        Assert.AreEqual(1, list.count);
        list.ClearAndFree();
        Assert.IsNull(list.items);
        Assert.AreEqual(0, list.count);
    }

    [Test]
    public void ReserveGrowsOnceToWhatIsAskedAndKeepsTheElements()
    {
        UIBufferList<int> list = ListOf(1, 2, 3);
        list.Reserve(100);
        Assert.AreEqual(103, list.items.Length, "more than doubling: exactly the room asked for");
        Assert.AreEqual(new[] { 1, 2, 3 }, InUse(list, v => v));
        int[] kept = list.items;
        list.Reserve(100);
        Assert.AreSame(kept, list.items, "room enough already");
        list.Reserve(101);
        Assert.AreEqual(206, list.items.Length, "a little more doubles");
        UIBufferList<int> empty = new UIBufferList<int>();
        empty.Reserve(0);
        Assert.AreEqual(32, empty.items.Length);
    }

    [Test]
    public void ToArrayHandsOutTheListsOwnExactArray()
    {
        UIBufferList<int> empty = ListOf();
        empty.Add(1);
        empty.Clear();
        Assert.IsNull(empty.ToArray());
        Assert.IsNull(empty.items);

        UIBufferList<int> three = ListOf(4, 5, 6);
        int[] array = three.ToArray();
        Assert.AreEqual(new[] { 4, 5, 6 }, array);
        Assert.AreSame(array, three.items);
        // Exactly full: a second trim keeps the same array.
        Assert.AreSame(array, three.ToArray());
    }

    [Test]
    public void TheIndexerChecksTheArrayNotTheCount()
    {
        UIBufferList<int> list = ListOf(1);
        list[5] = 9;
        Assert.AreEqual(9, list[5]);
        Assert.AreEqual(1, list.count);
        Assert.Throws<IndexOutOfRangeException>(() => { int v = list[32]; });
        Assert.Throws<NullReferenceException>(() => { int v = new UIBufferList<int>()[0]; });
    }

    [Test]
    public void InsertShiftsUpAndPastTheCountAppends()
    {
        var cases = new[]
        {
            new { index = 0, expected = new[] { 9, 1, 2, 3 } },
            new { index = 1, expected = new[] { 1, 9, 2, 3 } },
            new { index = 3, expected = new[] { 1, 2, 3, 9 } },
            new { index = 8, expected = new[] { 1, 2, 3, 9 } },
        };
        foreach (var c in cases)
        {
            UIBufferList<int> list = ListOf(1, 2, 3);
            list.Insert(c.index, 9);
            Assert.AreEqual(c.expected, InUse(list, v => v), "at " + c.index);
        }
        UIBufferList<int> fresh = new UIBufferList<int>();
        fresh.Insert(4, 5);
        Assert.AreEqual(new[] { 5 }, InUse(fresh, v => v));
    }

    [Test]
    public void ANegativeIndexIsAnErrorAndChangesNothing()
    {
        UIBufferList<int> list = ListOf(1, 2, 3);
        int[] before = list.items;
        Assert.Throws<ArgumentOutOfRangeException>(() => list.Insert(-1, 9));
        Assert.Throws<ArgumentOutOfRangeException>(() => list.RemoveAt(-1));
        Assert.AreSame(before, list.items);
        Assert.AreEqual(new[] { 1, 2, 3 }, InUse(list, v => v));

        UIBufferList<int> fresh = new UIBufferList<int>();
        Assert.Throws<ArgumentOutOfRangeException>(() => fresh.Insert(-1, 9));
        Assert.IsNull(fresh.items);
    }

    [Test]
    public void RemovingShiftsDownAndClearsTheFreedSlot()
    {
        UIBufferList<string> list = new UIBufferList<string>();
        list.Add("a");
        list.Add("b");
        list.Add("c");
        Assert.IsTrue(list.Remove("b"));
        Assert.AreEqual(2, list.count);
        Assert.AreEqual(new[] { "a", "c", null }, new[] { list.items[0], list.items[1], list.items[2] });
        Assert.IsFalse(list.Remove("b"));
        Assert.IsFalse(new UIBufferList<string>().Remove("a"));

        list.RemoveAt(list.count);
        Assert.AreEqual(2, list.count);
        list.RemoveAt(0);
        Assert.AreEqual(new[] { "c", null }, new[] { list.items[0], list.items[1] });
        Assert.AreEqual(1, list.count);
        new UIBufferList<string>().RemoveAt(0);
    }

    [Test]
    public void ContainsComparesValuesExactlyAndNullOnlyWithNull()
    {
        UIBufferList<Vector3> vectors = new UIBufferList<Vector3>();
        Assert.IsFalse(vectors.Contains(Vector3.zero));
        vectors.Add(new Vector3(1f, 2f, 3f));
        Assert.IsTrue(vectors.Contains(new Vector3(1f, 2f, 3f)));
        // Equal by the approximate ==, but not exactly.
        Vector3 near = new Vector3(1f, 2f, 3.000001f);
        Assert.IsTrue(near == new Vector3(1f, 2f, 3f));
        Assert.IsFalse(vectors.Contains(near));
        // A stale element past the count is not in the list.
        vectors.Clear();
        Assert.IsFalse(vectors.Contains(new Vector3(1f, 2f, 3f)));

        UIBufferList<string> texts = new UIBufferList<string>();
        texts.Add("x");
        Assert.IsFalse(texts.Contains(null));
        texts.Add(null);
        Assert.IsTrue(texts.Contains(null));
        Assert.IsTrue(texts.Contains(new string('x', 1)));
    }

    [Test]
    public void SortOrdersAndKeepsEqualKeysInTheirOrder()
    {
        UIBufferList<int> list = ListOf(3, 1, 2);
        list.Sort((a, b) => a.CompareTo(b));
        Assert.AreEqual(new[] { 1, 2, 3 }, InUse(list, v => v));

        // Pairs (key, arrival): equal keys keep their arrival order.
        int[,] pairs = { { 2, 0 }, { 1, 1 }, { 2, 2 }, { 0, 3 }, { 1, 4 }, { 2, 5 } };
        UIBufferList<KeyValuePair<int, int>> keyed = new UIBufferList<KeyValuePair<int, int>>();
        for (int i = 0; i < pairs.GetLength(0); i++)
            keyed.Add(new KeyValuePair<int, int>(pairs[i, 0], pairs[i, 1]));
        keyed.Sort((a, b) => a.Key.CompareTo(b.Key));
        Assert.AreEqual(new[] { 0, 1, 1, 2, 2, 2 }, InUse(keyed, p => p.Key));
        Assert.AreEqual(new[] { 3, 1, 4, 0, 2, 5 }, InUse(keyed, p => p.Value));

        // Only the elements in use are sorted.
        UIBufferList<int> partly = ListOf(5, 4, 0);
        partly.RemoveAt(2);
        partly.items[2] = -1;
        partly.Sort((a, b) => a.CompareTo(b));
        Assert.AreEqual(new[] { 4, 5, -1 }, new[] { partly.items[0], partly.items[1], partly.items[2] });
    }

    [Test]
    public void AnEnumerationReadsTheCountAtEveryStep()
    {
        int visited = 0;
        foreach (int v in new UIBufferList<int>())
            visited++;
        Assert.AreEqual(0, visited);

        UIBufferList<int> list = ListOf(1, 2);
        List<int> seen = new List<int>();
        foreach (int v in list)
        {
            seen.Add(v);
            if (v == 1)
                list.Add(3);
            if (v == 3)
                list.RemoveAt(list.count - 1);
        }
        Assert.AreEqual(new[] { 1, 2, 3 }, seen.ToArray());

        UIBufferList<int>.Enumerator e = list.GetEnumerator();
        Assert.IsTrue(e.MoveNext());
        Assert.Throws<NotSupportedException>(() => e.Reset());
        e.Dispose();
        Assert.IsFalse(e.MoveNext());
    }
}
