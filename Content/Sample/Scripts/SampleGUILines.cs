using System;
using RivizAdudiv;

namespace DurozSample
{
    // Three automatic-layout labels stacked from the top left corner; on its first repaint it
    // says where the layout put the last one.
    public class SampleGUILines : MonoBehaviour
    {
        bool told;

        void OnGUI()
        {
            GUILayout.Label("Row 1");
            GUILayout.Label("Row 2");
            GUILayout.Label("Row 3");
            if (!told && Event.current.type == EventType.Repaint)
            {
                Rect last = GUILayoutUtility.GetLastRect();
                Console.WriteLine("SampleGUILines: last label at " + last.x + "," + last.y + " " + last.width + "x" + last.height);
                told = true;
            }
        }
    }
}
