using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Text;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The mini game's board, pieces and controller in a scene of the case, made from templates
    // like the content's prefabs, boards dealt from text grids: seven lines of seven cells,
    // a colour digit, "b" and a colour for a bonus piece, "x" and a type (1 to 3) for an inert
    // one, "." for an empty cell.
    public static class MiniGameBoardProbe
    {
        public const int Game = 0x160000;
        static GameObject s_Root;
        static MiniGameBoard s_Board;
        static MiniGameController s_Controller;
        static Camera s_Camera;
        static bool s_WithClips;

        // The next Reset's clear effect carries an animation with its two clips.
        public static void WithClips(bool on) { s_WithClips = on; }

        static AnimationClip Swell(float seconds, float scale)
        {
            AnimationClip clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localScale.x", AnimationCurve.Linear(0f, 1f, seconds, scale));
            return clip;
        }

        // "clip time" of each effect on the board, by the clip it plays.
        public static string Playing()
        {
            List<string> found = new List<string>();
            foreach (MiniGameClearEffect e in s_Board.GetComponentsInChildren<MiniGameClearEffect>())
            {
                foreach (string name in new[] { MiniGameClearEffect.NormalClip, MiniGameClearEffect.BigClip })
                {
                    if (e.effectAnimation.IsPlaying(name))
                        found.Add(name + " " + e.effectAnimation[name].time.ToString("0.##", CultureInfo.InvariantCulture));
                }
            }
            return string.Join(", ", found.ToArray());
        }

        public static string LastPopup()
        {
            int n = s_Popups.transform.childCount;
            return n == 0 ? "" : s_Popups.transform.GetChild(n - 1).GetComponentInChildren<UITextControl>().GetText();
        }
        static GameObject s_Popups;

        static readonly string[] Normal = { "n0", "n1", "n2", "n3", "n4", "n5" };
        static readonly string[] Bonus = { "b0", "b1", "b2", "b3", "b4", "b5" };
        static readonly string[] Inert = { "", "x1", "x2", "x3", "" };

        internal static void SetTable(string name, IMsgPack table)
        {
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new MasterTableLoader();
            foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
            {
                if (entry.name == name)
                    entry.table = table;
            }
        }

        // A fresh scene: the stage row with these colours and score rate, the controller, and a
        // board woken over the templates.
        public static void Reset(int colours, int scoreRate, int seed)
        {
            Drop();
            Random.seed = seed;
            MiniGameData.Discard();
            MiniGameData.GameId = Game;
            SetTable("MasterTable297", new MasterTable297 { rows = new[] { new MasterTable298 { id = Game, column_1 = 5, column_2 = 90 } } });
            SetTable("MasterTable303", new MasterTable303 { rows = new[] {
                new MasterTable304 { id = 1, column_1 = colours, column_2 = 1, column_3 = -1, column_4 = 100, column_5 = scoreRate } } });
            MiniGameData.StartGame();
            MiniGameData.ApplyStage();

            s_Root = new GameObject("MiniGameScene");
            GameObject templates = new GameObject("Templates");
            templates.transform.parent = s_Root.transform;
            templates.SetActive(false);
            GameObject piece = PieceTemplate(templates).gameObject;
            GameObject effect = new GameObject("EffectTemplate");
            effect.transform.parent = templates.transform;
            MiniGameClearEffect burst = effect.AddComponent<MiniGameClearEffect>();
            if (s_WithClips)
            {
                // The two clips: a swell of 0.2 s, and a bigger one of 0.4 s.
                Animation clips = effect.AddComponent<Animation>();
                clips.AddClip(Swell(0.2f, 1.5f), MiniGameClearEffect.NormalClip);
                clips.AddClip(Swell(0.4f, 2.5f), MiniGameClearEffect.BigClip);
                burst.effectAnimation = clips;
            }

            GameObject popup = new GameObject("PopupTemplate");
            popup.transform.parent = templates.transform;
            GameObject popupText = new GameObject("Text");
            popupText.transform.parent = popup.transform;
            popup.AddComponent<MiniGameComboPopup>().comboLabel = popupText.AddComponent<UITextControl>();
            s_Popups = new GameObject("Popups");
            s_Popups.transform.parent = s_Root.transform;

            // The touch camera: one world unit a pixel, the board's origin at the screen's centre.
            GameObject view = new GameObject("TouchCamera");
            view.transform.parent = s_Root.transform;
            view.transform.localPosition = new Vector3(0, 0, -1000);
            s_Camera = view.AddComponent<Camera>();
            s_Camera.orthographic = true;
            s_Camera.orthographicSize = 320;

            GameObject controller = new GameObject("Controller");
            controller.transform.parent = s_Root.transform;
            s_Controller = controller.AddComponent<MiniGameController>();
            s_Controller.touchCamera = s_Camera;

            GameObject board = new GameObject("Board");
            board.transform.parent = s_Root.transform;
            board.SetActive(false);
            s_Board = board.AddComponent<MiniGameBoard>();
            s_Board.piecePrefab = piece;
            s_Board.clearEffectPrefab = effect;
            s_Board.comboPopupPrefab = popup;
            s_Board.popupLayer = s_Popups.transform;
            s_Board.character = board.AddComponent<MiniGameCharacter>();
            board.SetActive(true);
            s_Board.InputEnabled = true;
        }

        // A piece like the content's prefab: its sprite widget on a visual child.
        internal static MiniGamePiece PieceTemplate(GameObject parent)
        {
            GameObject piece = new GameObject("PieceTemplate");
            piece.transform.parent = parent.transform;
            piece.AddComponent<MiniGameEditAid>();
            MiniGamePiece template = piece.AddComponent<MiniGamePiece>();
            GameObject visual = new GameObject("Visual");
            visual.transform.parent = piece.transform;
            template.visual = visual.transform;
            template.sprite = visual.AddComponent<UIAtlasWidget>();
            template.normalSprites = Normal;
            template.bonusSprites = Bonus;
            template.inertSprites = Inert;
            return template;
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            s_Board = null;
            s_Controller = null;
            s_Camera = null;
            s_Popups = null;
        }

        public static void RemoveController()
        {
            Object.DestroyImmediate(s_Controller.gameObject);
        }

        public static void Pause(bool paused) { s_Controller.paused = paused; }
        public static void TimeOver(bool over) { s_Controller.timeOver = over; }
        public static void SetCombo(int combo) { MiniGameData.Combo = combo; }
        public static void SetScore(int score) { MiniGameData.Score = (uint)score; }
        public static int Score() { return (int)MiniGameData.Score; }

        // Deals the grid, every piece settled at rest in its cell.
        public static void Load(string grid)
        {
            DealInto(s_Board, grid);
        }

        // Every cell of the grid gets a new piece at rest (a piece already there goes back to the
        // pool), not fresh, as the fill-in leaves them.
        internal static void DealInto(MiniGameBoard board, string grid)
        {
            string[] lines = grid.Replace("\r", "").Split('\n').Where(l => l.Trim().Length > 0).ToArray();
            for (int y = 0; y < MiniGameDataStatics.BoardRows; y++)
            {
                string[] tokens = lines[y].Split(new[] { ' ' }, System.StringSplitOptions.RemoveEmptyEntries);
                for (int x = 0; x < MiniGameDataStatics.BoardColumns; x++)
                {
                    string t = tokens[x];
                    MiniGamePiece old = board.GetPiece(x, y);
                    if (old != null)
                    {
                        board.SetPiece(x, y, null);
                        board.RecyclePiece(old);
                    }
                    if (t == ".")
                        continue;
                    MiniGamePiece p = board.SpawnPiece(x, y);
                    board.SetPiece(x, y, p);
                    if (t[0] == 'b')
                        p.SetKind(t[1] - '0', MiniGamePieceType.Bonus);
                    else if (t[0] == 'x')
                        p.SetKind(0, (MiniGamePieceType)(t.Length > 1 ? t[1] - '0' : 1));
                    else
                        p.SetKind(t[0] - '0', MiniGamePieceType.Normal);
                    p.PlaceAtRow(y);
                    // A pooled piece keeps its last state: enter the rest afresh.
                    p.State = MiniGamePieceState.Idle;
                    p.State = MiniGamePieceState.Resting;
                    p.Fresh = false;
                }
            }
        }

        // The board in the grid's form.
        public static string Grid()
        {
            StringBuilder text = new StringBuilder();
            for (int y = 0; y < MiniGameDataStatics.BoardRows; y++)
            {
                List<string> row = new List<string>();
                for (int x = 0; x < MiniGameDataStatics.BoardColumns; x++)
                    row.Add(Token(s_Board.GetPiece(x, y)));
                text.Append(string.Join(" ", row.ToArray())).Append('\n');
            }
            return text.ToString();
        }

        static string Token(MiniGamePiece p)
        {
            if (p == null)
                return ".";
            if (p.IsInert)
                return "x" + (int)p.Type;
            return (p.IsBonus ? "b" : "") + p.Colour;
        }

        static MiniGamePiece At(int x, int y) { return s_Board.GetPiece(x, y); }

        static string Cell(MiniGamePiece p)
        {
            return p == null ? "none" : p.Column + "," + p.Row;
        }

        static string Cells(IEnumerable<MiniGamePiece> pieces)
        {
            return pieces == null ? "none" : string.Join(" ", pieces.Select(Cell).ToArray());
        }

        // Queries of the rules.
        public static bool InLine(int x, int y, bool settled) { return s_Board.IsInLine(x, y, settled); }
        public static bool CanSwap(int x, int y, bool skip) { return s_Board.CanLineBySwap(x, y, skip); }
        public static bool NoMoves() { return s_Board.NoMovesLeft(); }
        public static bool AllSettled() { return s_Board.AllSettled(); }
        public static string Hints(int x, int y) { return Cells(s_Board.HintPiecesAt(x, y)); }
        public static string AllHints() { return Cells(s_Board.AllHintPieces()); }

        public static string PieceAt(float x, float y)
        {
            return Cell(s_Board.PieceAt(new Vector3(x, y, 0)));
        }

        public static string Group(int x, int y)
        {
            List<MiniGamePiece> matched = new List<MiniGamePiece>();
            s_Board.CollectGroup(matched, new List<MiniGamePiece>(), At(x, y));
            return Cells(matched.OrderBy(p => p.Row * 7 + p.Column));
        }

        public static void Unsettle(int x, int y) { At(x, y).Settled = false; }

        public static void Shuffle(bool avoidLines) { s_Board.Shuffle(avoidLines); }

        // Counts of bonus pieces per colour and of pieces per type, as "b:n n n n n n t:n n n n n".
        public static string Census()
        {
            int[] bonus = new int[6];
            int[] types = new int[5];
            for (int i = 0; i < 49; i++)
            {
                MiniGamePiece p = At(i % 7, i / 7);
                if (p == null)
                    continue;
                if (p.IsBonus)
                    bonus[p.Colour]++;
                types[(int)p.Type]++;
            }
            return "b:" + string.Join(" ", bonus.Select(n => n.ToString()).ToArray()) + " t:" + string.Join(" ", types.Select(n => n.ToString()).ToArray());
        }

        // Cells of pieces that are not inert and stand in a line, settled or not.
        public static string Lined()
        {
            List<string> found = new List<string>();
            for (int i = 0; i < 49; i++)
            {
                MiniGamePiece p = At(i % 7, i / 7);
                if (p != null && !p.IsInert && s_Board.IsInLine(i % 7, i / 7, false))
                    found.Add(Cell(p));
            }
            return string.Join(" ", found.ToArray());
        }

        // Sprite names of the pieces in a row, to see that the kind shows.
        public static string Sprites(int y)
        {
            List<string> names = new List<string>();
            for (int x = 0; x < 7; x++)
            {
                MiniGamePiece p = At(x, y);
                names.Add(p == null ? "." : p.sprite.GetSpriteName());
            }
            return string.Join(" ", names.ToArray());
        }

        // Pools.
        public static string Pools()
        {
            Transform pool = s_Board.PiecePoolRoot;
            Transform effects = s_Board.transform.Find(MiniGameBoard.EffectPoolName);
            return pool.childCount + " " + pool.gameObject.activeSelf + " " + effects.childCount + " " + effects.gameObject.activeSelf
                + " " + s_Board.PieceRoot.childCount;
        }

        public static void SpawnMany(int count)
        {
            for (int i = 0; i < count; i++)
                s_Board.SpawnPiece(0, 0);
        }

        public static void RecycleAt(int x, int y)
        {
            MiniGamePiece p = At(x, y);
            s_Board.RecyclePiece(p);
        }

        public static void Effect(float x, float y, int combo)
        {
            s_Board.ShowClearEffect(new Vector3(x, y, 0), combo);
        }

        public static string LastEffect()
        {
            MiniGameClearEffect[] shown = s_Board.GetComponentsInChildren<MiniGameClearEffect>();
            MiniGameClearEffect e = shown[shown.Length - 1];
            Vector3 p = e.transform.localPosition;
            return F(p.x) + " " + F(p.y) + " " + F(p.z) + " level " + e.Level + " under " + e.transform.parent.name;
        }

        public static int EffectsShown() { return s_Board.GetComponentsInChildren<MiniGameClearEffect>().Length; }

        // Clears every cell back into the pool and refills each column, as a deal does.
        public static void RefillAll()
        {
            for (int i = 0; i < 49; i++)
            {
                MiniGamePiece p = At(i % 7, i / 7);
                if (p == null)
                    continue;
                s_Board.SetPiece(i % 7, i / 7, null);
                s_Board.RecyclePiece(p);
            }
            List<MiniGamePiece> moved = new List<MiniGamePiece>();
            for (int x = 0; x < 7; x++)
                s_Board.CollapseColumn(x, moved, null);
        }

        // A column: emptied at the rows given, the piece at vanish in that state, the rest at rest.
        public static void Empty(int x, int y)
        {
            MiniGamePiece p = At(x, y);
            s_Board.SetPiece(x, y, null);
            s_Board.RecyclePiece(p);
        }

        public static void SetState(int x, int y, int state) { At(x, y).State = (MiniGamePieceState)state; }

        // "moved | spawned" as cells, each spawned piece with the row it starts at and its fall.
        public static string Collapse(int x)
        {
            List<MiniGamePiece> moved = new List<MiniGamePiece>();
            List<MiniGamePiece> spawned = new List<MiniGamePiece>();
            s_Board.CollapseColumn(x, moved, spawned);
            return Cells(moved) + " | " + string.Join(" ", spawned.Select(p =>
                Row(p.transform.localPosition.y) + ">" + p.Row + ":" + p.State).ToArray());
        }

        // The row whose centre a local y is.
        static string Row(float y)
        {
            return F((-y - MiniGamePiece.CellHeight * 0.5f) / MiniGamePiece.CellHeight);
        }

        public static string Column(int x)
        {
            List<string> rows = new List<string>();
            for (int y = 0; y < 7; y++)
            {
                MiniGamePiece p = At(x, y);
                rows.Add(p == null ? "." : p.State + "@" + Row(p.transform.localPosition.y) + (p.Settled ? "s" : ""));
            }
            return string.Join(" ", rows.ToArray());
        }

        public static void AddScore(int count) { s_Board.AddScore(count); }

        public static string Colours()
        {
            SortedDictionary<int, int> seen = new SortedDictionary<int, int>();
            for (int i = 0; i < 49; i++)
            {
                MiniGamePiece p = At(i % 7, i / 7);
                if (p != null)
                    seen[p.Colour] = 1;
            }
            return string.Join(" ", seen.Keys.Select(k => k.ToString()).ToArray());
        }

        // One piece of its own, outside the grid's cells, for the motion cases.
        static MiniGamePiece s_Piece;
        public static void Single(int x, int y, int fromRow)
        {
            s_Piece = s_Board.SpawnPiece(x, y);
            s_Board.SetPiece(x, y, s_Piece);
            s_Piece.PlaceAtRow(fromRow);
        }

        public static void Fall(int x, int y, int row) { At(x, y).FallTo(row); }
        public static void Slide(int x, int y, int toX, int toY)
        {
            MiniGamePiece p = At(x, y);
            p.SlideTo(toX, toY);
        }
        public static void Grab(int x, int y) { At(x, y).Grab(); }
        public static void Release(int x, int y) { At(x, y).Release(); }
        public static void Pulse(int x, int y) { At(x, y).StartPulse(); }
        public static void StopPulse(int x, int y) { At(x, y).StopPulse(); }
        public static void Vanish(int x, int y, int combo) { At(x, y).Vanish(combo); }
        public static void Shrink(int x, int y, float scale) { At(x, y).transform.localScale = new Vector3(scale, scale, 1); }

        // "state x y z scale settled vanished pulsing visible" of the piece whose cell is (x, y).
        public static string Piece(int x, int y)
        {
            MiniGamePiece p = At(x, y);
            if (p == null)
                return "none";
            Vector3 at = p.transform.localPosition;
            return p.State + " " + F(at.x) + " " + F(at.y) + " " + F(at.z) + " " + F(p.transform.localScale.x) + " "
                + (p.Settled ? "settled" : "-") + " " + (p.Vanished ? "vanished" : "-") + " " + (p.Pulsing ? "pulsing" : "-")
                + " " + (p.sprite.enabled ? "shown" : "hidden") + " " + p.name;
        }

        public static float Y(int x, int y) { return At(x, y).transform.localPosition.y; }

        public static string CellCentre(int x, int y)
        {
            Vector3 c = MiniGamePiece.CellToLocal(x, y);
            return F(c.x) + " " + F(c.y) + " " + F(c.z);
        }

        static string F(float v)
        {
            return v.ToString("0.###", CultureInfo.InvariantCulture);
        }
    
        // Play on the board.

        // The pointer over a board-local point, as the toolkit leaves it.
        public static void Point(float x, float y)
        {
            Vector3 world = s_Board.transform.TransformPoint(new Vector3(x, y, 0));
            Vector3 screen = s_Camera.WorldToScreenPoint(world);
            UICamera.lastPointerPosition = new Vector2(screen.x, screen.y);
        }

        public static string TouchToBoard()
        {
            Vector3 p = s_Board.TouchToBoard();
            return F(p.x) + " " + F(p.y);
        }

        public static void Touch(int x, int y)
        {
            Vector3 c = MiniGamePiece.CellToLocal(x, y);
            Point(c.x, c.y);
        }

        public static void Press(bool pressed) { s_Board.SendMessage("PressChanged", pressed); }
        public static void Tick() { s_Board.Tick(1f / 60f); }
        public static string Held() { return Cell(s_Board.HeldPiece); }
        public static void SetInput(bool on) { s_Board.InputEnabled = on; }
        public static void AppPause() { s_Board.SendMessage("OnApplicationPause", true); }
        public static int Combo() { return MiniGameData.Combo; }
        public static void SetTime(float t) { MiniGameData.TimeLeft = t; }
        public static float TimeLeft() { return MiniGameData.TimeLeft; }
        public static bool MatchHappened() { return s_Controller.matchHappened; }
        public static int Reactions() { return s_Board.character.Reactions; }
        public static bool ClearColour() { return s_Board.ClearRandomColour(); }
        public static void EmptyOut() { s_Board.StartEmptyOut(); }
        public static bool EmptyingOut() { return s_Board.IsEmptyingOut; }
        public static void ShowHint() { s_Board.ShowHint(); }
        public static string Counts()
        {
            return string.Join(" ", Enumerable.Range(0, 6).Select(c => MiniGameData.GetClearCount(c).ToString()).ToArray())
                + " bonus " + MiniGameData.BonusCount + "/" + MiniGameData.BonusSpawned;
        }
        public static void SetBonusSpawned(int n) { MiniGameData.BonusSpawned = n; }

        // The texts of the combo popups shown, oldest first, with the local y of each.
        public static string Popups()
        {
            List<string> texts = new List<string>();
            foreach (Transform t in s_Popups.transform)
                texts.Add(t.GetComponentInChildren<UITextControl>().GetText() + "@" + F(t.localPosition.z));
            return string.Join(" ", texts.ToArray());
        }

        public static float PopupY(int index) { return s_Popups.transform.GetChild(index).localPosition.y; }
        public static int PopupCount() { return s_Popups.transform.childCount; }

        // States of the grid, a letter a cell: I idle, F falling, R resting, S sliding, V vanishing,
        // "." empty; lower case when not settled.
        public static string States()
        {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < 49; i++)
            {
                MiniGamePiece p = At(i % 7, i / 7);
                char c = p == null ? '.' : "IFRSV"[(int)p.State];
                text.Append(p != null && !p.Settled ? char.ToLowerInvariant(c) : c);
                if (i % 7 == 6)
                    text.Append('\n');
            }
            return text.ToString();
        }

        public static int Pulsing()
        {
            int n = 0;
            for (int i = 0; i < 49; i++)
            {
                MiniGamePiece p = At(i % 7, i / 7);
                if (p != null && p.Pulsing)
                    n++;
            }
            return n;
        }

        public static int OfColour(int colour)
        {
            int n = 0;
            for (int i = 0; i < 49; i++)
            {
                MiniGamePiece p = At(i % 7, i / 7);
                if (p != null && p.Colour == colour)
                    n++;
            }
            return n;
        }

}
}
