using RivizAdudiv;

namespace DurozTests
{
    // The report's four-component vector, matrix, rectangle, box, ray and plane lines.
    public partial class MathReport
    {
        // A copy of a value with one property set, reported as "Type.set_name".
        static void ReportSetter(object value, string name, object newValue)
        {
            object copy = value;
            copy.GetType().GetProperty(name).SetValue(copy, newValue, null);
            Report(copy.GetType().Name + ".set_" + name, copy);
        }

        // Properties of one value, one line each.
        static void ReportGetters(object value, params string[] names)
        {
            foreach (string name in names)
                Report(value.GetType().Name + ".get_" + name, value.GetType().GetProperty(name).GetValue(value, null));
        }

        static void ReportVector4()
        {
            Vector4 v = new Vector4(1f, 2f, 3f, 4f);
            Report("Vector4..ctor", v);
            Report("Vector4..ctor[2]", new Vector4(1f, 2f, 3f));
            Report("Vector4..ctor[3]", new Vector4(1f, 2f));
            Report("Vector4.get_Item out of range", Raises(() => { float unused = Vector4.zero[4]; }));
            v.Set(0f, 3f, 1f, 4f);
            Report("Vector4.Set", v);
            v[2] = 0f;
            Report("Vector4.set_Item", v);
            Report("Vector4.get_Item", v[3]);
            ReportProperties(typeof(Vector4), "zero", "one");
            Report("Vector4.op_Addition", v + Vector4.one);
            Report("Vector4.op_Subtraction", v - Vector4.one);
            Report("Vector4.op_UnaryNegation", -v);
            Report("Vector4.op_Multiply", v * 2f);
            Report("Vector4.op_Multiply[2]", 0.5f * v);
            Report("Vector4.op_Division", v / 2f);
            Report("Vector4.op_Equality", Vector4.zero == new Vector4(0.000009f, 0f, 0f, 0f));
            Report("Vector4.op_Inequality", new Vector4(float.NaN, 0f, 0f, 0f) != Vector4.zero);
            Vector4 fromVector3 = new Vector3(1f, 2f, 3f);
            Report("Vector4.op_Implicit", fromVector3);
            Vector3 toVector3 = new Vector4(1f, 2f, 3f, 4f);
            Report("Vector4.op_Implicit[2]", toVector3);
            Vector4 fromVector2 = new Vector2(1f, 2f);
            Report("Vector4.op_Implicit[3]", fromVector2);
            Vector2 toVector2 = new Vector4(1f, 2f, 3f, 4f);
            Report("Vector4.op_Implicit[4]", toVector2);
            Report("Vector4.Dot", Vector4.Dot(v, Vector4.one));
            Report("Vector4.Scale", Vector4.Scale(v, new Vector4(2f, 2f, 2f, 0.5f)));
            Vector4 scaled = v;
            scaled.Scale(new Vector4(1f, -1f, 1f, 2f));
            Report("Vector4.Scale[2]", scaled);
            Report("Vector4.get_magnitude", v.magnitude);
            Report("Vector4.get_sqrMagnitude", v.sqrMagnitude);
            Report("Vector4.Magnitude", Vector4.Magnitude(v));
            Report("Vector4.SqrMagnitude", Vector4.SqrMagnitude(v));
            Report("Vector4.SqrMagnitude[2]", v.SqrMagnitude());
            Report("Vector4.Distance", Vector4.Distance(v, Vector4.zero));
            Report("Vector4.Min", Vector4.Min(v, new Vector4(1f, 1f, 1f, 1f)));
            Report("Vector4.Max", Vector4.Max(v, new Vector4(1f, 1f, 1f, 1f)));
            Report("Vector4.Normalize", Vector4.Normalize(new Vector4(0.000005f, 0f, 0f, 0f)));
            Vector4 unit = v;
            unit.Normalize();
            Report("Vector4.Normalize[2]", unit);
            Report("Vector4.get_normalized", v.normalized);
            Report("Vector4.Project", Vector4.Project(new Vector4(1f, 1f, 0f, 0f), Vector4.zero));
            Report("Vector4.Lerp", Vector4.Lerp(Vector4.zero, v, 2f));
            Report("Vector4.MoveTowards", Vector4.MoveTowards(Vector4.zero, v, 2.5f));
            Report("Vector4.GetHashCode", new Vector4(0f, 0f, 0f, 0f).GetHashCode() != new Vector4(-0f, 0f, 0f, 0f).GetHashCode());
            Report("Vector4.Equals", new Vector4(0f, 0f, 0f, 0f).Equals((object)new Vector4(-0f, 0f, 0f, 0f)) && !v.Equals((object)Color.red));
            Report("Vector4.ToString", new Vector4(1f, 2f, 3f, 4f).ToString());
            Report("Vector4.ToString[2]", new Vector4(1f, 2f, 3f, 4f).ToString("F2"));
        }

        static void ReportMatrix4x4()
        {
            Matrix4x4 m = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.identity, new Vector3(2f, 2f, 2f));
            Report("Matrix4x4.get_Item", m[0, 3]);
            Report("Matrix4x4.get_Item[2]", m[12]);
            Report("Matrix4x4.get_Item out of range", Raises(() => { float unused = Matrix4x4.identity[16]; }));
            Matrix4x4 set = Matrix4x4.zero;
            set[1, 0] = 5f;
            Report("Matrix4x4.set_Item", set.m10);
            set[4] = 6f;
            Report("Matrix4x4.set_Item[2]", set.m01);
            Report("Matrix4x4.GetColumn", m.GetColumn(3));
            Report("Matrix4x4.GetRow", m.GetRow(0));
            set.SetColumn(2, new Vector4(1f, 2f, 3f, 4f));
            Report("Matrix4x4.SetColumn", set.GetColumn(2));
            Report("Matrix4x4.SetRow", Raises(() => set.SetRow(4, new Vector4(7f, 8f, 9f, 10f))));
            Report("Matrix4x4.SetRow written", Show(set.m01) + " " + Show(set.m02) + " " + Show(set.m03));
            Report("Matrix4x4.get_zero", Matrix4x4.zero);
            Report("Matrix4x4.get_identity", Matrix4x4.identity);
            Report("Matrix4x4.Scale", Matrix4x4.Scale(new Vector3(2f, 3f, 4f)) * Vector4.one);
            Report("Matrix4x4.TRS", m.MultiplyPoint3x4(Vector3.one));
            Matrix4x4 trs = Matrix4x4.identity;
            trs.SetTRS(Vector3.zero, Quaternion.AngleAxis(90f, Vector3.up), Vector3.one);
            Report("Matrix4x4.SetTRS", trs.MultiplyVector(Vector3.forward));
            Report("Matrix4x4.Inverse", Matrix4x4.Inverse(m).MultiplyPoint3x4(new Vector3(3f, 4f, 5f)));
            Report("Matrix4x4.get_inverse", Matrix4x4.zero.inverse);
            Report("Matrix4x4.Transpose", Matrix4x4.Transpose(m).GetRow(3));
            Report("Matrix4x4.get_transpose", m.transpose.m30);
            Matrix4x4 inverted;
            Report("Matrix4x4.Invert", Matrix4x4.Invert(Matrix4x4.zero, out inverted) + " " + (inverted == Matrix4x4.zero));
            Report("Matrix4x4.get_isIdentity", Matrix4x4.Scale(new Vector3(1f, 1f, 1.001f)).isIdentity);
            Matrix4x4 perspective = Matrix4x4.Perspective(60f, 1f, 0.3f, 1000f);
            Report("Matrix4x4.Perspective", Show(perspective.m00) + " " + Show(perspective.m11) + " " + Show(perspective.m32) + " " + Show(perspective.m33));
            Report("Matrix4x4.Ortho", Matrix4x4.Ortho(-1f, 1f, -1f, 1f, -1f, 1f).MultiplyPoint(new Vector3(0.5f, 0.5f, 0.5f)));
            Matrix4x4 flat = Matrix4x4.identity;
            flat.m33 = 0f;
            Report("Matrix4x4.MultiplyPoint", flat.MultiplyPoint(Vector3.one));
            Report("Matrix4x4.MultiplyPoint3x4", Matrix4x4.identity.MultiplyPoint3x4(new Vector3(1f, 2f, 3f)));
            Report("Matrix4x4.MultiplyVector", m.MultiplyVector(Vector3.one));
            Report("Matrix4x4.op_Multiply", (m * trs).MultiplyPoint3x4(Vector3.forward));
            Report("Matrix4x4.op_Multiply[2]", m * new Vector4(1f, 1f, 1f, 0f));
            Matrix4x4 near = m;
            near.m22 += 1e-6f;
            Report("Matrix4x4.op_Equality", m == near);
            Report("Matrix4x4.op_Inequality", m != near);
            Report("Matrix4x4.Equals", m.Equals((object)near));
            Report("Matrix4x4.GetHashCode", m.GetHashCode() == (m.GetColumn(0).GetHashCode() ^ (m.GetColumn(1).GetHashCode() << 2) ^ (m.GetColumn(2).GetHashCode() >> 2) ^ (m.GetColumn(3).GetHashCode() >> 1)));
            // One line: the log keeps a message's first line as its text.
            Report("Matrix4x4.ToString", m.ToString().Replace('\n', ' '));
            Report("Matrix4x4.ToString[2]", m.ToString("F1").Replace('\n', ' '));
        }

        static void ReportRect()
        {
            Rect r = new Rect(0f, 0f, 10f, 10f);
            Report("Rect..ctor", r);
            Report("Rect..ctor[2]", new Rect(r));
            Report("Rect.MinMaxRect", Rect.MinMaxRect(1f, 2f, 4f, 8f));
            Rect set = r;
            set.Set(1f, 2f, 3f, 4f);
            Report("Rect.Set", set);
            set.x = 5f;
            Report("Rect.set_x", set);
            set.y = 6f;
            Report("Rect.set_y", set);
            set.width = 7f;
            Report("Rect.set_width", set);
            set.height = 8f;
            Report("Rect.set_height", set);
            ReportGetters(set, "x", "y", "width", "height", "position");
            set.position = new Vector2(0f, 1f);
            Report("Rect.set_position", set);
            Report("Rect.get_size", set.size);
            set.size = new Vector2(2f, 3f);
            Report("Rect.set_size", set);
            Report("Rect.get_center", r.center);
            Rect moved = r;
            moved.center = Vector2.zero;
            Report("Rect.set_center", moved);
            ReportGetters(moved, "xMin", "yMin", "xMax", "yMax", "min", "max", "left", "top", "right", "bottom");
            // Each setter on a fresh copy of r.
            foreach (string edge in new string[] { "xMin", "xMax", "yMin", "yMax" })
                ReportSetter(r, edge, 4f);
            ReportSetter(r, "min", new Vector2(2f, 3f));
            ReportSetter(r, "max", new Vector2(2f, 3f));
            Report("Rect.Contains", r.Contains(new Vector2(10f, 5f)));
            Report("Rect.Contains[2]", r.Contains(new Vector3(9.99f, 5f, -100f)));
            Report("Rect.Contains[3]", new Rect(10f, 0f, -10f, 10f).Contains(new Vector3(10f, 5f, 0f), true));
            Report("Rect.Overlaps", r.Overlaps(new Rect(10f, 0f, 5f, 5f)));
            Report("Rect.Overlaps[2]", new Rect(0f, 0f, -10f, 10f).Overlaps(new Rect(-5f, 0f, 2f, 2f), true));
            Report("Rect.NormalizedToPoint", Rect.NormalizedToPoint(new Rect(0f, 0f, 10f, 20f), new Vector2(0.5f, 2f)));
            Report("Rect.PointToNormalized", Rect.PointToNormalized(new Rect(0f, 0f, 10f, 20f), new Vector2(5f, -3f)));
            Rect nan = new Rect(float.NaN, 0f, 1f, 1f), copy = nan;
            Report("Rect.op_Equality", nan == copy);
            Report("Rect.op_Inequality", nan != copy);
            Report("Rect.Equals", nan.Equals((object)nan));
            Report("Rect.GetHashCode", set.GetHashCode() == (set.x.GetHashCode() ^ (set.width.GetHashCode() << 2) ^ (set.y.GetHashCode() >> 2) ^ (set.height.GetHashCode() >> 1)));
            Report("Rect.ToString", new Rect(1f, 2f, 3f, 4f).ToString());
            Report("Rect.ToString[2]", new Rect(1f, 2f, 3f, 4f).ToString("F0"));
        }

        static void ReportBounds()
        {
            Bounds b = new Bounds(Vector3.zero, new Vector3(2f, 4f, 6f));
            Report("Bounds..ctor", b);
            ReportGetters(b, "center", "extents", "size", "min", "max");
            Bounds set = b;
            set.center = Vector3.one;
            Report("Bounds.set_center", set);
            set.extents = Vector3.one;
            Report("Bounds.set_extents", set);
            set.size = new Vector3(4f, 4f, 4f);
            Report("Bounds.set_size", set);
            Bounds box = new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f));
            Bounds cornered = box;
            cornered.min = new Vector3(-3f, -1f, -1f);
            Report("Bounds.set_min", cornered);
            cornered.max = new Vector3(3f, 1f, 1f);
            Report("Bounds.set_max", cornered);
            Bounds inverted = box;
            inverted.SetMinMax(Vector3.one, Vector3.zero);
            Report("Bounds.SetMinMax", Show(inverted) + " " + Show(inverted.min));
            Bounds grown = b;
            grown.Encapsulate(new Vector3(5f, 0f, 0f));
            Report("Bounds.Encapsulate", grown);
            grown = box;
            grown.Encapsulate(new Bounds(new Vector3(0f, 3f, 0f), Vector3.one));
            Report("Bounds.Encapsulate[2]", grown);
            grown = b;
            grown.Expand(2f);
            Report("Bounds.Expand", grown);
            grown = b;
            grown.Expand(new Vector3(2f, 0f, -2f));
            Report("Bounds.Expand[2]", grown);
            Report("Bounds.Intersects", box.Intersects(new Bounds(new Vector3(2.01f, 0f, 0f), new Vector3(2f, 2f, 2f))));
            Report("Bounds.Contains", box.Contains(new Vector3(1f, 0.5f, -0.5f)));
            Report("Bounds.SqrDistance", box.SqrDistance(new Vector3(3f, 3f, 0f)));
            Ray inside = new Ray(Vector3.zero, Vector3.right);
            float distance;
            Report("Bounds.IntersectRay", box.IntersectRay(inside));
            Report("Bounds.IntersectRay[2]", box.IntersectRay(inside, out distance) + " " + Show(distance));
            Bounds near = box;
            near.center = new Vector3(1e-6f, 0f, 0f);
            Report("Bounds.op_Equality", box == near);
            Report("Bounds.op_Inequality", box != near);
            Bounds nan = new Bounds(new Vector3(float.NaN, 0f, 0f), Vector3.one);
            Report("Bounds.Equals", nan.Equals((object)nan) && !box.Equals((object)near));
            Report("Bounds.GetHashCode", b.GetHashCode() == (b.center.GetHashCode() ^ (b.extents.GetHashCode() << 2)));
            Report("Bounds.ToString", b.ToString());
            Report("Bounds.ToString[2]", b.ToString("F0"));
        }

        static void ReportRays()
        {
            Ray ray = new Ray(new Vector3(1f, 2f, 3f), new Vector3(0f, 0f, 5f));
            Report("Ray..ctor", ray);
            ReportGetters(ray, "origin", "direction");
            ray.origin = Vector3.zero;
            Report("Ray.set_origin", ray.origin);
            ray.direction = new Vector3(0.00001f, 0f, 0f);
            Report("Ray.set_direction", ray.direction);
            ray.direction = Vector3.up;
            Report("Ray.GetPoint", ray.GetPoint(-2f));
            Report("Ray.ToString", new Ray(Vector3.one, Vector3.forward).ToString());
            Report("Ray.ToString[2]", new Ray(Vector3.one, Vector3.forward).ToString("F0"));

            Ray2D flat = new Ray2D(new Vector2(1f, 2f), new Vector2(3f, 4f));
            Report("Ray2D..ctor", flat);
            ReportGetters(flat, "origin", "direction");
            flat.origin = Vector2.zero;
            Report("Ray2D.set_origin", flat.origin);
            flat.direction = new Vector2(0f, 7f);
            Report("Ray2D.set_direction", flat.direction);
            Report("Ray2D.GetPoint", flat.GetPoint(3f));
            Report("Ray2D.ToString", new Ray2D(Vector2.one, Vector2.up).ToString());
            Report("Ray2D.ToString[2]", new Ray2D(Vector2.one, Vector2.up).ToString("F0"));
        }

        static void ReportPlane()
        {
            Plane plane = new Plane(new Vector3(0f, 2f, 0f), new Vector3(0f, 1f, 0f));
            Report("Plane..ctor", plane);
            Report("Plane..ctor[2]", new Plane(new Vector3(3f, 0f, 0f), 2f));
            Report("Plane..ctor[3]", new Plane(Vector3.zero, Vector3.forward, Vector3.right));
            ReportGetters(plane, "normal", "distance");
            Plane set = plane;
            set.normal = new Vector3(0f, 2f, 0f);
            Report("Plane.set_normal", set.normal);
            set.distance = 3f;
            Report("Plane.set_distance", set.distance);
            set.SetNormalAndPosition(new Vector3(0f, 0f, -4f), new Vector3(0f, 0f, 2f));
            Report("Plane.SetNormalAndPosition", set);
            set.Set3Points(Vector3.zero, Vector3.right, Vector3.forward);
            Report("Plane.Set3Points", set);
            Report("Plane.GetDistanceToPoint", plane.GetDistanceToPoint(new Vector3(5f, 1f, -5f)));
            Report("Plane.GetSide", plane.GetSide(new Vector3(0f, 1f, 0f)));
            Report("Plane.SameSide", plane.SameSide(new Vector3(0f, 1f, 0f), new Vector3(0f, -3f, 0f)));
            float enter;
            bool hit = plane.Raycast(new Ray(new Vector3(0f, 3f, 0f), Vector3.up), out enter);
            Report("Plane.Raycast", hit + " " + Show(enter));
        }
    }
}
