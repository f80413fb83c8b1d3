using System.Collections.Generic;
using System.Linq;
using DurozTests;
using NUnit.Framework;

// The placed objects from the cached server lists, their states and counts, and the upgrade
// chains the quests and the shop count placed objects over.
[TestFixture]
public class MapObjectPutListTests
{
    // Unix seconds of the test clock; the game clock is that less 32,400.
    const long Unix = 1700000000;
    const long Now = Unix - 32400;

    [SetUp]
    public void Empty()
    {
        MapObjectInfo.Items = new List<MapObjectInfo.Item>();
        MapObjectPutList.Items = new List<MapObjectPutList.Item>();
        MapObjectPutList.OwnedDesigns = new List<MapObjectPutList.OwnedDesign>();
        PlacementCounter.Reset();
        TimeUtil.UnixSecondsForTesting = Unix;
        TimeUtil.SetServerOffset(0);
        LumNetDataStore.Instance.Clear();
        UserData.RefreshFromStore();
    }

    [TearDown]
    public void EmptyAfter()
    {
        Empty();
        TimeUtil.UnixSecondsForTesting = null;
    }

    static void Store(string recordsJson)
    {
        LumNetDataStore.Instance.Clear();
        new LumNetResponse((LumNetCommand)17, ProtocolReplies.Body(("{'records': [" + recordsJson + "]}").Replace('\'', '"')));
        UserData.RefreshFromStore();
    }

    static int Cell(int area, int x, int y)
    {
        return PackedCell.Pack(area, x, y);
    }

    [Test]
    public void TheListsLoadInTheirOrderWithTheirStates()
    {
        long past = Now - 100, future = Now + 100;
        // Code 5: under construction, income ready (end passed), cycle running (end ahead).
        string code5 = string.Format("[5, [[51, {0}, 1, 0, {1}, 10], [52, {2}, 0, -3, {1}, 10], [53, {3}, 0, 0, {4}, 10]]]",
            Cell(1, 2, 3), past, Cell(1, 2, 4), Cell(2, 0, 0), future);
        // Code 4: status 3 producing, other status idle; both ends summed in 64 bits.
        string code4 = string.Format("[4, [[{2}, {0}, 3, 0, 77, 2000000000, 2000000000, 5], [41, {0}, 1, 0, 78, {1}, 10, 20]]]", Cell(3, 1, 1), Now, 0x110001);
        Store("[10, [[901, 1], [902, 0]]], [7, [[71, " + Cell(1, 9, 9) + ", 0, 2, 9]]], " + code4 + ", [6, [[61, 5, 0, 0]]], " + code5 +
            ", [3, [[31, 6, 1, 0, 100, 50], [32, 7, 0, 0, 100, 50]]], [27, [[71, 4]]]");
        // A category-11 object from before is replaced by the code-4 list; the others stay.
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 0x110005 });
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 1 });
        MapObjectPutList.LoadAll();

        Assert.AreEqual(new[] { 1, 71, 0x110001, 41, 61, 51, 52, 53, 31, 32 }, MapObjectPutList.GetAll().Select(i => i.Id).ToArray());
        Assert.AreEqual(new[] { 0, 0, 6, 5, 0, 1, 4, 3, 1, 0 }, MapObjectPutList.GetAll().Select(i => i.State).ToArray());
        Assert.AreEqual(new[] { 901, 902 }, MapObjectPutList.GetOwnedDesigns().Select(d => d.Id).ToArray());

        MapObjectPutList.Item variant = MapObjectPutList.FindAllById(71)[0];
        Assert.AreEqual(new[] { 1, 9, 9, 2, 9 }, new[] { variant.Area, variant.CellX, variant.CellY, variant.Variant, variant.ValueB });
        Assert.AreEqual(-3, MapObjectPutList.FindAllById(52)[0].Variant);
        MapObjectPutList.Item producing = MapObjectPutList.FindAllById(0x110001)[0];
        Assert.AreEqual(new long[] { 2000000000, 4000000000, 4000000005 }, new[] { producing.StartTime, producing.EndTime, producing.FinalTime });
        Assert.AreEqual(77, producing.ValueA);
        Assert.AreEqual(future + 10, MapObjectPutList.FindAllById(53)[0].EndTime);
        Assert.AreSame(MapObjectPutList.FindAllById(51)[0], MapObjectPutList.FindAtCell(Cell(1, 2, 3)));
        Assert.IsNull(MapObjectPutList.FindAtCell(Cell(9, 2, 3)));
        Assert.AreEqual(61, MapObjectPutList.FindAtCell(5).Id);
        List<MapObjectPutList.Item> building = MapObjectPutList.FindAllWithState(1);
        Assert.AreEqual(new[] { 51, 31 }, building.Select(i => i.Id).ToArray());
        building.Clear();
        Assert.AreEqual(10, MapObjectPutList.Items.Count);

        PlacementCounter.Load();
        Assert.AreEqual(4, PlacementCounter.Find(71).Count);
    }

    [Test]
    public void ACode5EndSumsIn32Bits()
    {
        Store("[5, [[1, 0, 0, 0, 2147483647, 1]]]");
        MapObjectPutList.LoadFromCode5();
        Assert.AreEqual((long)int.MinValue, MapObjectPutList.Items[0].EndTime);
        Assert.AreEqual(4, MapObjectPutList.Items[0].State);
    }

    [Test]
    public void AbsentListsLoadNothing()
    {
        MapObjectPutList.LoadAll();
        PlacementCounter.Load();
        Assert.IsEmpty(MapObjectPutList.Items);
        Assert.IsEmpty(MapObjectPutList.OwnedDesigns);
        Assert.IsEmpty(PlacementCounter.Entries);
        Assert.IsTrue(MapObjectPutList.IsDesignOwned(0));
        Assert.IsFalse(MapObjectPutList.IsDesignOwned(5));
        MapObjectPutList.AddOwnedDesign(new MapObjectPutList.OwnedDesign { Id = 5 });
        Assert.IsTrue(MapObjectPutList.IsDesignOwned(5));
    }

    [Test]
    public void ReadinessInAnArea()
    {
        var cases = new[] { new { state = 7, end = Now + 5, ready = true }, new { state = 2, end = Now + 5, ready = true },
            new { state = 1, end = Now, ready = true }, new { state = 1, end = Now + 1, ready = false }, new { state = 6, end = Now - 1, ready = true },
            new { state = 3, end = Now - 1, ready = false }, new { state = 0, end = 0L, ready = false } };
        foreach (var c in cases)
        {
            MapObjectPutList.Items = new List<MapObjectPutList.Item> { new MapObjectPutList.Item { Area = 2, State = c.state, EndTime = c.end } };
            Assert.AreEqual(c.ready, MapObjectPutList.IsReadyInArea(2, 0), "state " + c.state + " end " + (c.end - Now));
            Assert.AreEqual(c.ready, MapObjectPutList.AnyReadyInArea(2));
            Assert.IsFalse(MapObjectPutList.IsReadyInArea(3, 0), "another area");
            Assert.IsFalse(MapObjectPutList.IsReadyInArea(2, 1), "past the end");
        }
        Assert.IsTrue(MapObjectPutList.AnyInArea(2));
        Assert.IsFalse(MapObjectPutList.AnyInArea(0));
    }

    [Test]
    public void OwnedCountsFollowTheSuccessors()
    {
        Kind(1, 0, 2);
        Kind(2, 0, 0);
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 2 });
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 2 });
        Assert.AreEqual(2, MapObjectPutList.CountOwned(1));
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 1 });
        PlacementCounter.Increment(1);
        PlacementCounter.Increment(1);
        PlacementCounter.Increment(2);
        Assert.AreEqual(new[] { 2, 1 }, PlacementCounter.ToArray().Select(e => e.Count).ToArray());
        Assert.AreEqual(6, MapObjectPutList.CountOwned(1));
        Assert.AreEqual(0, MapObjectPutList.CountOwned(0));
        Assert.AreEqual(0, MapObjectPutList.CountOwned(3));
        PlacementCounter.Remove(PlacementCounter.Find(2));
        Assert.IsNull(PlacementCounter.Find(2));

        // A successor loop is counted once round instead of recursing without end.
        Kind(5, 0, 6);
        Kind(6, 0, 5);
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 6 });
        Assert.AreEqual(1, MapObjectPutList.CountOwned(5));
    }

    [Test]
    public void IdsAndCells()
    {
        Assert.AreEqual(0x120000, ItemId.Normalize(0x123456));
        Assert.AreEqual(0x340000, ItemId.Normalize(0x345678));
        Assert.AreEqual(0x400000, ItemId.Normalize(0x456789));
        MapObjectPutList.Item item = new MapObjectPutList.Item { Area = 2, CellX = 4096, CellY = 7 };
        // Packing does not mask: X 4096 spills into the area bits (area 2 reads back as 3).
        Assert.AreEqual((3 << 24) | 7, item.GetPackedCell());
        Assert.AreEqual(new[] { 0x12, 0x345, 0x678 }, new[] { PackedCell.Area(0x12345678), PackedCell.X(0x12345678), PackedCell.Y(0x12345678) });
        Assert.IsTrue(new MapObjectPutList.Item { Id = 0x110203 }.IsCategory11());
        Assert.IsFalse(new MapObjectPutList.Item { Id = 0x120203 }.IsCategory11());
        MapObjectPutList.Item copy = item.Clone();
        copy.CellY = 1;
        Assert.AreEqual(7, item.CellY);
    }

    static void Kind(int id, int category, int next)
    {
        MapObjectInfo.Items.Add(new MapObjectInfo.Item { Id = id, Category = category, NextId = next });
    }

    [Test]
    public void AChainRunsForwardThenBackFromTheKind()
    {
        Kind(1, 0, 2);
        Kind(2, 0, 3);
        Kind(3, 0, 0);
        Kind(9, 3, 1);
        Assert.AreEqual(new[] { 2, 3, 1, 9 }, MapObjectInfo.GetChain(2).Select(i => i.Id).ToArray());
        // Only categories 0 and 1 have chains.
        Assert.AreEqual(new[] { 9 }, MapObjectInfo.GetChain(9).Select(i => i.Id).ToArray());
        Assert.IsNull(MapObjectInfo.GetChain(4));

        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 3, State = 3 });
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 9, State = 3 });
        MapObjectPutList.Add(new MapObjectPutList.Item { Id = 1, State = 1 });
        Assert.AreEqual(new[] { 3, 9, 1 }, MapObjectPutList.FindAllOfChain(2).Select(i => i.Id).ToArray());
        Assert.IsEmpty(MapObjectPutList.FindAllOfChain(4));
    }

    // Master data whose chain loops back ends the chain instead of running without end.
    [Test]
    public void ALoopingChainEndsAtTheRepeat()
    {
        Kind(1, 0, 2);
        Kind(2, 1, 1);
        Assert.AreEqual(new[] { 1, 2 }, MapObjectInfo.GetChain(1).Select(i => i.Id).ToArray());
        Kind(5, 0, 5);
        Assert.AreEqual(new[] { 5 }, MapObjectInfo.GetChain(5).Select(i => i.Id).ToArray());
    }
}
