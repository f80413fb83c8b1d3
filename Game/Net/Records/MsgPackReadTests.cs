using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;
using DurozTests;
using NUnit.Framework;

// The reading rule of each field type, over fields of the header and of records of codes 3, 9,
// 18 and 22.
[TestFixture]
public class MsgPackReadTests
{
    // A field of a record: the record's array with valid values, the field's index in it and
    // how to read the field back.
    sealed class Field
    {
        public Func<IMsgPack> Make;
        public Func<object[]> Values;
        public int Index;
        public Func<IMsgPack, object> Get;
    }

    static readonly Dictionary<string, Field> Fields = new Dictionary<string, Field> {
        { "result_info.result_code", Of<result_info>(() => Header(), 0, r => r.result_code) },
        { "result_info.header_value_1", Of<result_info>(() => Header(), 1, r => r.header_value_1) },
        { "result_info.sign_seed", Of<result_info>(() => Header(), 3, r => r.sign_seed) },
        { "LumNetMsg64.object_id", Of<LumNetMsg64>(() => Entry64(), 0, r => r.object_id) },
        { "LumNetMsg64.object_flag", Of<LumNetMsg64>(() => Entry64(), 2, r => r.object_flag) },
        { "LumNetMsg64.direction", Of<LumNetMsg64>(() => Entry64(), 3, r => r.direction) },
        { "LumNetMsg86.server_time", Of<LumNetMsg86>(() => new object[] { 18, 0 }, 1, r => r.server_time) },
        { "LumNetMsg39.profile_text", Of<LumNetMsg39>(() => new object[] { 9, 1u, Bytes("a"), (short)2, 0u, 0, 0, 0 }, 2, r => r.profile_text) },
        { "LumNetMsg93.entry_text", Of<LumNetMsg93>(() => new object[] { 1u, Bytes("a") }, 1, r => r.entry_text) },
        { "LumNetMsg63.entries", Of<LumNetMsg63>(() => new object[] { 3, new object[0] }, 1, r => r.entries) },
    };

    static Field Of<T>(Func<object[]> values, int index, Func<T, object> get) where T : IMsgPack, new()
    {
        return new Field { Make = () => new T(), Values = values, Index = index, Get = r => get((T)r) };
    }

    static object[] Header()
    {
        return new object[] { 0, 0u, 0u, 0, 0 };
    }

    static object[] Entry64()
    {
        return new object[] { 1u, 2, (byte)1, 0, 100, 60 };
    }

    static byte[] Bytes(string text)
    {
        return Encoding.UTF8.GetBytes(text);
    }

    static TestCaseData Case(string field, object value, object expected, string name)
    {
        return new TestCaseData(field, value, expected).SetName(field + ": " + name);
    }

    static IEnumerable<TestCaseData> Rules()
    {
        yield return Case("result_info.result_code", null, 0, "nil reads 0");
        yield return Case("LumNetMsg64.object_flag", null, (byte)0, "nil reads 0");
        yield return Case("LumNetMsg64.direction", true, (short)1, "true reads 1");
        yield return Case("result_info.header_value_1", false, 0u, "false reads 0");
        foreach (string field in new[] { "LumNetMsg86.server_time", "LumNetMsg64.object_id", "LumNetMsg64.object_flag", "LumNetMsg64.direction" })
        {
            object two = field.EndsWith("flag") ? (object)(byte)2 : field.EndsWith("direction") ? (object)(short)2 : field.EndsWith("id") ? (object)2u : 2;
            object four = field.EndsWith("flag") ? (object)(byte)4 : field.EndsWith("direction") ? (object)(short)4 : field.EndsWith("id") ? (object)4u : 4;
            yield return Case(field, 2.5, two, "double 2.5 reads 2");
            yield return Case(field, 3.5, four, "double 3.5 reads 4");
            yield return Case(field, 2.5f, two, "float 2.5 reads 2");
            yield return Case(field, 3.5f, four, "float 3.5 reads 4");
        }
        yield return Case("LumNetMsg86.server_time", -2.5, -2, "double -2.5 reads -2");
        yield return Case("LumNetMsg86.server_time", 2.4999, 2, "double 2.4999 reads 2");
        yield return Case("result_info.header_value_1", 4294967295UL, 4294967295u, "uint64 4294967295 is kept");
        yield return Case("result_info.header_value_1", 4294967295u, 4294967295u, "uint32 4294967295 is kept");
        yield return Case("result_info.sign_seed", -5L, -5, "an int64 that fits");
        yield return Case("LumNetMsg64.direction", -32768, (short)-32768, "the lowest int16");
        yield return Case("LumNetMsg64.object_flag", 255u, (byte)255, "the highest uint8");
        yield return Case("result_info.header_value_1", -1, typeof(OverflowException), "-1");
        yield return Case("LumNetMsg64.object_id", -1.0, typeof(OverflowException), "-1.0");
        yield return Case("LumNetMsg64.direction", 40000, typeof(OverflowException), "40000");
        yield return Case("LumNetMsg64.direction", -32769, typeof(OverflowException), "-32769");
        yield return Case("LumNetMsg64.object_flag", 256, typeof(OverflowException), "256");
        yield return Case("LumNetMsg64.object_flag", -1, typeof(OverflowException), "-1");
        yield return Case("result_info.result_code", 2147483648u, typeof(OverflowException), "uint32 2147483648");
        yield return Case("result_info.result_code", 1e10, typeof(OverflowException), "1e10");
        yield return Case("result_info.result_code", double.NaN, typeof(OverflowException), "NaN");
        yield return Case("result_info.result_code", Bytes("12"), typeof(InvalidCastException), "a byte array");
        yield return Case("result_info.header_value_1", new object[] { 1 }, typeof(InvalidCastException), "an array");
        yield return Case("LumNetMsg64.direction", new Dictionary<object, object>(), typeof(InvalidCastException), "a map");
        yield return Case("LumNetMsg39.profile_text", new byte[] { 0xc3, 0xa9 }, "\u00e9", "the bytes of \u00e9");
        yield return Case("LumNetMsg93.entry_text", new byte[0], "", "an empty raw");
        yield return Case("LumNetMsg39.profile_text", null, typeof(ArgumentNullException), "nil");
        yield return Case("LumNetMsg93.entry_text", 5, typeof(InvalidCastException), "a number");
        yield return Case("LumNetMsg93.entry_text", new object[0], typeof(InvalidCastException), "an array");
        yield return Case("LumNetMsg63.entries", null, typeof(ArgumentNullException), "nil");
        yield return Case("LumNetMsg63.entries", Bytes("x"), typeof(InvalidCastException), "a raw");
        yield return Case("LumNetMsg63.entries", new object[] { 5 }, typeof(IndexOutOfRangeException), "an element that is no array");
        yield return Case("LumNetMsg63.entries", new object[] { new object[] { 1u, 2, 1 } }, typeof(IndexOutOfRangeException), "a short element");
    }

    [TestCaseSource("Rules")]
    public void ReadingRule(string name, object value, object expected)
    {
        Field field = Fields[name];
        object[] values = field.Values();
        values[field.Index] = value;
        IMsgPack record = field.Make();
        Type error = expected as Type;
        if (error != null)
        {
            Assert.Throws(error, () => record.Unpack(values));
            return;
        }
        record.Unpack(values);
        object read = field.Get(record);
        Assert.AreEqual(expected.GetType(), read.GetType());
        Assert.AreEqual(expected, read);
    }

    [Test]
    public void AnEmptyListIsEmptyAndEntriesKeepTheirOrder()
    {
        LumNetMsg63 record = new LumNetMsg63();
        record.Unpack(new object[] { 3, new object[0] });
        Assert.AreEqual(0, record.entries.Length);
        record = new LumNetMsg63();
        record.Unpack(new object[] { 3, new object[] { Entry64(), new object[] { 9u, -1, 0, 1, 5, 6, "past the end" } } });
        Assert.AreEqual(new uint[] { 1, 9 }, record.entries.Select(e => e.object_id).ToArray());
        Assert.AreEqual(-1, record.entries[1].cell);
    }

    [Test]
    public void AShortArrayStopsAtItsEndAndKeepsWhatWasRead()
    {
        LumNetMsg64 entry = new LumNetMsg64();
        Assert.Throws<IndexOutOfRangeException>(() => entry.Unpack(new object[] { 5u, 6, 1, 1, 77 }));
        Assert.AreEqual(new object[] { 5u, 6, (byte)1, (short)1, 77, 0 },
            new object[] { entry.object_id, entry.cell, entry.object_flag, entry.direction, entry.start_time, entry.duration });
        result_info header = new result_info();
        Assert.Throws<IndexOutOfRangeException>(() => header.Unpack(null));
        Assert.Throws<IndexOutOfRangeException>(() => header.Unpack(new object[0]));
    }

    [Test]
    public void ValuesPastTheLastIndexAreIgnored()
    {
        LumNetMsg86 record = new LumNetMsg86();
        record.Unpack(new object[] { 18, 99, Bytes("more"), null, new object[] { 1 } });
        Assert.AreEqual(18, record.class_code);
        Assert.AreEqual(99, record.server_time);
    }

    public class RecordWithADouble : MsgPackRecord
    {
        public int first;
        public double second;
    }

    // Only public fields travel; a property is the record's own.
    public class RecordWithAProperty : MsgPackRecord
    {
        public int first;
        public int Count { get; set; }
        public short second;
    }

    [Test]
    public void OnlyPublicFieldsOfTheReadTypesAreRead()
    {
        Assert.Throws<NotSupportedException>(() => new RecordWithADouble().Unpack(new object[] { 1, 2.0 }));
        RecordWithAProperty record = new RecordWithAProperty();
        record.Unpack(new object[] { 5, 6 });
        Assert.AreEqual(new[] { 5, 0, 6 }, new[] { record.first, record.Count, record.second });
    }

    const string Scenario = "{'header': {'result': 65549, 'user_id': 4294967295, 'value2': 65536, 'seed': -2147483648, 'value4': 2147483647}," +
        " 'records': [[3, [[4294967295, -16777216, 255, -32768, 2147483647, -1], [0, 16781314, 0, 32767, -200, 128]]]," +
        " [18, 1700000000], [9, 300, '\u753a\u00e9', -129, 4294967295, 255, 0, 1], [22, [[70000, 'tw:1'], [1, '']]]]}";

    // The same values whatever wire forms the server's random choice gives them.
    [Test]
    public void EveryWireFormOfTwentySeedsReadsTheScenariosValues()
    {
        byte[][] bodies = ProtocolReplies.Bodies(Scenario.Replace('\'', '"'), Enumerable.Range(1, 20));
        Assert.Greater(bodies.Select(Convert.ToBase64String).Distinct().Count(), 10, "the seeds give other forms");
        for (int seed = 1; seed <= 20; seed++)
        {
            LumNetDataStore store = LumNetDataStore.Instance;
            store.Clear();
            LumNetResponse response = new LumNetResponse((LumNetCommand)17, bodies[seed - 1]);
            string where = "seed " + seed;
            result_info h = response.header;
            Assert.AreEqual(new object[] { 65549, 4294967295u, 65536u, int.MinValue, int.MaxValue },
                new object[] { h.result_code, h.header_value_1, h.header_value_2, h.sign_seed, h.header_value_4 }, where);
            Assert.AreEqual(ServerResultCode.Maintenance, response.GetResultCode(), where);

            LumNetMsg63 town = (LumNetMsg63)response.objects[ServerClassCode.TownTimedObjects];
            Assert.AreEqual(3, town.class_code, where);
            Assert.AreEqual(2, town.entries.Length, where);
            LumNetMsg64 a = town.entries[0], b = town.entries[1];
            Assert.AreEqual(new object[] { 4294967295u, -16777216, (byte)255, (short)-32768, int.MaxValue, -1 },
                new object[] { a.object_id, a.cell, a.object_flag, a.direction, a.start_time, a.duration }, where);
            Assert.AreEqual(new object[] { 0u, 16781314, (byte)0, (short)32767, -200, 128 },
                new object[] { b.object_id, b.cell, b.object_flag, b.direction, b.start_time, b.duration }, where);

            LumNetMsg86 time = (LumNetMsg86)response.objects[ServerClassCode.ServerTime];
            Assert.AreEqual(new object[] { 18, 1700000000 }, new object[] { time.class_code, time.server_time }, where);

            LumNetMsg39 profile = (LumNetMsg39)response.objects[ServerClassCode.OtherPlayer];
            Assert.AreEqual(new object[] { 9, 300u, "\u753a\u00e9", (short)-129, 4294967295u, (byte)255, (byte)0, (byte)1 },
                new object[] { profile.class_code, profile.profile_value_1, profile.profile_text, profile.profile_value_3,
                    profile.profile_value_4, profile.profile_flag_5, profile.profile_flag_6, profile.profile_flag_7 }, where);

            LumNetMsg92 friends = (LumNetMsg92)response.objects[ServerClassCode.SocialFriends];
            Assert.AreEqual(22, friends.class_code, where);
            Assert.AreEqual(new uint[] { 70000, 1 }, friends.entries.Select(e => e.entry_id).ToArray(), where);
            Assert.AreEqual(new[] { "tw:1", "" }, friends.entries.Select(e => e.entry_text).ToArray(), where);
        }
        LumNetDataStore.Instance.Clear();
    }
}
