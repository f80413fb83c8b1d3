using System.Security.Cryptography;
using System.Text;
using DurozTests;
using NUnit.Framework;

[TestFixture]
public class GameConfigTests
{
    [Test]
    public void TheKeyTextsAreTheServersAndUsableByTheirCiphers()
    {
        ProtocolTables tables = ProtocolTables.Instance;
        Assert.AreEqual(tables.Literals["queue_key"], GameConfig.QueueKeyText);
        Assert.AreEqual(tables.Literals["data_key"], GameConfig.MasterKeyText);
        byte[] queueKey = Encoding.UTF8.GetBytes(GameConfig.QueueKeyText);
        Assert.AreEqual(8, queueKey.Length);
        Assert.IsFalse(DES.IsWeakKey(queueKey));
        Assert.IsFalse(DES.IsSemiWeakKey(queueKey));
        Assert.AreEqual(64, GameConfig.MasterKeyText.Length);
        Assert.IsFalse(TripleDES.IsWeakKey(SecureFile.DeriveKey(GameConfig.MasterKeyText, 24)));
    }
}
