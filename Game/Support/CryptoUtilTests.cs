using System;
using System.Security.Cryptography;
using System.Text;
using DurozTests;
using NUnit.Framework;

[TestFixture]
public class CryptoUtilTests
{
    static byte[] QueueKey
    {
        get { return Encoding.UTF8.GetBytes(GameConfig.QueueKeyText); }
    }

    [TestCase(0)]
    [TestCase(5)]
    [TestCase(8)]
    [TestCase(333)]
    public void EnciphersAsTheServerDoesAndReadsItBack(int length)
    {
        byte[] plain = new byte[length];
        new Random(length + 1).NextBytes(plain);
        byte[] cipher = CryptoUtil.DesEncrypt(QueueKey, plain);
        Assert.AreEqual(ProtocolFiles.DesEncrypt(QueueKey, plain), cipher);
        Assert.AreEqual(8 * (length / 8 + 1), cipher.Length);
        Assert.AreEqual(plain, CryptoUtil.DesDecrypt(QueueKey, cipher));
    }

    [Test]
    public void RefusesKeysTheCipherCannotUseAndBadPadding()
    {
        Assert.Throws<CryptographicException>(() => CryptoUtil.DesEncrypt(new byte[] { 1, 1, 1, 1, 1, 1, 1, 1 }, new byte[3]));
        Assert.Throws<ArgumentException>(() => CryptoUtil.DesEncrypt(Encoding.UTF8.GetBytes("short"), new byte[3]));
        Assert.Throws<ArgumentException>(() => CryptoUtil.DesDecrypt(Encoding.UTF8.GetBytes("seven!!"), new byte[8]));
        byte[] cipher = CryptoUtil.DesEncrypt(QueueKey, Encoding.UTF8.GetBytes("queued requests"));
        Assert.Throws<CryptographicException>(() => CryptoUtil.DesDecrypt(Encoding.UTF8.GetBytes("Other#k1"), cipher));
    }
}
