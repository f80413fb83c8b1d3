using System.Collections.Generic;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // The on-screen debug log's lines and objects.
    public static class DebugLogProbe
    {
        static List<string> Lines()
        {
            return (List<string>)typeof(UIDebugLog).GetField("lines", BindingFlags.NonPublic | BindingFlags.Static).GetValue(null);
        }

        static int Objects()
        {
            return Object.FindObjectsOfType(typeof(UIDebugLog)).Length;
        }

        // After logging lines from..to: "count first last objects".
        public static string Log(int from, int to)
        {
            for (int i = from; i <= to; i++)
                UIDebugLog.Log("line " + i);
            List<string> lines = Lines();
            return lines.Count + " " + (lines.Count > 0 ? lines[0] + " " + lines[lines.Count - 1] : "-") + " " + Objects();
        }

        public static void DestroyLogObject()
        {
            foreach (Object log in Object.FindObjectsOfType(typeof(UIDebugLog)))
                Object.DestroyImmediate(((UIDebugLog)log).gameObject);
        }
    }
}
