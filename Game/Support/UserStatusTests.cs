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
}
