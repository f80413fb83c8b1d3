using System;
using System.Collections.Generic;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

// Where an item can be worn; the array index of a slot is its value minus one.
public enum InvEquipSlot
{
    NoSlot = 0,
    Head = 1,
    Body = 2,
    Weapon = 3,
    Shield = 4,
    Hands = 5,
    Feet = 6,
    Trinket = 7,
    SlotCount = 8,
}

public enum InvItemGrade
{
    Broken = 0,
    Cursed = 1,
    Worn = 2,
    Plain = 3,
    Sturdy = 4,
    Fine = 5,
    Superior = 6,
    Rare = 7,
    Heroic = 8,
    Epic = 9,
    Mythic = 10,
    Legendary = 11,
}

public enum InvStatKind
{
    Strength = 0,
    Agility = 1,
    Stamina = 2,
    Intellect = 3,
    Armour = 4,
    Resistance = 5,
    Damage = 6,
    Haste = 7,
    Luck = 8,
}

public enum InvStatMode
{
    Absolute = 0,
    Relative = 1,
}

// One stat of an item: a kind, added or a percentage, and its value.
[Serializable]
public class InvStat
{
    static readonly string[] Descriptions =
    {
        "Raises the damage of close attacks.",
        "Raises the chance to dodge.",
        "Raises the health.",
        "Raises the power of spells.",
        "Lowers the damage taken.",
        "Lowers the damage of spells taken.",
        "The damage of each hit.",
        "Shortens the time between hits.",
        "Raises the chance of finds.",
    };

    public InvStatKind kind;
    public InvStatMode mode;
    public int value;

    public static string KindName(InvStatKind kind)
    {
        return kind.ToString();
    }

    public static string KindDescription(InvStatKind kind)
    {
        int i = (int)kind;
        return i >= 0 && i < Descriptions.Length ? Descriptions[i] : null;
    }

    static int Key(InvStat s, InvStatKind first, InvStatKind second)
    {
        int key = (int)s.kind;
        if (s.kind == first)
            key -= 10000;
        else if (s.kind == second)
            key -= 5000;
        if (s.value < 0)
            key += 1000;
        if (s.mode == InvStatMode.Relative)
            key += 100;
        return key;
    }

    static int Compare(int a, int b)
    {
        return a < b ? -1 : a > b ? 1 : 0;
    }

    // Damage first, then armour, then the others by kind; positive before negative, added
    // before percentages.
    public static int CompareSixFirst(InvStat a, InvStat b)
    {
        return Compare(Key(a, InvStatKind.Damage, InvStatKind.Armour), Key(b, InvStatKind.Damage, InvStatKind.Armour));
    }

    public static int CompareFourFirst(InvStat a, InvStat b)
    {
        return Compare(Key(a, InvStatKind.Armour, InvStatKind.Damage), Key(b, InvStatKind.Armour, InvStatKind.Damage));
    }
}

// One item definition of a catalog.
[Serializable]
public class InvItemDef
{
    public string title;
    public string blurb;
    public List<InvStat> baseStats = new List<InvStat>();
    public GameObject modelPrefab;
    public UISpriteAtlas iconSheet;
    public string iconSprite = "";
    public int localId;
    public InvEquipSlot equipSlot = InvEquipSlot.NoSlot;
    public int minLevel = 1;
    public int maxLevel = 50;
    public Color tint = Color.white;
}

// A scene's list of item definitions under one catalog id; an item's full id is the catalog id
// in the high 16 bits and the local id in the low ones.
public class InvItemCatalog : MonoBehaviour
{
    public List<InvItemDef> entries = new List<InvItemDef>();
    public UISpriteAtlas iconSheet;
    public int catalogId;

    static InvItemCatalog[] all;
    static bool stale = true;

    void OnEnable()
    {
        stale = true;
    }

    void OnDisable()
    {
        stale = true;
    }

    // Found again only after a catalog was enabled or disabled.
    public static InvItemCatalog[] AllCatalogs()
    {
        if (stale)
        {
            stale = false;
            all = Object.FindObjectsOfType(typeof(InvItemCatalog)) as InvItemCatalog[];
        }
        return all;
    }

    public InvItemDef GetEntry(int id)
    {
        for (int i = 0; i < entries.Count; i++)
        {
            if (entries[i].localId == id)
                return entries[i];
        }
        return null;
    }

    public static InvItemCatalog GetCatalog(int id)
    {
        InvItemCatalog[] catalogs = AllCatalogs();
        if (catalogs == null)
            return null;
        for (int i = 0; i < catalogs.Length; i++)
        {
            if (catalogs[i].catalogId == id)
                return catalogs[i];
        }
        return null;
    }

    public static InvItemDef LookupId(int id)
    {
        InvItemCatalog catalog = GetCatalog(id >> 16);
        return catalog != null ? catalog.GetEntry(id & 0xFFFF) : null;
    }

    public static InvItemDef FindByTitle(string title)
    {
        InvItemCatalog[] catalogs = AllCatalogs();
        if (catalogs == null)
            return null;
        for (int c = 0; c < catalogs.Length; c++)
        {
            List<InvItemDef> list = catalogs[c].entries;
            for (int i = 0; i < list.Count; i++)
            {
                if (string.Equals(list[i].title, title, StringComparison.Ordinal))
                    return list[i];
            }
        }
        return null;
    }

    public static int GetFullId(InvItemDef def)
    {
        InvItemCatalog[] catalogs = AllCatalogs();
        if (catalogs == null || def == null)
            return -1;
        for (int c = 0; c < catalogs.Length; c++)
        {
            if (catalogs[c].entries.Contains(def))
                return (catalogs[c].catalogId << 16) | def.localId;
        }
        return -1;
    }
}

// An owned item: a definition by id, a grade and a level.
public class InvItemInstance
{
    internal const string TitleSeparator = " ";

    static readonly float[] Multipliers = { 0f, -1f, 0.25f, 0.9f, 1f, 1.1f, 1.25f, 1.5f, 1.75f, 2f, 2.5f, 3f };
    static readonly Color[] Colors =
    {
        new Color(0.4f, 0.2f, 0.2f, 1f),
        new Color(1f, 0f, 0f, 1f),
        new Color(0.4f, 0.4f, 0.4f, 1f),
        new Color(0.7f, 0.7f, 0.7f, 1f),
        new Color(1f, 1f, 1f, 1f),
        UIMath.UnpackColor(0xE0FFBEFFu),
        UIMath.UnpackColor(0x93D749FFu),
        UIMath.UnpackColor(0x4EFF00FFu),
        UIMath.UnpackColor(0x00BAFFFFu),
        UIMath.UnpackColor(0x7376FDFFu),
        UIMath.UnpackColor(0x9600FFFFu),
        UIMath.UnpackColor(0xFF9000FFu),
    };

    public InvItemDef def;
    public int defId;
    public InvItemGrade grade = InvItemGrade.Sturdy;
    public int level = 1;

    public InvItemInstance(int id)
    {
        defId = id;
    }

    public InvItemInstance(int id, InvItemDef definition)
    {
        defId = id;
        def = definition;
    }

    public int GetDefId()
    {
        return defId;
    }

    public InvItemDef GetDef()
    {
        if (def == null)
            def = InvItemCatalog.LookupId(defId);
        return def;
    }

    public string GetTitle()
    {
        InvItemDef d = GetDef();
        return d == null ? null : grade + TitleSeparator + d.title;
    }

    static bool KnownGrade(InvItemGrade g)
    {
        return (int)g >= 0 && (int)g < Multipliers.Length;
    }

    public float GradeFactor()
    {
        float m = KnownGrade(grade) ? Multipliers[(int)grade] : 0f;
        float f = level / 50f;
        return m * Mathf.Lerp(f, f * f, 0.5f);
    }

    public Color GetGradeColor()
    {
        return KnownGrade(grade) ? Colors[(int)grade] : Color.white;
    }

    // Values rounded halves to even; zero values dropped; stats of one kind and mode merged.
    public List<InvStat> ComputeStats()
    {
        List<InvStat> stats = new List<InvStat>();
        InvItemDef d = GetDef();
        if (d == null)
            return stats;
        float m = GradeFactor();
        for (int i = 0; i < d.baseStats.Count; i++)
        {
            InvStat b = d.baseStats[i];
            int value = Mathf.RoundToInt(m * b.value);
            if (value == 0)
                continue;
            InvStat same = null;
            for (int j = 0; j < stats.Count && same == null; j++)
            {
                if (stats[j].kind == b.kind && stats[j].mode == b.mode)
                    same = stats[j];
            }
            if (same != null)
            {
                same.value += value;
                continue;
            }
            InvStat s = new InvStat();
            s.kind = b.kind;
            s.mode = b.mode;
            s.value = value;
            stats.Add(s);
        }
        stats.Sort(InvStat.CompareSixFirst);
        return stats;
    }
}
