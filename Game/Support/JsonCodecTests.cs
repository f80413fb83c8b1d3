using System;
using System.Collections;
using System.Collections.Generic;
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

    [TestCase("", false, 0)]
    [TestCase("-", false, 0)]
    [TestCase("  --1", false, 2)]
    [TestCase("[1, 1e]", false, 4)]
    [TestCase("[1,2,3:4]", false, 6)]
    [TestCase("[1, 2]", true, -1)]
    [TestCase("{\"a\" 1}", true, -1)]
    [TestCase("\"open", true, -1)]
    public void TheLastDecodeReportsWhereItStopped(string text, bool successful, int index)
    {
        JsonCodec.Decode(text);
        Assert.AreEqual(successful, JsonCodec.LastDecodeSuccessful());
        Assert.AreEqual(index, JsonCodec.GetLastErrorIndex());
        JsonCodec.Decode(null);
        Assert.AreEqual(index, JsonCodec.GetLastErrorIndex());
    }

    [Test]
    public void AMissingColonLeavesANullInPlaceAndTheDecodeSuccessful()
    {
        Hashtable table = (Hashtable)JsonCodec.Decode("{\"x\": {\"a\"}, \"y\": 1}");
        Assert.IsTrue(JsonCodec.LastDecodeSuccessful());
        Assert.IsTrue(table.ContainsKey("x"));
        Assert.IsNull(table["x"]);
        Assert.AreEqual(1.0, table["y"]);
    }

    [Test]
    public void TooDeepNestingFailsAtTheBracketBeyondTheLimit()
    {
        Assert.IsNotNull(JsonCodec.Decode(new string('[', 512) + new string(']', 512)));
        Assert.IsNull(JsonCodec.Decode(new string('[', 513) + new string(']', 513)));
        Assert.AreEqual(512, JsonCodec.GetLastErrorIndex());
    }

    [Test]
    public void TheErrorSnippetSpansFiveBeforeToFifteenAfterClippedToTheText()
    {
        string text = "[1,2,3,4,5,6,7:8,9,10,11,12,13,14,15,16]";
        JsonCodec.Decode(text);
        int at = text.IndexOf(':');
        Assert.AreEqual(at, JsonCodec.GetLastErrorIndex());
        Assert.AreEqual(text.Substring(at - 5, 21), JsonCodec.GetLastErrorSnippet());
        JsonCodec.Decode(": then some more text after the colon");
        Assert.AreEqual(": then some more", JsonCodec.GetLastErrorSnippet());
        JsonCodec.Decode("[1, 2, 3, 4, 5");
        Assert.AreEqual(" 4, 5", JsonCodec.GetLastErrorSnippet());
        JsonCodec.Decode("[1]");
        Assert.AreEqual("", JsonCodec.GetLastErrorSnippet());
    }

    enum Colour { Red }

    [Test]
    public void NumbersAreWrittenWithFifteenDigitsAndTheExponentFormAtTheEnds()
    {
        CultureInfo saved = Thread.CurrentThread.CurrentCulture;
        try
        {
            Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
            object[][] cases =
            {
                new object[] { 0.0001, "0.0001" },
                new object[] { 0.00001, "1E-05" },
                new object[] { 1e15, "1E+15" },
                new object[] { 12345678901234567L, "1.23456789012346E+16" },
                new object[] { 7, "7" },
                new object[] { (byte)200, "200" },
                new object[] { -2.5f, "-2.5" },
                new object[] { ulong.MaxValue, "1.84467440737096E+19" },
            };
            foreach (object[] entry in cases)
                Assert.AreEqual(entry[1], JsonCodec.Encode(entry[0]), entry[1].ToString());
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = saved;
        }
    }

    [Test]
    public void ValuesAreWrittenByTheirKind()
    {
        Assert.AreEqual("\"a\\\"b\\\\c\\n/\u00e9\\t\"", JsonCodec.Encode("a\"b\\c\n/\u00e9\t"));
        Assert.AreEqual("\"x\"", JsonCodec.Encode('x'));
        Assert.AreEqual("[1, 2]", JsonCodec.Encode(new[] { 1, 2 }));
        Assert.AreEqual("[\"a\", true, false, null]", JsonCodec.Encode(new ArrayList { "a", true, false, null }));
        Hashtable one = new Hashtable();
        one["k"] = new ArrayList();
        Assert.AreEqual("{\"k\":[]}", JsonCodec.Encode(one));
        Assert.AreEqual("null", JsonCodec.Encode(null));
        Assert.AreEqual("{\"k\":[]}", JsonCodec.WriteObjectOrArray(one));
        Assert.IsNull(JsonCodec.WriteObjectOrArray("text"));
    }

    [Test]
    public void ValuesWithoutAJsonFormFailTheWholeText()
    {
        Hashtable nested = new Hashtable();
        nested["a"] = new ArrayList { 1, Colour.Red };
        object[] values =
        {
            new ArrayList { Colour.Red }, new ArrayList { 1m }, new List<int> { 1 },
            new Dictionary<string, int>(), new object(), nested, IntPtr.Zero,
            // Numbers that JSON cannot hold, which the decoder would refuse.
            double.NaN, double.PositiveInfinity, double.NegativeInfinity, float.NaN, float.PositiveInfinity,
            new ArrayList { 1, double.NaN }, new Hashtable { { "x", float.NegativeInfinity } },
        };
        foreach (object value in values)
            Assert.IsNull(JsonCodec.Encode(value), value.GetType().Name);
    }

    [Test]
    public void WhatTheCodecWritesItReads()
    {
        object[] numbers = { double.MaxValue, -double.MaxValue, double.Epsilon, float.MaxValue, 1e15, 1e-5, ulong.MaxValue };
        foreach (object number in numbers)
        {
            string text = JsonCodec.Encode(new ArrayList { number });
            Assert.IsNotNull(text, number.ToString());
            ArrayList back = JsonCodec.Decode(text) as ArrayList;
            Assert.IsTrue(JsonCodec.LastDecodeSuccessful(), text);
            Assert.IsNotNull(back, text);
        }
        Assert.IsNull(JsonCodec.WriteObjectOrArray(new Hashtable { { "x", double.NaN } }));
        Assert.IsNull(JsonCodec.WriteObjectOrArray(new ArrayList { double.PositiveInfinity }));
    }

    [Test]
    public void ASaveDataTreeComesBackTheSame()
    {
        Hashtable root = new Hashtable();
        root["name"] = "Town \u00e9 \"one\"";
        root["level"] = 12.0;
        root["flags"] = new ArrayList { true, false, null, 0.5, -3.0 };
        Hashtable inner = new Hashtable();
        inner["list"] = new ArrayList { "a\nb", new Hashtable() };
        inner["empty"] = "";
        root["inner"] = inner;
        string text = JsonCodec.Encode(root);
        Assert.IsNotNull(text);
        AssertSameTree(root, JsonCodec.Decode(text));
        Assert.IsTrue(JsonCodec.LastDecodeSuccessful());
    }

    static void AssertSameTree(object expected, object actual)
    {
        if (expected is Hashtable)
        {
            Hashtable e = (Hashtable)expected;
            Hashtable a = actual as Hashtable;
            Assert.IsNotNull(a);
            Assert.AreEqual(e.Count, a.Count);
            foreach (DictionaryEntry entry in e)
            {
                Assert.IsTrue(a.ContainsKey(entry.Key), entry.Key.ToString());
                AssertSameTree(entry.Value, a[entry.Key]);
            }
        }
        else if (expected is ArrayList)
        {
            ArrayList e = (ArrayList)expected;
            ArrayList a = actual as ArrayList;
            Assert.IsNotNull(a);
            Assert.AreEqual(e.Count, a.Count);
            for (int i = 0; i < e.Count; i++)
                AssertSameTree(e[i], a[i]);
        }
        else
        {
            Assert.AreEqual(expected, actual);
        }
    }
}
