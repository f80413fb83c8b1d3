using System;
using RivizAdudiv;

namespace DurozSample
{
    // Adds a burst to the particle system's own rate at a fixed update and reports how many
    // particles are alive at the updates named.
    public class SampleParticles : MonoBehaviour
    {
        public int burstUpdate = 15;
        public int burstCount = 12;
        public int[] reportedUpdates = { 30 };
        int updates;

        void Update()
        {
            updates++;
            ParticleSystem system = GetComponent<ParticleSystem>();
            if (updates == burstUpdate)
                system.Emit(burstCount);
            if (Array.IndexOf(reportedUpdates, updates) >= 0)
                Console.WriteLine("SampleParticles: update " + updates + " particleCount " + system.particleCount);
        }
    }
}
