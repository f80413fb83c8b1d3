using System;
using System.IO;
using System.Linq;
using System.Text;
using DurozTests;
using NUnit.Framework;

// The save file of one account: written, read back after the process state is gone, and never
// stopping a start when damaged.
[TestFixture]
public class SaveDataStoreTests
{
    string home;
    string savedKey;

    [TestFixtureSetUp]
    public void PointTheHomeAtATemporaryFolder()
    {
        home = TemporaryHome.Make("savedata");
        savedKey = GameConfig.SaveKeyText;
    }

    [TestFixtureTearDown]
    public void RemoveTheFolder()
    {
        GameConfig.SaveKeyText = savedKey;
        TemporaryHome.Remove(home);
    }

    // What a new process has: nothing loaded, a fresh tree.
    static void ForgetTheProcessState()
    {
        SaveDataStore.Data = new SaveData();
        SaveDataStore.Loaded = false;
        SaveDataStore.Id = 0;
    }

    static byte[] FixtureFile(string name, out string keyText)
    {
        string source = Environment.GetEnvironmentVariable("DUROZ_SOURCE_DIR");
        string line = File.ReadAllLines(Path.Combine(source, "Tests/Fixtures/save_data_vectors.tsv")).Single(l => l.StartsWith(name + "\t"));
        string[] fields = line.Split('\t');
        keyText = fields[1];
        return ProtocolFiles.FromHex(fields[2]);
    }

    [Test]
    public void ASaveBeforeAnyLoadWritesNothing()
    {
        ForgetTheProcessState();
        int before = Directory.GetFiles(SaveDataStore.Folder).Length;
        Assert.IsFalse(SaveDataStore.Save());
        Assert.AreEqual(before, Directory.GetFiles(SaveDataStore.Folder).Length);
        Assert.IsFalse(File.Exists(SaveDataStore.GetFilePath()));
    }

    [Test]
    public void ANewAccountsFileIsNamedByTheDigestOfItsId()
    {
        ForgetTheProcessState();
        SaveDataStore.CreateNew(7);
        string path = SaveDataStore.Folder + "/" + TextUtil.HashName("7");
        Assert.AreEqual(path, SaveDataStore.GetFilePath());
        Assert.IsTrue(File.Exists(path));
        StringAssert.StartsWith(FilePaths.GetDataPath() + "/", SaveDataStore.Folder);
        ForgetTheProcessState();
        Assert.IsTrue(SaveDataStore.Load(7));
        Assert.IsTrue(SaveDataStore.Data.BoolA);
    }

    [Test]
    public void EveryMemberReadsBackAfterARestart()
    {
        ForgetTheProcessState();
        SaveDataStore.CreateNew(21);
        SaveData data = SaveDataStore.Data;
        data.Stamp = 123456789012345L;
        data.Links.SetTwitter("tw", "Tw Name");
        data.Accounts.Add(3, "Ann", 4, null, null, "fb", "Fb Name", "gc", null);
        data.Counters.Increment(8);
        data.Flags.Set(9);
        data.IntA = 1;
        data.IntB = 2;
        data.History.Add(3000000001u, -5, "present", 4000000000u, 1, 2, 3, -1);
        data.IntC = 3;
        data.BoolA = false;
        data.IntD = -4;
        data.BoolB = true;
        data.IdSet.SetAll(new uint[] { 3000000002u, 5 });
        data.IntE = 5;
        data.Switches.First = true;
        data.Switches.Second = true;
        data.Marks.Add(4294967295u);
        data.Option.On = true;
        Assert.IsTrue(SaveDataStore.Save());

        ForgetTheProcessState();
        Assert.IsTrue(SaveDataStore.Load(21));
        SaveData read = SaveDataStore.Data;
        Assert.AreEqual(123456789012345L, read.Stamp);
        Assert.AreEqual(new[] { "tw", "Tw Name", null, null },
            new[] { read.Links.TwitterLink1, read.Links.TwitterLink2, read.Links.FacebookLink1, read.Links.FacebookLink2 });
        SaveDataList.Entry ann = read.Accounts.ItemAt(0);
        Assert.AreEqual(new object[] { 3, "Ann", 4, null, "fb", "Fb Name", "gc", null },
            new object[] { ann.AccountId, ann.Label, ann.Value, ann.TwitterLink1, ann.FacebookLink1, ann.FacebookLink2, ann.GameCenterLink1, ann.GameCenterLink2 });
        Assert.AreEqual(new[] { "-1:1", "8:1" }, read.Counters.Entries.Select(e => e.Id + ":" + e.Count).ToArray());
        Assert.IsTrue(read.Flags.IsSet(9));
        Assert.AreEqual(new[] { 1, 2, 3, -4, 5 }, new[] { read.IntA, read.IntB, read.IntC, read.IntD, read.IntE });
        SaveDataHistory.Entry present = read.History.ItemAt(0);
        Assert.AreEqual(new object[] { 3000000001u, -5, "present", 4000000000u, 1u, 2u, 3u, (short)-1 },
            new object[] { present.U1, present.Number, present.Text, present.U2, present.U3, present.U4, present.U5, present.Small });
        Assert.IsFalse(read.BoolA);
        Assert.IsTrue(read.BoolB);
        Assert.AreEqual(new uint[] { 3000000002u, 5 }, read.IdSet.ToArray());
        Assert.IsTrue(read.Switches.First && read.Switches.Second);
        Assert.IsTrue(read.Marks.Contains(4294967295u));
        Assert.IsTrue(read.Option.On);
    }

    [Test]
    public void AFileOfAnOlderKeySetLeavesTheAbsentMembersAtTheirDefaults()
    {
        string keyText;
        byte[] older = FixtureFile("older", out keyText);
        GameConfig.SaveKeyText = keyText;
        try
        {
            ForgetTheProcessState();
            SaveDataStore.Id = 30;
            File.WriteAllBytes(SaveDataStore.GetFilePath(), older);
            Assert.IsTrue(SaveDataStore.Load(30));
            SaveData data = SaveDataStore.Data;
            Assert.AreEqual(1700000000123L, data.Stamp);
            Assert.AreEqual(4, data.IntA);
            Assert.AreEqual("tw-name", data.Links.TwitterLink2);
            Assert.AreEqual(2, data.Counters.GetTotal());
            Assert.AreEqual(new uint[] { 3000000000u }, data.IdSet.ToArray());
            Assert.IsTrue(data.Switches.First);
            Assert.IsFalse(data.Switches.Second);
            Assert.IsTrue(data.BoolA);
            Assert.AreEqual(0, data.Accounts.Count);

            byte[] unparsable = FixtureFile("unparsable", out keyText);
            File.WriteAllBytes(SaveDataStore.GetFilePath(), unparsable);
            data.IntB = 6;
            Assert.IsTrue(SaveDataStore.Load(30));
            Assert.AreEqual(new[] { 4, 6, 7 }, new[] { data.IntA, data.IntB, data.IntD });
            Assert.IsTrue(data.BoolA);
        }
        finally
        {
            GameConfig.SaveKeyText = savedKey;
        }
    }

    [Test]
    public void ADamagedFileIsLoggedOnceLeavesTheDataAndIsWrittenWholeNextTime()
    {
        string keyText;
        byte[] array = FixtureFile("array", out keyText);
        byte[] text = FixtureFile("text", out keyText);
        byte[] good = FixtureFile("older", out keyText);
        byte[] cut = good.Take(good.Length - 5).ToArray();
        byte[][] damaged = { array, text, cut, new byte[0], new byte[16], good };
        string[] names = { "a JSON array", "not JSON", "truncated", "empty", "zero blocks", "another key" };
        for (int i = 0; i < damaged.Length; i++)
        {
            // The last one is good under its own key, which is not the store's now.
            GameConfig.SaveKeyText = i < damaged.Length - 1 ? keyText : savedKey;
            try
            {
                ForgetTheProcessState();
                SaveDataStore.Data.IntA = 77;
                SaveDataStore.Id = 40;
                File.WriteAllBytes(SaveDataStore.GetFilePath(), damaged[i]);
                EngineLog.TakeEntries();
                Assert.IsFalse(SaveDataStore.Load(40), names[i]);
                Assert.AreEqual(1, EngineLog.TakeEntries().Length, names[i]);
                Assert.AreEqual(77, SaveDataStore.Data.IntA, names[i]);
                Assert.IsTrue(SaveDataStore.Save(), names[i]);
                ForgetTheProcessState();
                Assert.IsTrue(SaveDataStore.Load(40), names[i]);
                Assert.AreEqual(77, SaveDataStore.Data.IntA, names[i]);
            }
            finally
            {
                GameConfig.SaveKeyText = savedKey;
            }
        }
    }

    [Test]
    public void AMissingFileLoadsNothingAndTheNextSaveWritesIt()
    {
        ForgetTheProcessState();
        SaveDataStore.Data.IntE = 12;
        Assert.IsFalse(SaveDataStore.Load(50));
        Assert.AreEqual(12, SaveDataStore.Data.IntE);
        Assert.IsTrue(SaveDataStore.Loaded);
        Assert.IsTrue(SaveDataStore.Save());
        Assert.IsTrue(File.Exists(SaveDataStore.GetFilePath()));
    }
}
