using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The shop over a scene the probe makes: the shop object with its list (clipping panel,
    // scroll component, content child), header holder and tabs, row and header templates like
    // the content's, master rows of the case, a fixed clock and a request queue that never sends.
    public static class ShopProbe
    {
        public const long Now = 1000000;
        static GameObject s_Root;
        static GameObject s_Templates;
        static GameObject s_Shop;
        static LumRequestManager s_Queue;
        static AnsweringLoader s_Loader;
        static BundleSetLoader s_SavedLoader;
        static MenuManager s_Hub;
        // The town scene brings its own hub, which then serves the town's screens.
        static MenuManager Hub { get { return MenuManager.Instance != null ? MenuManager.Instance : s_Hub; } }
        static readonly List<tm_npc_shop_list_list> s_Goods = new List<tm_npc_shop_list_list>();
        static readonly List<tm_change_money_list_list> s_Exchange = new List<tm_change_money_list_list>();
        static readonly List<MasterTable332> s_Unlocks = new List<MasterTable332>();
        static readonly List<MapObjectInfo.Item> s_Items = new List<MapObjectInfo.Item>();

        internal static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        static string N(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

        // The case's texts, without a language file.
        internal static void SetTexts()
        {
            TextTable.Instance.Set(ShopController.HoursUnitKey, "h");
            TextTable.Instance.Set(ShopController.MinutesUnitKey, "m");
            TextTable.Instance.Set(ShopController.SecondsUnitKey, "s");
            TextTable.Instance.Set(ShopListPanel.LockKey, "from level {0}");
            TextTable.Instance.Set(ShopController.DescriptionKeyPrefix + ShopController.IdText(0x100002), ShopController.PlaceholderDescription);
        }

        public static void Reset()
        {
            Drop();
            TimeUtil.UnixSecondsForTesting = Now;
            TimeUtil.SetServerOffset(0);
            UICamera.inputEnabled = true;
            ProbeObjects.Tutorial(false);
            ShopController.CurrentCategory = 1;
            ShopController.BuiltCategory = -1;
            ShopController.ScrollPositions = new float[ShopController.CategoryCount];
            ShopController.SelectedId = 0;
            ShopController.Panels = null;
            ShopController.Header = null;
            ShopController.IconAtlas = null;
            ScreenSetup.DesignSize = new Vector2(960, 640);
            OfferWallPlugin.Connected = false;
            SaveDataStore.Data = new SaveData();
            UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 50, status_value_1 = 4242 };
            UserData.Code2Data = new LumNetMsg91 { level = 1 };
            s_Goods.Clear();
            s_Exchange.Clear();
            s_Unlocks.Clear();
            Tables();
            SceneNavigator.Instance.Changes.Clear();
            SceneNavigator.Instance.History.Clear();
            DialogProbe.Reset();
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            PlacementGridController.ItemId = 0;
            SetTexts();

            s_Root = Child("ShopProbe", null);
            Object.DontDestroyOnLoad(s_Root);
            s_Root.AddComponent<ShopProbeTexts>();
            GameObject queue = Child("queue", s_Root);
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            SoundPlayer player = Child("sounds", s_Root).AddComponent<SoundPlayer>();
            player.SeClips = new AudioClip[10];
            SoundPlayer.Instance = player;
            s_Hub = Child(TownTapHandler.MenuObjectName, s_Root).AddComponent<MenuManager>();
            s_Loader = new AnsweringLoader();
            s_SavedLoader = AppRoot.Instance.IconLoader;
            AppRoot.Instance.IconLoader = s_Loader;
            MakeTemplates();
        }

        static void SetTable(string name, IMsgPack table)
        {
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new MasterTableLoader();
            TownGridProbe.SetTable(name, table);
        }

        static void Tables()
        {
            SetTable("MasterTable313", new MasterTable313 { rows = s_Goods.ToArray() });
            SetTable("MasterTable266", new MasterTable266 { rows = s_Exchange.ToArray() });
            SetTable("MasterTable331", new MasterTable331 { rows = s_Unlocks.ToArray() });
        }

        // A goods row and its town object: prices A and B, the ownership limit; the row shows price B when set.
        public static void AddGoods(int id, int code, int sortKey, int priceA, int priceB, int maxOwned, int unlockLevel)
        {
            s_Goods.Add(new tm_npc_shop_list_list { id = id, price_code = code, column_2 = 1, column_3 = priceB > 0 ? priceB : 0, column_4 = priceA, column_5 = sortKey });
            MapObjectInfo.Item item = new MapObjectInfo.Item { Id = id, MoneyPrice = priceA, CoinPrice = priceB, MaxOwned = maxOwned,
                BuildSeconds = 3661, ExpValue = 12, ValueOne = 0, CycleSeconds = 0, ValueTwo = 7 };
            s_Items.Add(item);
            MapObjectInfo.Items.Add(item);
            if (unlockLevel > 0)
                s_Unlocks.Add(new MasterTable332 { id = id, unlock_kind = 0, required_level = unlockLevel });
            Tables();
        }

        public static void AddExchange(int id, int sortKey, int costB, int amountA)
        {
            s_Exchange.Add(new tm_change_money_list_list { column_0 = id, column_2 = 1, column_3 = costB, column_7 = amountA, column_9 = sortKey });
            Tables();
        }

        public static void SetLevel(int level) { UserData.Code2Data.level = (short)level; }
        public static void SetCategory(int category) { ShopController.CurrentCategory = category; }
        public static void SetWallet(int a, int b) { UserData.Code1Data.count_a = (uint)a; UserData.Code1Data.count_b = (uint)b; }

        // The notice page's request for the item.
        public static void Request(int id)
        {
            Hub.ShopFromNotice = true;
            Hub.RequestedShopItem = ShopController.IdText(id);
        }

        public static void OfferSwitch(int value, bool connected)
        {
            UserData.Code1Data.status_value_19 = (uint)value;
            OfferWallPlugin.Connected = connected;
        }

        static SysFontLabel Label(string name, GameObject parent) { return Child(name, parent).AddComponent<SysFontLabel>(); }

        static void MakeTemplates()
        {
            s_Templates = Child("templates", s_Root);
            s_Templates.SetActive(false);
            GameObject goods = Child("goods", s_Templates);
            goods.AddComponent<ShopListPanel>();
            Child(ShopListPanel.IconName, goods).AddComponent<UIAtlasWidget>();
            Child(ShopListPanel.BadgeOneName, goods);
            Child(ShopListPanel.BadgeTwoName, goods);
            Label(ShopListPanel.LockLabelName, Child(ShopListPanel.LockName, goods));
            Label(ShopListPanel.LimitLabelName, Child(ShopListPanel.LimitName, goods));
            Child(ShopListPanel.ButtonName, goods).AddComponent<ButtonMessageSender>();
            Label(ShopListPanel.PriceName, goods);
            Child(ShopListPanel.CurrencyName, goods).AddComponent<UIAtlasWidget>();

            GameObject exchange = Child("exchange", s_Templates);
            exchange.AddComponent<ShopExchangePanel>();
            Child(ShopListPanel.IconName, exchange).AddComponent<UIAtlasWidget>();
            Child(ShopExchangePanel.BadgeName, exchange);
            Child(ShopExchangePanel.MarkerName, exchange);
            Child(ShopListPanel.ButtonName, exchange).AddComponent<ButtonMessageSender>();
            Label(ShopListPanel.PriceName, exchange);

            GameObject coin = Child("coin", s_Templates);
            CoinPanel panel = coin.AddComponent<CoinPanel>();
            panel.icon = Child(ShopListPanel.IconName, coin).AddComponent<UIAtlasWidget>();
            panel.nameLabel = Label(ShopController.NameLabel, coin);
            panel.badgeOne = Child(ShopListPanel.BadgeOneName, coin);
            panel.badgeTwo = Child(ShopListPanel.BadgeTwoName, coin);
            panel.limitLabel = Label(ShopListPanel.LimitLabelName, coin).gameObject;
            Child(ShopListPanel.ButtonName, coin).AddComponent<ButtonMessageSender>();

            for (int h = 0; h < 6; h++)
            {
                GameObject header = Child("header" + h, s_Templates);
                foreach (string name in new[] { ShopController.BuildTimeLabel, ShopController.ExpLabel, ShopController.ValueOneLabel, ShopController.CycleTimeLabel,
                                                ShopController.ValueTwoLabel, ShopController.NameLabel, ShopController.DescriptionLabel, ShopController.OwnedLabel })
                    if (!(h == 1 && name == ShopController.ExpLabel))
                        Label(name, header);
                if (h == 2)
                    Label(ShopController.SecondDescriptionLabel, header);
            }
            Child("atlas", s_Templates).AddComponent<UISpriteAtlas>();
        }

        // The shop opens; in the town its icon atlas arrives at once when loads is set, else fails.
        public static void Open(bool atlasLoads)
        {
            s_Loader.answer = atlasLoads ? s_Templates.transform.Find("atlas").gameObject : null;
            s_Shop = Child("Shop", null);
            s_Shop.SetActive(false);
            ShopController shop = s_Shop.AddComponent<ShopController>();
            shop.goodsRowPrefab = s_Templates.transform.Find("goods").gameObject;
            shop.exchangeRowPrefab = s_Templates.transform.Find("exchange").gameObject;
            shop.coinRowPrefab = s_Templates.transform.Find("coin").gameObject;
            for (int h = 0; h < 6; h++)
                shop.headerPrefabs[h] = s_Templates.transform.Find("header" + h).gameObject;
            shop.sceneOnlyObject = Child("SceneOnly", s_Shop);
            shop.countALabel = Label("CountA", s_Shop);
            shop.countBLabel = Label("CountB", s_Shop);
            GameObject list = Child(ShopController.ListObjectName, s_Shop);
            list.AddComponent<UIBatchPanel>();
            list.AddComponent<UIScrollPanel>();
            Child(ShopController.ListContentName, list);
            Child(ShopController.HeaderHolderName, s_Shop);
            foreach (int tab in ShopController.HighlightedTabs)
            {
                GameObject button = Child(ShopController.TabObjectName(tab), s_Shop);
                button.AddComponent<UISpriteSwapButton>();
                Child(ShopController.TabLabelName, button).AddComponent<UIAtlasWidget>();
            }
            s_Shop.SetActive(true);
        }

        static ShopController Shop() { return s_Shop != null ? s_Shop.GetComponent<ShopController>() : ShopController.Instance; }

        // The shop gone as a scene change takes it; the statics stay.
        public static void DestroyShop()
        {
            Object.DestroyImmediate(s_Shop);
            s_Shop = null;
        }

        public static void ArriveFromTown() { SceneNavigator.Instance.History.Add(new SceneNavigator.Entry(GameNames.Scenes.Town, ShopController.ShopScene)); }

        public static string Requested() { return Hub.RequestedScreen + " notice " + Hub.ShopFromNotice; }

        public static void RunTutorial(bool running) { ProbeObjects.Tutorial(running); }

        public static string Level() { return Application.loadedLevelName; }

        public static void LoadTown() { Application.LoadLevel(GameNames.Scenes.Town); }

        public static void LoadShopScene() { Application.LoadLevel(GameNames.Scenes.Shop); }

        public static void Drop()
        {
            DialogProbe.Reset();
            if (s_Shop != null)
                Object.DestroyImmediate(s_Shop);
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = s_Templates = s_Shop = null;
            if (s_Loader != null)
                AppRoot.Instance.IconLoader = s_SavedLoader;
            s_Loader = null;
            foreach (MapObjectInfo.Item item in s_Items)
                MapObjectInfo.Items.Remove(item);
            s_Items.Clear();
            foreach (string table in new[] { "MasterTable313", "MasterTable266", "MasterTable331" })
                SetTable(table, null);
            OfferWallPlugin.Connected = false;
            UserData.Code2Data = null;
        }

        // The panels in list order: id at local x, flags, price text, and what the row shows.
        public static string Panels()
        {
            if (ShopController.Panels == null)
                return "no list";
            List<string> rows = new List<string>();
            foreach (GameObject panel in ShopController.Panels)
            {
                string at = "@" + N(panel.transform.localPosition.x);
                ShopListPanel goods = panel.GetComponent<ShopListPanel>();
                ShopExchangePanel exchange = panel.GetComponent<ShopExchangePanel>();
                CoinPanel coin = panel.GetComponent<CoinPanel>();
                if (goods != null)
                {
                    string text = goods.id.ToString("X") + at + " f" + goods.flags + " " + Text(panel, ShopListPanel.PriceName) + Colour(panel, ShopListPanel.PriceName);
                    if (Shown(panel, ShopListPanel.LockName))
                        text += " lock '" + Text(panel, ShopListPanel.LockLabelName) + "'";
                    if (Shown(panel, ShopListPanel.LimitName))
                        text += " limit";
                    rows.Add(text);
                }
                else if (exchange != null)
                    rows.Add("x" + exchange.id + at + " f" + exchange.flags + " " + Text(panel, ShopListPanel.PriceName) + Colour(panel, ShopListPanel.PriceName));
                else if (coin != null)
                    rows.Add("coin" + at + " " + coin.Amount + " " + coin.icon.GetSpriteName());
            }
            return string.Join("; ", rows.ToArray());
        }

        static bool Shown(GameObject panel, string name)
        {
            Transform t = GameObjectUtil.FindDescendant(panel.transform, name);
            return t != null && t.gameObject.activeSelf;
        }

        static string Text(GameObject panel, string name)
        {
            Transform t = GameObjectUtil.FindDescendant(panel.transform, name);
            return t != null ? t.GetComponent<SysFontLabel>().GetText() : "";
        }

        static string Colour(GameObject panel, string name)
        {
            Transform t = GameObjectUtil.FindDescendant(panel.transform, name);
            Color c = t.GetComponent<SysFontLabel>().GetColor();
            return c == new Color(1f, 0f, 0f, 1f) ? " red" : "";
        }

        // The header's labels in a fixed order ("." for a missing one) and the owned label's colour.
        public static string Header()
        {
            GameObject header = ShopController.Header;
            if (header == null)
                return "no header";
            List<string> parts = new List<string> { header.name.Replace("(Clone)", "") };
            foreach (string name in new[] { ShopController.BuildTimeLabel, ShopController.ExpLabel, ShopController.ValueOneLabel, ShopController.CycleTimeLabel,
                                            ShopController.ValueTwoLabel, ShopController.NameLabel, ShopController.DescriptionLabel, ShopController.SecondDescriptionLabel,
                                            ShopController.OwnedLabel })
            {
                Transform t = header.transform.Find(name);
                parts.Add(t != null ? "'" + t.GetComponent<SysFontLabel>().GetText() + "'" : ".");
            }
            Transform owned = header.transform.Find(ShopController.OwnedLabel);
            if (owned != null)
            {
                Color c = owned.GetComponent<SysFontLabel>().GetColor();
                parts.Add(N(c.r * 255) + "," + N(c.g * 255) + "," + N(c.b * 255));
            }
            return string.Join(" ", parts.ToArray());
        }

        public static string Tabs()
        {
            List<string> tabs = new List<string>();
            foreach (int tab in ShopController.HighlightedTabs)
            {
                Transform t = Shop().transform.Find(ShopController.TabObjectName(tab));
                if (!t.gameObject.activeSelf)
                    tabs.Add(tab + ":hidden");
                else
                    tabs.Add(tab + ":" + t.GetComponent<UISpriteSwapButton>().normalSprite + "/" + t.Find(ShopController.TabLabelName).GetComponent<UIAtlasWidget>().GetSpriteName());
            }
            return string.Join(" ", tabs.ToArray());
        }

        public static string State()
        {
            ShopController shop = Shop();
            return "current " + ShopController.CurrentCategory + " built " + ShopController.BuiltCategory + " selected " + ShopController.SelectedId.ToString("X") +
                   " ready " + (shop != null ? shop.Ready.ToString() : "gone") + " input " + UICamera.inputEnabled +
                   " offsets " + string.Join(",", ShopController.ScrollPositions.Select(N).ToArray()) +
                   " balances " + (shop != null ? shop.countALabel.GetText() + "/" + shop.countBLabel.GetText() : "-") +
                   " scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }

        // The list dragged by x, as the scroll component moves it.
        public static void Drag(float x)
        {
            Shop().transform.Find(ShopController.ListObjectName).GetComponent<UIScrollPanel>().MoveRelative(new Vector3(x, 0, 0));
        }

        public static string ListAt()
        {
            Transform list = Shop().transform.Find(ShopController.ListObjectName);
            return N(list.localPosition.x) + "," + N(list.localPosition.z) + " clip " + N(list.GetComponent<UIBatchPanel>().GetClipArea().x) + "," +
                   N(list.GetComponent<UIBatchPanel>().GetClipArea().z);
        }

        public static void Tap(int index)
        {
            Transform button = ShopController.Panels[index].transform.Find(ShopListPanel.ButtonName);
            button.GetComponent<ButtonMessageSender>().Send();
        }

        public static string ButtonScale(int index)
        {
            GameObject panel = ShopController.Panels[index];
            Transform button = panel.transform.Find(ShopListPanel.ButtonName);
            return panel.GetComponent<CoinPanel>() != null ? N(panel.transform.localScale.x) : N(button.localScale.x);
        }

        public static string Placement()
        {
            return PlacementGridController.ItemId.ToString("X") + " hub " + string.Join(",", Hub.Opened.ToArray()) + " shop " + (Shop() != null ? "open" : "gone");
        }

        public static void Select(int category)
        {
            ShopController shop = Shop();
            switch (category)
            {
                case 0: shop.SelectCategory0(); break;
                case 1: shop.SelectCategory1(); break;
                case 2: shop.SelectCategory2(); break;
                case 3: shop.SelectCoinCategory(); break;
                case 4: shop.SelectExchangeCategory(); break;
                case 5: shop.SelectCategory5(); break;
                case 6: shop.SelectCategory6(); break;
                default: shop.SelectCategory7(); break;
            }
        }

        public static void OpenCoins() { ShopController.OpenCoinCategory(); }

        // The content's overlay, opened by the town's own hub; its icon atlas arrives at once.
        public static void OpenHubShop()
        {
            s_Loader.answer = s_Templates.transform.Find("atlas").gameObject;
            Hub.OpenShop();
        }

        // The overlay's list layer and place, then each row's layer, its button's and its scale.
        public static string Overlay()
        {
            ShopController shop = ShopController.Instance;
            if (shop == null || ShopController.Panels == null)
                return "no shop";
            List<string> rows = new List<string>();
            foreach (GameObject panel in ShopController.Panels)
            {
                Transform button = panel.transform.Find(ShopListPanel.ButtonName);
                rows.Add(panel.layer + "/" + button.gameObject.layer + "@" + N(button.localScale.x));
            }
            Vector3 p = shop.transform.position;
            GameObject centre = ShopController.CentrePanel();
            Transform list = shop.transform.Find(ShopController.ListObjectName);
            return "list layer " + list.gameObject.layer + " at " + N(p.x) + "," + N(p.y) + " rows " + string.Join(" ", rows.ToArray()) +
                " centre " + System.Array.IndexOf(ShopController.Panels, centre);
        }

        public static void CloseButton() { Shop().CloseButton(); }

        public static void LoginBonusButton() { Shop().LoginBonusButton(); }

        public static string TownCamera()
        {
            GameObject camera = GameObject.Find(GameNames.Objects.TownCamera);
            return camera == null ? "none" : camera.GetComponent<Camera>().enabled.ToString();
        }

        public static string Loaded() { return string.Join(",", s_Loader.Names.ToArray()); }

        public static string Commands()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e => Describe(e.request)).ToArray());
        }

        static string Describe(LumNetRequest r)
        {
            BuyShopItemRequest buy = r as BuyShopItemRequest;
            if (buy != null)
                return (int)r.command + " " + buy.object_id + " " + buy.time;
            return ((int)r.command).ToString();
        }

        public static string ServerNow() { return ((uint)TimeUtil.GetServerNow()).ToString(); }
    }

    // A scene's text bindings ask the table for its language as they start; with no language file
    // loaded that empties it, so the case's texts go back in on the next frame.
    public class ShopProbeTexts : MonoBehaviour
    {
        void Update()
        {
            if (TextTable.Instance.Get(ShopController.HoursUnitKey) != "h")
                ShopProbe.SetTexts();
        }
    }
}
