using RivizAdudiv;

// Colours the widget of its object by the colour keyword chosen in a drop-down list.
public class UIColorFromChoice : MonoBehaviour
{
    static readonly string[] Keywords = { "White", "Red", "Green", "Blue", "Yellow", "Cyan", "Magenta" };
    static readonly Color[] Colors =
    {
        Color.white, Color.red, Color.green, Color.blue, Color.yellow, Color.cyan, Color.magenta,
    };

    public UIWidget tinted;

    void OnChoiceChanged(string text)
    {
        if (tinted == null)
            tinted = GetComponent<UIWidget>();
        if (text == null || tinted == null)
            return;
        for (int i = 0; i < Keywords.Length; i++)
        {
            if (text == Keywords[i])
            {
                tinted.SetColor(Colors[i]);
                return;
            }
        }
    }
}
