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
