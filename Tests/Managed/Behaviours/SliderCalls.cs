using System;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // Sliders and scrollbars run inside a pass the test opens, on a clock the test sets.
    public static class SliderCalls
    {
        const BindingFlags kAny = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;
        static readonly Assembly s_Engine = typeof(GUIStyle).Assembly;

        public static void SetClock(double milliseconds)
        {
            s_Engine.GetType("RivizAdudiv.ClockSource").GetMethod("SetFixedNow", kAny)
                .Invoke(null, new object[] { (DateTime?)new DateTime(2026, 1, 1).AddMilliseconds(milliseconds) });
        }

        public static void WallClock()
        {
            s_Engine.GetType("RivizAdudiv.ClockSource").GetMethod("SetFixedNow", kAny).Invoke(null, new object[] { null });
        }

        static GUIStyle Thumb(float width)
        {
            GUIStyle thumb = new GUIStyle();
            thumb.fixedWidth = width;
            return thumb;
        }

        static string Result(float value)
        {
            return Raised.F(value) + " " + (GUIUtility.hotControl != 0 ? "hot" : "free") + " " + (GUI.changed ? "changed" : "same");
        }

        // A 110 x 20 horizontal slider with a thumb of the given width; size 0 for a plain slider.
        public static string Slide(float value, float size, float start, float end, float thumbWidth)
        {
            GUI.changed = false;
            Rect position = new Rect(0, 0, 110, 20);
            int id = GUIUtility.GetControlID(0x51, FocusType.Passive, position);
            return Result(GUI.Slider(position, value, size, start, end, GUIStyle.none, Thumb(thumbWidth), true, id));
        }

        public static string NullStyle(float value)
        {
            Rect position = new Rect(0, 0, 110, 20);
            int id = GUIUtility.GetControlID(0x51, FocusType.Passive, position);
            return Result(GUI.Slider(position, value, 0, 0, 10, null, Thumb(10), true, id));
        }

        // A 120 x 20 scrollbar with 10-wide arrows (or none).
        public static string Scroll(float value, float size, float left, float right, float arrowWidth)
        {
            GUIStyle arrow = Thumb(arrowWidth);
            MethodInfo scroller = typeof(GUI).GetMethod("Scroller", kAny);
            float result = (float)scroller.Invoke(null, new object[] { new Rect(0, 0, 120, 20), value, size, left, right, GUIStyle.none, Thumb(10), arrow, arrow, true });
            return Raised.F(result);
        }

        // "origin inside|mouse used|origin after" for a group at (10, 10), bare or with a content.
        public static string Group(bool withContent)
        {
            Rect position = new Rect(10, 10, 50, 50);
            if (withContent)
                GUI.BeginGroup(position, new GUIContent("g"));
            else
                GUI.BeginGroup(position);
            Vector2 inside = GUIUtility.GUIToScreenPoint(Vector2.zero);
            GUI.EndGroup();
            Vector2 after = GUIUtility.GUIToScreenPoint(Vector2.zero);
            bool used = (bool)typeof(GUIUtility).GetProperty("mouseUsed", kAny).GetValue(null, null);
            return Raised.F(inside.x) + "," + Raised.F(inside.y) + "|" + used + "|" + Raised.F(after.x) + "," + Raised.F(after.y);
        }

        static GUIStyle Bar(float width, float height)
        {
            GUIStyle bar = new GUIStyle();
            // Named as the skin's bars, so their parts are found.
            bar.name = width != 0 ? "verticalScrollbar" : "horizontalScrollbar";
            bar.fixedWidth = width;
            bar.fixedHeight = height;
            return bar;
        }

        // A 100 x 100 view port over a view of the given size with 10-thick bars (the horizontal
        // one none when asked), scrolled to (x, 0): "visible size|scroll|screen corner of (0, 0)".
        public static string ScrollView(float viewWidth, float viewHeight, bool noHorizontal, float x)
        {
            Rect position = new Rect(0, 0, 100, 100);
            GUI.skin = ScriptableObject.CreateInstance<GUISkin>();
            GUIStyle horizontal = noHorizontal ? GUIStyle.none : Bar(0, 10);
            Vector2 scroll = GUI.BeginScrollView(position, new Vector2(x, 0), new Rect(0, 0, viewWidth, viewHeight), false, false, horizontal, Bar(10, 0));
            object record = typeof(GUI).GetMethod("GetTopScrollView", kAny).Invoke(null, null);
            Rect visible = (Rect)record.GetType().GetField("visibleRect").GetValue(record);
            Vector2 corner = GUIUtility.GUIToScreenPoint(Vector2.zero);
            GUI.EndScrollView();
            return Raised.F(visible.width) + "x" + Raised.F(visible.height) + "|" + Raised.F(scroll.x) + "," + Raised.F(scroll.y) + "|" + Raised.F(corner.x) + "," + Raised.F(corner.y);
        }

        // The control ID a control inside a view over a view rect of the given size gets.
        public static string InsideID(float viewWidth, float viewHeight)
        {
            GUI.skin = ScriptableObject.CreateInstance<GUISkin>();
            GUI.BeginScrollView(new Rect(0, 0, 100, 100), Vector2.zero, new Rect(0, 0, viewWidth, viewHeight), false, false, Bar(0, 10), Bar(10, 0));
            int id = GUIUtility.GetControlID(77, FocusType.Passive);
            GUI.EndScrollView();
            return id.ToString();
        }

        public static string EndWithoutView()
        {
            return Raised.By(() => GUI.EndScrollView()).Split('|')[0];
        }

        // A record showing 100 x 100 of 300 x 300 from (0, 0), asked to bring rects into sight.
        public static string Towards()
        {
            Type type = s_Engine.GetType("RivizAdudiv.ScrollViewRecord");
            object record = Activator.CreateInstance(type, true);
            type.GetField("visibleRect").SetValue(record, new Rect(0, 0, 100, 100));
            type.GetField("viewRect").SetValue(record, new Rect(0, 0, 300, 300));
            MethodInfo towards = type.GetMethod("ScrollTowards");
            Func<string> scroll = () => Raised.F(((Vector2)type.GetField("scrollPosition").GetValue(record)).x) + " " + type.GetField("apply").GetValue(record);
            string r = towards.Invoke(record, new object[] { new Rect(10, 10, 5, 5), 5f }) + " " + scroll();
            r += "|" + towards.Invoke(record, new object[] { new Rect(150, 0, 10, 10), 0f }) + " " + scroll();
            r += "|" + towards.Invoke(record, new object[] { new Rect(150, 0, 10, 10), 5f }) + " " + scroll();
            r += "|" + towards.Invoke(record, new object[] { new Rect(150, 0, 10, 10), float.PositiveInfinity }) + " " + scroll();
            Vector2 centred = (Vector2)type.GetMethod("ScrollNeeded").Invoke(record, new object[] { new Rect(100, 0, 160, 10) });
            return r + "|" + Raised.F(centred.x);
        }

        // The bar style's name plus the suffixes finds the skin's part styles.
        public static string Suffixes()
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            Func<string, GUIStyle> part = suffix => skin.FindStyle("horizontalScrollbar" + (string)typeof(GUI).GetField(suffix, kAny).GetValue(null));
            Func<string, GUIStyle> vpart = suffix => skin.FindStyle("verticalScrollbar" + (string)typeof(GUI).GetField(suffix, kAny).GetValue(null));
            return (ReferenceEquals(part("kScrollbarThumbSuffix"), skin.horizontalScrollbarThumb) && ReferenceEquals(part("kScrollbarLeftButtonSuffix"), skin.horizontalScrollbarLeftButton) &&
                    ReferenceEquals(part("kScrollbarRightButtonSuffix"), skin.horizontalScrollbarRightButton) && ReferenceEquals(vpart("kScrollbarThumbSuffix"), skin.verticalScrollbarThumb) &&
                    ReferenceEquals(vpart("kScrollbarUpButtonSuffix"), skin.verticalScrollbarUpButton) &&
                    ReferenceEquals(vpart("kScrollbarDownButtonSuffix"), skin.verticalScrollbarDownButton)).ToString();
        }
    }
}
