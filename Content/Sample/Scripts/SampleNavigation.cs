using System;
using System.Text;
using RivizAdudiv;

namespace DurozSample
{
    // Sends its agent to a target behind a wall at a fixed update, prints the path's corners once
    // they are known and "arrived" once the agent is within its stopping distance of the end.
    public class SampleNavigation : MonoBehaviour
    {
        public int startUpdate = 4;
        public Vector3 target;
        int updates;
        bool sent, toldCorners, arrived;

        void Update()
        {
            updates++;
            NavMeshAgent agent = GetComponent<NavMeshAgent>();
            if (updates == startUpdate)
            {
                sent = agent.SetDestination(target);
                if (!sent)
                    Console.WriteLine("SampleNavigation: no path to " + SampleReport.Vector(target));
            }
            if (!sent || agent.pathPending)
                return;
            if (!toldCorners)
            {
                toldCorners = true;
                StringBuilder text = new StringBuilder("SampleNavigation: corners");
                foreach (Vector3 corner in agent.path.corners)
                    text.Append(' ').Append(SampleReport.Vector(corner));
                Console.WriteLine(text.ToString());
            }
            if (!arrived && agent.remainingDistance <= agent.stoppingDistance)
            {
                arrived = true;
                Console.WriteLine("SampleNavigation: arrived at update " + updates + " at " + SampleReport.Vector(transform.position));
            }
        }
    }
}
