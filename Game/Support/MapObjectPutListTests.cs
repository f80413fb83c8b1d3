using System.Collections.Generic;
using System.Linq;
using NUnit.Framework;

// The upgrade chains the quests count placed objects over.
[TestFixture]
public class MapObjectPutListTests
{
    [SetUp]
    public void Empty()
    {
        MapObjectInfo.Items = new List<MapObjectInfo.Item>();
        MapObjectPutList.Items = new List<MapObjectPutList.Item>();
    }

    [TearDown]
    public void EmptyAfter()
    {
        Empty();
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
