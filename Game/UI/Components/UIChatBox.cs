using RivizAdudiv;

// Moves submitted input into a text log and gives the input the focus again with Return; the
// Return release that ended an input does not reopen it.
public class UIChatBox : MonoBehaviour
{
    const int SampleLines = 30;
    const string SampleEven = "[FFFF00]Mayor:[-] ";
    const string SampleOdd = "[80FFFF]Baker:[-] ";
    const string SampleText = "line ";
    // The same closing text as each stat line of the inventory tooltip.
    public const string LineEnd = "[-]";

    public UITextLog log;
    public UITextEntry entry;
    public bool fillWithSamples;
    public bool skipNextReturn;

    void Start()
    {
        entry = GetComponent<UITextEntry>();
        if (!fillWithSamples || log == null)
            return;
        for (int i = 0; i < SampleLines; i++)
            log.Add((i % 2 == 0 ? SampleEven : SampleOdd) + SampleText + i + LineEnd);
    }

    void Update()
    {
        if (!Input.GetKeyUp(KeyCode.Return))
            return;
        if (!skipNextReturn && entry != null && !entry.HasFocus())
            entry.SetFocus(true);
        skipNextReturn = false;
    }

    void Submitted(string submitted)
    {
        if (log != null && entry != null)
        {
            string text = UIUtil.RemoveColorTags(entry.GetText());
            if (!string.IsNullOrEmpty(text))
            {
                log.Add(text);
                entry.SetText("");
                entry.SetFocus(false);
            }
        }
        skipNextReturn = true;
    }
}
