using System;
using System.Globalization;
using RivizAdudiv;

namespace DurozTests
{
    // Computes with every public member of the math value types on its first frame and logs one
    // line per call: "Type.member: value", with "[n]" after the member for its n-th overload and
    // words after a blank for a further case of one.
    // Floats are written so that they read back exactly.
    public partial class MathReport : MonoBehaviour
    {
        static string Show(object value)
        {
            if (value is float)
                return ((float)value).ToString("R", CultureInfo.InvariantCulture);
            if (value is Vector2)
            {
                Vector2 v = (Vector2)value;
                return "(" + Show(v.x) + ", " + Show(v.y) + ")";
            }
            if (value is Vector3)
            {
                Vector3 v = (Vector3)value;
                return "(" + Show(v.x) + ", " + Show(v.y) + ", " + Show(v.z) + ")";
            }
            if (value is Quaternion)
            {
                Quaternion q = (Quaternion)value;
                return "(" + Show(q.x) + ", " + Show(q.y) + ", " + Show(q.z) + ", " + Show(q.w) + ")";
            }
            if (value is Color)
            {
                Color c = (Color)value;
                return "(" + Show(c.r) + ", " + Show(c.g) + ", " + Show(c.b) + ", " + Show(c.a) + ")";
            }
            if (value is Color32)
            {
                Color32 c = (Color32)value;
                return "(" + c.r + ", " + c.g + ", " + c.b + ", " + c.a + ")";
            }
            if (value is Vector4)
            {
                Vector4 v = (Vector4)value;
                return "(" + Show(v.x) + ", " + Show(v.y) + ", " + Show(v.z) + ", " + Show(v.w) + ")";
            }
            if (value is Matrix4x4)
            {
                Matrix4x4 m = (Matrix4x4)value;
                return Show(m.GetRow(0)) + " " + Show(m.GetRow(1)) + " " + Show(m.GetRow(2)) + " " + Show(m.GetRow(3));
            }
            if (value is Rect)
            {
                Rect r = (Rect)value;
                return "(" + Show(r.x) + ", " + Show(r.y) + ", " + Show(r.width) + ", " + Show(r.height) + ")";
            }
            if (value is Bounds)
                return Show(((Bounds)value).center) + " " + Show(((Bounds)value).extents);
            if (value is Ray)
                return Show(((Ray)value).origin) + " " + Show(((Ray)value).direction);
            if (value is Ray2D)
                return Show(((Ray2D)value).origin) + " " + Show(((Ray2D)value).direction);
            if (value is Plane)
                return Show(((Plane)value).normal) + " " + Show(((Plane)value).distance);
            return Convert.ToString(value, CultureInfo.InvariantCulture);
        }

        static void Report(string label, object value)
        {
            Debug.Log(label + ": " + Show(value));
        }

        // Functions of one float at one argument, one line each.
        static void ReportAt(float argument, params Func<float, float>[] functions)
        {
            foreach (Func<float, float> function in functions)
                Report(function.Method.DeclaringType.Name + "." + function.Method.Name, function(argument));
        }

        // Static properties of a type, one line each.
        static void ReportProperties(Type type, params string[] names)
        {
            foreach (string name in names)
                Report(type.Name + ".get_" + name, type.GetProperty(name).GetValue(null, null));
        }

        // The exception's type, or "none".
        static string Raises(Action action)
        {
            try
            {
                action();
            }
            catch (Exception exception)
            {
                return exception.GetType().Name;
            }
            return "none";
        }

        void Start()
        {
            ReportMathf();
            ReportVector2();
            ReportVector3();
            ReportQuaternion();
            ReportColors();
            ReportVector4();
            ReportMatrix4x4();
            ReportRect();
            ReportBounds();
            ReportRays();
            ReportPlane();
        }

        static void ReportMathf()
        {
            ReportAt(0.5f, Mathf.Sin, Mathf.Cos, Mathf.Tan, Mathf.Asin, Mathf.Acos, Mathf.Atan, Mathf.GammaToLinearSpace,
                     Mathf.LinearToGammaSpace);
            ReportAt(-0.5f, Mathf.Ceil, Mathf.Floor);
            Report("Mathf.Atan2", Mathf.Atan2(1f, -1f));
            Report("Mathf.Sqrt", Mathf.Sqrt(-1f));
            Report("Mathf.Pow", Mathf.Pow(2f, 10f));
            Report("Mathf.Exp", Mathf.Exp(1f));
            Report("Mathf.Log", Mathf.Log(8f, 2f));
            Report("Mathf.Log[2]", Mathf.Log(1f));
            Report("Mathf.Log10", Mathf.Log10(1000f));
            Report("Mathf.Round", Mathf.Round(2.5f));
            Report("Mathf.CeilToInt", Mathf.CeilToInt(1e10f));
            Report("Mathf.FloorToInt", Mathf.FloorToInt(float.NaN));
            Report("Mathf.RoundToInt", Mathf.RoundToInt(-2.5f));
            Report("Mathf.Abs", Mathf.Abs(-3.5f));
            Report("Mathf.Abs[2]", Raises(() => Mathf.Abs(int.MinValue)));
            Report("Mathf.Min", Mathf.Min(float.NaN, 1f));
            Report("Mathf.Min[2]", Mathf.Min(3, -4));
            Report("Mathf.Min[3]", Mathf.Min(3f, -1f, 2f));
            Report("Mathf.Min[4]", Mathf.Min(new int[0]));
            Report("Mathf.Max", Mathf.Max(1f, 2f));
            Report("Mathf.Max[2]", Mathf.Max(3, -4));
            Report("Mathf.Max[3]", Mathf.Max(3f, -1f, 7f));
            Report("Mathf.Max[4]", Raises(() => Mathf.Max((int[])null)));
            Report("Mathf.Sign", Mathf.Sign(-0f));
            Report("Mathf.Clamp", Mathf.Clamp(5f, 10f, 0f));
            Report("Mathf.Clamp[2]", Mathf.Clamp(15, 10, 0));
            Report("Mathf.Clamp01", Mathf.Clamp01(1.5f));
            Report("Mathf.Approximately", Mathf.Approximately(1f, 1.000001f));
            Report("Mathf.Lerp", Mathf.Lerp(0f, 10f, 2f));
            Report("Mathf.LerpAngle", Mathf.LerpAngle(350f, 10f, 0.5f));
            Report("Mathf.MoveTowards", Mathf.MoveTowards(0f, -10f, 3f));
            Report("Mathf.MoveTowardsAngle", Mathf.MoveTowardsAngle(350f, 10f, 5f));
            Report("Mathf.SmoothStep", Mathf.SmoothStep(0f, 10f, 0.5f));
            Report("Mathf.Gamma", Mathf.Gamma(-0.25f, 1f, 2f));
            float velocity = 0f;
            Report("Mathf.SmoothDamp", Mathf.SmoothDamp(0f, 10f, ref velocity, 0.5f));
            Report("Mathf.SmoothDamp[2]", Mathf.SmoothDamp(0f, 10f, ref velocity, 0.5f, 1f));
            velocity = 3f;
            Report("Mathf.SmoothDamp[3]", Mathf.SmoothDamp(10f, 10f, ref velocity, 0.5f, 1f, 0f) + " " + Show(velocity));
            velocity = 0f;
            Report("Mathf.SmoothDampAngle", Mathf.SmoothDampAngle(350f, 10f, ref velocity, 0.5f));
            Report("Mathf.SmoothDampAngle[2]", Mathf.SmoothDampAngle(350f, 10f, ref velocity, 0.5f, 100f));
            Report("Mathf.SmoothDampAngle[3]", Mathf.SmoothDampAngle(350f, 10f, ref velocity, 0.5f, 100f, 0.02f));
            Report("Mathf.Repeat", Mathf.Repeat(-1f, 3f));
            Report("Mathf.PingPong", Mathf.PingPong(5f, 2f));
            Report("Mathf.InverseLerp", Mathf.InverseLerp(10f, 0f, 2.5f));
            Report("Mathf.DeltaAngle", Mathf.DeltaAngle(10f, 350f));
            Report("Mathf.ClosestPowerOfTwo", Mathf.ClosestPowerOfTwo(1000));
            Report("Mathf.NextPowerOfTwo", Mathf.NextPowerOfTwo(17));
            Report("Mathf.IsPowerOfTwo", Mathf.IsPowerOfTwo(0));
            Report("Mathf.PerlinNoise", Mathf.PerlinNoise(3f, -7f));
        }

        static void ReportVector2()
        {
            Vector2 v = new Vector2(3f, 4f);
            Report("Vector2..ctor", v);
            Report("Vector2.get_Item", v[1]);
            v[0] = 6f;
            Report("Vector2.set_Item", v);
            Report("Vector2.get_Item out of range", Raises(() => { float unused = new Vector2()[2]; }));
            v.Set(6f, 8f);
            Report("Vector2.Set", v);
            ReportProperties(typeof(Vector2), "zero", "one", "up", "right");
            Report("Vector2.op_Addition", v + Vector2.one);
            Report("Vector2.op_Subtraction", v - Vector2.one);
            Report("Vector2.op_UnaryNegation", -v);
            Report("Vector2.op_Multiply", v * 0.5f);
            Report("Vector2.op_Multiply[2]", 2f * v);
            Report("Vector2.op_Division", v / 2f);
            Report("Vector2.op_Equality", new Vector2(1f, 1f) == new Vector2(1.000001f, 1f));
            Report("Vector2.op_Inequality", new Vector2(1f, 1f) != new Vector2(1.000001f, 1f));
            Vector3 widened = new Vector2(1f, 2f);
            Report("Vector2.op_Implicit", widened);
            Vector2 narrowed = new Vector3(1f, 2f, 3f);
            Report("Vector2.op_Implicit[2]", narrowed);
            Report("Vector2.Dot", Vector2.Dot(v, Vector2.one));
            Report("Vector2.Scale", Vector2.Scale(v, new Vector2(2f, 3f)));
            Vector2 scaled = v;
            scaled.Scale(new Vector2(0.5f, 2f));
            Report("Vector2.Scale[2]", scaled);
            Report("Vector2.get_magnitude", v.magnitude);
            Report("Vector2.get_sqrMagnitude", v.sqrMagnitude);
            Report("Vector2.SqrMagnitude", Vector2.SqrMagnitude(v));
            Report("Vector2.SqrMagnitude[2]", v.SqrMagnitude());
            Report("Vector2.Distance", Vector2.Distance(v, Vector2.zero));
            Report("Vector2.Min", Vector2.Min(v, new Vector2(7f, 7f)));
            Report("Vector2.Max", Vector2.Max(v, new Vector2(7f, 7f)));
            Report("Vector2.ClampMagnitude", Vector2.ClampMagnitude(v, 5f));
            Vector2 unit = new Vector2(5e-6f, 0f);
            unit.Normalize();
            Report("Vector2.Normalize", unit);
            Report("Vector2.get_normalized", v.normalized);
            Report("Vector2.Angle", Vector2.Angle(new Vector2(1f, 0f), new Vector2(-1f, 0f)));
            Report("Vector2.Lerp", Vector2.Lerp(Vector2.zero, v, 1.5f));
            Report("Vector2.MoveTowards", Vector2.MoveTowards(Vector2.zero, new Vector2(0f, 10f), 4f));
            Report("Vector2.GetHashCode", new Vector2(1f, 0f).GetHashCode() == (1f.GetHashCode() ^ (0f.GetHashCode() << 2)));
            Report("Vector2.Equals", v.Equals((object)v) && !v.Equals(null));
            Report("Vector2.ToString", new Vector2(1f, 2f).ToString());
            Report("Vector2.ToString[2]", new Vector2(1f, 2f).ToString("F2"));
        }

        static void ReportVector3()
        {
            Vector3 v = new Vector3(3f, 4f, 0f);
            Report("Vector3..ctor", v);
            Report("Vector3..ctor[2]", new Vector3(1f, 2f));
            Report("Vector3.get_Item", v[1]);
            v[2] = 12f;
            Report("Vector3.set_Item", v);
            Report("Vector3.get_Item out of range", Raises(() => { float unused = new Vector3()[-1]; }));
            v.Set(3f, 4f, 0f);
            Report("Vector3.Set", v);
            ReportProperties(typeof(Vector3), "zero", "one", "forward", "back", "up", "down", "left", "right", "fwd");
            Report("Vector3.op_Addition", v + Vector3.one);
            Report("Vector3.op_Subtraction", v - Vector3.one);
            Report("Vector3.op_UnaryNegation", -v);
            Report("Vector3.op_Multiply", v * 2f);
            Report("Vector3.op_Multiply[2]", 0.5f * v);
            Report("Vector3.op_Division", v / 0f);
            Report("Vector3.op_Equality", new Vector3(1f, 0f, 0f) == new Vector3(1.0001f, 0f, 0f));
            Report("Vector3.op_Inequality", new Vector3(float.NaN, 0f, 0f) != Vector3.zero);
            Report("Vector3.Dot", Vector3.Dot(v, Vector3.one));
            Report("Vector3.Cross", Vector3.Cross(Vector3.right, Vector3.up));
            Report("Vector3.Scale", Vector3.Scale(v, new Vector3(2f, 3f, 4f)));
            Vector3 scaled = v;
            scaled.Scale(new Vector3(2f, 0.5f, 1f));
            Report("Vector3.Scale[2]", scaled);
            Report("Vector3.get_magnitude", v.magnitude);
            Report("Vector3.get_sqrMagnitude", v.sqrMagnitude);
            Report("Vector3.Magnitude", Vector3.Magnitude(v));
            Report("Vector3.SqrMagnitude", Vector3.SqrMagnitude(v));
            Report("Vector3.Distance", Vector3.Distance(v, Vector3.zero));
            Report("Vector3.Min", Vector3.Min(v, new Vector3(1f, 5f, -1f)));
            Report("Vector3.Max", Vector3.Max(v, new Vector3(1f, 5f, -1f)));
            Report("Vector3.ClampMagnitude", Vector3.ClampMagnitude(v, 2f));
            Report("Vector3.Normalize", Vector3.Normalize(new Vector3(1e-6f, 0f, 0f)));
            Vector3 unit = new Vector3(2e-5f, 0f, 0f);
            unit.Normalize();
            Report("Vector3.Normalize[2]", unit);
            Report("Vector3.get_normalized", v.normalized);
            Report("Vector3.Reflect", Vector3.Reflect(new Vector3(1f, -1f, 0f), Vector3.up));
            Report("Vector3.Project", Vector3.Project(new Vector3(1f, 1f, 0f), new Vector3(0f, 2f, 0f)));
            Report("Vector3.Exclude", Vector3.Exclude(new Vector3(0f, 2f, 0f), new Vector3(1f, 1f, 0f)));
            Report("Vector3.Angle", Vector3.Angle(Vector3.right, Vector3.up));
            Report("Vector3.AngleBetween", Vector3.AngleBetween(Vector3.right, Vector3.up));
            Report("Vector3.Lerp", Vector3.Lerp(Vector3.zero, v, -1f));
            Report("Vector3.MoveTowards", Vector3.MoveTowards(Vector3.zero, new Vector3(10f, 0f, 0f), 3f));
            Vector3 velocity = Vector3.zero;
            Report("Vector3.SmoothDamp", Vector3.SmoothDamp(Vector3.zero, v, ref velocity, 0.5f));
            Report("Vector3.SmoothDamp[2]", Vector3.SmoothDamp(Vector3.zero, v, ref velocity, 0.5f, 1f));
            velocity = new Vector3(1f, 2f, 3f);
            Report("Vector3.SmoothDamp[3]", Show(Vector3.SmoothDamp(Vector3.zero, v, ref velocity, 0.5f, 100f, 0f)) + " " + Show(velocity));
            Report("Vector3.Slerp", Vector3.Slerp(Vector3.right, new Vector3(0f, 2f, 0f), 1.5f));
            Report("Vector3.RotateTowards", Vector3.RotateTowards(Vector3.right, Vector3.up, 10f, 10f));
            Vector3 normal = new Vector3(0f, 3f, 0f), tangent = new Vector3(1f, 1f, 0f), binormal = new Vector3(0f, 5f, 5f);
            Vector3.OrthoNormalize(ref normal, ref tangent);
            Report("Vector3.OrthoNormalize", Show(normal) + " " + Show(tangent));
            Vector3.OrthoNormalize(ref normal, ref tangent, ref binormal);
            Report("Vector3.OrthoNormalize[2]", binormal);
            Report("Vector3.GetHashCode", v.GetHashCode() == (3f.GetHashCode() ^ (4f.GetHashCode() << 2) ^ (0f.GetHashCode() >> 2)));
            Vector3 nan = new Vector3(float.NaN, 0f, 0f);
            Report("Vector3.Equals", nan.Equals((object)nan) && !Vector3.right.Equals(new Vector3(1.000001f, 0f, 0f)));
            Report("Vector3.ToString", new Vector3(1f, 2f, 3f).ToString());
            Report("Vector3.ToString[2]", new Vector3(1f, 2f, 3f).ToString("F2"));
        }

        static void ReportQuaternion()
        {
            Quaternion q = new Quaternion(1f, 2f, 3f, 4f);
            Report("Quaternion..ctor", q);
            Report("Quaternion.get_Item", q[3]);
            q[0] = -1f;
            Report("Quaternion.set_Item", q);
            Report("Quaternion.get_Item out of range", Raises(() => { float unused = Quaternion.identity[4]; }));
            q.Set(0f, 0f, 0f, 2f);
            Report("Quaternion.Set", q);
            Report("Quaternion.get_identity", Quaternion.identity);
            Report("Quaternion.Dot", Quaternion.Dot(q, Quaternion.identity));
            Quaternion yaw = Quaternion.AngleAxis(90f, new Vector3(0f, 2f, 0f));
            Report("Quaternion.op_Multiply", Quaternion.identity * yaw);
            Report("Quaternion.op_Multiply[2]", yaw * Vector3.forward);
            Report("Quaternion.op_Equality", yaw == new Quaternion(-yaw.x, -yaw.y, -yaw.z, -yaw.w));
            Report("Quaternion.op_Inequality", yaw != new Quaternion(-yaw.x, -yaw.y, -yaw.z, -yaw.w));
            Report("Quaternion.Angle", Quaternion.Angle(Quaternion.identity, yaw));
            Report("Quaternion.get_eulerAngles", Quaternion.Euler(-10f, 0f, 0f).eulerAngles);
            Quaternion set = Quaternion.identity;
            set.eulerAngles = new Vector3(0f, 90f, 0f);
            Report("Quaternion.set_eulerAngles", set * Vector3.forward);
            Report("Quaternion.Euler", Quaternion.Euler(90f, 0f, 0f) * Vector3.forward);
            Report("Quaternion.Euler[2]", Quaternion.Euler(new Vector3(30f, 60f, 10f)).eulerAngles);
            Report("Quaternion.AngleAxis", yaw);
            float angle;
            Vector3 axis;
            new Quaternion(0f, 0f, 0f, 0f).ToAngleAxis(out angle, out axis);
            Report("Quaternion.ToAngleAxis", Show(angle) + " " + Show(axis));
            Report("Quaternion.FromToRotation", Quaternion.FromToRotation(Vector3.right, Vector3.up) * Vector3.right);
            set.SetFromToRotation(Vector3.forward, Vector3.up);
            Report("Quaternion.SetFromToRotation", set * Vector3.forward);
            Report("Quaternion.LookRotation", Quaternion.LookRotation(Vector3.forward, Vector3.up));
            Report("Quaternion.LookRotation[2]", Quaternion.LookRotation(Vector3.up) * Vector3.forward);
            set.SetLookRotation(Vector3.right);
            Report("Quaternion.SetLookRotation", set * Vector3.forward);
            set.SetLookRotation(Vector3.zero, Vector3.up);
            Report("Quaternion.SetLookRotation[2]", set);
            Report("Quaternion.Slerp", Quaternion.Slerp(Quaternion.identity, yaw, 1.5f));
            Report("Quaternion.UnclampedSlerp", Quaternion.UnclampedSlerp(Quaternion.identity, yaw, 1.5f) * Vector3.forward);
            Report("Quaternion.Lerp", Quaternion.Lerp(new Quaternion(0f, 0f, 0f, 1f), new Quaternion(0f, 0f, 0f, -1f), 0.5f));
            Report("Quaternion.RotateTowards", Quaternion.Angle(Quaternion.identity, Quaternion.RotateTowards(Quaternion.identity, yaw, 30f)));
            Report("Quaternion.Inverse", Quaternion.Inverse(new Quaternion(1f, 2f, 3f, 4f)));
            Report("Quaternion.EulerRotation", Quaternion.EulerRotation(0f, Mathf.Acos(-1f) / 2f, 0f) * Vector3.forward);
            Report("Quaternion.EulerRotation[2]", Quaternion.EulerRotation(Vector3.zero));
            Report("Quaternion.EulerAngles", Quaternion.EulerAngles(0f, 0f, 0f));
            Report("Quaternion.EulerAngles[2]", Quaternion.EulerAngles(Vector3.zero));
            set.SetEulerRotation(0f, 0f, 0f);
            Report("Quaternion.SetEulerRotation", set);
            set.SetEulerRotation(Vector3.zero);
            Report("Quaternion.SetEulerRotation[2]", set);
            set.SetEulerAngles(0f, 0f, 0f);
            Report("Quaternion.SetEulerAngles", set);
            set.SetEulerAngles(Vector3.zero);
            Report("Quaternion.SetEulerAngles[2]", set);
            Report("Quaternion.ToEuler", yaw.ToEuler());
            Report("Quaternion.ToEulerAngles", yaw.ToEulerAngles());
            Report("Quaternion.ToEulerAngles[2]", Quaternion.ToEulerAngles(yaw));
            yaw.ToAxisAngle(out axis, out angle);
            Report("Quaternion.ToAxisAngle", Show(angle) + " " + Show(axis));
            Report("Quaternion.AxisAngle", Quaternion.AxisAngle(Vector3.zero, 1f));
            set.SetAxisAngle(Vector3.up, 0f);
            Report("Quaternion.SetAxisAngle", set);
            Report("Quaternion.GetHashCode", q.GetHashCode() == (0f.GetHashCode() ^ (0f.GetHashCode() << 2) ^ (0f.GetHashCode() >> 2) ^ (2f.GetHashCode() >> 1)));
            Report("Quaternion.Equals", q.Equals((object)q) && !q.Equals((object)Quaternion.identity));
            Report("Quaternion.ToString", Quaternion.identity.ToString());
            Report("Quaternion.ToString[2]", Quaternion.identity.ToString("F2"));
        }

        static void ReportColors()
        {
            Color c = new Color(0.2f, 0.4f, 0.6f, 0.8f);
            Report("Color..ctor", c);
            Report("Color..ctor[2]", new Color(1f, 0f, 0f));
            ReportProperties(typeof(Color), "red", "green", "blue", "white", "black", "yellow", "cyan", "magenta", "gray", "grey", "clear");
            Report("Color.get_Item", c[3]);
            c[3] = 1f;
            Report("Color.set_Item", c);
            Report("Color.get_Item out of range", Raises(() => { float unused = Color.red[4]; }));
            Report("Color.get_grayscale", Color.white.grayscale);
            Report("Color.get_linear", new Color(0.5f, 0.5f, 0.5f, 0.5f).linear);
            Report("Color.get_gamma", new Color(0.5f, 0.5f, 0.5f, 0.5f).gamma);
            Report("Color.Lerp", Color.Lerp(Color.black, Color.white, 3f));
            Report("Color.RGBMultiplied", c.RGBMultiplied(0.5f));
            Report("Color.RGBMultiplied[2]", c.RGBMultiplied(Color.clear));
            Report("Color.AlphaMultiplied", c.AlphaMultiplied(0.5f));
            Report("Color.op_Addition", Color.red + Color.green);
            Report("Color.op_Subtraction", Color.white - Color.red);
            Report("Color.op_Multiply", Color.white * Color.gray);
            Report("Color.op_Multiply[2]", Color.white * 2f);
            Report("Color.op_Multiply[3]", 0.5f * Color.white);
            Report("Color.op_Division", Color.white / 4f);
            Report("Color.op_Equality", new Color(0f, 0f, 0f, 1f) == new Color(0f, 0f, 0f, 0.9999f));
            Report("Color.op_Inequality", new Color(0f, 0f, 0f, 1f) != new Color(0f, 0f, 0f, 0.9999f));
            Vector4 vector = Color.red;
            Report("Color.op_Implicit", vector == new Vector4(1f, 0f, 0f, 1f));
            Color back = vector;
            Report("Color.op_Implicit[2]", back);
            Report("Color.GetHashCode", c.GetHashCode() == ((Vector4)c).GetHashCode());
            Report("Color.Equals", c.Equals((object)c) && !c.Equals((object)vector));
            Report("Color.ToString", Color.red.ToString());
            Report("Color.ToString[2]", Color.red.ToString("F1"));

            Color32 bytes = new Color32(255, 0, 51, 128);
            Report("Color32..ctor", bytes);
            Color32 converted = new Color(1f, 0.5f, -1f, 2f);
            Report("Color32.op_Implicit", converted);
            Color widened = bytes;
            Report("Color32.op_Implicit[2]", widened);
            Report("Color32.Lerp", Color32.Lerp(new Color32(200, 0, 0, 0), new Color32(100, 0, 0, 0), 0.5f));
            Report("Color32.ToString", bytes.ToString());
            Report("Color32.ToString[2]", bytes.ToString("X2"));
        }
    }
}
