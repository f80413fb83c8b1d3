using System;
using System.Diagnostics;
using System.IO;
using System.Text;
using NUnit.Framework;

[TestFixture]
public class ZlibCodecTests
{
    const int Cap = 64 * 1024 * 1024;

    // Repeated text with stretches of noise: several deflate blocks of both kinds.
    static byte[] Payload()
    {
        Random random = new Random(118);
        MemoryStream payload = new MemoryStream();
        byte[] line = Encoding.ASCII.GetBytes("the town grid holds placed objects; ");
        byte[] noise = new byte[3000];
        for (int i = 0; i < 60; i++)
        {
            for (int r = 0; r < 40; r++)
                payload.Write(line, 0, line.Length);
            random.NextBytes(noise);
            payload.Write(noise, 0, noise.Length);
        }
        return payload.ToArray();
    }

    [TestCase(0)]
    [TestCase(1)]
    [TestCase(6)]
    [TestCase(9)]
    public void PythonsStreamsInflate(int level)
    {
        foreach (byte[] data in new[] { Payload(), new byte[0], Encoding.ASCII.GetBytes("a") })
        {
            byte[] stream = Python(data, "compress", level.ToString());
            CollectionAssert.AreEqual(data, ZlibCodec.Inflate(stream, Cap));
        }
    }

    [Test]
    public void OurStreamsArePythonsToo()
    {
        foreach (byte[] data in new[] { Payload(), new byte[0], Encoding.ASCII.GetBytes("a") })
        {
            byte[] stream = ZlibCodec.Compress(data);
            Assert.AreEqual(0x78, stream[0]);
            Assert.AreEqual(0x9c, stream[1]);
            CollectionAssert.AreEqual(data, Python(stream, "inflate"));
            CollectionAssert.AreEqual(data, ZlibCodec.Inflate(stream, Cap));
        }
    }

    [Test]
    public void TheBestFormIsPythonsLevelNineStream()
    {
        foreach (byte[] data in new[] { Payload(), new byte[0], Encoding.ASCII.GetBytes("a") })
        {
            byte[] stream = ZlibCodec.CompressBest(data);
            Assert.AreEqual(0x78, stream[0]);
            Assert.AreEqual(0xda, stream[1]);
            CollectionAssert.AreEqual(Python(data, "compress", "9"), stream);
            CollectionAssert.AreEqual(data, ZlibCodec.Inflate(stream, Cap));
        }
    }

    [Test]
    public void EveryCutOfAStreamIsRefused()
    {
        byte[] stream = Python(Encoding.ASCII.GetBytes("hello hello hello, a short reply"), "compress", "6");
        for (int length = 0; length < stream.Length; length++)
        {
            byte[] cut = new byte[length];
            Array.Copy(stream, cut, length);
            Assert.Throws<InvalidDataException>(() => ZlibCodec.Inflate(cut, Cap), "cut to " + length);
        }
        byte[] longStream = Python(Payload(), "compress", "6");
        foreach (int length in new[] { 6, longStream.Length / 3, longStream.Length / 2, longStream.Length - 5, longStream.Length - 1 })
        {
            byte[] cut = new byte[length];
            Array.Copy(longStream, cut, length);
            Assert.Throws<InvalidDataException>(() => ZlibCodec.Inflate(cut, Cap), "cut to " + length);
        }
    }

    [Test]
    public void DamageIsRefused()
    {
        byte[] stream = Python(Payload(), "compress", "6");
        foreach (int at in new[] { 2, 3, stream.Length / 2, stream.Length - 6, stream.Length - 4, stream.Length - 1 })
        {
            byte[] damaged = (byte[])stream.Clone();
            damaged[at] ^= 0xff;
            Assert.Throws<InvalidDataException>(() => ZlibCodec.Inflate(damaged, Cap), "byte " + at + " flipped");
        }
        // A final block that claims not to be the last one.
        byte[] small = Python(Encoding.ASCII.GetBytes("hello hello hello"), "compress", "6");
        Assert.AreEqual(1, small[2] & 1);
        small[2] ^= 1;
        Assert.Throws<InvalidDataException>(() => ZlibCodec.Inflate(small, Cap));
    }

    [Test]
    public void HeadersOutsideTheFormatAreRefused()
    {
        byte[] stream = Python(Encoding.ASCII.GetBytes("abc"), "compress", "6");
        Assert.Throws<InvalidDataException>(() => ZlibCodec.Inflate(WithHeader(stream, 0x79, 0x9c), Cap), "CM 9");
        Assert.Throws<InvalidDataException>(() => ZlibCodec.Inflate(WithHeader(stream, 0x78, 0x9d), Cap), "FCHECK");
        // FDICT with a valid FCHECK: 0x78bb is a multiple of 31.
        Assert.Throws<InvalidDataException>(() => ZlibCodec.Inflate(WithHeader(stream, 0x78, 0xbb), Cap), "FDICT");
        Assert.Throws<InvalidDataException>(() => ZlibCodec.Inflate(WithHeader(stream, 0x88, 0x98), Cap), "window of 2^16");
        Assert.Throws<InvalidDataException>(() => ZlibCodec.Inflate(null, Cap));
        // The header's other valid forms are read.
        CollectionAssert.AreEqual(Encoding.ASCII.GetBytes("abc"), ZlibCodec.Inflate(WithHeader(stream, 0x78, 0x01), Cap));
        CollectionAssert.AreEqual(Encoding.ASCII.GetBytes("abc"), ZlibCodec.Inflate(WithHeader(stream, 0x78, 0xda), Cap));
    }

    [Test]
    public void OutputAboveTheCapIsRefused()
    {
        byte[] data = new byte[100000];
        byte[] stream = ZlibCodec.Compress(data);
        Assert.AreEqual(data.Length, ZlibCodec.Inflate(stream, data.Length).Length);
        Assert.Throws<InvalidDataException>(() => ZlibCodec.Inflate(stream, data.Length - 1));
    }

    [Test]
    public void Adler32OfKnownData()
    {
        Assert.AreEqual(1u, ZlibCodec.Adler32(new byte[0]));
        Assert.AreEqual(0x11e60398u, ZlibCodec.Adler32(Encoding.ASCII.GetBytes("Wikipedia")));
        // Long enough for the sums to wrap many times.
        byte[] ones = new byte[1000000];
        for (int i = 0; i < ones.Length; i++)
            ones[i] = 0xff;
        Assert.AreEqual(BitConverter.ToUInt32(Tail(Python(ones, "compress", "1"), 4, true), 0), ZlibCodec.Adler32(ones));
    }

    static byte[] WithHeader(byte[] stream, byte cmf, byte flg)
    {
        byte[] copy = (byte[])stream.Clone();
        copy[0] = cmf;
        copy[1] = flg;
        return copy;
    }

    static byte[] Tail(byte[] bytes, int count, bool reversed)
    {
        byte[] tail = new byte[count];
        for (int i = 0; i < count; i++)
            tail[i] = bytes[bytes.Length - count + (reversed ? count - 1 - i : i)];
        return tail;
    }

    // Debian's Python with its zlib, through Tests/Fixtures/zlib_reference.py.
    static byte[] Python(byte[] input, params string[] arguments)
    {
        string source = Environment.GetEnvironmentVariable("DUROZ_SOURCE_DIR") ?? ".";
        ProcessStartInfo start = new ProcessStartInfo("/usr/bin/python3",
            "-B " + Path.Combine(source, "Tests/Fixtures/zlib_reference.py") + " " + string.Join(" ", arguments));
        start.UseShellExecute = false;
        start.RedirectStandardInput = true;
        start.RedirectStandardOutput = true;
        using (Process process = Process.Start(start))
        {
            // The script reads all its input before it writes.
            process.StandardInput.BaseStream.Write(input, 0, input.Length);
            process.StandardInput.Close();
            MemoryStream output = new MemoryStream();
            process.StandardOutput.BaseStream.CopyTo(output);
            process.WaitForExit();
            Assert.AreEqual(0, process.ExitCode, "zlib_reference.py " + string.Join(" ", arguments));
            return output.ToArray();
        }
    }
}
