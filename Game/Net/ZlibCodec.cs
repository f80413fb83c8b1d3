using System;
using System.IO;
using System.IO.Compression;
using System.Runtime.InteropServices;

// zlib streams (RFC 1950) over the class library's raw deflate, which is Debian's zlib. The
// class library's inflater returns what it has of a cut stream without complaint, so the
// header and the Adler-32 trailer are checked here: every refusal is an InvalidDataException,
// never a short result.
public static class ZlibCodec
{
    const int HeaderSize = 2;
    const int TrailerSize = 4;
    const int ChunkSize = 16384;
    // Bytes after the deflate data: a stream that ends properly never reads them, one that
    // stops early (no final block, a cut block) reads them as an invalid block or as bytes the
    // trailer does not sum.
    const int SentinelSize = 16;
    const byte SentinelByte = 0xff;
    // The empty final block zlib writes for no data (the class library writes nothing).
    static readonly byte[] EmptyDeflate = { 0x03, 0x00 };

    // The inflated bytes, at most maxOutput of them (more is refused).
    public static byte[] Inflate(byte[] data, int maxOutput)
    {
        if (data == null || data.Length < HeaderSize + TrailerSize)
            throw new InvalidDataException("A zlib stream is at least 6 bytes");
        int method = data[0] & 0x0f;
        int windowBits = data[0] >> 4;
        if (method != 8 || windowBits > 7)
            throw new InvalidDataException("Not a deflate zlib stream");
        if ((data[0] << 8 | data[1]) % 31 != 0)
            throw new InvalidDataException("The zlib header check fails");
        if ((data[1] & 0x20) != 0)
            throw new InvalidDataException("A zlib stream with a preset dictionary");

        byte[] inflated = InflateDeflateData(data, HeaderSize, data.Length - HeaderSize - TrailerSize, maxOutput);
        uint expected = (uint)(data[data.Length - 4] << 24 | data[data.Length - 3] << 16 | data[data.Length - 2] << 8 | data[data.Length - 1]);
        if (Adler32(inflated) != expected)
            throw new InvalidDataException("The zlib stream is damaged or cut short");
        return inflated;
    }

    // A zlib stream of data: the default-compression header, deflate, the Adler-32 trailer.
    public static byte[] Compress(byte[] data)
    {
        using (MemoryStream output = new MemoryStream())
        {
            output.WriteByte(0x78);
            output.WriteByte(0x9c);
            using (DeflateStream deflate = new DeflateStream(output, CompressionMode.Compress, true))
                deflate.Write(data, 0, data.Length);
            if (output.Length == HeaderSize)
                output.Write(EmptyDeflate, 0, EmptyDeflate.Length);
            uint adler = Adler32(data);
            output.WriteByte((byte)(adler >> 24));
            output.WriteByte((byte)(adler >> 16));
            output.WriteByte((byte)(adler >> 8));
            output.WriteByte((byte)adler);
            return output.ToArray();
        }
    }

    // A zlib stream of data at the best compression (header 0x78 0xDA), which the class
    // library's deflater cannot choose, so Debian's zlib makes it whole.
    public static byte[] CompressBest(byte[] data)
    {
        if (data == null)
            throw new ArgumentNullException("data");
        const int BestCompression = 9;
        const int Ok = 0;
        UIntPtr bound = compressBound((UIntPtr)(ulong)data.Length);
        byte[] output = new byte[(int)(ulong)bound];
        UIntPtr written = bound;
        int result = compress2(output, ref written, data, (UIntPtr)(ulong)data.Length, BestCompression);
        if (result != Ok)
            throw new InvalidOperationException("zlib could not compress " + data.Length + " bytes (error " + result + ")");
        Array.Resize(ref output, (int)(ulong)written);
        return output;
    }

    [DllImport("libz.so.1")]
    static extern UIntPtr compressBound(UIntPtr sourceLength);

    [DllImport("libz.so.1")]
    static extern int compress2(byte[] destination, ref UIntPtr destinationLength, byte[] source, UIntPtr sourceLength, int level);

    public static uint Adler32(byte[] data)
    {
        const uint Modulus = 65521;
        // The largest run whose sums cannot overflow 32 bits before the reduction.
        const int Run = 5552;
        uint a = 1, b = 0;
        int at = 0;
        while (at < data.Length)
        {
            int end = Math.Min(data.Length, at + Run);
            for (; at < end; at++)
            {
                a += data[at];
                b += a;
            }
            a %= Modulus;
            b %= Modulus;
        }
        return b << 16 | a;
    }

    static byte[] InflateDeflateData(byte[] data, int offset, int count, int maxOutput)
    {
        byte[] guarded = new byte[count + SentinelSize];
        Buffer.BlockCopy(data, offset, guarded, 0, count);
        for (int i = count; i < guarded.Length; i++)
            guarded[i] = SentinelByte;
        try
        {
            using (MemoryStream input = new MemoryStream(guarded, false))
            using (DeflateStream inflate = new DeflateStream(input, CompressionMode.Decompress))
            using (MemoryStream output = new MemoryStream())
            {
                byte[] chunk = new byte[ChunkSize];
                int read;
                while ((read = inflate.Read(chunk, 0, chunk.Length)) > 0)
                {
                    if (output.Length + read > maxOutput)
                        throw new InvalidDataException("The zlib stream inflates to more than " + maxOutput + " bytes");
                    output.Write(chunk, 0, read);
                }
                return output.ToArray();
            }
        }
        catch (IOException error)
        {
            throw new InvalidDataException("The zlib stream's deflate data is damaged", error);
        }
    }
}
