using System.Collections.Generic;
using RivizAdudiv;

namespace DurozTests
{
    // What the social components' probes share: the callbacks a case's modes made, and whether
    // a mode's object is still there.
    public static class SocialProbe
    {
        static readonly List<string> s_Callbacks = new List<string>();

        public static void Record(string callback)
        {
            s_Callbacks.Add(callback);
        }

        // Every callback since the last call, one a line.
        public static string TakeCallbacks()
        {
            string all = string.Join("\n", s_Callbacks.ToArray());
            s_Callbacks.Clear();
            return all;
        }

        public static string ModeObject(string objectName)
        {
            return "object=" + (GameObject.Find(objectName) != null) + " input=" + UICamera.inputEnabled;
        }
    }
}
