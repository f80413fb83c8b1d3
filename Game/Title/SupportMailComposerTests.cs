using System;
using System.Text;
using NUnit.Framework;

[TestFixture]
public class SupportMailComposerTests
{
    static byte[] FromHex(string text)
    {
        Assert.AreEqual(0, text.Length % 2, "two digits a byte");
        byte[] bytes = new byte[text.Length / 2];
        for (int i = 0; i < bytes.Length; i++)
            bytes[i] = Convert.ToByte(text.Substring(i * 2, 2), 16);
        return bytes;
    }

    static string Decode(string encoded)
    {
        byte[] bytes = ZlibCodec.Inflate(FromHex(encoded), 1 << 16);
        for (int i = 0; i < bytes.Length; i++)
            bytes[i] ^= SupportMailComposer.SupportIdMask;
        return Encoding.UTF8.GetString(bytes);
    }

    [Test]
    public void AnEncodedIdIsALevelNineStreamOfTheMaskedBytes()
    {
        foreach (string text in new[] { "abc", "0123456789abcdef0123456789abcdef,G:1234", "é,名前" })
        {
            string encoded = SupportMailComposer.EncodeSupportId(text);
            StringAssert.IsMatch("^[0-9a-f]+$", encoded);
            StringAssert.StartsWith("78da", encoded);
            Assert.AreEqual(text, Decode(encoded));
            // The mask is applied: the stream does not hold the plain bytes.
            Assert.AreNotEqual(text, Encoding.UTF8.GetString(ZlibCodec.Inflate(FromHex(encoded), 1 << 16)));
        }
    }

    [Test]
    public void NothingToEncodeGivesTheEmptyText()
    {
        Assert.AreEqual("", SupportMailComposer.EncodeSupportId(""));
        Assert.AreEqual("", SupportMailComposer.EncodeSupportId(null));
    }

    [Test]
    public void MailLinksGiveRecipientSubjectAndBody()
    {
        var cases = new[]
        {
            new { link = "mailto:help@example.test", recipient = "help@example.test", subject = "", body = "" },
            new { link = "mailto:help@example.test?subject=first&subject=Second%20one", recipient = "help@example.test", subject = "Second one", body = "" },
            new { link = "mailto:a@example.test?body=one%0A&cc=x@example.test&body=two+three", recipient = "a@example.test", subject = "", body = "one\ntwo three" },
            // A key inside another item's text is not an item of that key.
            new { link = "mailto:a@example.test?xsubject=no&body=yes", recipient = "a@example.test", subject = "", body = "yes" },
            // Parts after the first "?" are ignored.
            new { link = "mailto:a@example.test?subject=s?body=b", recipient = "a@example.test", subject = "s", body = "" },
        };
        foreach (var c in cases)
        {
            SupportMailComposer.MailLink mail = SupportMailComposer.ParseMailLink(c.link);
            Assert.AreEqual(c.recipient, mail.Recipient, c.link);
            Assert.AreEqual(c.subject, mail.Subject, c.link);
            Assert.AreEqual(c.body, mail.Body, c.link);
        }
    }
}
