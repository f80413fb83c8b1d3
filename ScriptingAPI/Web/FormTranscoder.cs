using System.IO;
using System.Text;

namespace RivizAdudiv
{
    // Byte-level escaping of form bodies and URLs: percent escapes with "+" for a space, and the
    // quoted-printable form of encoded words ("=" escapes, "_" for a space).
    internal sealed class FormTranscoder
    {
        static readonly byte[] UpperHexDigits = WWW.DefaultEncoding.GetBytes("0123456789ABCDEF");
        static readonly byte[] LowerHexDigits = WWW.DefaultEncoding.GetBytes("0123456789abcdef");
        const byte UrlEscape = (byte)'%';
        const byte UrlSpace = (byte)'+';
        // Always escaped, so that decoding gives the input back and query syntax stays intact.
        static readonly byte[] UrlForbidden = WWW.DefaultEncoding.GetBytes("@&;:<>=?\"'/\\!#%+$,{}|^[]`");
        const byte QpEscape = (byte)'=';
        const byte QpSpace = (byte)'_';
        // Always escaped, so that an encoded word cannot end or split early.
        static readonly byte[] QpForbidden = WWW.DefaultEncoding.GetBytes("=_?\"'/():");

        public static byte[] ByteToHex(byte b, byte[] digits)
        {
            return new byte[] { digits[b >> 4], digits[b & 15] };
        }

        // A byte outside the hex digits makes "?".
        public static byte HexToByte(byte[] b, int offset)
        {
            byte result = 0;
            for (int i = offset; i < offset + 2; i++)
            {
                int count = b[i];
                if (count >= 48 && count <= 57)
                    count -= 48;
                else if (count >= 65 && count <= 75)
                    count -= 55;
                else if (count >= 97 && count <= 102)
                    count -= 87;
                if (count > 15)
                    return 63;
                result = (byte)(result * 16 + count);
            }
            return result;
        }

        static bool Contains(byte[] set, byte b)
        {
            for (int i = 0; i < set.Length; i++)
            {
                if (set[i] == b)
                    return true;
            }
            return false;
        }

        static byte[] Encode(byte[] input, byte escape, byte space, byte[] forbidden, bool upperCase)
        {
            MemoryStream output = new MemoryStream(input.Length * 2);
            byte[] digits = upperCase ? UpperHexDigits : LowerHexDigits;
            for (int i = 0; i < input.Length; i++)
            {
                byte b = input[i];
                if (b == 32)
                {
                    output.WriteByte(space);
                }
                else if (b < 32 || b > 126 || Contains(forbidden, b))
                {
                    output.WriteByte(escape);
                    output.Write(ByteToHex(b, digits), 0, 2);
                }
                else
                {
                    output.WriteByte(b);
                }
            }
            return output.ToArray();
        }

        static byte[] Decode(byte[] input, byte escape, byte space)
        {
            MemoryStream output = new MemoryStream(input.Length);
            for (int i = 0; i < input.Length; i++)
            {
                if (input[i] == space)
                {
                    output.WriteByte(32);
                }
                else if (input[i] == escape && i + 2 < input.Length)
                {
                    output.WriteByte(HexToByte(input, i + 1));
                    i += 2;
                }
                else
                {
                    output.WriteByte(input[i]);
                }
            }
            return output.ToArray();
        }

        public static string UrlEncode(string toEncode)
        {
            return UrlEncode(toEncode, Encoding.UTF8);
        }

        public static string UrlEncode(string toEncode, Encoding e)
        {
            return WWW.DefaultEncoding.GetString(UrlEncode(e.GetBytes(toEncode)));
        }

        public static byte[] UrlEncode(byte[] input)
        {
            return Encode(input, UrlEscape, UrlSpace, UrlForbidden, false);
        }

        public static string QpEncode(string toEncode)
        {
            return QpEncode(toEncode, Encoding.UTF8);
        }

        public static string QpEncode(string toEncode, Encoding e)
        {
            return WWW.DefaultEncoding.GetString(QpEncode(e.GetBytes(toEncode)));
        }

        public static byte[] QpEncode(byte[] input)
        {
            return Encode(input, QpEscape, QpSpace, QpForbidden, true);
        }

        public static string UrlDecode(string toDecode)
        {
            return UrlDecode(toDecode, Encoding.UTF8);
        }

        public static string UrlDecode(string toDecode, Encoding e)
        {
            byte[] decoded = UrlDecode(WWW.DefaultEncoding.GetBytes(toDecode));
            return e.GetString(decoded, 0, decoded.Length);
        }

        public static byte[] UrlDecode(byte[] input)
        {
            return Decode(input, UrlEscape, UrlSpace);
        }

        public static string QpDecode(string toDecode)
        {
            return QpDecode(toDecode, Encoding.UTF8);
        }

        public static string QpDecode(string toDecode, Encoding e)
        {
            byte[] decoded = QpDecode(WWW.DefaultEncoding.GetBytes(toDecode));
            return e.GetString(decoded, 0, decoded.Length);
        }

        public static byte[] QpDecode(byte[] input)
        {
            return Decode(input, QpEscape, QpSpace);
        }

        public static bool IsSevenBitClean(string s)
        {
            return IsSevenBitClean(s, Encoding.UTF8);
        }

        public static bool IsSevenBitClean(string s, Encoding e)
        {
            return IsSevenBitClean(e.GetBytes(s));
        }

        public static bool IsSevenBitClean(byte[] input)
        {
            for (int i = 0; i < input.Length; i++)
            {
                if (input[i] < 32 || input[i] > 126)
                    return false;
            }
            return true;
        }
    }
}
