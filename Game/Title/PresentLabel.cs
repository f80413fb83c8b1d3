using System;
using RivizAdudiv;

// A labelled button of the present screens.
public class PresentLabel : MonoBehaviour
{
    public SysFontLabel label;
    public Action onClick;
    public string text = "";

    public void Set(string value, Action click)
    {
        text = value;
        onClick = click;
    }

    void Start()
    {
        if (label != null)
            label.SetText(text);
    }

    void Tapped()
    {
        if (onClick != null)
            onClick();
    }
}
