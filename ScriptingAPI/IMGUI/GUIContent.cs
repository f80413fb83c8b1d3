namespace RivizAdudiv
{
    // What a control shows: a text, an image and a tooltip. The engine's controls read the three
    // fields by name.
    public class GUIContent
    {
        string m_Text = string.Empty;
        Texture m_Image;
        string m_Tooltip = string.Empty;

        // Filled in place by the string and texture overloads of the controls; cleared after every
        // OnGUI pass, so a content from Temp is not to be kept.
        static readonly GUIContent s_Text = new GUIContent();
        static readonly GUIContent s_Image = new GUIContent();
        static readonly GUIContent s_TextImage = new GUIContent();

        public static GUIContent none = new GUIContent("");

        public GUIContent()
        {
        }

        public GUIContent(string text)
        {
            m_Text = text;
        }

        public GUIContent(Texture image)
        {
            m_Image = image;
        }

        public GUIContent(string text, Texture image)
        {
            m_Text = text;
            m_Image = image;
        }

        public GUIContent(string text, string tooltip)
        {
            m_Text = text;
            m_Tooltip = tooltip;
        }

        public GUIContent(Texture image, string tooltip)
        {
            m_Image = image;
            m_Tooltip = tooltip;
        }

        public GUIContent(string text, Texture image, string tooltip)
        {
            m_Text = text;
            m_Image = image;
            m_Tooltip = tooltip;
        }

        public GUIContent(GUIContent src)
        {
            m_Text = src.m_Text;
            m_Image = src.m_Image;
            m_Tooltip = src.m_Tooltip;
        }

        public string text
        {
            get { return m_Text; }
            set { m_Text = value; }
        }

        public Texture image
        {
            get { return m_Image; }
            set { m_Image = value; }
        }

        public string tooltip
        {
            get { return m_Tooltip; }
            set { m_Tooltip = value; }
        }

        // The hint of the control IDs of controls labelled with this content.
        internal int hash
        {
            get { return string.IsNullOrEmpty(m_Text) ? 0 : unchecked(m_Text.GetHashCode() * 37); }
        }

        internal static GUIContent Temp(string t)
        {
            s_Text.m_Text = t;
            return s_Text;
        }

        internal static GUIContent Temp(Texture i)
        {
            s_Image.m_Image = i;
            return s_Image;
        }

        internal static GUIContent Temp(string t, Texture i)
        {
            s_TextImage.m_Text = t;
            s_TextImage.m_Image = i;
            return s_TextImage;
        }

        internal static void ClearStaticCache()
        {
            s_Text.m_Text = null;
            s_Image.m_Image = null;
            s_TextImage.m_Text = null;
            s_TextImage.m_Image = null;
        }

        internal static GUIContent[] Temp(string[] texts)
        {
            GUIContent[] contents = new GUIContent[texts.Length];
            for (int i = 0; i < texts.Length; i++)
                contents[i] = new GUIContent(texts[i]);
            return contents;
        }

        internal static GUIContent[] Temp(Texture[] images)
        {
            GUIContent[] contents = new GUIContent[images.Length];
            for (int i = 0; i < images.Length; i++)
                contents[i] = new GUIContent(images[i]);
            return contents;
        }
    }
}
