using System;
using RivizAdudiv;

namespace DurozUIInput
{
    // Writes "UIInput: frame:object:message(argument)" for each notification its object receives. With
    // mirror set it becomes the UI camera's mirror and gets a copy of every notification sent to
    // any other object.
    public class EventRecorder : MonoBehaviour
    {
        public bool mirror;

        void Awake()
        {
            if (mirror)
                UICamera.eventMirror = gameObject;
        }

        void Write(string message, string argument)
        {
            Console.WriteLine("UIInput: " + Time.frameCount + ":" + name + ":" + message + "(" + argument + ")");
        }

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
    }
}
