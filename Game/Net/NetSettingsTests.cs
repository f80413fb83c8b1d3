using System;
using System.IO;
using DurozTests;
using NUnit.Framework;

[TestFixture]
public class NetSettingsTests
{
    string home;

    // Keys 0 to 5 are 10 to 15, key 6 is 16, key 7 17, the revision 11 and key 9 19.
    const string OwnRow = "[30, 16, \"h//\", \"d/\", \"own notice\", \"extra\", 10, 11, 12, 13, 14, 15, 17, 11, 19]";
    const string OtherRow = "[29, 6, \"o\", \"o\", \"other notice\", \"\", 1, 1, 1, 1, 1, 1, 1, 1, 1]";

    [TestFixtureSetUp]
    public void PointTheHomeAtATemporaryFolder()
    {
        home = Path.Combine(Path.GetTempPath(), "duroz-netsettings-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(home);
        Environment.SetEnvironmentVariable("XDG_DATA_HOME", home);
    }

    [TestFixtureTearDown]
    public void RemoveTheFolder()
    {
        Directory.Delete(home, true);
    }

    [SetUp]
    public void NoCacheFile()
    {
        string path = new NetSettings().CachePath;
        if (File.Exists(path))
            File.Delete(path);
        EngineLog.TakeEntries();
    }

    static NetSettings Downloaded(string specJson, int seed = 1)
    {
        NetSettings settings = new NetSettings();
        settings.busy = true;
        settings.HandleDownload(false, ProtocolFiles.SettingsDocument(specJson, seed));
        return settings;
    }

    static int LogLinesAbout(string text)
    {
        int count = 0;
        foreach (string entry in EngineLog.TakeEntries())
            if (entry.Contains(text))
                count++;
        return count;
    }

    [Test]
    public void BeforeADownloadNothingIsAnswered()
    {
        NetSettings settings = new NetSettings();
        Assert.IsNull(settings.cached);
        Assert.AreEqual(0, settings.GetField(0));
        Assert.IsNull(settings.GetServerUrl());
        Assert.IsNull(settings.GetDataUrl());
        Assert.IsNull(settings.GetNoticeText());
        Assert.IsFalse(settings.IsChanged(0));
        Assert.IsTrue(settings.IsAppVersionDifferent());
        Assert.IsFalse(settings.SaveFile());
        Assert.AreEqual(-1, NetSettings.GetFieldOf(null, 0));
        Assert.AreEqual(ProtocolTables.Instance.Literals["settings_address"], settings.GetSettingsUrl());
    }

    // Every wire form the server may choose for the numbers reads the same.
    [TestCase(1)]
    [TestCase(2)]
    [TestCase(3)]
    public void TheRecordOfThisVersionAnswersByKey(int seed)
    {
        NetSettings settings = Downloaded("{\"rows\": [" + OtherRow + ", " + OwnRow + "]}", seed);
        Assert.IsFalse(settings.failed);
        Assert.IsFalse(settings.busy);
        int[] expected = { 10, 11, 12, 13, 14, 15, 16, 17, 11, 19, 0 };
        for (int key = 0; key <= 10; key++)
            Assert.AreEqual(expected[key], settings.GetField(key), "key " + key);
        Assert.AreEqual(0, settings.GetField(-1));
        Assert.AreEqual(16, settings.GetField(NetSettingsKey.QueueForm));
        Assert.AreEqual(12, NetSettings.GetFieldOf(settings.table, 2));
        Assert.AreEqual("own notice", settings.GetNoticeText());
        Assert.AreEqual("h/", settings.GetServerUrl());
        Assert.AreEqual("h", settings.GetServerUrl());
        Assert.AreEqual("h", settings.downloaded.server_url);
        Assert.AreEqual("h", settings.GetServerUrl());
        Assert.AreEqual("d", settings.GetDataUrl());
        settings.UseServerUrlForData = true;
        Assert.AreEqual("h", settings.GetDataUrl());
        Assert.IsFalse(settings.IsAppVersionDifferent());
    }

    [Test]
    public void TheFirstRowOfThisVersionIsTakenAndTheRevisionDecides()
    {
        NetSettings settings = Downloaded("{\"rows\": [" + OwnRow.Replace("11, 19]", "12, 19]").Replace("\"h//\"", "\"\"") + ", " + OwnRow + "]}");
        Assert.AreEqual(12, settings.GetField(8));
        Assert.IsTrue(settings.IsAppVersionDifferent());
        Assert.AreEqual("", settings.GetServerUrl());
    }

    // What a failed download leaves: the flags, the notice and exactly one log line when the
    // body did not decode.
    [TestCase("{\"rows\": [" + OtherRow + "]}", "other notice", 0)]
    [TestCase("{\"rows\": []}", null, 0)]
    [TestCase("{\"rows\": [" + OwnRow + "], \"fault\": \"garbage_ciphertext\"}", null, 1)]
    [TestCase("{\"rows\": [" + OwnRow + "], \"fault\": \"zlib_error\"}", null, 1)]
    [TestCase("{\"rows\": [[30, 16, \"h\", \"d\", \"n\", \"e\", 1, 2, 3, 4, 5, 6, 7, 11]]}", null, 1)]
    [TestCase("{\"rows\": [[30, 16, \"h\", \"d\", null, \"e\", 1, 2, 3, 4, 5, 6, 7, 11, 9]]}", null, 1)]
    public void ABodyWithoutThisVersionsRecordFails(string specJson, string notice, int logLines)
    {
        NetSettings earlier = Downloaded("{\"rows\": [" + OwnRow + "]}");
        Assert.IsTrue(earlier.SaveFile());
        NetSettings settings = Downloaded(specJson);
        Assert.IsNotNull(settings.cached);
        EngineLog.TakeEntries();
        settings.HandleDownload(false, ProtocolFiles.SettingsDocument(specJson));
        Assert.AreEqual(logLines, LogLinesAbout("NetSettings"));
        Assert.IsTrue(settings.failed);
        Assert.IsFalse(settings.network_error);
        Assert.IsNull(settings.downloaded);
        Assert.IsNull(settings.GetServerUrl());
        if (logLines == 0)
            Assert.AreEqual(notice, settings.GetNoticeText());
    }

    [Test]
    public void ATransportErrorIsANetworkError()
    {
        NetSettings settings = new NetSettings();
        settings.busy = true;
        settings.HandleDownload(true, null);
        Assert.IsTrue(settings.failed);
        Assert.IsTrue(settings.network_error);
        Assert.IsFalse(settings.busy);
        Assert.IsNull(settings.downloaded);
    }

    [Test]
    public void TheCacheHoldsTheRecordTheServerReadsBack()
    {
        NetSettings settings = Downloaded("{\"rows\": [" + OwnRow.Replace("10, 11, 12", "-200, 300, 70000") + "]}");
        Assert.IsTrue(settings.SaveFile());
        string path = Path.Combine(home, "Duroz/Library/Caches/LumCache", TextUtil.HashName(ProtocolTables.Instance.Literals["settings_file"]));
        Assert.AreEqual(path, settings.CachePath);
        string violation;
        object[] values = ProtocolFiles.DecodeSettingsCache(File.ReadAllBytes(path), out violation);
        Assert.IsNull(violation);
        Assert.AreEqual(new object[] { 30, 16, "h//", "d/", "own notice", "extra", -200, 300, 70000, 13, 14, 15, 17, 11, 19 }, values);

        NetSettings next = new NetSettings();
        Assert.IsTrue(next.LoadFile());
        Assert.AreEqual(settings.downloaded.ToArray(), next.cached.ToArray());
        Assert.IsFalse(next.IsChanged(0));
        // Only the cached record's notice is left without a download.
        Assert.AreEqual("own notice", next.GetNoticeText());
        Assert.IsFalse(Downloaded("{\"rows\": [" + OwnRow.Replace("10, 11, 12", "-200, 300, 70000") + "]}").IsChanged(6));
        Assert.IsTrue(Downloaded("{\"rows\": [" + OwnRow.Replace("[30, 16,", "[30, 18,") + "]}").IsChanged(6));
        Assert.IsTrue(Downloaded("{\"rows\": [" + OwnRow + "]}").IsChanged(0));
        Assert.IsFalse(Downloaded("{\"rows\": [" + OwnRow + "]}").IsChanged(3));
    }

    [Test]
    public void WithoutACacheFileEveryKeyHasChanged()
    {
        NetSettings settings = Downloaded("{\"rows\": [" + OwnRow + "]}");
        Assert.IsNull(settings.cached);
        Assert.IsFalse(settings.LoadFile());
        Assert.IsTrue(settings.IsChanged(3));
    }

    [Test]
    public void ADamagedCacheIsLoggedAndReadsAsNone()
    {
        NetSettings settings = Downloaded("{\"rows\": [" + OwnRow + "]}");
        Assert.IsTrue(settings.SaveFile());
        byte[] file = File.ReadAllBytes(settings.CachePath);
        File.WriteAllBytes(settings.CachePath, new byte[] { file[0], file[1], 0x13, 0x37 });
        EngineLog.TakeEntries();
        Assert.IsTrue(settings.LoadFile());
        Assert.AreEqual(1, LogLinesAbout("NetSettings"));
        Assert.IsNull(settings.cached);
        Assert.IsTrue(settings.IsChanged(0));
    }

    [Test]
    public void ARecordWithANullTextReadsBackAsNoCache()
    {
        NetSettings settings = Downloaded("{\"rows\": [" + OwnRow + "]}");
        settings.downloaded.extra_text = null;
        Assert.IsTrue(settings.SaveFile());
        string violation;
        object[] values = ProtocolFiles.DecodeSettingsCache(File.ReadAllBytes(settings.CachePath), out violation);
        Assert.IsNull(violation);
        Assert.IsNull(values[5]);
        Assert.IsTrue(settings.LoadFile());
        Assert.IsNull(settings.cached);
    }
}
