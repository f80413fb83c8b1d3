using NUnit.Framework;

[TestFixture]
public class LumNetMsgFactoryTests
{
    [Test]
    public void ParseCodeKeepsEveryNumber()
    {
        Assert.AreEqual(ServerClassCode.TownTimedObjects, LumNetMsgFactory.ParseCode(3));
        Assert.AreEqual(ServerClassCode.FriendList, LumNetMsgFactory.ParseCode((int)ServerClassCode.FriendList));
        foreach (int unnamed in new[] { 0, -1, 9999, int.MinValue, int.MaxValue })
        {
            ServerClassCode code = LumNetMsgFactory.ParseCode(unnamed);
            Assert.AreEqual(unnamed, (int)code);
            Assert.IsFalse(System.Enum.IsDefined(typeof(ServerClassCode), code), unnamed.ToString());
        }
    }
}
