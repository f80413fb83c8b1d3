using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // The window, GUI and GUIUtility internal calls, bound by name (most are the engine's own).
    public static class GUIWindowCalls
    {
        delegate void DoWindowCall(int id, ref Rect clientRect, GUI.WindowFunction func, GUIContent title, GUIStyle style, GUISkin skin, bool forceRect, out Rect value);
        delegate void DoModalWindowCall(int id, ref Rect clientRect, GUI.WindowFunction func, GUIContent title, GUIStyle style, GUISkin skin, out Rect value);
        delegate void RectRef(ref Rect rect);
        delegate void IntRectRef(int id, ref Rect rect);
        delegate void IntToRect(int id, out Rect value);
        delegate void RectOut(out Rect value);
        delegate void Plain();
        delegate int IntGet();
        delegate void IntSet(int value);
        delegate string StringGet();
        delegate void StringSet(string value);
        delegate bool BoolGet();
        delegate object ObjectOf(int index);

        static T Bound<T>(Type type, string name) where T : class
        {
            MethodInfo method = type.GetMethod(name, BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static);
            return Delegate.CreateDelegate(typeof(T), method) as T;
        }

        public static Rect Declare(int id, Rect rect, GUI.WindowFunction function, bool modal)
        {
            Rect value;
            if (modal)
                Bound<DoModalWindowCall>(typeof(GUI), "INTERNAL_CALL_DoModalWindow")(id, ref rect, function, new GUIContent(), null, null, out value);
            else
                Bound<DoWindowCall>(typeof(GUI), "INTERNAL_CALL_DoWindow")(id, ref rect, function, new GUIContent(), null, null, false, out value);
            return value;
        }

        // A window declared without its function, then one through reflection whose arguments
        // are all defaults (the outside of the call only): each answer, and whether a window
        // exists after them.
        public static string DeclareWithoutFunction()
        {
            List<string> answers = new List<string>();
            foreach (bool modal in new bool[] { false, true })
            {
                try
                {
                    Declare(3, new Rect(0, 0, 10, 10), null, modal);
                    answers.Add("none");
                }
                catch (ArgumentNullException raised)
                {
                    answers.Add(raised.GetType().Name + " " + raised.ParamName);
                }
            }
            foreach (string name in new string[] { "INTERNAL_CALL_DoWindow", "INTERNAL_CALL_DoModalWindow" })
            {
                MethodInfo method = typeof(GUI).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
                ParameterInfo[] parameters = method.GetParameters();
                object[] arguments = new object[parameters.Length];
                for (int i = 0; i < parameters.Length; i++)
                {
                    Type type = parameters[i].ParameterType.IsByRef ? parameters[i].ParameterType.GetElementType() : parameters[i].ParameterType;
                    arguments[i] = type.IsValueType ? Activator.CreateInstance(type) : null;
                }
                try
                {
                    method.Invoke(null, arguments);
                    answers.Add("none");
                }
                catch (TargetInvocationException raised)
                {
                    answers.Add(raised.InnerException.GetType().Name);
                }
            }
            answers.Add(R(WindowRectOrNone(3)));
            return string.Join("|", answers.ToArray());
        }

        static Rect WindowRectOrNone(int id)
        {
            Rect value;
            Bound<IntToRect>(typeof(GUILayoutUtility), "Internal_GetWindowRect")(id, out value);
            return value;
        }

        public static void DragWindow(Rect rect)
        {
            Bound<RectRef>(typeof(GUI), "INTERNAL_CALL_DragWindow")(ref rect);
        }

        public static void DragOutside()
        {
            DragWindow(new Rect(0, 0, 10, 10));
        }

        public static void BeginWindows()
        {
            Bound<Plain>(typeof(GUI), "Internal_BeginWindows")();
        }

        public static void EndWindows()
        {
            Bound<Plain>(typeof(GUI), "Internal_EndWindows")();
        }

        public static int Depth()
        {
            return Bound<IntGet>(typeof(GUIUtility), "Internal_GetGUIDepth")();
        }

        public static string R(Rect r)
        {
            return Raised.F(r.x) + "," + Raised.F(r.y) + "," + Raised.F(r.width) + "," + Raised.F(r.height);
        }

        public static string WindowRect(int id)
        {
            return R(WindowRectOrNone(id));
        }

        public static void MoveWindow(int id, float x, float y, float w, float h)
        {
            Rect rect = new Rect(x, y, w, h);
            Bound<IntRectRef>(typeof(GUILayoutUtility), "INTERNAL_CALL_Internal_MoveWindow")(id, ref rect);
        }

        public static string WindowsBounds()
        {
            Rect value;
            Bound<RectOut>(typeof(GUILayoutUtility), "GetWindowsBounds")(out value);
            return R(value);
        }

        public static string HasModalWindow()
        {
            return GUIUtility.hasModalWindow ? "modal" : "none";
        }

        public static void BringToFront(int id)
        {
            GUI.BringWindowToFront(id);
        }

        public static void BringToBack(int id)
        {
            GUI.BringWindowToBack(id);
        }

        public static void Focus(int id)
        {
            GUI.FocusWindow(id);
        }

        // Outside every pass: "two fresh IDs differ|tooltip|focused name|page bars|depth".
        public static string OutsideAPass()
        {
            int first = GUIUtility.GetControlID(5, FocusType.Keyboard);
            int second = GUIUtility.GetControlID(5, FocusType.Keyboard);
            Rect rect = new Rect(0, 0, 1, 1);
            int third = Bound<IntRectIntCall>(typeof(GUIUtility), "INTERNAL_CALL_Internal_GetNextControlID2")(5, FocusType.Keyboard, ref rect);
            string tooltip = Bound<StringGet>(typeof(GUI), "Internal_GetTooltip")();
            string name = GUI.GetNameOfFocusedControl();
            return (second == first + 1 && third == second + 1 ? "fresh" : "same " + first + " " + second + " " + third) + "|" +
                   (tooltip == null ? "null" : "'" + tooltip + "'") + "|" + (name == null ? "null" : "'" + name + "'") + "|" +
                   Bound<BoolGet>(typeof(GUI), "get_usePageScrollbars")() + "|" + Depth();
        }

        delegate int IntRectIntCall(int hint, FocusType focus, ref Rect rect);

        // The tooltips set from code; "mouse|either" after a set, then after the pass the state keeps.
        public static string Tooltips(string text)
        {
            Bound<StringSet>(typeof(GUI), "Internal_SetTooltip")(text);
            string mouse = Bound<StringGet>(typeof(GUI), "Internal_GetMouseTooltip")();
            string either = Bound<StringGet>(typeof(GUI), "Internal_GetTooltip")();
            return (mouse ?? "null") + "|" + (either ?? "null");
        }

        // The calls that do nothing here, then the colours, flags and copy buffer set and read back.
        public static string StateRoundTrip()
        {
            Bound<Plain>(typeof(GUI), "InternalRepaintEditorWindow")();
            Bound<Plain>(typeof(GUIUtility), "UpdateUndoName")();
            Bound<Plain>(typeof(GUIUtility), "Internal_ExitGUI")();
            GUI.changed = true;
            GUI.enabled = false;
            GUI.depth = -3;
            GUIUtility.keyboardControl = 42;
            Bound<IntSet>(typeof(GUIUtility), "Internal_SetHotControl")(17);
            Bound<StringSet>(typeof(GUIUtility), "set_systemCopyBuffer")("copied");
            Bound<BoolSetter>(typeof(GUIUtility), "set_mouseUsed")(true);
            Bound<BoolSetter>(typeof(GUIUtility), "set_textFieldInput")(true);
            Color color = new Color(0.25f, 0.5f, 0.75f, 1);
            Bound<ColorRef>(typeof(GUI), "INTERNAL_set_backgroundColor")(ref color);
            Color read;
            Bound<ColorOut>(typeof(GUI), "INTERNAL_get_backgroundColor")(out read);
            Color plain;
            Bound<ColorOut>(typeof(GUI), "INTERNAL_get_color")(out plain);
            return GUI.changed + "|" + GUI.enabled + "|" + GUI.depth + "|" + GUIUtility.keyboardControl + "|" +
                   Bound<IntGet>(typeof(GUIUtility), "Internal_GetHotControl")() + "|" + Bound<StringGet>(typeof(GUIUtility), "get_systemCopyBuffer")() + "|" +
                   Bound<BoolGet>(typeof(GUIUtility), "get_mouseUsed")() + "|" + Bound<BoolGet>(typeof(GUIUtility), "get_textFieldInput")() + "|" +
                   Raised.F(read.r) + "," + Raised.F(read.b) + "|" + Raised.F(plain.g);
        }

        delegate void BoolSetter(bool value);
        delegate void ColorRef(ref Color value);
        delegate void ColorOut(out Color value);

        // "blend material|its shader|blit material|its shader|skin 1", as instance IDs (0 for none).
        public static string MaterialsAndSkins()
        {
            Material blend = Bound<MaterialGet>(typeof(GUI), "get_blendMaterial")();
            Material blit = Bound<MaterialGet>(typeof(GUI), "get_blitMaterial")();
            object skin1 = Bound<ObjectOf>(typeof(GUIUtility), "Internal_GetBuiltinSkin")(1);
            return ID(blend) + "|" + (blend == null ? 0 : ID(blend.shader)) + "|" + ID(blit) + "|" + (blit == null ? 0 : ID(blit.shader)) + "|" +
                   (skin1 == null ? "null" : "skin");
        }

        static int ID(RivizAdudiv.Object o)
        {
            return o == null ? 0 : o.GetInstanceID();
        }

        delegate Material MaterialGet();
    }

    // Declares its windows on every pass from a description, records what it and its window
    // functions see, and can use events of one type.
    public class GUIWindowProbe : MonoBehaviour
    {
        public string label = "";
        public int depth = 1;
        // "id x y w h" per window, ';' between; "modal" or "drag" may follow the numbers.
        public string windows = "";
        public int useType = -1;
        public int windowUseType = -1;
        // Runs its windows itself, between the window calls of an OnGUI.
        public bool nested;
        // Records the GUI depth (nesting) with each entry.
        public bool withDepth;

        static readonly Dictionary<int, Rect> s_Returned = new Dictionary<int, Rect>();
        readonly Dictionary<int, Rect> m_Rects = new Dictionary<int, Rect>();
        string m_Described;

        public static string Returned(int id)
        {
            Rect rect;
            return s_Returned.TryGetValue(id, out rect) ? GUIWindowCalls.R(rect) : "none";
        }

        string Entry(string name)
        {
            return name + (int)Event.current.type + (withDepth ? "@" + GUIWindowCalls.Depth() : "");
        }

        void OnGUI()
        {
            GUI.depth = depth;
            Recorder.Record(Entry(label));
            if (nested)
                GUIWindowCalls.BeginWindows();
            // As scripts do: each declaration passes the rect the last one returned, until the
            // description changes.
            bool described = windows != m_Described;
            m_Described = windows;
            foreach (string spec in windows.Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries))
            {
                string[] parts = spec.Trim().Split(' ');
                int id = int.Parse(parts[0], CultureInfo.InvariantCulture);
                if (described || !m_Rects.ContainsKey(id))
                    m_Rects[id] = new Rect(Num(parts[1]), Num(parts[2]), Num(parts[3]), Num(parts[4]));
                bool modal = Array.IndexOf(parts, "modal") >= 0;
                GUI.WindowFunction function = Window;
                if (Array.IndexOf(parts, "drag") >= 0)
                    function = DraggedWindow;
                else if (Array.IndexOf(parts, "throw") >= 0)
                    function = FailingWindow;
                Rect returned = GUIWindowCalls.Declare(id, m_Rects[id], function, modal);
                s_Returned[id] = returned;
                m_Rects[id] = returned;
            }
            if (nested)
                GUIWindowCalls.EndWindows();
            if ((int)Event.current.type == useType)
                Event.current.Use();
        }

        static float Num(string text)
        {
            return float.Parse(text, CultureInfo.InvariantCulture);
        }

        void Window(int id)
        {
            Recorder.Record(Entry("w" + id + ":"));
            if ((int)Event.current.type == windowUseType)
                Event.current.Use();
        }

        void FailingWindow(int id)
        {
            Recorder.Record(Entry("w" + id + ":"));
            throw new InvalidOperationException("window " + id + " failed");
        }

        void DraggedWindow(int id)
        {
            Recorder.Record(Entry("w" + id + ":"));
            // The whole window.
            GUI.DragWindow();
        }
    }
}
