using System;
using RivizAdudiv;

namespace DurozUIScroll
{
    // Follows the list's position and writes, at its report update, whether the content went
    // 50 units or more below its start and whether it stands at the start again.
    public class ScrollReport : MonoBehaviour
    {
        public int reportAt = 59;
        float start;
        float lowest;
        int updates;

        void Start()
        {
            start = transform.localPosition.y;
            lowest = start;
        }

        void LateUpdate()
        {
            float y = transform.localPosition.y;
            if (y < lowest)
                lowest = y;
            updates++;
            if (updates != reportAt)
                return;
            Console.WriteLine("UIScroll: past the top " + (lowest <= start - 50f) + ", back at the start " + (Mathf.Abs(y - start) < 0.01f));
        }
    }
}
