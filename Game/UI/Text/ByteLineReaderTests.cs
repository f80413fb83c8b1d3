using System.Collections.Generic;
using System.Text;
using NUnit.Framework;

[TestFixture]
public class ByteLineReaderTests
{
    static byte[] Bytes(string text)
    {
        return Encoding.UTF8.GetBytes(text);
    }

    static List<string> Lines(ByteLineReader reader)
    {
        List<string> lines = new List<string>();
        for (string line = reader.ReadLine(); line != null; line = reader.ReadLine())
            lines.Add(line);
        return lines;
    }

    static string Describe(Dictionary<string, string> entries)
    {
        List<string> pairs = new List<string>();
        foreach (KeyValuePair<string, string> pair in entries)
            pairs.Add("[" + pair.Key + "]=[" + pair.Value + "]");
        pairs.Sort(System.StringComparer.Ordinal);
        return string.Join(" ", pairs.ToArray());
    }

    [Test]
    public void LinesSkipLeadingControlBytesAndEndAtCrOrLf()
    {
        object[,] cases =
        {
            { "k=v\r\n\r\nx = y\r\n", new[] { "k=v", "x = y" } },
            { "\r\n\n\r", new string[0] },
            { "", new string[0] },
            { "one\rtwo\nthree", new[] { "one", "two", "three" } },
            { "\t\tindented\n  spaced", new[] { "indented", "  spaced" } },
            { "\u65E5\u672C=\u8A9E\n", new[] { "\u65E5\u672C=\u8A9E" } },
        };
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            string text = (string)cases[i, 0];
            Assert.AreEqual((string[])cases[i, 1], Lines(new ByteLineReader(Bytes(text))).ToArray(), "lines of " + text.Replace("\r", "\\r").Replace("\n", "\\n"));
        }
    }

    [Test]
    public void ALastLineWithoutTerminatorIsWholeAndEndsTheBuffer()
    {
        ByteLineReader reader = new ByteLineReader(Bytes("a\nlast line"));
        Assert.AreEqual("a", reader.ReadLine());
        Assert.IsTrue(reader.CanRead);
        Assert.AreEqual("last line", reader.ReadLine());
        Assert.IsFalse(reader.CanRead);
        Assert.IsNull(reader.ReadLine());
    }

    [Test]
    public void ANullBufferReadsAsEmpty()
    {
        ByteLineReader reader = new ByteLineReader((byte[])null);
        Assert.IsFalse(reader.CanRead);
        Assert.IsNull(reader.ReadLine());
        Assert.AreEqual(0, reader.ReadDictionary().Count);
    }

    [Test]
    public void OnlyTheFirstEqualsSignSplitsAndBothPartsMustBeThere()
    {
        string text = "k=v\r\n\r\nx = y\r\na = b = c\r\n=x\r\ny=\r\nz\r\n   =   \r\nsame=1\nsame=2\n";
        Assert.AreEqual("[]=[] [a]=[b = c] [k]=[v] [same]=[2] [x]=[y]", Describe(new ByteLineReader(Bytes(text)).ReadDictionary()));
    }

    [Test]
    public void AByteOrderMarkStaysInTheFirstKey()
    {
        byte[] bytes = Bytes("\uFEFFtitle = Town\n");
        Assert.AreEqual(0xEF, bytes[0]);
        Dictionary<string, string> entries = new ByteLineReader(bytes).ReadDictionary();
        Assert.IsTrue(entries.ContainsKey("\uFEFFtitle"));
        Assert.AreEqual("Town", entries["\uFEFFtitle"]);
    }

    [Test]
    public void DecodeReadsARangeAsUtf8()
    {
        byte[] bytes = Bytes("ab\u00E9cd");
        Assert.AreEqual("b\u00E9c", ByteLineReader.Decode(bytes, 1, 4));
    }
}
