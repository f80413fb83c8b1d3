using System;
using System.Globalization;

namespace DurozTests
{
    // Methods that show what arrived: every argument kind the engine passes, and each kind back.
    public static class Arguments
    {
        public static string Describe(bool flag, int number, float ratio, string text, object item, int[] values)
        {
            return string.Format(CultureInfo.InvariantCulture, "{0}|{1}|{2}|{3}|{4}|{5}",
                flag, number, ratio.ToString("R", CultureInfo.InvariantCulture), text ?? "null",
                item == null ? "null" : item.GetType().Name, values == null ? "null" : string.Join(",", Array.ConvertAll(values, v => v.ToString(CultureInfo.InvariantCulture))));
        }

        public static bool Not(bool value)
        {
            return !value;
        }

        public static int Add(int a, int b)
        {
            return a + b;
        }

        public static float Half(float value)
        {
            return value / 2;
        }

        public static string Echo(string text)
        {
            return text;
        }

        public static int Sum(int[] values)
        {
            int sum = 0;
            foreach (int value in values)
                sum += value;
            return sum;
        }

        public static string Ten(int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9)
        {
            return string.Join(",", new[] { a0, a1, a2, a3, a4, a5, a6, a7, a8, a9 });
        }

        public static string TakesBase(BaseBehaviour behaviour)
        {
            return behaviour == null ? "null" : behaviour.Describe();
        }

        public static void OneParameter(int value)
        {
            Recorder.Record("OneParameter(" + value + ")");
        }

        public static string TakesText(string text)
        {
            return text;
        }

        public static string Shape(Array array)
        {
            string shape = array.GetType().GetElementType().Name + " rank " + array.Rank + ":";
            for (int i = 0; i < array.Rank; i++)
                shape += (i == 0 ? "" : "x") + array.GetLength(i);
            return shape;
        }

        public static object BoxedTrue()
        {
            return true;
        }

        public static object BoxedFalse()
        {
            return false;
        }

        public static object BoxedOne()
        {
            return 1;
        }
    }
}
