using System;
using System.Security.Cryptography;

// Single DES (CBC, PKCS#7) over a whole array, the 8 key bytes doubling as the IV. The cipher
// refuses keys of another length and weak or semi-weak keys; a bad padding raises.
public static class CryptoUtil
{
    public static byte[] DesEncrypt(byte[] key, byte[] data)
    {
        return Transform(key, data, true);
    }

    public static byte[] DesDecrypt(byte[] key, byte[] data)
    {
        return Transform(key, data, false);
    }

    static byte[] Transform(byte[] key, byte[] data, bool encrypt)
    {
        if (data == null)
            throw new ArgumentNullException("data");
        using (DES cipher = DES.Create())
        {
            cipher.Mode = CipherMode.CBC;
            cipher.Padding = PaddingMode.PKCS7;
            cipher.Key = key;
            cipher.IV = key;
            using (ICryptoTransform transform = encrypt ? cipher.CreateEncryptor() : cipher.CreateDecryptor())
                return transform.TransformFinalBlock(data, 0, data.Length);
        }
    }
}
