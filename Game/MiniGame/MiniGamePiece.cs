using System.Collections;
using RivizAdudiv;

public enum MiniGamePieceState
{
    Idle = 0,
    Falling = 1,
    Resting = 2,
    Sliding = 3,
    Vanishing = 4,
}

public enum MiniGamePieceType
{
    Normal = 0,
    Inert1 = 1,
    Inert2 = 2,
    Inert3 = 3,
    Bonus = 4,
}

// One tile of the board: its art, its cell, and the routines that move and scale it. The state
// routines are named like the states and run by that name; the board pools the piece.
public class MiniGamePiece : MonoBehaviour
{
    public const string NamePrefix = "Piece";
    public const string NameSeparator = "_";
    // The board is 560 units square; the art is drawn for eight cells a side.
    public static readonly float CellWidth = 560f / MiniGameDataStatics.BoardColumns;
    public static readonly float CellHeight = 560f / MiniGameDataStatics.BoardRows;
    const float BaseDepth = -5f;
    const float FallSpeed = 1024f;
    const float SlideSeconds = 0.1f;
    const string PulseRoutine = "Pulse";
    const string ScaleRoutineName = "Scale";
    static readonly string[] StateRoutines = { "Idle", "Falling", "Resting", "Sliding", "Vanishing" };

    public string[] normalSprites = new string[6];
    public string[] bonusSprites = new string[6];
    public string[] inertSprites = new string[5];
    public Transform visual;
    public UIAtlasWidget sprite;

    MiniGamePieceState state;
    int column;
    int row;
    Vector2 targetPosition;
    bool pulsing;
    int vanishCombo;
    int colour;
    MiniGamePieceType type;
    bool settled;
    bool vanished;
    bool fresh;

    public int Colour { get { return colour; } set { colour = value; } }
    public MiniGamePieceType Type { get { return type; } set { type = value; } }
    public bool Settled { get { return settled; } set { settled = value; } }
    public bool Vanished { get { return vanished; } set { vanished = value; } }
    public bool Fresh { get { return fresh; } set { fresh = value; } }
    public int Column { get { return column; } }
    public int Row { get { return row; } }
    public Vector2 TargetPosition { get { return targetPosition; } }
    public bool Pulsing { get { return pulsing; } }
    public bool IsInert { get { return type == MiniGamePieceType.Inert1 || type == MiniGamePieceType.Inert2 || type == MiniGamePieceType.Inert3; } }
    public bool IsBonus { get { return type == MiniGamePieceType.Bonus; } }

    // A new state stops the old state's routine and starts its own; the same state again only
    // leaves the running routine to pick up the new target.
    public MiniGamePieceState State
    {
        get { return state; }
        set
        {
            if (value == state)
                return;
            StopCoroutine(StateRoutines[(int)state]);
            state = value;
            StartCoroutine(StateRoutines[(int)value]);
        }
    }

    void Awake()
    {
        MiniGameEditAid aid = GetComponent<MiniGameEditAid>();
        if (aid != null)
            Destroy(aid);
    }

    // Pooling stops the routines. A piece pooled in mid-fall or mid-slide would keep that state,
    // and its next FallTo, being no change, would start nothing: it waits in Idle instead.
    void OnDisable()
    {
        if (state == MiniGamePieceState.Falling || state == MiniGamePieceState.Sliding)
            state = MiniGamePieceState.Idle;
    }

    public static Vector3 CellToLocal(int x, int y)
    {
        return new Vector3(x * CellWidth + CellWidth * 0.5f, -y * CellHeight - CellHeight * 0.5f, BaseDepth);
    }

    public void SetDepth(float offset)
    {
        Vector3 p = transform.localPosition;
        transform.localPosition = new Vector3(p.x, p.y, BaseDepth + offset);
    }

    public void Init(int x, int y)
    {
        if (visual != null)
            visual.localScale = new Vector3(8f / MiniGameDataStatics.BoardColumns, 8f / MiniGameDataStatics.BoardRows, 1f);
        SetCell(x, y);
        settled = false;
        vanished = false;
        fresh = true;
        colour = 0;
        type = MiniGamePieceType.Normal;
        transform.localScale = Vector3.one;
        transform.localPosition = CellToLocal(x, y - MiniGameDataStatics.BoardRows);
        if (sprite != null)
            sprite.enabled = false;
    }

    public void SetCell(int x, int y)
    {
        column = x;
        row = y;
        Vector3 centre = CellToLocal(x, y);
        targetPosition = new Vector2(centre.x, centre.y);
        gameObject.name = NamePrefix + x + NameSeparator + y;
    }

    public void PlaceAtRow(int r)
    {
        transform.localPosition = CellToLocal(column, r);
    }

    public void SetKind(int newColour, MiniGamePieceType newType)
    {
        colour = newColour;
        type = newType;
        if (sprite == null)
            return;
        if (IsInert)
            sprite.SetSpriteName(inertSprites[(int)newType]);
        else if (newType == MiniGamePieceType.Bonus)
            sprite.SetSpriteName(bonusSprites[newColour]);
        else
            sprite.SetSpriteName(normalSprites[newColour]);
    }

    public void Grab()
    {
        SetDepth(-1f);
        EndPulse();
        ScaleTo(1.2f, 0.1f);
        settled = false;
    }

    public void Release()
    {
        SetDepth(0f);
        EndPulse();
        ScaleTo(1.0f, 0.1f);
        settled = true;
    }

    public void SlideTo(int x, int y)
    {
        settled = false;
        SetCell(x, y);
        State = MiniGamePieceState.Sliding;
    }

    public void FallTo(int r)
    {
        settled = false;
        SetCell(column, r);
        State = MiniGamePieceState.Falling;
    }

    public void Retarget(int r)
    {
        settled = false;
        SetCell(column, r);
    }

    public void Vanish(int combo)
    {
        vanishCombo = combo;
        settled = false;
        State = MiniGamePieceState.Vanishing;
    }

    public void StartPulse()
    {
        StopCoroutine(PulseRoutine);
        StartCoroutine(PulseRoutine);
    }

    public void StopPulse()
    {
        if (!pulsing)
            return;
        pulsing = false;
        StopCoroutine(PulseRoutine);
        ScaleTo(1.0f, 0.1f);
    }

    public Coroutine ScaleTo(float target, float duration)
    {
        StopCoroutine(ScaleRoutineName);
        return StartCoroutine(ScaleRoutineName, new Vector2(target, duration));
    }

    // The hint pulse ends without a scale back.
    void EndPulse()
    {
        pulsing = false;
        StopCoroutine(PulseRoutine);
    }

    static MiniGameController Controller { get { return MiniGameController.Instance; } }

    IEnumerator Idle()
    {
        yield break;
    }

    IEnumerator Falling()
    {
        EndPulse();
        settled = false;
        if (sprite != null)
            sprite.enabled = true;
        float startTime = Time.time;
        float startY = transform.localPosition.y;
        while (!FallStep(ref startTime, startY))
            yield return null;
        yield return null;
        State = MiniGamePieceState.Resting;
    }

    bool FallStep(ref float startTime, float startY)
    {
        MiniGameController controller = Controller;
        if (controller == null)
            return true;
        if (controller.paused || controller.timeOver)
        {
            startTime += Time.deltaTime;
            return false;
        }
        bool done = false;
        float y = startY - (Time.time - startTime) * FallSpeed;
        MiniGameBoard board = MiniGameBoard.Instance;
        MiniGamePiece below = board != null ? board.GetPiece(column, row + 1) : null;
        if (below != null && below.state != MiniGamePieceState.Vanishing)
        {
            float floor = below.transform.localPosition.y + CellHeight;
            if (y < floor)
                y = floor;
        }
        if (y <= targetPosition.y)
        {
            y = targetPosition.y;
            done = true;
        }
        Vector3 p = transform.localPosition;
        transform.localPosition = new Vector3(p.x, y, p.z);
        return done;
    }

    IEnumerator Resting()
    {
        SetDepth(0f);
        settled = true;
        while (state == MiniGamePieceState.Resting)
        {
            if (transform.localPosition.y != targetPosition.y)
            {
                settled = false;
                State = MiniGamePieceState.Falling;
            }
            yield return null;
        }
    }

    IEnumerator Sliding()
    {
        EndPulse();
        ScaleTo(1.0f, 0.5f);
        float startTime = Time.time;
        Vector3 from = transform.localPosition;
        while (!MoveStep(startTime, from))
            yield return null;
        SetDepth(0f);
        State = MiniGamePieceState.Idle;
    }

    // No time correction for a pause: a slide paused longer than its length ends at once.
    bool MoveStep(float startTime, Vector3 from)
    {
        MiniGameController controller = Controller;
        if (controller == null)
            return true;
        if (controller.paused || controller.timeOver)
            return false;
        float t = Mathf.Clamp01((Time.time - startTime) / SlideSeconds);
        transform.localPosition = new Vector3(from.x + (targetPosition.x - from.x) * t,
            from.y + (targetPosition.y - from.y) * t, from.z);
        return t >= 1f;
    }

    IEnumerator Vanishing()
    {
        MiniGameBoard board = MiniGameBoard.Instance;
        if (board != null)
            board.ShowClearEffect(transform.localPosition, vanishCombo);
        settled = false;
        EndPulse();
        StopCoroutine(ScaleRoutineName);
        yield return ScaleTo(1.1f, 0.1f);
        yield return ScaleTo(1.0f, 0.1f);
        ScaleTo(0f, 0.1f);
        yield return new WaitForSeconds(0.25f);
        vanished = true;
    }

    IEnumerator Pulse()
    {
        pulsing = true;
        StopCoroutine(ScaleRoutineName);
        for (int i = 0; i < 7; i++)
        {
            yield return ScaleTo(1.2f, 0.35f);
            yield return ScaleTo(1.0f, 0.35f);
        }
        pulsing = false;
    }

    // x = target, y = duration: a routine started by name takes one argument.
    IEnumerator Scale(Vector2 targetAndDuration)
    {
        float target = targetAndDuration.x;
        float duration = targetAndDuration.y;
        float start = transform.localScale.x;
        float elapsed = 0f;
        while (elapsed < duration)
        {
            MiniGameController controller = Controller;
            if (controller == null)
                yield break;
            if (controller.paused)
            {
                yield return null;
                continue;
            }
            yield return null;
            float s = start + (target - start) * elapsed / duration;
            SetScaleXY(s);
            elapsed += Time.deltaTime;
        }
        SetScaleXY(target);
    }

    void SetScaleXY(float s)
    {
        Vector3 scale = transform.localScale;
        transform.localScale = new Vector3(s, s, scale.z);
    }
}

// Carried by the board's prefabs for editing only; each removes it when it wakes.
public class MiniGameEditAid : MonoBehaviour
{
}
