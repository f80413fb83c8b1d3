namespace RivizAdudiv
{
    public sealed class GUISkin : ScriptableObject
    {
        // Stored in this order; the serializer fills them when a skin loads.
#pragma warning disable 169, 414, 649
        [SerializeField] Font m_Font;
        [SerializeField] GUIStyle m_Box;
        [SerializeField] GUIStyle m_Button;
        [SerializeField] GUIStyle m_Toggle;
        [SerializeField] GUIStyle m_Label;
        [SerializeField] GUIStyle m_TextField;
        [SerializeField] GUIStyle m_TextArea;
        [SerializeField] GUIStyle m_Window;
        [SerializeField] GUIStyle m_HorizontalSlider;
        [SerializeField] GUIStyle m_HorizontalSliderThumb;
        [SerializeField] GUIStyle m_VerticalSlider;
        [SerializeField] GUIStyle m_VerticalSliderThumb;
        [SerializeField] GUIStyle m_HorizontalScrollbar;
        [SerializeField] GUIStyle m_HorizontalScrollbarThumb;
        [SerializeField] GUIStyle m_HorizontalScrollbarLeftButton;
        [SerializeField] GUIStyle m_HorizontalScrollbarRightButton;
        [SerializeField] GUIStyle m_VerticalScrollbar;
        [SerializeField] GUIStyle m_VerticalScrollbarThumb;
        [SerializeField] GUIStyle m_VerticalScrollbarUpButton;
        [SerializeField] GUIStyle m_VerticalScrollbarDownButton;
        [SerializeField] GUIStyle m_ScrollView;
        [SerializeField] GUIStyle[] m_CustomStyles;
        [SerializeField] GUISettings m_Settings = new GUISettings();
#pragma warning restore 169, 414, 649

        public GUISettings settings
        {
            get { return m_Settings; }
        }
    }
}
