using System.IO;
using System.IO.Compression;
using System.Text;
using CorvanVX.Duroz.Net;
using NUnit.Framework;

[TestFixture]
public class VXNetConnectInfoTests
{
    static byte[] Body()
    {
        return Encoding.UTF8.GetBytes("cmd=18&town=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa&sign_value=0123");
    }

    static byte[] Gunzip(byte[] data)
    {
        using (GZipStream gzip = new GZipStream(new MemoryStream(data), CompressionMode.Decompress))
        using (MemoryStream plain = new MemoryStream())
        {
            gzip.CopyTo(plain);
            return plain.ToArray();
        }
    }

    [Test]
    public void ABodyIsCompressedOnceAtTheStrongestLevel()
    {
        VXNetConnectInfo request = new VXNetConnectInfo("http://127.0.0.1/x", Body(), null, null);
        request.PrepareBody(true);
        Assert.IsTrue(request.IsCompressed);
        byte[] once = request.Body;
        Assert.AreEqual(new byte[] { 0x1f, 0x8b, 8 }, new byte[] { once[0], once[1], once[2] });
        Assert.AreEqual(2, once[8], "XFL of level 9");
        CollectionAssert.AreEqual(Body(), Gunzip(once));
        request.PrepareBody(true);
        Assert.AreSame(once, request.Body, "compressed once");
    }

    [TestCase("file:///data/master.bin", false, true)]
    [TestCase("http://127.0.0.1/get?from=file://cache", false, true)]
    [TestCase("http://127.0.0.1/post", false, false)]
    [TestCase("http://127.0.0.1/post", true, false)]
    public void FileUrlsAndASwitchedOffQueueKeepTheBodyPlain(string url, bool switchedOff, bool fileUrl)
    {
        VXNetConnectInfo request = new VXNetConnectInfo(url, Body(), null, null);
        Assert.AreEqual(fileUrl, request.IsFileUrl());
        request.PrepareBody(!switchedOff);
        bool plain = fileUrl || switchedOff;
        Assert.AreEqual(!plain, request.IsCompressed);
        if (plain)
            CollectionAssert.AreEqual(Body(), request.Body);
    }

    [Test]
    public void AGetHasNoBodyToCompressAndTheRecordStartsWithItsDefaults()
    {
        VXNetConnectInfo get = new VXNetConnectInfo("http://127.0.0.1/", null, null);
        Assert.IsFalse(get.HasBody());
        get.PrepareBody(true);
        Assert.IsNull(get.Body);
        Assert.IsFalse(get.IsCompressed);
        VXNetConnectInfo empty = new VXNetConnectInfo();
        Assert.AreEqual(VXNetConnectInfo.DefaultTag, empty.Tag);
        Assert.AreEqual("", empty.Group);
        Assert.AreEqual(0, empty.Priority);
        Assert.IsNull(empty.Url);
        Assert.IsFalse(empty.IsFileUrl());
    }
}
