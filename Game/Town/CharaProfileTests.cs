using NUnit.Framework;
using RivizAdudiv;

// The profiles that keep the characters' places across scene loads.
[TestFixture]
public class CharaProfileTests
{
    [SetUp]
    [TearDown]
    public void Empty()
    {
        CharaProfileTable.Clear();
    }

    [Test]
    public void AnExistingProfileKeepsItsPosition()
    {
        CharaProfile first = CharaProfileTable.GetOrAdd(0x600100, 10f, 20f);
        Assert.AreEqual(new Vector2(10f, 20f), first.Position);
        Assert.AreEqual(0x600100, first.Id);
        Assert.AreEqual(Vector2.zero, first.Direction);
        Assert.IsFalse(first.HasBalloon);
        CharaProfile again = CharaProfileTable.GetOrAdd(0x600100, 99f, 99f);
        Assert.AreSame(first, again);
        Assert.AreEqual(new Vector2(10f, 20f), again.Position);
        CharaProfileTable.GetOrAdd(0x600101, 1f, 2f);
        Assert.AreEqual(2, CharaProfileTable.Profiles().Count);
    }

    [Test]
    public void RemovingTakesOnlyTheLastProfileOfTheId()
    {
        CharaProfile a = new CharaProfile { Id = 5, Position = new Vector2(1f, 0f) };
        CharaProfile other = new CharaProfile { Id = 6 };
        CharaProfile b = new CharaProfile { Id = 5, Position = new Vector2(2f, 0f) };
        CharaProfileTable.Profiles().AddRange(new[] { a, other, b });
        CharaProfileTable.RemoveById(5);
        CollectionAssert.AreEqual(new[] { a, other }, CharaProfileTable.Profiles());
        Assert.AreSame(a, CharaProfileTable.GetOrAdd(5, 0f, 0f), "the first one of the id is found");
        CharaProfileTable.RemoveById(7);
        Assert.AreEqual(2, CharaProfileTable.Profiles().Count);
        CharaProfileTable.Clear();
        Assert.AreEqual(0, CharaProfileTable.Profiles().Count);
    }
}
