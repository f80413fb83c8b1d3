using DurozTests;
using NUnit.Framework;

// The level record of class code 2 from the server's own encoder.
[TestFixture]
public class LumNetMsg91Tests
{
    [Test]
    public void TheLevelRecordReadsItsTwelveFields()
    {
        const string Reply = "{'records': [[2, 4294967295, -32768, 2147483649, 1500, 1000, 2000, 32767, -2147483648, -1, 2147483647, 7]]}";
        foreach (byte[] body in ProtocolReplies.Bodies(Reply.Replace('\'', '"'), new[] { 1, 2, 3 }))
        {
            LumNetDataStore.Instance.Clear();
            LumNetResponse response = new LumNetResponse((LumNetCommand)17, body);
            LumNetMsg91 r = (LumNetMsg91)response.objects[ServerClassCode.PlayerLevel];
            Assert.AreEqual(new object[] { 2, 4294967295u, (short)-32768, 2147483649u, 1500u, 1000u, 2000u, (short)32767, int.MinValue, (short)-1, int.MaxValue, 7 },
                new object[] { r.class_code, r.level_value_1, r.level, r.flag_bits, r.exp, r.level_exp, r.next_level_exp,
                               r.level_value_7, r.level_value_8, r.level_value_9, r.level_value_10, r.level_value_11 });
        }
        Assert.IsInstanceOf<LumNetMsg91>(LumNetMsgFactory.Create(ServerClassCode.PlayerLevel));
    }
}
