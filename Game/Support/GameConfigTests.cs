using System;
using System.Security.Cryptography;
using System.Text;
using DurozTests;
using NUnit.Framework;

[TestFixture]
public class GameConfigTests
{
    static byte[] StoredKey()
    {
        return Encoding.UTF8.GetBytes(GameConfig.StoredValueKeyText);
    }

    [Test]
    public void TheKeyTextsAreTheServersAndUsableByTheirCiphers()
    {
        ProtocolTables tables = ProtocolTables.Instance;
        Assert.AreEqual(tables.Literals["queue_key"], GameConfig.QueueKeyText);
        Assert.AreEqual(tables.Literals["data_key"], GameConfig.MasterKeyText);
        foreach (string desKeyText in new[] { GameConfig.QueueKeyText, GameConfig.StoredValueKeyText })
        {
            byte[] key = Encoding.UTF8.GetBytes(desKeyText);
            Assert.AreEqual(8, key.Length);
            Assert.IsFalse(DES.IsWeakKey(key));
            Assert.IsFalse(DES.IsSemiWeakKey(key));
        }
        foreach (string tripleKeyText in new[] { GameConfig.MasterKeyText, GameConfig.SaveKeyText })
        {
            Assert.AreEqual(64, tripleKeyText.Length);
            Assert.IsFalse(TripleDES.IsWeakKey(SecureFile.DeriveKey(tripleKeyText, 24)));
        }
    }

    [Test]
    public void TheVersionAndSwitchesAreTheBuildsOwn()
    {
        Assert.AreEqual(30, AppVersion.Major);
        Assert.AreEqual(11, AppVersion.Minor);
        Assert.AreEqual(10, AppVersion.Build);
        Assert.IsTrue(GameConfig.OfferWallEnabled);
    }

    [Test]
    public void AStoredValueIsDecipheredOnceAndThenKept()
    {
        Assert.IsNull(Environment.GetEnvironmentVariable(GameConfig.StoredTextASetting));
        byte[] original = GameConfig.StoredValues[0];
        try
        {
            // This build ships the enciphered empty text.
            Assert.AreEqual("", GameConfig.GetStoredTextA());
            GameConfig.StoredValues[0] = CryptoUtil.DesEncrypt(StoredKey(), Encoding.UTF8.GetBytes("consumer \u00e9"));
            Assert.AreEqual("consumer \u00e9", GameConfig.GetStoredTextA());
            GameConfig.StoredValues[0] = CryptoUtil.DesEncrypt(StoredKey(), Encoding.UTF8.GetBytes("changed"));
            Assert.AreEqual("consumer \u00e9", GameConfig.GetStoredTextA());
        }
        finally
        {
            GameConfig.StoredValues[0] = original;
        }
    }

    [Test]
    public void ASettingGivesAStoredValueInPlaceOfTheBuiltInOne()
    {
        Environment.SetEnvironmentVariable(GameConfig.StoredTextCSetting, "deployment value");
        try
        {
            Assert.AreEqual("deployment value", GameConfig.GetStoredTextC());
        }
        finally
        {
            Environment.SetEnvironmentVariable(GameConfig.StoredTextCSetting, null);
        }
        Assert.AreEqual("", GameConfig.GetStoredTextD());
    }
}
