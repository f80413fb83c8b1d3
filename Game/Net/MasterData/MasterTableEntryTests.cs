using System;
using System.Linq;
using DurozTests;
using Lum.Net;
using NUnit.Framework;

// Table files as the protocol server makes them, decoded into the registry's tables under a
// test key.
[TestFixture]
public class MasterTableEntryTests
{
    const string TestKey = "A master data key of the tests and not the one the game ships with";
    string savedKey;

    [SetUp]
    public void UseTheTestKey()
    {
        savedKey = GameConfig.MasterKeyText;
        GameConfig.MasterKeyText = TestKey;
    }

    [TearDown]
    public void RestoreTheKey()
    {
        GameConfig.MasterKeyText = savedKey;
    }

    static byte[] File(string name, string rowsJson, string extra = "")
    {
        return ProtocolFiles.MasterTableFile(("{'name': '" + name + "', 'rows': " + rowsJson + ", 'key_text': '" + TestKey + "'" + extra + "}").Replace('\'', '"'));
    }

    static MasterTableEntry Entry(MasterTableLoader loader, string name)
    {
        return loader.GetTables().First(e => e.name == name);
    }

    [Test]
    public void TheRegistryNamesItsHoldersInOrder()
    {
        MasterTableEntry[] tables = new MasterTableLoader().GetTables();
        int[] numbers = { 268, 273, 275, 285, 309, 311, 313, 315, 317, 319, 323, 325, 327, 329, 331, 321, 271, 277, 279, 266, 283, 281, 287, 289, 295, 305, 307, 293, 297, 301, 303 };
        CollectionAssert.AreEqual(numbers.Select(n => "MasterTable" + n).ToArray(), tables.Select(e => e.name).ToArray());
        foreach (MasterTableEntry entry in tables)
        {
            Assert.AreEqual(entry.name, entry.table_type.Name);
            Assert.AreEqual("Lum.Net", entry.table_type.Namespace);
            Assert.AreEqual(TextUtil.HashName(entry.name), entry.file_name);
            Assert.IsNull(entry.table);
        }
        Assert.IsNull(new MasterTableLoaderBase().GetTables());
        Assert.IsNull(new MasterTableLoaderBase().Get<MasterTable327>());

        Assert.IsTrue(AppRoot.Instance.Setup());
        Assert.IsTrue(AppRoot.Instance.Initialized);
        Assert.AreEqual(31, AppRoot.Instance.MasterData.GetTables().Length);
        Assert.IsNull(AppRoot.Instance.MasterData.Get<MasterTable327>());
    }

    [Test]
    public void AFileDecodesToItsRowsAndGetFindsTheTableByType()
    {
        MasterTableLoader loader = new MasterTableLoader();
        Assert.IsNull(loader.Get<MasterTable327>(), "a file that never came");
        Entry(loader, "MasterTable327").Load(File("MasterTable327", "[[1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], [2, 100, 2.5, true, null, 0, 0, 0, 0, 0, 0, 0, 'extra']]"));
        MasterTable327 levels = loader.Get<MasterTable327>();
        Assert.IsNotNull(levels);
        Assert.AreEqual(2, levels.rows.Length);
        Assert.AreEqual(new[] { 2, 100, 2, 1, 0 }, new[] { levels.rows[1].level, levels.rows[1].required_exp, levels.rows[1].column_2, levels.rows[1].reward_b, levels.rows[1].reward_a });
        Assert.AreEqual(2, levels.LevelForExp(100));
        Entry(loader, "MasterTable311").Load(File("MasterTable311", "[['\\u8a9e'], ['b']]"));
        Assert.AreEqual("\u8a9e", loader.Get<MasterTable311>().rows[0].text);
        Assert.IsNull(loader.Get<MasterTable291>(), "no registry entry");

        // Nothing for no bytes; a file that does not decode leaves the table there.
        Entry(loader, "MasterTable327").Load(null);
        Assert.AreSame(levels, loader.Get<MasterTable327>());
        string[] bad = {
            "[[1, 0, 0]]",
            "[[1, 'text', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]]",
            "[[4294967296, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]]",
            "[5]",
        };
        foreach (string rows in bad)
            Assert.Catch<Exception>(() => Entry(loader, "MasterTable327").Load(File("MasterTable327", rows)), rows);
        Assert.Catch<Exception>(() => Entry(loader, "MasterTable327").Load(File("MasterTable327", "[]", ", 'fault': 'truncated_zlib'")));
        Assert.Catch<Exception>(() => Entry(loader, "MasterTable327").Load(ProtocolFiles.MasterTableFile("{\"name\": \"MasterTable327\", \"rows\": []}")), "the game's key");
        Assert.Catch<Exception>(() => Entry(loader, "MasterTable311").Load(File("MasterTable311", "[[null]]")), "an NG word of nil");
        Assert.Catch<Exception>(() => Entry(loader, "MasterTable327").Load(new byte[0]));
        Assert.AreSame(levels, loader.Get<MasterTable327>());
    }
}
