using System.Collections;
using System.Collections.Generic;
using NUnit.Framework;
using RivizAdudiv;

// The scene-entry and data-sync sequences' rules apart from their scenes: the arguments they
// read, the scene chosen and the bars' step.
[TestFixture]
public class SceneFlowUnitTests
{
    [Test]
    public void ThePlayerIdIsTheValuesDecimalTextAndAnythingElseIsZero()
    {
        object[][] cases =
        {
            new object[] { 42, 42 }, new object[] { 42u, 42 }, new object[] { "17", 17 }, new object[] { 7L, 7 },
            // Ids are unsigned on the wire: one above the int range keeps its bits.
            new object[] { 3000000000u, unchecked((int)3000000000u) },
            new object[] { "abc", 0 }, new object[] { "", 0 }, new object[] { null, 0 }, new object[] { "1.5", 0 },
            new object[] { "99999999999", 0 },
        };
        foreach (object[] c in cases)
            Assert.AreEqual(c[1], DataSyncSequence.ParsePlayerId(c[0]), "value " + (c[0] ?? "null"));
    }

    [Test]
    public void TheArgumentGivesTheIdAndTheReturnSceneAndMissingKeysKeepTheirValues()
    {
        DataSyncSequence sequence = new DataSyncSequence();
        sequence.ReadArgument(new Dictionary<string, object> { { DataSyncSequence.PlayerKey, 5u }, { DataSyncSequence.ReturnSceneKey, "Town" }, { "other", 1 } });
        Assert.AreEqual(5, sequence.PlayerId);
        Assert.AreEqual("Town", sequence.ReturnScene);
        sequence.ReadArgument(new Hashtable { { "other", 2 } });
        Assert.AreEqual(5, sequence.PlayerId);
        Assert.AreEqual("Town", sequence.ReturnScene);
        sequence.ReadArgument(null);
        Assert.AreEqual(5, sequence.PlayerId);
    }

    [Test]
    public void TheDataIsFetchedInItsOrder()
    {
        int[] order = new int[DataSyncSequence.Steps.Length];
        for (int i = 0; i < order.Length; i++)
            order[i] = (int)DataSyncSequence.Steps[i];
        CollectionAssert.AreEqual(new[] { 83, 84, 89, 87, 85, 88, 86 }, order);
    }

    [Test]
    public void TheEntryModeIsABoxedIntUnderItsKey()
    {
        Assert.AreEqual(0, SceneEntryRequest.ReadEntryMode(null));
        Assert.AreEqual(0, SceneEntryRequest.ReadEntryMode(new Hashtable()));
        Assert.AreEqual(1, SceneEntryRequest.ReadEntryMode(new Hashtable { { SceneEntryRequest.EntryModeKey, 1 } }));
        Assert.AreEqual(0, SceneEntryRequest.ReadEntryMode(new Hashtable { { SceneEntryRequest.EntryModeKey, "1" } }));
        Assert.AreEqual(0, SceneEntryRequest.ReadEntryMode(new Hashtable { { SceneEntryRequest.EntryModeKey, null } }));
    }

    [Test]
    public void OnlyEntryModeZeroAsksThePromptAndGoesToTheEventSceneWhenItIsDue()
    {
        int asked = 0;
        Assert.AreEqual(SceneEntryRequest.EventScene, SceneEntryRequest.NextScene(0, () => { asked++; return true; }));
        Assert.AreEqual(SceneEntryRequest.TownScene, SceneEntryRequest.NextScene(0, () => { asked++; return false; }));
        Assert.AreEqual(2, asked);
        Assert.AreEqual(SceneEntryRequest.TownScene, SceneEntryRequest.NextScene(1, () => { asked++; return true; }));
        Assert.AreEqual(2, asked);
    }

    [Test]
    public void TheBarsStepMovesXAFifthTowardsDoneOverTotalAndKeepsYAndZ()
    {
        Vector3 scale = DataSyncSequence.ProgressStep(new Vector3(0.0f, 2.0f, 3.0f), 7, 7);
        Assert.AreEqual(0.2f, scale.x, 1e-6f);
        Assert.AreEqual(2.0f, scale.y);
        Assert.AreEqual(3.0f, scale.z);
        scale = DataSyncSequence.ProgressStep(new Vector3(0.2857f, 1.0f, 1.0f), 2, 7);
        // Within 1/562 of the target: on it.
        Assert.AreEqual(2.0f / 7.0f, scale.x, 1e-7f);
        float x = 0.0f;
        for (int frame = 0; frame < 60 && x != 1.0f; frame++)
            x = DataSyncSequence.ProgressStep(new Vector3(x, 1.0f, 1.0f), 7, 7).x;
        Assert.AreEqual(1.0f, x);
    }
}
