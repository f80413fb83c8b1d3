using System;
using RivizAdudiv;

namespace DurozSample
{
    // The behaviour of the sample's level: it says where it is in its life. The player decides
    // how long the scene runs (its frame count, the window, a signal).
    public class SampleBehaviour : MonoBehaviour
    {
        // Updates past these go unreported, so that a long run in a window stays quiet.
        public int reportedUpdates = 3;
        int updates;

        void Awake()
        {
            Console.WriteLine("SampleBehaviour: Awake");
        }

        void OnEnable()
        {
            Console.WriteLine("SampleBehaviour: OnEnable");
        }

        void Start()
        {
            Console.WriteLine("SampleBehaviour: Start");
        }

        void Update()
        {
            updates++;
            if (updates <= reportedUpdates)
                Console.WriteLine("SampleBehaviour: Update " + updates);
        }

        void OnApplicationQuit()
        {
            Console.WriteLine("SampleBehaviour: OnApplicationQuit");
        }

        void OnDisable()
        {
            Console.WriteLine("SampleBehaviour: OnDisable");
        }
    }
}
