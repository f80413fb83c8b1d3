using System;
using System.Diagnostics;
using System.IO;
using System.Text;
using NUnit.Framework;

[TestFixture]
public class TextUtilTests
{
    // The digest of the text's UTF-16LE bytes as Python's hashlib makes it, independent of ours.
    static string PythonHashName(string text)
    {
        ProcessStartInfo start = new ProcessStartInfo("/usr/bin/python3",
            "-B -c \"import hashlib, sys; print(hashlib.md5(sys.stdin.buffer.read().decode('utf-8').encode('utf-16-le')).hexdigest())\"");
        start.UseShellExecute = false;
        start.RedirectStandardInput = true;
        start.RedirectStandardOutput = true;
        using (Process process = Process.Start(start))
        {
            using (Stream input = process.StandardInput.BaseStream)
            {
                byte[] bytes = new UTF8Encoding(false).GetBytes(text);
                input.Write(bytes, 0, bytes.Length);
            }
            string digest = process.StandardOutput.ReadToEnd().Trim();
            process.WaitForExit();
            Assert.AreEqual(0, process.ExitCode);
            return digest;
        }
    }

    [Test]
    public void DigestsAreLowerCaseHexOfTheBytesAndNamesHashTheirUtf16LittleEndianUnits()
    {
        Assert.AreEqual("900150983cd24fb0d6963f7d28e17f72", TextUtil.Md5Hex(Encoding.ASCII.GetBytes("abc")));
        Assert.AreEqual("d41d8cd98f00b204e9800998ecf8427e", TextUtil.Md5Hex(new byte[0]));
        Assert.AreEqual("d41d8cd98f00b204e9800998ecf8427e", TextUtil.HashName(""));
        foreach (string text in new[] { "a\u00e9", "cache", "\u6f22\u5b57\U0001F600" })
            Assert.AreEqual(PythonHashName(text), TextUtil.HashName(text), text);
        Assert.Throws<ArgumentNullException>(() => TextUtil.HashName(null));
    }
}
