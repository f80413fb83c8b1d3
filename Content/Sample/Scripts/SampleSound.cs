using System;
using RivizAdudiv;

namespace DurozSample
{
    // Starts its audio source at a fixed update.
    public class SampleSound : MonoBehaviour
    {
        public int playUpdate = 10;
        int updates;

        void Update()
        {
            updates++;
            if (updates != playUpdate)
                return;
            GetComponent<AudioSource>().Play();
            Console.WriteLine("SampleSound: play at update " + updates + ", frame time " + SampleReport.Number(Time.time));
        }
    }
}
