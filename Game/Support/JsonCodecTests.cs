using System.Collections;
using System.Globalization;
using System.Threading;
using NUnit.Framework;

[TestFixture]
public class JsonCodecTests
{
    [Test]
    public void ServiceReplyDecodesToPlainContainers()
    {
        object root = JsonCodec.Decode(
            " {\"data\": [{\"id\": \"100\", \"name\": \"Ann\"}, {\"id\": \"200\"}],\n" +
            "\t\"paging\": {\"next\": \"http://x/y?a=1\\/2\"}, \"n\": -12.5e1, \"ok\": true, \"no\": false, \"none\": null}");
        Hashtable table = root as Hashtable;
        Assert.IsNotNull(table);
        ArrayList data = table["data"] as ArrayList;
        Assert.AreEqual(2, data.Count);
        Assert.AreEqual("100", ((Hashtable)data[0])["id"]);
        Assert.AreEqual("Ann", ((Hashtable)data[0])["name"]);
        Assert.AreEqual("200", ((Hashtable)data[1])["id"]);
        Assert.AreEqual("http://x/y?a=1/2", ((Hashtable)table["paging"])["next"]);
        Assert.AreEqual(-125.0, table["n"]);
        Assert.AreEqual(true, table["ok"]);
        Assert.AreEqual(false, table["no"]);
        Assert.IsTrue(table.ContainsKey("none"));
        Assert.IsNull(table["none"]);
    }

    [Test]
    public void NumbersAreDoublesWhateverTheRegionalSettings()
    {
        CultureInfo saved = Thread.CurrentThread.CurrentCulture;
        try
        {
            Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
            Assert.AreEqual(7.0, JsonCodec.Decode("7"));
            Assert.IsInstanceOf<double>(JsonCodec.Decode("7"));
            Assert.AreEqual(0.25, JsonCodec.Decode("0.25"));
            Assert.AreEqual(1e-3, JsonCodec.Decode("1E-3"));
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = saved;
        }
    }

    [Test]
    public void CommasAreOptionalAndRepeatedKeysKeepTheLast()
    {
        ArrayList list = (ArrayList)JsonCodec.Decode("[1,,2 3]");
        CollectionAssert.AreEqual(new object[] { 1.0, 2.0, 3.0 }, list);
        Hashtable table = (Hashtable)JsonCodec.Decode("{\"a\": 1, \"a\": 2 \"b\": 3}");
        Assert.AreEqual(2, table.Count);
        Assert.AreEqual(2.0, table["a"]);
        Assert.AreEqual(3.0, table["b"]);
    }

    [Test]
    public void EscapesInStrings()
    {
        Assert.AreEqual("q\"b\\s/\b\f\n\r\t", JsonCodec.Decode("\"q\\\"b\\\\s\\/\\b\\f\\n\\r\\t\""));
        // The four characters of a \u escape stay as written.
        Assert.AreEqual("a&#x00e9;b", JsonCodec.Decode("\"a\\u00e9b\""));
        Assert.AreEqual("ab", JsonCodec.Decode("\"a\\qb\""));
        Assert.AreEqual("\u00e9t\u00e9", JsonCodec.Decode("\"\u00e9t\u00e9\""));
    }

    [Test]
    public void TextsThatDoNotParseGiveNull()
    {
        string[] texts =
        {
            null, "", "   ", "]", "}", ",", ":", "nul", "True", "-", "1e", "--1", "1.2.3", "+1",
            "\"open", "\"a\\u12\"", "\"a\\", "[1, 2", "{\"a\": 1", "{\"a\" 1}", "{a: 1}", "{1: 2}",
            "{\"a\": }", "[1, -]", "{\"a\": [1, {\"b\": \"x}]}", "[1e999]",
            new string('[', 100000) + new string(']', 100000),
        };
        foreach (string text in texts)
            Assert.IsNull(JsonCodec.Decode(text), text == null ? "null" : text.Substring(0, System.Math.Min(20, text.Length)));
    }

    [Test]
    public void CharactersAfterTheFirstValueAreIgnored()
    {
        Assert.AreEqual("a", JsonCodec.Decode("\"a\" trailing ]"));
        Assert.AreEqual(true, JsonCodec.Decode("true}"));
        Assert.IsInstanceOf<ArrayList>(JsonCodec.Decode(new string('[', 400) + new string(']', 400)));
    }
}
