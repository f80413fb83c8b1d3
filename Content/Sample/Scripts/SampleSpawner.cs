using System;
using RivizAdudiv;

namespace DurozSample
{
    // Copies a template of the scene at fixed updates, each copy one offset further on.
    public class SampleSpawner : MonoBehaviour
    {
        public GameObject template;
        public int[] spawnUpdates = { 10, 20, 30 };
        public Vector3 offset = new Vector3(0, -0.6f, 0);
        int updates;
        int spawned;

        void Update()
        {
            updates++;
            if (template == null || Array.IndexOf(spawnUpdates, updates) < 0)
                return;
            spawned++;
            Vector3 place = template.transform.position + offset * spawned;
            GameObject copy = (GameObject)Instantiate(template, place, template.transform.rotation);
            int copies = 0;
            foreach (Transform candidate in FindObjectsOfType<Transform>())
            {
                if (candidate.name == copy.name)
                    copies++;
            }
            Console.WriteLine("SampleSpawner: update " + updates + " " + copy.name + " at " + SampleReport.Vector(copy.transform.position) +
                              ", " + copies + " copies, renderer " + (copy.GetComponent<MeshRenderer>() != null) +
                              ", collider " + (copy.GetComponent<BoxCollider>() != null));
        }
    }
}
