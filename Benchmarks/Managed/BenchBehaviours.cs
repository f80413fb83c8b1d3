using RivizAdudiv;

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
}
