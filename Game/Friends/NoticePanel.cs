using RivizAdudiv;

// The panel a notice spawner made: the notice's text and whether it is the notice at all. A label
// on the panel, when there is one, shows the text.
public class NoticePanel : MonoBehaviour
{
    public string text = "";
    public bool shown;
    public SysFontLabel label;

    void Start()
    {
        if (label != null)
            label.SetText(text);
    }
}
