using System;
using RivizAdudiv;

namespace DurozSample
{
    // The behaviour of the sample's first level: it says where it is in its life and asks the
    // player to quit after the frames its scene gives it.
    public class SampleBehaviour : MonoBehaviour
    {
        public int framesBeforeQuit;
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
            Console.WriteLine("SampleBehaviour: Update " + updates);
            if (updates == framesBeforeQuit)
            {
                Console.WriteLine("SampleBehaviour: Application.Quit");
                Application.Quit();
            }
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
