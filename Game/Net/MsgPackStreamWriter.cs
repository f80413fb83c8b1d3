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
        if (value < 0x80)
        {
            stream.WriteByte(value);
            return;
        }
        scratch[0] = 0xcc;
        scratch[1] = value;
        stream.Write(scratch, 0, 2);
    }

    public void WriteUInt16(ushort value)
    {
        if (value < 0x100)
        {
            WriteUInt8((byte)value);
            return;
        }
        scratch[0] = 0xcd;
        PutBigEndian(value, 2);
        stream.Write(scratch, 0, 3);
    }

    public void WriteUInt32(uint value)
    {
        if (value < 0x10000)
        {
            WriteUInt16((ushort)value);
            return;
        }
        scratch[0] = 0xce;
        PutBigEndian(value, 4);
        stream.Write(scratch, 0, 5);
    }

    public void WriteUInt64(ulong value)
    {
        if (value < 0x100000000UL)
        {
            WriteUInt32((uint)value);
            return;
        }
        scratch[0] = 0xcf;
        PutBigEndian(value, 8);
        stream.Write(scratch, 0, 9);
    }

    public void WriteInt8(sbyte value)
    {
        if (value >= -32)
        {
            // Both fixint forms are the value's low byte.
            stream.WriteByte((byte)value);
            return;
        }
        scratch[0] = 0xd0;
        scratch[1] = (byte)value;
        stream.Write(scratch, 0, 2);
    }

    public void WriteInt16(short value)
    {
        if (value >= -128 && value <= 127)
        {
            WriteInt8((sbyte)value);
            return;
        }
        scratch[0] = 0xd1;
        PutBigEndian((ulong)(ushort)value, 2);
        stream.Write(scratch, 0, 3);
    }

    public void WriteInt32(int value)
    {
        if (value >= -32768 && value <= 32767)
        {
            WriteInt16((short)value);
            return;
        }
        scratch[0] = 0xd2;
        PutBigEndian((uint)value, 4);
        stream.Write(scratch, 0, 5);
    }

    public void WriteInt64(long value)
    {
        if (value >= int.MinValue && value <= int.MaxValue)
        {
            WriteInt32((int)value);
            return;
        }
        scratch[0] = 0xd3;
        PutBigEndian((ulong)value, 8);
        stream.Write(scratch, 0, 9);
    }

    public void WriteFloat(float value)
    {
        scratch[0] = 0xca;
        PutBigEndian((uint)new SingleBits { Single = value }.Bits, 4);
        stream.Write(scratch, 0, 5);
    }

    public void WriteDouble(double value)
    {
        scratch[0] = 0xcb;
        PutBigEndian((ulong)BitConverter.DoubleToInt64Bits(value), 8);
        stream.Write(scratch, 0, 9);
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
        {
            stream.WriteByte((byte)(fixBase | count));
        }
        else if (count < 0x10000)
        {
            scratch[0] = prefix16;
            PutBigEndian(count, 2);
            stream.Write(scratch, 0, 3);
        }
        else
        {
            scratch[0] = prefix32;
            PutBigEndian(count, 4);
            stream.Write(scratch, 0, 5);
        }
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

    void PutBigEndian(ulong value, int count)
    {
        for (int i = count; i >= 1; i--)
        {
            scratch[i] = (byte)value;
            value >>= 8;
        }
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
