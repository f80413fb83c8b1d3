using System;
using RivizAdudiv;

namespace DurozSample
{
    // Watches a ball dropped onto the terrain: once, when it falls asleep, where its bottom is
    // and where the terrain's ground is under its centre.
    public class SampleRest : MonoBehaviour
    {
        int updates;
        bool told;

        void Update()
        {
            updates++;
            if (told || !GetComponent<Rigidbody>().IsSleeping())
                return;
            told = true;
            Terrain ground = Terrain.activeTerrain;
            float radius = GetComponent<SphereCollider>().radius * transform.lossyScale.y;
            float bottom = transform.position.y - radius;
            string under = ground == null ? "no terrain" : SampleReport.Number(ground.SampleHeight(transform.position) + ground.GetPosition().y);
            Console.WriteLine("Stage 9 rest: " + SampleReport.Number(bottom) + " " + under);
            Console.WriteLine("SampleRest: asleep at update " + updates);
        }
    }
}
