using System;
using System.Collections;
using System.Text;
using DurozTests;
using Lum.Net;
using NUnit.Framework;

// The downloaders' shared progress and the bundle sets' file list.
[TestFixture]
public class BundleFileListTests
{
    sealed class Downloader : AbstractDownloader
    {
        public override void Cancel()
        {
        }

        public override void Download(Action<ResultCode> callback)
        {
        }
    }

    static BundleFileList Parsed(string json, bool expected = true)
    {
        BundleFileList list = new BundleFileList();
        Assert.AreEqual(expected, list.Parse(Encoding.UTF8.GetBytes(json.Replace('\'', '"'))), json);
        EngineLog.TakeEntries();
        return list;
    }

    [Test]
    public void ProgressIsTheItemsMeanAndItemsAreFoundFirstByName()
    {
        Downloader downloader = new Downloader();
        Assert.AreEqual(0.0f, downloader.GetTotalProgress());
        downloader.Items.Add(new DownloadItem("a", 1.0f));
        downloader.Items.Add(new DownloadItem("b", 0.0f));
        Assert.AreEqual(0.5f, downloader.GetTotalProgress());
        downloader.Items.Add(new DownloadItem("a", 0.25f));
        Assert.AreSame(downloader.Items[0], downloader.FindItem("a"));
        Assert.IsNull(downloader.FindItem("A"));
        Assert.IsFalse(downloader.Busy);
        Assert.AreEqual(AbstractDownloader.ResultCode.Success, downloader.Result);
        Assert.AreEqual(7, (int)AbstractDownloader.ResultCode.NoDataUrl);
    }

    [Test]
    public void EntriesReadSizesAsNumbersOrDigitTexts()
    {
        BundleFileList empty = Parsed("{}");
        Assert.AreEqual(0, empty.TotalSize());
        Assert.AreEqual(0, empty.SizeOf("x"));
        Assert.AreEqual("", empty.DigestOf("x"));

        BundleFileList list = Parsed("{'a.unity3d': {'size': 12, 'md5': 'ab01'}, 'b': {'size': '12', 'md5': 'cd'}, 'c': {'size': 3}, 'd': {'md5': 'ef'}}");
        Assert.AreEqual(4, list.entries.Count);
        Assert.AreEqual(12, list.SizeOf("a.unity3d"));
        Assert.AreEqual(12, list.SizeOf("b"));
        Assert.AreEqual("ab01", list.DigestOf("a.unity3d"));
        Assert.IsNull(list.DigestOf("c"), "no digest member: no file can match");
        Assert.AreEqual(0, list.SizeOf("d"));
        Assert.AreEqual("ef", list.DigestOf("d"));
        Assert.AreEqual(27, list.TotalSize());

        Assert.AreEqual(int.MinValue, Parsed("{'a': {'size': 2147483647}, 'b': {'size': 1}}").TotalSize());
        Assert.AreEqual(3, new BundleFileList(Encoding.UTF8.GetBytes("{\"a\": {\"size\": 3}}")).TotalSize());
    }

    [Test]
    public void WhatIsNoListParsesToFalseAndNoEntries()
    {
        BundleFileList list = new BundleFileList();
        Assert.IsFalse(list.Parse(null));
        string[] bad = {
            "not json", "[1, 2]", "'text'", "{'a': 5}", "{'a': [1]}", "{'a': {'size': 12}, 'b': 'x'}",
            "{'a': {'size': 1.5}}", "{'a': {'size': '12a'}}", "{'a': {'size': -1}}", "{'a': {'size': '-1'}}",
            "{'a': {'size': 2147483648}}", "{'a': {'size': true}}", "{'a': {'size': null}}", "{'a': {'size': ' 1'}}",
        };
        foreach (string json in bad)
        {
            list = Parsed("{'old': {'size': 1}}");
            Assert.IsFalse(list.Parse(Encoding.UTF8.GetBytes(json.Replace('\'', '"'))), json);
            Assert.AreEqual(0, list.entries.Count, json);
            Assert.AreEqual(0, list.TotalSize(), json);
        }
        EngineLog.TakeEntries();
        Assert.AreEqual(0, new BundleFileList(Encoding.UTF8.GetBytes("{\"a\": 1}")).entries.Count);
        EngineLog.TakeEntries();
    }

    [Test]
    public void ToObjectGivesTheEntryBack()
    {
        BundleFileEntry entry = new BundleFileEntry(2147483647, "0123abcd");
        Hashtable member = entry.ToObject();
        Assert.AreEqual(2, member.Count);
        Assert.AreEqual(2147483647, member[BundleFileEntry.SizeMember]);
        Assert.AreEqual("0123abcd", member[BundleFileEntry.DigestMember]);
        BundleFileEntry back = new BundleFileEntry(member);
        Assert.AreEqual(entry.size, back.size);
        Assert.AreEqual(entry.digest, back.digest);
    }
}
