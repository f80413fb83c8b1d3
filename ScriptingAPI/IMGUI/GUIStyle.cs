using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // The blocks the drawing calls take by reference: the style record first.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawArguments
    {
        public IntPtr target;
        public Rect position;
        public int isHover;
        public int isActive;
        public int on;
        public int hasKeyboardFocus;
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawWithTextSelectionArguments
    {
        public IntPtr target;
        public Rect position;
        public int firstPos;
        public int lastPos;
        public Color cursorColor;
        public Color selectionColor;
        public int isHover;
        public int isActive;
        public int on;
        public int hasKeyboardFocus;
        public int drawSelectionAsComposition;
    }

    // Wraps a native style record, which the constructor makes and the finalizer releases. The
    // state and offset wrappers it hands out borrow parts of the record.
    public sealed class GUIStyle
    {
        internal IntPtr m_Ptr;
        GUIStyleState m_Normal;
        GUIStyleState m_Hover;
        GUIStyleState m_Active;
        GUIStyleState m_Focused;
        GUIStyleState m_OnNormal;
        GUIStyleState m_OnHover;
        GUIStyleState m_OnActive;
        GUIStyleState m_OnFocused;
        RectOffset m_Border;
        RectOffset m_Padding;
        RectOffset m_Margin;
        RectOffset m_Overflow;

        static GUIStyle s_None;
        static GUISettings s_DefaultSettings;
        internal static bool keyboardFocusVisible = true;

        public GUIStyle()
        {
            Init();
            RegisterObjectForAssetGarbageCollection();
        }

        public GUIStyle(GUIStyle other)
        {
            InitCopy(other);
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        public static GUIStyle none
        {
            get
            {
                if (s_None == null)
                    s_None = new GUIStyle();
                return s_None;
            }
        }

        GUIStyleState State(ref GUIStyleState cache, int index)
        {
            if (cache == null)
                cache = new GUIStyleState(this, GetStyleStatePtr(index));
            return cache;
        }

        public GUIStyleState normal { get { return State(ref m_Normal, 0); } set { AssignStyleState(0, value.m_Ptr); } }
        public GUIStyleState hover { get { return State(ref m_Hover, 1); } set { AssignStyleState(1, value.m_Ptr); } }
        public GUIStyleState active { get { return State(ref m_Active, 2); } set { AssignStyleState(2, value.m_Ptr); } }
        public GUIStyleState focused { get { return State(ref m_Focused, 3); } set { AssignStyleState(3, value.m_Ptr); } }
        public GUIStyleState onNormal { get { return State(ref m_OnNormal, 4); } set { AssignStyleState(4, value.m_Ptr); } }
        public GUIStyleState onHover { get { return State(ref m_OnHover, 5); } set { AssignStyleState(5, value.m_Ptr); } }
        public GUIStyleState onActive { get { return State(ref m_OnActive, 6); } set { AssignStyleState(6, value.m_Ptr); } }
        public GUIStyleState onFocused { get { return State(ref m_OnFocused, 7); } set { AssignStyleState(7, value.m_Ptr); } }

        RectOffset Offset(ref RectOffset cache, int index)
        {
            if (cache == null)
                cache = new RectOffset(this, GetRectOffsetPtr(index));
            return cache;
        }

        public RectOffset border { get { return Offset(ref m_Border, 0); } set { AssignRectOffset(0, value.m_Ptr); } }
        public RectOffset margin { get { return Offset(ref m_Margin, 1); } set { AssignRectOffset(1, value.m_Ptr); } }
        public RectOffset padding { get { return Offset(ref m_Padding, 2); } set { AssignRectOffset(2, value.m_Ptr); } }
        public RectOffset overflow { get { return Offset(ref m_Overflow, 3); } set { AssignRectOffset(3, value.m_Ptr); } }

        public Vector2 contentOffset
        {
            get
            {
                Vector2 value;
                INTERNAL_get_contentOffset(out value);
                return value;
            }
            set { INTERNAL_set_contentOffset(ref value); }
        }

        internal Vector2 Internal_clipOffset
        {
            get
            {
                Vector2 value;
                INTERNAL_get_Internal_clipOffset(out value);
                return value;
            }
            set { INTERNAL_set_Internal_clipOffset(ref value); }
        }

        public Vector2 clipOffset
        {
            get { return Internal_clipOffset; }
            set { Internal_clipOffset = value; }
        }

        public Font font
        {
            get { return GetFontInternal(); }
            set { SetFontInternal(value); }
        }

        // Halves round to even.
        public float lineHeight
        {
            get { return Mathf.Round(Internal_GetLineHeight(m_Ptr)); }
        }

        static void Internal_Draw(IntPtr target, Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.target = target;
            arguments.position = position;
            arguments.isHover = isHover ? 1 : 0;
            arguments.isActive = isActive ? 1 : 0;
            arguments.on = on ? 1 : 0;
            arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
            Internal_Draw(content, ref arguments);
        }

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(m_Ptr, position, GUIContent.none, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(m_Ptr, position, GUIContent.Temp(text), isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(m_Ptr, position, GUIContent.Temp(image), isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(m_Ptr, position, content, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, int controlID)
        {
            Draw(position, content, controlID, false);
        }

        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            if (content == null)
            {
                Debug.LogError("Style.Draw may not be called with GUIContent that is null. Use GUIContent.none.");
                return;
            }
            INTERNAL_CALL_Internal_Draw2(m_Ptr, ref position, content, controlID, on);
        }

        internal void DrawPrefixLabel(Rect position, GUIContent content, int controlID)
        {
            if (content == null)
            {
                Debug.LogError("Style.DrawPrefixLabel may not be called with GUIContent that is null. Use GUIContent.none.");
                return;
            }
            INTERNAL_CALL_Internal_DrawPrefixLabel(m_Ptr, ref position, content, controlID, false);
        }

        static GUISettings CurrentSettings()
        {
            GUISkin skin = GUI.currentSkin;
            if (skin != null)
                return skin.settings;
            if (s_DefaultSettings == null)
                s_DefaultSettings = new GUISettings();
            return s_DefaultSettings;
        }

        // Visible in the first half of every blink period after the last input.
        static Color CursorColor(GUISettings settings)
        {
            float speed = settings.cursorFlashSpeed;
            if (speed == 0)
                return settings.cursorColor;
            double since = (double)Time.realtimeSinceStartup - Internal_GetCursorFlashOffset();
            double phase = (since % speed) / speed;
            return phase < 0.5 ? settings.cursorColor : new Color(0, 0, 0, 0);
        }

        public void DrawCursor(Rect position, GUIContent content, int controlID, int character)
        {
            Event current = Event.current;
            if (current == null || current.type != EventType.Repaint)
                return;
            Color cursorColor = CursorColor(CurrentSettings());
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content, character, ref cursorColor);
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        internal void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter,
                                            bool drawSelectionAsComposition)
        {
            Event current = Event.current;
            GUISettings settings = CurrentSettings();
            Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
            arguments.target = m_Ptr;
            arguments.position = position;
            arguments.firstPos = firstSelectedCharacter;
            arguments.lastPos = lastSelectedCharacter;
            arguments.cursorColor = CursorColor(settings);
            arguments.selectionColor = settings.selectionColor;
            arguments.isHover = current != null && position.Contains(current.mousePosition) ? 1 : 0;
            arguments.isActive = controlID == GUIUtility.hotControl ? 1 : 0;
            arguments.on = 0;
            arguments.hasKeyboardFocus = controlID == GUIUtility.keyboardControl && keyboardFocusVisible ? 1 : 0;
            arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
            Internal_DrawWithTextSelection(content, ref arguments);
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Vector2 result;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content, cursorStringIndex, out result);
            return result;
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content, ref cursorPixelPosition);
        }

        internal int GetNumCharactersThatFitWithinWidth(string text, float width)
        {
            return Internal_GetNumCharactersThatFitWithinWidth(m_Ptr, text, width);
        }

        public Vector2 CalcSize(GUIContent content)
        {
            Vector2 result;
            Internal_CalcSize(m_Ptr, content, out result);
            return result;
        }

        public float CalcHeight(GUIContent content, float width)
        {
            return Internal_CalcHeight(m_Ptr, content, width);
        }

        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content, out minWidth, out maxWidth);
        }

        public Vector2 CalcSizeFromContentSize(Vector2 contentSize)
        {
            float width = fixedWidth != 0 ? fixedWidth : Mathf.Ceil(contentSize.x + padding.left + padding.right);
            float height = fixedHeight != 0 ? fixedHeight : Mathf.Ceil(contentSize.y + padding.top + padding.bottom);
            return new Vector2(width, height);
        }

        // Image only (2) does not wrap.
        public bool heightDependsOnWidth
        {
            get { return fixedHeight == 0 && wordWrap && imagePosition != 2; }
        }

        public override string ToString()
        {
            return string.Format("GUIStyle '{0}'", name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitCopy(GUIStyle other);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void RegisterObjectForAssetGarbageCollection();

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern IntPtr GetStyleStatePtr(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void AssignStyleState(int idx, IntPtr srcStyleState);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern IntPtr GetRectOffsetPtr(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void AssignRectOffset(int idx, IntPtr srcRectOffset);

        public extern int imagePosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern TextAnchor alignment
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool wordWrap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int clipping
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_contentOffset(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_contentOffset(ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_Internal_clipOffset(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_Internal_clipOffset(ref Vector2 value);

        public extern float fixedWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float fixedHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool stretchWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool stretchHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetFontInternal(Font value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Font GetFontInternal();

        public extern int fontSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern FontStyle fontStyle
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool richText
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetLineHeight(IntPtr target);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Draw(GUIContent content, ref Internal_DrawArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Draw2(IntPtr style, ref Rect position, GUIContent content, int controlID, bool on);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawPrefixLabel(IntPtr style, ref Rect position, GUIContent content, int controlID, bool on);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashOffset();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, GUIContent content, int pos, ref Color cursorColor);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawWithTextSelection(GUIContent content, ref Internal_DrawWithTextSelectionArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDefaultFont(Font font);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, GUIContent content, int cursorStringIndex, out Vector2 ret);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, GUIContent content, ref Vector2 cursorPixelPosition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetNumCharactersThatFitWithinWidth(IntPtr target, string text, float width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcSize(IntPtr target, GUIContent content, out Vector2 ret);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_CalcHeight(IntPtr target, GUIContent content, float width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcMinMaxWidth(IntPtr target, GUIContent content, out float minWidth, out float maxWidth);
    }
}
