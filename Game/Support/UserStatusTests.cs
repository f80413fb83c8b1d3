using System.Collections.Generic;
using Lum.Net;
using NUnit.Framework;

[TestFixture]
public class UserStatusTests
{
    readonly List<string> raised = new List<string>();

    static MasterTable327 Levels(params int[] levelAndExp)
    {
        // Row 0 is not read by either look-up.
        List<MasterTable328> rows = new List<MasterTable328> { new MasterTable328 { level = 99, required_exp = 0 } };
        for (int i = 0; i < levelAndExp.Length; i += 2)
            rows.Add(new MasterTable328 { level = levelAndExp[i], required_exp = levelAndExp[i + 1] });
        return new MasterTable327 { rows = rows.ToArray() };
    }

    [SetUp]
    public void ListenToTheEvents()
    {
        raised.Clear();
        UserData.LevelUp += OnLevelUp;
        UserData.ExpChanged += OnExpChanged;
        UserData.CountAChanged += OnCountA;
        UserData.CountBChanged += OnCountB;
        UserData.CountCChanged += OnCountC;
        UserData.LevelTable = Levels(1, 0, 2, 10, 3, 30);
        UserData.Code1Data = new LumNetMsg73();
        UserData.Code2Data = new LumNetMsg91 { level = 1, exp = 0, level_exp = 0, next_level_exp = 10 };
    }

    [TearDown]
    public void StopListening()
    {
        UserData.LevelUp -= OnLevelUp;
        UserData.ExpChanged -= OnExpChanged;
        UserData.CountAChanged -= OnCountA;
        UserData.CountBChanged -= OnCountB;
        UserData.CountCChanged -= OnCountC;
        UserData.LevelTable = null;
        UserData.Code1Data = null;
        UserData.Code2Data = null;
    }

    void OnLevelUp() { raised.Add("level"); }
    void OnExpChanged() { raised.Add("exp"); }
    void OnCountA() { raised.Add("a"); }
    void OnCountB() { raised.Add("b"); }
    void OnCountC() { raised.Add("c"); }

    static string Level()
    {
        LumNetMsg91 r = UserData.Code2Data;
        return r.level + " " + r.exp + " " + r.level_exp + ".." + r.next_level_exp;
    }

    [Test]
    public void ExperienceRaisesOneLevelPerCallUpToTheHighest()
    {
        UserStatus.AddExp(40);
        Assert.AreEqual("2 40 10..30", Level());
        Assert.AreEqual(new[] { "level", "exp" }, raised.ToArray());
        raised.Clear();
        UserStatus.AddExp(0);
        Assert.AreEqual("2 40 10..30", Level());
        Assert.IsEmpty(raised);
        UserStatus.AddExp(1);
        Assert.AreEqual("3 41 30..30", Level());
        Assert.AreEqual(new[] { "level", "exp" }, raised.ToArray());
        raised.Clear();
        // The highest level: the next threshold is the current one.
        UserStatus.AddExp(500);
        Assert.AreEqual("3 41 30..30", Level());
        Assert.IsEmpty(raised);
    }

    [Test]
    public void ExperienceWithinALevelRaisesOnlyItsEvent()
    {
        UserStatus.AddExp(5);
        Assert.AreEqual("1 5 0..10", Level());
        Assert.AreEqual(new[] { "exp" }, raised.ToArray());
    }

    [Test]
    public void CountersClampAndRaiseTheirEventForEveryChange()
    {
        LumNetMsg73 counts = UserData.Code1Data;
        counts.count_a = 3;
        UserStatus.AddCountA(-5);
        Assert.AreEqual(0u, counts.count_a);
        counts.count_a = 99999998;
        UserStatus.AddCountA(10);
        Assert.AreEqual(99999999u, counts.count_a);
        UserStatus.AddCountA(0);
        // A payment larger than any count wraps past nothing.
        UserStatus.AddCountA(int.MinValue);
        Assert.AreEqual(0u, counts.count_a);
        UserStatus.AddCountA(int.MaxValue);
        Assert.AreEqual(99999999u, counts.count_a);
        counts.count_b = 9990;
        UserStatus.AddCountB(100);
        Assert.AreEqual(9999u, counts.count_b);
        UserStatus.AddCountC(40);
        Assert.AreEqual(30u, counts.count_c);
        Assert.AreEqual(new[] { "a", "a", "a", "a", "b", "c" }, raised.ToArray());
    }

    [Test]
    public void ALossOfExperienceClampsAtZeroAndNeverRaisesALevel()
    {
        UserData.Code2Data.exp = 3;
        UserStatus.AddExp(-5);
        Assert.AreEqual("1 0 0..10", Level());
        Assert.AreEqual(new[] { "exp" }, raised.ToArray());
        raised.Clear();
        // Two levels' worth raise one; the level behind its total stays behind on a loss.
        UserStatus.AddExp(40);
        Assert.AreEqual("2 40 10..30", Level());
        raised.Clear();
        UserStatus.AddExp(-1);
        Assert.AreEqual("2 39 10..30", Level());
        Assert.AreEqual(new[] { "exp" }, raised.ToArray());
        // The total is a signed 32-bit counter: a loss past 0 stops at 0, a gain past its top there.
        UserStatus.AddExp(long.MinValue);
        Assert.AreEqual("2 0 10..30", Level());
        UserStatus.AddExp(long.MaxValue);
        Assert.AreEqual("3 " + int.MaxValue + " 30..30", Level());
    }

    [Test]
    public void CountersSumInSixtyFourBitsWhateverTheStoredCount()
    {
        LumNetMsg73 counts = UserData.Code1Data;
        // A stored count above the 32-bit signed range is still a count, not a debt.
        counts.count_a = 3000000000u;
        UserStatus.AddCountA(-1);
        Assert.AreEqual(99999999u, counts.count_a);
        UserStatus.AddCountA(long.MinValue);
        Assert.AreEqual(0u, counts.count_a);
        UserStatus.AddCountB(long.MaxValue);
        Assert.AreEqual(9999u, counts.count_b);
        UserStatus.AddCountC(uint.MaxValue);
        Assert.AreEqual(30u, counts.count_c);
        UserStatus.AddCountC(-31);
        Assert.AreEqual(0u, counts.count_c);
        // The one rule for other clamped counters (stock, tickets) of either sign of storage.
        Assert.AreEqual(999, UserStatus.AddClamped(998, 5L, 999));
        Assert.AreEqual(0, UserStatus.AddClamped(2, -5L, 999));
        // A negative stored count counts as 0.
        Assert.AreEqual(1, UserStatus.AddClamped(-4, 1L, 999));
        Assert.AreEqual(999, UserStatus.AddClamped(int.MaxValue, long.MaxValue, 999));
        Assert.AreEqual(7u, UserStatus.AddClamped(4u, 3L, 999));
        Assert.AreEqual(0u, UserStatus.AddClamped(uint.MaxValue, long.MinValue, uint.MaxValue));
        Assert.AreEqual(uint.MaxValue, UserStatus.AddClamped(uint.MaxValue - 1, 2L, uint.MaxValue));
    }

    [Test]
    public void OnlyAPositivePriceIsCharged()
    {
        LumNetMsg73 counts = UserData.Code1Data;
        counts.count_a = 1000;
        counts.count_b = 50;
        counts.count_c = 5;
        // price, charged
        long[,] cases = { { -5, 0 }, { 0, 0 }, { 1, 1 }, { 30, 30 }, { long.MinValue, 0 }, { long.MaxValue, int.MaxValue } };
        for (int i = 0; i < cases.GetLength(0); i++)
            Assert.AreEqual(cases[i, 1], UserStatus.Charged(cases[i, 0]), "price " + cases[i, 0]);
        Assert.AreEqual(0, UserStatus.ChargeA(-5));
        Assert.AreEqual(0, UserStatus.ChargeB(-3));
        Assert.AreEqual(0, UserStatus.ChargeC(-1));
        Assert.AreEqual(0, UserStatus.ChargeB(0));
        Assert.AreEqual("1000 50 5", counts.count_a + " " + counts.count_b + " " + counts.count_c);
        Assert.IsEmpty(raised);
        Assert.AreEqual(95, UserStatus.ChargeA(95));
        Assert.AreEqual(7, UserStatus.ChargeB(7));
        Assert.AreEqual(1, UserStatus.ChargeC(1));
        Assert.AreEqual("905 43 4", counts.count_a + " " + counts.count_b + " " + counts.count_c);
        Assert.AreEqual(new[] { "a", "b", "c" }, raised.ToArray());
        // More than the wallet holds empties it (callers ask CanPay first).
        Assert.AreEqual(100, UserStatus.ChargeB(100));
        Assert.AreEqual(0u, counts.count_b);
    }

    [Test]
    public void APriceOfZeroOrLessIsAlwaysAffordable()
    {
        LumNetMsg73 counts = UserData.Code1Data;
        counts.count_a = 10;
        counts.count_b = 3;
        counts.count_c = 1;
        Assert.IsTrue(UserStatus.CanPayA(10));
        Assert.IsFalse(UserStatus.CanPayA(11));
        Assert.IsTrue(UserStatus.CanPayB(-100));
        Assert.IsFalse(UserStatus.CanPayB(4));
        Assert.IsTrue(UserStatus.CanPayC(1));
        Assert.IsFalse(UserStatus.CanPayC(2));
        UserData.Code1Data = null;
        Assert.IsTrue(UserStatus.CanPayB(0));
        Assert.IsFalse(UserStatus.CanPayB(1));
    }
}
