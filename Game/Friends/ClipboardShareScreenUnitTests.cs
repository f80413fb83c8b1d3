using NUnit.Framework;

// Where the invite mail's picture is looked for.
[TestFixture]
public class ClipboardShareScreenUnitTests
{
    [TestCase("/opt/game/Data", "/opt/game/invite_mail.png")]
    // Only the last folder named Data goes.
    [TestCase("/Data/game/Data", "/Data/game/invite_mail.png")]
    [TestCase("/opt/Database", "/opt/Database/invite_mail.png")]
    [TestCase("", "/invite_mail.png")]
    public void ThePictureLiesBesideTheDataFolder(string dataPath, string expected)
    {
        Assert.AreEqual(expected, ClipboardShareScreen.AttachmentPath(dataPath));
    }
}
