using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using NUnit.Framework;

[TestFixture]
public class MsgPackPackerTests
{
    static readonly MsgPackPacker Packer = new MsgPackPacker();

    // The shared vector table, one case per row.
    public static IEnumerable<TestCaseData> VectorRows()
    {
        string source = Environment.GetEnvironmentVariable("DUROZ_SOURCE_DIR") ?? ".";
        string[] lines = File.ReadAllLines(Path.Combine(source, "Tests/Fixtures/msgpack_vectors.tsv"), Encoding.UTF8);
        for (int i = 0; i < lines.Length; i++)
        {
            if (lines[i].Length == 0 || lines[i][0] == '#')
                continue;
            string[] columns = lines[i].Split('\t');
            string name = string.Format("line {0}: {1} {2}", i + 1, columns[1], columns[0]);
            yield return new TestCaseData(columns[0], columns[1], columns[2]).SetName(name.Length > 80 ? name.Substring(0, 80) : name);
        }
    }

    [TestCaseSource("VectorRows")]
    public void VectorTableRow(string hex, string kind, string value)
    {
        byte[] bytes = Vectors.ParseHex(hex);
        if (kind == "error")
        {
            Assert.Throws<FormatException>(() => Packer.Unpack(bytes));
            return;
        }
        object expected = new Vectors(value).Parse();
        if (kind == "pack" || kind == "both")
            Assert.AreEqual(Vectors.Hex(bytes), Vectors.Hex(Packer.Pack(expected)));
        if (kind == "unpack" || kind == "both")
            Vectors.AssertSameTree(kind == "both" ? Vectors.AsUnpacked(expected) : expected, Packer.Unpack(bytes), "value");
    }

    [Test]
    public void PrimitivesOutsideTheFormatAndOtherObjectsAreRefused()
    {
        Assert.Throws<NotSupportedException>(() => Packer.Pack('a'));
        Assert.Throws<NotSupportedException>(() => Packer.Pack(new IntPtr(1)));
        Assert.Throws<NotSupportedException>(() => Packer.Pack(new UIntPtr(1)));
        Assert.Throws<NotSupportedException>(() => Packer.Pack(new List<int> { 1 }));
        Assert.Throws<NotSupportedException>(() => Packer.Pack(3.5m));
        // Inside an array too: nothing would otherwise fill the item the header promised.
        Assert.Throws<NotSupportedException>(() => Packer.Pack(new object[] { 1, 'x' }));
    }

    [Test]
    public void AnEnumIsNotAnInteger()
    {
        Assert.Throws<NotSupportedException>(() => Packer.Pack(DayOfWeek.Monday));
    }

    // Texts go through the writer's 64-byte buffer: whatever falls on a chunk's edge, the header
    // counts exactly the bytes written, and they are Encoding.UTF8's (U+FFFD for a lone half).
    [TestCase(62, "\U0001F600", TestName = "a four-byte character across bytes 62 to 65")]
    [TestCase(63, "\U0001F600", TestName = "a four-byte character across bytes 63 to 66")]
    [TestCase(63, "\uD83Dx", TestName = "a high surrogate alone at the 64th character")]
    [TestCase(64, "\uDE00", TestName = "a low surrogate alone after a full chunk")]
    [TestCase(62, "\uDE00", TestName = "a lone half's replacement across bytes 62 to 64")]
    [TestCase(61, "\u6f22\uD83D", TestName = "a three-byte character and a lone half at the edge")]
    [TestCase(62, "\u00e9\u00e9", TestName = "two-byte characters across the chunk's end")]
    [TestCase(127, "\uD83D", TestName = "a high surrogate alone at the text's end")]
    [TestCase(0, "\uDE00\uD83D\uDE00\uD83D", TestName = "lone and paired halves at the start")]
    public void TextsCrossingTheChunkEdge(int asciiBefore, string tail)
    {
        string text = new string('a', asciiBefore) + tail + new string('b', 70);
        byte[] expected = Encoding.UTF8.GetBytes(text);
        byte[] packed = Packer.Pack(text);
        Assert.AreEqual(0xda, packed[0]);
        Assert.AreEqual(expected.Length, packed[1] << 8 | packed[2], "the header's length");
        Assert.AreEqual(Vectors.Hex(expected), Vectors.Hex(Sub(packed, 3)));
    }

    [Test]
    public void LongTextsAreWrittenInFull()
    {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < 40000; i++)
            text.Append((char)(0x20 + i % 0x3000));
        byte[] expected = Encoding.UTF8.GetBytes(text.ToString());
        byte[] packed = Packer.Pack(text.ToString());
        Assert.AreEqual(0xdb, packed[0]);
        Assert.AreEqual(expected.Length, packed[1] << 24 | packed[2] << 16 | packed[3] << 8 | packed[4]);
        Assert.AreEqual(expected, Sub(packed, 5));
    }

    [Test]
    public void RangesAndStreamsReadOneItem()
    {
        byte[] data = { 0xff, 0x92, 0x01, 0xc0, 0x07 };
        Vectors.AssertSameTree(new object[] { 1, null }, Packer.UnpackRange(data, 1, 3), "range");
        Assert.Throws<FormatException>(() => Packer.UnpackRange(data, 1, 2));
        using (MemoryStream stream = new MemoryStream(data, 1, 4))
        {
            Packer.UnpackFromStream(stream);
            Assert.AreEqual(3, stream.Position, "the bytes after the item stay unread");
        }
    }

    [Test]
    public void AStreamOfUnknownLengthStillRefusesMalformedData()
    {
        // Without a length the counts cannot be checked ahead: the item fails where the data ends.
        Assert.Throws<FormatException>(() => Packer.UnpackFromStream(new UnseekableStream(new byte[] { 0xdd, 0xff, 0xff, 0xff, 0xff })));
        Assert.Throws<FormatException>(() => Packer.UnpackFromStream(new UnseekableStream(new byte[] { 0xdb, 0x00, 0x00, 0x00, 0x02, 0x61 })));
        Assert.Throws<FormatException>(() => Packer.UnpackFromStream(new UnseekableStream(Vectors.ParseHex("91*100 90"))));
        Vectors.AssertSameTree(new Dictionary<object, object> { { 1, new object[] { 2u, Encoding.ASCII.GetBytes("ab") } } },
                               Packer.UnpackFromStream(new UnseekableStream(Vectors.ParseHex("81 01 92 cc02 a2 6162"))), "map");
    }

    // A container whose count cannot fit beside the items its enclosing containers still owe
    // fails at its own header, before any of its items is read or allocated.
    [TestCase("92 dc0003 01 01 01", 4, TestName = "an inner array that leaves nothing for its outer one")]
    [TestCase("82 01 dc0003 01 01 01", 5, TestName = "an array as a map value that leaves nothing for the next pair")]
    [TestCase("93 81 01 dc0002 01 01 01", 6, TestName = "a map's value inside an array that owes one more item")]
    [TestCase("92 a3 616263", 2, TestName = "a raw that leaves nothing for its array")]
    public void ACountThatCannotFitBesideTheOwedItemsFailsAtItsHeader(string hex, int failsAt)
    {
        using (MemoryStream stream = new MemoryStream(Vectors.ParseHex(hex)))
        {
            Assert.Throws<FormatException>(() => Packer.UnpackFromStream(stream));
            Assert.AreEqual(failsAt, stream.Position, "bytes read before the error");
        }
    }

    [Test]
    public void NestedArraysEachClaimingTheRestFailAtTheSecondHeader()
    {
        // 100 arrays nested in each other, each claiming every byte after its own header.
        const int depth = 100;
        const int filler = 50000;
        byte[] data = new byte[depth * 5 + filler];
        for (int level = 0; level < depth; level++)
        {
            int at = level * 5;
            uint count = (uint)(data.Length - at - 5);
            data[at] = 0xdd;
            data[at + 1] = (byte)(count >> 24);
            data[at + 2] = (byte)(count >> 16);
            data[at + 3] = (byte)(count >> 8);
            data[at + 4] = (byte)count;
        }
        using (MemoryStream stream = new MemoryStream(data))
        {
            Assert.Throws<FormatException>(() => Packer.UnpackFromStream(stream));
            Assert.AreEqual(10, stream.Position);
        }
    }

    [Test]
    public void AMapWithANilKeyIsMalformed()
    {
        Assert.Throws<FormatException>(() => Packer.Unpack(new byte[] { 0x81, 0xc0, 0x01 }));
    }

    // Seeded random trees of every kind: integers come back in the type their form gives.
    [TestCase(1)]
    [TestCase(2)]
    [TestCase(3)]
    [TestCase(4)]
    [TestCase(5)]
    public void RandomTreesRoundTrip(int seed)
    {
        Random random = new Random(seed);
        for (int i = 0; i < 200; i++)
        {
            object tree = RandomTree(random, 0);
            Vectors.AssertSameTree(Vectors.AsUnpacked(tree), Packer.Unpack(Packer.Pack(tree)), "tree " + i);
        }
    }

    static object RandomTree(Random random, int depth)
    {
        int choice = random.Next(depth < 4 ? 18 : 14);
        switch (choice)
        {
            case 0: return null;
            case 1: return random.Next(2) == 0;
            case 2: return RandomInt(random);
            case 3: return (uint)RandomLong(random);
            case 4: return RandomLong(random);
            case 5: return (ulong)RandomLong(random) * (ulong)random.Next(1, 5);
            case 6: return (float)(random.NextDouble() * 1000 - 500);
            case 7: return random.NextDouble() * 1e9 - 5e8;
            case 8: return (sbyte)random.Next(-128, 128);
            case 9: return (byte)random.Next(256);
            case 10: return (short)random.Next(-32768, 32768);
            case 11: return (ushort)random.Next(65536);
            case 12: return RandomText(random);
            case 13:
                byte[] bytes = new byte[random.Next(40)];
                random.NextBytes(bytes);
                return bytes;
            case 14:
            case 15:
                object[] items = new object[random.Next(depth == 0 ? 40 : 20)];
                for (int i = 0; i < items.Length; i++)
                    items[i] = RandomTree(random, depth + 1);
                return items;
            default:
                Dictionary<object, object> map = new Dictionary<object, object>();
                int count = random.Next(20);
                for (int i = 0; i < count; i++)
                    map[i * 7919 - 50000] = RandomTree(random, depth + 1);
                return map;
        }
    }

    static int RandomInt(Random random)
    {
        int[] edges = { 0, 127, 128, -32, -33, -128, -129, 32767, 32768, -32768, -32769, int.MaxValue, int.MinValue };
        return random.Next(3) == 0 ? edges[random.Next(edges.Length)] : (int)RandomLong(random);
    }

    static long RandomLong(Random random)
    {
        // Magnitudes spread over every width.
        long value = (long)(random.NextDouble() * Math.Pow(2, random.Next(64)));
        return random.Next(2) == 0 ? value : -value;
    }

    static string RandomText(Random random)
    {
        StringBuilder text = new StringBuilder();
        int length = random.Next(random.Next(10) == 0 ? 300 : 40);
        for (int i = 0; i < length; i++)
        {
            switch (random.Next(5))
            {
                case 0: text.Append((char)random.Next(0x20, 0x7f)); break;
                case 1: text.Append((char)random.Next(0x80, 0x800)); break;
                case 2: text.Append((char)random.Next(0x800, 0xd800)); break;
                case 3: text.Append(char.ConvertFromUtf32(random.Next(0x10000, 0x110000))); break;
                default: text.Append((char)random.Next(0xd800, 0xe000)); break;
            }
        }
        return text.ToString();
    }

    static byte[] Sub(byte[] bytes, int from)
    {
        byte[] rest = new byte[bytes.Length - from];
        Array.Copy(bytes, from, rest, 0, rest.Length);
        return rest;
    }

    class UnseekableStream : MemoryStream
    {
        public UnseekableStream(byte[] data) : base(data, false) { }
        public override bool CanSeek { get { return false; } }
    }
}

// The vector table's value notation, and comparison of unpacked trees.
class Vectors
{
    readonly string text;
    int at;

    public Vectors(string text)
    {
        this.text = text;
    }

    public static byte[] ParseHex(string hex)
    {
        List<byte> bytes = new List<byte>();
        if (hex == "-")
            return bytes.ToArray();
        foreach (string token in hex.Split(' '))
        {
            string[] parts = token.Split('*');
            int repeat = parts.Length > 1 ? int.Parse(parts[1], CultureInfo.InvariantCulture) : 1;
            for (int r = 0; r < repeat; r++)
                for (int i = 0; i < parts[0].Length; i += 2)
                    bytes.Add(byte.Parse(parts[0].Substring(i, 2), NumberStyles.HexNumber, CultureInfo.InvariantCulture));
        }
        return bytes.ToArray();
    }

    public static string Hex(byte[] bytes)
    {
        return BitConverter.ToString(bytes).Replace("-", " ").ToLowerInvariant();
    }

    public object Parse()
    {
        object value = Value();
        if (at != text.Length)
            throw new ArgumentException("unread notation: " + text.Substring(at));
        return value;
    }

    object Value()
    {
        Skip();
        if (Take("nil")) return null;
        if (Take("true")) return true;
        if (Take("false")) return false;
        if (Take("["))
        {
            List<object> items = new List<object>();
            while (!Take("]"))
            {
                object item = Value();
                int repeat = Repeat();
                for (int i = 0; i < repeat; i++)
                    items.Add(item);
                Take(",");
            }
            return items.ToArray();
        }
        if (Take("{"))
        {
            Dictionary<object, object> map = new Dictionary<object, object>();
            while (!Take("}"))
            {
                object key = Value();
                Expect(":");
                map[key] = Value();
                Take(",");
            }
            return map;
        }
        if (Take("u8[]("))
        {
            List<byte> bytes = new List<byte>();
            while (!Take(")"))
            {
                bytes.Add(byte.Parse(Word(), CultureInfo.InvariantCulture));
                Take(",");
            }
            return bytes.ToArray();
        }
        if (Take("pairs("))
        {
            List<KeyValuePair<object, object>> pairs = new List<KeyValuePair<object, object>>();
            while (!Take(")"))
            {
                object key = Value();
                Expect(":");
                pairs.Add(new KeyValuePair<object, object>(key, Value()));
                Take(",");
            }
            return pairs.ToArray();
        }
        if (Take("str("))
        {
            string value = QuotedText();
            int repeat = Repeat();
            Expect(")");
            StringBuilder repeated = new StringBuilder();
            for (int i = 0; i < repeat; i++)
                repeated.Append(value);
            return repeated.ToString();
        }
        if (Take("raw("))
        {
            string hex = Word();
            Expect(")");
            return hex.Length == 0 ? new byte[0] : ParseHex(hex);
        }
        if (Take("deep("))
        {
            int depth = int.Parse(Word(), CultureInfo.InvariantCulture);
            Expect(")");
            object nested = new object[0];
            for (int i = 1; i < depth; i++)
                nested = new object[] { nested };
            return nested;
        }
        string kind = Word();
        Expect("(");
        string number = Word();
        Expect(")");
        CultureInfo c = CultureInfo.InvariantCulture;
        switch (kind)
        {
            case "i8": return sbyte.Parse(number, c);
            case "u8": return byte.Parse(number, c);
            case "i16": return short.Parse(number, c);
            case "u16": return ushort.Parse(number, c);
            case "i32": return int.Parse(number, c);
            case "u32": return uint.Parse(number, c);
            case "i64": return long.Parse(number, c);
            case "u64": return ulong.Parse(number, c);
            case "f32": return float.Parse(number, c);
            case "f64": return double.Parse(number, c);
        }
        throw new ArgumentException("unknown notation: " + kind);
    }

    int Repeat()
    {
        Skip();
        return Take("*") ? int.Parse(Word(), CultureInfo.InvariantCulture) : 1;
    }

    string QuotedText()
    {
        Expect("\"");
        StringBuilder value = new StringBuilder();
        while (text[at] != '"')
        {
            if (text[at] == '\\' && text[at + 1] == 'u')
            {
                value.Append((char)int.Parse(text.Substring(at + 2, 4), NumberStyles.HexNumber, CultureInfo.InvariantCulture));
                at += 6;
            }
            else
            {
                value.Append(text[at++]);
            }
        }
        at++;
        return value.ToString();
    }

    string Word()
    {
        Skip();
        int start = at;
        while (at < text.Length && (char.IsLetterOrDigit(text[at]) || text[at] == '-' || text[at] == '.'))
            at++;
        return text.Substring(start, at - start);
    }

    void Skip()
    {
        while (at < text.Length && text[at] == ' ')
            at++;
    }

    bool Take(string token)
    {
        Skip();
        if (string.CompareOrdinal(text, at, token, 0, token.Length) != 0)
            return false;
        at += token.Length;
        return true;
    }

    void Expect(string token)
    {
        if (!Take(token))
            throw new ArgumentException("expected " + token + " at " + at + " of " + text);
    }

    // What unpacking gives for a packed value: integers typed by the form the writers choose,
    // texts as their UTF-8 bytes, byte arrays as arrays of small integers, pairs as dictionaries.
    public static object AsUnpacked(object value)
    {
        if (value == null || value is bool || value is float || value is double || value is int || value is long)
        {
            if (value is long && (long)value >= int.MinValue && (long)value <= int.MaxValue)
                return (int)(long)value;
            return value;
        }
        if (value is sbyte) return (int)(sbyte)value;
        if (value is short) return (int)(short)value;
        if (value is byte) return Unsigned((byte)value);
        if (value is ushort) return Unsigned((ushort)value);
        if (value is uint) return Unsigned((uint)value);
        if (value is ulong)
            return (ulong)value < 0x100000000UL ? Unsigned((uint)(ulong)value) : value;
        string text = value as string;
        if (text != null)
            return Encoding.UTF8.GetBytes(text);
        IDictionary dictionary = value as IDictionary;
        if (dictionary != null)
        {
            Dictionary<object, object> map = new Dictionary<object, object>();
            foreach (DictionaryEntry entry in dictionary)
                map[AsUnpacked(entry.Key)] = AsUnpacked(entry.Value);
            return map;
        }
        KeyValuePair<object, object>[] pairs = value as KeyValuePair<object, object>[];
        if (pairs != null)
        {
            Dictionary<object, object> map = new Dictionary<object, object>();
            foreach (KeyValuePair<object, object> pair in pairs)
                map[AsUnpacked(pair.Key)] = AsUnpacked(pair.Value);
            return map;
        }
        Array array = (Array)value;
        object[] items = new object[array.Length];
        for (int i = 0; i < items.Length; i++)
            items[i] = AsUnpacked(array.GetValue(i));
        return items;
    }

    static object Unsigned(uint value)
    {
        return value < 0x80 ? (object)(int)value : value;
    }

    public static void AssertSameTree(object expected, object actual, string where)
    {
        if (expected == null || actual == null)
        {
            Assert.AreEqual(expected, actual, where);
            return;
        }
        Assert.AreEqual(expected.GetType(), actual.GetType(), where + ": type");
        byte[] bytes = expected as byte[];
        if (bytes != null)
        {
            Assert.AreEqual(Hex(bytes), Hex((byte[])actual), where);
            return;
        }
        object[] items = expected as object[];
        if (items != null)
        {
            object[] actualItems = (object[])actual;
            Assert.AreEqual(items.Length, actualItems.Length, where + ": length");
            for (int i = 0; i < items.Length; i++)
                AssertSameTree(items[i], actualItems[i], where + "[" + i + "]");
            return;
        }
        Dictionary<object, object> map = expected as Dictionary<object, object>;
        if (map != null)
        {
            Dictionary<object, object> actualMap = (Dictionary<object, object>)actual;
            Assert.AreEqual(map.Count, actualMap.Count, where + ": entries");
            IEnumerator<KeyValuePair<object, object>> actualEntries = actualMap.GetEnumerator();
            foreach (KeyValuePair<object, object> entry in map)
            {
                actualEntries.MoveNext();
                AssertSameTree(entry.Key, actualEntries.Current.Key, where + ": key");
                AssertSameTree(entry.Value, actualEntries.Current.Value, where + "{" + entry.Key + "}");
            }
            return;
        }
        Assert.AreEqual(expected, actual, where);
    }
}
