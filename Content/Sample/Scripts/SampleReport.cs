using System.Globalization;
using RivizAdudiv;

namespace DurozSample
{
    // How the sample's behaviours write numbers: the shortest text that reads back as the same
    // float, so that a test can compare what was printed exactly.
    static class SampleReport
    {
        public static string Number(float value)
        {
            return value.ToString("R", CultureInfo.InvariantCulture);
        }

        public static string Vector(Vector3 value)
        {
            return "(" + Number(value.x) + ", " + Number(value.y) + ", " + Number(value.z) + ")";
        }

        public static string Rotation(Quaternion value)
        {
            return "(" + Number(value.x) + ", " + Number(value.y) + ", " + Number(value.z) + ", " + Number(value.w) + ")";
        }
    }
}
