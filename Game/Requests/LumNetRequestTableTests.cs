using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using DurozTests;
using NUnit.Framework;

// Every command's request class held to the protocol server's command table and literal file:
// one table over the 139 commands per behaviour.
[TestFixture]
public class LumNetRequestTableTests
{
    const int CommandCount = 139;
    // A text that needs a plus, an escape of a reserved byte, two bytes of UTF-8 and an escape
    // of an unreserved-looking mark; its encoding in the server's hex case is EncodedSample.
    const string Sample = "a b&é~";

    static ProtocolTables Tables
    {
        get { return ProtocolTables.Instance; }
    }

    static string EncodedSample
    {
        get { return Hex("a+b%26%c3%a9%7e"); }
    }

    static string Hex(string lowerCase)
    {
        return Tables.InHexCase(lowerCase);
    }

    static IEnumerable<int> AllCommands()
    {
        return Enumerable.Range(0, CommandCount);
    }

    [Test]
    public void TheServerTableHasEveryCommandInOrder()
    {
        Assert.AreEqual(CommandCount, Tables.Commands.Count);
        for (int n = 0; n < CommandCount; n++)
            Assert.AreEqual(n, Tables.Commands[n].Number);
        Assert.AreEqual(CommandCount, Enum.GetValues(typeof(LumNetCommand)).Length);
    }

    [Test]
    public void EveryRowCreatesItsClassUnderItsEnumValueRouteAndApiName()
    {
        HashSet<string> apiNames = new HashSet<string>();
        foreach (ProtocolTables.Command row in Tables.Commands)
        {
            LumNetRequest request = LumNetRequestTable.Create(row.Number);
            string where = "command " + row.Number;
            Assert.AreEqual(row.Name + "Request", request.GetType().Name, where);
            Assert.AreEqual(row.Name, ((LumNetCommand)row.Number).ToString(), where);
            Assert.AreEqual((LumNetCommand)row.Number, request.command, where);
            Assert.AreEqual(row.Route, request.GetRouteFlag(), where);
            Assert.AreEqual(row.ApiName, request.GetApiName(), where);
            Assert.IsFalse(request.busy, where);
            apiNames.Add(request.GetApiName());
        }
        Assert.AreEqual(CommandCount, apiNames.Count, "the API names differ pairwise");
        Assert.AreEqual(1, (int)LumNetCommand.DeviceLogin);
        Assert.AreEqual(138, (int)LumNetCommand.ConnectionErrorReport);
    }

    [Test]
    public void ExactlyTheBackgroundCommandsHaveRouteFlagFalse()
    {
        HashSet<int> background = new HashSet<int>(new[] { 20, 21, 22, 26, 27, 28, 29, 30, 31, 64, 135, 136, 137, 138 }
            .Concat(Enumerable.Range(39, 22)));
        Assert.AreEqual(36, background.Count);
        foreach (int n in AllCommands())
            Assert.AreEqual(!background.Contains(n), LumNetRequestTable.Create(n).GetRouteFlag(), "command " + n);
    }

    [TestCase(139)]
    [TestCase(-1)]
    [TestCase(int.MaxValue)]
    public void CreateOutsideTheTableRaises(int command)
    {
        Assert.Throws<IndexOutOfRangeException>(() => LumNetRequestTable.Create(command));
    }

    [Test]
    public void OwnParametersAreTheTablesInWireOrderWithTheirKinds()
    {
        foreach (ProtocolTables.Command row in Tables.Commands)
        {
            List<PropertyInfo> properties = OwnParameters(LumNetRequestTable.Create(row.Number).GetType());
            Assert.AreEqual(row.Params.Select(p => p.Name).ToArray(), properties.Select(p => p.Name).ToArray(), "command " + row.Number);
            for (int i = 0; i < properties.Count; i++)
            {
                Assert.AreEqual(KindType(row.Params[i].Kind), properties[i].PropertyType, "command " + row.Number + " " + properties[i].Name);
                Assert.IsTrue(properties[i].CanRead && properties[i].CanWrite, "a getter and a setter: " + properties[i].Name);
            }
        }
    }

    // Parameters the command tables name by kind and order, independently of the server's table.
    [TestCase(1, "game_center_id:text device_id:text system_language:text device_generation:text")]
    [TestCase(11, "language:uint32")]
    [TestCase(26, "time:uint32")]
    [TestCase(44, "object_id:uint32 from_cell:int32 to_cell:int32 direction:int16 time:uint32")]
    [TestCase(61, "")]
    [TestCase(70, "present_id:int32 item_id:uint32 variant_id:uint32 prev_variant_id:uint32 time:uint32")]
    [TestCase(117, "language:int32")]
    [TestCase(124, "target_id:uint32 target_number:int16")]
    [TestCase(128, "language:int32 notify_enabled:uint32 device_token:text")]
    [TestCase(138, "error_text:text device_uid:text device_model:text")]
    public void ParametersOfChosenCommands(int command, string parameters)
    {
        List<PropertyInfo> properties = OwnParameters(LumNetRequestTable.Create(command).GetType());
        string[] expected = parameters.Length == 0 ? new string[0] : parameters.Split(' ');
        Assert.AreEqual(expected, properties.Select(p => p.Name + ":" + KindName(p.PropertyType)).ToArray());
        Assert.AreEqual(12 + expected.Length, Filled(command).ToArray().Length);
    }

    [Test]
    public void TheLiteralsHaveTheirLengthsAndTheConstantsTheirDefaults()
    {
        int[] lengths = { 10, 11, 17, 19, 18, 21, 18, 16, 16, 16, 18, 15 };
        string separator = Tables.Literals["pair_separator"];
        Assert.AreEqual(1, separator.Length);
        for (int i = 0; i < lengths.Length; i++)
        {
            string literal = Tables.CommonLiterals[i];
            Assert.AreEqual(lengths[i], literal.Length, literal);
            Assert.AreEqual(i != 0, literal.StartsWith(separator), literal);
            Assert.IsTrue(literal.EndsWith("="), literal);
        }
        Assert.AreEqual(12, Tables.Literals["signature_literal"].Length);
        Assert.AreEqual(12, Tables.Literals["signature_key"].Length);
        Assert.AreEqual(32, Tables.Literals["signature_suffix"].Length);
        Assert.AreEqual(1, Tables.Literals["seed_substitute"].Length);
        Assert.AreEqual(Tables.Literals["signature_key"], LumNetConstants.SignatureKey);
        Assert.AreEqual(Tables.Literals["signature_suffix"], LumNetConstants.SignatureSuffix);
    }

    [Test]
    public void TheParameterTextIsTheBaseTextThenTheOwnPairsUnderTheirLiterals()
    {
        foreach (ProtocolTables.Command row in Tables.Commands)
        {
            string expected = BaseText();
            for (int i = 0; i < row.Params.Count; i++)
                expected += Tables.Literals["pair_separator"] + Tables.PairNames[row.Params[i].Name] + "=" + ValueText(row.Params[i].Kind, i);
            string text = Filled(row.Number).ToParamString();
            Assert.AreEqual(expected, text, "command " + row.Number);
            Assert.IsFalse(text.EndsWith(Tables.Literals["pair_separator"]), "command " + row.Number);
        }
    }

    [Test]
    public void AParameterlessRequestSendsTheBaseTextAlone()
    {
        Assert.AreEqual(BaseText(), Filled(61).ToParamString());
        Assert.AreEqual(BaseText(), Filled(118).ToParamString());
    }

    [Test]
    public void ArrayFormIsTheBaseElementsThenTheOwnOnesBoxedAsTheirKinds()
    {
        foreach (ProtocolTables.Command row in Tables.Commands)
        {
            object[] array = Filled(row.Number).ToArray();
            List<object> expected = BaseElements();
            for (int i = 0; i < row.Params.Count; i++)
                expected.Add(Value(row.Params[i].Kind, i));
            AssertSameElements(expected.ToArray(), array, "command " + row.Number);
        }
    }

    [Test]
    public void ArrayFormRoundTripsThroughThePackerForEveryClass()
    {
        MsgPackPacker packer = new MsgPackPacker();
        foreach (int n in AllCommands())
        {
            LumNetRequest sent = Filled(n);
            object[] array = sent.ToArray();
            object[] unpacked = (object[])packer.Unpack(packer.Pack(array));
            LumNetRequest read = LumNetRequestTable.Create(n);
            int index = 0;
            read.FromArray(unpacked, ref index);
            Assert.AreEqual(array.Length, index, "command " + n);
            AssertSameElements(array, read.ToArray(), "command " + n);
        }
    }

    [Test]
    public void AnAbsentTextComesBackEmpty()
    {
        MsgPackPacker packer = new MsgPackPacker();
        foreach (ProtocolTables.Command row in Tables.Commands.Where(c => c.Params.Any(p => p.Kind == "text")))
        {
            LumNetRequest request = LumNetRequestTable.Create(row.Number);
            request.client_version = "3011";
            object[] unpacked = (object[])packer.Unpack(packer.Pack(request.ToArray()));
            LumNetRequest read = LumNetRequestTable.Create(row.Number);
            int index = 0;
            read.FromArray(unpacked, ref index);
            foreach (ProtocolTables.Param param in row.Params.Where(p => p.Kind == "text"))
                Assert.AreEqual("", Property(read, param.Name), "command " + row.Number + " " + param.Name);
        }
    }

    [Test]
    public void FromArrayConvertsNumbersAndTakesTextsOnlyFromRaws()
    {
        // Command 44: object_id, from_cell, to_cell, direction, time after the base.
        object[] values = BaseElements().ToArray().Concat(new object[] { null, true, 2.5, (byte)7, 3.5f }).ToArray();
        values[8] = 3011;
        MoveObjectRequest move = (MoveObjectRequest)LumNetRequestTable.Create(44);
        int index = 0;
        move.FromArray(values, ref index);
        Assert.AreEqual(17, index);
        Assert.AreEqual(0u, move.object_id);
        Assert.AreEqual(1, move.from_cell);
        Assert.AreEqual(2, move.to_cell);
        Assert.AreEqual((short)7, move.direction);
        Assert.AreEqual(4u, move.time);
        // A number where the base's text stands reads as the empty text.
        Assert.AreEqual("", move.client_version);

        values[15] = 70000;
        index = 0;
        Assert.Throws<OverflowException>(() => LumNetRequestTable.Create(44).FromArray(values, ref index));
        values[15] = new byte[] { 1 };
        index = 0;
        Assert.Throws<InvalidCastException>(() => LumNetRequestTable.Create(44).FromArray(values, ref index));
        values[16] = -1;
        values[15] = 0;
        index = 0;
        Assert.Throws<OverflowException>(() => LumNetRequestTable.Create(44).FromArray(values, ref index));
        index = 0;
        Assert.Throws<IndexOutOfRangeException>(() => LumNetRequestTable.Create(44).FromArray(values.Take(16).ToArray(), ref index));
    }

    [Test]
    public void AStringGivenStraightToFromArrayReadsAsTheEmptyText()
    {
        TextEntryRequest read = (TextEntryRequest)LumNetRequestTable.Create(18);
        int index = 0;
        read.FromArray(Filled(18).ToArray(), ref index);
        Assert.AreEqual(new[] { "", "", "" }, new[] { read.client_version, read.text_value, read.extra_text });
    }

    [Test]
    public void FromArrayStartsAtTheGivenIndex()
    {
        object[] values = new object[] { "before", "before" }.Concat(Filled(26).ToArray()).ToArray();
        LumNetRequest read = LumNetRequestTable.Create(26);
        int index = 2;
        read.FromArray(values, ref index);
        Assert.AreEqual(values.Length, index);
        Assert.AreEqual(Value("uint32", 0), ((TimeReportRequest)read).time);
    }

    [Test]
    public void ValidationHoldsEveryParameterToItsLimits()
    {
        foreach (ProtocolTables.Command row in Tables.Commands)
        {
            LumNetRequest request = Valid(row);
            Assert.IsTrue(request.IsValid(), "command " + row.Number + " within its limits");
            foreach (ProtocolTables.Param param in row.Params)
            {
                string where = "command " + row.Number + " " + param.Name;
                object kept = Property(request, param.Name);
                foreach (KeyValuePair<object, bool> probe in Probes(param))
                {
                    SetProperty(request, param.Name, probe.Key);
                    Assert.AreEqual(probe.Value, request.IsValid(), where + " = " + (probe.Key ?? "null"));
                }
                SetProperty(request, param.Name, kept);
            }
            request.client_version = null;
            Assert.IsFalse(request.IsValid(), "command " + row.Number + " without a client version");
            request.client_version = "";
            Assert.IsFalse(request.IsValid(), "command " + row.Number + " with an empty client version");
        }
    }

    // Limits the command tables give, independently of the server's table.
    [TestCase(33, "mode_flag", 2u, false)]
    [TestCase(33, "mode_flag", 0u, true)]
    [TestCase(33, "mode_flag", 1u, true)]
    [TestCase(46, "use_boost", 2u, false)]
    [TestCase(97, "first_draw", 2u, false)]
    [TestCase(128, "notify_enabled", 2u, false)]
    [TestCase(82, "list_page", 0, false)]
    [TestCase(117, "language", -1, false)]
    [TestCase(121, "player_level", (short)0, false)]
    [TestCase(121, "player_level", (short)-1, false)]
    [TestCase(18, "text_value", null, false)]
    [TestCase(18, "text_value", "", false)]
    [TestCase(18, "extra_text", "", true)]
    [TestCase(108, "twitter_user_id", "", false)]
    [TestCase(138, "error_text", "", false)]
    [TestCase(68, "time", 0u, true)]
    [TestCase(70, "present_id", -7, true)]
    public void ValidationOfChosenParameters(int command, string name, object value, bool valid)
    {
        LumNetRequest request = Valid(Tables.Commands[command]);
        SetProperty(request, name, value);
        Assert.AreEqual(valid, request.IsValid());
    }

    [Test]
    public void ARequestNobodyFilledFailsOnlyOnItsRequiredTextsAndLimits()
    {
        LumNetRequest place = LumNetRequestTable.Create(41);
        place.client_version = LumNetRequest.MakeClientVersion();
        Assert.IsTrue(place.IsValid());
        LumNetRequest entry = LumNetRequestTable.Create(18);
        entry.client_version = LumNetRequest.MakeClientVersion();
        Assert.IsFalse(entry.IsValid());
    }

    [TestCase(11, "language", 117)]
    [TestCase(11, "language", 128)]
    [TestCase(11, "language", 129)]
    [TestCase(20, "object_id", 100)]
    [TestCase(39, "object_id", 137)]
    [TestCase(18, "text_value", 79)]
    [TestCase(10, "link_code", 127)]
    [TestCase(31, "target_id", 124)]
    public void OneParameterNameIsOneLiteralAcrossCommands(int first, string name, int second)
    {
        Assert.AreEqual(PairOf(first, name), PairOf(second, name));
        Assert.AreEqual(Tables.Literals["pair_separator"] + Tables.PairNames[name] + "=", PairOf(first, name));
    }

    // The pair literal in front of the parameter's value in the command's parameter text.
    static string PairOf(int command, string name)
    {
        LumNetRequest request = LumNetRequestTable.Create(command);
        PropertyInfo property = request.GetType().GetProperty(name);
        string marker = "\u00a7";
        object value = property.PropertyType == typeof(string) ? (object)marker : Convert.ChangeType(9, property.PropertyType);
        property.SetValue(request, value, null);
        string text = request.ToParamString();
        string valueText = property.PropertyType == typeof(string) ? Hex("%c2%a7") : "9";
        int end = text.IndexOf("=" + valueText, StringComparison.Ordinal) + 1;
        int start = text.LastIndexOf(Tables.Literals["pair_separator"], end, StringComparison.Ordinal);
        return text.Substring(start, end - start);
    }

    static List<PropertyInfo> OwnParameters(Type type)
    {
        List<Type> chain = new List<Type>();
        for (Type t = type; t != typeof(LumNetRequest); t = t.BaseType)
            chain.Insert(0, t);
        List<PropertyInfo> properties = new List<PropertyInfo>();
        foreach (Type t in chain)
            properties.AddRange(t.GetProperties(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly).OrderBy(p => p.MetadataToken));
        return properties;
    }

    static Type KindType(string kind)
    {
        switch (kind)
        {
            case "uint32": return typeof(uint);
            case "int32": return typeof(int);
            case "int16": return typeof(short);
            default: return typeof(string);
        }
    }

    static string KindName(Type type)
    {
        return new[] { "uint32", "int32", "int16", "text" }.First(kind => KindType(kind) == type);
    }

    // A distinct value of each kind for the parameter at index i: the extremes of the kind.
    static object Value(string kind, int i)
    {
        switch (kind)
        {
            case "uint32": return uint.MaxValue - (uint)i;
            case "int32": return int.MinValue + i;
            case "int16": return (short)(short.MinValue + i);
            default: return Sample + i;
        }
    }

    static string ValueText(string kind, int i)
    {
        object value = Value(kind, i);
        return kind == "text" ? EncodedSample + i : Convert.ToString(value, System.Globalization.CultureInfo.InvariantCulture);
    }

    // Common values: every number a different one, the extremes among them.
    static List<object> BaseElements()
    {
        return new List<object> { -5, 4294967295u, 1u, 2u, 3u, 4u, 5u, 6u, "3011", 7u, 2147483648u, 4000000000u };
    }

    static string BaseText()
    {
        string[] values = { "-5", "4294967295", "1", "2", "3", "4", "5", "6", "3011", "7", "2147483648", "4000000000" };
        string text = "";
        for (int i = 0; i < values.Length; i++)
            text += Tables.CommonLiterals[i] + values[i];
        return text;
    }

    static readonly string[] CommonFields = {
        "reserved_head", "user_id", "setting_0", "setting_1", "setting_2", "setting_3", "setting_4", "setting_5",
        "client_version", "setting_6", "setting_7", "reserved_tail" };

    // A request with the common values and a distinct value in each own parameter.
    static LumNetRequest Filled(int command)
    {
        LumNetRequest request = LumNetRequestTable.Create(command);
        List<object> common = BaseElements();
        for (int i = 0; i < CommonFields.Length; i++)
            typeof(LumNetRequest).GetField(CommonFields[i]).SetValue(request, common[i]);
        List<ProtocolTables.Param> parameters = Tables.Commands[command].Params;
        for (int i = 0; i < parameters.Count; i++)
            SetProperty(request, parameters[i].Name, Value(parameters[i].Kind, i));
        return request;
    }

    // A request whose every parameter sits at its lower limit, every text a letter.
    static LumNetRequest Valid(ProtocolTables.Command row)
    {
        LumNetRequest request = LumNetRequestTable.Create(row.Number);
        request.client_version = LumNetRequest.MakeClientVersion();
        foreach (ProtocolTables.Param param in row.Params)
            SetProperty(request, param.Name, param.Kind == "text" ? (object)"x" : Number(param.Kind, param.Min));
        return request;
    }

    static object Number(string kind, long value)
    {
        return Convert.ChangeType(value, KindType(kind));
    }

    // Values next to and at the parameter's limits, each with whether it is valid.
    static IEnumerable<KeyValuePair<object, bool>> Probes(ProtocolTables.Param param)
    {
        if (param.Kind == "text")
        {
            yield return new KeyValuePair<object, bool>(null, !param.Required);
            yield return new KeyValuePair<object, bool>("", !param.Required);
            yield return new KeyValuePair<object, bool>(Sample, true);
            yield break;
        }
        Type type = KindType(param.Kind);
        long kindMin = Convert.ToInt64(type.GetField("MinValue").GetValue(null));
        long kindMax = Convert.ToInt64(type.GetField("MaxValue").GetValue(null));
        yield return new KeyValuePair<object, bool>(Number(param.Kind, param.Min), true);
        yield return new KeyValuePair<object, bool>(Number(param.Kind, param.Max), true);
        if (param.Min > kindMin)
            yield return new KeyValuePair<object, bool>(Number(param.Kind, param.Min - 1), false);
        if (param.Max < kindMax)
            yield return new KeyValuePair<object, bool>(Number(param.Kind, param.Max + 1), false);
        yield return new KeyValuePair<object, bool>(Number(param.Kind, kindMin), param.Min == kindMin);
        yield return new KeyValuePair<object, bool>(Number(param.Kind, kindMax), param.Max == kindMax);
    }

    static object Property(LumNetRequest request, string name)
    {
        return request.GetType().GetProperty(name).GetValue(request, null);
    }

    static void SetProperty(LumNetRequest request, string name, object value)
    {
        request.GetType().GetProperty(name).SetValue(request, value, null);
    }

    static void AssertSameElements(object[] expected, object[] actual, string where)
    {
        Assert.AreEqual(expected.Length, actual.Length, where);
        for (int i = 0; i < expected.Length; i++)
        {
            Assert.AreEqual(expected[i] == null ? null : expected[i].GetType(), actual[i] == null ? null : actual[i].GetType(), where + " element " + i);
            Assert.AreEqual(expected[i], actual[i], where + " element " + i);
        }
    }
}
