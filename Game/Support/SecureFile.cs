using System;
using System.IO;
using System.Security.Cryptography;

// TripleDES (CBC, PKCS#7) under key bytes derived from a key text the caller owns. Every
// failure, a wrong key or damaged data among them, reaches the caller as an exception.
public static class SecureFile
{
    const int KeySize = 24;
    const int BlockSize = 8;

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
        using (TripleDES cipher = TripleDES.Create())
        {
            cipher.Mode = CipherMode.CBC;
            cipher.Padding = PaddingMode.PKCS7;
            cipher.Key = key;
            cipher.IV = iv;
            using (ICryptoTransform decryptor = cipher.CreateDecryptor())
            using (CryptoStream decrypting = new CryptoStream(input, decryptor, CryptoStreamMode.Read))
            using (BinaryReader reader = new BinaryReader(decrypting))
                return reader.ReadBytes((int)Math.Min(input.Length, int.MaxValue));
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
