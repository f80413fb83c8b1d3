using NUnit.Framework;
using RivizAdudiv;

// The level-up screen's milestone and unlock category, and the showcase's rows by facing.
[TestFixture]
public class LevelUpUnitTests
{
    [TestCase(12, 15)]
    [TestCase(5, 10)]
    [TestCase(4, 5)]
    [TestCase(1, 5)]
    [TestCase(0, 5)]
    public void TheNextMilestoneIsTheNextMultipleOfFive(int level, int milestone)
    {
        Assert.AreEqual(milestone, LevelUpScreen.NextMilestone(level));
    }

    [TestCase(0x300001, 3)]
    [TestCase(0x310002, 3)]
    [TestCase(0x160000, 1)]
    [TestCase(0x200001, 2)]
    public void TheUnlockCategoryIsTheIdsFifthHexDigit(int id, int category)
    {
        Assert.AreEqual(category, LevelUpScreen.Category(id));
    }

    // Facing x, y: stand, walk and act rows.
    [TestCase(1f, 1f, 0, 4, 8)]
    [TestCase(1f, -1f, 2, 6, 8)]
    [TestCase(1f, 0f, 2, 6, 8)]
    [TestCase(-1f, 1f, 1, 5, 9)]
    [TestCase(-1f, -1f, 3, 7, 9)]
    [TestCase(0f, 0f, 3, 7, 9)]
    [TestCase(0f, 1f, 1, 5, 9)]
    public void TheShowcaseRowsFollowTheFacing(float x, float y, int stand, int walk, int act)
    {
        Vector2 facing = new Vector2(x, y);
        Assert.AreEqual(stand, CharaShowcase.StandRow(facing));
        Assert.AreEqual(walk, CharaShowcase.WalkRow(facing));
        Assert.AreEqual(act, CharaShowcase.ActRow(facing));
    }
}
