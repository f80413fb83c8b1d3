using NUnit.Framework;

// The game's NUnit tests run where no game object can be made: each of them gets a text table
// without an object, filled through the test entries.
[SetUpFixture]
public class UnboundTextTableForAllTests
{
    [SetUp]
    public void UseUnboundTable()
    {
        TextTable.UseUnboundForTests(true);
    }

    [TearDown]
    public void ForgetUnboundTable()
    {
        TextTable.UseUnboundForTests(false);
    }
}

[TestFixture]
public class TextTableTests
{
    [Test]
    public void LookupsAnswerTheKeyWhenNoTextIsSetAndNullForNull()
    {
        TextTable table = TextTable.Instance;
        table.Clear();
        Assert.AreEqual("title", table.Get("title"));
        Assert.IsNull(table.Get(null));
        table.Set("title", "Town");
        Assert.AreEqual("Town", TextTable.Instance.Get("title"));
        table.Clear();
        Assert.AreEqual("title", table.Get("title"));
    }

    [Test]
    public void EscapesBecomeLineBreaksAndTheSourceStays()
    {
        var source = new System.Collections.Generic.Dictionary<string, string> { { "a", "one\\ntwo\\nthree" }, { "b", "plain" } };
        var parsed = TextTable.Instance.ParseTable(source);
        Assert.AreEqual("one\ntwo\nthree", parsed["a"]);
        Assert.AreEqual("plain", parsed["b"]);
        Assert.AreEqual("one\\ntwo\\nthree", source["a"]);
    }
}
