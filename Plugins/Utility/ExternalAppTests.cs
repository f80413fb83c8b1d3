using NUnit.Framework;

[TestFixture]
public class ExternalAppTests
{
    [Test]
    public void UrlEncodingKeepsOnlyLettersDigitsAndThreeMarksAndWritesUtf8BytesInUpperCaseHex()
    {
        string[,] cases = {
            { "a b~", "a%20b%7E" },
            { "\u00e9", "%C3%A9" },
            { "-._", "-._" },
            { "*", "%2A" },
            { "", "" },
            { "AZaz09", "AZaz09" },
            { "a+b=c&d/e?", "a%2Bb%3Dc%26d%2Fe%3F" },
            { "\u6f22\U0001F600", "%E6%BC%A2%F0%9F%98%80" },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
            Assert.AreEqual(cases[i, 1], ExternalApp.UrlEncode(cases[i, 0]), cases[i, 0]);
    }
}
