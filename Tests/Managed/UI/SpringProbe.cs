using System.Globalization;
using RivizAdudiv;

namespace DurozTests
{
    // A spring on an object "Sprung" that records its messages.
    public static class SpringProbe
    {
        static GameObject s_Object;
        static SpringPosition s_Spring;
        static int s_Done;

        static string F(float value)
        {
            return value.ToString("R", CultureInfo.InvariantCulture);
        }

        // The object at local x = start, then Begin towards x = target.
        public static void Begin(float start, float target, float strength, bool realTime)
        {
            if (s_Object == null)
            {
                s_Object = new GameObject("Sprung");
                s_Object.AddComponent<UIRecorder>();
                s_Object.transform.localPosition = new Vector3(start, 0f, 0f);
                UIRecorder.Take();
            }
            s_Spring = SpringPosition.Begin(s_Object, new Vector3(target, 0f, 0f), strength);
            s_Spring.useRealTime = realTime;
            s_Spring.onDone = spring => s_Done++;
            s_Spring.doneReceiver = s_Object;
            s_Spring.doneMessage = "Tell";
        }

        // A second Begin, leaving the callback as Begin leaves it.
        public static void Restart(float target, float strength)
        {
            SpringPosition.Begin(s_Object, new Vector3(target, 0f, 0f), strength);
        }

        public static void InWorldSpace(float parentX)
        {
            GameObject parent = new GameObject("Parent");
            parent.transform.position = new Vector3(parentX, 0f, 0f);
            Vector3 world = s_Object.transform.position;
            s_Object.transform.parent = parent.transform;
            s_Object.transform.position = world;
            s_Spring.inWorldSpace = true;
        }

        public static void SetTimeScale(float scale)
        {
            Time.timeScale = scale;
        }

        // "x localX threshold strength target enabled callbackSet".
        public static string State()
        {
            return F(s_Object.transform.position.x) + " " + F(s_Object.transform.localPosition.x) + " " + F(s_Spring.threshold) + " " +
                F(s_Spring.strength) + " " + F(s_Spring.target.x) + " " + s_Spring.enabled + " " + (s_Spring.onDone != null);
        }

        public static void Clear()
        {
            Object.DestroyImmediate(s_Object);
            s_Object = null;
            s_Spring = null;
        }

        public static string Reports()
        {
            string text = s_Done + "\n" + UIRecorder.Take();
            s_Done = 0;
            return text;
        }
    }
}
