using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;
using NUnit.Framework;

// A record's Unpack and a list of records (ToArrayOf) against the field readers themselves:
// every form a value can take gives the value the reader gives, or the reader's error.
[TestFixture]
public class MsgPackRecordTests
{
    public class EveryKind : MsgPackRecord
    {
        public int a;
        public uint b;
        public short c;
        public byte d;
        public long e;
        public string f;
        public int g;
    }

    static readonly Func<object[], int, object>[] Readers = {
        (v, i) => MsgPackRead.Int32(v, i), (v, i) => MsgPackRead.UInt32(v, i), (v, i) => MsgPackRead.Int16(v, i),
        (v, i) => MsgPackRead.UInt8(v, i), (v, i) => MsgPackRead.Int64(v, i), (v, i) => MsgPackRead.Text(v, i),
        (v, i) => MsgPackRead.Int32(v, i),
    };

    static object[] Valid()
    {
        return new object[] { 1, 2u, 3, 4, 5, Bytes("six"), 7 };
    }

    static object[] FieldsOf(EveryKind record)
    {
        return new object[] { record.a, record.b, record.c, record.d, record.e, record.f, record.g };
    }

    static byte[] Bytes(string text)
    {
        return Encoding.UTF8.GetBytes(text);
    }

    static readonly object[] Forms = {
        null, true, false,
        0, 1, -1, 127, 128, 255, 256, -128, -129, 32767, 32768, -32768, -32769, 65535, 65536, int.MaxValue, int.MinValue,
        0u, 1u, 255u, 256u, 32767u, 32768u, 65535u, 2147483647u, 2147483648u, 4294967295u,
        (byte)7, (sbyte)-7, (short)-300, (ushort)300,
        0L, -5L, 70000L, 4294967295L, 4294967296L, long.MinValue, long.MaxValue, 5UL, ulong.MaxValue,
        2.5, 3.5, -2.5, -0.5, 1e10, double.NaN, 2.5f, -1.0f,
        Bytes(""), Bytes("ascii"), Bytes("\u753a\u00e9"), new byte[] { 0xff, 0xc3, 0x41 },
        new object[0], new object[] { 1 }, new Dictionary<object, object>(), "a string",
    };

    // The reader's value at the index, or what it raised.
    static object Read(object[] values, int index)
    {
        try
        {
            return Readers[index](values, index);
        }
        catch (Exception error)
        {
            return error;
        }
    }

    static string Show(object value)
    {
        Exception error = value as Exception;
        if (error != null)
            return error.GetType().Name + " \"" + error.Message + "\"";
        return value == null ? "null" : value.GetType().Name + " " + value;
    }

    static bool Same(object expected, object read)
    {
        Exception a = expected as Exception, b = read as Exception;
        if (a != null || b != null)
            return a != null && b != null && a.GetType() == b.GetType() && a.Message == b.Message;
        return Equals(expected, read) && (expected == null || expected.GetType() == read.GetType());
    }

    // The fields the readers give, up to the first that raises, and what it raised (or null).
    static object[] Expected(object[] values, out Exception error)
    {
        object[] fields = FieldsOf(new EveryKind());
        error = null;
        for (int i = 0; i < fields.Length; i++)
        {
            object read = Read(values, i);
            error = read as Exception;
            if (error != null)
                break;
            fields[i] = read;
        }
        return fields;
    }

    static void Compare(string where, object[] values, List<string> faults)
    {
        Exception expectedError;
        object[] expected = Expected(values, out expectedError);

        EveryKind single = new EveryKind();
        Exception raised = null;
        try
        {
            single.Unpack(values);
        }
        catch (Exception error)
        {
            raised = error;
        }
        if (!Same(expectedError, raised))
            faults.Add(where + ", Unpack: " + Show(raised) + " where the reader gives " + Show(expectedError));
        object[] read = FieldsOf(single);
        for (int i = 0; i < read.Length; i++)
            if (!Same(expected[i], read[i]))
                faults.Add(where + ", Unpack, field " + i + ": " + Show(read[i]) + " where the reader gives " + Show(expected[i]));

        // As the second entry of a list, after a valid one.
        EveryKind[] list = null;
        raised = null;
        try
        {
            list = MsgPackHelper.ToArrayOf<EveryKind>(new object[] { Valid(), values });
        }
        catch (Exception error)
        {
            raised = error;
        }
        if (!Same(expectedError, raised))
            faults.Add(where + ", list: " + Show(raised) + " where the reader gives " + Show(expectedError));
        if (list == null)
            return;
        if (!FieldsOf(list[0]).SequenceEqual(new object[] { 1, 2u, (short)3, (byte)4, 5L, "six", 7 }))
            faults.Add(where + ", list: the first entry reads " + string.Join(", ", FieldsOf(list[0]).Select(Show).ToArray()));
        read = FieldsOf(list[1]);
        for (int i = 0; i < read.Length; i++)
            if (!Same(expected[i], read[i]))
                faults.Add(where + ", list, field " + i + ": " + Show(read[i]) + " where the reader gives " + Show(expected[i]));
    }

    [Test]
    public void EveryFormOfEveryFieldReadsAsItsReaderReadsIt()
    {
        List<string> faults = new List<string>();
        for (int index = 0; index < Readers.Length; index++)
        {
            foreach (object form in Forms)
            {
                object[] values = Valid();
                values[index] = form;
                Compare("field " + index + " = " + Show(form), values, faults);
            }
        }
        Assert.IsEmpty(faults, string.Join("\n", faults.ToArray()));
    }

    [Test]
    public void ShortArraysAndNoArraysFailAsTheReadersDo()
    {
        List<string> faults = new List<string>();
        for (int length = 0; length < Readers.Length; length++)
            Compare("the first " + length + " values", Valid().Take(length).ToArray(), faults);
        Compare("no array", null, faults);
        object[] longer = Valid().Concat(new object[] { "more", null }).ToArray();
        Compare("two values more", longer, faults);
        Assert.IsEmpty(faults, string.Join("\n", faults.ToArray()));

        // A list entry that is no array is read as none.
        Exception error = Assert.Throws<IndexOutOfRangeException>(() => MsgPackHelper.ToArrayOf<EveryKind>(new object[] { Valid(), 5 }));
        Assert.AreEqual("The record has no array to read index 0 from", error.Message);
    }

    public class FirstOfTwo : MsgPackRecord
    {
        public uint id;
    }

    public class SecondOfTwo : FirstOfTwo
    {
        public string text;
        public short value;
    }

    [Test]
    public void AListOfADerivedRecordReadsTheBaseFieldsFirst()
    {
        SecondOfTwo[] entries = MsgPackHelper.ToArrayOf<SecondOfTwo>(new object[] {
            new object[] { 4000000000u, Bytes("x"), -2 }, new object[] { 3, Bytes("\u00e9"), 300, "past the end" } });
        Assert.AreEqual(new object[] { 4000000000u, "x", (short)-2, 3u, "\u00e9", (short)300 },
            new object[] { entries[0].id, entries[0].text, entries[0].value, entries[1].id, entries[1].text, entries[1].value });
        Assert.AreNotSame(entries[0], entries[1]);
        Assert.AreEqual(0, MsgPackHelper.ToArrayOf<SecondOfTwo>(new object[0]).Length);
    }

    // A record that reads itself another way is read that way in a list too.
    public class ReadsItself : MsgPackRecord, IMsgPack
    {
        public int a;

        public new void Unpack(object[] values)
        {
            a = values.Length * 100;
        }
    }

    public class HoldsADouble : MsgPackRecord
    {
        public double x;
    }

    [Test]
    public void AListKeepsARecordsOwnUnpackAndRefusesAFieldNoRuleReads()
    {
        ReadsItself[] entries = MsgPackHelper.ToArrayOf<ReadsItself>(new object[] { new object[] { 1, 2 }, new object[0] });
        Assert.AreEqual(new[] { 200, 0 }, entries.Select(e => e.a).ToArray());

        Assert.AreEqual(0, MsgPackHelper.ToArrayOf<HoldsADouble>(new object[0]).Length);
        Exception error = Assert.Throws<NotSupportedException>(() => MsgPackHelper.ToArrayOf<HoldsADouble>(new object[] { new object[] { 1.5 } }));
        Assert.AreEqual("HoldsADouble.x: a record field cannot be a Double", error.Message);
    }
}
