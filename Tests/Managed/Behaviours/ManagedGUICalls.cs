using System;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // The managed GUI classes as GUI code uses them; internal members are reached by name.
    public static class ManagedGUICalls
    {
        const BindingFlags kAny = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;

        static object Call(Type type, string name, Type[] parameters, object target, params object[] arguments)
        {
            return type.GetMethod(name, kAny, null, parameters, null).Invoke(target, arguments);
        }

        static string V(Vector3 v)
        {
            return Raised.F(v.x) + "," + Raised.F(v.y) + "," + Raised.F(v.z);
        }

        static string Describe(Event e)
        {
            return (int)e.type + " " + (int)e.keyCode + " " + (int)e.character + " " + (int)e.modifiers;
        }

        // "type keyCode character modifiers" of the chord's event.
        public static string Chord(string chord)
        {
            Event e = Event.ParseKeyChord(chord);
            return e == null ? "null" : Describe(e);
        }

        // "0x11 0x01 writable?" after setting bits 0x01 and 0x10, then clearing 0x10; then the ray.
        public static string Flags()
        {
            Event e = new Event();
            e.modifierBit01 = true;
            e.modifierBit10 = true;
            int both = (int)e.modifiers;
            e.modifierBit10 = false;
            int one = (int)e.modifiers;
            bool flag40Writable = typeof(Event).GetProperty("modifierBit40").CanWrite;
            Ray ray = e.mouseRay;
            e.mouseRay = new Ray(new Vector3(5, 5, 5), new Vector3(1, 0, 0));
            Ray again = e.mouseRay;
            return both + " " + one + " " + flag40Writable + " " + e.modifierBit01 + " " + e.modifierBit10 + "|" + V(ray.origin) + " " + V(ray.direction) + " " + V(again.origin);
        }

        // "key equal|key hash|repaints equal|same repaint|mouse equal|other type|copy of null".
        public static string Equality()
        {
            Event a = Event.ParseKeyChord("#a");
            Event b = Event.ParseKeyChord("#a");
            Event c = Event.ParseKeyChord("#b");
            Event r1 = new Event();
            r1.type = EventType.Repaint;
            Event r2 = new Event();
            r2.type = EventType.Repaint;
            Event m1 = new Event();
            m1.type = EventType.MouseDrag;
            m1.mousePosition = new Vector2(3, 4);
            Event m2 = new Event(m1);
            Event m3 = new Event(m1);
            m3.mousePosition = new Vector2(3, 5);
            string copyOfNull = Raised.By(() => new Event((Event)null));
            return a.Equals(b) + " " + (a.GetHashCode() == b.GetHashCode()) + " " + a.Equals(c) + "|" + a.GetHashCode() + "|" + r1.Equals(r2) + " " + r1.Equals(r1) +
                   "|" + m1.Equals(m2) + " " + (m1.GetHashCode() == m2.GetHashCode()) + " " + m1.Equals(m3) + " " + (m1.GetHashCode() == (new Vector2(3, 4).GetHashCode() * 37)) +
                   "|" + a.Equals("#a") + " " + a.Equals(null) + "|" + copyOfNull.Split('|')[0];
        }

        static int Hash(GUIContent content)
        {
            return (int)typeof(GUIContent).GetProperty("hash", kAny).GetValue(content, null);
        }

        // "equal texts hash alike|hash|empty|null|temps after clearing|array".
        public static string Content()
        {
            Type t = typeof(GUIContent);
            GUIContent text = (GUIContent)Call(t, "Temp", new[] { typeof(string) }, null, "shared");
            GUIContent image = (GUIContent)Call(t, "Temp", new[] { typeof(Texture) }, null, new Texture2D(2, 2));
            GUIContent both = (GUIContent)Call(t, "Temp", new[] { typeof(string), typeof(Texture) }, null, "both", new Texture2D(2, 2));
            bool filled = text.text == "shared" && image.image != null && both.text == "both" && both.image != null;
            Call(t, "ClearStaticCache", new Type[0], null);
            bool cleared = text.text == null && image.image == null && both.text == null && both.image == null;
            GUIContent[] array = (GUIContent[])Call(t, "Temp", new[] { typeof(string[]) }, null, (object)new[] { "x", "y", "z" });
            array[0].text = "changed";
            bool independent = array.Length == 3 && array[0] != array[1] && array[1] != array[2] && array[0] != text && text.text == null && array[1].text == "y";
            int expected = unchecked("Play".GetHashCode() * 37);
            return (Hash(new GUIContent("Play")) == Hash(new GUIContent("Play", "tip"))) + "|" + (Hash(new GUIContent("Play")) == expected) + "|" + Hash(new GUIContent("")) +
                   "|" + Hash(new GUIContent((string)null)) + "|" + filled + " " + cleared + "|" + independent + "|" + (GUIContent.none.text == "") +
                   " " + new GUIContent().tooltip.Length + " " + (new GUIContent().image == null);
        }

        static readonly Type s_Clip = typeof(GUIStyle).Assembly.GetType("RivizAdudiv.GUIClip");

        static Vector2 ClipPoint(string name, Vector2 p)
        {
            return (Vector2)Call(s_Clip, name, new[] { typeof(Vector2) }, null, p);
        }

        // The round trip of a point in the base clip, with the identity and with a scale, and the
        // absolute mouse while two scrolled clips are pushed.
        public static string Clip()
        {
            Vector2 p = new Vector2(13, 27);
            Vector2 identity = ClipPoint("Unclip", ClipPoint("Clip", p));
            Matrix4x4 scale = Matrix4x4.identity;
            scale[0, 0] = 2;
            scale[1, 1] = 0.5f;
            Call(s_Clip, "SetMatrix", new[] { typeof(Matrix4x4) }, null, scale);
            Vector2 scaledLocal = ClipPoint("Clip", p);
            Vector2 scaled = ClipPoint("Unclip", scaledLocal);
            Call(s_Clip, "SetMatrix", new[] { typeof(Matrix4x4) }, null, Matrix4x4.identity);
            Vector2 before = (Vector2)Call(s_Clip, "GetAbsoluteMousePosition", new Type[0], null);
            Type[] push = { typeof(Rect), typeof(Vector2), typeof(Vector2), typeof(bool) };
            Call(s_Clip, "Push", push, null, new Rect(10, 10, 100, 100), new Vector2(-5, -7), Vector2.zero, false);
            Call(s_Clip, "Push", push, null, new Rect(3, 4, 50, 50), new Vector2(-2, -1), Vector2.zero, false);
            Vector2 nested = (Vector2)Call(s_Clip, "GetAbsoluteMousePosition", new Type[0], null);
            Call(s_Clip, "Pop", new Type[0], null);
            Call(s_Clip, "Pop", new Type[0], null);
            return Raised.F(identity.x) + "," + Raised.F(identity.y) + "|" + Raised.F(scaled.x) + "," + Raised.F(scaled.y) + "|" + (scaledLocal != p) + "|" +
                   Raised.F(before.x) + "," + Raised.F(before.y) + "|" + Raised.F(nested.x) + "," + Raised.F(nested.y);
        }

        // The state and offset accessors: "same wrapper|copied state|offset assigned|none".
        public static string StyleParts()
        {
            GUIStyle style = new GUIStyle();
            GUIStyle other = new GUIStyle();
            other.normal.textColor = new Color(0.25f, 0.5f, 0.75f, 1);
            GUIStyleState first = style.normal;
            bool same = ReferenceEquals(first, style.normal) && !ReferenceEquals(style.normal, style.hover);
            style.normal = other.normal;
            other.normal.textColor = Color.black;
            bool copied = first.textColor == new Color(0.25f, 0.5f, 0.75f, 1) && ReferenceEquals(first, style.normal);
            style.margin = new RectOffset(1, 2, 3, 4);
            RectOffset margin = style.margin;
            return same + "|" + copied + "|" + margin.left + "," + margin.right + "," + margin.top + "," + margin.bottom + " " + margin + "|" +
                   ReferenceEquals(GUIStyle.none, GUIStyle.none) + " " + style.ToString().Contains("GUIStyle");
        }

        static RectOffset PaddingOfADroppedStyle()
        {
            GUIStyle style = new GUIStyle();
            style.padding = new RectOffset(6, 7, 8, 9);
            return style.padding;
        }

        // A borrowed offset keeps its style; a dropped borrowed offset frees nothing of its style.
        public static string Lifetimes()
        {
            RectOffset padding = PaddingOfADroppedStyle();
            GUIStyle kept = new GUIStyle();
            kept.margin.left = 11;
            kept.normal.textColor = Color.red;
            for (int i = 0; i < 3; i++)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
            string first = padding.left + "," + padding.bottom;
            padding.left = 60;
            return first + "," + padding.left + "|" + kept.margin.left + " " + (kept.normal.textColor == Color.red);
        }

        // "(15, 9)|fixed-height wrap|free wrap|image only".
        public static string Measures()
        {
            GUIStyle style = new GUIStyle();
            style.padding = new RectOffset(2, 2, 2, 2);
            Vector2 size = style.CalcSizeFromContentSize(new Vector2(10.2f, 5));
            style.wordWrap = true;
            bool free = style.heightDependsOnWidth;
            style.fixedHeight = 20;
            bool fixedHeight = style.heightDependsOnWidth;
            style.fixedHeight = 0;
            style.imagePosition = 2;
            bool imageOnly = style.heightDependsOnWidth;
            style.imagePosition = 0;
            style.fixedWidth = 30;
            Vector2 fixedSize = style.CalcSizeFromContentSize(new Vector2(10.2f, 5));
            return Raised.F(size.x) + "," + Raised.F(size.y) + "|" + fixedHeight + " " + free + " " + imageOnly + "|" + Raised.F(fixedSize.x) + "," + Raised.F(fixedSize.y);
        }

        // The cursor colour of the blink rule at flash speed 0, whatever the clock says.
        public static string CursorAtSpeedZero()
        {
            GUISettings settings = new GUISettings();
            settings.cursorColor = new Color(0.5f, 0.25f, 1, 1);
            settings.cursorFlashSpeed = 0;
            MethodInfo rule = typeof(GUIStyle).GetMethod("CursorColor", kAny);
            Color seen = (Color)rule.Invoke(null, new object[] { settings });
            GUISettings platform = new GUISettings();
            return Raised.F(seen.r) + "," + Raised.F(seen.g) + "," + Raised.F(seen.b) + "," + Raised.F(seen.a) + "|" + Raised.F(platform.cursorFlashSpeed);
        }

        public static void DrawNullContent()
        {
            new GUIStyle().Draw(new Rect(0, 0, 10, 10), null, 5);
        }
    }
}

namespace DurozTests
{
    // The skins, the GUI utility and the GUI class's basic controls.
    public static class GUIClassCalls
    {
        const BindingFlags kAny = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;

        static object Call(Type type, string name, object target, params object[] arguments)
        {
            try
            {
                return type.GetMethod(name, kAny).Invoke(target, arguments);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static GUISkin NewSkin()
        {
            return ScriptableObject.CreateInstance<GUISkin>();
        }

        static string C(Color c)
        {
            return Raised.F(c.r) + "," + Raised.F(c.g) + "," + Raised.F(c.b) + "," + Raised.F(c.a);
        }

        // "upper-case key|missing by GetStyle|missing by FindStyle|null slot|role name|custom".
        public static string SkinLookups()
        {
            GUISkin skin = NewSkin();
            GUIStyle button = skin.button;
            bool upper = ReferenceEquals(skin.FindStyle("BUTTON"), button) && ReferenceEquals(skin.FindStyle("horizontalscrollbarthumb"), skin.horizontalScrollbarThumb);
            GUIStyle missing = skin.GetStyle("nosuch");
            string error = C(missing.normal.textColor) + " " + missing.stretchHeight;
            bool silent = skin.FindStyle("nosuch") == null;
            skin.box = null;
            bool fresh = skin.box != null && skin.box.name == "box";
            button.name = "renamed";
            Call(typeof(GUISkin), "Apply", skin);
            string roleName = button.name;
            GUIStyle custom = new GUIStyle();
            custom.name = "Title";
            GUIStyle shadow = new GUIStyle();
            shadow.name = "label";
            skin.customStyles = new[] { custom, null, shadow };
            bool customFound = ReferenceEquals(skin.FindStyle("title"), custom) && ReferenceEquals(skin.GetStyle("LABEL"), shadow);
            int count = 0;
            foreach (GUIStyle style in skin)
                count += style != null ? 1 : 0;
            return upper + "|" + error + " " + ReferenceEquals(missing, Call(typeof(GUISkin), "get_error", null)) + "|" + silent + "|" + fresh + "|" + roleName + "|" + customFound + " " + count;
        }

        // A skin without custom styles: the index holds the built-in twenty.
        public static string NoCustomStyles()
        {
            GUISkin skin = NewSkin();
            skin.customStyles = null;
            int count = 0;
            foreach (GUIStyle style in skin)
                count += style != null ? 1 : 0;
            return count.ToString();
        }

        public static string DestroyedSkin()
        {
            GUISkin skin = NewSkin();
            RivizAdudiv.Object.DestroyImmediate(skin);
            return skin.FindStyle("button") == null ? "null" : "found";
        }

        // "speed 0|speed -1|defaults".
        public static string Settings()
        {
            GUISettings settings = NewSkin().settings;
            string defaults = settings.doubleClickSelectsWord + " " + settings.tripleClickSelectsLine + " " + C(settings.cursorColor) + " " + C(settings.selectionColor);
            settings.cursorFlashSpeed = 0;
            float zero = settings.cursorFlashSpeed;
            settings.cursorFlashSpeed = -1;
            return Raised.F(zero) + "|" + Raised.F(settings.cursorFlashSpeed) + "|" + defaults;
        }

        // "once wrapped|twice wrapped|plain|null".
        public static string FromException()
        {
            Func<Exception, object> end = e => Call(typeof(GUIUtility), "EndGUIFromException", null, e);
            Exception once = new Exception("outer", new GUIExitException());
            Exception twice = new Exception("outer", new Exception("middle", new GUIExitException()));
            return end(once) + "|" + end(twice) + "|" + end(new GUIExitException()) + " " + end(new InvalidOperationException()) + "|" + end(null);
        }

        // After EndGUI(1) on the current event: "temporaries cleared|cache of the pass".
        public static string EndOfPass(int instanceID)
        {
            Type layout = typeof(GUILayoutUtility);
            object own = Call(layout, "SelectCache", null, instanceID, false);
            Call(layout, "SelectCache", null, 99999, true);
            Call(typeof(GUIUtility), "BeginGUI", null, 0, instanceID, 0);
            GUIContent text = (GUIContent)typeof(GUIContent).GetMethod("Temp", kAny, null, new[] { typeof(string) }, null).Invoke(null, new object[] { "kept?" });
            Call(typeof(GUIUtility), "EndGUI", null, 1);
            object current = layout.GetField("current", kAny).GetValue(null);
            FieldInfo group = current.GetType().GetField("currentGroup", kAny);
            return (text.text == null) + "|" + ReferenceEquals(group.GetValue(own), group.GetValue(current));
        }

        public static string CheckOutside()
        {
            return Raised.By(() => Call(typeof(GUIUtility), "CheckOnGUI", null)).Split('|')[0] + "|" + Raised.By(() => { GUISkin s = GUI.skin; }).Split('|')[0];
        }

        public static int ControlID(string text)
        {
            return text == null ? GUIUtility.GetControlID(FocusType.Passive) : GUIUtility.GetControlID(new GUIContent(text), FocusType.Passive);
        }

        static string P(Vector3 v)
        {
            return Raised.F(Mathf.Round(v.x * 1000) / 1000) + "," + Raised.F(Mathf.Round(v.y * 1000) / 1000);
        }

        // Where the GUI matrix puts points after the pivot transforms, and a rect to the screen
        // under a scale.
        public static string Pivots()
        {
            GUI.matrix = Matrix4x4.identity;
            GUIUtility.RotateAroundPivot(90, new Vector2(100, 50));
            Matrix4x4 rotated = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            GUIUtility.ScaleAroundPivot(new Vector2(2, 2), new Vector2(10, 10));
            Matrix4x4 scaled = GUI.matrix;
            Rect screen = (Rect)Call(typeof(GUIUtility), "GUIToScreenRect", null, new Rect(5, 6, 7, 8));
            GUI.matrix = Matrix4x4.identity;
            return P(rotated.MultiplyPoint3x4(new Vector3(100, 50, 0))) + " " + P(rotated.MultiplyPoint3x4(new Vector3(110, 50, 0))) + "|" +
                   P(scaled.MultiplyPoint3x4(new Vector3(20, 20, 0))) + "|" + Raised.F(screen.width) + "," + Raised.F(screen.height) + " " + Raised.F(screen.x);
        }

        // "tooltip|skin set and read".
        public static string Basics()
        {
            GUISkin skin = NewSkin();
            GUI.skin = skin;
            bool same = ReferenceEquals(GUI.skin, skin);
            return (GUI.tooltip == "" ? "empty" : GUI.tooltip ?? "null") + "|" + same;
        }

        public static void Box()
        {
            GUI.Box(new Rect(0, 0, 10, 10), "box", GUIStyle.none);
        }

        // A repeat button at (10, 10, 50, 20): "result hot event type".
        public static string Repeat()
        {
            bool result = GUI.RepeatButton(new Rect(10, 10, 50, 20), "R", GUIStyle.none);
            return result + " " + (GUIUtility.hotControl != 0) + " " + (int)Event.current.type;
        }
    }
}
