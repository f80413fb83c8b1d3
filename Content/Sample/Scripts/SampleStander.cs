using System;
using RivizAdudiv;

namespace DurozSample
{
    // Tells the small figure's controller to rest at one update and, at a later one, prints the
    // state its first layer is in (the path hash) and whether it is still changing state.
    public class SampleStander : MonoBehaviour
    {
        public int restUpdate = 150;
        public int reportUpdate = 180;
        int updates;

        void Update()
        {
            updates++;
            Animator animator = GetComponent<Animator>();
            if (updates == restUpdate)
                animator.SetBool("Rest", true);
            if (updates == reportUpdate)
                Console.WriteLine("SampleStander: update " + updates + " state " + animator.GetCurrentAnimatorStateInfo(0).nameHash + " in transition " +
                                  animator.IsInTransition(0));
        }
    }
}
