using System;
using RivizAdudiv;

namespace DurozSample
{
    // An immediate-mode label and button in the frame's lower right corner: each press of the
    // button counts on the label and says so once.
    public class SampleGUI : MonoBehaviour
    {
        int taps;

        void Awake()
        {
            // Placed by hand: no layout pass is needed.
            useGUILayout = false;
        }

        void OnGUI()
        {
            GUI.Label(new Rect(250, 400, 66, 24), "Taps: " + taps);
            if (GUI.Button(new Rect(250, 428, 66, 40), "Tap"))
            {
                taps++;
                Console.WriteLine("SampleGUI: pressed");
            }
        }
    }
}
