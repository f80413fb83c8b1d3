using System.Globalization;
using System.Text;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // Catalogs, equipment and mount points for the inventory's hosted tests.
    public static class InventoryProbe
    {
        static GameObject s_Hero;
        static GameObject s_Model;

        static InvItemDef Def(string title, int localId, InvEquipSlot slot)
        {
            InvItemDef def = new InvItemDef();
            def.title = title;
            def.localId = localId;
            def.equipSlot = slot;
            def.minLevel = 3;
            def.maxLevel = 9;
            return def;
        }

        // Catalog 2 with "Cap" (5, slot 1), "Sword" (6, slot 3, a model tinted red) and "Ring"
        // (7, slot 7); catalog 1 with "Cap" (5, no slot); a hero with two mounts of slot 3.
        public static void Make()
        {
            s_Model = new GameObject("SwordModel");
            s_Model.AddComponent<MeshRenderer>().sharedMaterial = new Material(Shader.Find("Toolkit/Widgets"));
            InvItemCatalog second = new GameObject("Catalog2").AddComponent<InvItemCatalog>();
            second.catalogId = 2;
            second.entries.Add(Def("Cap", 5, (InvEquipSlot)1));
            InvItemDef sword = Def("Sword", 6, (InvEquipSlot)3);
            sword.modelPrefab = s_Model;
            sword.tint = new Color(1f, 0f, 0f, 1f);
            second.entries.Add(sword);
            second.entries.Add(Def("Ring", 7, (InvEquipSlot)7));
            // A slot from data beyond the equipment.
            second.entries.Add(Def("Odd", 8, (InvEquipSlot)9));
            InvItemCatalog first = new GameObject("Catalog1").AddComponent<InvItemCatalog>();
            first.catalogId = 1;
            first.entries.Add(Def("Cap", 5, InvEquipSlot.NoSlot));
            s_Hero = new GameObject("Hero");
            for (int i = 0; i < 2; i++)
            {
                GameObject hand = new GameObject("Hand" + i);
                hand.transform.parent = s_Hero.transform;
                hand.transform.localPosition = new Vector3(i * 10f, 0f, 0f);
                hand.AddComponent<InvMountPoint>().serves = (InvEquipSlot)3;
            }
        }

        static string Title(InvItemDef def)
        {
            return def == null ? "none" : def.title + "/" + (int)def.equipSlot;
        }

        public static string Lookup(int id)
        {
            return Title(InvItemCatalog.LookupId(id));
        }

        public static string FindByTitle(string title)
        {
            return Title(InvItemCatalog.FindByTitle(title));
        }

        public static int FullIdOf(string title)
        {
            return InvItemCatalog.GetFullId(InvItemCatalog.FindByTitle(title));
        }

        public static int FullIdOfLoose()
        {
            return InvItemCatalog.GetFullId(new InvItemDef());
        }

        // Whether AllCatalogs answered the same array twice, and after a catalog was disabled.
        public static string CatalogCaching()
        {
            InvItemCatalog[] a = InvItemCatalog.AllCatalogs();
            bool same = ReferenceEquals(a, InvItemCatalog.AllCatalogs());
            GameObject.Find("Catalog1").GetComponent<InvItemCatalog>().enabled = false;
            InvItemCatalog[] b = InvItemCatalog.AllCatalogs();
            GameObject.Find("Catalog1").GetComponent<InvItemCatalog>().enabled = true;
            return same + " " + ReferenceEquals(a, b) + " " + b.Length;
        }

        static InvGear Gear()
        {
            InvGear gear = s_Hero.GetComponent<InvGear>();
            return gear != null ? gear : s_Hero.AddComponent<InvGear>();
        }

        static string Item(InvItemInstance item)
        {
            return item == null ? "none" : item.GetDefId().ToString(CultureInfo.InvariantCulture);
        }

        // put SLOT ID: what PutInSlot answered; the slots' ids.
        public static string Put(int slot, int id)
        {
            InvItemInstance item = id == 0 ? null : new InvItemInstance(id);
            return Item(Gear().PutInSlot((InvEquipSlot)slot, item)) + " | " + Slots();
        }

        public static string Wear(int id)
        {
            return Item(Gear().Wear(new InvItemInstance(id))) + " | " + Slots();
        }

        public static string Slots()
        {
            InvItemInstance[] slots = Gear().GetEquipped();
            if (slots == null)
                return "no slots";
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < slots.Length; i++)
                text.Append(i > 0 ? " " : "").Append(Item(slots[i]));
            return text.ToString();
        }

        public static string Queries(int slot)
        {
            InvGear gear = Gear();
            return gear.IsSlotFilled((InvEquipSlot)slot) + " " + Item(gear.GetInSlot((InvEquipSlot)slot));
        }

        // Each mount's model: name, local position, tint, instance id.
        public static string Models()
        {
            StringBuilder text = new StringBuilder();
            foreach (InvMountPoint m in s_Hero.GetComponentsInChildren<InvMountPoint>())
            {
                GameObject model = m.instance;
                text.Append(m.name).Append(':');
                if (model == null)
                {
                    text.Append("none ");
                    continue;
                }
                Color c = model.renderer.material.color;
                text.Append(model.transform.parent == m.transform).Append(',').Append(model.transform.localPosition == Vector3.zero)
                    .Append(',').Append(c.r).Append(c.g).Append(c.b).Append(',').Append(model.GetInstanceID()).Append(' ');
            }
            return text.ToString().TrimEnd();
        }

        // Only catalog 2 with only the sword, and a random equipper for the hero.
        public static void RandomEquipper()
        {
            Object.DestroyImmediate(GameObject.Find("Catalog1"));
            InvItemCatalog second = GameObject.Find("Catalog2").GetComponent<InvItemCatalog>();
            second.entries.RemoveAll(d => d.title != "Sword");
            GameObject go = new GameObject("Random");
            go.AddComponent<InvRandomEquipper>().gear = Gear();
        }

        // "stays slot-3-item grade-in-range level-in-range".
        public static string RandomlyWorn()
        {
            InvItemInstance item = Gear().GetInSlot((InvEquipSlot)3);
            bool stays = GameObject.Find("Random").GetComponent<InvRandomEquipper>() != null;
            if (item == null)
                return stays + " none";
            return stays + " " + item.GetDefId() + " " + ((int)item.grade >= 0 && (int)item.grade < 12) + " " + (item.level >= 3 && item.level <= 9);
        }

        static UIInvGrid s_Grid;
        static UIInvGearSlot s_GearSlot;
        static UIInvGearSlot s_CapSlot;

        static UIAtlasWidget Sprite(GameObject go, UISpriteAtlas atlas, string name)
        {
            UIAtlasWidget w = go.AddComponent<UIAtlasWidget>();
            w.SetAtlas(atlas);
            w.SetSpriteName(name);
            return w;
        }

        // Icons for the sword and the ring, a drag icon showing "home", places for slots 3 and
        // 1 of the hero's equipment, and a grid of five places.
        public static void MakeSlots()
        {
            GameObject holder = new GameObject("Icons");
            UISpriteAtlas atlas = holder.AddComponent<UISpriteAtlas>();
            foreach (string name in new[] { "home", "sword", "ring" })
            {
                SpriteEntry e = new SpriteEntry();
                e.name = name;
                e.frameRect = new Rect(0f, 0f, 8f, 8f);
                e.centerRect = e.frameRect;
                atlas.entries.Add(e);
            }
            InvItemCatalog second = GameObject.Find("Catalog2").GetComponent<InvItemCatalog>();
            foreach (InvItemDef def in second.entries)
            {
                def.iconSheet = atlas;
                def.iconSprite = def.title.ToLowerInvariant();
            }
            GameObject icon = new GameObject("Icon");
            Sprite(icon, atlas, "home");
            icon.AddComponent<UIDragIcon>();
            s_GearSlot = new GameObject("GearSlot").AddComponent<UIInvGearSlot>();
            s_GearSlot.gear = Gear();
            s_GearSlot.gearSlot = (InvEquipSlot)3;
            s_GearSlot.backWidget = Sprite(new GameObject("GearBack"), atlas, "home");
            s_CapSlot = new GameObject("CapSlot").AddComponent<UIInvGearSlot>();
            s_CapSlot.gear = Gear();
            s_CapSlot.gearSlot = (InvEquipSlot)1;
            GameObject place = new GameObject("Place");
            place.AddComponent<UIInvGridSlot>();
            GameObject gridObject = new GameObject("Grid");
            gridObject.SetActive(false);
            s_Grid = gridObject.AddComponent<UIInvGrid>();
            s_Grid.capacity = 5;
            s_Grid.slotPrefab = place;
            s_Grid.backWidget = Sprite(new GameObject("GridBack"), atlas, "home");
            gridObject.SetActive(true);
        }

        public static string Layout()
        {
            StringBuilder text = new StringBuilder();
            Transform t = s_Grid.transform;
            for (int i = 0; i < t.childCount; i++)
            {
                Transform c = t.GetChild(i);
                UIInvGridSlot slot = c.GetComponent<UIInvGridSlot>();
                text.Append(c.localPosition.x).Append(',').Append(c.localPosition.y).Append('#').Append(slot.index).Append(' ');
            }
            Vector3 s = s_Grid.backWidget.transform.localScale;
            return text.Append("back ").Append(s.x).Append(',').Append(s.y).ToString();
        }

        // "GetAt(capacity) PutAt(capacity) PutAt(-1) count".
        public static string GridEdges()
        {
            InvItemInstance loose = new InvItemInstance(kSwordId);
            return Item(s_Grid.GetAt(5)) + " " + (s_Grid.PutAt(5, loose) == loose) + " " + (s_Grid.PutAt(-1, loose) == loose) + " " + s_Grid.GetStored().Count;
        }

        const int kSwordId = 2 * 65536 + 6;

        public static void Store(int index, int id)
        {
            s_Grid.PutAt(index, new InvItemInstance(id));
        }

        static GameObject Place(string name)
        {
            if (name == "gear")
                return s_GearSlot.gameObject;
            if (name == "cap")
                return s_CapSlot.gameObject;
            return s_Grid.transform.GetChild(int.Parse(name, CultureInfo.InvariantCulture)).gameObject;
        }

        // send PLACE MESSAGE: the UI camera's notification to a place ("gear", "cap" or a grid
        // index), with a pointer for drags.
        public static void Send(string place, string message)
        {
            UICamera.eventPointer = new UICamera.MouseOrTouch();
            if (message == "Dragged")
                Place(place).SendMessage(message, Vector2.one, SendMessageOptions.DontRequireReceiver);
            else if (message == "DropReceived")
                Place(place).SendMessage(message, GameObject.Find("Icon"), SendMessageOptions.DontRequireReceiver);
            else
                Place(place).SendMessage(message, SendMessageOptions.DontRequireReceiver);
        }

        // "held | gear slot 3 | grid | icon sprite | tap policy"
        public static string Exchange()
        {
            UIAtlasWidget icon = GameObject.Find("Icon").GetComponent<UIAtlasWidget>();
            StringBuilder grid = new StringBuilder();
            foreach (InvItemInstance i in s_Grid.GetStored())
                grid.Append(grid.Length > 0 ? " " : "").Append(Item(i));
            return Item(UIInvSlotBase.heldItem) + " | " + Item(Gear().GetInSlot((InvEquipSlot)3)) + " | " + grid + " | " + icon.GetSpriteName()
                + " | " + UICamera.eventPointer.tapPolicy;
        }

        public static void EquipOnStart(string ids)
        {
            string[] parts = ids.Length == 0 ? new string[0] : ids.Split(',');
            int[] list = new int[parts.Length];
            for (int i = 0; i < parts.Length; i++)
                list[i] = int.Parse(parts[i], CultureInfo.InvariantCulture);
            GameObject go = new GameObject("Starter");
            go.AddComponent<InvEquipOnStart>().startItems = list;
        }

        // "gone slots grade-in-range level-in-range" of the starter.
        public static string Starter()
        {
            GameObject go = GameObject.Find("Starter");
            InvGear gear = go.GetComponent<InvGear>();
            StringBuilder text = new StringBuilder();
            text.Append(go.GetComponent<InvEquipOnStart>() == null);
            if (gear == null || gear.GetEquipped() == null)
                return text.Append(" no gear").ToString();
            foreach (InvItemInstance item in gear.GetEquipped())
            {
                if (item == null)
                    continue;
                text.Append(' ').Append(item.GetDefId()).Append(':').Append((int)item.grade >= 0 && (int)item.grade < 12)
                    .Append(':').Append(item.level >= 3 && item.level <= 9);
            }
            return text.ToString();
        }
    }
}
