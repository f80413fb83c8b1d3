using NUnit.Framework;

// Typed sequences, each character filtered against the text built so far.
[TestFixture]
public class UICharFilterTests
{
    static string Type(UICharFilterRule rule, string typed)
    {
        string text = "";
        foreach (char c in typed)
        {
            char accepted = UICharFilter.Apply(rule, text, c);
            if (accepted != 0)
                text += accepted;
        }
        return text;
    }

    [Test]
    public void EachRuleKeepsAndChangesWhatItShould()
    {
        object[,] cases =
        {
            { UICharFilterRule.Integer, "-5-", "-5" },
            { UICharFilterRule.Integer, "5-", "5" },
            { UICharFilterRule.Integer, "1.5a", "15" },
            { UICharFilterRule.Decimal, ".5.", ".5" },
            { UICharFilterRule.Decimal, "-1.2.3-", "-1.23" },
            { UICharFilterRule.Alphanumeric, "aZ_9\u00E9 ", "aZ9" },
            { UICharFilterRule.LowercaseId, "AbC1_", "abc1" },
            { UICharFilterRule.PersonName, "jOHN o'NEIL", "John O'Neil" },
            { UICharFilterRule.PersonName, "ann o''neil", "Ann O'neil" },
            { UICharFilterRule.PersonName, "a  b' c'd 7", "A B'cd " },
            { UICharFilterRule.PersonName, "'x", "X" },
            { UICharFilterRule.None, "any \u00E9_!", "any \u00E9_!" },
            { (UICharFilterRule)9, "abc", "" },
        };
        for (int i = 0; i < cases.GetLength(0); i++)
        {
            UICharFilterRule rule = (UICharFilterRule)cases[i, 0];
            Assert.AreEqual((string)cases[i, 2], Type(rule, (string)cases[i, 1]), rule + " typing " + cases[i, 1]);
        }
    }
}
