using System.Collections.Generic;

namespace DurozTests
{
    // What the engine called, in order; a test takes the record back as one text.
    public static class Recorder
    {
        static readonly List<string> calls = new List<string>();

        public static void Record(string call)
        {
            lock (calls)
                calls.Add(call);
        }

        public static string Take()
        {
            lock (calls)
            {
                string all = string.Join(";", calls.ToArray());
                calls.Clear();
                return all;
            }
        }
    }
}
