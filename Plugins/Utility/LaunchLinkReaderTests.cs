using NUnit.Framework;

[TestFixture]
public class LaunchLinkReaderTests
{
    [TestCase("duroz://open?code=A1B2", "code", "A1B2")]
    [TestCase("duroz://open?x=1&code=A%20B&code=second", "code", "A B")]
    [TestCase("duroz://open?codex=1&xcode=2", "code", "")]
    [TestCase("duroz://open?code", "code", "")]
    [TestCase("duroz://open?code=v#code=w", "code", "v")]
    [TestCase("duroz://open/code=v", "code", "")]
    [TestCase("", "code", "")]
    [TestCase("duroz://open?code=%zz", "code", "%zz")]
    public void TheParameterIsTakenFromTheQueryOnly(string url, string name, string expected)
    {
        Assert.AreEqual(expected, LaunchLinkReader.ParameterOf(url, name));
    }
}
