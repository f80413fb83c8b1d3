using System;
using System.IO;
using System.Linq;
using DurozTests;
using NUnit.Framework;

// The masked form with a flag byte, and records from MessagePack bytes; every byte sequence
// comes from the protocol server's codec.
[TestFixture]
public class MsgPackHelperTests
{
    static byte[] Make(string itemJson)
    {
        return ProtocolReplies.Make(itemJson.Replace('\'', '"'))[0];
    }

    static byte[] Hex(string hex)
    {
        byte[] bytes = new byte[hex.Length / 2];
        for (int i = 0; i < bytes.Length; i++)
            bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
        return bytes;
    }

    [Test]
    public void UnmaskReadsTheFlagByte()
    {
        Assert.Throws<IndexOutOfRangeException>(() => ResponseCodec.Unmask(new byte[0]));
        Assert.AreEqual(new byte[0], ResponseCodec.Unmask(new[] { ResponseCodec.ReplyMask }));

        byte[] payload = Hex("00017f80a5ff5a");
        Assert.AreEqual(payload, ResponseCodec.Unmask(Make("{'flagged_hex': '00017f80a5ff5a', 'flag': 0, 'compress': false}")));
        foreach (int flag in new[] { 1, 0x80, 0xff })
            Assert.AreEqual(payload, ResponseCodec.Unmask(Make("{'flagged_hex': '00017f80a5ff5a', 'flag': " + flag + "}")), "flag " + flag);

        // The flag alone decides: a clear flag hands a zlib stream back as it is, a set one
        // inflates what is no zlib stream and fails.
        byte[] stored = ResponseCodec.Unmask(Make("{'flagged_hex': '00017f80a5ff5a', 'flag': 0, 'compress': true}"));
        Assert.AreEqual(0x78, stored[0]);
        Assert.AreEqual(payload, ZlibCodec.Inflate(stored, 1000));
        Assert.Throws<InvalidDataException>(() => ResponseCodec.Unmask(Make("{'flagged_hex': '00017f80a5ff5a', 'flag': 2, 'compress': false}")));
    }

    [Test]
    public void UnmaskLeavesItsInputAlone()
    {
        byte[] input = Make("{'flagged_hex': '0102', 'flag': 0, 'compress': false}");
        byte[] copy = (byte[])input.Clone();
        ResponseCodec.Unmask(input);
        Assert.AreEqual(copy, input);
    }

    [Test]
    public void AFlaggedPayloadInflatingPastTheCapIsRefused()
    {
        byte[] input = Make("{'flagged_zeros': " + (ResponseCodec.MaxInflatedSize + 1) + "}");
        Assert.Throws<InvalidDataException>(() => ResponseCodec.Unmask(input));
    }

    [Test]
    public void UnpackAsFillsARecordFromAnArray()
    {
        result_info header = MsgPackHelper.UnpackAs<result_info>(Make("{'msgpack': [65549, 7, 8, -9, 10, 'extra']}"));
        Assert.AreEqual(new object[] { 65549, 7u, 8u, -9, 10 },
            new object[] { header.result_code, header.header_value_1, header.header_value_2, header.sign_seed, header.header_value_4 });
        foreach (string value in new[] { "5", "null", "'text'", "{'map': [[0, 1]]}" })
            Assert.Throws<InvalidCastException>(() => MsgPackHelper.UnpackAs<result_info>(Make("{'msgpack': " + value + "}")), value);
        Assert.Throws<IndexOutOfRangeException>(() => MsgPackHelper.UnpackAs<LumNetMsg86>(Make("{'msgpack': [18]}")));
    }

    [Test]
    public void UnpackAsTypeNeedsARecordType()
    {
        byte[] bytes = Make("{'msgpack': [18, 1234]}");
        IMsgPack record = MsgPackHelper.UnpackAsType(bytes, typeof(LumNetMsg86));
        Assert.IsInstanceOf<LumNetMsg86>(record);
        Assert.AreEqual(1234, ((LumNetMsg86)record).server_time);
        Assert.Throws<InvalidCastException>(() => MsgPackHelper.UnpackAsType(bytes, typeof(object)));
        Assert.Throws<InvalidCastException>(() => MsgPackHelper.UnpackAsType(bytes, typeof(System.Text.StringBuilder)));
        Assert.Throws<InvalidCastException>(() => MsgPackHelper.UnpackAsType(Make("{'msgpack': 18}"), typeof(LumNetMsg86)));
    }

    [Test]
    public void DecodeAsUnmasksThenUnpacks()
    {
        foreach (string form in new[] { "'flag': 1", "'flag': 0, 'compress': false" })
        {
            byte[] bytes = Make("{'flagged': [18, 1700000000], " + form + "}");
            Assert.AreEqual(1700000000, MsgPackHelper.DecodeAs<LumNetMsg86>(bytes).server_time, form);
            Assert.AreEqual(1700000000, ((LumNetMsg86)MsgPackHelper.DecodeAsType(bytes, typeof(LumNetMsg86))).server_time, form);
        }
        Assert.Throws<InvalidCastException>(() => MsgPackHelper.DecodeAs<LumNetMsg86>(Make("{'flagged': {'map': []}}")));
        Assert.Throws<IndexOutOfRangeException>(() => MsgPackHelper.DecodeAs<LumNetMsg86>(new byte[0]));
        Assert.Throws<InvalidCastException>(() => MsgPackHelper.DecodeAsType(Make("{'flagged': [18, 1]}"), typeof(object)));
    }

    [Test]
    public void ToArrayOfKeepsLengthAndOrder()
    {
        object[] values = MsgPackHelper.UnpackArray(Make("{'msgpack': [[3, 'c'], [1, 'a'], [2, 'b'], [3, 'c']]}"));
        LumNetMsg93[] entries = MsgPackHelper.ToArrayOf<LumNetMsg93>(values);
        Assert.AreEqual(new uint[] { 3, 1, 2, 3 }, entries.Select(e => e.entry_id).ToArray());
        Assert.AreEqual(new[] { "c", "a", "b", "c" }, entries.Select(e => e.entry_text).ToArray());
        Assert.AreNotSame(entries[0], entries[3]);
        Assert.AreEqual(0, MsgPackHelper.ToArrayOf<LumNetMsg93>(new object[0]).Length);
        Assert.Throws<IndexOutOfRangeException>(() => MsgPackHelper.ToArrayOf<LumNetMsg93>(MsgPackHelper.UnpackArray(Make("{'msgpack': [[1, 'a'], 7]}"))));
        Assert.Throws<ArgumentNullException>(() => MsgPackHelper.ToArrayOf<LumNetMsg93>(null));
    }
}
