// A text-table binding of a bitmap-font label.
public class UITextTableBinding : TextTableBinding
{
    protected override UIWidget AsLabel(UIWidget widget)
    {
        return widget as UITextControl;
    }

    protected override string GetLabelText(UIWidget label)
    {
        return ((UITextControl)label).GetText();
    }

    protected override void SetLabelText(UIWidget label, string text)
    {
        ((UITextControl)label).SetText(text);
    }
}
