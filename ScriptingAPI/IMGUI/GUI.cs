using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public partial class GUI
    {
        public delegate void WindowFunction(int id);

        // In the order the class initialiser sets them.
        static float s_ScrollStepSize = 10f;
        static int s_ScrollControlId;
        static int s_HotTextField = -1;
        static GUISkin s_Skin;
        static Rect s_ToolTipRect;
        static readonly int s_BoxHash = StringHash("GUIBoxHint");
        static readonly int s_RepeatButtonHash = StringHash("GUIRepeatButtonHint");
        static readonly int s_ToggleHash = StringHash("GUIToggleHint");
        static readonly int s_ButtonGridHash = StringHash("GUIButtonGridHint");
        static readonly int s_SliderHash = StringHash("GUISliderHint");
        static readonly int s_BeginGroupHash = StringHash("GUIBeginGroupHint");
        static readonly int s_ScrollviewHash = StringHash("GUIScrollViewHint");
        static readonly Stack<ScrollViewRecord> s_ScrollViewStates = new Stack<ScrollViewRecord>();
        static DateTime s_NextScrollStepTime = DateTime.Now;
        static int s_ScrollTroughSide;

        public GUI()
        {
        }

        // h = 31h + c over the UTF-16 units, wrapping: fixed for a fixed text on every runtime.
        internal static int StringHash(string text)
        {
            int hash = 0;
            unchecked
            {
                foreach (char c in text)
                    hash = 31 * hash + c;
            }
            return hash;
        }

        internal static float scrollStepSize { get { return s_ScrollStepSize; } set { s_ScrollStepSize = value; } }
        internal static int scrollControlId { get { return s_ScrollControlId; } set { s_ScrollControlId = value; } }
        internal static int hotTextField { get { return s_HotTextField; } set { s_HotTextField = value; } }
        internal static int boxHint { get { return s_BoxHash; } }
        internal static int repeatButtonHint { get { return s_RepeatButtonHash; } }
        internal static int toggleHint { get { return s_ToggleHash; } }
        internal static int buttonGridHint { get { return s_ButtonGridHash; } }
        internal static int sliderHint { get { return s_SliderHash; } }
        internal static int beginGroupHint { get { return s_BeginGroupHash; } }
        internal static int scrollViewHint { get { return s_ScrollviewHash; } }
        internal static Stack<ScrollViewRecord> scrollViewStates { get { return s_ScrollViewStates; } }
        internal static DateTime nextScrollStepTime { get { return s_NextScrollStepTime; } set { s_NextScrollStepTime = value; } }
        internal static int scrollTroughSide { get { return s_ScrollTroughSide; } set { s_ScrollTroughSide = value; } }
        // Stored only: nothing reads it.
        internal static Rect toolTipRect { get { return s_ToolTipRect; } set { s_ToolTipRect = value; } }

        // The skin controls draw with; null or a destroyed skin installs the default one.
        public static GUISkin skin
        {
            get
            {
                GUIUtility.CheckOnGUI();
                return s_Skin;
            }
            set
            {
                GUIUtility.CheckOnGUI();
                if (value == null)
                    value = GUIUtility.GetDefaultSkin();
                s_Skin = value;
                if (value != null)
                    value.MakeCurrent();
            }
        }

        // The current skin as the controls read it, without the check.
        internal static GUISkin currentSkin
        {
            get { return s_Skin; }
        }

        public static Color color
        {
            get
            {
                Color value;
                INTERNAL_get_color(out value);
                return value;
            }
            set { INTERNAL_set_color(ref value); }
        }

        public static Color backgroundColor
        {
            get
            {
                Color value;
                INTERNAL_get_backgroundColor(out value);
                return value;
            }
            set { INTERNAL_set_backgroundColor(ref value); }
        }

        public static Color contentColor
        {
            get
            {
                Color value;
                INTERNAL_get_contentColor(out value);
                return value;
            }
            set { INTERNAL_set_contentColor(ref value); }
        }

        // Never null.
        public static string tooltip
        {
            get
            {
                string value = Internal_GetTooltip();
                return value ?? "";
            }
            set { Internal_SetTooltip(value); }
        }

        internal static string mouseTooltip
        {
            get { return Internal_GetMouseTooltip(); }
        }

        public static Matrix4x4 matrix
        {
            get { return GUIClip.GetMatrix(); }
            set { GUIClip.SetMatrix(value); }
        }

        static GUIStyle SkinStyle(Func<GUISkin, GUIStyle> slot)
        {
            return s_Skin != null ? slot(s_Skin) : GUIStyle.none;
        }

        // Label

        public static void Label(Rect position, string text) { Label(position, GUIContent.Temp(text), SkinStyle(s => s.label)); }
        public static void Label(Rect position, Texture image) { Label(position, GUIContent.Temp(image), SkinStyle(s => s.label)); }
        public static void Label(Rect position, GUIContent content) { Label(position, content, SkinStyle(s => s.label)); }
        public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.Temp(text), style); }
        public static void Label(Rect position, Texture image, GUIStyle style) { Label(position, GUIContent.Temp(image), style); }

        public static void Label(Rect position, GUIContent content, GUIStyle style)
        {
            INTERNAL_CALL_DoLabel(ref position, content, style.m_Ptr);
        }

        // Box

        public static void Box(Rect position, string text) { Box(position, GUIContent.Temp(text), SkinStyle(s => s.box)); }
        public static void Box(Rect position, Texture image) { Box(position, GUIContent.Temp(image), SkinStyle(s => s.box)); }
        public static void Box(Rect position, GUIContent content) { Box(position, content, SkinStyle(s => s.box)); }
        public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.Temp(text), style); }
        public static void Box(Rect position, Texture image, GUIStyle style) { Box(position, GUIContent.Temp(image), style); }

        // Takes its control ID on every event, so the IDs after it stay aligned; never uses an event.
        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BoxHash, FocusType.Native);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        // Button

        public static bool Button(Rect position, string text) { return Button(position, GUIContent.Temp(text), SkinStyle(s => s.button)); }
        public static bool Button(Rect position, Texture image) { return Button(position, GUIContent.Temp(image), SkinStyle(s => s.button)); }
        public static bool Button(Rect position, GUIContent content) { return Button(position, content, SkinStyle(s => s.button)); }
        public static bool Button(Rect position, string text, GUIStyle style) { return Button(position, GUIContent.Temp(text), style); }
        public static bool Button(Rect position, Texture image, GUIStyle style) { return Button(position, GUIContent.Temp(image), style); }

        // True on the release of a click inside the button.
        public static bool Button(Rect position, GUIContent content, GUIStyle style)
        {
            return INTERNAL_CALL_DoButton(ref position, content, style.m_Ptr);
        }

        // Repeat button: true on every repaint while it is held with the mouse inside it.

        public static bool RepeatButton(Rect position, string text) { return DoRepeatButton(position, GUIContent.Temp(text), SkinStyle(s => s.button), FocusType.Passive); }
        public static bool RepeatButton(Rect position, Texture image) { return DoRepeatButton(position, GUIContent.Temp(image), SkinStyle(s => s.button), FocusType.Passive); }
        public static bool RepeatButton(Rect position, GUIContent content) { return DoRepeatButton(position, content, SkinStyle(s => s.button), FocusType.Passive); }
        public static bool RepeatButton(Rect position, string text, GUIStyle style) { return DoRepeatButton(position, GUIContent.Temp(text), style, FocusType.Passive); }
        public static bool RepeatButton(Rect position, Texture image, GUIStyle style) { return DoRepeatButton(position, GUIContent.Temp(image), style, FocusType.Passive); }
        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style) { return DoRepeatButton(position, content, style, FocusType.Passive); }

        internal static bool DoRepeatButton(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_RepeatButtonHash, focusType, position);
            Event current = Event.current;
            switch (current.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(current.mousePosition))
                    {
                        GUIUtility.hotControl = id;
                        current.Use();
                    }
                    return false;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        return false;
                    GUIUtility.hotControl = 0;
                    current.Use();
                    return position.Contains(current.mousePosition);
                case EventType.Repaint:
                    style.Draw(position, content, id);
                    return id == GUIUtility.hotControl && position.Contains(current.mousePosition);
                default:
                    return false;
            }
        }

        // Toggle

        public static bool Toggle(Rect position, bool value, string text) { return Toggle(position, value, GUIContent.Temp(text), SkinStyle(s => s.toggle)); }
        public static bool Toggle(Rect position, bool value, Texture image) { return Toggle(position, value, GUIContent.Temp(image), SkinStyle(s => s.toggle)); }
        public static bool Toggle(Rect position, bool value, GUIContent content) { return Toggle(position, value, content, SkinStyle(s => s.toggle)); }
        public static bool Toggle(Rect position, bool value, string text, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(text), style); }
        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(image), style); }

        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            return Toggle(position, GUIUtility.GetControlID(s_ToggleHash, FocusType.Passive, position), value, content, style);
        }

        public static bool Toggle(Rect position, int id, bool value, GUIContent content, GUIStyle style)
        {
            return INTERNAL_CALL_DoToggle(ref position, id, value, content, style.m_Ptr);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_color(ref Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_backgroundColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_backgroundColor(ref Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_contentColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_contentColor(ref Color value);

        public static extern bool changed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetTooltip();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetTooltip(string value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetMouseTooltip();

        public static extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void InitializeGUIClipTexture();

        internal static extern Material blendMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        internal static extern Material blitMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNextControlName(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetNameOfFocusedControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusControl(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style);

        internal static extern bool usePageScrollbars
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalRepaintEditorWindow();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoModalWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style, GUISkin skin, out Rect value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style, GUISkin skin,
                                                  bool forceRectOnLayout, out Rect value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DragWindow(ref Rect position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToFront(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToBack(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusWindow(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnfocusWindow();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_BeginWindows();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_EndWindows();
    }
}
