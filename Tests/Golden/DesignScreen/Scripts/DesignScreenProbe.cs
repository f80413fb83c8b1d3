using System;
using System.Collections;
using System.Globalization;
using RivizAdudiv;

namespace DurozDesignScreen
{
    // Goes to the game's start scene and, once its 2D camera is set up, writes the design size,
    // the camera's viewport and place and the background camera behind it.
    public class DesignScreenProbe : MonoBehaviour
    {
        static string F(float value)
        {
            return value.ToString("0.######", CultureInfo.InvariantCulture);
        }

        IEnumerator Start()
        {
            DontDestroyOnLoad(gameObject);
            Application.LoadLevel(GameNames.Scenes.Start);
            GameObject found = null;
            while (found == null || ScreenSetup.DesignSize.y == 0f)
            {
                yield return null;
                found = GameObject.Find(GameNames.Objects.StartCamera);
            }
            Camera view = found.GetComponent<Camera>();
            Rect r = view.rect;
            Console.WriteLine("DesignScreen: screen " + Screen.width + "x" + Screen.height + " design " + F(ScreenSetup.DesignSize.x) + "x" + F(ScreenSetup.DesignSize.y));
            Console.WriteLine("DesignScreen: rect " + F(r.x) + "," + F(r.y) + "," + F(r.width) + "," + F(r.height));
            Vector3 p = view.transform.position;
            Console.WriteLine("DesignScreen: camera at " + F(p.x) + "," + F(p.y) + "," + F(p.z) + " orthographic " + view.orthographic + " size " + F(view.orthographicSize));
            yield return null;
            GameObject behind = GameObject.Find(ScreenSetup.BackgroundCameraName);
            Camera bars = behind.GetComponent<Camera>();
            Console.WriteLine("DesignScreen: background depth " + bars.depth.ToString("R", CultureInfo.InvariantCulture) + " clear " + bars.clearFlags + " colour " + F(bars.backgroundColor.r) + "," + F(bars.backgroundColor.g) + "," + F(bars.backgroundColor.b) + " mask " + bars.cullingMask + " under " + behind.transform.parent.name);
            GameObject.Find("DesignScreenProbe").name = "Reported";
        }
    }
}
