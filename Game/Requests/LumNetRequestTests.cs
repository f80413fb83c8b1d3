using System;
using System.Globalization;
using System.Linq;
using System.Security.Cryptography;
using System.Text;
using System.Threading;
using DurozTests;
using NUnit.Framework;

// What every request does alike: its defaults, the value encoding, the digest, the range checks
// and the signed body.
[TestFixture]
public class LumNetRequestTests
{
    static ProtocolTables Tables
    {
        get { return ProtocolTables.Instance; }
    }

    [SetUp]
    public void NoReplyYet()
    {
        LumNetDataStore.Instance.last_header = null;
        EngineLog.TakeEntries();
    }

    [TearDown]
    public void ForgetTheReply()
    {
        LumNetDataStore.Instance.last_header = null;
    }

    [Test]
    public void ANewRequestHasTheDefaultsOfItsBase()
    {
        LumNetRequest request = LumNetRequestTable.Create(44);
        Assert.AreEqual(new[] { 25, 6, 177, 178, 179 }, request.handled_codes.Select(code => (int)code).ToArray());
        Assert.IsNotNull(request.result_texts);
        Assert.AreEqual(0, request.result_texts.Count);
        Assert.IsNull(request.callback);
        Assert.IsNull(request.response);
        Assert.IsNull(request.client_version);
        Assert.IsFalse(request.busy || request.failed || request.retry_confirm);
        Assert.AreEqual(0, request.queue_flag);
        Assert.AreEqual(0, request.reserved_head);
        Assert.AreEqual(new uint[10], new[] { request.user_id, request.setting_0, request.setting_1, request.setting_2,
            request.setting_3, request.setting_4, request.setting_5, request.setting_6, request.setting_7, request.reserved_tail });
        Assert.AreEqual("", request.GetExtraParams());
        Assert.AreEqual("", new LumNetRequest().GetApiName());
        Assert.IsTrue(new LumNetRequest().GetRouteFlag());
    }

    [Test]
    public void TheClientVersionIsMajorThenMinor()
    {
        Assert.AreEqual("3011", LumNetRequest.MakeClientVersion());
        Assert.AreEqual(10, AppVersion.Build);
    }

    [TestCase("a b&é~", "a+b%26%c3%a9%7e")]
    [TestCase("-._09AZaz", "-._09AZaz")]
    [TestCase("*", "%2a")]
    [TestCase("/", "%2f")]
    [TestCase("+=%", "%2b%3d%25")]
    [TestCase("\U0001F600", "%f0%9f%98%80")]
    [TestCase("\u00ff\u0100", "%c3%bf%c4%80")]
    [TestCase("", "")]
    [TestCase(null, "")]
    public void UrlEncodeFormEncodesTheUtf8Bytes(string text, string lowerCaseEscapes)
    {
        Assert.AreEqual(Tables.InHexCase(lowerCaseEscapes), LumNetRequest.UrlEncode(text));
    }

    [Test]
    public void UrlEncodeKeepsOnlyTheUnreservedAsciiCharacters()
    {
        for (int c = 0; c < 128; c++)
        {
            string text = ((char)c).ToString();
            string encoded = LumNetRequest.UrlEncode(text);
            if (char.IsLetterOrDigit((char)c) || c == '-' || c == '.' || c == '_')
                Assert.AreEqual(text, encoded);
            else if (c == ' ')
                Assert.AreEqual("+", encoded);
            else
                Assert.AreEqual(Tables.InHexCase("%" + c.ToString("x2", CultureInfo.InvariantCulture)), encoded, "character " + c);
        }
    }

    [TestCase("abc", "900150983cd24fb0d6963f7d28e17f72")]
    [TestCase("", "d41d8cd98f00b204e9800998ecf8427e")]
    [TestCase(null, "d41d8cd98f00b204e9800998ecf8427e")]
    [TestCase("é", "66ddcd97cfdeabb2f6fb8a999b4bc76f")]
    public void Md5HexWritesTheDigestInTheEscapesHexCase(string text, string lowerCaseDigest)
    {
        Assert.AreEqual(InHexCase(lowerCaseDigest), LumNetRequest.Md5Hex(text));
    }

    [Test]
    public void CheckRangeIncludesItsBoundsAndComparesUnsignedTypesUnsigned()
    {
        foreach (bool required in new[] { false, true })
        {
            Assert.IsTrue(LumNetRequest.CheckRange((sbyte)-128, required, sbyte.MinValue, sbyte.MaxValue));
            Assert.IsFalse(LumNetRequest.CheckRange((sbyte)5, required, (sbyte)6, (sbyte)7));
            Assert.IsTrue(LumNetRequest.CheckRange((byte)200, required, (byte)1, byte.MaxValue));
            Assert.IsFalse(LumNetRequest.CheckRange((byte)200, required, (byte)0, (byte)100));
            Assert.IsTrue(LumNetRequest.CheckRange('\uffff', required, 'a', '\uffff'));
            Assert.IsFalse(LumNetRequest.CheckRange('a', required, 'b', 'z'));
            Assert.IsTrue(LumNetRequest.CheckRange((short)-32768, required, short.MinValue, short.MaxValue));
            Assert.IsFalse(LumNetRequest.CheckRange((short)0, required, (short)1, short.MaxValue));
            Assert.IsFalse(LumNetRequest.CheckRange((short)-1, required, (short)1, short.MaxValue));
            Assert.IsTrue(LumNetRequest.CheckRange((ushort)40000, required, (ushort)1, ushort.MaxValue));
            Assert.IsFalse(LumNetRequest.CheckRange((ushort)2, required, (ushort)0, (ushort)1));
            Assert.IsTrue(LumNetRequest.CheckRange(1, required, 1, int.MaxValue));
            Assert.IsTrue(LumNetRequest.CheckRange(int.MaxValue, required, 1, int.MaxValue));
            Assert.IsFalse(LumNetRequest.CheckRange(0, required, 1, int.MaxValue));
            Assert.IsFalse(LumNetRequest.CheckRange(-1, required, 0, int.MaxValue));
            Assert.IsTrue(LumNetRequest.CheckRange(2147483648u, required, 1u, uint.MaxValue));
            Assert.IsTrue(LumNetRequest.CheckRange(1u, required, 0u, 1u));
            Assert.IsFalse(LumNetRequest.CheckRange(2u, required, 0u, 1u));
            Assert.IsTrue(LumNetRequest.CheckRange(long.MinValue, required, long.MinValue, long.MaxValue));
            Assert.IsFalse(LumNetRequest.CheckRange(-1L, required, 0L, 10L));
            Assert.IsTrue(LumNetRequest.CheckRange(9223372036854775808ul, required, 1ul, ulong.MaxValue));
            Assert.IsFalse(LumNetRequest.CheckRange(11ul, required, 0ul, 10ul));
            Assert.IsTrue(LumNetRequest.CheckRange(1.5f, required, 1f, 2f));
            Assert.IsTrue(LumNetRequest.CheckRange(2f, required, 1f, 2f));
            Assert.IsFalse(LumNetRequest.CheckRange(2.0001f, required, 1f, 2f));
            Assert.IsFalse(LumNetRequest.CheckRange(float.NaN, required, float.NegativeInfinity, float.PositiveInfinity));
        }
    }

    [TestCase(null, false, true)]
    [TestCase("", false, true)]
    [TestCase(null, true, false)]
    [TestCase("", true, false)]
    [TestCase("x", true, true)]
    public void CheckTextFailsOnlyARequiredAbsentOrEmptyText(string value, bool required, bool valid)
    {
        Assert.AreEqual(valid, LumNetRequest.CheckText(value, required));
    }

    [Test]
    public void BeforeAnyReplyEveryCommandSignsWithTheSubstitute()
    {
        for (int n = 0; n < 139; n++)
            AssertSignedWith(Filled(n), Tables.Literals["seed_substitute"]);
    }

    [Test]
    public void AfterAReplyTheCommandsAfterTheLoginSignWithItsSeed()
    {
        LumNetDataStore.Instance.last_header = new result_info { sign_seed = 77 };
        for (int n = 0; n < 139; n++)
        {
            bool beforeLogin = n == 0 || n == 1 || n == 2 || n == 4;
            AssertSignedWith(Filled(n), beforeLogin ? Tables.Literals["seed_substitute"] : "77");
        }
        LumNetDataStore.Instance.last_header = new result_info { sign_seed = -5 };
        AssertSignedWith(Filled(3), "-5");
        LumNetDataStore.Instance.last_header = null;
        AssertSignedWith(Filled(3), Tables.Literals["seed_substitute"]);
    }

    [Test]
    public void TheSignatureDoesNotDependOnTheCulture()
    {
        LumNetRequest request = Filled(18);
        ((TextEntryRequest)request).text_value = "IŞIK Ist";
        ((TextEntryRequest)request).extra_text = "DIŞ I";
        LumNetDataStore.Instance.last_header = new result_info { sign_seed = 12 };
        string invariant = request.BuildBody();
        CultureInfo culture = Thread.CurrentThread.CurrentCulture;
        try
        {
            Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
            // The culture lower-cases "I" to a dotless letter: the text would sign otherwise.
            Assert.AreNotEqual("i", "I".ToLower());
            Assert.AreEqual(invariant, request.BuildBody());
            AssertSignedWith(request, "12");
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = culture;
        }
    }

    [Test]
    public void SigningLogsALineThatShowsNeitherSecret()
    {
        LumNetDataStore.Instance.last_header = new result_info { sign_seed = 77 };
        for (int n = 0; n < 139; n++)
            Filled(n).BuildBody();
        string[] entries = EngineLog.TakeEntries();
        Assert.AreEqual(139, entries.Length, string.Join("\n", entries));
        foreach (string entry in entries)
        {
            StringAssert.DoesNotContain(LumNetConstants.SignatureKey, entry);
            StringAssert.DoesNotContain(LumNetConstants.SignatureSuffix, entry);
        }
    }

    [Test]
    public void TheSecretsAreSettings()
    {
        string key = LumNetConstants.SignatureKey;
        string suffix = LumNetConstants.SignatureSuffix;
        try
        {
            LumNetConstants.SignatureKey = "OtherKey0000";
            LumNetConstants.SignatureSuffix = "OtherSuffix";
            AssertSignedWith(Filled(3), Tables.Literals["seed_substitute"]);
        }
        finally
        {
            LumNetConstants.SignatureKey = key;
            LumNetConstants.SignatureSuffix = suffix;
        }
    }

    // The body is the parameter text, the signature literal and the digest of the lower-cased
    // text with the key, the seed text and the suffix.
    static void AssertSignedWith(LumNetRequest request, string seed)
    {
        string parameters = request.ToParamString();
        string signed = parameters.ToLowerInvariant() + LumNetConstants.SignatureKey + seed + LumNetConstants.SignatureSuffix;
        string digest;
        using (MD5 md5 = MD5.Create())
            digest = BitConverter.ToString(md5.ComputeHash(Encoding.UTF8.GetBytes(signed))).Replace("-", "").ToLowerInvariant();
        Assert.AreEqual(parameters + Tables.Literals["signature_literal"] + InHexCase(digest), request.BuildBody(), "command " + (int)request.command);
    }

    static string InHexCase(string lowerCaseDigits)
    {
        return Tables.Literals["hex_case"] == "upper" ? lowerCaseDigits.ToUpperInvariant() : lowerCaseDigits;
    }

    // A request with every own parameter set: texts with capitals, blanks and escapes.
    static LumNetRequest Filled(int command)
    {
        LumNetRequest request = LumNetRequestTable.Create(command);
        request.client_version = LumNetRequest.MakeClientVersion();
        request.user_id = 4294967295u;
        request.reserved_head = -5;
        foreach (ProtocolTables.Param param in Tables.Commands[command].Params)
        {
            object value = param.Kind == "text" ? (object)"Mixed Case & é" : Convert.ChangeType(param.Max, KindType(param.Kind));
            request.GetType().GetProperty(param.Name).SetValue(request, value, null);
        }
        return request;
    }

    static Type KindType(string kind)
    {
        return kind == "uint32" ? typeof(uint) : kind == "int32" ? typeof(int) : typeof(short);
    }
}
