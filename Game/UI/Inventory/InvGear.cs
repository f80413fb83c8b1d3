using RivizAdudiv;
using Object = RivizAdudiv.Object;

// One item per equipment slot, each shown at the mount points that serve its slot.
public class InvGear : MonoBehaviour
{
    const string NoSlotBefore = "The item \"";
    const string NoSlotAfter = "\" cannot be worn: it has no equipment slot";
    internal const string UnknownItem = "No catalog holds the item ";

    [System.NonSerialized]
    public InvItemInstance[] slots;
    [System.NonSerialized]
    public InvMountPoint[] mounts;

    public InvItemInstance[] GetEquipped()
    {
        return slots;
    }

    // The item that was in the slot; the given item itself when it was refused. A slot value
    // outside the equipment (from data) is refused like a wrong slot.
    public InvItemInstance PutInSlot(InvEquipSlot slot, InvItemInstance item)
    {
        InvItemDef def = item != null ? item.GetDef() : null;
        if (slot == InvEquipSlot.NoSlot)
        {
            if (item != null)
                Debug.LogWarning(NoSlotBefore + item.GetTitle() + NoSlotAfter);
            return item;
        }
        if ((int)slot < 1 || (int)slot >= (int)InvEquipSlot.SlotCount)
            return item;
        if (def != null && def.equipSlot != slot)
            return item;
        if (slots == null)
            slots = new InvItemInstance[(int)InvEquipSlot.SlotCount];
        InvItemInstance previous = slots[(int)slot - 1];
        slots[(int)slot - 1] = item;
        if (mounts == null)
            mounts = GetComponentsInChildren<InvMountPoint>();
        for (int i = 0; i < mounts.Length; i++)
        {
            InvMountPoint mount = mounts[i];
            if (mount == null || mount.serves != slot)
                continue;
            GameObject model = mount.ShowModel(def != null ? def.modelPrefab : null);
            if (def != null && model != null && model.renderer != null)
                model.renderer.material.color = def.tint;
        }
        return previous;
    }

    public InvItemInstance Wear(InvItemInstance item)
    {
        if (item == null)
            return null;
        InvItemDef def = item.GetDef();
        if (def == null)
        {
            Debug.LogWarning(UnknownItem + item.GetDefId());
            return item;
        }
        return PutInSlot(def.equipSlot, item);
    }

    public InvItemInstance TakeOff(InvItemInstance item)
    {
        InvItemDef def = item != null ? item.GetDef() : null;
        return def != null ? PutInSlot(def.equipSlot, null) : item;
    }

    public InvItemInstance ClearSlot(InvEquipSlot slot)
    {
        return PutInSlot(slot, null);
    }

    public bool IsEquipped(InvItemInstance item)
    {
        if (slots == null)
            return false;
        for (int i = 0; i < slots.Length; i++)
        {
            if (slots[i] == item)
                return true;
        }
        return false;
    }

    public bool IsSlotFilled(InvEquipSlot slot)
    {
        if (slots == null)
            return false;
        for (int i = 0; i < slots.Length; i++)
        {
            InvItemDef def = slots[i] != null ? slots[i].GetDef() : null;
            if (def != null && def.equipSlot == slot)
                return true;
        }
        return false;
    }

    public InvItemInstance GetInSlot(InvEquipSlot slot)
    {
        int index = (int)slot - 1;
        if (slot == InvEquipSlot.NoSlot || slots == null || index < 0 || index >= slots.Length)
            return null;
        return slots[index];
    }
}

// Where the model of the item worn in one slot is shown.
public class InvMountPoint : MonoBehaviour
{
    public InvEquipSlot serves = InvEquipSlot.NoSlot;
    public GameObject shownPrefab;
    public GameObject instance;

    // The same instance while the prefab stays the same.
    public GameObject ShowModel(GameObject prefab)
    {
        if (prefab == shownPrefab)
            return instance;
        shownPrefab = prefab;
        if (instance != null)
            Object.Destroy(instance);
        instance = null;
        if (prefab != null)
        {
            Transform t = transform;
            instance = Object.Instantiate(prefab, t.position, t.rotation) as GameObject;
            if (instance != null)
            {
                Transform it = instance.transform;
                it.parent = t;
                it.localPosition = Vector3.zero;
                it.localRotation = Quaternion.identity;
                it.localScale = Vector3.one;
            }
        }
        return instance;
    }
}

// Wears the listed items, each at a random grade and level, at start-up, then goes.
public class InvEquipOnStart : MonoBehaviour
{
    public int[] startItems;

    void Start()
    {
        if (startItems != null && startItems.Length > 0)
        {
            InvGear gear = GetComponent<InvGear>();
            if (gear == null)
                gear = gameObject.AddComponent<InvGear>();
            for (int i = 0; i < startItems.Length; i++)
            {
                int id = startItems[i];
                InvItemDef def = InvItemCatalog.LookupId(id);
                if (def == null)
                {
                    Debug.LogWarning(InvGear.UnknownItem + id);
                    continue;
                }
                gear.Wear(InvRandomEquipper.RandomInstance(id, def));
            }
        }
        Object.Destroy(this);
    }
}

// Wears one random item of the first catalog at start-up.
public class InvRandomEquipper : MonoBehaviour
{
    const int GradeCount = 12;

    public InvGear gear;

    internal static InvItemInstance RandomInstance(int id, InvItemDef def)
    {
        InvItemInstance item = new InvItemInstance(id, def);
        item.grade = (InvItemGrade)Random.Range(0, GradeCount);
        item.level = UIUtil.RandomInclusive(def.minLevel, def.maxLevel);
        return item;
    }

    void Start()
    {
        InvItemCatalog[] catalogs = InvItemCatalog.AllCatalogs();
        if (gear == null || catalogs == null || catalogs.Length == 0)
            return;
        InvItemCatalog first = catalogs[0];
        if (first.entries.Count == 0)
            return;
        InvItemDef def = first.entries[Random.Range(0, first.entries.Count)];
        gear.Wear(RandomInstance(InvItemCatalog.GetFullId(def), def));
    }
}
