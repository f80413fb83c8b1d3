namespace RivizAdudiv
{
    // Groups: what is drawn between BeginGroup and EndGroup has the group's corner as origin and
    // is clipped to it.
    public partial class GUI
    {
        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.Temp(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.Temp(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.Temp(image), style); }

        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BeginGroupHash, FocusType.Native);
            // A bare group neither draws nor takes the mouse.
            if (!ReferenceEquals(content, GUIContent.none) || !ReferenceEquals(style, GUIStyle.none))
            {
                Event current = Event.current;
                if (current.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(current.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
        }

        public static void EndGroup()
        {
            GUIClip.Pop();
        }
    }
}
