using System.Collections;
using NUnit.Framework;

[TestFixture]
public class IdListDiffTests
{
    [TestCase(new[] { 1, 2, 2, 3 }, new[] { 2, 4 }, new[] { 4 }, new[] { 1, 2, 3 })]
    [TestCase(new int[0], new[] { 5, 6 }, new[] { 5, 6 }, new int[0])]
    [TestCase(new[] { 5, 6 }, new int[0], new int[0], new[] { 5, 6 })]
    [TestCase(new[] { 7, 8 }, new[] { 8, 7, 7 }, new[] { 7 }, new int[0])]
    public void AddedInNewOrderRemovedLeftOver(int[] oldIds, int[] newIds, int[] added, int[] removed)
    {
        IdListDiff diff = new IdListDiff(oldIds, newIds);
        CollectionAssert.AreEqual(added, diff.Added);
        CollectionAssert.AreEqual(removed, diff.Removed);
    }

    [Test]
    public void NullListsCountAsEmpty()
    {
        IdListDiff diff = new IdListDiff(null, new ArrayList { 3 });
        CollectionAssert.AreEqual(new[] { 3 }, diff.Added);
        CollectionAssert.IsEmpty(new IdListDiff(null, null).Removed);
    }
}
