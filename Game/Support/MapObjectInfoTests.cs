using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using NUnit.Framework;

// Town-object kinds from master rows: the column maps of the six loaders, the digit tests and
// the upgrade chains.
[TestFixture]
public class MapObjectInfoTests
{
    [SetUp]
    public void Empty()
    {
        MapObjectInfo.Items = new List<MapObjectInfo.Item>();
    }

    [TearDown]
    public void EmptyAfter()
    {
        Empty();
    }

    // Column n holds 100 + n, except the id, the size byte and the successor.
    static int[] Row(int columns, int id, int size, int nextColumn, int next)
    {
        int[] row = new int[columns];
        for (int i = 0; i < columns; i++)
            row[i] = 100 + i;
        row[0] = id;
        row[1] = size;
        row[nextColumn] = next;
        return row;
    }

    [Test]
    public void EachLoaderReadsItsOwnColumns()
    {
        MapObjectInfo.LoadTableA(new List<int[]> { Row(22, 11, 0x23, 13, 0) });
        MapObjectInfo.LoadTableB(new List<int[]> { Row(18, 12, 0x11, 13, 0) });
        MapObjectInfo.LoadTableE(new List<int[]> { Row(19, 15, 0x32, 13, 0) });
        MapObjectInfo.LoadTableF(new List<int[]> { Row(17, 16, 0x44, 12, 7) });

        MapObjectInfo.Item a = MapObjectInfo.FindItem(11);
        Assert.AreEqual(new object[] { 0, "11", "11", 2, 3, 106, 105, 111, 110, 109, 109, 114, 102, 107, 108, 115, 116 },
            new object[] { a.Category, a.KeyText, a.NameText, a.Width, a.Height, a.MoneyPrice, a.CoinPrice, a.BuildSeconds, a.ExpValue,
                a.Column9, a.MaxOwned, a.Column14, a.Attributes, a.Column7, a.Column8, a.Column15, a.Column16 });
        Assert.AreEqual(new[] { 117, 118, 112, 120, 121 }, new[] { a.CycleSeconds, a.CycleFinishBasePrice, a.BuildFinishBasePrice, a.ValueOne, a.ValueTwo });
        Assert.AreEqual(0, a.VariantGroup);

        MapObjectInfo.Item b = MapObjectInfo.FindItem(12);
        Assert.AreEqual(new[] { 1, 117, 0, 0 }, new[] { b.Category, b.VariantGroup, b.CycleSeconds, b.BuildFinishBasePrice });

        MapObjectInfo.Item e = MapObjectInfo.FindItem(15);
        Assert.AreEqual(new[] { 4, 117, 118 }, new[] { e.Category, e.BonusMode, e.BonusPercent });

        // The short row: successor at 12, totals from 14 and 15, the variant group from 16; no size.
        MapObjectInfo.Item f = MapObjectInfo.FindItem(16);
        Assert.AreEqual(new[] { 5, 7, 114, 115, 116, 106, 105, 0, 0, 0, 0 },
            new[] { f.Category, f.NextId, f.Column15, f.Column16, f.VariantGroup, f.MoneyPrice, f.CoinPrice, f.Width, f.Height, f.BuildSeconds, f.MaxOwned });
        Assert.AreEqual(new[] { 11, 12, 15, 16 }, MapObjectInfo.GetAll().Select(i => i.Id).ToArray());
        Assert.AreEqual(new[] { 12 }, MapObjectInfo.FindAllByCategory(1).Select(i => i.Id).ToArray());
    }

    [Test]
    public void TheHoldersFeedTheLoadersInTheirColumnOrder()
    {
        MasterTable325 a = new MasterTable325();
        a.Unpack(new object[] { Enumerable.Range(0, 22).Select(i => (object)(i == 0 ? 500 : i == 1 ? 0x21 : i)).ToArray() });
        MasterTable317 e = new MasterTable317();
        e.Unpack(new object[] { Enumerable.Range(0, 19).Select(i => (object)(i == 0 ? 900 : i)).ToArray() });
        MapObjectInfo.LoadAll(a, null, new MasterTable315(), null, e);

        MapObjectInfo.Item kind = MapObjectInfo.FindItem(500);
        // reward_points is column 20 of its row class, so it reads as ValueOne.
        Assert.AreEqual(new[] { 0, 2, 1, 13, 20, 21 }, new[] { kind.Category, kind.Width, kind.Height, kind.NextId, kind.ValueOne, kind.ValueTwo });
        Assert.AreEqual(new[] { 17, 18 }, new[] { MapObjectInfo.FindItem(900).BonusMode, MapObjectInfo.FindItem(900).BonusPercent });
        // Absent and unfilled tables add nothing.
        Assert.AreEqual(2, MapObjectInfo.Items.Count);
    }

    [Test]
    public void ARowShorterThanItsTableIsSkipped()
    {
        MapObjectInfo.LoadTableA(new List<int[]> { Row(17, 1, 0x11, 13, 0), Row(22, 2, 0x11, 13, 0) });
        Assert.AreEqual(new[] { 2 }, MapObjectInfo.GetAll().Select(i => i.Id).ToArray());
    }

    [Test]
    public void DigitTestsAndTheIdText()
    {
        var cases = new[] { new { attributes = 312, tens = true, ones = 2, hundreds = 3 }, new { attributes = 20, tens = false, ones = 0, hundreds = 0 },
            new { attributes = 1011, tens = true, ones = 1, hundreds = 0 } };
        foreach (var c in cases)
        {
            MapObjectInfo.Item item = new MapObjectInfo.Item { Attributes = c.attributes };
            Assert.AreEqual(c.tens, item.IsTensDigitOne(), "attributes " + c.attributes);
            Assert.AreEqual(new[] { c.ones == 0, c.ones == 1, c.ones == 2 }, new[] { item.IsOnesDigitZero(), item.IsOnesDigitOne(), item.IsOnesDigitTwo() });
            Assert.AreEqual(c.hundreds, item.GetHundredsDigit());
        }
        MapObjectInfo.Item kind = new MapObjectInfo.Item { Id = 1050624 };
        Assert.AreEqual("1050624", kind.GetIdText());
        Assert.AreEqual("0000042", new MapObjectInfo.Item { Id = 42 }.GetIdText());
        MapObjectInfo.Item copy = kind.Clone();
        copy.Id = 5;
        Assert.AreEqual(1050624, kind.Id);
    }
}
