namespace RivizAdudiv
{
    // What a control shows; the engine's controls read the three fields by name.
    public class GUIContent
    {
#pragma warning disable 169, 414, 649
        string m_Text = string.Empty;
        Texture m_Image;
        string m_Tooltip = string.Empty;
#pragma warning restore 169, 414, 649
    }
}
