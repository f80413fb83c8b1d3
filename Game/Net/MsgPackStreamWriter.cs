using System;
using System.IO;
using System.Text;

// Writes single MessagePack items (the older form, where a text is a raw) onto a stream.
// Integers take the smallest form of their own family: a signed 200 is int16, an unsigned 200
// uint8. Numbers and lengths are big-endian.
public class MsgPackStreamWriter
{
    readonly Stream stream;
    // Replacement fallback: an unpaired surrogate becomes U+FFFD, the same in counting and
    // encoding, so the header always matches the bytes written.
    readonly UTF8Encoding encoding = new UTF8Encoding(false, false);
    // One prefix byte and up to 8 payload bytes: the largest fixed-size item.
    readonly byte[] scratch = new byte[9];
    readonly byte[] textBuffer = new byte[64];

    public MsgPackStreamWriter(Stream stream)
    {
        this.stream = stream;
    }

    public void WriteNil()
    {
        stream.WriteByte(0xc0);
    }

    public void WriteBool(bool value)
    {
        stream.WriteByte(value ? (byte)0xc3 : (byte)0xc2);
    }

    public void WriteUInt8(byte value)
    {
        WriteUnsigned(value);
    }

    public void WriteUInt16(ushort value)
    {
        WriteUnsigned(value);
    }

    public void WriteUInt32(uint value)
    {
        WriteUnsigned(value);
    }

    public void WriteUInt64(ulong value)
    {
        WriteUnsigned(value);
    }

    public void WriteInt8(sbyte value)
    {
        WriteSigned(value);
    }

    public void WriteInt16(short value)
    {
        WriteSigned(value);
    }

    public void WriteInt32(int value)
    {
        WriteSigned(value);
    }

    public void WriteInt64(long value)
    {
        WriteSigned(value);
    }

    public void WriteFloat(float value)
    {
        WriteFixed(0xca, (uint)new SingleBits { Single = value }.Bits, 4);
    }

    public void WriteDouble(double value)
    {
        WriteFixed(0xcb, (ulong)BitConverter.DoubleToInt64Bits(value), 8);
    }

    public void WriteRawHeader(uint length)
    {
        WriteHeader(length, 32, 0xa0, 0xda, 0xdb);
    }

    public void WriteArrayHeader(uint count)
    {
        WriteHeader(count, 16, 0x90, 0xdc, 0xdd);
    }

    public void WriteMapHeader(uint count)
    {
        WriteHeader(count, 16, 0x80, 0xde, 0xdf);
    }

    public void WriteHeader(uint count, uint fixLimit, byte fixBase, byte prefix16, byte prefix32)
    {
        if (count < fixLimit)
            stream.WriteByte((byte)(fixBase | count));
        else if (count < 0x10000)
            WriteFixed(prefix16, count, 2);
        else
            WriteFixed(prefix32, count, 4);
    }

    public void WriteRaw(byte[] bytes)
    {
        WriteRawHeader((uint)bytes.Length);
        stream.Write(bytes, 0, bytes.Length);
    }

    public void WriteString(string text)
    {
        WriteStringWith(text, textBuffer);
    }

    // The text's UTF-8 byte count first, then the text encoded through buffer in chunks: a long
    // text never needs a byte array of its full size. A chunk never ends between the halves of
    // a surrogate pair, so each chunk encodes as it does within the whole text.
    public void WriteStringWith(string text, byte[] buffer)
    {
        if (buffer.Length < 4)
            throw new ArgumentException("A text buffer holds at least one character's 4 bytes");
        WriteRawHeader((uint)encoding.GetByteCount(text));
        int position = 0;
        while (position < text.Length)
        {
            int end = position;
            int size = 0;
            while (end < text.Length)
            {
                char c = text[end];
                int width = 1;
                int bytes;
                if (c < 0x80)
                    bytes = 1;
                else if (c < 0x800)
                    bytes = 2;
                else if (char.IsHighSurrogate(c) && end + 1 < text.Length && char.IsLowSurrogate(text[end + 1]))
                {
                    bytes = 4;
                    width = 2;
                }
                else
                    bytes = 3; // a lone surrogate becomes U+FFFD
                if (size + bytes > buffer.Length)
                    break;
                size += bytes;
                end += width;
            }
            stream.Write(buffer, 0, encoding.GetBytes(text, position, end - position, buffer, 0));
            position = end;
        }
    }

    // A character as its 16-bit code (the packer refuses characters; nothing calls this).
    public void WriteChar(char value)
    {
        WriteUInt16(value);
    }

    void WriteUnsigned(ulong value)
    {
        if (value < 0x80)
            stream.WriteByte((byte)value);
        else if (value < 0x100)
            WriteFixed(0xcc, value, 1);
        else if (value < 0x10000)
            WriteFixed(0xcd, value, 2);
        else if (value < 0x100000000UL)
            WriteFixed(0xce, value, 4);
        else
            WriteFixed(0xcf, value, 8);
    }

    void WriteSigned(long value)
    {
        // Both fixint forms are the value's low byte.
        if (value >= -32 && value <= 127)
            stream.WriteByte((byte)value);
        else if (value >= sbyte.MinValue && value <= sbyte.MaxValue)
            WriteFixed(0xd0, (ulong)value, 1);
        else if (value >= short.MinValue && value <= short.MaxValue)
            WriteFixed(0xd1, (ulong)value, 2);
        else if (value >= int.MinValue && value <= int.MaxValue)
            WriteFixed(0xd2, (ulong)value, 4);
        else
            WriteFixed(0xd3, (ulong)value, 8);
    }

    // A prefix byte and the low count bytes of value, big-endian.
    void WriteFixed(byte prefix, ulong value, int count)
    {
        scratch[0] = prefix;
        for (int i = count; i >= 1; i--)
        {
            scratch[i] = (byte)value;
            value >>= 8;
        }
        stream.Write(scratch, 0, count + 1);
    }
}

// The bits of a float without an allocation.
[System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Explicit)]
struct SingleBits
{
    [System.Runtime.InteropServices.FieldOffset(0)]
    public float Single;
    [System.Runtime.InteropServices.FieldOffset(0)]
    public int Bits;
}
