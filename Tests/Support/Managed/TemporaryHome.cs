using System;
using System.IO;

namespace DurozTests
{
    // A home of the fixture's own: the engine takes the application's folders from the data home
    // of the environment, and the game's cache folder is fixed at its first use in a process, so
    // a fixture points it here before anything asks for a folder.
    public static class TemporaryHome
    {
        public static string Make(string name)
        {
            string home = Path.Combine(Path.GetTempPath(), "duroz-" + name + "-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(home);
            Environment.SetEnvironmentVariable("XDG_DATA_HOME", home);
            return home;
        }

        public static void Remove(string home)
        {
            Directory.Delete(home, true);
        }
    }
}
