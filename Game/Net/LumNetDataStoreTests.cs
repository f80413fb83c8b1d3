using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using DurozTests;
using NUnit.Framework;

// Replies made by the protocol server's encoder, decoded into the store and the response.
[TestFixture]
public class LumNetDataStoreTests
{
    const LumNetCommand Command17 = (LumNetCommand)17;

    static LumNetDataStore Store
    {
        get { return LumNetDataStore.Instance; }
    }

    // Scenario JSON written with single quotes.
    static string J(string text)
    {
        return text.Replace('\'', '"');
    }

    static byte[] Reply(string replyJson, int seed = 1)
    {
        return ProtocolReplies.Body(J(replyJson), seed);
    }

    static LumNetMsg63 Code3(object record)
    {
        Assert.IsInstanceOf<LumNetMsg63>(record);
        return (LumNetMsg63)record;
    }

    [SetUp]
    public void EmptyStore()
    {
        Store.Clear();
        EngineLog.TakeEntries();
    }

    [TearDown]
    public void ForgetTheReplies()
    {
        Store.Clear();
    }

    [Test]
    public void ARepliesRecordsReachTheStoreAndTheResponse()
    {
        byte[] body = Reply("{'header': {'position': 14, 'user_id': 4000000000, 'value2': 7, 'seed': -9, 'value4': 3}," +
            " 'records': [[3, [[1, 2, 1, 0, 100, 60]]], [18, 1234], [3, [[7, 8, 0, 1, 200, 30], [9, 10, 1, 0, 0, 0]]]]}");
        byte[] sent = (byte[])body.Clone();
        LumNetResponse response = new LumNetResponse(Command17, body);

        for (int i = 0; i < body.Length; i++)
            Assert.AreEqual(sent[i] ^ ResponseCodec.ReplyMask, body[i], "the caller's buffer is unmasked in place at " + i);

        result_info header = response.GetHeader();
        Assert.AreSame(Store.last_header, header);
        Assert.AreEqual(new object[] { 0x10000 | 14, 4000000000u, 7u, -9, 3 },
            new object[] { header.result_code, header.header_value_1, header.header_value_2, header.sign_seed, header.header_value_4 });
        Assert.AreEqual(ServerResultCode.ClientOutdated, response.GetResultCode());

        // The store keeps the later record of a code, the response's objects the first.
        LumNetMsg63 second = Code3(Store.GetObject(ServerClassCode.TownTimedObjects));
        Assert.AreEqual(new uint[] { 7, 9 }, second.entries.Select(e => e.object_id).ToArray());
        LumNetMsg63 first = Code3(response.GetObjects()[ServerClassCode.TownTimedObjects]);
        Assert.AreEqual(1, first.entries.Length);
        LumNetMsg64 entry = first.entries[0];
        Assert.AreEqual(new object[] { 1u, 2, (byte)1, (short)0, 100, 60 },
            new object[] { entry.object_id, entry.cell, entry.object_flag, entry.direction, entry.start_time, entry.duration });
        Assert.AreEqual(2, response.objects.Count);
        Assert.AreEqual(1234, ((LumNetMsg86)response.objects[ServerClassCode.ServerTime]).server_time);

        List<KeyValuePair<ServerClassCode, IMsgPack>> records = response.GetRecords();
        CollectionAssert.AreEqual(new[] { ServerClassCode.TownTimedObjects, ServerClassCode.ServerTime, ServerClassCode.TownTimedObjects },
            records.Select(r => r.Key).ToArray());
        Assert.AreSame(first, records[0].Value);
        Assert.AreSame(second, records[2].Value);

        // records is the store's list; objects a dictionary of the response's own.
        Assert.AreSame(Store.GetListOf(Command17), records);
        Assert.AreSame(Store.by_command[Command17], records);
        Assert.AreNotSame(Store.GetObjectsOf(Command17), response.objects);
        Assert.AreNotSame(Store.latest, response.objects);
    }

    [Test]
    public void AReplyWithOnlyAHeaderEmptiesTheCommandsListAndLeavesTheLatest()
    {
        LumNetResponse earlier = new LumNetResponse(Command17, Reply("{'records': [[3, []], [18, 5]]}"));
        IMsgPack code3 = Store.GetObject(ServerClassCode.TownTimedObjects);
        LumNetResponse other = new LumNetResponse((LumNetCommand)12, Reply("{'records': [[18, 6]]}"));

        LumNetResponse response = new LumNetResponse(Command17, Reply("{'header': {'seed': 31}}"));
        Assert.IsNull(response.objects);
        Assert.IsNotNull(response.records);
        Assert.AreEqual(0, response.records.Count);
        Assert.AreNotSame(earlier.records, response.records);
        Assert.AreSame(Store.GetListOf(Command17), response.records);
        Assert.AreEqual(2, earlier.records.Count, "an earlier response keeps the list it had");
        Assert.IsNull(Store.GetObjectsOf(Command17));
        Assert.AreSame(code3, Store.GetObject(ServerClassCode.TownTimedObjects));
        Assert.AreEqual(6, ((LumNetMsg86)Store.GetObject(ServerClassCode.ServerTime)).server_time);
        Assert.AreEqual(1, other.records.Count);
        Assert.AreEqual(31, Store.last_header.sign_seed);
    }

    [Test]
    public void ACommandNeverAnsweredHasNothing()
    {
        new LumNetResponse(Command17, Reply("{'records': [[3, []]]}"));
        Assert.IsNull(Store.GetObjectsOf((LumNetCommand)18));
        Assert.IsNull(Store.GetListOf((LumNetCommand)18));
        Assert.IsNotNull(Store.GetObjectsOf(Command17));
    }

    [Test]
    public void CodesWithoutARecordClassAreLoggedAndSkipped()
    {
        LumNetResponse response = new LumNetResponse(Command17, Reply(
            "{'records': [[99, 1, 2], [3, []], [0, 7], [18, 40], [13, 1], [15], [-5, 1], [44, 'x'], [18, 41]]}"));
        CollectionAssert.AreEqual(new[] { ServerClassCode.TownTimedObjects, ServerClassCode.ServerTime, ServerClassCode.ServerTime },
            response.records.Select(r => r.Key).ToArray());
        Assert.AreEqual(41, ((LumNetMsg86)Store.GetObject(ServerClassCode.ServerTime)).server_time);
        foreach (int code in new[] { 99, 0, 13, 15, -5, 44 })
            Assert.IsNull(Store.GetObject((ServerClassCode)code), "code " + code);
        // One line for the reply, however many elements it skipped.
        CollectionAssert.AreEqual(new[] { "LumNetMsgFactory: no record class for class code 99 (6 reply elements of unknown class codes skipped)" },
                                  EngineLog.TakeEntries());
        new LumNetResponse(Command17, Reply("{'records': [[3, []], [0, 7]]}"));
        CollectionAssert.AreEqual(new[] { "LumNetMsgFactory: no record class for class code 0" }, EngineLog.TakeEntries());
    }

    [Test]
    public void ManyUnknownElementsGiveOneLogLine()
    {
        StringBuilder records = new StringBuilder("{'records': [");
        for (int i = 0; i < 5000; i++)
            records.Append(i == 0 ? "" : ", ").Append(i % 2 == 0 ? "[99]" : "[18, 5]");
        LumNetResponse response = new LumNetResponse(Command17, Reply(records.Append("]}").ToString()));
        Assert.AreEqual(2500, response.records.Count);
        Assert.AreEqual(1, EngineLog.TakeEntries().Length);
    }

    [Test]
    public void TheFactoryAloneStillLogsAnUnknownCode()
    {
        Assert.IsNull(LumNetMsgFactory.Create((ServerClassCode)99));
        CollectionAssert.AreEqual(new[] { "LumNetMsgFactory: no record class for class code 99" }, EngineLog.TakeEntries());
    }

    [Test]
    public void AnEmptyListRecordHasItsCodeAndNoEntries()
    {
        LumNetResponse response = new LumNetResponse(Command17, Reply("{'records': [[3, []]]}"));
        LumNetMsg63 record = Code3(response.objects[ServerClassCode.TownTimedObjects]);
        Assert.AreEqual(3, record.class_code);
        Assert.IsNotNull(record.entries);
        Assert.AreEqual(0, record.entries.Length);
    }

    // Each broken element after a stored reply of command 17: the error, and what stays.
    static IEnumerable<TestCaseData> BrokenElements()
    {
        yield return new TestCaseData("{'records': [[3, [[1, 2, 0, 0, 3, 4]]], [18, 77], [3]], 'off_schema': true}", typeof(IndexOutOfRangeException)).SetName("a record short of its list");
        yield return new TestCaseData("{'records': [[3, [[1, 2, 0, 0, 3, 4]]], [18, 77], [{'form': 'uint8', 'value': 5}, 1]]}", typeof(InvalidCastException)).SetName("a class code sent as cc 05");
        yield return new TestCaseData("{'records': [[3, [[1, 2, 0, 0, 3, 4]]], [18, 77], [null, 1]]}", typeof(InvalidCastException)).SetName("a class code of nil");
        yield return new TestCaseData("{'records': [[3, [[1, 2, 0, 0, 3, 4]]], [18, 77], [3, [[1, 2, 256, 0, 0, 0]]]], 'off_schema': true}", typeof(OverflowException)).SetName("a field out of its range");
    }

    [TestCaseSource("BrokenElements")]
    public void AFailingThirdRecordKeepsTheFirstTwoAndTheCommandsPreviousList(string reply, Type error)
    {
        LumNetResponse before = new LumNetResponse(Command17, Reply("{'records': [[18, 1]]}"));
        byte[] body = Reply(reply);
        Assert.Throws(error, () => new LumNetResponse(Command17, body));
        Assert.AreEqual(4, Code3(Store.GetObject(ServerClassCode.TownTimedObjects)).entries[0].duration);
        Assert.AreEqual(77, ((LumNetMsg86)Store.GetObject(ServerClassCode.ServerTime)).server_time);
        Assert.AreSame(before.records, Store.GetListOf(Command17));
        Assert.AreEqual(1, Store.GetListOf(Command17).Count);
    }

    // A class code in the form the server's replies give it: a scenario value would take any.
    static string Fixint(int code)
    {
        return "{'form': 'fixint', 'value': " + code + "}";
    }

    // Bodies the server's codec packs around values no reply of the server has.
    static byte[] Packed(string valueJson)
    {
        return ProtocolReplies.Make(J("{'packed': " + valueJson + "}"))[0];
    }

    [Test]
    public void AnElementThatIsNoArrayIsRefused()
    {
        new LumNetResponse(Command17, Reply("{'records': [[18, 1]]}"));
        List<KeyValuePair<ServerClassCode, IMsgPack>> previous = Store.GetListOf(Command17);
        foreach (string element in new[] { "5", "'text'", "null", "{'map': [[3, []]]}" })
        {
            byte[] body = Packed("[[0, 0, 0, 0, 0], [" + Fixint(18) + ", 2], " + element + "]");
            Assert.Throws<InvalidCastException>(() => Store.StoreResponse(Command17, body), element);
            Assert.AreEqual(2, ((LumNetMsg86)Store.GetObject(ServerClassCode.ServerTime)).server_time);
            Assert.AreSame(previous, Store.GetListOf(Command17));
        }
        Assert.Throws<IndexOutOfRangeException>(() => Store.StoreResponse(Command17, Packed("[[0, 0, 0, 0, 0], []]")));
        Assert.AreSame(previous, Store.GetListOf(Command17));
    }

    [Test]
    public void AFailingHeaderIsStillTheLastOneWithWhatItRead()
    {
        new LumNetResponse(Command17, Reply("{'header': {'seed': 5}, 'records': [[18, 1]]}"));
        result_info previous = Store.last_header;
        byte[] body = Reply("{'header': {'result': 65561, 'user_id': 42, 'value2': -1, 'seed': 6}, 'records': [[18, 2]]}");
        Assert.Throws<OverflowException>(() => Store.StoreResponse(Command17, body));
        result_info header = Store.last_header;
        Assert.AreNotSame(previous, header);
        Assert.AreEqual(65561, header.result_code);
        Assert.AreEqual(42u, header.header_value_1);
        Assert.AreEqual(0u, header.header_value_2);
        Assert.AreEqual(0, header.sign_seed, "read after the failure");
        Assert.AreEqual(1, ((LumNetMsg86)Store.GetObject(ServerClassCode.ServerTime)).server_time);

        // A reply of no values at all has a header that read nothing.
        Assert.Throws<IndexOutOfRangeException>(() => Store.StoreResponse(Command17, Packed("[]")));
        Assert.AreNotSame(header, Store.last_header);
        Assert.AreEqual(0, Store.last_header.result_code);
        Assert.Throws<IndexOutOfRangeException>(() => Store.StoreResponse(Command17, Packed("[5, [18, 3]]")));
        Assert.Throws<IndexOutOfRangeException>(() => Store.StoreResponse(Command17, Packed("[[1, 2]]")));
        Assert.AreEqual(1, ((LumNetMsg86)Store.GetObject(ServerClassCode.ServerTime)).server_time);
    }

    // The server's damaged replies fail in the codec's checks before any header is made.
    [TestCase("truncated_zlib", typeof(InvalidDataException))]
    [TestCase("wrong_mask", typeof(InvalidDataException))]
    [TestCase("non_array", typeof(InvalidCastException))]
    [TestCase("array32_huge", typeof(FormatException))]
    [TestCase("deep_nesting", typeof(FormatException))]
    public void DamagedRepliesAreRefusedBeforeTheHeader(string fault, Type error)
    {
        new LumNetResponse(Command17, Reply("{'header': {'seed': 5}, 'records': [[18, 1]]}"));
        result_info previous = Store.last_header;
        List<KeyValuePair<ServerClassCode, IMsgPack>> list = Store.GetListOf(Command17);
        byte[] body = Reply("{'header': {'seed': 6}, 'records': [[18, 2]], 'fault': '" + fault + "'}");
        Assert.Throws(error, () => new LumNetResponse(Command17, body));
        Assert.AreSame(previous, Store.last_header);
        Assert.AreSame(list, Store.GetListOf(Command17));
    }

    [Test]
    public void ABodyInflatingPastTheCapIsRefused()
    {
        Assert.AreEqual(64 * 1024 * 1024, ResponseCodec.MaxInflatedSize);
        byte[] body = ProtocolReplies.Make(J("{'zeros': " + (ResponseCodec.MaxInflatedSize + 1) + "}"))[0];
        Assert.Less(body.Length, 100000);
        Assert.Throws<InvalidDataException>(() => Store.StoreResponse(Command17, body));
        Assert.IsNull(Store.last_header);
    }

    [Test]
    public void ClearForgetsEverything()
    {
        LumNetRequest request = LumNetRequestTable.Create(17);
        request.client_version = "3011";
        string unsigned = request.BuildBody();
        new LumNetResponse(Command17, Reply("{'header': {'seed': 77}, 'records': [[3, []], [18, 1], [9, 1, 'a', 2, 0, 0, 0, 0], [22, [[5, 'x']]]]}"));
        Assert.IsNotNull(Store.GetObject(ServerClassCode.SocialFriends));
        Assert.AreNotEqual(unsigned, request.BuildBody(), "signed with the reply's seed");
        Store.Clear();
        Assert.AreEqual(unsigned, request.BuildBody(), "signed as before any reply");
        for (int code = -1; code <= 45; code++)
            Assert.IsNull(Store.GetObject((ServerClassCode)code), "code " + code);
        Assert.IsNull(Store.GetListOf(Command17));
        Assert.IsNull(Store.GetObjectsOf(Command17));
        Assert.IsNull(Store.last_header);
    }

    [Test]
    public void TheResultCodeIsThePositionOfTheHeadersNumber()
    {
        LumNetResponse response = new LumNetResponse(Command17, Reply("{'header': {'position': 177}}"));
        Assert.AreEqual((ServerResultCode)177, response.GetResultCode());
        Assert.AreEqual(ServerResultCode.Unknown, new LumNetResponse(Command17, Reply("{'header': {'result': 0}}")).GetResultCode());
        Assert.AreEqual(ServerResultCode.Unknown, new LumNetResponse(Command17, Reply("{'header': {'result': 65755}}")).GetResultCode());
        response.header = null;
        Assert.AreEqual(ServerResultCode.Unknown, response.GetResultCode());
    }

    [Test]
    public void TheMaskIsTheServers()
    {
        Assert.AreEqual(ProtocolTables.Instance.Literals["reply_mask"], ResponseCodec.ReplyMask.ToString());
    }
}
