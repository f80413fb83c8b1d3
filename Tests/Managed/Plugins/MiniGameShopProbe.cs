using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Reflection;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The character beside the board with a model loader the case answers, the item shop panel,
    // its rows and the item notice, built from templates like the content's; the requests stay in
    // an idle queue for the case to read.
    public static class MiniGameShopProbe
    {
        public const int Game = 0x160000;
        public const int Leading = 0x600000;
        static GameObject s_Root;
        static GameObject s_Templates;
        static GameObject s_Model;
        static CharaAnimeProbe.HeldLoader s_Loader;
        static BundleSetLoader s_SavedLoader;
        static LumRequestManager s_Queue;
        static MiniGameCharacter s_Character;
        static MiniGameCharaButton s_Popup;
        static MiniGameItemShopPanel s_Panel;
        static MiniGameShopItem s_Row;
        static MiniGameItemNotice s_Notice;
        static MiniGameController s_Controller;
        static MiniGameBoard s_Board;

        static GameObject Child(GameObject parent, string name)
        {
            GameObject made = new GameObject(name);
            if (parent != null)
                made.transform.parent = parent.transform;
            return made;
        }

        public static void Reset()
        {
            Drop();
            Random.seed = 5;
            ScreenSetup.DesignSize = new Vector2(1136, 640);
            UICamera.inputEnabled = true;
            TutorialController.instance = null;
            UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 50, count_c = 5 };
            MiniGameData.Discard();
            MiniGameData.GameId = Game;
            DialogProbe.Reset();
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            s_Root = Child(null, "MiniGameShop");
            GameObject queue = Child(s_Root, "queue");
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            SoundPlayer player = Child(s_Root, "sounds").AddComponent<SoundPlayer>();
            player.SeClips = new AudioClip[10];
            SoundPlayer.Instance = player;
            foreach (string key in new[] { MiniGameShopItem.ShortOfAKey, MiniGameShopItem.ShortOfBKey, MiniGameShopItem.HintAmountKey })
                TextTable.Instance.Set(key, key);
            TextTable.Instance.Set(MiniGameShopItem.ConfirmAKey, "A {0} x{1} for {2}");
            TextTable.Instance.Set(MiniGameShopItem.ConfirmBKey, "B {0} x{1} for {2}");
            TextTable.Instance.Set(MiniGameItems.ObtainedKey, "got {0} x{1}");
            TextTable.Instance.Set(MiniGameShopItem.PurchaseLimitKey, "limit");
            foreach (int id in new[] { MiniGameDataStatics.ItemHint, MiniGameDataStatics.ItemColourClear, MiniGameDataStatics.ItemRefresh, MiniGameDataStatics.ItemTimePlus, 77 })
                TextTable.Instance.Set(MiniGameData.ItemNameKeyPrefix + id.ToString(CultureInfo.InvariantCulture), "Item" + id.ToString(CultureInfo.InvariantCulture));
            s_Templates = Child(s_Root, "templates");
            s_Templates.SetActive(false);
            s_Loader = new CharaAnimeProbe.HeldLoader();
            s_SavedLoader = AppRoot.Instance.ModelLoader;
            AppRoot.Instance.ModelLoader = s_Loader;
            Characters(true);
            Shop("");
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            if (s_Model != null)
                Object.DestroyImmediate(s_Model);
            s_Root = s_Model = null;
            if (s_Loader != null)
                AppRoot.Instance.ModelLoader = s_SavedLoader;
            s_Loader = null;
            MiniGameController.Instance = null;
            MiniGameBoard.Instance = null;
            DialogProbe.Reset();
            DropKeptQueue();
        }

        public static void Characters(bool leading)
        {
            MiniGameBoardProbe.SetTable("MasterTable268", new MasterTable268 { rows = leading
                ? new[] { new tm_character_list_list { id = 0x600001 }, new tm_character_list_list { id = Leading } }
                : new[] { new tm_character_list_list { id = 0x600001 } } });
        }

        // Shop rows "item:quantity:order:priceB:priceA ..." of the game; "none" for no table.
        public static void Shop(string rows)
        {
            MiniGameBoardProbe.SetTable("MasterTable307", rows == "none" ? null : new MasterTable307 { rows =
                rows.Split(' ').Where(r => r.Length > 0).Select(r => {
                    int[] v = r.Split(':').Select(s => int.Parse(s, CultureInfo.InvariantCulture)).ToArray();
                    return new tm_minigame_shop_list_list { id = Game, sub_id = v[0], column_2 = v[1], column_6 = v[2], column_4 = v[3], column_5 = v[4] };
                }).ToArray() });
        }

        // The model the loader hands over: clips 0 to 9, a box collider of the given size unless 0.
        static GameObject Model(float boxWidth, float boxHeight)
        {
            if (s_Model != null)
                Object.DestroyImmediate(s_Model);
            s_Model = new GameObject("model");
            s_Model.SetActive(false);
            for (int row = 0; row < 10; row++)
            {
                GameObject clip = Child(s_Model, CharaAnimeManager.ClipName(row));
                clip.AddComponent<Animation>();
            }
            if (boxWidth > 0)
                s_Model.AddComponent<BoxCollider>().size = new Vector3(boxWidth, boxHeight, 1);
            return s_Model;
        }

        // --- the character ---

        public static void Character()
        {
            s_Character = Child(s_Root, "Character").AddComponent<MiniGameCharacter>();
            s_Character.transform.localPosition = new Vector3(380, -200, 0);
        }

        public static string Asked() { return string.Join(" ", s_Loader.Asked.Select(a => a.Key).ToArray()); }

        // Answers the last load with a model ("box" has a 50 x 100 collider) or "failed".
        public static void Answer(string how)
        {
            GameObject model = Model(how == "box" ? 50 : 0, 100);
            s_Loader.Asked[s_Loader.Asked.Count - 1].Value(model, how == "failed");
        }

        public static void DestroyCharacter() { Object.DestroyImmediate(s_Character.gameObject); }
        public static bool HasBody() { return s_Character.body != null; }
        public static bool HasAnime() { return s_Character.anime != null; }
        public static int Anime() { return s_Character.anime != null ? s_Character.anime.CurrentAnimeNo : -1; }
        static string Xy(Vector2 v) { return v.x.ToString("0.###", CultureInfo.InvariantCulture) + " " + v.y.ToString("0.###", CultureInfo.InvariantCulture); }
        public static string BodySize() { return Xy(s_Character.bodySize); }
        public static string Corner() { return Xy(s_Character.screenCorner); }
        public static string Target() { return Xy(s_Character.walkTarget); }
        public static string BodyScale() { Vector3 s = s_Character.body.transform.localScale; return s.x + " " + s.y + " " + s.z; }
        public static float X() { return s_Character.body.transform.localPosition.x; }
        public static float Y() { return s_Character.body.transform.localPosition.y; }
        public static float Z() { return s_Character.body.transform.localPosition.z; }
        public static void SetZ(float z) { Vector3 p = s_Character.body.transform.localPosition; s_Character.body.transform.localPosition = new Vector3(p.x, p.y, z); }
        public static void React() { s_Character.React(); }

        // The stand, walk and reaction numbers for a facing.
        public static string Facing(float fx, float fy)
        {
            s_Character.facing = new Vector2(fx, fy);
            s_Character.ShowStandAnime();
            int stand = Anime();
            s_Character.ShowWalkAnime();
            int walk = Anime();
            s_Character.ShowReactAnime();
            return stand + " " + walk + " " + Anime();
        }

        // A walk to where the body stands, started as the stroll starts it; then the stand.
        public static string WalkInPlace()
        {
            s_Character.StopAllCoroutines();
            Vector3 at = s_Character.body.transform.localPosition;
            s_Character.walkTarget = new Vector2(at.x, at.y);
            s_Character.StartCoroutine("WalkRoutine");
            Vector3 after = s_Character.body.transform.localPosition;
            s_Character.ShowStandAnime();
            return Xy(s_Character.facing) + " " + (after == at) + " " + Anime();
        }

        // The lowest and highest of n spots, "minX maxX minY maxY", for a body size and corner.
        public static string Spots(float cornerX, float cornerY, float width, float height, int n)
        {
            s_Character.screenCorner = new Vector2(cornerX, cornerY);
            s_Character.bodySize = new Vector2(width, height);
            List<Vector3> spots = Enumerable.Range(0, n).Select(i => s_Character.RandomSpot()).ToList();
            return string.Join(" ", new[] { spots.Min(s => s.x), spots.Max(s => s.x), spots.Min(s => s.y), spots.Max(s => s.y), spots.Max(s => Mathf.Abs(s.z)) }
                .Select(f => f.ToString("0.#", CultureInfo.InvariantCulture)).ToArray());
        }

        // A controller in the state given and a board that never settles (it has no pieces);
        // "none" for neither.
        public static void InGame(string state)
        {
            if (state == "none")
            {
                MiniGameController.Instance = null;
                MiniGameBoard.Instance = null;
                return;
            }
            GameObject held = Child(s_Root, "game");
            held.SetActive(false);
            s_Controller = held.AddComponent<MiniGameController>();
            s_Board = held.AddComponent<MiniGameBoard>();
            typeof(MiniGameController).GetField("state", BindingFlags.NonPublic | BindingFlags.Instance)
                .SetValue(s_Controller, System.Enum.Parse(typeof(MiniGameState), state));
            MiniGameController.Instance = s_Controller;
            MiniGameBoard.Instance = s_Board;
        }

        // --- the popup ---

        public static void Popup()
        {
            GameObject popup = Child(s_Root, "Popup");
            popup.AddComponent<BoxCollider>();
            s_Popup = popup.AddComponent<MiniGameCharaButton>();
            s_Popup.charaRoot = Child(popup, "Chara");
        }

        public static string PopupState()
        {
            CharaAnimeManager anime = s_Popup.anime;
            Animation clip = anime != null ? anime.CurrentAnimation : null;
            Vector3 size = s_Popup.GetComponent<BoxCollider>().size;
            return (anime != null ? anime.CurrentAnimeNo.ToString(CultureInfo.InvariantCulture) : "-") + " "
                + (clip != null ? ((int)clip.wrapMode).ToString(CultureInfo.InvariantCulture) : "-") + " " + size.x + "x" + size.y + "x" + size.z;
        }

        public static void DestroyPopup() { Object.DestroyImmediate(s_Popup.gameObject); }

        // --- the shop ---

        static MiniGameShopItem RowTemplate(GameObject parent)
        {
            GameObject cell = Child(parent, "Cell");
            cell.AddComponent<MiniGameEditAid>();
            MiniGameShopItem item = cell.AddComponent<MiniGameShopItem>();
            item.itemIcon = Child(cell, "Icon").AddComponent<UIAtlasWidget>();
            item.currencyIcon = Child(cell, "Currency").AddComponent<UIAtlasWidget>();
            item.nameLabel = Child(cell, "Name").AddComponent<SysFontLabel>();
            item.descriptionLabel = Child(cell, "Description").AddComponent<SysFontLabel>();
            item.amountLabel = Child(cell, "Amount").AddComponent<SysFontLabel>();
            item.countLabel = Child(cell, "Count").AddComponent<SysFontLabel>();
            item.priceLabel = Child(cell, "Price").AddComponent<SysFontLabel>();
            item.limitReachedMarker = Child(cell, "Full");
            return item;
        }

        // The panel for the ids "a b c ...", cells 200 wide under a clip range of the width given.
        public static void Panel(string ids, float clipWidth)
        {
            MiniGameShopItem cell = RowTemplate(s_Templates);
            GameObject panel = Child(s_Root, "ItemShop");
            panel.SetActive(false);
            panel.AddComponent<BoxCollider>();
            s_Panel = panel.AddComponent<MiniGameItemShopPanel>();
            s_Panel.cellPrefab = cell.gameObject;
            GameObject clip = Child(panel, "Clip");
            s_Panel.clipPanel = clip.AddComponent<UIBatchPanel>();
            s_Panel.clipPanel.SetClipArea(new Vector4(0, 0, clipWidth, 300));
            GameObject grid = Child(clip, "Grid");
            s_Panel.cellGrid = grid.AddComponent<UIGridLayout>();
            s_Panel.cellGrid.columnWidth = 200;
            UIScrollPanel scroll = clip.AddComponent<UIScrollPanel>();
            scroll.content = grid.transform;
            scroll.panel = s_Panel.clipPanel;
            s_Panel.leftArrow = Child(panel, "Left");
            s_Panel.rightArrow = Child(panel, "Right");
            s_Panel.SetItemIds(ids.Split(' ').Where(s => s.Length > 0).Select(s => int.Parse(s, CultureInfo.InvariantCulture)).ToArray());
            panel.SetActive(true);
        }

        public static bool PanelAlive() { return s_Panel != null; }
        public static void TapPanel() { s_Panel.OnClick(); }
        public static string PanelCollider() { Vector3 s = s_Panel.GetComponent<BoxCollider>().size; return s.x + "x" + s.y + "x" + s.z; }

        // The cells' rows as "item/order", in order.
        public static string Cells()
        {
            return string.Join(" ", s_Panel.cellObjects.Select(c => {
                MiniGameShopItem item = c.GetComponent<MiniGameShopItem>();
                return item.shopRow.sub_id + "/" + item.shopRow.column_6 + (c.GetComponent<MiniGameEditAid>() != null ? "+aid" : "");
            }).ToArray());
        }

        public static string Arrows() { return (s_Panel.leftArrow.activeSelf ? "L" : "-") + (s_Panel.rightArrow.activeSelf ? "R" : "-"); }
        public static void Clip(float x, float width) { s_Panel.clipPanel.SetClipArea(new Vector4(x, 0, width, 300)); }

        // --- one row ---

        public static void Row(int item, int quantity, int priceB, int priceA)
        {
            s_Row = RowTemplate(s_Root);
            s_Row.SetShopRow(new tm_minigame_shop_list_list { id = Game, sub_id = item, column_2 = quantity, column_4 = priceB, column_5 = priceA });
        }

        public static void DestroyRow() { Object.DestroyImmediate(s_Row.gameObject); }
        public static void Buy() { s_Row.OnBuyButton(); }
        public static void PlaceRow(float x) { s_Row.transform.position = new Vector3(x, 0, 0); }
        public static float RowScale() { return s_Row.transform.localScale.x; }

        public static string RowTexts()
        {
            return string.Join("|", new[] { s_Row.nameLabel, s_Row.amountLabel, s_Row.countLabel, s_Row.priceLabel }.Select(l => l.GetText()).ToArray())
                + "|" + s_Row.itemIcon.GetSpriteName() + "|" + s_Row.currencyIcon.GetSpriteName() + "|" + (s_Row.limitReachedMarker.activeSelf ? "full" : "room");
        }

        public static void Items(int hints, int colourClear, int refresh, int timePlus, int refreshUses)
        {
            MiniGameData.Hints = hints;
            MiniGameData.ColourClearStock = colourClear;
            MiniGameData.RefreshStock = refresh;
            MiniGameData.TimePlusStock = timePlus;
            MiniGameData.RefreshUses = refreshUses;
        }

        public static string Stocks()
        {
            return MiniGameData.Hints + " " + MiniGameData.ColourClearStock + " " + MiniGameData.RefreshStock + " " + MiniGameData.TimePlusStock + " uses " + MiniGameData.RefreshUses;
        }

        public static string Wallet() { return UserData.Code1Data.count_a + " " + UserData.Code1Data.count_b; }
        public static void SetWallet(int a, int b) { UserData.Code1Data.count_a = (uint)a; UserData.Code1Data.count_b = (uint)b; }
        public static bool InputOn() { return UICamera.inputEnabled; }
        public static void SetInput(bool on) { UICamera.inputEnabled = on; }
        public static int Models() { return Object.FindObjectsOfType(typeof(Transform)).Count(t => t.name == "model(Clone)"); }
        public static string Dialog() { return DialogProbe.Latest(); }
        public static void Reply(bool yes) { DialogProbe.Answer(yes); }
        public static void Close() { DialogProbe.Close(); }

        // The queued requests: "command object carry entry [limit text]".
        public static string Commands()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e => {
                ObjectCarryEntryParams r = e.request as ObjectCarryEntryParams;
                string limit;
                bool hasLimit = e.request.result_texts != null && e.request.result_texts.TryGetValue((ServerResultCode)180, out limit);
                return (int)e.request.command + (r != null ? " " + r.object_id + " " + r.carry_value + " " + r.entry_value : "") + (hasLimit ? " limit" : "");
            }).ToArray());
        }

        // --- the notice ---

        public static void Notice(int item, int count)
        {
            GameObject notice = Child(s_Root, "Notice");
            notice.SetActive(false);
            notice.AddComponent<BoxCollider>();
            s_Notice = notice.AddComponent<MiniGameItemNotice>();
            s_Notice.label = Child(notice, "Text").AddComponent<SysFontLabel>();
            s_Notice.icon = Child(notice, "Icon").AddComponent<UIAtlasWidget>();
            s_Notice.Set(item, count);
            notice.SetActive(true);
        }

        public static string NoticeState()
        {
            if (s_Notice == null)
                return "<gone>";
            return s_Notice.label.GetText() + "|" + (s_Notice.icon.enabled ? s_Notice.icon.GetSpriteName() : "<hidden>");
        }

        // Whether the model still has a handler on the named change event.
        public static bool Subscribed(string field)
        {
            FieldInfo f = typeof(MiniGameData).GetField(field, BindingFlags.NonPublic | BindingFlags.Instance);
            return f.GetValue(MiniGameData.Instance) != null;
        }

        public static void TapNotice() { s_Notice.OnTap(); }

        // --- the continue offer and the popups ---

        static MiniGameEntryPanel s_Offer;
        static readonly List<string> s_Closed = new List<string>();

        // The rank and info rows: the top rank's minimum score and booster cap, the boosters each
        // bonus adds; "info", "ranks" or "top" in missing leaves that out.
        public static void RankTables(int topMinScore, int cap, int perBonus, string missing)
        {
            MiniGameBoardProbe.SetTable("MasterTable295", missing.Contains("info") ? null
                : new MasterTable295 { rows = new[] { new MasterTable296 { id = Game, column_1 = 5 } } });
            MiniGameBoardProbe.SetTable("MasterTable305", missing.Contains("ranks") ? null : new MasterTable305 { rows = new[] {
                new tm_minigame_rank_info_list { id = Game, column_1 = 3, rank_order = 100, column_3 = 1 },
                new tm_minigame_rank_info_list { id = Game, column_1 = missing.Contains("top") ? 4 : 5, rank_order = topMinScore, column_3 = cap } } });
            MiniGameBoardProbe.SetTable("MasterTable297", new MasterTable297 { rows = new[] { new MasterTable298 { id = Game, column_1 = 5, column_2 = 90, column_3 = perBonus } } });
            MiniGameData.Discard();
            MiniGameData.GameId = Game;
            MiniGameData.StartGame();
        }

        // Placed boosters (category 6) still running, and the play's score and bonuses.
        public static void Play(int boosters, int score, int bonusCount)
        {
            MapObjectInfo.Items = new List<MapObjectInfo.Item> { new MapObjectInfo.Item { Id = 0x170000, Category = 6 } };
            MapObjectPutList.Items.Clear();
            for (int i = 0; i < boosters; i++)
                MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = 0x170000, EndTime = TimeUtil.GetServerNow() + 100 });
            MiniGameData.Score = (uint)score;
            MiniGameData.BonusCount = bonusCount;
            TextTable.Instance.Set(MiniGameEntryPanel.NoBoosterKey, "no booster");
            TextTable.Instance.Set(MiniGameEntryPanel.InfoKey, "need {0} boosters {1}");
            TextTable.Instance.Set(MiniGameEntryPanel.PriceBKey, "B {0}");
            TextTable.Instance.Set(MiniGameEntryPanel.PriceAKey, "A {0}");
        }

        public static void Offer()
        {
            GameObject go = Child(s_Root, "offer");
            go.SetActive(false);
            go.AddComponent<BoxCollider>();
            s_Offer = go.AddComponent<MiniGameEntryPanel>();
            s_Offer.infoLabel = Child(go, "info").AddComponent<SysFontLabel>();
            s_Offer.infoLabel.SetText("prefab info");
            s_Offer.priceLabel = Child(go, "price").AddComponent<SysFontLabel>();
            s_Offer.priceLabel.SetText("prefab price");
            s_Closed.Clear();
            s_Offer.SetOnClosed(bought => s_Closed.Add(bought ? "bought" : "declined"));
            go.SetActive(true);
        }

        public static void BuyOffer() { s_Offer.OnBuyButton(); }
        public static void CloseOffer() { s_Offer.OnCloseButton(); }
        public static string InfoText() { return s_Offer.BuildInfoText(); }

        public static string OfferState()
        {
            string texts = s_Offer != null ? s_Offer.infoLabel.GetText() + "|" + s_Offer.priceLabel.GetText() + "|" + Size(s_Offer.GetComponent<BoxCollider>()) : "gone";
            return texts + " closed " + string.Join(",", s_Closed.ToArray()) + " input " + UICamera.inputEnabled;
        }

        static string Size(BoxCollider c)
        {
            Vector3 s = c.size;
            return s.x + "x" + s.y + "x" + s.z;
        }

        static MiniGameButtonBase s_Message;

        public static void Message(bool keepOpen)
        {
            GameObject go = Child(s_Root, "message");
            go.AddComponent<BoxCollider>();
            s_Message = go.AddComponent<MiniGameButtonBase>();
            s_Message.label = Child(go, "text").AddComponent<SysFontLabel>();
            s_Message.keepOpen = keepOpen;
        }

        public static void TapMessage() { s_Message.SendMessage("Tapped"); }
        public static void MessageText(string text) { s_Message.SetText(text); }
        public static string MessageState()
        {
            return s_Message == null ? "gone" : s_Message.GetText() + " handled " + s_Message.handled + " " + Size(s_Message.GetComponent<BoxCollider>());
        }

        // Stages with these colour counts (ids from 1) and the stage in play.
        public static void Stages(string colours, int stage)
        {
            int[] counts = colours.Split(' ').Select(c => int.Parse(c, CultureInfo.InvariantCulture)).ToArray();
            MiniGameBoardProbe.SetTable("MasterTable303", new MasterTable303 { rows = counts.Select((c, i) =>
                new MasterTable304 { id = i + 1, column_1 = c, column_3 = 10 * (i + 1), column_4 = 100 }).ToArray() });
            MiniGameData.Discard();
            MiniGameData.GameId = Game;
            MiniGameData.StartGame();
            MiniGameData.Stage = stage;
            MiniGameData.ApplyStage();
            TextTable.Instance.Set(MiniGameMenuButton.LastStageKey, "last stage");
            TextTable.Instance.Set(MiniGameMenuButton.NextStageKey, "next at {0}");
            TextTable.Instance.Set(MiniGameMenuButton.QuitConfirmKey, "quit?");
        }

        static MiniGameMenuButton s_Menu;
        static int s_Resumed;

        public static void PauseMenu()
        {
            GameObject go = Child(s_Root, "menu");
            go.AddComponent<BoxCollider>();
            s_Menu = go.AddComponent<MiniGameMenuButton>();
            s_Menu.label = Child(go, "text").AddComponent<SysFontLabel>();
            s_Resumed = 0;
            s_Menu.SetOnClosed(() => s_Resumed++);
        }

        public static void MenuButton(string which)
        {
            if (which == "close") s_Menu.OnCloseButton();
            else if (which == "quit") s_Menu.OnQuitButton();
            else s_Menu.OnShopButton();
        }

        public static string MenuState()
        {
            return (s_Menu == null ? "gone" : s_Menu.label.GetText() + " " + Size(s_Menu.GetComponent<BoxCollider>())) + " resumed " + s_Resumed
                + " input " + UICamera.inputEnabled + " scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }

        public static string StagePopup()
        {
            GameObject go = Child(s_Root, "stage start");
            go.SetActive(false);
            go.AddComponent<BoxCollider>();
            MiniGameButton popup = go.AddComponent<MiniGameButton>();
            popup.markers = new[] { Child(go, "a"), Child(go, "b") };
            go.SetActive(true);
            return "";
        }

        public static string StagePopupState()
        {
            MiniGameButton popup = s_Root.GetComponentInChildren<MiniGameButton>();
            if (popup == null)
                return "gone input " + UICamera.inputEnabled;
            return string.Join(" ", popup.markers.Select(m => m.activeSelf ? "shown" : "hidden").ToArray()) + " input " + UICamera.inputEnabled;
        }

        public static void TapStagePopup() { s_Root.GetComponentInChildren<MiniGameButton>().SendMessage("Tapped"); }

        // --- the result screen ---

        static MiniGameResultScreen s_Result;

        // The info row (top rank, rewarded plays a day), ranks 1 to 5 at 100 points each, and the
        // boosters a bonus adds; "info" or "ranks" in missing leaves that table out.
        public static void ResultTables(int topRank, int rewardLimit, int perBonus, string missing)
        {
            MiniGameBoardProbe.SetTable("MasterTable295", missing.Contains("info") ? null
                : new MasterTable295 { rows = new[] { new MasterTable296 { id = Game, column_1 = topRank, column_2 = rewardLimit } } });
            MiniGameBoardProbe.SetTable("MasterTable305", missing.Contains("ranks") ? null : new MasterTable305 { rows =
                Enumerable.Range(1, 5).Select(r => new tm_minigame_rank_info_list { id = Game, column_1 = r, rank_order = 100 * r }).ToArray() });
            MiniGameBoardProbe.SetTable("MasterTable297", new MasterTable297 { rows = new[] { new MasterTable298 { id = Game, column_1 = 5, column_2 = 90, column_3 = perBonus } } });
            MiniGameBoardProbe.SetTable("MasterTable293", new MasterTable293 { rows = new[] { new MasterTable294 { id = Game, column_5 = 50 } } });
            TextTable.Instance.Set(MiniGameData.RewardPatternKeys[1], "gems {0}");
            bool applied = MiniGameData.ResultApplied;
            LumNetMsg57 last = MiniGameData.LastResult;
            MiniGameData.Discard();
            MiniGameData.GameId = Game;
            MiniGameData.StartGame();
            MiniGameData.ResultApplied = applied;
            MiniGameData.LastResult = last;
            UserData.Code2Data = new LumNetMsg91 { level = 1, exp = 0, level_exp = 0, next_level_exp = 100000 };
            UserData.Code1Data.count_c = 5;
            UserData.ReceivedObjects = 0;
            foreach (string key in new[] { MiniGameResultScreen.TitleKey, MiniGameResultScreen.RewardLimitKey })
                TextTable.Instance.Set(key, key);
            TextTable.Instance.Set(MiniGameResultScreen.RewardLineKey, "plays {0}: {1}");
            for (int kind = 1; kind <= 4; kind++)
                TextTable.Instance.Set(MiniGameRewardRow.PatternKeyPrefix + kind, "kind" + kind + " {0}");
            TextTable.Instance.Set(MiniGameRewardRow.CounterCNameKey, "tickets");
        }

        // The play: its score, bonuses, the stored score (negative: no entry) and the uses.
        public static void Played(int score, int bonusCount, long stored, int refreshUses)
        {
            MiniGameData.Score = (uint)score;
            MiniGameData.BonusCount = bonusCount;
            MiniGameData.RefreshUses = refreshUses;
            UserData.Code40Data = new LumNetMsg60 { entries = stored < 0 ? new LumNetMsg61[0]
                : new[] { new LumNetMsg61 { daily_id = (uint)Game, daily_value_1 = (uint)stored } } };
        }

        public static void OpenResult()
        {
            GameObject row = Child(s_Templates, "reward row");
            MiniGameRewardRow template = row.AddComponent<MiniGameRewardRow>();
            template.icon = Child(row, "icon").AddComponent<UIAtlasWidget>();
            template.label = Child(row, "label").AddComponent<SysFontLabel>();
            GameObject go = Child(s_Root, "result");
            go.SetActive(false);
            s_Result = go.AddComponent<MiniGameResultScreen>();
            s_Result.rankLabel = Child(go, "rank").AddComponent<SysFontLabel>();
            s_Result.scoreLabel = Child(go, "score").AddComponent<SysFontLabel>();
            s_Result.titleLabel = Child(go, "title").AddComponent<SysFontLabel>();
            s_Result.rewardLabel = Child(go, "reward").AddComponent<SysFontLabel>();
            s_Result.rowGrid = Child(go, "rows").AddComponent<UIGridLayout>();
            s_Result.newRecordMarker = Child(go, "new record");
            s_Result.rankBadge = Child(go, "badge").AddComponent<UIAtlasWidget>();
            s_Result.rowPrefab = row;
            go.SetActive(true);
        }

        public static void DropResult() { Object.Destroy(s_Result.gameObject); }
        public static void PendLevelUp() { s_Result.levelUpPending = true; }
        public static void CloseResult() { s_Result.OnCloseButton(); }

        public static string ResultState()
        {
            List<string> rows = new List<string>();
            foreach (Transform t in s_Result.rowGrid.transform)
            {
                MiniGameRewardRow r = t.GetComponent<MiniGameRewardRow>();
                rows.Add(r.label.GetText() + (r.icon.enabled ? " @" + r.icon.GetSpriteName() : ""));
            }
            return s_Result.rankLabel.GetText() + "|" + s_Result.scoreLabel.GetText() + "|" + s_Result.rewardLabel.GetText() + "|"
                + (s_Result.newRecordMarker.activeSelf ? "new" : "old") + "|" + s_Result.rankBadge.GetSpriteName() + "|" + string.Join("; ", rows.ToArray())
                + " input " + UICamera.inputEnabled;
        }

        public static string Counters()
        {
            return "a " + UserData.Code1Data.count_a + " b " + UserData.Code1Data.count_b + " c " + UserData.Code1Data.count_c + " exp " + UserData.Code2Data.exp
                + " objects " + UserData.ReceivedObjects + " stocks " + MiniGameData.Hints + " " + MiniGameData.ColourClearStock + " " + MiniGameData.RefreshStock
                + " " + MiniGameData.TimePlusStock + " fetched " + MiniGameData.PresentsFetched + " applied " + MiniGameData.ResultApplied
                + " scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }

        // The queued requests with their parameters.
        public static string Requests()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e => Describe(e.request)).ToArray());
        }

        static string Describe(LumNetRequest r)
        {
            MiniGameScoreRequest score = r as MiniGameScoreRequest;
            MiniGameParams game = r as MiniGameParams;
            MiniGameClaimRequest claim = r as MiniGameClaimRequest;
            DataLoad33Request load = r as DataLoad33Request;
            string text = ((int)r.command).ToString(CultureInfo.InvariantCulture);
            if (score != null)
                text += " " + score.minigame_id.ToString("X") + " " + score.entry_count + " " + score.level_index + " " + score.bonus_value;
            else if (claim != null)
                text += " " + claim.object_id + " " + claim.carry_value;
            else if (load != null)
                text += " " + load.mode_flag;
            else if (game != null)
                text += " " + game.minigame_id.ToString("X");
            return text;
        }

        // The oldest queued request ends: failed, or with a reward record of a play (objects,
        // B, A, experience, C, item, item count, rewarded plays; objects -1: no record).
        public static void Finish(bool succeeded, int objects, int b, int a, int exp, int c, int item, int itemCount, int plays)
        {
            FinishOldest(succeeded, objects < 0 ? (ServerClassCode?)null : ServerClassCode.MiniGameRanking, new LumNetMsg57 { rank_value_2 = (uint)plays,
                rank_value_3 = (uint)objects, rank_value_4 = (uint)b, rank_value_5 = (uint)a, rank_value_6 = (uint)exp, rank_value_7 = (uint)c,
                rank_value_8 = (uint)item, rank_value_9 = (short)itemCount });
        }

        // The oldest queued request ends: dropped, or answered with a reply of one record (none
        // without a code) that stays on the request.
        static void FinishOldest(bool succeeded, ServerClassCode? code, IMsgPack record)
        {
            ReqInfo first = s_Queue.main_queue.Concat(s_Queue.pending_queue).First();
            s_Queue.main_queue.Remove(first);
            s_Queue.pending_queue.Remove(first);
            if (!succeeded)
            {
                first.request.FinishAsDropped();
                return;
            }
            LumNetResponse reply = (LumNetResponse)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(LumNetResponse));
            reply.objects = new Dictionary<ServerClassCode, IMsgPack>();
            if (code.HasValue)
                reply.objects[code.Value] = record;
            first.request.response = reply;
            MethodInfo finish = typeof(LumNetRequest).GetMethod("Finish", BindingFlags.Instance | BindingFlags.NonPublic);
            finish.Invoke(first.request, new object[] { reply, null });
        }

        // --- the top scene ---

        static MiniGameTop s_Top;

        // The info row (replay prices, rewarded plays a day) and a reward of 50 in counter B,
        // limited until endIn seconds from now when endIn is not 0.
        public static void TopTables(int priceB, int priceA, int plays, long endIn, bool withInfo)
        {
            MiniGameBoardProbe.SetTable("MasterTable295", !withInfo ? null
                : new MasterTable295 { rows = new[] { new MasterTable296 { id = Game, column_1 = 5, column_2 = plays, column_10 = priceB, column_11 = priceA } } });
            long now = TimeUtil.GetServerNow();
            MiniGameBoardProbe.SetTable("MasterTable293", new MasterTable293 { rows = new[] { endIn == 0
                ? new MasterTable294 { id = Game, column_5 = 50 }
                : new MasterTable294 { id = Game, has_period = 1, start = (int)(now - 10), end = (int)(now + endIn), column_5 = 50 } } });
            MiniGameData.Discard();
            MiniGameData.GameId = Game;
            SaveDataStore.Data = new SaveData();
            LumNetDataStore.Instance.Clear();
            UserData.Code40Data = null;
            MapObjectPutList.Items.Clear();
            SceneNavigator.Instance.Changes.Clear();
            TextTable.Instance.Set(MiniGameData.RewardPatternKeys[1], "gems {0}");
            TextTable.Instance.Set(MiniGameTop.PlaysKey, "{0} plays for {1}");
            TextTable.Instance.Set(MiniGameTop.DeadlineKey, "{0} until {1}, {2} plays");
            TextTable.Instance.Set(MiniGameTop.DaysKey, "{0} days");
            TextTable.Instance.Set(MiniGameTop.HoursKey, "{0} hours");
            foreach (string key in new[] { MiniGameTop.NoRecordKey, MiniGameTop.WelcomeBackKey, MiniGameTop.PlayConfirmKey })
                TextTable.Instance.Set(key, key);
            TextTable.Instance.Set(MiniGameTop.ReplayAKey, "replay for {0} A");
            TextTable.Instance.Set(MiniGameTop.ReplayBKey, "replay for {0} B");
            TextTable.Instance.Set(MiniGameTop.ReplayABoostedKey, "boosted replay for {0} A");
        }

        // The player's entry as the server keeps it: stored score, last play seconds ago (-1: no
        // entry, 0 with never: lastPlayTime 0), plays A, the flag and plays B.
        public static void TopEntry(int score, long ago, int playsA, int flag, int playsB)
        {
            LumNetMsg60 record = new LumNetMsg60 { entries = ago < 0 ? new LumNetMsg61[0] : new[] { new LumNetMsg61 {
                daily_id = (uint)Game, daily_value_1 = (uint)score, stamp = ago == 0 ? 0 : (int)(TimeUtil.GetServerNow() - ago),
                daily_value_4 = (uint)playsA, daily_value_5 = (uint)flag, daily_value_6 = (uint)playsB } } };
            LumNetDataStore.Instance.latest[ServerClassCode.DailyRecords] = record;
            UserData.Code40Data = record;
        }

        public static void SeenHowToPlay() { SaveDataStore.Data.Flags.Set(MiniGameController.HowToPlaySeenFlag); }

        public static void OpenTop()
        {
            GameObject notice = Child(s_Templates, "notice");
            notice.AddComponent<MiniGameItemNotice>();
            GameObject first = Child(s_Templates, "first play");
            first.AddComponent<MiniGameButtonBase>();
            GameObject shop = Child(s_Templates, "top shop");
            shop.AddComponent<MiniGameItemShopPanel>();
            GameObject go = Child(s_Root, "top");
            go.SetActive(false);
            s_Top = go.AddComponent<MiniGameTop>();
            s_Top.infoLabel = Child(go, "info").AddComponent<SysFontLabel>();
            s_Top.recordLabel = Child(go, "record").AddComponent<SysFontLabel>();
            s_Top.rewardIcon = Child(go, "reward").AddComponent<UIAtlasWidget>();
            s_Top.itemNoticePrefab = notice;
            s_Top.firstPlayNoticePrefab = first;
            s_Top.itemShopPrefab = shop;
            s_Top.playedOnlyObject1 = Child(go, "played 1");
            s_Top.playedOnlyObject2 = Child(go, "played 2");
            go.SetActive(true);
        }

        public static string Scenes() { return string.Join(",", SceneNavigator.Instance.Changes.ToArray()); }
        public static void DropTop() { Object.Destroy(s_Top.gameObject); }

        public static string TopState()
        {
            return s_Top.infoLabel.GetText() + "|" + s_Top.recordLabel.GetText() + "|" + (s_Top.rewardIcon.enabled ? s_Top.rewardIcon.GetSpriteName() : "no icon")
                + "|" + (s_Top.playedOnlyObject1.activeSelf ? "played" : "hidden") + (s_Top.playedOnlyObject2.activeSelf ? " played" : " hidden")
                + " input " + UICamera.inputEnabled + " rate " + Application.targetFrameRate + " fetched " + MiniGameData.PresentsFetched;
        }

        public static void TopButton(string which)
        {
            if (which == "play") s_Top.OnPlayButton();
            else if (which == "shop") s_Top.OnItemShopButton();
            else if (which == "back") s_Top.OnBackButton();
            else if (which == "howto") s_Top.OnHowToPlayButton();
            else s_Top.OnWebViewMessage(which);
        }

        // The oldest request ends with one record: 41 the stocks, 42 the play start (its free
        // flag), 0 none; stocks "item:count ...".
        public static void FinishTop(bool succeeded, int code, int freeFlag, string stocks)
        {
            LumNetMsg59[] list = stocks.Split(' ').Where(t => t.Length > 0).Select(t => {
                int[] v = t.Split(':').Select(x => int.Parse(x, CultureInfo.InvariantCulture)).ToArray();
                return new LumNetMsg59 { game_value_0 = (uint)Game, game_value_1 = (uint)v[0], game_value_2 = v[1] };
            }).ToArray();
            if (code == 41)
                FinishOldest(succeeded, ServerClassCode.MiniGameEntries, new LumNetMsg58 { entries = list });
            else if (code == 42)
                FinishOldest(succeeded, ServerClassCode.MiniGameResult, new LumNetMsg62 { result_value_2 = (uint)freeFlag, entries = list });
            else
                FinishOldest(succeeded, null, null);
        }

        // The popups over the top scene: notices with their item and count, first-play notices,
        // shops with their ids, each with its local position.
        public static string TopPopups()
        {
            List<string> found = new List<string>();
            foreach (Transform t in s_Top.transform)
            {
                Vector3 p = t.localPosition;
                string at = " at " + p.x + "," + p.y + "," + p.z;
                MiniGameItemNotice n = t.GetComponent<MiniGameItemNotice>();
                MiniGameItemShopPanel shop = t.GetComponent<MiniGameItemShopPanel>();
                if (n != null)
                    found.Add("notice " + n.itemId + " x" + n.count + at);
                else if (shop != null)
                    found.Add("shop " + string.Join(",", shop.itemIds.Select(i => i.ToString(CultureInfo.InvariantCulture)).ToArray()) + at);
                else if (t.GetComponent<MiniGameButtonBase>() != null)
                    found.Add("first play" + at);
            }
            return string.Join("; ", found.ToArray());
        }

        public static void ClosePopups()
        {
            foreach (Transform t in s_Top.transform)
                if (t.GetComponent<MiniGameItemNotice>() != null || t.GetComponent<MiniGameButtonBase>() != null)
                    Object.Destroy(t.gameObject);
        }

        public static string Deadline(long endIn) { long now = TimeUtil.GetServerNow(); return MiniGameTop.DeadlineText(now + endIn, now); }
        public static string PageUrl(string dataPath, int language) { return MiniGameTop.HowToPlayUrl(dataPath, language); }

        public static string Page()
        {
            if (s_Top.webView == null)
                return "no page input " + UICamera.inputEnabled;
            System.Type type = typeof(WebViewObject);
            BindingFlags flags = BindingFlags.Instance | BindingFlags.NonPublic;
            return "page visible=" + type.GetField("visibility", flags).GetValue(s_Top.webView) + " button=" + type.GetField("visibilityButton", flags).GetValue(s_Top.webView)
                + " input " + UICamera.inputEnabled;
        }

        // --- the content's scenes ---

        static GameObject s_KeptQueue;

        // The request queue outlives the level load, so the scene's first requests stay in it.
        public static void LoadLevel(string name)
        {
            s_KeptQueue = s_Queue.gameObject;
            s_KeptQueue.transform.parent = null;
            Object.DontDestroyOnLoad(s_KeptQueue);
            Application.LoadLevel(name);
        }

        public static void DropKeptQueue()
        {
            if (s_KeptQueue != null)
                Object.DestroyImmediate(s_KeptQueue);
            s_KeptQueue = null;
        }

        static string Set(string name, object value)
        {
            return name + ((value is Object) ? ((Object)value != null ? "" : "!") : (value != null ? "" : "!"));
        }

        // The hosted frames run no animation pass: the result screen's clip is ended here, as
        // its last frame would, so that its sequence goes on; whether it was playing.
        public static bool EndResultClip()
        {
            MiniGameResultScreen result = (MiniGameResultScreen)Object.FindObjectOfType(typeof(MiniGameResultScreen));
            Animation clips = result != null ? result.GetComponent<Animation>() : null;
            if (clips == null || !clips.isPlaying)
                return false;
            clips.Stop();
            return true;
        }

        // What the loaded scene wires of its screen; "" before it is loaded.
        public static string SceneShape(string name)
        {
            if (Application.loadedLevelName != name)
                return "";
            List<string> parts = new List<string>();
            MiniGameTop top = (MiniGameTop)Object.FindObjectOfType(typeof(MiniGameTop));
            if (top != null)
                parts.AddRange(new[] { Set("info", top.infoLabel), Set("record", top.recordLabel), Set("icon", top.rewardIcon),
                    Set("shop", top.itemShopPrefab), Set("notice", top.itemNoticePrefab), Set("first", top.firstPlayNoticePrefab),
                    Set("played", top.playedOnlyObject1), Set("played", top.playedOnlyObject2) });
            MiniGameResultScreen result = (MiniGameResultScreen)Object.FindObjectOfType(typeof(MiniGameResultScreen));
            if (result != null)
            {
                parts.AddRange(new[] { Set("rank", result.rankLabel), Set("score", result.scoreLabel), Set("title", result.titleLabel),
                    Set("reward", result.rewardLabel), Set("rows", result.rowGrid), Set("new", result.newRecordMarker), Set("badge", result.rankBadge) });
                parts.Add(result.rowPrefab != null && result.rowPrefab.GetComponent<MiniGameRewardRow>() != null ? "row" : "row!");
                // The clip on the root that the sequence plays, and the jingle once the reward is applied.
                Animation clips = result.GetComponent<Animation>();
                parts.Add(clips != null && clips.GetClipCount() == 1 && clips.clip != null && clips.clip.length > 0f ? "clip" : "clip!");
                parts.Add(Set("jingle", result.jingleClip));
            }
            // The banner between stages is the stage-start popup with its marker.
            MiniGameController controller = (MiniGameController)Object.FindObjectOfType(typeof(MiniGameController));
            if (controller != null)
            {
                GameObject banner = controller.stageClearPrefab as GameObject;
                MiniGameButton popup = banner != null ? banner.GetComponent<MiniGameButton>() : null;
                bool marked = popup != null && popup.markers != null && popup.markers.Length > 0 && popup.markers.All(m => m != null);
                parts.Add(marked && banner.GetComponent<BoxCollider>() != null ? "stage" : "stage!");
            }
            // A button aims at the scene's root, or at the named object below it.
            foreach (ButtonMessageSender button in Object.FindObjectsOfType(typeof(ButtonMessageSender)).Cast<ButtonMessageSender>().OrderBy(b => b.functionName))
                parts.Add(button.functionName + (button.target == null ? "?" : button.target.transform.parent == null ? "" : "@" + button.target.name));
            parts.Add("input " + UICamera.inputEnabled);
            return string.Join(" ", parts.ToArray());
        }
    }
}
