using System;
using System.Collections.Generic;
using System.Linq;
using DurozTests;
using NUnit.Framework;

// The result table against what the server sends, its kinds, keys and messages.
[TestFixture]
public class ServerResultTextTests
{
    static ProtocolTables Tables
    {
        get { return ProtocolTables.Instance; }
    }

    static readonly int[] Positions = Enumerable.Range(0, 219).ToArray();

    static ServerResultCode Code(int position)
    {
        return (ServerResultCode)position;
    }

    [SetUp]
    [TearDown]
    public void NoTexts()
    {
        TextTable.Instance.Clear();
    }

    [Test]
    public void TheNumbersAreTheServersAndEachHoldsTheMask()
    {
        Assert.AreEqual(219, ServerResultText.Count);
        CollectionAssert.AreEqual(Positions, Enum.GetValues(typeof(ServerResultCode)).Cast<int>().OrderBy(p => p).ToArray());
        Assert.AreEqual(219, Tables.ResultNumbers.Count);
        uint mask = ServerResultText.GetServerCode(ServerResultCode.Error);
        Assert.AreNotEqual(0u, mask);
        foreach (int p in Positions)
        {
            uint number = ServerResultText.GetServerCode(Code(p));
            Assert.AreEqual(Tables.ResultNumbers[p], number, "position " + p);
            Assert.AreEqual(mask, number & mask, "position " + p + " lacks a bit of the error mask");
        }
        Assert.AreEqual(0u, uint.Parse(Tables.Literals["success_number"]) & mask, "the success number holds a mask bit");
        Assert.AreEqual(219, Positions.Select(p => ServerResultText.GetServerCode(Code(p))).Distinct().Count());
    }

    // The kinds by position, written out as the table of outcomes lists them.
    [Test]
    public void EachPositionHasItsKind()
    {
        Dictionary<int, ServerResultKind> expected = new Dictionary<int, ServerResultKind>();
        expected[13] = ServerResultKind.Maintenance;
        expected[14] = ServerResultKind.Title;
        expected[6] = ServerResultKind.Handled;
        foreach (int p in new[] { 1, 2, 30, 33, 36, 40, 43, 46, 49, 113, 132, 133, 153, 165, 166, 167, 168, 169, 173, 176, 177, 178, 179, 189 })
            expected[p] = ServerResultKind.Message;
        for (int p = 15; p <= 21; p++)
            expected[p] = ServerResultKind.SaveThenTitle;
        foreach (int p in new[] { 146, 157, 158, 159, 160, 161, 181, 204 })
            expected[p] = ServerResultKind.Silent;
        Assert.AreEqual(42, expected.Count);
        foreach (int p in Positions)
        {
            ServerResultKind kind;
            if (!expected.TryGetValue(p, out kind))
                kind = ServerResultKind.Fallback;
            Assert.AreEqual(kind, ServerResultText.GetKind(Code(p)), "position " + p);
        }
        int[] counts = new int[8];
        foreach (int p in Positions)
            counts[(int)ServerResultText.GetKind(Code(p))]++;
        CollectionAssert.AreEqual(new[] { 1, 1, 24, 177, 7, 0, 1, 8 }, counts);
    }

    [Test]
    public void EachPositionHasTheKeyOfItsGroup()
    {
        Dictionary<int, string> group = new Dictionary<int, string>();
        Action<string, int[]> add = (name, positions) => {
            foreach (int p in positions)
            {
                Assert.IsFalse(group.ContainsKey(p), "position " + p + " in two groups");
                group[p] = name;
            }
        };
        add("connection_failure", new[] { 1, 2, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 177, 178, 179, 181 });
        add("shared_2", new[] { 0, 3, 4, 5, 8, 9, 12, 128, 129, 130, 131, 160, 180 });
        add("shared_3", new[] { 7, 14, 15, 16, 17, 18, 19, 20, 21 });
        add("shared_4", new[] { 33, 40, 176 });
        add("shared_5", new[] { 132, 133, 134 });
        add("shared_6", new[] { 10, 11 });
        foreach (int p in new[] { 6, 13, 25, 30, 36, 77, 165, 166, 167, 168, 169 })
            add("own_" + p, new[] { p });
        Assert.AreEqual(58, group.Count);

        foreach (int p in Positions)
        {
            string name;
            if (!group.TryGetValue(p, out name))
                name = "common_error";
            Assert.AreEqual(Tables.TextKeys[name], ServerResultText.GetTextKey(Code(p)), "position " + p + " (" + name + ")");
        }
        string[] keys = Positions.Select(p => ServerResultText.GetTextKey(Code(p))).Distinct().ToArray();
        Assert.AreEqual(18, keys.Length);
        Assert.IsTrue(keys.All(k => k.Length == 20), string.Join(", ", keys));
        Assert.AreEqual(161, Positions.Count(p => ServerResultText.GetTextKey(Code(p)) == Tables.TextKeys["common_error"]));
        Assert.AreEqual(Tables.TextKeys["connection_failure"], ServerResultText.ConnectionFailureKey);
    }

    [Test]
    public void ThereAre201DescriptionsAndNoneIsEmpty()
    {
        string[] descriptions = Positions.Select(p => ServerResultText.GetDescription(Code(p))).ToArray();
        Assert.IsTrue(descriptions.All(d => !string.IsNullOrEmpty(d)));
        Assert.AreEqual(201, descriptions.Distinct().Count());
    }

    [Test]
    public void ANumberGivesItsPositionAndAnUnknownOneGivesPosition3()
    {
        foreach (int p in Positions)
            Assert.AreEqual(Code(p), ServerResultText.ToResultCode(Tables.ResultNumbers[p]));
        uint mask = Tables.ResultNumbers[0];
        foreach (uint unknown in new uint[] { 0, 1, 218, mask | 219, mask | 0xffff, uint.MaxValue, mask << 1 })
            Assert.AreEqual(ServerResultCode.Unknown, ServerResultText.ToResultCode(unknown), "number " + unknown);
        Assert.AreEqual(3, (int)ServerResultCode.Unknown);
    }

    // The number each message of a kind other than 2 ends with.
    static string Number(int position)
    {
        return " (" + Tables.ResultNumbers[position] + ")";
    }

    [Test]
    public void MessagesAreTheKeysTextWithTheNumberUnlessTheKindIsMessage()
    {
        TextTable.Instance.Set(Tables.TextKeys["connection_failure"], "Cannot reach the town hall.");
        TextTable.Instance.Set(Tables.TextKeys["own_13"], "The town is being tidied up.");
        TextTable.Instance.Set(Tables.TextKeys["shared_3"], "Please start again.");
        TextTable.Instance.Set(Tables.TextKeys["shared_2"], "Something went wrong.");

        Assert.AreEqual("Cannot reach the town hall.", ServerResultText.GetMessage(Code(1)));
        Assert.AreEqual("The town is being tidied up. (65549)", ServerResultText.GetMessage(Code(13)));
        Assert.AreEqual("Please start again." + Number(14), ServerResultText.GetMessage(Code(14)));
        // Kind 3 of the connection failure key carries its number, kind 7 too.
        Assert.AreEqual("Cannot reach the town hall." + Number(135), ServerResultText.GetMessage(Code(135)));
        Assert.AreEqual("Cannot reach the town hall." + Number(181), ServerResultText.GetMessage(Code(181)));
        // An unknown number: the second shared key with entry 3's number, not the one sent.
        Assert.AreEqual("Something went wrong." + Number(3), ServerResultText.GetMessage(ServerResultText.ToResultCode(123456)));
    }

    [Test]
    public void AKeyWithoutATextIsTheMessageItself()
    {
        foreach (int p in Positions)
        {
            ServerResultCode code = Code(p);
            string key = ServerResultText.GetTextKey(code);
            string expected = ServerResultText.GetKind(code) == ServerResultKind.Message ? key : key + Number(p);
            Assert.AreEqual(expected, ServerResultText.GetMessage(code), "position " + p);
        }
    }

    [Test]
    public void ARequestsOwnTextWinsOverTheTables()
    {
        LumNetRequest request = LumNetRequestTable.Create(17);
        request.result_texts[Code(14)] = "Your own words.";
        request.result_texts[Code(1)] = "";
        Assert.AreEqual("Your own words.", request.GetResultText(Code(14)));
        Assert.AreEqual("", request.GetResultText(Code(1)));
        TextTable.Instance.Set(Tables.TextKeys["own_13"], "Tidying.");
        Assert.AreEqual("Tidying. (65549)", request.GetResultText(Code(13)));
        Assert.AreEqual(ServerResultText.GetMessage(Code(15)), request.GetResultText(Code(15)));
    }

    [Test]
    public void OnlyTheFiveHandledCodesAreHandled()
    {
        LumNetRequest request = LumNetRequestTable.Create(17);
        int[] handled = Positions.Where(p => request.IsHandledCode(Code(p))).ToArray();
        CollectionAssert.AreEqual(new[] { 6, 25, 177, 178, 179 }, handled);
        Assert.IsFalse(request.IsHandledCode((ServerResultCode)219));
    }
}
