// A text-table binding of a system-font label: it reads and writes the label's text image.
public class SysFontTextTableBinding : TextTableBinding
{
    protected override UIWidget AsLabel(UIWidget widget)
    {
        return widget as SysFontLabel;
    }

    protected override string GetLabelText(UIWidget label)
    {
        return ((SysFontLabel)label).GetText();
    }

    protected override void SetLabelText(UIWidget label, string text)
    {
        ((SysFontLabel)label).SetText(text);
    }
}
