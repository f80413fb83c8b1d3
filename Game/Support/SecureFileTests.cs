using System;
using System.IO;
using System.Security.Cryptography;
using System.Text;
using DurozTests;
using NUnit.Framework;

[TestFixture]
public class SecureFileTests
{
    string folder;

    [SetUp]
    public void MakeAFolder()
    {
        folder = Path.Combine(Path.GetTempPath(), "duroz-securefile-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(folder);
    }

    [TearDown]
    public void RemoveTheFolder()
    {
        Directory.Delete(folder, true);
    }

    // Ciphertexts of Debian's openssl command (Tests/Fixtures/secure_file_vectors_gen.py).
    [Test]
    public void WrittenFilesAreByteForByteTheStandardCipher()
    {
        string source = Environment.GetEnvironmentVariable("DUROZ_SOURCE_DIR");
        string[] lines = File.ReadAllLines(Path.Combine(source, "Tests/Fixtures/secure_file_vectors.tsv"));
        Assert.That(lines.Length, Is.GreaterThanOrEqualTo(5));
        string path = Path.Combine(folder, "save");
        foreach (string line in lines)
        {
            string[] fields = line.Split('\t');
            string keyText = Encoding.UTF8.GetString(ProtocolFiles.FromHex(fields[0]));
            byte[] plain = ProtocolFiles.FromHex(fields[1]);
            SecureFile.WriteText(plain, keyText, path);
            Assert.AreEqual(fields[2], ProtocolFiles.ToHex(File.ReadAllBytes(path)), keyText);
            Assert.AreEqual(8 * (plain.Length / 8 + 1), new FileInfo(path).Length);
            Assert.AreEqual(plain, SecureFile.ReadText(keyText, path));
        }
        Assert.AreEqual(new[] { path }, Directory.GetFiles(folder));
    }

    [Test]
    public void ReadingFindsNothingWhereNoFileIsAndAnEmptyFileIsNoData()
    {
        string missing = Path.Combine(folder, "missing");
        Assert.IsNull(SecureFile.ReadText("abc", missing));
        Assert.IsNull(SecureFile.ReadText("abc", null));
        Assert.IsEmpty(Directory.GetFileSystemEntries(folder));
        string empty = Path.Combine(folder, "empty");
        File.WriteAllBytes(empty, new byte[0]);
        Assert.AreEqual(new byte[0], SecureFile.ReadText("abc", empty));
    }

    [Test]
    public void ANewFileReplacesALongerOneWhole()
    {
        string path = Path.Combine(folder, "save");
        SecureFile.WriteText(new byte[1000], "abc", path);
        SecureFile.WriteText(Encoding.UTF8.GetBytes("short"), "abc", path);
        Assert.AreEqual(8, new FileInfo(path).Length);
        Assert.AreEqual("short", Encoding.UTF8.GetString(SecureFile.ReadText("abc", path)));
    }

    [Test]
    public void AFailedWriteLeavesTheOldFileWhole()
    {
        string path = Path.Combine(folder, "save");
        SecureFile.WriteText(Encoding.UTF8.GetBytes("the old town"), "abc", path);
        byte[] before = File.ReadAllBytes(path);
        // The file written beside the target cannot be made.
        Directory.CreateDirectory(path + ".writing");
        Assert.That(() => SecureFile.WriteText(new byte[50], "abc", path), Throws.InstanceOf<Exception>());
        Assert.AreEqual(before, File.ReadAllBytes(path));
        Assert.Throws<DivideByZeroException>(() => SecureFile.WriteText(new byte[5], "", Path.Combine(folder, "never")));
        Assert.IsFalse(File.Exists(Path.Combine(folder, "never")));
        Assert.IsFalse(File.Exists(Path.Combine(folder, "never.writing")));
    }

    [Test]
    public void AWrongKeyOrACutFileRaisesACipherError()
    {
        string path = Path.Combine(folder, "save");
        SecureFile.WriteText(Encoding.UTF8.GetBytes("a save file of the town"), "right key", path);
        Assert.Throws<CryptographicException>(() => SecureFile.ReadText("wrong key", path));
        byte[] whole = File.ReadAllBytes(path);
        byte[] cut = new byte[whole.Length - 8];
        Array.Copy(whole, cut, cut.Length);
        File.WriteAllBytes(path, cut);
        Assert.Throws<CryptographicException>(() => SecureFile.ReadText("right key", path));
        File.WriteAllBytes(path, new byte[] { 1, 2, 3 });
        Assert.Throws<CryptographicException>(() => SecureFile.ReadText("right key", path));
    }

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
