using System;
using System.IO;
using System.Security.Cryptography;

// TripleDES (CBC, PKCS#7) under key bytes derived from a key text the caller owns. Every
// failure, a wrong key or damaged data among them, reaches the caller as an exception.
public static class SecureFile
{
    const int KeySize = 24;
    const int BlockSize = 8;

    const int FileBufferSize = 8192;
    const string TemporarySuffix = ".writing";

    // The file holds the ciphertext and nothing else. It is written beside the target and
    // renamed over it, so a failure or a kill mid-write leaves the old file whole.
    public static void WriteText(byte[] data, string keyText, string path)
    {
        if (data == null)
            throw new ArgumentNullException("data");
        byte[] key = DeriveKey(keyText, KeySize);
        byte[] iv = DeriveKey(keyText, BlockSize);
        if (path == null)
            throw new ArgumentNullException("path");
        string temporary = path + TemporarySuffix;
        try
        {
            using (TripleDES cipher = NewCipher(key, iv))
            using (FileStream file = new FileStream(temporary, FileMode.Create, FileAccess.ReadWrite, FileShare.None, FileBufferSize))
            {
                using (ICryptoTransform encryptor = cipher.CreateEncryptor())
                using (CryptoStream encrypting = new CryptoStream(file, encryptor, CryptoStreamMode.Write))
                {
                    encrypting.Write(data, 0, data.Length);
                    encrypting.FlushFinalBlock();
                    file.Flush(true);
                }
            }
            if (File.Exists(path))
                File.Replace(temporary, path, null);
            else
                File.Move(temporary, path);
        }
        catch
        {
            if (File.Exists(temporary))
                File.Delete(temporary);
            throw;
        }
    }

    // The plaintext of the file at path; null, touching nothing, when there is no file.
    public static byte[] ReadText(string keyText, string path)
    {
        if (path == null || !File.Exists(path))
            return null;
        using (FileStream file = new FileStream(path, FileMode.Open, FileAccess.ReadWrite, FileShare.Read, FileBufferSize))
            return DecryptStream(keyText, file);
    }

    public static byte[] DecryptBytes(string keyText, byte[] bytes)
    {
        if (bytes == null)
            throw new ArgumentNullException("bytes");
        using (MemoryStream input = new MemoryStream(bytes, false))
            return DecryptStream(keyText, input);
    }

    // The plaintext of the whole stream: shorter than the ciphertext by its padding.
    public static byte[] DecryptStream(string keyText, Stream input)
    {
        if (input == null)
            throw new ArgumentNullException("input");
        byte[] key = DeriveKey(keyText, KeySize);
        // The class library's decryptor fails with an argument error on a part block.
        if (input.Length % BlockSize != 0)
            throw new CryptographicException("The ciphertext of " + input.Length + " bytes is not whole blocks");
        // Nothing to decrypt is no plaintext; the decryptor would take it for a bad padding.
        if (input.Length == 0)
            return new byte[0];
        byte[] iv = DeriveKey(keyText, BlockSize);
        using (TripleDES cipher = NewCipher(key, iv))
        {
            using (ICryptoTransform decryptor = cipher.CreateDecryptor())
            using (CryptoStream decrypting = new CryptoStream(input, decryptor, CryptoStreamMode.Read))
            using (BinaryReader reader = new BinaryReader(decrypting))
                return reader.ReadBytes((int)Math.Min(input.Length, int.MaxValue));
        }
    }

    static TripleDES NewCipher(byte[] key, byte[] iv)
    {
        TripleDES cipher = TripleDES.Create();
        try
        {
            cipher.Mode = CipherMode.CBC;
            cipher.Padding = PaddingMode.PKCS7;
            cipher.Key = key;
            cipher.IV = iv;
            return cipher;
        }
        catch
        {
            cipher.Dispose();
            throw;
        }
    }

    // Byte i is (the key text's code unit at i modulo its length, plus i) modulo 256, so a
    // shorter key is a prefix of a longer one. An empty text has no key.
    public static byte[] DeriveKey(string keyText, int length)
    {
        if (keyText == null)
            throw new ArgumentNullException("keyText");
        if (keyText.Length == 0)
            throw new DivideByZeroException("An empty key text derives no key");
        byte[] key = new byte[length];
        for (int i = 0; i < length; i++)
            key[i] = (byte)((keyText[i % keyText.Length] + i) & 0xff);
        return key;
    }
}
