using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Notification hooks on named objects, their callbacks writing "callback(object,argument)"
    // lines; and a character filter on a text entry.
    public static class HooksProbe
    {
        static readonly StringBuilder s_Lines = new StringBuilder();

        static void Write(string callback, GameObject go, object argument)
        {
            s_Lines.Append(callback).Append('(').Append(go.name);
            if (argument != null)
                s_Lines.Append(',').Append(argument is GameObject ? ((GameObject)argument).name : argument.ToString());
            s_Lines.Append(")\n");
        }

        // "same components": whether two Gets answer one component, and how many the object has.
        public static string GetTwice(string name)
        {
            GameObject go = new GameObject(name);
            UIEventHooks first = UIEventHooks.Get(go);
            UIEventHooks second = UIEventHooks.Get(go);
            return (first == second) + " " + go.GetComponents<UIEventHooks>().Length;
        }

        public static void InstallAll(string name)
        {
            UIEventHooks hooks = UIEventHooks.Get(GameObject.Find(name));
            hooks.onSubmitted = go => Write("submitted", go, null);
            hooks.onTapped = go => Write("tapped", go, null);
            hooks.onDoubleTapped = go => Write("doubleTapped", go, null);
            hooks.onHoverChanged = (go, state) => Write("hover", go, state);
            hooks.onPressChanged = (go, state) => Write("press", go, state);
            hooks.onSelectionChanged = (go, state) => Write("selection", go, state);
            hooks.onWheelScrolled = (go, delta) => Write("wheel", go, delta);
            hooks.onDragged = (go, delta) => Write("dragged", go, delta.x + ";" + delta.y);
            hooks.onDropReceived = (go, other) => Write("drop", go, other);
            hooks.onTextTyped = (go, text) => Write("typed", go, text);
        }

        public static void ReplaceTapped(string name)
        {
            UIEventHooks.Get(GameObject.Find(name)).onTapped = go => Write("tappedAgain", go, null);
        }

        // Every notification once, through the UI camera's delivery, then KeyNavigated and
        // TooltipChanged, which no hook answers.
        public static string SendAll(string name)
        {
            GameObject go = GameObject.Find(name);
            GameObject other = new GameObject("Other");
            UICamera.Dispatch(go, "Submitted", null);
            UICamera.Dispatch(go, "Tapped", null);
            UICamera.Dispatch(go, "DoubleTapped", null);
            UICamera.Dispatch(go, "HoverChanged", true);
            UICamera.Dispatch(go, "PressChanged", true);
            UICamera.Dispatch(go, "PressChanged", false);
            UICamera.Dispatch(go, "SelectionChanged", false);
            UICamera.Dispatch(go, "WheelScrolled", 0.5f);
            UICamera.Dispatch(go, "Dragged", new Vector2(3f, -4f));
            UICamera.Dispatch(go, "DropReceived", other);
            UICamera.Dispatch(go, "TextTyped", "ab");
            UICamera.Dispatch(go, "KeyNavigated", KeyCode.UpArrow);
            UICamera.Dispatch(go, "TooltipChanged", true);
            Object.DestroyImmediate(other);
            string lines = s_Lines.ToString();
            s_Lines.Length = 0;
            return lines;
        }

        static UICharFilter s_Filter;

        // An entry with a validator of its own and an Integer filter, before the filter's Start.
        public static void MakeFilteredEntry()
        {
            GameObject go = new GameObject("Entry");
            UITextEntry entry = go.AddComponent<UITextEntry>();
            entry.validator = (text, c) => 'x';
            s_Filter = go.AddComponent<UICharFilter>();
            s_Filter.rule = UICharFilterRule.Integer;
        }

        // What the entry's validator makes of "a", "5" and "-" after "": one character each,
        // '0' for a dropped one.
        public static string Validate()
        {
            UITextEntry entry = s_Filter.GetComponent<UITextEntry>();
            StringBuilder results = new StringBuilder();
            foreach (char c in "a5-")
            {
                char result = entry.validator("", c);
                results.Append(result == 0 ? '0' : result);
            }
            return results.ToString();
        }

        public static void SetFilterEnabled(bool enabled)
        {
            s_Filter.enabled = enabled;
        }
    }
}
