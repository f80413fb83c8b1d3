using System.Collections.Generic;

// The game's texts by key. Until the texts of each language are loaded, a key answers only the
// text set for it, else the key itself.
public class TextTable
{
    static TextTable instance;

    readonly Dictionary<string, string> texts = new Dictionary<string, string>();

    public static TextTable Instance
    {
        get
        {
            if (instance == null)
                instance = new TextTable();
            return instance;
        }
    }

    // The key's text; the key itself when the table has none.
    public string Get(string key)
    {
        string text;
        if (key != null && texts.TryGetValue(key, out text))
            return text;
        return key;
    }

    public void Set(string key, string text)
    {
        texts[key] = text;
    }

    public void Clear()
    {
        texts.Clear();
    }
}
