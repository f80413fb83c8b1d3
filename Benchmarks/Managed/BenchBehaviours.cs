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
