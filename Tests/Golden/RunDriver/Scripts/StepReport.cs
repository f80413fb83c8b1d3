using System;
using System.Globalization;
using RivizAdudiv;

namespace DurozRunDriver
{
    // Writes what the run's later steps do to the game: where a tap comes down, the text a
    // keyboard it opens hands back (it also opens an address), and the application leaving and regaining the foreground.
    public class StepReport : MonoBehaviour
    {
        TouchScreenKeyboard keyboard;

        static string Number(float value)
        {
            return Mathf.RoundToInt(value).ToString(CultureInfo.InvariantCulture);
        }

        void Update()
        {
            for (int i = 0; i < Input.touchCount; i++)
            {
                Touch touch = Input.GetTouch(i);
                if (touch.phase != TouchPhase.Began)
                    continue;
                Console.WriteLine("RunDriver: touch at " + Number(touch.position.x) + " " + Number(touch.position.y));
                keyboard = TouchScreenKeyboard.Open("");
                Application.OpenURL("https://help.example/run-driver");
            }
            if (keyboard != null && keyboard.done)
            {
                Console.WriteLine("RunDriver: typed " + keyboard.text);
                keyboard = null;
            }
        }

        void OnApplicationPause(bool paused)
        {
            Console.WriteLine("RunDriver: paused " + paused);
        }
    }
}
