using System.Security.Cryptography;
using System.Text;

// MD5 digests as file names: the same text always names the same file.
public static class TextUtil
{
    const string HexDigits = "0123456789abcdef";

    // 32 lower-case hexadecimal digits.
    public static string Md5Hex(byte[] bytes)
    {
        byte[] digest;
        using (MD5 md5 = MD5.Create())
            digest = md5.ComputeHash(bytes);
        StringBuilder hex = new StringBuilder(digest.Length * 2);
        foreach (byte value in digest)
        {
            hex.Append(HexDigits[value >> 4]);
            hex.Append(HexDigits[value & 15]);
        }
        return hex.ToString();
    }

    // Over the text's UTF-16 little-endian code units, without a byte-order mark.
    public static string HashName(string text)
    {
        return Md5Hex(Encoding.Unicode.GetBytes(text));
    }
}
