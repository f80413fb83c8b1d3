using System;
using System.Collections;
using System.Globalization;
using RivizAdudiv;

namespace DurozRunDriver
{
    // Fetches a file from the server the run names (the host of its settings address), then
    // shows a quad and writes what it got, the screen and the first draw of the seeded Random.
    public class FetchGreeting : MonoBehaviour
    {
        IEnumerator Start()
        {
            Uri settings = new Uri(Environment.GetEnvironmentVariable("DUROZ_SETTINGS_ADDRESS"));
            WWW download = new WWW("http://" + settings.Authority + "/data/hello.txt");
            yield return download;
            Console.WriteLine("RunDriver: got " + (download.error ?? download.text));
            Console.WriteLine("RunDriver: screen " + Screen.width + " " + Screen.height);
            Console.WriteLine("RunDriver: random " + RivizAdudiv.Random.Range(0, 1000000).ToString(CultureInfo.InvariantCulture));
            GameObject shown = GameObject.CreatePrimitive(PrimitiveType.Cube);
            shown.name = "Loaded";
            shown.transform.rotation = Quaternion.Euler(30f, 45f, 0f);
        }
    }
}
