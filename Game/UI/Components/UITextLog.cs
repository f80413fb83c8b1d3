using System.Collections.Generic;
using System.Text;
using RivizAdudiv;

public enum LogOrder
{
    // The offset counts lines from the oldest; the page shows the oldest first.
    Page = 0,
    // The offset counts lines back from the newest, which end the page.
    Chat = 1,
}

// A running log of entries on one label: each entry is wrapped once when added, at most
// entryLimit are kept (the oldest is reused), and the label shows the page of lines that fits.
public class UITextLog : MonoBehaviour
{
    const int UnlimitedLines = 100000;

    public class Entry
    {
        public string text;
        public string[] lines;
    }

    public UITextControl logLabel;
    char[] lineSeparators = new char[] { '\n' };
    UIBufferList<Entry> logEntries = new UIBufferList<Entry>();
    public LogOrder logOrder = LogOrder.Page;
    public float lineWidth;
    public float pageHeight;
    public int entryLimit = 50;
    public bool wheelScroll = true;
    public float scrollOffset;
    bool selected;
    int totalLines;

    public int TotalLines
    {
        get { return totalLines; }
    }

    public int EntryCount
    {
        get { return logEntries.count; }
    }

    public Entry GetEntry(int index)
    {
        return logEntries[index];
    }

    public void Add(string text)
    {
        Add(text, true);
    }

    // At the limit the oldest entry is taken out and reused; at least one entry is kept.
    public void Add(string text, bool refresh)
    {
        Entry e;
        if (logEntries.count < Mathf.Max(entryLimit, 1))
        {
            e = new Entry();
        }
        else
        {
            e = logEntries[0];
            logEntries.RemoveAt(0);
        }
        e.text = text;
        logEntries.Add(e);
        UIBitmapFont font = logLabel != null ? logLabel.GetFont() : null;
        if (font != null)
        {
            float width = lineWidth / logLabel.transform.localScale.y;
            string wrapped = font.BreakLines(text, width, logLabel.GetLineLimit(), logLabel.GetColorTags(), logLabel.GetSymbolMode());
            e.lines = wrapped.Split(lineSeparators);
            totalLines = 0;
            for (int i = 0; i < logEntries.count; i++)
                totalLines += logEntries[i].lines != null ? logEntries[i].lines.Length : 0;
        }
        if (refresh)
            Refresh();
    }

    // Totals stay as they were until the next Add counts again.
    public void Clear()
    {
        logEntries.Clear();
        Refresh();
    }

    void SelectionChanged(bool state)
    {
        selected = state;
    }

    void WheelScrolled(float delta)
    {
        if (!selected || !wheelScroll)
            return;
        delta *= logOrder == LogOrder.Chat ? 10f : -10f;
        scrollOffset = Mathf.Max(0f, scrollOffset + delta);
        Refresh();
    }

    void Start()
    {
        if (logLabel == null)
            logLabel = GetComponent<UITextControl>();
        if (logLabel != null)
            logLabel.SetWrapWidth(0);
        Collider box = GetComponent<Collider>();
        if (box != null)
        {
            Vector3 size = box.bounds.size;
            Vector3 scale = transform.lossyScale;
            if (pageHeight <= 0f)
                pageHeight = size.y / scale.y;
            if (lineWidth <= 0f)
                lineWidth = size.x / scale.x;
        }
    }

    public void Refresh()
    {
        if (logLabel == null || logLabel.GetFont() == null)
            return;
        int maxLines = pageHeight > 0f ? Mathf.FloorToInt(pageHeight / logLabel.transform.localScale.y) : UnlimitedLines;
        int offset = Mathf.RoundToInt(scrollOffset);
        if (maxLines + offset > totalLines)
        {
            offset = Mathf.Max(0, totalLines - maxLines);
            scrollOffset = offset;
        }
        if (logOrder == LogOrder.Chat)
            offset = Mathf.Max(0, totalLines - maxLines - offset);
        StringBuilder shown = new StringBuilder();
        int taken = 0;
        for (int i = 0; i < logEntries.count && taken < maxLines; i++)
        {
            string[] lines = logEntries[i].lines;
            if (lines == null)
                continue;
            for (int k = 0; k < lines.Length && taken < maxLines; k++)
            {
                if (offset > 0)
                {
                    offset--;
                    continue;
                }
                if (shown.Length > 0)
                    shown.Append(UIUtil.LineBreak);
                shown.Append(lines[k]);
                taken++;
            }
        }
        logLabel.SetText(shown.ToString());
    }
}
