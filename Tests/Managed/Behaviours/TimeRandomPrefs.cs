using System;
using System.Globalization;
using RivizAdudiv;

namespace DurozTests
{
    // Runs a script of Random operations once, from its first Update, and records one line per
    // operation in the form of Tests/Fixtures/random_reference.py.
    public class RandomScript : MonoBehaviour
    {
        public static int startSeed;
        public static string script = "";
        bool done;

        void Update()
        {
            if (done)
                return;
            done = true;
            RivizAdudiv.Random.seed = startSeed;
            foreach (string operation in script.Split(';'))
                Recorder.Record(RandomCalls.Run(operation.Trim()));
        }
    }

    public static class RandomCalls
    {
        public static void Prepare(int seed, string script)
        {
            RandomScript.startSeed = seed;
            RandomScript.script = script;
        }

        static string Bits(float value)
        {
            return ((uint)BitConverter.ToInt32(BitConverter.GetBytes(value), 0)).ToString("x8");
        }

        static string Bits(params float[] values)
        {
            string[] words = new string[values.Length];
            for (int i = 0; i < values.Length; i++)
                words[i] = Bits(values[i]);
            return string.Join(" ", words);
        }

        static float F(string text)
        {
            return float.Parse(text, CultureInfo.InvariantCulture);
        }

        static int I(string text)
        {
            return int.Parse(text, CultureInfo.InvariantCulture);
        }

        static string Results(string[] words)
        {
            switch (words[0])
            {
                case "value": return Bits(RivizAdudiv.Random.value);
                case "range": return Bits(RivizAdudiv.Random.Range(F(words[1]), F(words[2])));
                case "randomrangef": return Bits(RivizAdudiv.Random.RandomRange(F(words[1]), F(words[2])));
                case "int": return RivizAdudiv.Random.Range(I(words[1]), I(words[2])).ToString(CultureInfo.InvariantCulture);
                case "randomrange": return RivizAdudiv.Random.RandomRange(I(words[1]), I(words[2])).ToString(CultureInfo.InvariantCulture);
                case "seed": return RivizAdudiv.Random.seed.ToString(CultureInfo.InvariantCulture);
                case "setseed":
                    RivizAdudiv.Random.seed = I(words[1]);
                    return null;
                case "sphere":
                {
                    Vector3 v = RivizAdudiv.Random.insideUnitSphere;
                    return Bits(v.x, v.y, v.z);
                }
                case "onsphere":
                {
                    Vector3 v = RivizAdudiv.Random.onUnitSphere;
                    return Bits(v.x, v.y, v.z);
                }
                case "circle":
                {
                    Vector2 v = RivizAdudiv.Random.insideUnitCircle;
                    return Bits(v.x, v.y);
                }
                case "rotation":
                {
                    Quaternion q = RivizAdudiv.Random.rotation;
                    return Bits(q.x, q.y, q.z, q.w);
                }
                case "uniform":
                {
                    Quaternion q = RivizAdudiv.Random.rotationUniform;
                    return Bits(q.x, q.y, q.z, q.w);
                }
            }
            throw new ArgumentException("unknown operation " + words[0]);
        }

        public static string Run(string operation)
        {
            string results = Results(operation.Split(' '));
            string state = "x=" + ((uint)RivizAdudiv.Random.seed).ToString("x8");
            return results == null ? state : results + " " + state;
        }

        public static float Value()
        {
            return RivizAdudiv.Random.value;
        }

        public static float Range(float min, float max)
        {
            return RivizAdudiv.Random.Range(min, max);
        }

        public static Quaternion Rotation()
        {
            return RivizAdudiv.Random.rotation;
        }

        // The smallest and largest result of Range(int, int) over the draws, as "low high".
        public static string IntRangeSpan(int min, int max, int draws)
        {
            int low = int.MaxValue;
            int high = int.MinValue;
            for (int i = 0; i < draws; i++)
            {
                int value = RivizAdudiv.Random.Range(min, max);
                low = Math.Min(low, value);
                high = Math.Max(high, value);
            }
            return low + " " + high;
        }

        // Over the draws of each shape: the longest insideUnitSphere, the farthest onUnitSphere
        // length from 1, the longest insideUnitCircle, and how many rotations had a negative w.
        public static string ShapeBounds(int draws)
        {
            double inside = 0.0, onDeviation = 0.0, circle = 0.0;
            int negativeW = 0;
            for (int i = 0; i < draws; i++)
            {
                Vector3 a = RivizAdudiv.Random.insideUnitSphere;
                inside = Math.Max(inside, Math.Sqrt((double)a.x * a.x + (double)a.y * a.y + (double)a.z * a.z));
                Vector3 b = RivizAdudiv.Random.onUnitSphere;
                onDeviation = Math.Max(onDeviation, Math.Abs(Math.Sqrt((double)b.x * b.x + (double)b.y * b.y + (double)b.z * b.z) - 1.0));
                Vector2 c = RivizAdudiv.Random.insideUnitCircle;
                circle = Math.Max(circle, Math.Sqrt((double)c.x * c.x + (double)c.y * c.y));
                if (RivizAdudiv.Random.rotation.w < 0.0f)
                    negativeW++;
                if (RivizAdudiv.Random.rotationUniform.w < 0.0f)
                    negativeW++;
            }
            return string.Format(CultureInfo.InvariantCulture, "{0:R} {1:R} {2:R} {3}", inside, onDeviation, circle, negativeW);
        }
    }

    // Records the frame counters and the time since the level loaded in each Update.
    public class TimeRecorder : MonoBehaviour
    {
        void Update()
        {
            Recorder.Record(Time.frameCount + " " + Time.renderedFrameCount + " " + Time.timeSinceLevelLoad.ToString("R", CultureInfo.InvariantCulture));
        }
    }

    public static class TimeCalls
    {
        public static void Set(string name, float value)
        {
            switch (name)
            {
                case "fixedDeltaTime": Time.fixedDeltaTime = value; return;
                case "maximumDeltaTime": Time.maximumDeltaTime = value; return;
                case "timeScale": Time.timeScale = value; return;
                case "captureFramerate": Time.captureFramerate = (int)value; return;
            }
            throw new ArgumentException("unknown setting " + name);
        }

        public static float Get(string name)
        {
            switch (name)
            {
                case "time": return Time.time;
                case "timeSinceLevelLoad": return Time.timeSinceLevelLoad;
                case "deltaTime": return Time.deltaTime;
                case "fixedTime": return Time.fixedTime;
                case "unscaledTime": return Time.unscaledTime;
                case "unscaledDeltaTime": return Time.unscaledDeltaTime;
                case "fixedDeltaTime": return Time.fixedDeltaTime;
                case "maximumDeltaTime": return Time.maximumDeltaTime;
                case "smoothDeltaTime": return Time.smoothDeltaTime;
                case "timeScale": return Time.timeScale;
                case "frameCount": return Time.frameCount;
                case "renderedFrameCount": return Time.renderedFrameCount;
                case "realtimeSinceStartup": return Time.realtimeSinceStartup;
                case "captureFramerate": return Time.captureFramerate;
            }
            throw new ArgumentException("unknown value " + name);
        }
    }

    // Writes one preference of each kind and saves, from its first Update.
    public class PrefsWriter : MonoBehaviour
    {
        void Update()
        {
            PlayerPrefs.SetInt("count", -2147483648);
            PlayerPrefs.SetInt("best", 2147483647);
            PlayerPrefs.SetFloat("volume", 0.3f);
            PlayerPrefs.SetString("name", "Zoë");
            PlayerPrefs.Save();
        }
    }

    // Records what it reads of PrefsWriter's preferences in its Update.
    public class PrefsReader : MonoBehaviour
    {
        void Update()
        {
            Recorder.Record(PlayerPrefs.GetInt("count") + " " + PlayerPrefs.GetInt("best") + " " +
                            PlayerPrefs.GetFloat("volume").ToString("R", CultureInfo.InvariantCulture) + " " + PlayerPrefs.GetString("name"));
        }
    }

    public static class PrefsCalls
    {
        static string Outcome(Action set)
        {
            try
            {
                set();
                return "stored";
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
        }

        public static string SetInt(string key, int value)
        {
            return Outcome(() => PlayerPrefs.SetInt(key, value));
        }

        public static string SetFloat(string key, float value)
        {
            return Outcome(() => PlayerPrefs.SetFloat(key, value));
        }

        public static string SetString(string key, string value)
        {
            return Outcome(() => PlayerPrefs.SetString(key, value));
        }

        // What each getter makes of the key, with and without a default: "int int-with-7
        // float float-with-2.5 string string-with-none hasKey".
        public static string Read(string key)
        {
            return string.Join(" ", new string[] {
                PlayerPrefs.GetInt(key).ToString(CultureInfo.InvariantCulture),
                PlayerPrefs.GetInt(key, 7).ToString(CultureInfo.InvariantCulture),
                PlayerPrefs.GetFloat(key).ToString("R", CultureInfo.InvariantCulture),
                PlayerPrefs.GetFloat(key, 2.5f).ToString("R", CultureInfo.InvariantCulture),
                "[" + PlayerPrefs.GetString(key) + "]",
                "[" + PlayerPrefs.GetString(key, "none") + "]",
                PlayerPrefs.HasKey(key) ? "has" : "absent" });
        }

        public static void DeleteKey(string key)
        {
            PlayerPrefs.DeleteKey(key);
        }

        public static void DeleteAll()
        {
            PlayerPrefs.DeleteAll();
        }

        public static void Save()
        {
            PlayerPrefs.Save();
        }
    }
}
