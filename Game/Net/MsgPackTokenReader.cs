using System;
using System.IO;
using System.Text;

// Reads one MessagePack item header at a time from a stream. Only the fields the current
// token's form fills are valid; the others keep the values of earlier tokens.
public class MsgPackTokenReader
{
    // Kinds of the forms that cover a range of first bytes; every other kind is its first byte.
    public const byte PositiveFixInt = 0x00;
    public const byte NegativeFixInt = 0xe0;
    public const byte FixMap = 0x80;
    public const byte FixArray = 0x90;
    public const byte FixRaw = 0xa0;

    readonly Stream stream;
    readonly byte[] payload = new byte[8];
    readonly Encoding utf8 = new UTF8Encoding(false, false);
    readonly byte[] textBuffer = new byte[64];

    internal byte kind;
    internal bool boolValue;
    internal uint length;
    internal uint uint32Value;
    internal ulong uint64Value;
    internal int int32Value;
    internal long int64Value;
    internal float singleValue;
    internal double doubleValue;

    public MsgPackTokenReader(Stream stream)
    {
        this.stream = stream;
    }

    public byte Kind { get { return kind; } }
    public bool BoolValue { get { return boolValue; } }
    public uint Length { get { return length; } }
    public uint UInt32Value { get { return uint32Value; } }
    public ulong UInt64Value { get { return uint64Value; } }
    public int Int32Value { get { return int32Value; } }
    public long Int64Value { get { return int64Value; } }
    public float SingleValue { get { return singleValue; } }
    public double DoubleValue { get { return doubleValue; } }

    public bool IsSigned32 { get { return kind == PositiveFixInt || kind == NegativeFixInt || kind == 0xd0 || kind == 0xd1 || kind == 0xd2; } }
    public bool IsSigned64 { get { return kind == 0xd3; } }
    public bool IsUnsigned32 { get { return kind == PositiveFixInt || kind == 0xcc || kind == 0xcd || kind == 0xce; } }
    public bool IsUnsigned64 { get { return kind == 0xcf; } }
    public bool IsBoolean { get { return kind == 0xc2 || kind == 0xc3; } }
    public bool IsRaw { get { return kind == FixRaw || kind == 0xda || kind == 0xdb; } }
    public bool IsArray { get { return kind == FixArray || kind == 0xdc || kind == 0xdd; } }
    public bool IsMap { get { return kind == FixMap || kind == 0xde || kind == 0xdf; } }

    // Bytes the stream still holds, or -1 when it cannot tell.
    public long BytesLeft
    {
        get { return stream.CanSeek ? stream.Length - stream.Position : -1; }
    }

    // False at the end of the stream; a form outside the format, or a payload the stream
    // ends inside, raises the format error.
    public bool ReadHeader()
    {
        int read = stream.ReadByte();
        if (read < 0)
            return false;
        byte first = (byte)read;
        if (first <= 0x7f)
        {
            kind = PositiveFixInt;
            int32Value = first;
            uint32Value = first;
            return true;
        }
        if (first >= 0xe0)
        {
            kind = NegativeFixInt;
            int32Value = (first & 0x1f) - 32;
            return true;
        }
        if (first >= 0xa0 && first <= 0xbf)
        {
            kind = FixRaw;
            length = (uint)(first & 0x1f);
            return true;
        }
        if (first >= 0x90 && first <= 0x9f)
        {
            kind = FixArray;
            length = (uint)(first & 0x0f);
            return true;
        }
        if (first >= 0x80 && first <= 0x8f)
        {
            kind = FixMap;
            length = (uint)(first & 0x0f);
            return true;
        }
        kind = first;
        switch (first)
        {
            case 0xc0:
                break;
            case 0xc2:
            case 0xc3:
                boolValue = first == 0xc3;
                break;
            case 0xca:
                singleValue = new SingleBits { Bits = (int)ReadBigEndian(4) }.Single;
                break;
            case 0xcb:
                doubleValue = BitConverter.Int64BitsToDouble((long)ReadBigEndian(8));
                break;
            case 0xcc:
                uint32Value = (uint)ReadBigEndian(1);
                break;
            case 0xcd:
                uint32Value = (uint)ReadBigEndian(2);
                break;
            case 0xce:
                uint32Value = (uint)ReadBigEndian(4);
                break;
            case 0xcf:
                uint64Value = ReadBigEndian(8);
                break;
            case 0xd0:
                int32Value = (sbyte)ReadBigEndian(1);
                break;
            case 0xd1:
                int32Value = (short)ReadBigEndian(2);
                break;
            case 0xd2:
                int32Value = (int)ReadBigEndian(4);
                break;
            case 0xd3:
                int64Value = (long)ReadBigEndian(8);
                break;
            case 0xda:
            case 0xdc:
            case 0xde:
                length = (uint)ReadBigEndian(2);
                break;
            case 0xdb:
            case 0xdd:
            case 0xdf:
                length = (uint)ReadBigEndian(4);
                break;
            default:
                throw new FormatException();
        }
        return true;
    }

    public int ReadRawBytes(byte[] buffer, int offset, int count)
    {
        int done = 0;
        while (done < count)
        {
            int read = stream.Read(buffer, offset + done, count - done);
            if (read <= 0)
                break;
            done += read;
        }
        return done;
    }

    // The current raw decoded as UTF-8.
    public string ReadString()
    {
        if (length < textBuffer.Length)
        {
            if (ReadRawBytes(textBuffer, 0, (int)length) != length)
                throw new FormatException();
            return utf8.GetString(textBuffer, 0, (int)length);
        }
        if (BytesLeft >= 0 && length > BytesLeft)
            throw new FormatException();
        byte[] bytes = new byte[length];
        if (ReadRawBytes(bytes, 0, bytes.Length) != bytes.Length)
            throw new FormatException();
        return utf8.GetString(bytes);
    }

    void ReadPayload(int count)
    {
        if (ReadRawBytes(payload, 0, count) != count)
            throw new FormatException();
    }

    ulong ReadBigEndian(int count)
    {
        ReadPayload(count);
        ulong value = 0;
        for (int i = 0; i < count; i++)
            value = (value << 8) | payload[i];
        return value;
    }
}
