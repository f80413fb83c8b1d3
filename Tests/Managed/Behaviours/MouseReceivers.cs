using System;
using RivizAdudiv;

namespace DurozTests
{
    // Records every mouse message with its object's name: "<name>.<message>".
    public class MouseRecorder : MonoBehaviour
    {
        void Note(string message) { Recorder.Record(gameObject.name + "." + message); }
        void OnMouseDown() { Note("Down"); }
        void OnMouseUpAsButton() { Note("UpAsButton"); }
        void OnMouseUp() { Note("Up"); }
        void OnMouseDrag() { Note("Drag"); }
        void OnMouseEnter() { Note("Enter"); }
        void OnMouseOver() { Note("Over"); }
        void OnMouseExit() { Note("Exit"); }
    }

    // Throws from the press; the later messages still arrive.
    public class MouseThrower : MonoBehaviour
    {
        void OnMouseDown() { throw new InvalidOperationException("pressed"); }
        void OnMouseEnter() { Recorder.Record(gameObject.name + ".Enter"); }
    }

    // A button that removes itself when clicked.
    public class MouseSelfDestroyingButton : MonoBehaviour
    {
        void OnMouseUpAsButton()
        {
            Recorder.Record(gameObject.name + ".UpAsButton");
            DestroyImmediate(gameObject);
        }
        void OnMouseUp() { Recorder.Record(gameObject.name + ".Up"); }
    }
}
