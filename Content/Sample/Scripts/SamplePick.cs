using System;
using RivizAdudiv;

namespace DurozSample
{
    // A touch that begins over the target's collider grows the target and names the collider;
    // a touch anywhere else does nothing.
    public class SamplePick : MonoBehaviour
    {
        public Collider target;
        public float growth = 1.5f;

        void Update()
        {
            Camera camera = Camera.main;
            if (camera == null || target == null)
                return;
            for (int i = 0; i < Input.touchCount; i++)
            {
                Touch touch = Input.GetTouch(i);
                if (touch.phase != TouchPhase.Began)
                    continue;
                Ray ray = camera.ScreenPointToRay(new Vector3(touch.position.x, touch.position.y, 0));
                RaycastHit hit;
                if (!Physics.Raycast(ray, out hit) || hit.collider != target)
                    continue;
                target.transform.localScale = target.transform.localScale * growth;
                Console.WriteLine("SamplePick: picked " + hit.collider.name);
            }
        }
    }
}
