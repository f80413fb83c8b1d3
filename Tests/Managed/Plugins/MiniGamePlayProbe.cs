using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // One play of the mini game for the hosted tests: the game scene made from templates like the
    // content's (controller, board, HUD with six goal counters, the dialogs and banners), the
    // game, stage, rank and info rows made here, and what the play shows read back.
    public static class MiniGamePlayProbe
    {
        public const int Game = 0x160000;
        static GameObject s_Root;
        static MiniGameController s_Controller;
        static MiniGameBoard s_Board;
        static MiniGameHud s_Hud;
        static GameObject s_Templates;

        static void SetTable(string name, IMsgPack table)
        {
            MiniGameBoardProbe.SetTable(name, table);
        }

        // The rows of a play: time limit 90 with 5 s a match, stages 1 and 2 of four colours at
        // the drain rate and quota given, a third when three stages are asked for.
        public static void Rows(int drainRate, int quota, int stages)
        {
            SetTable("MasterTable297", new MasterTable297 { rows = new[] { new MasterTable298 { id = Game, column_1 = 5, column_2 = 90 } } });
            SetTable("MasterTable303", new MasterTable303 { rows = Enumerable.Range(1, stages).Select(n =>
                new MasterTable304 { id = n, column_1 = 4, column_2 = drainRate, column_3 = quota, column_4 = 50, column_5 = 100 }).ToArray() });
            SetTable("MasterTable295", new MasterTable295 { rows = new[] { new MasterTable296 { id = Game, column_1 = 5 } } });
            Ranks("0:1 100:2 1000:3 5000:5");
        }

        // Rank rows as "minScore:rank ...", ascending; "" for none.
        public static void Ranks(string rows)
        {
            SetTable("MasterTable305", new MasterTable305 { rows = rows.Split(' ').Where(r => r.Length > 0).Select(r => {
                string[] pair = r.Split(':');
                return new tm_minigame_rank_info_list { id = Game, rank_order = int.Parse(pair[0], CultureInfo.InvariantCulture), column_1 = int.Parse(pair[1], CultureInfo.InvariantCulture) };
            }).ToArray() });
        }

        public static void NoInfo() { SetTable("MasterTable295", null); }

        static GameObject Child(GameObject parent, string name)
        {
            GameObject made = new GameObject(name);
            made.transform.parent = parent.transform;
            return made;
        }

        static T Template<T>(string name) where T : Component
        {
            return Child(s_Templates, name).AddComponent<T>();
        }

        static UITextControl Label(GameObject parent, string name)
        {
            return Child(parent, name).AddComponent<UITextControl>();
        }

        // The scene; the controller starts on the next frame. A missing dialog is left out.
        public static void Build(int seed, string missing)
        {
            Drop();
            Random.seed = seed;
            MiniGameData.Discard();
            MiniGameData.GameId = Game;
            foreach (string key in new[] { MiniGameController.ReadyKey, MiniGameController.ReshuffleKey, MiniGameController.TimeUpKey, MiniGameController.TopRankKey })
                TextTable.Instance.Set(key, key);
            foreach (string key in MiniGameController.GameOverKeys)
                TextTable.Instance.Set(key, key);
            TextTable.Instance.Set(MiniGameHud.StageKey, "Stage {0}");
            SaveDataStore.Data = new SaveData();
            LumNetDataStore.Instance.Clear();
            AppRoot.Instance.Navigator.Changes.Clear();
            s_Root = new GameObject("MiniGamePlay");
            s_Templates = Child(s_Root, "Templates");
            s_Templates.SetActive(false);

            MiniGamePiece piece = MiniGameBoardProbe.PieceTemplate(s_Templates);
            MiniGameClearEffect effect = Template<MiniGameClearEffect>("ClearEffect");
            MiniGameComboPopup popup = Template<MiniGameComboPopup>("ComboPopup");
            popup.comboLabel = Label(popup.gameObject, "Text");
            MiniGameTimedCaption caption = Template<MiniGameTimedCaption>("Caption");
            MiniGameButtonBase message = Template<MiniGameButtonBase>("Message");
            message.label = Child(message.gameObject, "Text").AddComponent<SysFontLabel>();
            MiniGameEntryPanel offer = Template<MiniGameEntryPanel>("Continue");
            MiniGameMenuButton menu = Template<MiniGameMenuButton>("PauseMenu");
            MiniGameItemShopPanel shop = Template<MiniGameItemShopPanel>("ItemShop");

            GameObject view = Child(s_Root, "TouchCamera");
            view.transform.localPosition = new Vector3(0, 0, -1000);
            Camera camera = view.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 320;

            GameObject controller = Child(s_Root, "Controller");
            controller.SetActive(false);
            GameObject board = Child(controller, "Board");
            board.transform.localPosition = new Vector3(-280, 280, 0);
            s_Board = board.AddComponent<MiniGameBoard>();
            s_Board.piecePrefab = piece.gameObject;
            s_Board.clearEffectPrefab = effect.gameObject;
            s_Board.comboPopupPrefab = popup.gameObject;
            s_Board.popupLayer = Child(controller, "Popups").transform;
            s_Board.character = Child(controller, "Character").AddComponent<MiniGameCharacter>();
            BuildHud(Child(controller, "Hud"));
            s_Controller = controller.AddComponent<MiniGameController>();
            s_Controller.touchCamera = camera;
            s_Controller.captionPrefab = missing == "caption" ? null : caption.gameObject;
            s_Controller.stageClearPrefab = caption.gameObject;
            s_Controller.topRankPrefab = missing == "message" ? null : message.gameObject;
            s_Controller.gameOverPrefab = missing == "message" ? null : message.gameObject;
            s_Controller.continuePrefab = missing == "continue" ? null : offer.gameObject;
            s_Controller.pauseMenuPrefab = menu.gameObject;
            s_Controller.itemShopPrefab = shop.gameObject;
            s_Controller.howToPlayPage1 = caption.gameObject;
            s_Controller.howToPlayPage2 = caption.gameObject;
            s_Controller.howToPlayPage3 = caption.gameObject;
            controller.SetActive(true);
        }

        static void BuildHud(GameObject hud)
        {
            hud.SetActive(false);
            s_Hud = hud.AddComponent<MiniGameHud>();
            s_Hud.scoreLabel = Label(hud, "Score");
            s_Hud.stageLabel = Child(hud, "Stage").AddComponent<SysFontLabel>();
            s_Hud.hintLabel = Label(hud, "Hints");
            s_Hud.colourClearLabel = Label(hud, "ColourClear");
            s_Hud.refreshLabel = Label(hud, "Refresh");
            s_Hud.timePlusLabel = Label(hud, "TimePlus");
            GameObject bar = Child(hud, "TimeBar");
            bar.transform.localPosition = new Vector3(-200, 0, 0);
            s_Hud.timeBar = bar.transform;
            s_Hud.timeBarWidget = bar.AddComponent<UIAtlasWidget>();
            s_Hud.timeBarWidget.SetColor(new Color(0, 1, 0, 1));
            GameObject end = Child(hud, "TimeBarEnd");
            end.transform.localPosition = new Vector3(200, 0, 0);
            s_Hud.timeBarEnd = end.transform;
            s_Hud.rankGauge = Child(hud, "Gauge").transform;
            s_Hud.clockHand = Child(hud, "Clock").transform;
            s_Hud.rankBadge = Child(hud, "Badge").AddComponent<UIAtlasWidget>();
            s_Hud.rankLetter = Child(hud, "Letter").AddComponent<UIAtlasWidget>();
            s_Hud.timeWarnColour = new Color(1, 0, 0, 1);
            s_Hud.timeWarnThreshold = 0.25f;
            s_Hud.goalCounters = new MiniGameHudPart[6];
            for (int i = 0; i < 6; i++)
            {
                GameObject part = Child(hud, "Goal" + i);
                MiniGameHudPart counter = part.AddComponent<MiniGameHudPart>();
                counter.targetLabel = Label(part, "Target");
                counter.countLabel = Label(part, "Count");
                counter.reachedMark = Child(part, "Reached");
                s_Hud.goalCounters[i] = counter;
            }
            hud.SetActive(true);
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
        }

        public static string State() { return s_Controller.State.ToString(); }
        public static void SetState(int state) { s_Controller.State = (MiniGameState)state; }
        public static bool Paused() { return s_Controller.paused; }
        public static bool RefreshRequested() { return s_Controller.RefreshRequested; }
        public static bool InputOn() { return UICamera.inputEnabled; }
        public static bool BoardInput() { return s_Board.InputEnabled; }
        public static float TimeLeft() { return MiniGameData.TimeLeft; }
        public static void SetTime(float t) { MiniGameData.TimeLeft = t; }
        public static int Stage() { return MiniGameData.Stage; }
        public static int Hints() { return MiniGameData.Hints; }
        public static void SetHints(int n) { MiniGameData.Hints = n; }
        public static int Score() { return (int)MiniGameData.Score; }
        public static void SetScore(int n) { MiniGameData.Score = (uint)n; }
        public static int Combo() { return MiniGameData.Combo; }
        public static void SetCombo(int n) { MiniGameData.Combo = n; }
        public static void AddClears(int colour, int n) { MiniGameData.AddClearCount(colour, n); }
        public static bool AllSettled() { return s_Board.AllSettled(); }
        public static bool NoMoves() { return s_Board.NoMovesLeft(); }
        public static void Pause(bool on) { s_Controller.paused = on; }

        // The pointer over a cell of the board, as the toolkit leaves it, and the press there.
        public static void Touch(int x, int y)
        {
            Vector3 world = s_Board.transform.TransformPoint(MiniGamePiece.CellToLocal(x, y));
            Vector3 screen = ((Camera)s_Controller.touchCamera).WorldToScreenPoint(world);
            UICamera.lastPointerPosition = new Vector2(screen.x, screen.y);
        }

        public static void Press(bool pressed) { s_Board.SendMessage("PressChanged", pressed); }

        // The held piece's cell and where the pointer is on the board.
        public static string Held()
        {
            MiniGamePiece held = s_Board.HeldPiece;
            Vector3 at = s_Board.TouchToBoard();
            return (held != null ? held.Column + "," + held.Row : "none") + " at " + at.x.ToString("0", CultureInfo.InvariantCulture)
                + " " + at.y.ToString("0", CultureInfo.InvariantCulture);
        }
        public static void Tick(float seconds) { s_Controller.Tick(seconds); }

        public static void Stocks(int colourClear, int refresh, int timePlus)
        {
            MiniGameData.ColourClearStock = colourClear;
            MiniGameData.RefreshStock = refresh;
            MiniGameData.TimePlusStock = timePlus;
        }

        // "stocks c r t uses c r t"
        public static string Items()
        {
            return "stocks " + MiniGameData.ColourClearStock + " " + MiniGameData.RefreshStock + " " + MiniGameData.TimePlusStock
                + " uses " + MiniGameData.ColourClearUses + " " + MiniGameData.RefreshUses + " " + MiniGameData.TimePlusUses;
        }

        public static void Use(string item)
        {
            switch (item)
            {
                case "hint": s_Hud.OnHintButton(); break;
                case "colour": s_Hud.OnColourClearButton(); break;
                case "refresh": s_Hud.OnRefreshButton(); break;
                case "time": s_Hud.OnTimePlusButton(); break;
                case "pause": s_Hud.OnPauseButton(); break;
            }
        }

        // The board dealt anew from a grid (as MiniGameBoardProbe reads it), every piece at rest.
        public static void Deal(string grid)
        {
            MiniGameBoardProbe.DealInto(s_Board, grid);
        }

        // Every cell's piece: a colour digit or "x", then "." when settled, "~" when not.
        public static string Grid()
        {
            List<string> rows = new List<string>();
            for (int y = 0; y < 7; y++)
            {
                List<string> row = new List<string>();
                for (int x = 0; x < 7; x++)
                {
                    MiniGamePiece p = s_Board.GetPiece(x, y);
                    row.Add(p == null ? "-" : (p.IsInert ? "x" : p.Colour.ToString()) + (p.Settled ? "." : "~"));
                }
                rows.Add(string.Join(" ", row.ToArray()));
            }
            return string.Join("\n", rows.ToArray());
        }

        public static int Pulsing()
        {
            return s_Board.PieceRoot.GetComponentsInChildren<MiniGamePiece>().Count(p => p.Pulsing);
        }

        // The dialogs and banners open under the controller: "name@z" each, in child order.
        public static string Dialogs()
        {
            List<string> open = new List<string>();
            foreach (Transform t in s_Controller.transform)
            {
                if (t.GetComponent<MiniGameTimedCaption>() != null || t.GetComponent<MiniGameButtonBase>() != null
                    || t.GetComponent<MiniGameEntryPanel>() != null || t.GetComponent<MiniGameMenuButton>() != null
                    || t.GetComponent<MiniGameItemShopPanel>() != null)
                    open.Add(t.name.Replace("(Clone)", "") + "@" + t.localPosition.z.ToString(CultureInfo.InvariantCulture));
            }
            return string.Join(" ", open.ToArray());
        }

        public static string Captions()
        {
            return string.Join(" ", s_Controller.GetComponentsInChildren<MiniGameTimedCaption>().Select(c => c.captionText).ToArray());
        }

        public static string MessageText()
        {
            MiniGameButtonBase message = s_Controller.GetComponentInChildren<MiniGameButtonBase>();
            return message == null ? "none" : message.GetText() + (message.keepOpen ? " stays" : "");
        }

        // A tap on the dialog of that kind.
        public static void Tap(string kind, bool choose)
        {
            switch (kind)
            {
                case "continue":
                    MiniGameEntryPanel offer = s_Controller.GetComponentInChildren<MiniGameEntryPanel>();
                    // A bought continue answers as the purchase does.
                    if (choose)
                    {
                        offer.onClosed(true);
                        Object.Destroy(offer.gameObject);
                    }
                    else
                        offer.OnCloseButton();
                    break;
                case "message": s_Controller.GetComponentInChildren<MiniGameButtonBase>().OnTap(); break;
                case "menu": s_Controller.GetComponentInChildren<MiniGameMenuButton>().OnCloseButton(); break;
            }
        }

        public static string Shop()
        {
            MiniGameItemShopPanel panel = s_Controller.OpenItemShop();
            if (panel == null)
                return "none";
            Vector3 at = panel.transform.localPosition;
            return at.x + " " + at.y + " " + at.z + " " + string.Join(" ", panel.ItemIds.Select(i => i.ToString()).ToArray());
        }

        public static string Changes() { return string.Join(" ", AppRoot.Instance.Navigator.Changes.ToArray()); }

        public static void FreePlay(bool free)
        {
            LumNetDataStore.Instance.latest[ServerClassCode.MiniGameResult] = new LumNetMsg62 { result_value_2 = free ? 1u : 0u };
        }

        public static bool HowToPlaySeen() { return SaveDataStore.Data.Flags.IsSet(MiniGameController.HowToPlaySeenFlag); }

        // The HUD: "score S letter L badge B gauge G".
        public static string Hud()
        {
            return "score " + s_Hud.scoreLabel.GetText() + " letter " + s_Hud.rankLetter.GetSpriteName() + " badge " + s_Hud.rankBadge.GetSpriteName()
                + " gauge " + s_Hud.rankGauge.localScale.x.ToString("0.###", CultureInfo.InvariantCulture);
        }

        public static void HudScore(int target) { s_Hud.OnScoreChanged(target); }
        public static void HudRefresh() { s_Hud.Refresh(); }
        public static void HudGoals() { s_Hud.RefreshGoalCounters(); }
        public static void HudTime(float t) { s_Hud.OnTimeLeftChanged(t); }
        public static void HudAlone() { MiniGameData.TimeLeftChanged -= s_Hud.OnTimeLeftChanged; }

        public static string Goals()
        {
            return string.Join(" ", s_Hud.goalCounters.Select(g => g.gameObject.activeSelf
                ? g.countLabel.GetText() + g.targetLabel.GetText() + (g.reachedMark.activeSelf ? "!" : "") : "off").ToArray());
        }

        public static string Labels()
        {
            return "stage " + s_Hud.stageLabel.GetText() + " hints " + s_Hud.hintLabel.GetText() + " items " + s_Hud.colourClearLabel.GetText()
                + " " + s_Hud.refreshLabel.GetText() + " " + s_Hud.timePlusLabel.GetText();
        }

        // "scale endX r g b"
        public static string TimeBar()
        {
            Color c = s_Hud.timeBarWidget.GetColor();
            return F(s_Hud.timeBar.localScale.x) + " " + F(s_Hud.timeBarEnd.localPosition.x) + " " + F(c.r) + " " + F(c.g) + " " + F(c.b);
        }

        public static float ClockAngle() { return s_Hud.clockHand.localEulerAngles.z; }

        static string F(float v) { return v.ToString("0.###", CultureInfo.InvariantCulture); }
    }
}
