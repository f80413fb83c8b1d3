using System;
using System.Collections.Generic;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // Button grids, textures, window delegates and layout controls, called inside a pass the
    // test opens (or directly); internal members are reached by name.
    public static class GUIFamilyCalls
    {
        const BindingFlags kAny = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;
        static readonly Rect s_Grid = new Rect(0, 0, 400, 20);

        static object Call(Type type, string name, params object[] arguments)
        {
            foreach (MethodInfo method in type.GetMethods(kAny))
            {
                if (method.Name == name && method.GetParameters().Length == arguments.Length)
                    return method.Invoke(null, arguments);
            }
            throw new MissingMethodException(type.Name, name);
        }

        static string R(Rect r)
        {
            return Raised.F(r.x) + "," + Raised.F(r.y) + "," + Raised.F(r.width) + "," + Raised.F(r.height);
        }

        static GUIStyle Margins(int left, int right, int top, int bottom)
        {
            GUIStyle style = new GUIStyle();
            style.margin = new RectOffset(left, right, top, bottom);
            return style;
        }

        static string Rects(Rect[] rects)
        {
            string text = "";
            foreach (Rect r in rects)
                text += (text.Length > 0 ? " " : "") + R(r);
            return text;
        }

        static Rect[] GridRects(Rect position, int count, int xCount, float w, float h, GUIStyle style, GUIStyle first, GUIStyle middle, GUIStyle last)
        {
            return (Rect[])Call(typeof(GUI), "CalcGridRects", position, count, xCount, w, h, style, first, middle, last, false);
        }

        // Geometry of the grid alone.
        public static string Geometry()
        {
            GUIStyle zero = new GUIStyle();
            string r = Rects(GridRects(s_Grid, 4, 4, 100, 20, zero, zero, zero, zero));
            Rect[] seven = GridRects(new Rect(0, 0, 300, 90), 7, 3, 100, 30, zero, zero, zero, zero);
            r += "|" + seven.Length + " " + R(seven[5]) + " " + R(seven[6]);
            // The first style's right margin (10) makes every gap, never the middle one's (50).
            GUIStyle first = Margins(0, 10, 0, 0);
            GUIStyle middle = Margins(0, 50, 0, 0);
            r += "|" + Rects(GridRects(s_Grid, 3, 3, 20, 20, zero, first, middle, zero));
            // Halves round to even along x; y keeps its fraction.
            r += "|" + Rects(GridRects(new Rect(0, 0, 21, 21), 4, 2, 10.5f, 10.5f, zero, zero, zero, zero));
            GUIStyle last = Margins(15, 0, 0, 0);
            GUIStyle both = Margins(3, 7, 0, 0);
            r += "|" + Call(typeof(GUI), "CalcGridSpacing", 1, zero, first, both, last) + " " + Call(typeof(GUI), "CalcGridSpacing", 2, zero, first, both, last) + " " +
                 Call(typeof(GUI), "CalcGridSpacing", 5, zero, first, both, last);
            Rect[] rects = { new Rect(0, 0, 10, 10), new Rect(20, 0, 10, 10) };
            r += "|" + Call(typeof(GUI), "HitTestGrid", rects, new Vector2(10, 5), false) + " " + Call(typeof(GUI), "HitTestGrid", rects, new Vector2(10, 5), true) + " " +
                 Call(typeof(GUI), "HitTestGrid", rects, new Vector2(15, 5), true) + " " + Call(typeof(GUI), "HitTestGrid", rects, new Vector2(29, 100), true) + " " +
                 Call(typeof(GUI), "HitTestGrid", new Rect[0], new Vector2(0, 0), true);
            return r;
        }

        // Text colours tell the drawn state by their red byte: normal 10, hover 20, active 30,
        // on 40, on hover 50, on active 60.
        static GUIStyle StateStyle(Texture2D background)
        {
            GUIStyle style = new GUIStyle();
            // A state draws only with a background of its own.
            foreach (GUIStyleState state in new[] { style.normal, style.hover, style.active, style.onNormal, style.onHover, style.onActive })
                state.background = background;
            style.normal.textColor = new Color(10 / 255f, 0, 0, 1);
            style.hover.textColor = new Color(20 / 255f, 0, 0, 1);
            style.active.textColor = new Color(30 / 255f, 0, 0, 1);
            style.onNormal.textColor = new Color(40 / 255f, 0, 0, 1);
            style.onHover.textColor = new Color(50 / 255f, 0, 0, 1);
            style.onActive.textColor = new Color(60 / 255f, 0, 0, 1);
            return style;
        }

        static GUIContent[] Contents(int count)
        {
            GUIContent[] contents = new GUIContent[count];
            for (int i = 0; i < count; i++)
                contents[i] = new GUIContent(((char)('a' + i)).ToString(), "tip" + i);
            return contents;
        }

        // "result hot changed event-type tooltip" of a four-button grid in a row.
        public static string Grid(int selected, int xCount, int count, bool enabled, Texture2D background)
        {
            GUI.changed = false;
            GUI.enabled = enabled;
            GUI.tooltip = "";
            int result = GUI.SelectionGrid(s_Grid, selected, Contents(count), xCount, StateStyle(background));
            GUI.enabled = true;
            return result + " " + (GUIUtility.hotControl != 0 ? "hot" : "free") + " " + GUI.changed + " " + (int)Event.current.type + " " + GUI.tooltip;
        }

        static GUISkin SkinWith(params string[] names)
        {
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            List<GUIStyle> styles = new List<GUIStyle>();
            foreach (string name in names)
            {
                GUIStyle style = new GUIStyle();
                style.name = name;
                styles.Add(style);
            }
            skin.customStyles = styles.ToArray();
            return skin;
        }

        static string Variants(GUIStyle style)
        {
            object[] arguments = { style, null, null, null, (string)typeof(GUI).GetField("kToolbarFirstSuffix", kAny).GetValue(null),
                                   (string)typeof(GUI).GetField("kToolbarMiddleSuffix", kAny).GetValue(null),
                                   (string)typeof(GUI).GetField("kToolbarLastSuffix", kAny).GetValue(null) };
            typeof(GUI).GetMethod("FindVariantStyles", kAny).Invoke(null, arguments);
            return ((GUIStyle)arguments[0]).name + ":" + ((GUIStyle)arguments[1]).name + "," + ((GUIStyle)arguments[2]).name + "," + ((GUIStyle)arguments[3]).name;
        }

        // The variants a skin gives: all three, a middle one only, none; a null style.
        public static string VariantStyles()
        {
            string first = (string)typeof(GUI).GetField("kToolbarFirstSuffix", kAny).GetValue(null);
            string middle = (string)typeof(GUI).GetField("kToolbarMiddleSuffix", kAny).GetValue(null);
            string last = (string)typeof(GUI).GetField("kToolbarLastSuffix", kAny).GetValue(null);
            GUIStyle tab = new GUIStyle();
            tab.name = "tab";
            GUI.skin = SkinWith("tab" + first, "tab" + middle, "tab" + last);
            string r = Variants(tab).Replace(first, "<F>").Replace(middle, "<M>").Replace(last, "<L>");
            GUI.skin = SkinWith("tab" + middle);
            r += "|" + Variants(tab).Replace(middle, "<M>");
            GUI.skin = SkinWith();
            r += "|" + Variants(tab);
            r += "|" + Variants(null);
            return r;
        }

        // Screen and source rectangles of each mode for an aspect in a 100 x 100 rect at (10, 20).
        public static string Scaled(float aspect)
        {
            string r = "";
            for (int mode = 0; mode < 4; mode++)
            {
                Rect screen = new Rect(1, 2, 3, 4);
                Rect source = new Rect(5, 6, 7, 8);
                bool known = GUI.CalculateScaledTextureRects(new Rect(10, 20, 100, 100), (TextureScaling)mode, aspect, out screen, out source);
                r += (mode > 0 ? "|" : "") + known + " " + R(screen) + " " + R(source);
            }
            return r;
        }

        static List<string> s_Records = new List<string>();

        static void Record(object record)
        {
            Func<string, object> f = name => record.GetType().GetField(name, kAny).GetValue(record);
            Material mat = (Material)f("mat");
            Texture texture = (Texture)f("texture");
            Color32 color = (Color32)f("color");
            object blend = typeof(GUI).GetProperty("blendMaterial", kAny).GetValue(null, null);
            object blit = typeof(GUI).GetProperty("blitMaterial", kAny).GetValue(null, null);
            string material = mat == null ? "none" : ReferenceEquals(mat, blend) ? "blend" : ReferenceEquals(mat, blit) ? "blit" : "other";
            s_Records.Add(R((Rect)f("screenRect")) + " " + R((Rect)f("sourceRect")) + " " + color.r + "," + color.g + "," + color.b + "," + color.a + " " +
                          (texture != null ? texture.width + "x" + texture.height : "none") + " " + material + " " + f("leftBorder") + f("rightBorder") +
                          f("topBorder") + f("bottomBorder"));
        }

        // What the texture calls drew, one record a line, in this pass.
        public static string Textures(Texture wide, Texture square)
        {
            s_Records.Clear();
            FieldInfo recorder = typeof(GUI).GetField("textureDrawRecorder", kAny);
            recorder.SetValue(null, (Action<object>)Record);
            GUI.color = new Color(1.5f, -0.2f, 0.5f, 1);
            GUI.DrawTexture(new Rect(0, 0, 100, 100), wide, TextureScaling.CropToFill);
            GUI.DrawTexture(new Rect(0, 0, 100, 100), square, TextureScaling.FitInside, false, 2);
            GUI.DrawTexture(new Rect(0, 0, 100, 100), wide, (TextureScaling)3);
            GUI.DrawTexture(new Rect(0, 0, 100, 100), null);
            GUI.DrawTextureWithTexCoords(new Rect(5, 5, 10, 10), square, new Rect(-1, 2, 3, 4), false);
            GUI.color = Color.white;
            recorder.SetValue(null, null);
            return string.Join("\n", s_Records.ToArray());
        }

        // "inside skin|after skin|group sizes|first entry's width" of a window delegate run for the
        // pass's event; with shrink the window's laid-out first entry is made 7 wide before, so
        // a layout after the function would show.
        public static string WindowDelegate(int forceRect, bool shrink)
        {
            if (shrink)
                SetFirstEntryWidth(7);
            GUISkin caller = ScriptableObject.CreateInstance<GUISkin>();
            GUISkin window = ScriptableObject.CreateInstance<GUISkin>();
            GUISkin other = ScriptableObject.CreateInstance<GUISkin>();
            caller.name = "caller";
            window.name = "window";
            other.name = "other";
            GUI.skin = caller;
            string inside = "";
            string group = "";
            GUI.WindowFunction function = delegate (int id) {
                inside = GUI.skin.name;
                LayoutGroupOf(out group);
                GUILayoutUtility.GetRect(30, 12);
                GUI.skin = other;
            };
            Call(typeof(GUI), "CallWindowDelegate", function, 7, window, forceRect, 120f, 80f, new GUIStyle());
            return inside + "|" + GUI.skin.name + "|" + group + "|" + FirstEntryWidth();
        }

        static void SetFirstEntryWidth(float width)
        {
            object cache = Call(typeof(GUILayoutUtility), "SelectCache", 7, true);
            object group = cache.GetType().GetField("currentGroup", kAny).GetValue(cache);
            System.Collections.IList entries = (System.Collections.IList)group.GetType().GetField("entries", kAny).GetValue(group);
            FieldInfo rect = entries[0].GetType().GetField("rect", kAny);
            Rect r = (Rect)rect.GetValue(entries[0]);
            r.width = width;
            rect.SetValue(entries[0], r);
        }

        // The width the layout gave the window group's first entry (0 before a layout).
        static string FirstEntryWidth()
        {
            object current = typeof(GUILayoutUtility).GetField("current", kAny).GetValue(null);
            object group = current.GetType().GetField("currentGroup", kAny).GetValue(current);
            System.Collections.IList entries = (System.Collections.IList)group.GetType().GetField("entries", kAny).GetValue(group);
            if (entries.Count == 0)
                return "none";
            Rect rect = (Rect)entries[0].GetType().GetField("rect", kAny).GetValue(entries[0]);
            return Raised.F(rect.width);
        }

        static void LayoutGroupOf(out string sizes)
        {
            object current = typeof(GUILayoutUtility).GetField("current", kAny).GetValue(null);
            object group = current.GetType().GetField("currentGroup", kAny).GetValue(current);
            Type type = group.GetType();
            Func<string, string> f = name => Raised.F((float)type.GetField(name, kAny).GetValue(group));
            sizes = f("minWidth") + "," + f("maxWidth") + "," + f("minHeight") + "," + f("maxHeight");
        }
    }
}
