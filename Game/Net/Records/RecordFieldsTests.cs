using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Reflection;
using DurozTests;
using NUnit.Framework;

// Every field of every reply record, as the protocol server's record layouts name them, read
// back from the server's replies at the edges of its type.
[TestFixture]
public class RecordFieldsTests
{
    const LumNetCommand Command17 = (LumNetCommand)17;

    static readonly Dictionary<string, long[]> Edges = new Dictionary<string, long[]> {
        { "int16", new long[] { -32768, 32767 } },
        { "uint8", new long[] { 0, 255 } },
        { "uint32", new long[] { 0, 4294967295 } },
        { "int32", new long[] { int.MinValue, int.MaxValue } },
        { "int64", new long[] { long.MinValue, long.MaxValue } },
    };

    // One past each edge, as JSON numbers; int64 has no such value below its lowest.
    static readonly Dictionary<string, string[]> PastEdges = new Dictionary<string, string[]> {
        { "int16", new[] { "-32769", "32768" } },
        { "uint8", new[] { "-1", "256" } },
        { "uint32", new[] { "-1", "4294967296" } },
        { "int32", new[] { "-2147483649", "2147483648" } },
        { "int64", new[] { "9223372036854775808" } },
    };

    static readonly Dictionary<string, Type> TypeOfKind = new Dictionary<string, Type> {
        { "int16", typeof(short) }, { "uint8", typeof(byte) }, { "uint32", typeof(uint) },
        { "int32", typeof(int) }, { "int64", typeof(long) }, { "text", typeof(string) },
    };

    static ProtocolTables.Record RecordNamed(string name)
    {
        return ProtocolTables.Instance.Records.First(r => r.Name == name);
    }

    static IEnumerable<string> RecordNames()
    {
        return ProtocolTables.Instance.Records.Select(r => r.Name);
    }

    static string DefaultOf(ProtocolTables.RecordField field)
    {
        return field.Kind == "text" ? "\"\"" : field.Kind == "list" ? "[]" : "0";
    }

    // The record's values as JSON with one of them replaced; a top-level record carries its code.
    static string Values(ProtocolTables.Record record, int index, string value, string extra = null)
    {
        List<string> values = new List<string>();
        for (int i = 0; i < record.Fields.Count; i++)
            values.Add(i == index ? value : i == 0 && record.Code != 0 ? record.Code.ToString(CultureInfo.InvariantCulture) : DefaultOf(record.Fields[i]));
        if (extra != null)
            values.Add(extra);
        return "[" + string.Join(", ", values.ToArray()) + "]";
    }

    // The first top-level record that lists the element record, and its list's index.
    static KeyValuePair<ProtocolTables.Record, int> ParentOf(ProtocolTables.Record element)
    {
        foreach (ProtocolTables.Record record in ProtocolTables.Instance.Records)
            for (int i = 0; i < record.Fields.Count; i++)
                if (record.Code != 0 && record.Fields[i].Element == element.Name)
                    return new KeyValuePair<ProtocolTables.Record, int>(record, i);
        throw new InvalidOperationException("No record lists " + element.Name);
    }

    // The reply element carrying the record with the value at the index.
    static string Element(ProtocolTables.Record record, int index, string value, string extra = null)
    {
        string values = Values(record, index, value, extra);
        if (record.Code != 0)
            return values;
        KeyValuePair<ProtocolTables.Record, int> parent = ParentOf(record);
        return Values(parent.Key, parent.Value, "[" + values + "]");
    }

    sealed class Case
    {
        public string What;
        public string Element;
        public bool OffSchema;
        // The value read back, or null for a reply that must fail.
        public object Expected;
        public Type Error;
        public int Index;
    }

    static IEnumerable<Case> CasesOf(ProtocolTables.Record record)
    {
        for (int i = 0; i < record.Fields.Count; i++)
        {
            ProtocolTables.RecordField field = record.Fields[i];
            string where = record.Name + "." + field.Name;
            if (i == 0 && record.Code != 0)
                continue;
            if (field.Kind == "text")
            {
                yield return new Case { What = where + " = \"\"", Element = Element(record, i, "\"\""), Expected = "", Index = i };
                yield return new Case { What = where + " = \"\u753a\u00e9\"", Element = Element(record, i, "\"\u753a\u00e9\""), Expected = "\u753a\u00e9", Index = i };
                yield return new Case { What = where + " = nil", Element = Element(record, i, "null"), OffSchema = true, Error = typeof(ArgumentNullException), Index = i };
                continue;
            }
            if (field.Kind == "list")
            {
                yield return new Case { What = where + " = []", Element = Element(record, i, "[]"), Expected = 0, Index = i };
                yield return new Case { What = where + " = nil", Element = Element(record, i, "null"), OffSchema = true, Error = typeof(ArgumentNullException), Index = i };
                continue;
            }
            Type type = TypeOfKind[field.Kind];
            foreach (long edge in Edges[field.Kind])
            {
                object expected = field.Kind == "uint32" && edge > 0 ? (object)4294967295u : Convert.ChangeType(edge, type, CultureInfo.InvariantCulture);
                yield return new Case { What = where + " = " + edge, Element = Element(record, i, edge.ToString(CultureInfo.InvariantCulture)), Expected = expected, Index = i };
            }
            foreach (string past in PastEdges[field.Kind])
                yield return new Case { What = where + " = " + past, Element = Element(record, i, past), OffSchema = true, Error = typeof(OverflowException), Index = i };
            yield return new Case { What = where + " = 2.5", Element = Element(record, i, "2.5"), Expected = Convert.ChangeType(2, type, CultureInfo.InvariantCulture), Index = i };
            yield return new Case { What = where + " = 3.5", Element = Element(record, i, "3.5"), Expected = Convert.ChangeType(4, type, CultureInfo.InvariantCulture), Index = i };
            yield return new Case { What = where + " = nil", Element = Element(record, i, "null"), Expected = Convert.ChangeType(0, type, CultureInfo.InvariantCulture), Index = i };
        }
        yield return new Case { What = record.Name + " with a value past its last", Element = Element(record, -1, null, "\"more\""), Expected = null, Index = -1 };
    }

    // The record of the reply's element: the top-level one, or the first entry of its parent's list.
    static object Decoded(LumNetResponse response, ProtocolTables.Record record)
    {
        if (record.Code != 0)
            return response.objects[(ServerClassCode)record.Code];
        KeyValuePair<ProtocolTables.Record, int> parent = ParentOf(record);
        object top = response.objects[(ServerClassCode)parent.Key.Code];
        Array list = (Array)FieldOf(top, parent.Key.Fields[parent.Value].Name).GetValue(top);
        return list.GetValue(0);
    }

    static FieldInfo FieldOf(object record, string name)
    {
        FieldInfo field = record.GetType().GetField(name, BindingFlags.Public | BindingFlags.Instance);
        Assert.IsNotNull(field, record.GetType().Name + " has no field " + name);
        return field;
    }

    [TestCaseSource("RecordNames")]
    public void EveryFieldReadsItsTypesEdgesAndFailsOnePast(string name)
    {
        ProtocolTables.Record record = RecordNamed(name);
        Case[] cases = CasesOf(record).ToArray();
        string[] items = cases.Select((c, n) => string.Format(CultureInfo.InvariantCulture,
            "{{\"reply\": {{\"records\": [{0}], \"off_schema\": {1}}}, \"seed\": {2}}}", c.Element, c.OffSchema ? "true" : "false", n + 1)).ToArray();
        byte[][] bodies = ProtocolReplies.Make(items);
        List<string> faults = new List<string>();
        for (int n = 0; n < cases.Length; n++)
        {
            Case c = cases[n];
            LumNetDataStore.Instance.Clear();
            try
            {
                LumNetResponse response = new LumNetResponse(Command17, bodies[n]);
                if (c.Error != null)
                {
                    faults.Add(c.What + ": read without the error " + c.Error.Name);
                    continue;
                }
                object decoded = Decoded(response, record);
                Assert.AreEqual(name, decoded.GetType().Name, c.What);
                if (c.Index < 0)
                    continue;
                ProtocolTables.RecordField field = record.Fields[c.Index];
                object read = FieldOf(decoded, field.Name).GetValue(decoded);
                if (field.Kind == "list")
                {
                    Array list = read as Array;
                    if (list == null || list.Length != 0 || list.GetType().GetElementType().Name != field.Element)
                        faults.Add(c.What + ": not an empty list of " + field.Element);
                }
                else if (read == null || read.GetType() != c.Expected.GetType() || !read.Equals(c.Expected))
                    faults.Add(c.What + ": read " + (read == null ? "null" : read.GetType().Name + " " + read));
            }
            catch (Exception error)
            {
                if (c.Error == null || error.GetType() != c.Error)
                    faults.Add(c.What + ": " + error.GetType().Name + " " + error.Message);
            }
        }
        LumNetDataStore.Instance.Clear();
        Assert.IsEmpty(faults, string.Join("\n", faults.ToArray()));
    }

    // Each class code's record keeps its own code, as int32 or uint32 as its layout says, and the
    // factory makes the record the layout names.
    [Test]
    public void EveryClassCodeKeepsItsCodeInItsType()
    {
        ProtocolTables.Record[] tops = ProtocolTables.Instance.Records.Where(r => r.Code != 0).ToArray();
        byte[][] bodies = ProtocolReplies.Make(tops.Select((r, n) => string.Format(CultureInfo.InvariantCulture,
            "{{\"reply\": {{\"records\": [{0}]}}, \"seed\": {1}}}", Values(r, -1, null), n + 1)).ToArray());
        for (int n = 0; n < tops.Length; n++)
        {
            LumNetDataStore.Instance.Clear();
            object record = new LumNetResponse(Command17, bodies[n]).objects[(ServerClassCode)tops[n].Code];
            Assert.AreEqual(tops[n].Name, record.GetType().Name);
            object code = FieldOf(record, "class_code").GetValue(record);
            Assert.AreEqual(TypeOfKind[tops[n].Fields[0].Kind], code.GetType(), tops[n].Name);
            Assert.AreEqual(tops[n].Code, Convert.ToInt32(code, CultureInfo.InvariantCulture), tops[n].Name);
            Assert.AreEqual(tops[n].Name, LumNetMsgFactory.Create((ServerClassCode)tops[n].Code).GetType().Name);
        }
        LumNetDataStore.Instance.Clear();
        string[] unsigned = tops.Where(r => r.Fields[0].Kind == "uint32").Select(r => r.Name).ToArray();
        Assert.AreEqual(new[] { "LumNetMsg90", "LumNetMsg49", "LumNetMsg46", "LumNetMsg55", "LumNetMsg95", "LumNetMsg60", "LumNetMsg62", "LumNetMsg57" }, unsigned);
    }

    [Test]
    public void AnEmptyListHasNoEntriesAndTheFieldsOfCodeOneFollowTheirIndices()
    {
        byte[] body = ProtocolReplies.Body("{\"records\": [[3, []], [1, 7, \"me\", 99999999, -2, 3, 4, 9999, 30, 5, 1, 0, -7, 8, 9, 1, 12, 0, 13, 14, 1, 15]]}");
        LumNetResponse response = new LumNetResponse(Command17, body);
        Assert.AreEqual(0, ((LumNetMsg63)response.objects[ServerClassCode.TownTimedObjects]).entries.Length);
        LumNetMsg73 status = (LumNetMsg73)response.objects[ServerClassCode.PlayerStatus];
        Assert.AreEqual(new object[] { 7u, "me", 99999999u, (short)-2, 9999u, 30u, (byte)1, -7, (short)12, (short)15 },
            new object[] { status.status_value_1, status.status_text, status.count_a, status.status_value_4, status.count_b,
                status.count_c, status.status_flag_10, status.status_value_12, status.status_value_16, status.status_value_21 });
        LumNetDataStore.Instance.Clear();
    }
}
