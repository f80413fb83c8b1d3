using System.Collections.Generic;
using Lum.Net;
using NUnit.Framework;

// The quest row's texts and the screen's categories over master rows made here; without a text
// table every text is its key, so the key shows which text was chosen.
[TestFixture]
public class QuestRowTests
{
    readonly List<MasterTableEntry> changed = new List<MasterTableEntry>();

    static MasterTable322 Quest(int type, int a, int b = 0, int c = 0, int end = 0, int number = 7)
    {
        return new MasterTable322 { column_3 = number, column_11 = type, column_12 = a, column_13 = b, column_14 = c, end = end };
    }

    void Set(string name, IMsgPack table)
    {
        if (AppRoot.Instance.MasterData == null)
            AppRoot.Instance.MasterData = new MasterTableLoader();
        foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
            if (entry.name == name)
            {
                entry.table = table;
                changed.Add(entry);
            }
    }

    [TearDown]
    public void ClearTables()
    {
        foreach (MasterTableEntry entry in changed)
            entry.table = null;
        changed.Clear();
    }

    static string Joined(object[] arguments)
    {
        return string.Join("|", System.Array.ConvertAll(arguments, a => a.ToString()));
    }

    [Test]
    public void TheDescriptionTakesTheArgumentsOfItsType()
    {
        Set("MasterTable331", new MasterTable331 { rows = new[] { new MasterTable332 { id = 0x160004, required_level = 12 } } });
        var cases = new[]
        {
            new { type = 0, a = 0x160000, b = 3, c = 0, expected = "item_name_160000|3" },
            new { type = 1, a = 0x160000, b = 5, c = 0, expected = "item_name_160000|5|12" },
            new { type = 1, a = 0x160000, b = 6, c = 0, expected = "item_name_160000|6" },
            new { type = 2, a = 0x160000, b = 0x170001, c = 0, expected = "item_name_160000|item_name_170001" },
            new { type = 4, a = 3, b = 0, c = 0, expected = "quest_area_003" },
            new { type = 12, a = 0x2A, b = 9, c = 0, expected = "quest_chara_00002A|9" },
            new { type = 15, a = 0x160000, b = 13, c = 4, expected = "item_name_160000|9" },
            new { type = 3, a = 44, b = 1, c = 0, expected = "44" },
            new { type = 19, a = 45, b = 1, c = 0, expected = "45" },
            new { type = 20, a = 46, b = 1, c = 0, expected = "" },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.expected, Joined(QuestRow.DescriptionArguments(Quest(c.type, c.a, c.b, c.c))), "type " + c.type + " b " + c.b);
    }

    [Test]
    public void TheTimeLeftIsInDaysFromADayOnAndNeverNegative()
    {
        const long now = 1000000;
        Assert.AreEqual("quest_days_left", QuestRow.TimeLeft(Quest(3, 0, end: (int)(now + 30 * 3600)), now));
        Assert.AreEqual("quest_hours_left", QuestRow.TimeLeft(Quest(3, 0, end: (int)(now + 23 * 3600)), now));
        Assert.AreEqual("quest_hours_left", QuestRow.TimeLeft(Quest(3, 0, end: (int)(now - 7200)), now));
        // The description gets the time text as its last argument.
        object[] all = QuestRow.DescriptionWithTime(Quest(3, 44, end: (int)(now + 30 * 3600)), now);
        Assert.AreEqual("44|quest_days_left", Joined(all));
        Assert.AreEqual("44", Joined(QuestRow.DescriptionWithTime(Quest(3, 44), now)), "no end, no time text");
    }

    [Test]
    public void TheCategoryFollowsNumberThenKind()
    {
        var cases = new[]
        {
            new { number = 200, kind = 1, expected = 1 },
            new { number = 250, kind = 0, expected = 1 },
            new { number = 199, kind = 0, expected = 2 },
            new { number = 10, kind = 1, expected = 3 },
            new { number = 10, kind = 2, expected = 0 },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.expected, QuestScreen.GetCategory(new MasterTable322 { column_3 = c.number, quest_type = c.kind }), c.number + "/" + c.kind);
        Assert.AreEqual(0, QuestScreen.GetCategory(null));
    }

    [Test]
    public void TheTargetHintNamesTheFirstSourceOpenNow()
    {
        const long now = 5000;
        const int item = 0x160000;
        Assert.AreEqual("quest_hint_default", QuestRow.TargetHint(item, 0, now), "no tables");

        // A gacha prize whose machine has no end (0) is no source: 0 is "no end" in the shop only.
        Set("MasterTable281", new MasterTable281 { rows = new[] { new tm_gacha_item_list_list { gacha_id = 4, column_9 = item } } });
        Set("MasterTable283", new MasterTable283 { rows = new[] { new tm_gacha_list_list { id = 4, end = 0 } } });
        Assert.AreEqual("quest_hint_default", QuestRow.TargetHint(item, 0, now));
        Set("MasterTable283", new MasterTable283 { rows = new[] { new tm_gacha_list_list { id = 4, end = 6000 } } });
        Assert.AreEqual("quest_hint_gacha", QuestRow.TargetHint(item, 0, now));
        Assert.AreEqual("quest_hint_default", QuestRow.TargetHint(item, 0, 6000), "now equal to the end is not before it");

        // A shop row without an end comes first; type 2 has its own text.
        Set("MasterTable313", new MasterTable313 { rows = new[] { new tm_npc_shop_list_list { id = item, end = 0 } } });
        Assert.AreEqual("quest_hint_shop", QuestRow.TargetHint(item, 0, now));
        Assert.AreEqual("quest_hint_shop_2", QuestRow.TargetHint(item, 2, now));
        Set("MasterTable313", new MasterTable313 { rows = new[] { new tm_npc_shop_list_list { id = item, end = 4000 } } });
        Assert.AreEqual("quest_hint_gacha", QuestRow.TargetHint(item, 0, now), "the shop row ended");

        // A limited period ahead, then a quest rewarding the item.
        Set("MasterTable283", null);
        Set("MasterTable289", new MasterTable289 { rows = new[] { new tm_login_bonus_item_info_list { bonus_id = 8, column_7 = item } } });
        Set("MasterTable287", new MasterTable287 { rows = new[] { new MasterTable288 { id = 8, end = 9000 } } });
        Assert.AreEqual("quest_hint_period", QuestRow.TargetHint(item, 0, now));
        Set("MasterTable287", null);
        Set("MasterTable321", new MasterTable321 { rows = new[] { new MasterTable322 { id = 77, column_9 = item, end = 9000 } } });
        Assert.AreEqual("quest_hint_quest", QuestRow.TargetHint(item, 0, now));
        Set("MasterTable321", new MasterTable321 { rows = new[] { new MasterTable322 { id = 77, column_9 = item, end = 0 } } });
        Assert.AreEqual("quest_hint_default", QuestRow.TargetHint(item, 0, now), "a quest without an end never matches");
    }
}
