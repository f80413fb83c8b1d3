using System.Collections.Generic;
using NUnit.Framework;
using RivizAdudiv;

[TestFixture]
public class InvItemDefTests
{
    static InvStat Stat(InvStatKind kind, InvStatMode mode, int value)
    {
        InvStat s = new InvStat();
        s.kind = kind;
        s.mode = mode;
        s.value = value;
        return s;
    }

    static InvItemInstance Item(int grade, int level, params InvStat[] stats)
    {
        InvItemDef def = new InvItemDef();
        def.title = "Blade";
        def.baseStats.AddRange(stats);
        InvItemInstance item = new InvItemInstance(7, def);
        item.grade = (InvItemGrade)grade;
        item.level = level;
        return item;
    }

    static string Describe(List<InvStat> stats)
    {
        List<string> parts = new List<string>();
        foreach (InvStat s in stats)
            parts.Add((int)s.kind + (s.mode == InvStatMode.Relative ? "%" : "") + "=" + s.value);
        return string.Join(" ", parts.ToArray());
    }

    [Test]
    public void AnInstanceStartsAtGradeFourLevelOne()
    {
        InvItemInstance item = new InvItemInstance(65541);
        Assert.AreEqual(65541, item.GetDefId());
        Assert.AreEqual(InvItemGrade.Sturdy, item.grade);
        Assert.AreEqual(1, item.level);
    }

    [Test]
    public void TheGradeFactorGrowsWithLevelAndGrade()
    {
        Assert.AreEqual(1f, Item(4, 50).GradeFactor());
        Assert.AreEqual(1.125f, Item(11, 25).GradeFactor(), "level / 50 as a float");
        Assert.AreEqual(0f, Item(12, 50).GradeFactor(), "unknown grade");
        Assert.AreEqual(0f, Item(-1, 50).GradeFactor());
        Assert.AreEqual(-1f, Item(1, 50).GradeFactor());
    }

    [Test]
    public void GradesHaveTheirColours()
    {
        Color heroic = Item(8, 1).GetGradeColor();
        Assert.AreEqual(new[] { 0f, 186f / 255f, 1f, 1f }, new[] { heroic.r, heroic.g, heroic.b, heroic.a });
        Color broken = Item(0, 1).GetGradeColor();
        Assert.AreEqual(new[] { 0.4f, 0.2f, 0.2f, 1f }, new[] { broken.r, broken.g, broken.b, broken.a });
        Assert.AreEqual(Color.white, Item(12, 1).GetGradeColor(), "unknown grade");
    }

    [Test]
    public void StatsAreScaledRoundedMergedAndSorted()
    {
        InvStat[] stats =
        {
            Stat(InvStatKind.Strength, InvStatMode.Absolute, 10),
            Stat(InvStatKind.Armour, InvStatMode.Absolute, 4),
            Stat(InvStatKind.Damage, InvStatMode.Relative, 6),
            Stat(InvStatKind.Damage, InvStatMode.Absolute, 8),
            Stat(InvStatKind.Strength, InvStatMode.Absolute, 5),
            Stat(InvStatKind.Luck, InvStatMode.Absolute, 1),
        };
        // Grade 4 level 50: factor 1; strengths merged; damage, armour, then by kind; added
        // before percentages.
        Assert.AreEqual("6=8 6%=6 4=4 0=15 8=1", Describe(Item(4, 50, stats).ComputeStats()));
        Assert.AreEqual("", Describe(Item(0, 50, stats).ComputeStats()), "grade 0 zeroes every value");
        // Grade 1 turns them negative; negatives sort after the positives of their group.
        Assert.AreEqual("6=-8 6%=-6 4=-4 0=-15 8=-1", Describe(Item(1, 50, stats).ComputeStats()));
        // Grade 2 at level 50, factor 0.25: 10 and 6 give 2.5 and 1.5, both 2 (halves to the even
        // neighbour); 2 gives 0.5, which rounds to 0 and is dropped.
        InvItemInstance quarter = Item(2, 50, Stat(InvStatKind.Haste, InvStatMode.Absolute, 10), Stat(InvStatKind.Stamina, InvStatMode.Absolute, 6),
            Stat(InvStatKind.Luck, InvStatMode.Absolute, 2));
        Assert.AreEqual(0.25f, quarter.GradeFactor());
        Assert.AreEqual("2=2 7=2", Describe(quarter.ComputeStats()));
    }

    [Test]
    public void OrderingsPutTheirKindFirst()
    {
        InvStat damage = Stat(InvStatKind.Damage, InvStatMode.Absolute, 1);
        InvStat armour = Stat(InvStatKind.Armour, InvStatMode.Absolute, 1);
        InvStat strength = Stat(InvStatKind.Strength, InvStatMode.Absolute, 1);
        InvStat negative = Stat(InvStatKind.Damage, InvStatMode.Absolute, -1);
        Assert.AreEqual(-1, InvStat.CompareSixFirst(damage, armour));
        Assert.AreEqual(-1, InvStat.CompareSixFirst(armour, strength));
        Assert.AreEqual(1, InvStat.CompareFourFirst(damage, armour));
        Assert.AreEqual(-1, InvStat.CompareFourFirst(damage, strength));
        Assert.AreEqual(1, InvStat.CompareSixFirst(negative, damage));
        Assert.AreEqual(0, InvStat.CompareSixFirst(damage, Stat(InvStatKind.Damage, InvStatMode.Absolute, 9)));
        Assert.IsNull(InvStat.KindDescription((InvStatKind)9));
        Assert.IsNotNull(InvStat.KindDescription(InvStatKind.Luck));
    }

    [Test]
    public void ATitleNamesTheGrade()
    {
        Assert.AreEqual("Heroic Blade", Item(8, 1).GetTitle());
    }
}
