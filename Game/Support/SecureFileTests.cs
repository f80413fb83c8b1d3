using System;
using System.IO;
using System.Security.Cryptography;
using System.Text;
using DurozTests;
using NUnit.Framework;

[TestFixture]
public class SecureFileTests
{
    [TestCase("abc", 8, "6163656466686769")]
    [TestCase("abc", 24, "61636564666867696b6a6c6e6d6f7170727473757776787a")]
    [TestCase("\u3042", 8, "4243444546474849")]
    [TestCase("\u3042\u00ff", 4, "42004402")]
    public void DeriveKeyAddsTheIndexToTheLowByteOfEachCodeUnit(string keyText, int length, string hex)
    {
        Assert.AreEqual(hex, ProtocolFiles.ToHex(SecureFile.DeriveKey(keyText, length)));
    }

    [Test]
    public void AnEmptyKeyTextDerivesNoKey()
    {
        Assert.Throws<DivideByZeroException>(() => SecureFile.DeriveKey("", 8));
        Assert.Throws<DivideByZeroException>(() => SecureFile.DecryptBytes("", new byte[8]));
    }

    // The server's TripleDES under its own key derivation, for plaintexts around the block size.
    [TestCase(0)]
    [TestCase(1)]
    [TestCase(7)]
    [TestCase(8)]
    [TestCase(9)]
    [TestCase(1000)]
    public void DecryptsWhatTheServerEnciphersUnderTheDataKey(int length)
    {
        byte[] plain = new byte[length];
        new Random(length).NextBytes(plain);
        byte[] cipher = ProtocolFiles.TripleDesEncrypt(GameConfig.MasterKeyText, plain);
        Assert.AreEqual(8 * (length / 8 + 1), cipher.Length);
        Assert.AreEqual(plain, SecureFile.DecryptBytes(GameConfig.MasterKeyText, cipher));
        using (MemoryStream stream = new MemoryStream(cipher))
            Assert.AreEqual(plain, SecureFile.DecryptStream(GameConfig.MasterKeyText, stream));
    }

    [Test]
    public void DamagedDataAndAnotherKeyRaiseACipherError()
    {
        byte[] plain = Encoding.UTF8.GetBytes("settings of the town server");
        byte[] cipher = ProtocolFiles.TripleDesEncrypt("another key text", plain);
        Assert.Throws<CryptographicException>(() => SecureFile.DecryptBytes(GameConfig.MasterKeyText, cipher));
        byte[] cut = new byte[cipher.Length - 3];
        Array.Copy(cipher, cut, cut.Length);
        Assert.Throws<CryptographicException>(() => SecureFile.DecryptBytes("another key text", cut));
        Assert.AreEqual(new byte[0], SecureFile.DecryptBytes(GameConfig.MasterKeyText, new byte[0]));
    }
}
