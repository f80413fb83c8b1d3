using System;

namespace RivizAdudiv
{
    public class GUIUtility
    {
        // The engine brackets every OnGUI call with these; the layout they set up arrives with
        // the immediate-mode GUI.
        static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
        {
            throw new NotImplementedException("GUIUtility.BeginGUI arrives with the immediate-mode GUI");
        }

        static void EndGUI(int layoutType)
        {
            throw new NotImplementedException("GUIUtility.EndGUI arrives with the immediate-mode GUI");
        }
    }
}
