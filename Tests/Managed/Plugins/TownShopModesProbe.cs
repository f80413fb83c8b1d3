using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The design, building and product screens, the flakes and the balance labels: their
    // prefabs, the shop list and unlock rows, and readers of what they show and send.
    public static partial class TownModesProbe
    {
        static MapObject[] s_Shops;
        static RandomEffectSpawner s_Spawner;
        static TownLabel s_Balances;

        // The texts whose arguments the cases read.
        static void Texts()
        {
            TextTable.Instance.Set(GameNames.Modes.UnlockLevelKey, "level {0}");
            TextTable.Instance.Set(GameNames.Modes.UseTicketsKey, "use {0}");
            TextTable.Instance.Set(GameNames.Modes.ConfirmAllKey, "{0} x{1}");
            TextTable.Instance.Set(GameNames.Modes.MaxTicketsKey, "max {0}");
        }

        // A look of an entry: name, icon, price and currency, and the lock with its label.
        static GameObject Look(string name, GameObject parent)
        {
            GameObject look = PlainLook(name, parent);
            Child(GameNames.Modes.PanelPrice, look).AddComponent<SysFontLabel>();
            Child(GameNames.Modes.PanelCurrency, look).AddComponent<UIAtlasWidget>().SetSpriteName(GameNames.Modes.MoneyIconSprite);
            GameObject lockNode = Child(GameNames.Modes.PanelLock, look);
            Child(GameNames.Modes.PanelLockLabel, lockNode).AddComponent<SysFontLabel>();
            return look;
        }

        static GameObject PlainLook(string name, GameObject parent)
        {
            GameObject look = Child(name, parent);
            Child(GameNames.Modes.PanelName, look).AddComponent<SysFontLabel>();
            Child(GameNames.Modes.PanelIcon, look).AddComponent<UIAtlasWidget>();
            return look;
        }

        static void DesignTemplate(GameObject root)
        {
            TownModeE e = root.AddComponent<TownModeE>();
            e.NameLabel = Child("name", root).AddComponent<SysFontLabel>();
            e.Grid = Child("grid", root).AddComponent<UIGridLayout>();
            GameObject panel = Child("design panel", s_Templates);
            TownModePanel p = panel.AddComponent<TownModePanel>();
            p.Visuals = new[] { PlainLook("current", s_Templates), PlainLook("owned", s_Templates), Look("for sale", s_Templates) };
            e.PanelPrefab = panel;
        }

        static void BuildingTemplate(GameObject root)
        {
            TownModeG g = root.AddComponent<TownModeG>();
            g.NameLabel = Child("name", root).AddComponent<SysFontLabel>();
            g.TimeLabel = Child("time", root).AddComponent<SysFontLabel>();
            g.PriceLabel = Child("price", root).AddComponent<SysFontLabel>();
            g.Value1Label = Child("value1", root).AddComponent<SysFontLabel>();
            g.Value2Label = Child("value2", root).AddComponent<SysFontLabel>();
            g.ProgressBar = Child("bar", root).AddComponent<UIPositionControl>();
            g.Picture = Child("picture", root).AddComponent<UIAtlasWidget>();
            g.UpgradeBlock = Child("upgrade", root);
            g.UpgradePriceLabel = Child("upgrade price", g.UpgradeBlock).AddComponent<SysFontLabel>();
            g.MoneyIcon = Child("money icon", g.UpgradeBlock);
            g.CoinIcon = Child("coin icon", g.UpgradeBlock);
            GameObject popup = Child("upgrade popup", s_Templates);
            popup.AddComponent<BoxCollider>();
            Child(GameNames.Modes.PopupPriceLabel, popup).AddComponent<SysFontLabel>();
            Child(GameNames.Modes.PopupCurrency, popup).AddComponent<UIAtlasWidget>();
            Child(GameNames.Modes.PopupCurrentPicture, popup).AddComponent<UIAtlasWidget>();
            Child(GameNames.Modes.PopupNextPicture, popup).AddComponent<UIAtlasWidget>();
            foreach (string label in new[] { GameNames.Modes.PopupNextBuildTime, GameNames.Modes.PopupCurrentValue,
                GameNames.Modes.PopupCurrentCycle, GameNames.Modes.PopupNextValue, GameNames.Modes.PopupNextCycle })
                Child(label, popup).AddComponent<SysFontLabel>();
            Child(GameNames.Modes.PopupConfirm, popup);
            Child(GameNames.Modes.PopupCancel, popup);
            g.PopupPrefab = popup;
        }

        static void ProductTemplate(GameObject root)
        {
            TownModeF f = root.AddComponent<TownModeF>();
            GameObject view = Child("scroll view", root);
            UIBatchPanel panel = view.AddComponent<UIBatchPanel>();
            panel.clipArea = new Vector4(0f, 0f, 600f, 400f);
            UIScrollPanel scroll = view.AddComponent<UIScrollPanel>();
            scroll.content = view.transform;
            scroll.panel = panel;
            f.ScrollPanel = panel;
            f.Grid = Child("grid", view).AddComponent<UIGridLayout>();
            GameObject toggle = Child("half time", root);
            TownModeFButton button = toggle.AddComponent<TownModeFButton>();
            button.Toggle = toggle.AddComponent<UIToggleControl>();
            button.CountLabel = Child("count", toggle).AddComponent<SysFontLabel>();
            button.MaxLabel = Child("max", toggle).AddComponent<SysFontLabel>();
            f.HalfTimeToggle = button;
            GameObject entry = Look("product panel", s_Templates);
            TownModeFPanel p = entry.AddComponent<TownModeFPanel>();
            p.NameLabel = entry.transform.Find(GameNames.Modes.PanelName).GetComponent<SysFontLabel>();
            p.YieldALabel = Child("yieldA", entry).AddComponent<SysFontLabel>();
            p.YieldBLabel = Child("yieldB", entry).AddComponent<SysFontLabel>();
            p.TimeLabel = Child("time", entry).AddComponent<SysFontLabel>();
            p.YieldAArrow = Child("arrowA", entry).AddComponent<UIAtlasWidget>();
            p.YieldBArrow = Child("arrowB", entry).AddComponent<UIAtlasWidget>();
            p.TimeArrow = Child("arrowT", entry).AddComponent<UIAtlasWidget>();
            f.PanelPrefab = entry;
        }

        // Shop list rows "id,category,enabled,order;..." on sale from the start of time.
        public static void ShopRows(string rows)
        {
            List<tm_npc_shop_list_list> list = new List<tm_npc_shop_list_list>();
            foreach (string r in rows.Split(';'))
            {
                int[] c = r.Split(',').Select(int.Parse).ToArray();
                list.Add(new tm_npc_shop_list_list { id = c[0], price_code = c[1], column_2 = c[2], column_5 = c[3], start = 0,
                    end = c.Length > 4 ? c[4] : 0 });
            }
            TownGridProbe.SetTable("MasterTable313", new MasterTable313 { rows = list.ToArray() });
        }

        // Unlock rows "id,flag,level;...".
        public static void Unlocks(string rows)
        {
            List<MasterTable332> list = new List<MasterTable332>();
            foreach (string r in rows.Split(';'))
            {
                int[] c = r.Split(',').Select(int.Parse).ToArray();
                list.Add(new MasterTable332 { id = c[0], unlock_kind = c[1], required_level = c[2] });
            }
            TownGridProbe.SetTable("MasterTable331", new MasterTable331 { rows = list.ToArray() });
        }

        // A design item: group, money and coin prices.
        public static void DesignItem(int id, int group, int money, int coins)
        {
            MapObjectInfo.Item item = MapObjectInfo.FindItem(id);
            if (item == null)
                item = TownGridProbe.Kind(id, 1, 1, 1);
            item.VariantGroup = group;
            item.MoneyPrice = money;
            item.CoinPrice = coins;
        }
        public static void Owned(int id) { MapObjectPutList.AddOwnedDesign(new MapObjectPutList.OwnedDesign { Id = id }); }
        public static void CurrentDesign(int x, int y, int id) { MapManager.GetCell(x, y).Object.PutItem.ValueB = id; }
        public static string DesignOf(int x, int y)
        {
            MapObject o = MapManager.GetCell(x, y).Object;
            return o.PutItem.ValueB + (o.Dirty ? " refresh" : "");
        }
        public static string OwnedList() { return string.Join(",", MapObjectPutList.GetOwnedDesigns().Select(d => d.Id.ToString()).ToArray()); }
        public static void Money(int money) { UserData.Code1Data.count_a = (uint)money; }
        public static void Level(int level) { UserData.Code2Data.level = (short)level; }

        static Transform GridOf(int i)
        {
            TownModeBase m = Mode(i);
            if (m is TownModeE)
                return ((TownModeE)m).Grid.transform;
            return ((TownModeF)m).Grid.transform;
        }

        static string Describe(GameObject look, int flags)
        {
            if (look == null)
                return "none";
            SysFontLabel name = TownModePanel.Label(look, GameNames.Modes.PanelName);
            SysFontLabel price = TownModePanel.Label(look, GameNames.Modes.PanelPrice);
            if (price == null)
                return look.name.Replace("(Clone)", "") + " " + name.GetText() + (flags != 0 ? " flags " + flags : "");
            Transform lockNode = TownModePanel.Find(look, GameNames.Modes.PanelLock);
            SysFontLabel lockLabel = TownModePanel.Label(look, GameNames.Modes.PanelLockLabel);
            UIAtlasWidget currency = TownModePanel.Find(look, GameNames.Modes.PanelCurrency).GetComponent<UIAtlasWidget>();
            Color c = price.GetColor();
            return look.name.Replace("(Clone)", "") + " " + name.GetText() + " " + price.GetText() + (c.g == 0f ? " red" : "") + " " +
                currency.GetSpriteName() + (lockNode.gameObject.activeSelf ? " locked'" + lockLabel.GetText() + "'" : "") + " flags " + flags;
        }

        // Each design panel in grid order: "id: look name price [red] currency [locked'text'] flags F".
        public static string DesignPanels(int i)
        {
            List<string> parts = new List<string>();
            foreach (Transform child in GridOf(i))
            {
                TownModePanel p = child.GetComponent<TownModePanel>();
                parts.Add(p.DesignId + ": " + Describe(p.ShownVisual, p.Flags));
            }
            return string.Join(" | ", parts.ToArray());
        }

        public static string DesignIcon(int i, int index)
        {
            TownModePanel p = GridOf(i).GetChild(index).GetComponent<TownModePanel>();
            UIAtlasWidget icon = TownModePanel.Find(p.ShownVisual, GameNames.Modes.PanelIcon).GetComponent<UIAtlasWidget>();
            return (icon.GetAtlas() != null ? "atlas " : "no atlas ") + icon.GetSpriteName();
        }

        public static void TapEntry(int i, int index, bool drag)
        {
            GameObject entry = GridOf(i).GetChild(index).gameObject;
            entry.SendMessage("PressChanged", true);
            if (drag)
                entry.SendMessage("Dragged", new Vector2(5f, 0f));
            entry.SendMessage("PressChanged", false);
        }

        public static void Select(int flags, int id) { TownModeE.Select(flags, id); }

        // The queued design commands: "command object new old time-from-now".
        public static string DesignCommands()
        {
            LumRequestManager queue = LumRequestManager.Instance;
            return string.Join(" | ", queue.main_queue.Concat(queue.pending_queue).Select(e =>
            {
                VariantParams v = e.request as VariantParams;
                if (v == null)
                    return ((int)e.request.command).ToString();
                return (int)e.request.command + " " + v.object_id + " " + v.variant_id + " " + v.prev_variant_id + " " + (v.time - (uint)TownGridProbe.Now);
            }).ToArray());
        }

        // Building screen.

        public static void Chain(int id, int next, int money, int coins, int build, int cycle, int valueOne, int finishBase)
        {
            MapObjectInfo.Item item = MapObjectInfo.FindItem(id);
            item.NextId = next;
            item.MoneyPrice = money;
            item.CoinPrice = coins;
            item.BuildSeconds = build;
            item.CycleSeconds = cycle;
            item.ValueOne = valueOne;
            item.CycleFinishBasePrice = finishBase;
        }

        // "block:on|off money:on|off coin:on|off price P".
        public static string Upgrade(int i)
        {
            TownModeG g = (TownModeG)Mode(i);
            return "block:" + (g.UpgradeBlock.activeSelf ? "on" : "off") + " money:" + (g.MoneyIcon.activeSelf ? "on" : "off") +
                " coin:" + (g.CoinIcon.activeSelf ? "on" : "off") + " price " + g.UpgradePriceLabel.GetText();
        }

        public static void UpgradeButton(int i) { ((TownModeG)Mode(i)).OnUpgradeButton(); }
        public static void FinishCycle(int i) { ((TownModeG)Mode(i)).OnFinishNowButton(); }

        // The popup: "at x,y,z centre c size s | price P currency C | labels...".
        public static string Popup(int i)
        {
            GameObject popup = ((TownModeG)Mode(i)).Popup;
            if (popup == null)
                return "none";
            Vector3 p = popup.transform.localPosition;
            BoxCollider box = popup.GetComponent<BoxCollider>();
            string text = "at " + F(p.x) + "," + F(p.y) + "," + F(p.z) + " centre " + F(box.center.x) + "," + F(box.center.y) + "," +
                F(box.center.z) + " size " + F(box.size.x) + "," + F(box.size.y) + "," + F(box.size.z);
            text += " | price " + TownModePanel.Label(popup, GameNames.Modes.PopupPriceLabel).GetText() + " " +
                TownModePanel.Find(popup, GameNames.Modes.PopupCurrency).GetComponent<UIAtlasWidget>().GetSpriteName();
            foreach (string label in new[] { GameNames.Modes.PopupNextBuildTime, GameNames.Modes.PopupCurrentValue,
                GameNames.Modes.PopupCurrentCycle, GameNames.Modes.PopupNextValue, GameNames.Modes.PopupNextCycle })
                text += " " + TownModePanel.Label(popup, label).GetText();
            foreach (string picture in new[] { GameNames.Modes.PopupCurrentPicture, GameNames.Modes.PopupNextPicture })
                text += " " + TownModePanel.Find(popup, picture).GetComponent<UIAtlasWidget>().GetSpriteName();
            return text;
        }

        // The popup's buttons pressed as a tap presses them.
        public static void PopupButton(int i, bool confirm)
        {
            GameObject popup = ((TownModeG)Mode(i)).Popup;
            Transform button = TownModePanel.Find(popup, confirm ? GameNames.Modes.PopupConfirm : GameNames.Modes.PopupCancel);
            button.GetComponent<UIMessageOnNotify>().Emit();
        }

        public static string FormatClock(int seconds) { return TownModeG.FormatClock(seconds); }
        public static string Kind(int x, int y) { MapObject o = MapManager.GetCell(x, y).Object; return o.KindId + ":" + o.State; }

        // Product screen.

        // The shops at "x,y;x,y" for the next product screen.
        public static void Shops(string cells)
        {
            s_Shops = cells.Split(';').Select(c =>
            {
                int[] xy = c.Split(',').Select(int.Parse).ToArray();
                return MapManager.GetCell(xy[0], xy[1]).Object;
            }).ToArray();
        }
        public static void FromMenu(bool on) { TownModeFPanel.OpenedFromMenu = on; }
        public static bool IsFromMenu() { return TownModeFPanel.OpenedFromMenu; }
        public static void CoinPrice(int productId, int coins)
        {
            TownModeFPanel.ProductRow(productId).column_6 = coins;
        }
        public static void Tickets(int n) { UserData.Code1Data.count_c = (uint)n; }

        // Each product panel: "id: name yieldA(colour,arrow) yieldB(..) time(..) price [red] currency [locked] flags".
        public static string ProductPanels(int i)
        {
            List<string> parts = new List<string>();
            foreach (Transform child in GridOf(i))
            {
                TownModeFPanel p = child.GetComponent<TownModeFPanel>();
                parts.Add(p.ProductId + ": " + MarkOf(p.YieldALabel, p.YieldAArrow) + " " + MarkOf(p.YieldBLabel, p.YieldBArrow) + " " +
                    MarkOf(p.TimeLabel, p.TimeArrow) + " " + Describe(child.gameObject, p.Flags).Replace("product panel ", ""));
            }
            return string.Join(" | ", parts.ToArray());
        }

        static string MarkOf(SysFontLabel label, UIAtlasWidget arrow)
        {
            Color c = label.GetColor();
            string colour = c.r == 0f && c.g == 0f && c.b == 1f ? "blue" : "plain";
            return label.GetText() + "(" + colour + (arrow.enabled ? "," + arrow.GetSpriteName() : "") + ")";
        }

        public static void HalfTime(int i, bool on) { ((TownModeF)Mode(i)).HalfTimeToggle.SendMessage("ToggleChanged", on); }
        public static string Toggle(int i)
        {
            TownModeFButton b = ((TownModeF)Mode(i)).HalfTimeToggle;
            return (b.gameObject.activeSelf ? "shown " : "hidden ") + b.CountLabel.GetText() + " " + b.MaxLabel.GetText();
        }
        public static string FindPanel(int i, int productId)
        {
            GameObject found = ((TownModeF)Mode(i)).FindPanel(productId);
            return found == null ? "null" : found.GetComponent<TownModeFPanel>().ProductId.ToString();
        }
        public static float ScrollY() { return TownModeF.ScrollY; }
        public static void ScrollProducts(int i, float dy)
        {
            ((TownModeF)Mode(i)).ScrollPanel.GetComponent<UIScrollPanel>().MoveRelative(new Vector3(0f, dy, 0f));
        }
        public static float ProductClipY(int i) { return ((TownModeF)Mode(i)).ScrollPanel.clipArea.y; }
        public static void Confirm(bool yes) { DialogProbe.Answer(yes); }
        public static int HostRoutines() { return CoroutineHost.GetHostObject().GetComponents<CoroutineHost>().Length; }

        // Flakes.

        public static void Spawner()
        {
            GameObject flake = Child("flake", s_Templates);
            s_Spawner = Make("flakes").AddComponent<RandomEffectSpawner>();
            s_Spawner.Prefab = flake;
        }
        public static int FlakeCount() { return RandomEffectSpawner.Effects.Count; }
        public static int LiveFlakes() { return s_Spawner == null ? 0 : s_Spawner.Root.transform.childCount; }

        // Every record within its ranges: scale 16 s with s in [0.5, 1], z 0, fall 2 s and sway 16 s.
        public static string FlakeRanges()
        {
            Vector2 design = ScreenSetup.EffectiveDesignSize();
            int bad = 0;
            float lo = 1f, hi = 0f;
            foreach (RandomEffectRecord r in RandomEffectSpawner.Effects)
            {
                Vector3 scale = r.Object.transform.localScale;
                float s = scale.x / 16f;
                lo = Mathf.Min(lo, s);
                hi = Mathf.Max(hi, s);
                if (scale.y != scale.x || scale.z != 0f || s < 0.5f || s > 1f || Mathf.Abs(r.Fall - 2f * s) > 1e-4f ||
                    Mathf.Abs(r.Amplitude - 16f * s) > 1e-4f || r.Position.x < 0f || r.Position.x >= design.x ||
                    r.Position.y < 0f || r.Position.y >= design.y || r.Position.z != 0f || r.Phase < 0f || r.Phase > 1f ||
                    r.Object.transform.parent != s_Spawner.Root.transform)
                    bad++;
            }
            return "bad " + bad + " scales " + (lo >= 0.5f && hi <= 1f && hi - lo > 0.2f ? "spread" : F(lo) + "-" + F(hi)) +
                " spawner z " + F(s_Spawner.transform.localPosition.z);
        }

        public static float Phase(int index) { return RandomEffectSpawner.Effects[index].Phase; }
        public static string FlakeAt(int index)
        {
            RandomEffectRecord r = RandomEffectSpawner.Effects[index];
            Vector3 p = r.Object.transform.localPosition;
            return F(p.x) + "," + F(p.y);
        }
        // A record placed by hand: base position, phase and no sway or fall.
        public static void PlaceFlake(int index, float x, float y, float phase, float fall, float amplitude)
        {
            RandomEffectRecord r = RandomEffectSpawner.Effects[index];
            r.Position = new Vector3(x, y, 0f);
            r.Phase = phase;
            r.Fall = fall;
            r.Amplitude = amplitude;
        }
        public static void CameraOn(bool on) { s_MapCamera.GetComponent<Camera>().enabled = on; }
        public static bool FlakesShown() { return s_Spawner.Root.activeSelf; }
        public static void DropSpawner()
        {
            Object.DestroyImmediate(s_Spawner.gameObject);
            s_Spawner = null;
        }
        public static int AliveRecordObjects() { return RandomEffectSpawner.Effects.Count(r => r.Object != null); }
        public static int Collections() { return System.GC.CollectionCount(0); }

        // Balances.

        public static void Balances()
        {
            GameObject holder = Make("balances");
            s_Balances = holder.AddComponent<TownLabel>();
            s_Balances.MoneyLabel = Child("money", holder).AddComponent<SysFontLabel>();
            s_Balances.CoinLabel = Child("coins", holder).AddComponent<SysFontLabel>();
        }
        public static string BalanceTexts() { return s_Balances.MoneyLabel.GetText() + " " + s_Balances.CoinLabel.GetText(); }
    }
}
