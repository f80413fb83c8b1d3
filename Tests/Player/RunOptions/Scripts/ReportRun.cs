using System;
using System.Globalization;
using RivizAdudiv;

namespace DurozRunOptions
{
    // Writes the screen the run has and the first values the engine's Random draws.
    public class ReportRun : MonoBehaviour
    {
        void Start()
        {
            Console.WriteLine("RunOptions: screen " + Screen.width + " " + Screen.height);
            Console.WriteLine("RunOptions: random " + RivizAdudiv.Random.value.ToString("R", CultureInfo.InvariantCulture) + " " +
                RivizAdudiv.Random.value.ToString("R", CultureInfo.InvariantCulture) + " " + RivizAdudiv.Random.Range(0, 1000000));
        }
    }
}
