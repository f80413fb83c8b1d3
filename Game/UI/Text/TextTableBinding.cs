using RivizAdudiv;

// Shows the text table's text of a key on the widget of its own object, and again whenever
// another language loads: on the label kind of the subclass, or else as the sprite name of a
// sprite widget (artwork chosen by language).
public abstract class TextTableBinding : MonoBehaviour
{
    public string key;
    public string lastLanguage;
    bool started;

    // The label of the subclass's kind, or null when the widget is of another kind.
    protected abstract UIWidget AsLabel(UIWidget widget);
    protected abstract string GetLabelText(UIWidget label);
    protected abstract void SetLabelText(UIWidget label, string text);

    void Start()
    {
        started = true;
        if (TextTable.HasInstance)
            ApplyText();
    }

    void OnEnable()
    {
        if (started && TextTable.HasInstance)
            ApplyText();
    }

    void LanguageLoaded(TextTable table)
    {
        if (table != null && lastLanguage != table.GetLanguage())
            ApplyText();
    }

    public void ApplyText()
    {
        TextTable table = TextTable.Instance;
        UIWidget widget = GetComponent<UIWidget>();
        UIWidget label = widget != null ? AsLabel(widget) : null;
        UIAtlasWidget sprite = widget as UIAtlasWidget;
        if (string.IsNullOrEmpty(lastLanguage) && string.IsNullOrEmpty(key) && label != null)
            key = GetLabelText(label);
        // Without a widget the binding's own object names the key and nothing is written.
        string value = table.Get(!string.IsNullOrEmpty(key) ? key : (widget != null ? widget.gameObject.name : gameObject.name));
        if (label != null)
        {
            SetLabelText(label, value);
        }
        else if (sprite != null)
        {
            sprite.SetSpriteName(value);
            sprite.SnapToPixels();
        }
        lastLanguage = table.GetLanguage();
    }
}
