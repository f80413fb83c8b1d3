using System;
using System.Runtime.CompilerServices;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozBenchmarks
{
    // A behaviour whose Update does nothing: what is left is the cost of calling it.
    public class EmptyUpdate : MonoBehaviour
    {
        public void Update()
        {
        }
    }

    // The managed form of the update loop, for comparison.
    public static class UpdateLoop
    {
        public static void Run(EmptyUpdate[] behaviours)
        {
            for (int i = 0; i < behaviours.Length; i++)
                behaviours[i].Update();
        }
    }

    // Comparing live wrappers with null, against the same loop calling an internal call that
    // takes two objects and does nothing: the cost of the comparison's own work.
    public static class NullComparisons
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool EmptyCall(Object first, Object second);

        public static int CountAlive(Object[] objects, int rounds)
        {
            int alive = 0;
            for (int round = 0; round < rounds; round++)
            {
                for (int i = 0; i < objects.Length; i++)
                {
                    if (objects[i] != null)
                        alive++;
                }
            }
            return alive;
        }

        public static int CountEmptyCalls(Object[] objects, int rounds)
        {
            int count = 0;
            for (int round = 0; round < rounds; round++)
            {
                for (int i = 0; i < objects.Length; i++)
                {
                    if (!EmptyCall(objects[i], null))
                        count++;
                }
            }
            return count;
        }
    }
}

namespace DurozBenchmarks
{
    // The math value types against the same arithmetic written out on floats. Each loop returns
    // what it computed, so nothing of it can be left out.
    public static class MathLoops
    {
        const int Steps = 1000;

        // p = p + v dt; d = (p - p0).normalized; s += Dot(d, v).
        public static float Integrate()
        {
            float s = 0f;
            Vector3 p0 = new Vector3(1f, 2f, 3f), p = p0, v = new Vector3(0.5f, -0.25f, 2f);
            for (int i = 0; i < Steps; i++)
            {
                p = p + v * 0.016f;
                Vector3 d = (p - p0).normalized;
                s += Vector3.Dot(d, v);
            }
            return s;
        }

        public static float IntegrateFloatArrays()
        {
            float s = 0f;
            float[] p0 = new float[3], p = new float[3], v = new float[3], d = new float[3];
            p0[0] = 1f; p0[1] = 2f; p0[2] = 3f;
            p[0] = p0[0]; p[1] = p0[1]; p[2] = p0[2];
            v[0] = 0.5f; v[1] = -0.25f; v[2] = 2f;
            for (int i = 0; i < Steps; i++)
            {
                p[0] = p[0] + v[0] * 0.016f;
                p[1] = p[1] + v[1] * 0.016f;
                p[2] = p[2] + v[2] * 0.016f;
                d[0] = p[0] - p0[0];
                d[1] = p[1] - p0[1];
                d[2] = p[2] - p0[2];
                float m = (float)Math.Sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                if (m > 1e-05f)
                {
                    d[0] /= m;
                    d[1] /= m;
                    d[2] /= m;
                }
                else
                {
                    d[0] = d[1] = d[2] = 0f;
                }
                s += d[0] * v[0] + d[1] * v[1] + d[2] * v[2];
            }
            return s;
        }

        static Vector3[] Points()
        {
            Vector3[] points = new Vector3[Steps];
            for (int i = 0; i < Steps; i++)
                points[i] = new Vector3(i * 0.5f, 1f - i, i * 0.25f);
            return points;
        }

        static readonly Vector3[] s_Points = Points();
        static readonly Quaternion s_Rotation = new Quaternion(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f);

        public static float Rotate()
        {
            float s = 0f;
            Quaternion q = s_Rotation;
            Vector3[] points = s_Points;
            for (int i = 0; i < points.Length; i++)
            {
                Vector3 r = q * points[i];
                s += r.x + r.y + r.z;
            }
            return s;
        }

        public static float RotateWrittenOut()
        {
            float s = 0f;
            Quaternion q = s_Rotation;
            Vector3[] points = s_Points;
            for (int i = 0; i < points.Length; i++)
            {
                float x2 = q.x * 2f, y2 = q.y * 2f, z2 = q.z * 2f;
                float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2, xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
                float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
                Vector3 p = points[i];
                float x = (1f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z;
                float y = (xy + wz) * p.x + (1f - (xx + zz)) * p.y + (yz - wx) * p.z;
                float z = (xz - wy) * p.x + (yz + wx) * p.y + (1f - (xx + yy)) * p.z;
                s += x + y + z;
            }
            return s;
        }

        public static float AngleAxis()
        {
            float s = 0f;
            Vector3 axis = new Vector3(1f, 2f, 3f);
            for (int i = 0; i < Steps; i++)
                s += Quaternion.AngleAxis(i * 0.36f, axis).w;
            return s;
        }

        public static float AngleAxisInCSharp()
        {
            float s = 0f;
            Vector3 axis = new Vector3(1f, 2f, 3f);
            for (int i = 0; i < Steps; i++)
            {
                float m = (float)Math.Sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
                Quaternion q = new Quaternion(0f, 0f, 0f, 1f);
                if (m > 1e-06f)
                {
                    float half = i * 0.36f / 360f * 2f * 3.14159274f * 0.5f;
                    float sine = (float)Math.Sin(half) / m;
                    q = new Quaternion(axis.x * sine, axis.y * sine, axis.z * sine, (float)Math.Cos(half));
                }
                s += q.w;
            }
            return s;
        }

        static readonly Matrix4x4 s_Transform = Matrix4x4.TRS(new Vector3(1f, -2f, 3f), s_Rotation, new Vector3(2f, 0.5f, 1.5f));

        public static float TransformPoints()
        {
            float s = 0f;
            Matrix4x4 m = s_Transform;
            Vector3[] points = s_Points;
            for (int i = 0; i < points.Length; i++)
            {
                Vector3 r = m.MultiplyPoint3x4(points[i]);
                s += r.x + r.y + r.z;
            }
            return s;
        }

        static float[] Elements(Matrix4x4 m)
        {
            float[] elements = new float[16];
            for (int i = 0; i < 16; i++)
                elements[i] = m[i];
            return elements;
        }

        static float[] Coordinates(Vector3[] points)
        {
            float[] coordinates = new float[points.Length * 3];
            for (int i = 0; i < points.Length; i++)
            {
                coordinates[i * 3] = points[i].x;
                coordinates[i * 3 + 1] = points[i].y;
                coordinates[i * 3 + 2] = points[i].z;
            }
            return coordinates;
        }

        static readonly float[] s_TransformElements = Elements(s_Transform);
        static readonly float[] s_PointCoordinates = Coordinates(s_Points);

        // The same nine multiplications and nine additions per point, on float arrays.
        public static float TransformPointsOnFloatArrays()
        {
            float s = 0f;
            float[] m = s_TransformElements, p = s_PointCoordinates;
            for (int i = 0; i < p.Length; i += 3)
            {
                float x = p[i], y = p[i + 1], z = p[i + 2];
                float rx = m[0] * x + m[4] * y + m[8] * z + m[12];
                float ry = m[1] * x + m[5] * y + m[9] * z + m[13];
                float rz = m[2] * x + m[6] * y + m[10] * z + m[14];
                s += rx + ry + rz;
            }
            return s;
        }

        public static int ClosestPowerOfTwo()
        {
            int s = 0;
            for (int i = 0; i < Steps; i++)
                s += Mathf.ClosestPowerOfTwo(i);
            return s;
        }

        // Mathf.ClosestPowerOfTwo's loop over a raw internal call of the same int that answers 0.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int EmptyIntToInt(int value);

        public static int EmptyIntToIntCalls()
        {
            int s = 0;
            for (int i = 0; i < Steps; i++)
                s += EmptyIntToInt(i);
            return s;
        }

        public static int ClosestPowerOfTwoInCSharp()
        {
            int s = 0;
            for (int i = 0; i < Steps; i++)
            {
                uint v = (uint)i, n = v - 1;
                n |= n >> 16;
                n |= n >> 8;
                n |= n >> 4;
                n |= n >> 2;
                n |= n >> 1;
                n++;
                s += (int)(v - (n >> 1) < n - v ? n >> 1 : n);
            }
            return s;
        }
    }

    // GetComponent<T> and transform, 10,000 times from behaviour code, against the same loop
    // calling an internal call that hands back one cached wrapper twice: the cost of the
    // lookups' own work.
    public static class ComponentLookups
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Component CachedWrapper(Component component);

        public static int GetComponentAndTransform(RivizAdudiv.GameObject gameObject, int count)
        {
            int found = 0;
            for (int i = 0; i < count; i++)
            {
                Light light = gameObject.GetComponent<Light>();
                if ((object)light.transform != null)
                    found++;
            }
            return found;
        }

        public static int CachedWrapperCalls(Component component, int count)
        {
            int found = 0;
            for (int i = 0; i < count; i++)
            {
                Component first = CachedWrapper(component);
                if ((object)CachedWrapper(first) != null)
                    found++;
            }
            return found;
        }
    }

    // Random.value and Time.deltaTime from a managed loop, against the same loop calling an
    // empty static internal call that returns a float: the cost of the calls' own work. Both
    // properties are entered raw, so EmptyRawFloat is their fair measure; EmptyFloat is guarded.
    public static class FloatCalls
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float EmptyFloat();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float EmptyRawFloat();

        public static float SumRandomValues(int count)
        {
            float sum = 0.0f;
            for (int i = 0; i < count; i++)
                sum += RivizAdudiv.Random.value;
            return sum;
        }

        public static float SumDeltaTimes(int count)
        {
            float sum = 0.0f;
            for (int i = 0; i < count; i++)
                sum += Time.deltaTime;
            return sum;
        }

        public static float SumEmptyRawCalls(int count)
        {
            float sum = 0.0f;
            for (int i = 0; i < count; i++)
                sum += EmptyRawFloat();
            return sum;
        }

        public static float SumEmptyCalls(int count)
        {
            float sum = 0.0f;
            for (int i = 0; i < count; i++)
                sum += EmptyFloat();
            return sum;
        }
    }

    // Input.GetKeyDown and Input.GetTouch from a managed loop, and the same loops over internal
    // calls that do nothing but take an int, or copy one fixed touch record.
    public static class InputCalls
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void EmptyIntCall(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Touch CopyTouch(int index);

        // Input.GetKeyDown(KeyCode)'s own call: raw, an int in and an int state out.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int EmptyTryKeyCall(int key);

        public static int KeyDownLoop(int count)
        {
            for (int i = 0; i < count; i++)
                Input.GetKeyDown(KeyCode.Space);
            return count;
        }

        public static int EmptyIntLoop(int count)
        {
            for (int i = 0; i < count; i++)
                EmptyIntCall((int)KeyCode.Space);
            return count;
        }

        // The same test of the answer as GetKeyDown makes.
        public static int EmptyTryKeyLoop(int count)
        {
            for (int i = 0; i < count; i++)
            {
                if (EmptyTryKeyCall((int)KeyCode.Space) < 0)
                    return -1;
            }
            return count;
        }

        public static int TouchLoop(int count)
        {
            int taps = 0;
            for (int i = 0; i < count; i++)
                taps += Input.GetTouch(0).tapCount;
            return taps;
        }

        public static int CopyTouchLoop(int count)
        {
            int taps = 0;
            for (int i = 0; i < count; i++)
                taps += CopyTouch(0).tapCount;
            return taps;
        }
    }
}

namespace DurozBenchmarks
{
    // A coroutine that yields null for ever: what is left of a step is the scheduler's work and
    // the enumerator's own MoveNext.
    public class NullYielder : MonoBehaviour
    {
        public System.Collections.IEnumerator Loop()
        {
            while (true)
                yield return null;
        }
    }

    // A method to invoke by name, and the loop that schedules it on every behaviour.
    public class Invoked : MonoBehaviour
    {
        public void A()
        {
        }
    }

    public static class InvokeLoop
    {
        public static void InvokeNow(Invoked[] behaviours)
        {
            for (int i = 0; i < behaviours.Length; i++)
                behaviours[i].Invoke("A", 0.0f);
        }
    }

    // transform.position read, moved and written on each transform, against the same loop
    // through internal calls that take the native pointer and the Vector3 directly: the cost of
    // the binding frame. foreach over a transform's children, against an index loop over
    // GetChild that reads the count at each step as the enumerator does.
    public static class TransformLoops
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetPositionDirect(System.IntPtr transform, out Vector3 position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetPositionDirect(System.IntPtr transform, ref Vector3 position);

        public static int MovePositions(Transform[] transforms)
        {
            for (int i = 0; i < transforms.Length; i++)
            {
                Vector3 position = transforms[i].position;
                position.x += 0.25f;
                transforms[i].position = position;
            }
            return transforms.Length;
        }

        public static int MovePositionsDirect(System.IntPtr[] transforms)
        {
            for (int i = 0; i < transforms.Length; i++)
            {
                Vector3 position;
                GetPositionDirect(transforms[i], out position);
                position.x += 0.25f;
                SetPositionDirect(transforms[i], ref position);
            }
            return transforms.Length;
        }

        public static int ForeachChild(Transform parent)
        {
            int visited = 0;
            foreach (Transform child in parent)
            {
                if ((object)child != null)
                    visited++;
            }
            return visited;
        }

        public static int GetChildLoop(Transform parent)
        {
            int visited = 0;
            for (int i = 0; i < parent.childCount; i++)
            {
                if ((object)parent.GetChild(i) != null)
                    visited++;
            }
            return visited;
        }
    }
}

namespace DurozBenchmarks
{
    // Debug.Log from a managed loop, with a log callback registered or without one: the cost of
    // handing each entry to behaviour code.
    public static class LogCalls
    {
        static int s_Heard;

        static void Hear(string condition, string stackTrace, LogType type)
        {
            s_Heard++;
        }

        public static void Register(bool withCallback)
        {
            Application.RegisterLogCallback(withCallback ? (Application.LogCallback)Hear : null);
        }

        // How many entries the callback heard during the loop.
        public static int LogMany(int count)
        {
            s_Heard = 0;
            for (int i = 0; i < count; i++)
                Debug.Log("benchmark entry");
            return s_Heard;
        }
    }

    // Whole-texture transfer of a 1024 x 1024 texture: its pixels written, then read back.
    public static class TextureLoops
    {
        const int Side = 1024;
        static Texture2D s_Texture;
        static Color32[] s_Colors;

        public static void Prepare()
        {
            s_Texture = new Texture2D(Side, Side, TextureFormat.RGBA32, false);
            s_Colors = new Color32[Side * Side];
            for (int i = 0; i < s_Colors.Length; i++)
                s_Colors[i] = new Color32((byte)i, (byte)(i >> 8), (byte)(i >> 16), 255);
        }

        // The number of pixels read back.
        public static int Transfer()
        {
            s_Texture.SetPixels32(s_Colors);
            return s_Texture.GetPixels32().Length;
        }
    }
}

namespace DurozBenchmarks
{
    // The game draws its lines one GL.Vertex3 per vertex; EmptyVertices is the same loop over an
    // internal call of three floats that does nothing.
    public static class GLCalls
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void EmptyVertex(float x, float y, float z);

        public static int EmptyVertices(int count)
        {
            for (int i = 0; i < count; i++)
                EmptyVertex(i, 0, 0);
            return count;
        }

        public static int Vertices(int count)
        {
            RivizAdudiv.GL.Begin(RivizAdudiv.GL.LINES);
            for (int i = 0; i < count; i++)
                RivizAdudiv.GL.Vertex3(i, 0, 0);
            RivizAdudiv.GL.End();
            return count;
        }
    }

    // DurozEvent<string>.Invoke with one runtime listener against calling the listener's action
    // directly; each loop answers how many calls arrived, or -1 when a collection ran meanwhile.
    public static class EventCalls
    {
        sealed class Listener
        {
            public int heard;

            public void Hear(string text)
            {
                heard++;
            }
        }

        static readonly Listener listener = new Listener();
        static readonly RivizAdudiv.Events.DurozAction<string> action = listener.Hear;
        static readonly RivizAdudiv.Events.DurozEvent<string> onHeard = MakeEvent();

        static RivizAdudiv.Events.DurozEvent<string> MakeEvent()
        {
            RivizAdudiv.Events.DurozEvent<string> made = new RivizAdudiv.Events.DurozEvent<string>();
            made.AddListener(action);
            return made;
        }

        public static int InvokeEvent(int count)
        {
            int collections = GC.CollectionCount(0);
            listener.heard = 0;
            for (int i = 0; i < count; i++)
                onHeard.Invoke("text");
            return GC.CollectionCount(0) == collections ? listener.heard : -1;
        }

        public static int CallAction(int count)
        {
            int collections = GC.CollectionCount(0);
            listener.heard = 0;
            for (int i = 0; i < count; i++)
                action("text");
            return GC.CollectionCount(0) == collections ? listener.heard : -1;
        }
    }

    // foreach over an animation's states, against the index loop that reads the count at each
    // step as the enumerator does.
    public static class AnimationLoops
    {
        public static int ForeachState(Animation animation)
        {
            int visited = 0;
            foreach (AnimationState state in animation)
            {
                if ((object)state != null)
                    visited++;
            }
            return visited;
        }

        public static int StateIndexLoop(Animation animation)
        {
            int visited = 0;
            for (int i = 0; i < animation.GetStateCount(); i++)
            {
                if ((object)animation.GetStateAtIndex(i) != null)
                    visited++;
            }
            return visited;
        }
    }

    // A game builder's whole-channel rebuild: the positions set, then read back.
    public static class ParticleLoops
    {
        // Out into an array kept between frames and back in, as an effect script does.
        public static int GetAndSet(ParticleSystem system, ParticleSystem.Particle[] reused)
        {
            int count = system.GetParticles(reused);
            system.SetParticles(reused, count);
            return count;
        }

        public static int ReadLegacy(ParticleEmitter emitter)
        {
            return emitter.particles.Length;
        }
    }

    public static class MaterialLoops
    {
        // The colour changes with the step, as a per-draw tint does.
        public static int SetColors(Material material, int nameID)
        {
            const int count = 10000;
            for (int i = 0; i < count; i++)
                material.SetColor(nameID, new Color(0.5f, 0.25f, i & 1, 1));
            return count;
        }
    }

    public static class MeshLoops
    {
        public static int SetAndReadVertices(Mesh mesh, Vector3[] positions)
        {
            mesh.vertices = positions;
            return mesh.vertices.Length;
        }
    }

    // The game's per-frame position conversion: every point to the screen, counting those in front.
    public static class CameraLoops
    {
        public static int WorldToScreen(Camera camera, Vector3[] points)
        {
            int inFront = 0;
            for (int i = 0; i < points.Length; i++)
            {
                if (camera.WorldToScreenPoint(points[i]).z > 0.0f)
                    inFront++;
            }
            return inFront;
        }
    }

    // A reader as behaviour code writes one, attached to a clip whose samples the kit pulls
    // through it while the clip is made.
    public static class SampleReaders
    {
        const float kStep = (float)(2.0 * Math.PI * 440.0 / 44100.0);
        static float s_Phase;
        public static int lastLength;
        public static int floatsRead;

        // A 440 Hz sine in every value of the array.
        public static void Sine(float[] data)
        {
            float phase = s_Phase;
            for (int i = 0; i < data.Length; i++)
            {
                data[i] = 0.5f * (float)Math.Sin(phase);
                phase += kStep;
                if (phase > (float)(2.0 * Math.PI))
                    phase -= (float)(2.0 * Math.PI);
            }
            s_Phase = phase;
            lastLength = data.Length;
            floatsRead += data.Length;
        }

        public static AudioClip SineClip(int lengthSamples, int channels, int frequency)
        {
            return AudioClip.Create("sine", lengthSamples, channels, frequency, false, false, Sine);
        }
    }

    // Ray casts from behaviour code: through the public overloads, and through an internal call
    // bound to the same native function the overloads end in.
    public static class RaycastLoops
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool DirectRaycast(ref Vector3 origin, ref Vector3 direction, out RaycastHit hitInfo, float distance, int layerMask);

        // The hits found; each hit's point and collider are read.
        public static int ThroughOverloads(Ray[] rays, float distance)
        {
            int hits = 0;
            float sum = 0;
            for (int i = 0; i < rays.Length; i++)
            {
                RaycastHit hit;
                if (Physics.Raycast(rays[i], out hit, distance, -1))
                {
                    sum += hit.point.x;
                    if ((object)hit.collider != null)
                        hits++;
                }
            }
            return sum == float.NegativeInfinity ? -1 : hits;
        }

        public static int ThroughInternalCall(Ray[] rays, float distance)
        {
            int hits = 0;
            float sum = 0;
            for (int i = 0; i < rays.Length; i++)
            {
                RaycastHit hit;
                Vector3 origin = rays[i].origin;
                Vector3 direction = rays[i].direction;
                if (DirectRaycast(ref origin, ref direction, out hit, distance, -1))
                {
                    sum += hit.point.x;
                    if ((object)hit.collider != null)
                        hits++;
                }
            }
            return sum == float.NegativeInfinity ? -1 : hits;
        }
    }
}

namespace DurozBenchmarks
{
    // Rays straight down onto a row of boxes, one box under each ray, the hits written into a
    // reused array.
    public static class Physics2DLoops
    {
        static readonly RaycastHit2D[] s_Hits = new RaycastHit2D[8];

        public static int RaycastNonAlloc(int count)
        {
            int hits = 0;
            Vector2 down = new Vector2(0f, -1f);
            for (int i = 0; i < count; i++)
                hits += Physics2D.RaycastNonAlloc(new Vector2(i + 0.25f, 10f), down, s_Hits);
            return hits;
        }
    }
}
