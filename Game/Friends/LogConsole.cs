using System.Collections.Generic;
using RivizAdudiv;

// Every log message since the console woke, one line of text each, scrolled by a finger's drag:
// a line a frame at first, ten a frame once the drag has gone on for more than ten moves.
public class LogConsole : MonoBehaviour
{
    public const int FontSize = 13;
    public const int MaxHeightPixels = 999999;
    public const float MoveThreshold = 4f;
    public const int SlowMoves = 10;
    public const int FastStep = 10;
    const int StateIdle = 0;
    const int StateTouching = 1;

    public List<string> lines = new List<string>();
    public SysFontLabel label;
    public int firstLine;
    public float lastTouchY;
    public int touchState;
    public bool dirty;
    public int moveCount;

    void Awake()
    {
        label = gameObject.AddComponent<SysFontLabel>();
        label.SetFontSize(FontSize);
        label.SetAlignment(SysFont.Alignment.Left);
        label.SetPivot(UIPivot.UpperLeft);
        label.SetColor(Color.black);
        label.SetMultiLine(true);
        label.SetMaxWidthPixels((int)ScreenSetup.EffectiveDesignSize().x);
        label.SetMaxHeightPixels(MaxHeightPixels);
        Application.RegisterLogCallback(OnLog);
        touchState = StateIdle;
        lastTouchY = 0f;
    }

    public void OnLog(string message, string stackTrace, LogType type)
    {
        lines.AddRange((message ?? "").Split('\n'));
        dirty = true;
    }

    // As many lines as the screen's height holds at the font's size.
    public static int VisibleLines()
    {
        return (int)(ScreenSetup.EffectiveDesignSize().y / FontSize);
    }

    public void Refresh()
    {
        dirty = false;
        label.SetText("");
        int end = firstLine + VisibleLines();
        for (int i = firstLine; i < end && i < lines.Count; i++)
            label.SetText(label.GetText() + lines[i] + CornerLabel.LineEnd);
        label.SnapToPixels();
    }

    void Update()
    {
        if (touchState == StateIdle)
        {
            if (Input.touchCount != 1)
                return;
            lastTouchY = Input.GetTouch(0).position.y;
            touchState = StateTouching;
            moveCount = 0;
        }
        else
        {
            if (Input.touchCount != 1)
            {
                touchState = StateIdle;
                return;
            }
            float y = Input.GetTouch(0).position.y;
            if (Scroll(y))
                return;
        }
        if (dirty)
            Refresh();
    }

    // Moves the console for a finger at y; false when it is too close to where the move started.
    bool Scroll(float y)
    {
        float d = y - lastTouchY;
        if (Mathf.Abs(d) <= MoveThreshold)
            return false;
        moveCount += 1;
        int step = moveCount <= SlowMoves ? 1 : FastStep;
        firstLine = d > 0f ? firstLine + step : Mathf.Max(0, firstLine - step);
        if (moveCount <= SlowMoves)
            lastTouchY = y;
        Refresh();
        return true;
    }
}
