using System.Collections;
using System.Collections.Generic;
using NUnit.Framework;

// Lists as stacks and queues, and untyped lists converted.
[TestFixture]
public class ListExtensionsTests
{
    [Test]
    public void StackAndQueueEndsAndTheirEmptyDefaults()
    {
        List<string> list = new List<string>();
        Assert.IsTrue(list.IsEmpty());
        Assert.IsNull(list.PeekLast());
        Assert.IsNull(list.PopFirst());
        Assert.IsNull(list.PopLast());
        list.Push("a");
        list.Enqueue("b");
        list.Push("c");
        Assert.IsFalse(list.IsEmpty());
        Assert.AreEqual("c", list.PeekLast());
        Assert.AreEqual("a", list.PopFirst());
        Assert.AreEqual("c", list.PopLast());
        Assert.AreEqual(new[] { "b" }, list.ToArray());
        Assert.AreEqual(0, new List<int>().PeekLast());
    }

    [Test]
    public void UntypedListsConvert()
    {
        ArrayList mixed = new ArrayList { 3, 4L, "5", 6.0 };
        Assert.AreEqual(new[] { 3, 4, 5, 6 }, GameObjectUtil.ToIntList(mixed).ToArray());
        Assert.AreEqual(new long[] { 3, 4, 5, 6 }, GameObjectUtil.ToLongList(mixed).ToArray());
        Assert.AreEqual(new[] { "3", "4", "5", "6" }, GameObjectUtil.ToStringList(mixed).ToArray());
        Assert.AreEqual(new long[] { 9000000000L }, GameObjectUtil.ToLongList(new ArrayList { "9000000000" }).ToArray());
        Assert.Throws<System.OverflowException>(() => GameObjectUtil.ToIntList(new ArrayList { 9000000000L }));
    }
}
