using System;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // Gradients as behaviour code uses them.
    public static class GradientCalls
    {
        static Color Grey(float value)
        {
            Color color;
            color.r = color.g = color.b = value;
            color.a = 1.0f;
            return color;
        }

        // Black at 0 to white at 1, so the two ends differ.
        static Gradient Ramp()
        {
            Gradient gradient = new Gradient();
            gradient.colorKeys = new GradientColorKey[] { new GradientColorKey(Grey(0.0f), 0.0f), new GradientColorKey(Grey(1.0f), 1.0f) };
            return gradient;
        }

        // r, g, b, a, time of each colour key.
        public static float[] ColorKeys(Gradient gradient)
        {
            GradientColorKey[] keys = gradient.colorKeys;
            float[] values = new float[keys.Length * 5];
            for (int i = 0; i < keys.Length; i++)
            {
                values[5 * i] = keys[i].color.r;
                values[5 * i + 1] = keys[i].color.g;
                values[5 * i + 2] = keys[i].color.b;
                values[5 * i + 3] = keys[i].color.a;
                values[5 * i + 4] = keys[i].time;
            }
            return values;
        }

        // alpha, time of each alpha key.
        public static float[] AlphaKeys(Gradient gradient)
        {
            GradientAlphaKey[] keys = gradient.alphaKeys;
            float[] values = new float[keys.Length * 2];
            for (int i = 0; i < keys.Length; i++)
            {
                values[2 * i] = keys[i].alpha;
                values[2 * i + 1] = keys[i].time;
            }
            return values;
        }

        public static float[] NewColorKeys()
        {
            return ColorKeys(new Gradient());
        }

        public static float[] NewAlphaKeys()
        {
            return AlphaKeys(new Gradient());
        }

        // The ramp's colours at the two times, "<a>|<b>".
        public static string EvaluatedAt(float a, float b)
        {
            Gradient gradient = Ramp();
            return gradient.Evaluate(a).ToString() + "|" + gradient.Evaluate(b).ToString();
        }

        // A colour key of the given grey at the given time, then white at 1, read back.
        public static float[] ColorKeyRead(float grey, float time)
        {
            Gradient gradient = new Gradient();
            gradient.colorKeys = new GradientColorKey[] { new GradientColorKey(Grey(grey), time), new GradientColorKey(Grey(1.0f), 1.0f) };
            return ColorKeys(gradient);
        }

        static GradientColorKey[] ColorKeysOf(int count)
        {
            if (count < 0)
                return null;
            GradientColorKey[] keys = new GradientColorKey[count];
            for (int i = 0; i < count; i++)
                keys[i] = new GradientColorKey(Grey(0.25f), i / 10.0f);
            return keys;
        }

        static GradientAlphaKey[] AlphaKeysOf(int count)
        {
            if (count < 0)
                return null;
            GradientAlphaKey[] keys = new GradientAlphaKey[count];
            for (int i = 0; i < count; i++)
                keys[i] = new GradientAlphaKey(0.5f, i / 10.0f);
            return keys;
        }

        // The ramp given keys through one of the three setters ("colors", "alphas", "both");
        // a count of -1 is a null array: "<colour key count>|<alpha key count>|<first colour r>|<first alpha>".
        public static string KeysAfter(string setter, int colors, int alphas)
        {
            Gradient gradient = Ramp();
            switch (setter)
            {
                case "colors": gradient.colorKeys = ColorKeysOf(colors); break;
                case "alphas": gradient.alphaKeys = AlphaKeysOf(alphas); break;
                case "both": gradient.SetKeys(ColorKeysOf(colors), AlphaKeysOf(alphas)); break;
            }
            GradientColorKey[] colorKeys = gradient.colorKeys;
            GradientAlphaKey[] alphaKeys = gradient.alphaKeys;
            return colorKeys.Length + "|" + alphaKeys.Length + "|" + colorKeys[0].color.r + "|" + alphaKeys[0].alpha;
        }

        // After its native value is released, twice: what each call raises, "; "-separated.
        public static string CallsWithoutNativeValue()
        {
            Gradient gradient = new Gradient();
            MethodInfo cleanup = typeof(Gradient).GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance);
            cleanup.Invoke(gradient, null);
            cleanup.Invoke(gradient, null);
            string raised = "";
            for (int call = 0; call < 6; call++)
            {
                try
                {
                    switch (call)
                    {
                        case 0: gradient.Evaluate(0.5f); break;
                        case 1: { GradientColorKey[] keys = gradient.colorKeys; break; }
                        case 2: gradient.colorKeys = ColorKeysOf(2); break;
                        case 3: { GradientAlphaKey[] keys = gradient.alphaKeys; break; }
                        case 4: gradient.alphaKeys = AlphaKeysOf(2); break;
                        case 5: gradient.SetKeys(ColorKeysOf(2), AlphaKeysOf(2)); break;
                    }
                    raised += "none; ";
                }
                catch (Exception exception)
                {
                    raised += exception.GetType().Name + " " + exception.Message + "; ";
                }
            }
            return raised;
        }
    }
}
