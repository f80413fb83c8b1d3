using System;

namespace RivizAdudiv
{
    public class GUIUtility
    {
        // The engine brackets every OnGUI call of a behaviour with these. The skin and the
        // layout cache they select come with the skins and the layout.
        static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
        {
        }

        static void EndGUI(int layoutType)
        {
        }

        // True when the exception only ended the pass early: it is not reported.
        static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            return exception is GUIExitException || exception.InnerException is GUIExitException;
        }
    }

    // Thrown to end the current GUI pass at once, without an error.
    public sealed class GUIExitException : Exception
    {
    }
}
