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
    // empty static internal call that returns a float: the cost of the calls' own work.
    public static class FloatCalls
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float EmptyFloat();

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

        public static float SumEmptyCalls(int count)
        {
            float sum = 0.0f;
            for (int i = 0; i < count; i++)
                sum += EmptyFloat();
            return sum;
        }
    }
}

namespace DurozBenchmarks
{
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
