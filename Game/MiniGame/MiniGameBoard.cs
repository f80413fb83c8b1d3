using System.Collections;
using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

// The 7 x 7 board: its cells, the pools of pieces and clear effects, the rules that find lines,
// moves and hints, shuffle, refill columns and score, and the play: input, swaps, clears, chains
// and the drops that bring a board in and out.
public class MiniGameBoard : MonoBehaviour
{
    public const string PieceRootName = "Pieces";
    public const string PiecePoolName = "PiecePool";
    public const string EffectPoolName = "EffectPool";
    public const string PoolGrowMessage = "MiniGameBoard: pool empty, one more made: ";
    public const string RecycledTwiceMessage = "MiniGameBoard: already in the pool: ";
    public const string ColourCountMessage = "MiniGameBoard: colours in play outside 2 to 6 in stage row ";
    const float EffectDepth = -20f;
    const int MaxRedraws = 31;

    public static MiniGameBoard Instance;

    public Object piecePrefab;
    public Object comboPopupPrefab;
    public Object clearEffectPrefab;
    public Transform popupLayer;
    public MiniGameCharacter character;

    static readonly int Columns = MiniGameDataStatics.BoardColumns;
    static readonly int Rows = MiniGameDataStatics.BoardRows;

    MiniGamePiece[] cells = new MiniGamePiece[MiniGameDataStatics.BoardColumns * MiniGameDataStatics.BoardRows];
    MiniGamePiece heldPiece;
    GameObject pieceRoot;
    GameObject piecePoolRoot;
    GameObject effectPoolRoot;
    List<MiniGamePiece> piecePool;
    List<MiniGameClearEffect> effectPool;
    bool inputEnabled;
    bool fillingIn;
    bool emptyingOut;
    MasterTable304 reportedStageRow;

    public bool InputEnabled { get { return inputEnabled; } set { inputEnabled = value; } }
    public bool IsFillingIn { get { return fillingIn; } set { fillingIn = value; } }
    public bool IsEmptyingOut { get { return emptyingOut; } set { emptyingOut = value; } }
    public Transform PiecePoolRoot { get { return piecePoolRoot.transform; } }
    public Transform PieceRoot { get { return pieceRoot.transform; } }

    void Awake()
    {
        pieceRoot = new GameObject(PieceRootName);
        pieceRoot.transform.parent = transform;
        pieceRoot.transform.localPosition = Vector3.zero;
        piecePoolRoot = NewPoolRoot(PiecePoolName);
        effectPoolRoot = NewPoolRoot(EffectPoolName);
        piecePool = new List<MiniGamePiece>();
        for (int i = 0; i < 2 * Columns * Rows; i++)
            piecePool.Add(NewPiece());
        effectPool = new List<MiniGameClearEffect>();
        for (int i = 0; i < Columns * Rows; i++)
            effectPool.Add(NewEffect());
        Instance = this;
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    GameObject NewPoolRoot(string name)
    {
        GameObject root = new GameObject(name);
        root.transform.parent = transform;
        root.transform.localPosition = Vector3.zero;
        root.SetActive(false);
        return root;
    }

    MiniGamePiece NewPiece()
    {
        GameObject made = (GameObject)Object.Instantiate(piecePrefab);
        made.transform.parent = piecePoolRoot.transform;
        return made.GetComponent<MiniGamePiece>();
    }

    MiniGameClearEffect NewEffect()
    {
        GameObject made = (GameObject)Object.Instantiate(clearEffectPrefab);
        made.transform.parent = effectPoolRoot.transform;
        return made.GetComponent<MiniGameClearEffect>();
    }

    // Colours in play: the stage row's, kept to the six the pieces have sprites for.
    public int ColoursInPlay
    {
        get
        {
            MasterTable304 stageRow = MiniGameData.StageRow;
            if (stageRow == null)
                return MiniGameDataStatics.ColourCount;
            if (!stageRow.HasColourCountInRange() && !ReferenceEquals(reportedStageRow, stageRow))
            {
                reportedStageRow = stageRow;
                LogUtil.LogError(ColourCountMessage + stageRow.id + ": " + stageRow.ColourCount());
            }
            return stageRow.ColoursInPlay();
        }
    }

    // Cells.

    public MiniGamePiece GetPiece(int x, int y)
    {
        if (x < 0 || x >= Columns || y < 0 || y >= Rows)
            return null;
        return cells[y * Columns + x];
    }

    public void SetPiece(int x, int y, MiniGamePiece piece)
    {
        if (x >= 0 && x < Columns && y >= 0 && y < Rows)
            cells[y * Columns + x] = piece;
    }

    public MiniGamePiece PieceAt(Vector3 p)
    {
        int x = (int)(p.x / MiniGamePiece.CellWidth);
        int y = (int)(-p.y / MiniGamePiece.CellHeight);
        return GetPiece(x, y);
    }

    // A piece that can stand in a line with one of this colour.
    static bool Matches(MiniGamePiece q, int colour, bool requireSettled)
    {
        return q != null && !q.IsInert && q.Colour == colour && (!requireSettled || q.Settled);
    }

    // Rule 1: a run of three through (x, y), across or down.
    public bool IsInLine(int x, int y, bool requireSettled)
    {
        MiniGamePiece p = GetPiece(x, y);
        if (p == null || p.IsInert)
            return false;
        for (int s = -2; s <= 0; s++)
        {
            if (RunOfThree(x + s, y, 1, 0, p.Colour, requireSettled) || RunOfThree(x, y + s, 0, 1, p.Colour, requireSettled))
                return true;
        }
        return false;
    }

    bool RunOfThree(int x, int y, int dx, int dy, int colour, bool requireSettled)
    {
        for (int k = 0; k < 3; k++)
        {
            if (!Matches(GetPiece(x + dx * k, y + dy * k), colour, requireSettled))
                return false;
        }
        return true;
    }

    // Rule 2: the settled pieces of p's colour joined to p, those standing in a run.
    public void CollectGroup(List<MiniGamePiece> matched, List<MiniGamePiece> visited, MiniGamePiece p)
    {
        if (p == null || visited.Exists(v => v.Column == p.Column && v.Row == p.Row))
            return;
        if (IsInLine(p.Column, p.Row, true))
            matched.Add(p);
        visited.Add(p);
        int x = p.Column, y = p.Row;
        CollectNeighbour(matched, visited, p, x + 1, y);
        CollectNeighbour(matched, visited, p, x, y + 1);
        CollectNeighbour(matched, visited, p, x - 1, y);
        CollectNeighbour(matched, visited, p, x, y - 1);
    }

    void CollectNeighbour(List<MiniGamePiece> matched, List<MiniGamePiece> visited, MiniGamePiece p, int x, int y)
    {
        MiniGamePiece q = GetPiece(x, y);
        if (Matches(q, p.Colour, true))
            CollectGroup(matched, visited, q);
    }

    // Rule 3's patterns: the partner's offset, then the offsets of the third piece's candidates.
    static readonly int[][] SwapPatterns =
    {
        new[] { 0, -1, 1, 1, 0, 2, -1, 1 },
        new[] { 1, 0, -1, 1, -2, 0, -1, -1 },
        new[] { 0, 1, -1, -1, 0, -2, 1, -1 },
        new[] { -1, 0, 1, -1, 2, 0, 1, 1 },
        new[] { 0, -2, -1, -1, 1, -1 },
        new[] { 2, 0, 1, -1, 1, 1 },
        new[] { 0, 2, 1, 1, -1, 1 },
        new[] { -2, 0, -1, -1, -1, 1 },
    };

    // Rule 3: one swap can put the piece in (x, y) into a run of three.
    public bool CanLineBySwap(int x, int y, bool skipIfInLine)
    {
        MiniGamePiece p = GetPiece(x, y);
        if (p == null || p.IsInert)
            return false;
        if (skipIfInLine && IsInLine(x, y, true))
            return false;
        foreach (int[] pattern in SwapPatterns)
        {
            if (!Matches(GetPiece(x + pattern[0], y + pattern[1]), p.Colour, true))
                continue;
            for (int i = 2; i < pattern.Length; i += 2)
            {
                if (Matches(GetPiece(x + pattern[i], y + pattern[i + 1]), p.Colour, true))
                    return true;
            }
        }
        return false;
    }

    // Rule 4: for every move around (x, y), its third-piece candidates and its partner; then the
    // piece itself.
    public List<MiniGamePiece> HintPiecesAt(int x, int y)
    {
        MiniGamePiece p = GetPiece(x, y);
        if (p == null || p.IsInert || IsInLine(x, y, true))
            return null;
        List<MiniGamePiece> found = new List<MiniGamePiece>();
        foreach (int[] pattern in SwapPatterns)
        {
            MiniGamePiece partner = GetPiece(x + pattern[0], y + pattern[1]);
            if (!Matches(partner, p.Colour, true))
                continue;
            int before = found.Count;
            for (int i = 2; i < pattern.Length; i += 2)
            {
                MiniGamePiece third = GetPiece(x + pattern[i], y + pattern[i + 1]);
                if (Matches(third, p.Colour, true))
                    found.Add(third);
            }
            if (found.Count > before)
                found.Add(partner);
        }
        if (found.Count > 0)
            found.Add(p);
        return found;
    }

    public List<MiniGamePiece> AllHintPieces()
    {
        List<MiniGamePiece> all = new List<MiniGamePiece>();
        bool[] taken = new bool[cells.Length];
        for (int y = 0; y < Rows; y++)
        {
            for (int x = 0; x < Columns; x++)
            {
                MiniGamePiece p = GetPiece(x, y);
                if (p == null || !p.Settled)
                    continue;
                List<MiniGamePiece> hints = HintPiecesAt(x, y);
                if (hints == null)
                    continue;
                foreach (MiniGamePiece h in hints)
                {
                    int index = h.Row * Columns + h.Column;
                    if (!taken[index])
                    {
                        taken[index] = true;
                        all.Add(h);
                    }
                }
            }
        }
        return all;
    }

    // Rule 5: no run waits and no swap makes one; pieces in motion are not looked at.
    public bool NoMovesLeft()
    {
        for (int y = 0; y < Rows; y++)
        {
            for (int x = 0; x < Columns; x++)
            {
                MiniGamePiece p = GetPiece(x, y);
                if (p == null || !p.Settled)
                    continue;
                if (IsInLine(x, y, true) || CanLineBySwap(x, y, false))
                    return false;
            }
        }
        return true;
    }

    public bool AllSettled()
    {
        foreach (MiniGamePiece p in cells)
        {
            if (p == null || !p.Settled)
                return false;
        }
        return true;
    }

    // Rule 6: new colours for all; as many bonus pieces per colour and inert pieces per type as
    // before, on pieces drawn at random.
    public void Shuffle(bool avoidLines)
    {
        int colours = ColoursInPlay;
        int[] bonusPerColour = new int[MiniGameDataStatics.ColourCount];
        int[] perType = new int[5];
        List<MiniGamePiece> candidates = new List<MiniGamePiece>();
        foreach (MiniGamePiece p in cells)
        {
            if (p == null)
                continue;
            if (p.IsBonus && p.Colour >= 0 && p.Colour < bonusPerColour.Length)
                bonusPerColour[p.Colour]++;
            perType[(int)p.Type]++;
            p.SetKind(Random.Range(0, colours), MiniGamePieceType.Normal);
            candidates.Add(p);
        }
        for (int c = 0; c < bonusPerColour.Length; c++)
        {
            for (int n = 0; n < bonusPerColour[c] && candidates.Count > 0; n++)
                TakeCandidate(candidates).SetKind(c, MiniGamePieceType.Bonus);
        }
        for (int t = 1; t <= 3; t++)
        {
            for (int n = 0; n < perType[t] && candidates.Count > 0; n++)
            {
                MiniGamePiece p = TakeCandidate(candidates);
                p.SetKind(p.Colour, (MiniGamePieceType)t);
            }
        }
        if (!avoidLines)
            return;
        for (int y = 0; y < Rows; y++)
        {
            for (int x = 0; x < Columns; x++)
            {
                MiniGamePiece p = GetPiece(x, y);
                if (p == null || p.IsInert)
                    continue;
                for (int redraws = 0; redraws < MaxRedraws && IsInLine(x, y, false); redraws++)
                    p.SetKind(Random.Range(0, colours), p.Type);
            }
        }
    }

    static MiniGamePiece TakeCandidate(List<MiniGamePiece> candidates)
    {
        int index = Random.Range(0, candidates.Count);
        MiniGamePiece p = candidates[index];
        candidates.RemoveAt(index);
        return p;
    }

    // Rule 7: pieces drop into the column's gaps, new ones enter stacked above the board.
    public void CollapseColumn(int x, List<MiniGamePiece> moved, List<MiniGamePiece> spawned)
    {
        for (int y = Rows - 1; y >= 0; y--)
        {
            if (GetPiece(x, y) != null)
                continue;
            int from = y - 1;
            while (from >= 0 && GetPiece(x, from) == null)
                from--;
            if (from < 0)
                continue;
            MiniGamePiece q = GetPiece(x, from);
            if (q.State != MiniGamePieceState.Falling && q.State != MiniGamePieceState.Resting)
                break;
            SetPiece(x, from, null);
            SetPiece(x, y, q);
            q.Retarget(y);
            moved.Add(q);
        }
        int top = 0;
        for (int y = 0; y < Rows && GetPiece(x, y) == null; y++)
            top = y;
        int spawnRow = -1;
        for (int y = top; y >= 0; y--)
        {
            if (GetPiece(x, y) != null)
                break;
            MiniGamePiece p = SpawnPiece(x, y);
            SetPiece(x, y, p);
            p.Init(x, y);
            p.PlaceAtRow(spawnRow);
            p.FallTo(y);
            moved.Add(p);
            RandomizeColour(p);
            if (spawned != null)
                spawned.Add(p);
            spawnRow--;
        }
    }

    public void RandomizeColour(MiniGamePiece p)
    {
        p.SetKind(Random.Range(0, ColoursInPlay), MiniGamePieceType.Normal);
    }

    // Pools.

    public MiniGamePiece SpawnPiece(int x, int y)
    {
        if (piecePool.Count == 0)
        {
            LogUtil.Log(PoolGrowMessage + PiecePoolName);
            piecePool.Add(NewPiece());
        }
        MiniGamePiece p = piecePool[piecePool.Count - 1];
        piecePool.RemoveAt(piecePool.Count - 1);
        p.transform.parent = pieceRoot.transform;
        p.Init(x, y);
        return p;
    }

    public void RecyclePiece(MiniGamePiece p)
    {
        if (piecePool.Contains(p))
        {
            LogUtil.LogError(RecycledTwiceMessage + p.name);
            return;
        }
        p.transform.parent = piecePoolRoot.transform;
        piecePool.Add(p);
    }

    public void ShowClearEffect(Vector3 position, int combo)
    {
        if (effectPool.Count == 0)
        {
            LogUtil.Log(PoolGrowMessage + EffectPoolName);
            effectPool.Add(NewEffect());
        }
        MiniGameClearEffect e = effectPool[effectPool.Count - 1];
        effectPool.RemoveAt(effectPool.Count - 1);
        e.SetLevel(combo);
        e.transform.parent = transform;
        e.transform.localPosition = new Vector3(position.x, position.y, EffectDepth);
    }

    public void RecycleClearEffect(MiniGameClearEffect e)
    {
        if (effectPool.Contains(e))
        {
            LogUtil.LogError(RecycledTwiceMessage + e.name);
            return;
        }
        e.transform.parent = effectPoolRoot.transform;
        effectPool.Add(e);
    }

    // Rule 8: count x combo x the stage's rate in percent, with the rate scaled by the
    // single-precision 0.01 and truncated: three at combo 1 and rate 100 score 2.
    public void AddScore(int count)
    {
        MasterTable304 stageRow = MiniGameData.StageRow;
        int rate = stageRow != null ? stageRow.ScoreRate() : 0;
        double gain = (double)(float)(count * MiniGameData.Combo) * ((double)rate * (double)0.01f);
        long total = (long)MiniGameData.Score + (long)gain;
        MiniGameData.Score = total < 0 ? 0u : (total > uint.MaxValue ? uint.MaxValue : (uint)total);
    }

    // Play.

    const int SwapBackSound = 5;
    const int BonusChancePercent = 3;
    const float PopupDepth = -10f;

    public MiniGamePiece HeldPiece { get { return heldPiece; } }

    public void Restart(bool allowLines)
    {
        heldPiece = null;
        inputEnabled = false;
        foreach (MiniGamePiece p in pieceRoot.GetComponentsInChildren<MiniGamePiece>())
            RecyclePiece(p);
        cells = new MiniGamePiece[Columns * Rows];
        for (int y = Rows - 1; y >= 0; y--)
        {
            for (int x = 0; x < Columns; x++)
                cells[y * Columns + x] = SpawnPiece(x, y);
        }
        Shuffle(!allowLines);
    }

    public void StartFillIn()
    {
        fillingIn = true;
        StartCoroutine("FillInRoutine");
    }

    public void StartEmptyOut()
    {
        emptyingOut = true;
        StopAllCoroutines();
        StartCoroutine("EmptyOutRoutine");
    }

    IEnumerator FillInRoutine()
    {
        for (int y = Rows - 1; y >= 0; y--)
        {
            for (int x = 0; x < Columns; x++)
            {
                MiniGamePiece p = GetPiece(x, y);
                if (p == null)
                    continue;
                p.FallTo(y);
                p.Fresh = false;
                yield return null;
            }
        }
        yield return StartCoroutine(WaitWhileAnyFalling());
        fillingIn = false;
    }

    IEnumerator EmptyOutRoutine()
    {
        for (int y = Rows - 1; y >= 0; y--)
        {
            for (int x = 0; x < Columns; x++)
            {
                MiniGamePiece p = GetPiece(x, y);
                if (p == null)
                    continue;
                p.FallTo(y + Rows);
                yield return null;
            }
        }
        yield return StartCoroutine(WaitWhileAnyFalling());
        emptyingOut = false;
    }

    IEnumerator WaitWhileAnyFalling()
    {
        foreach (MiniGamePiece p in cells)
        {
            while (p != null && p.State == MiniGamePieceState.Falling)
                yield return null;
        }
    }

    static bool InputBlocked(MiniGameController controller)
    {
        return controller != null && (controller.paused || controller.timeOver);
    }

    void DropHeld()
    {
        if (heldPiece != null)
            heldPiece.Release();
        heldPiece = null;
    }

    // The toolkit's press notification on the board's collider.
    public void PressChanged(bool pressed)
    {
        if (InputBlocked(MiniGameController.Instance) || !inputEnabled)
        {
            DropHeld();
            return;
        }
        if (pressed)
        {
            // A second press takes the new piece; the first is left as it is.
            heldPiece = PieceAt(TouchToBoard());
            if (heldPiece != null && heldPiece.Settled)
                heldPiece.Grab();
            else
                heldPiece = null;
        }
        else
            DropHeld();
    }

    public void Tick(float deltaTime)
    {
        if (MiniGameController.Instance != null)
            UpdateDrag();
    }

    public void UpdateDrag()
    {
        if (InputBlocked(MiniGameController.Instance) || !inputEnabled || heldPiece == null)
        {
            DropHeld();
            return;
        }
        if (heldPiece.IsInert)
            return;
        MiniGamePiece target = PieceAt(TouchToBoard());
        if (target == null || target == heldPiece)
            return;
        if (!target.Settled)
        {
            DropHeld();
            return;
        }
        int dx = target.Column - heldPiece.Column, dy = target.Row - heldPiece.Row;
        if ((dx == 0 && (dy == 1 || dy == -1)) || (dy == 0 && (dx == 1 || dx == -1)))
        {
            heldPiece.Settled = false;
            target.Settled = false;
            StartCoroutine(SwapRoutine(heldPiece, target, true));
            heldPiece = null;
        }
        else
            DropHeld();
    }

    public Vector3 TouchToBoard()
    {
        MiniGameController controller = MiniGameController.Instance;
        if (controller == null || controller.touchCamera == null || controller.touchCamera.camera == null)
            return Vector3.zero;
        Vector2 touch = UICamera.lastPointerPosition;
        Vector3 world = controller.touchCamera.camera.ScreenToWorldPoint(new Vector3(touch.x, touch.y, 0f));
        return transform.InverseTransformPoint(world);
    }

    void OnApplicationPause(bool paused)
    {
        DropHeld();
    }

    public void SwapCells(MiniGamePiece a, MiniGamePiece b)
    {
        int ax = a.Column, ay = a.Row, bx = b.Column, by = b.Row;
        SetPiece(ax, ay, b);
        SetPiece(bx, by, a);
        a.SlideTo(bx, by);
        b.SlideTo(ax, ay);
    }

    IEnumerator SwapRoutine(MiniGamePiece a, MiniGamePiece b, bool allowSwapBack)
    {
        a.Settled = false;
        b.Settled = false;
        SwapCells(a, b);
        while (!a.Vanished && a.State != MiniGamePieceState.Idle && !b.Vanished && b.State != MiniGamePieceState.Idle)
            yield return null;
        yield return new WaitForSeconds(0.1f);
        MiniGameController controller = MiniGameController.Instance;
        if (controller != null && controller.timeOver)
            yield break;
        a.Settled = true;
        b.Settled = true;
        bool aLine = IsInLine(a.Column, a.Row, true);
        bool bLine = IsInLine(b.Column, b.Row, true);
        if (aLine || bLine)
        {
            if (aLine)
                ResolveMatch(a);
            else
                a.State = MiniGamePieceState.Resting;
            if (bLine)
            {
                if (aLine)
                    b.Fresh = true;
                ResolveMatch(b);
            }
            else
                b.State = MiniGamePieceState.Resting;
            if (!aLine)
                CollapseAndCheck(a.Column);
            if (!bLine)
                CollapseAndCheck(b.Column);
            foreach (MiniGamePiece p in pieceRoot.GetComponentsInChildren<MiniGamePiece>())
                p.StopPulse();
        }
        else if (allowSwapBack)
        {
            a.Settled = false;
            b.Settled = false;
            StartCoroutine(SwapRoutine(a, b, false));
            if (SoundPlayer.Instance != null)
                SoundPlayer.PlaySe(SwapBackSound);
        }
        else
        {
            a.State = MiniGamePieceState.Resting;
            b.State = MiniGamePieceState.Resting;
            CollapseAndCheck(a.Column);
            CollapseAndCheck(b.Column);
        }
    }

    void CollapseAndCheck(int column)
    {
        List<MiniGamePiece> moved = new List<MiniGamePiece>();
        CollapseColumn(column, moved, null);
        if (moved.Count > 0)
            StartCoroutine(SettleCheckRoutine(moved));
    }

    // Whether the board is still in motion: a gap, a fall or a vanish anywhere.
    bool InMotion()
    {
        foreach (MiniGamePiece q in cells)
        {
            if (q == null || q.State == MiniGamePieceState.Falling || q.State == MiniGamePieceState.Vanishing)
                return true;
        }
        return false;
    }

    public void ResolveMatch(MiniGamePiece p)
    {
        if (p == null || !p.Settled)
            return;
        List<MiniGamePiece> matched = new List<MiniGamePiece>();
        CollectGroup(matched, new List<MiniGamePiece>(), p);
        if (matched.Count == 0)
            return;
        bool chain = matched.Exists(q => q.Fresh) || InMotion();
        if (chain)
        {
            MiniGameData.Combo = MiniGameData.Combo + 1;
            if (MiniGameData.Combo > 1)
                ShowComboPopup(p, MiniGameData.Combo);
        }
        else
            MiniGameData.Combo = 1;
        AddScore(matched.Count);
        if (character != null)
            character.React();
        AddTimeBonus();
        int combo = MiniGameData.Combo;
        foreach (MiniGamePiece q in matched)
        {
            CountCleared(q);
            q.Vanish(combo);
        }
        MiniGameController controller = MiniGameController.Instance;
        if (controller != null)
            controller.matchHappened = true;
        StartCoroutine(PostClearRoutine(matched));
    }

    void ShowComboPopup(MiniGamePiece p, int combo)
    {
        if (comboPopupPrefab == null)
            return;
        GameObject popup = (GameObject)Object.Instantiate(comboPopupPrefab);
        popup.transform.parent = p.transform.parent;
        popup.transform.localPosition = p.transform.localPosition;
        if (popupLayer != null)
            popup.transform.parent = popupLayer;
        Vector3 at = popup.transform.localPosition;
        popup.transform.localPosition = new Vector3(at.x, at.y, PopupDepth);
        MiniGameComboPopup shown = popup.GetComponent<MiniGameComboPopup>();
        if (shown != null)
            shown.SetCombo(combo);
    }

    static void AddTimeBonus()
    {
        MasterTable298 gameRow = MiniGameData.GameRow;
        if (gameRow != null)
            MiniGameData.TimeLeft = MiniGameData.TimeLeft + gameRow.TimeBonusPerMatch();
    }

    static void CountCleared(MiniGamePiece q)
    {
        if (!q.IsInert)
            MiniGameData.AddClearCount(q.Colour, 1);
        if (q.IsBonus)
            MiniGameData.BonusCount = MiniGameData.BonusCount + 1;
    }

    IEnumerator PostClearRoutine(List<MiniGamePiece> cleared)
    {
        foreach (MiniGamePiece p in cleared)
        {
            while (!p.Vanished)
                yield return null;
        }
        MiniGameController controller = MiniGameController.Instance;
        if (controller != null)
            controller.NotifyPiecesVanished();
        bool[] columns = new bool[Columns];
        foreach (MiniGamePiece p in cleared)
        {
            if (GetPiece(p.Column, p.Row) == p)
                SetPiece(p.Column, p.Row, null);
            columns[p.Column] = true;
        }
        List<MiniGamePiece> moved = new List<MiniGamePiece>();
        List<MiniGamePiece> spawned = new List<MiniGamePiece>();
        for (int x = 0; x < Columns; x++)
        {
            if (columns[x])
                CollapseColumn(x, moved, spawned);
        }
        if (MiniGameData.BonusSpawned < 10 && spawned.Count > 0 && Random.Range(0, 100) < BonusChancePercent)
        {
            MiniGamePiece bonus = spawned[Random.Range(0, spawned.Count)];
            bonus.SetKind(bonus.Colour, MiniGamePieceType.Bonus);
            MiniGameData.BonusSpawned = MiniGameData.BonusSpawned + 1;
        }
        if (moved.Count > 0)
            StartCoroutine(SettleCheckRoutine(moved));
        foreach (MiniGamePiece p in cleared)
            RecyclePiece(p);
    }

    IEnumerator SettleCheckRoutine(List<MiniGamePiece> pieces)
    {
        foreach (MiniGamePiece q in pieces)
        {
            q.Fresh = true;
            while (q.State != MiniGamePieceState.Vanishing && !q.Settled)
                yield return null;
            for (int y = q.Row - 1; y >= 0; y--)
            {
                MiniGamePiece r = GetPiece(q.Column, y);
                while (r != null && r.State != MiniGamePieceState.Vanishing && !r.Settled && !r.Vanished)
                    yield return null;
            }
        }
        foreach (MiniGamePiece q in pieces)
        {
            if (q.Vanished || !q.Settled)
                continue;
            if (IsInLine(q.Column, q.Row, true))
                ResolveMatch(q);
            q.Fresh = false;
        }
    }

    public void CheckAllMatches()
    {
        foreach (MiniGamePiece p in cells)
        {
            if (p == null || p.Vanished || !p.Settled)
                continue;
            p.Fresh = true;
            if (IsInLine(p.Column, p.Row, true))
                ResolveMatch(p);
            p.Fresh = false;
        }
    }

    public void ShowHint()
    {
        foreach (MiniGamePiece p in AllHintPieces())
            p.StartPulse();
    }

    public bool ClearRandomColour()
    {
        List<int> colours = new List<int>();
        foreach (MiniGamePiece p in cells)
        {
            if (p != null && !p.IsInert && !colours.Contains(p.Colour))
                colours.Add(p.Colour);
        }
        if (colours.Count == 0)
            return false;
        int c = colours[Random.Range(0, colours.Count)];
        List<MiniGamePiece> cleared = new List<MiniGamePiece>();
        MiniGameData.Combo = 1;
        foreach (MiniGamePiece p in cells)
        {
            if (p == null || p.Colour != c)
                continue;
            CountCleared(p);
            p.Vanish(1);
            cleared.Add(p);
        }
        AddScore(3);
        AddTimeBonus();
        StartCoroutine(PostClearRoutine(cleared));
        return true;
    }
}
