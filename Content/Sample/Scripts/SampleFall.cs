using System;
using RivizAdudiv;

namespace DurozSample
{
    // Watches a falling body: its height at each update until it lands, the update it lands on
    // and the one it falls asleep on, and its height at the updates named.
    public class SampleFall : MonoBehaviour
    {
        public int[] reportedUpdates = { 30, 90 };
        int updates;
        bool landed;
        bool asleep;

        // The physics steps of a frame run before its updates: the contact belongs to the
        // update that comes next.
        void OnCollisionEnter(Collision collision)
        {
            if (landed)
                return;
            landed = true;
            Console.WriteLine("SampleFall: landed on " + collision.collider.name + " at update " + (updates + 1));
        }

        void Update()
        {
            updates++;
            Rigidbody body = GetComponent<Rigidbody>();
            if (!landed)
                Console.WriteLine("SampleFall: update " + updates + " height " + SampleReport.Number(transform.position.y));
            if (!asleep && body.IsSleeping())
            {
                asleep = true;
                Console.WriteLine("SampleFall: asleep at update " + updates);
            }
            if (Array.IndexOf(reportedUpdates, updates) >= 0)
                Console.WriteLine("SampleFall: update " + updates + " height " + SampleReport.Number(transform.position.y) + " sleeping " + body.IsSleeping());
        }
    }
}
