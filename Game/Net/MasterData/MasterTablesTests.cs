using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;
using Lum.Net;
using NUnit.Framework;

// The master tables' row reading and their lookups, over rows as the MessagePack decoder gives
// them.
[TestFixture]
public class MasterTablesTests
{
    // A row of count columns: the values given first, zeros after.
    static object[] Row(int count, params object[] leading)
    {
        object[] row = new object[count];
        for (int i = 0; i < count; i++)
            row[i] = i < leading.Length ? leading[i] : (object)0;
        return row;
    }

    // A row with the values at the given columns, zeros elsewhere.
    static object[] RowAt(int count, params object[] columnsAndValues)
    {
        object[] row = Row(count);
        for (int i = 0; i < columnsAndValues.Length; i += 2)
            row[(int)columnsAndValues[i]] = columnsAndValues[i + 1];
        return row;
    }

    static T Table<T>(params object[][] rows) where T : IMsgPack, new()
    {
        T table = new T();
        table.Unpack(rows.Cast<object>().ToArray());
        return table;
    }

    [TearDown]
    public void ForgetTheLevelRecord()
    {
        UserData.Code2Data = null;
    }

    [Test]
    public void RowsConvertEveryNumberAndRefuseWhatIsNone()
    {
        MasterTable302 row = Table<MasterTable301>(new object[] { 2.5, true, "ignored", null }).rows[0];
        Assert.AreEqual(2, row.column_0);
        Assert.AreEqual(1, row.column_1);
        row = Table<MasterTable301>(new object[] { (byte)200, (long)-5 }).rows[0];
        Assert.AreEqual(200, row.column_0);
        Assert.AreEqual(-5, row.column_1);
        MasterTable274 nil = Table<MasterTable273>(new object[] { null, false, 3.5, -2.5, (ushort)65535 }).rows[0];
        Assert.AreEqual(new[] { 0, 0, 4, -2, 65535 }, new[] { nil.column_0, nil.column_1, nil.column_2, nil.column_3, nil.column_4 });

        MasterTable301 table = new MasterTable301();
        Assert.IsNull(table.rows, "never filled");
        Assert.Throws<IndexOutOfRangeException>(() => table.Unpack(new object[] { new object[] { 1 } }), "short row");
        Assert.Throws<IndexOutOfRangeException>(() => table.Unpack(new object[] { 5 }), "row not an array");
        Assert.Throws<InvalidCastException>(() => table.Unpack(new object[] { new object[] { 1, Encoding.UTF8.GetBytes("x") } }), "a raw");
        Assert.Throws<OverflowException>(() => table.Unpack(new object[] { new object[] { 1, 4294967295u } }), "past int32");
        Assert.IsNull(table.rows, "a failed table keeps no rows");

        Assert.AreEqual("ng", Table<MasterTable309>(new object[] { Encoding.UTF8.GetBytes("ng") }).rows[0].text);
        Assert.AreEqual("語", Table<MasterTable311>(new object[] { Encoding.UTF8.GetBytes("語") }).rows[0].text);
        Assert.Throws<ArgumentNullException>(() => Table<MasterTable311>(new object[] { null }), "an NG word of nil");
        Assert.Throws<InvalidCastException>(() => Table<MasterTable309>(new object[] { 5 }), "an NG word of a number");
    }

    [Test]
    public void EveryRowReadsItsColumnCount()
    {
        var counts = new Dictionary<Func<IMsgPack>, int> {
            { () => new MasterTable268(), 3 }, { () => new MasterTable273(), 5 }, { () => new MasterTable275(), 17 },
            { () => new MasterTable285(), 18 }, { () => new MasterTable313(), 9 }, { () => new MasterTable315(), 17 },
            { () => new MasterTable317(), 19 }, { () => new MasterTable319(), 17 }, { () => new MasterTable323(), 9 },
            { () => new MasterTable325(), 22 }, { () => new MasterTable327(), 12 }, { () => new MasterTable329(), 6 },
            { () => new MasterTable331(), 3 }, { () => new MasterTable321(), 21 }, { () => new MasterTable271(), 8 },
            { () => new MasterTable277(), 12 }, { () => new MasterTable279(), 8 }, { () => new MasterTable266(), 11 },
            { () => new MasterTable283(), 14 }, { () => new MasterTable281(), 11 }, { () => new MasterTable287(), 6 },
            { () => new MasterTable289(), 9 }, { () => new MasterTable295(), 14 }, { () => new MasterTable305(), 10 },
            { () => new MasterTable307(), 9 }, { () => new MasterTable293(), 10 }, { () => new MasterTable297(), 5 },
            { () => new MasterTable301(), 2 }, { () => new MasterTable303(), 8 }, { () => new MasterTable291(), 6 },
            { () => new MasterTable299(), 3 },
        };
        foreach (var pair in counts)
        {
            IMsgPack table = pair.Key();
            table.Unpack(new object[] { Row(pair.Value) });
            Assert.Throws<IndexOutOfRangeException>(() => pair.Key().Unpack(new object[] { Row(pair.Value - 1) }), table.GetType().Name);
            // Extra elements are ignored.
            pair.Key().Unpack(new object[] { Row(pair.Value + 1) });
        }
    }

    [Test]
    public void CharactersAndLevels()
    {
        MasterTable268 characters = Table<MasterTable268>(Row(3, 0x600000), Row(3, 0x600001), Row(3, 0x600002), Row(3, 0x60000F), Row(3, 0x600001, 9));
        CharacterKind[] kinds = { CharacterKind.Leading, CharacterKind.Partner, CharacterKind.Townsfolk, CharacterKind.Guide };
        for (int i = 0; i < 4; i++)
            Assert.AreEqual(i, (int)characters.GetAt(i).GetKind(), "row " + i);
        Assert.AreEqual(kinds, Enumerable.Range(0, 4).Select(i => characters.GetAt(i).GetKind()).ToArray());
        Assert.IsNull(characters.GetAt(-1));
        Assert.IsNull(characters.GetAt(characters.Count));
        Assert.AreEqual(5, characters.Count);
        Assert.AreEqual(0, new MasterTable268().Count);
        Assert.IsNull(new MasterTable268().GetAt(0));
        Assert.AreSame(characters.rows[1], characters.FindById(0x600001));
        Assert.IsNull(characters.FindById(1));
        CollectionAssert.AreEqual(new[] { characters.rows[1], characters.rows[4] }, characters.FindAllByKey(CharacterKind.Partner));

        // Row 0 is never consulted; the last row reached wins; a negative required_exp is reached.
        MasterTable327 levels = Table<MasterTable327>(Row(12, 50, 0), Row(12, 2, 100), Row(12, 3, 200), Row(12, 9, 150), Row(12, 4, -1));
        Assert.AreEqual(4, levels.LevelForExp(0));
        MasterTable327 plain = Table<MasterTable327>(Row(12, 50, 0), Row(12, 2, 100), Row(12, 3, 200), Row(12, 9, 150));
        Assert.AreEqual(1, plain.LevelForExp(99));
        Assert.AreEqual(2, plain.LevelForExp(100));
        Assert.AreEqual(9, plain.LevelForExp(199), "the last reached row, not the highest");
        Assert.AreEqual(9, plain.LevelForExp(uint.MaxValue));
        Assert.AreEqual(0, plain.ExpForLevel(1));
        Assert.AreEqual(100, plain.ExpForLevel(2));
        Assert.AreEqual(200, plain.ExpForLevel(8));
        Assert.AreEqual(150, plain.ExpForLevel(9));
        Assert.AreSame(plain.rows[2], plain.FindById(3));
        Assert.IsNull(plain.FindById(1));
        Assert.AreEqual(1, new MasterTable327().LevelForExp(5));

        MasterTable331 unlocks = Table<MasterTable331>(Row(3, 1, 0, 5), Row(3, 2, 1, 99), Row(3, 1, 0, 6), Row(3, 3, 0, 5));
        CollectionAssert.AreEqual(new[] { unlocks.rows[0], unlocks.rows[3] }, unlocks.GetActiveRows(5));
        CollectionAssert.AreEqual(new[] { unlocks.rows[0], unlocks.rows[2] }, unlocks.FindAllById(1));
        Assert.IsTrue(unlocks.rows[1].IsKind(1));
        UserData.Code2Data = new LumNetMsg91 { level = 5 };
        Assert.IsTrue(unlocks.rows[0].IsUnlocked(), "at exactly the player's level");
        Assert.IsFalse(unlocks.rows[2].IsUnlocked());
        Assert.IsTrue(unlocks.rows[1].IsUnlocked(), "unlocked whatever the level");
        UserData.Code2Data = null;
        Assert.IsFalse(unlocks.rows[0].IsUnlocked());
    }

    [Test]
    public void TapBonusPicks()
    {
        Assert.IsNull(Table<MasterTable271>(RowAt(8, 0, 1, 1, 1, 7, 5), RowAt(8, 0, 2, 4, 1, 7, 5)).PickRandom(), "no candidate");
        MasterTable271 zero = Table<MasterTable271>(RowAt(8, 0, 1, 1, 1, 7, 5), RowAt(8, 0, 2, 7, 0));
        Assert.AreSame(zero.rows[1], zero.PickRandom(), "one candidate of weight 0");
        // A total of 1 draws 0, which takes the first candidate even at weight 0.
        MasterTable271 first = Table<MasterTable271>(RowAt(8, 0, 1, 7, 0), RowAt(8, 0, 2, 7, 1));
        for (int i = 0; i < 5; i++)
            Assert.AreSame(first.rows[0], first.PickRandom());
        MasterTable271 spread = Table<MasterTable271>(RowAt(8, 0, 1, 7, 3), RowAt(8, 0, 2, 4, 1, 7, 50), RowAt(8, 0, 3, 7, 3));
        HashSet<int> seen = new HashSet<int>();
        for (int i = 0; i < 200; i++)
            seen.Add(spread.PickRandom().id);
        CollectionAssert.AreEquivalent(new[] { 1, 3 }, seen);
        Assert.AreSame(spread.rows[2], spread.FindById(3));

        MasterTable279 friends = Table<MasterTable279>(RowAt(8, 0, 1, 1, 1, 7, 5), RowAt(8, 0, 2, 1, 1, 7, 5));
        Assert.IsNull(friends.PickRandom(false), "every condition_a 1");
        Assert.IsNotNull(friends.PickRandom(true));
        Assert.IsNull(Table<MasterTable279>(RowAt(8, 0, 1), RowAt(8, 0, 2)).PickRandom(true), "zero weights");
        Assert.IsNull(Table<MasterTable279>(RowAt(8, 0, 1, 7, -3), RowAt(8, 0, 2, 7, 2)).PickRandom(true), "a total below 0");
        MasterTable279 one = Table<MasterTable279>(RowAt(8, 0, 1, 4, 1, 7, 9), RowAt(8, 0, 2, 7, 1));
        for (int i = 0; i < 5; i++)
            Assert.AreSame(one.rows[1], one.PickRandom(false));
    }

    // start, end, now (unsigned), whether the inclusive test passes.
    static readonly object[][] InclusivePeriods = {
        new object[] { 0, 0, 12345u, true },
        new object[] { 0, 0, 0u, true },
        new object[] { 100, 200, 200u, true },
        new object[] { 100, 200, 100u, true },
        new object[] { 100, 200, 99u, false },
        new object[] { 100, 200, 201u, false },
        new object[] { 0, 200, 1u, true },
        new object[] { 100, 0, 4000000000u, true },
        new object[] { -1, 0, 5u, true },
        new object[] { 0, -1, 5u, false },
        new object[] { int.MaxValue, 0, 2147483648u, true },
    };

    [Test]
    public void InclusivePeriodsReadNowUnsigned()
    {
        foreach (object[] c in InclusivePeriods)
        {
            int start = (int)c[0], end = (int)c[1];
            uint now = (uint)c[2];
            bool open = (bool)c[3];
            string what = start + ".." + end + " at " + now;
            Assert.AreEqual(open, MasterTablePeriod.IsOpen(start, end, now), what);
            Assert.AreEqual(open, Table<MasterTable321>(RowAt(21, 19, start, 20, end)).rows[0].IsInPeriod(now), "quest " + what);
            Assert.AreEqual(open, Table<MasterTable313>(RowAt(9, 7, start, 8, end)).rows[0].IsOnSale(now), "shop " + what);
            Assert.AreEqual(open, Table<MasterTable283>(RowAt(14, 6, start, 7, end)).rows[0].IsOpen(now), "gacha " + what);
            Assert.AreEqual(open, Table<MasterTable295>(RowAt(14, 3, start, 4, end)).rows[0].IsAvailable(now), "validity " + what);
        }
        // The clock's own form: a quest open from long ago for a long while is in period now.
        Assert.IsTrue(Table<MasterTable321>(RowAt(21, 19, 1, 20, int.MaxValue)).rows[0].IsInPeriod());
        Assert.IsFalse(Table<MasterTable321>(RowAt(21, 19, 1, 20, 2)).rows[0].IsInPeriod());
    }

    [Test]
    public void ShopsAndGacha()
    {
        int[][] prices = { new[] { 23, 3, 1 }, new[] { 3, 3, 0 }, new[] { 103, 3, 0 }, new[] { -23, -3, 1 }, new[] { 0, 0, 0 } };
        foreach (int[] c in prices)
        {
            tm_npc_shop_list_list row = Table<MasterTable313>(Row(9, 1, c[0])).rows[0];
            Assert.AreEqual(c[1], row.GetUnitsDigit(), "price_code " + c[0]);
            Assert.AreEqual(c[2] != 0, row.HasTensDigit(), "price_code " + c[0]);
        }

        MasterTable283 machines = Table<MasterTable283>(RowAt(14, 0, 1, 1, 1, 5, 7), RowAt(14, 0, 2, 1, 0, 5, 1), RowAt(14, 0, 3, 1, 1, 5, 3),
                                                        RowAt(14, 0, 4, 1, 1, 5, 7), RowAt(14, 0, 5, 1, 1, 5, 3), RowAt(14, 0, 6, 1, 1, 5, 7));
        CollectionAssert.AreEqual(new[] { 3, 5, 1, 4, 6 }, machines.GetOpenSorted().Select(r => r.GetId()).ToArray());
        Assert.AreSame(machines.rows[1], machines.FindById(2));

        uint now = 1000000;
        int n = (int)now;
        int[][] days = { new[] { n + 1, 1 }, new[] { n + 172800, 2 }, new[] { n + 172799, 1 }, new[] { n + 259200, 3 }, new[] { n - 1, 1 }, new[] { n - 172800, 1 }, new[] { 0, 1 } };
        foreach (int[] c in days)
            Assert.AreEqual(c[1], Table<MasterTable283>(RowAt(14, 7, c[0])).rows[0].GetDaysLeft(now), "end " + c[0]);
        Assert.IsTrue(Table<MasterTable283>(RowAt(14, 6, n)).rows[0].IsOpen(now));
        Assert.IsFalse(Table<MasterTable283>(RowAt(14, 7, n - 1)).rows[0].IsOpen(now));

        MasterTable281 items = Table<MasterTable281>(Row(11, 7, 0x10005), Row(11, 7, 6), Row(11, 8, 5), Row(11, 7, 5));
        Assert.AreSame(items.rows[0], items.Find(7, 5), "matched on the low 16 bits");
        Assert.AreEqual(5, items.rows[0].GetItemType());
        Assert.AreEqual(-1, Table<MasterTable281>(Row(11, 7, 0xFFFF)).rows[0].GetItemType());
        Assert.IsNull(items.Find(9, 5));
        CollectionAssert.AreEqual(new[] { items.rows[0], items.rows[1], items.rows[3] }, items.FindAllById(7));
        Assert.AreEqual(8, items.rows[2].GetGachaId());

        // The login bonus period is strict and reads now signed.
        MasterTable287 bonuses = Table<MasterTable287>(Row(6, 1, 0, 100, 200), Row(6, 2, 0, 100, 0), Row(6, 3, 0, -5, 5));
        Assert.IsFalse(bonuses.rows[0].IsInPeriod(100), "now = start");
        Assert.IsTrue(bonuses.rows[0].IsInPeriod(101));
        Assert.IsFalse(bonuses.rows[0].IsInPeriod(200), "now = end");
        Assert.IsFalse(bonuses.rows[1].IsInPeriod(150), "end 0");
        Assert.IsTrue(bonuses.rows[2].IsInPeriod(0));
        Assert.AreSame(bonuses.rows[1], bonuses.FindById(2));
        Assert.AreEqual(3, bonuses.rows[2].GetId());
        MasterTable289 bonusItems = Table<MasterTable289>(Row(9, 4), Row(9, 5), Row(9, 4, 1));
        CollectionAssert.AreEqual(new[] { bonusItems.rows[0], bonusItems.rows[2] }, bonusItems.FindAllByKey(4));
        Assert.AreEqual(5, bonusItems.rows[1].GetBonusId());
    }

    [Test]
    public void MiniGameTables()
    {
        uint now = 5000;
        MasterTable293 settings = Table<MasterTable293>(Row(10, 1, 1, 1000, 5000), Row(10, 1, 0), Row(10, 2, 1, 1, 10), Row(10, 1, 1, 0, 0));
        Assert.AreSame(settings.rows[0], settings.FindCurrent(1, now), "end = now is in force");
        Assert.AreSame(settings.rows[3], settings.FindCurrent(1, now + 1), "the next period row in force");
        MasterTable293 fallback = Table<MasterTable293>(Row(10, 1, 1, 1000, 5000), Row(10, 1, 0, 7));
        Assert.AreSame(fallback.rows[1], fallback.FindCurrent(1, now + 1), "a second later: the row outside periods");
        Assert.IsNull(settings.FindCurrent(2, now), "only period rows, none in force");
        Assert.IsNull(settings.FindCurrent(3, now));

        MasterTable294 unsigned = Table<MasterTable293>(Row(10, 1, 1, -1, 0)).rows[0];
        Assert.IsFalse(unsigned.InPeriod(4294967294u), "a start of -1 is 4294967295");
        Assert.IsTrue(unsigned.InPeriod(4294967295u));
        Assert.IsTrue(Table<MasterTable293>(Row(10, 1, 1, 0, -1)).rows[0].InPeriod(4000000000u), "an end of -1 is the largest");

        MasterTable305 ranks = Table<MasterTable305>(Row(10, 1, 0, 3), Row(10, 2, 0, 1), Row(10, 1, 1, 1), Row(10, 1, 2, 3), Row(10, 1, 3, 1));
        CollectionAssert.AreEqual(new[] { ranks.rows[2], ranks.rows[4], ranks.rows[0], ranks.rows[3] }, ranks.GetSortedById(1));
        Assert.AreEqual(0, ranks.GetSortedById(9).Count);

        MasterTable307 shop = Table<MasterTable307>(Row(9, 1, 1), Row(9, 1, 2), Row(9, 2, 1), Row(9, 1, 2, 9));
        Assert.AreSame(shop.rows[1], shop.Find(1, 2));
        Assert.AreSame(shop.rows[2], shop.Find(2, 1));
        Assert.IsNull(shop.Find(2, 2));

        MasterTable297 lookups = Table<MasterTable297>(Row(5, 4), Row(5, 4, 1));
        Assert.AreSame(lookups.rows[0], lookups.FindById(4));
        MasterTable303 buttons = Table<MasterTable303>(Row(8, 2), Row(8, 3));
        Assert.AreSame(buttons.rows[1], buttons.FindById(3));
        Assert.IsNull(buttons.FindById(4));
        Assert.IsNull(new MasterTable303().FindById(3), "never filled");
    }
}
