using System;
using System.Runtime.CompilerServices;
using RivizAdudiv;

namespace DurozTests
{
    // Records the GUI event each OnGUI sees as label and type code; sets its GUI depth through
    // the test's native call, uses the events of one type, and can end its pass with an exception.
    public class GUIEventProbe : MonoBehaviour
    {
        public string label = "";
        public int depth = 1;
        public int useType = -1;
        // 1: an error after the use, 2: the exception that ends a pass quietly.
        public int failure;

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetGUIDepth(int depth);

        void OnGUI()
        {
            Event current = Event.current;
            SetGUIDepth(depth);
            Recorder.Record(label + (int)current.type);
            if ((int)current.type == useType)
                current.Use();
            if (failure == 1)
                throw new InvalidOperationException("OnGUI of " + label + " failed");
            if (failure == 2)
                throw new GUIExitException();
        }
    }
}
