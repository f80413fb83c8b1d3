using System;
using RivizAdudiv;

namespace DurozSample
{
    // Moves its object by a fixed step and turns it by a fixed angle on every update; frame
    // time plays no part, so update N finds it N steps from where it started.
    public class SampleMover : MonoBehaviour
    {
        public Vector3 step = new Vector3(0.02f, 0, 0);
        public float degreesPerUpdate = 3;
        public int[] reportedUpdates = { 1, 2, 3, 30 };
        int updates;

        void Start()
        {
            Console.WriteLine("SampleMover: start " + SampleReport.Vector(transform.position) + " " + SampleReport.Rotation(transform.rotation));
        }

        void Update()
        {
            updates++;
            transform.position = transform.position + step;
            transform.Rotate(0, degreesPerUpdate, 0);
            if (Array.IndexOf(reportedUpdates, updates) >= 0)
                Console.WriteLine("SampleMover: update " + updates + " " + SampleReport.Vector(transform.position) + " " + SampleReport.Rotation(transform.rotation));
        }
    }
}
