using System;
using RivizAdudiv;

namespace DurozUIScreen
{
    // The UI camera's mirror: writes the notifications sent to other objects, a line each.
    public class MirrorRecorder : MonoBehaviour
    {
        void Awake()
        {
            UICamera.eventMirror = gameObject;
        }

        void PressChanged(bool state) { Console.WriteLine("Mirror: PressChanged(" + state + ")"); }
        void SelectionChanged(bool state) { Console.WriteLine("Mirror: SelectionChanged(" + state + ")"); }
        void Tapped() { Console.WriteLine("Mirror: Tapped"); }
    }
}
