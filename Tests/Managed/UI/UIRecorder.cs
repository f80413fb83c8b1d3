using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Writes "object:message(argument)" lines of what its object receives, in order: its enables,
    // the UI camera's notifications and two messages of the tests.
    public class UIRecorder : MonoBehaviour
    {
        static readonly StringBuilder s_Lines = new StringBuilder();

        public static string Take()
        {
            string lines = s_Lines.ToString();
            s_Lines.Length = 0;
            return lines;
        }

        // Each line also names the UI camera dispatching (or "none") while this is set.
        public static bool noteEventCamera;

        void Write(string message, string argument)
        {
            s_Lines.Append(name).Append(':').Append(message).Append('(').Append(argument).Append(')');
            if (noteEventCamera)
                s_Lines.Append(" @").Append(UICamera.eventCamera != null ? UICamera.eventCamera.name : "none");
            s_Lines.Append('\n');
        }

        // The UI camera's notifications.
        void HoverChanged(bool state) { Write("HoverChanged", state.ToString()); }
        void PressChanged(bool state) { Write("PressChanged", state.ToString()); }
        void Tapped() { Write("Tapped", ""); }
        void DoubleTapped() { Write("DoubleTapped", ""); }
        void SelectionChanged(bool state) { Write("SelectionChanged", state.ToString()); }
        void Dragged(Vector2 delta) { Write("Dragged", delta.x.ToString("R") + "," + delta.y.ToString("R")); }
        void DropReceived(GameObject dropped) { Write("DropReceived", dropped != null ? dropped.name : "none"); }
        void TextTyped(string text) { Write("TextTyped", text); }
        void WheelScrolled(float delta) { Write("WheelScrolled", delta.ToString("R")); }
        void KeyNavigated(KeyCode key) { Write("KeyNavigated", ((int)key).ToString()); }
        void TooltipChanged(bool state) { Write("TooltipChanged", state.ToString()); }
        void Submitted() { Write("Submitted", ""); }

        void OnEnable()
        {
            Write("OnEnable", "");
        }

        void OnDisable()
        {
            Write("OnDisable", "");
        }

        void Ping()
        {
            Write("Ping", "");
        }

        void Tell(object argument)
        {
            Write("Tell", argument != null ? argument.ToString() : "none");
        }
    }
}
