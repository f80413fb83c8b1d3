using NUnit.Framework;
using RivizAdudiv;

// The area switcher's rules apart from its popup: which areas are open, a panel's state, the
// construction's progress and duration texts, and the transition's walk.
[TestFixture]
public class AreaSwitcherUnitTests
{
    [Test]
    public void AnAreaIsOpenByItsMaskBitAndAreaZeroAlways()
    {
        Assert.IsTrue(SceneSwitchController.IsOpen(0u, 0));
        Assert.IsFalse(SceneSwitchController.IsOpen(0u, 1));
        Assert.IsTrue(SceneSwitchController.IsOpen(1u, 1));
        Assert.IsFalse(SceneSwitchController.IsOpen(1u, 2));
        Assert.IsTrue(SceneSwitchController.IsOpen(4u, 3));
        Assert.IsTrue(SceneSwitchController.IsOpen(0x80000000u, 32));
        // Bit (a − 1) mod 32: area 33 reads bit 0.
        Assert.IsTrue(SceneSwitchController.IsOpen(1u, 33));
        Assert.IsFalse(SceneSwitchController.IsOpen(2u, 33));
    }

    [Test]
    public void APanelsStateComesFromTheVisitTheMaskTheConstructionAndTheLevel()
    {
        // visited, unlocked, building, area, level, required level -> state
        int[][] cases =
        {
            new[] { 1, 0, 0, 2, 1, 50, SceneSwitchPanel.StateOpen },
            new[] { 0, 1, 2, 2, 1, 50, SceneSwitchPanel.StateOpen },
            new[] { 0, 0, 2, 2, 1, 50, SceneSwitchPanel.StateBuilding },
            new[] { 0, 0, 3, 2, 50, 50, SceneSwitchPanel.StateBuyable },
            new[] { 0, 0, 0, 2, 60, 50, SceneSwitchPanel.StateBuyable },
            new[] { 0, 0, 0, 2, 49, 50, SceneSwitchPanel.StateLocked },
        };
        foreach (int[] c in cases)
            Assert.AreEqual(c[6], SceneSwitchPanel.StateOf(c[0] == 1, c[1] == 1, c[2], c[3], c[4], c[5]), string.Join(",", System.Array.ConvertAll(c, x => x.ToString())));
    }

    [Test]
    public void TheDurationShowsOnlyTheUnitsThatAreNotZero()
    {
        Assert.AreEqual("1h2m5s", SceneSwitchPanel.DurationText(3725));
        Assert.AreEqual("1m", SceneSwitchPanel.DurationText(60));
        Assert.AreEqual("2h", SceneSwitchPanel.DurationText(7200));
        Assert.AreEqual("59s", SceneSwitchPanel.DurationText(59));
        Assert.AreEqual("", SceneSwitchPanel.DurationText(0));
    }

    [Test]
    public void TheProgressStaysWithinItsRangeAndABuildOfNoLengthIsDone()
    {
        Assert.AreEqual(0.0f, SceneSwitchPanel.Progress(90, 100, 200));
        Assert.AreEqual(0.25f, SceneSwitchPanel.Progress(125, 100, 200), 1e-6f);
        Assert.AreEqual(1.0f, SceneSwitchPanel.Progress(300, 100, 200));
        Assert.AreEqual(1.0f, SceneSwitchPanel.Progress(100, 100, 100));
        Assert.AreEqual(1.0f, SceneSwitchPanel.Progress(50, 100, 90));
        Assert.IsFalse(float.IsNaN(SceneSwitchPanel.Progress(100, 100, 100)));
        Assert.AreEqual(100, SceneSwitchPanel.Remaining(100, 200));
        Assert.AreEqual(0, SceneSwitchPanel.Remaining(250, 200));
    }

    [Test]
    public void AWalkCoversEightyUnitsASecondAndEndsExactlyOnItsMarker()
    {
        Vector3 start = new Vector3(0, 0, 0), target = new Vector3(300, 400, 0);
        Vector3 half = AnimatedSceneChanger.WalkPosition(start, target, 80.0f, 2.0f);
        Assert.AreEqual(96.0f, half.x, 1e-3f);
        Assert.AreEqual(128.0f, half.y, 1e-3f);
        Assert.AreEqual(target, AnimatedSceneChanger.WalkPosition(start, target, 80.0f, 6.26f));
        Assert.AreEqual(target, AnimatedSceneChanger.WalkPosition(start, target, 0.0f, 0.0f));
        Assert.AreEqual(target, AnimatedSceneChanger.WalkPosition(start, target, -1.0f, 0.0f));
        Assert.AreEqual(target, AnimatedSceneChanger.WalkPosition(target, target, 80.0f, 0.0f));
    }

    [Test]
    public void TheAssetNamesCarryTheModelIdAndTheAreaNumber()
    {
        StringAssert.StartsWith(AnimatedSceneChanger.AreaPrefix + "01", AnimatedSceneChanger.AreaAsset(1));
        StringAssert.EndsWith(GameConfig.AssetSuffix, AnimatedSceneChanger.ModelAsset(1));
        Assert.AreNotEqual(AnimatedSceneChanger.ModelAsset(0), AnimatedSceneChanger.ModelAsset(1));
    }
}
