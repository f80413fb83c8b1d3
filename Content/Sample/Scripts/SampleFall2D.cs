using System;
using RivizAdudiv;

namespace DurozSample
{
    // Watches a 2D body fall onto the ground: the contact it lands with, its gap above the ground
    // once at rest, and, after the references' last frame, a ray cast down onto it and a push
    // sideways whose velocity shows on the next fixed step.
    public class SampleFall2D : MonoBehaviour
    {
        public int restUpdate = 90;
        public int pushUpdate = 105;
        public Vector2 push = new Vector2(2, 0);
        int updates;
        Collider2D ground;
        bool pushed;

        void OnCollisionEnter2D(Collision2D collision)
        {
            ground = collision.collider;
            ContactPoint2D[] contacts = collision.contacts;
            Console.WriteLine("OnCollisionEnter2D " + collision.collider.name + " contacts " + contacts.Length
                + " normal " + Vector(contacts.Length > 0 ? contacts[0].normal : Vector2.zero));
        }

        void Update()
        {
            updates++;
            Rigidbody2D body = GetComponent<Rigidbody2D>();
            if (updates == restUpdate)
            {
                string gap = ground != null ? SampleReport.Number(GetComponent<Collider2D>().bounds.min.y - ground.bounds.max.y) : "none";
                Console.WriteLine("SampleFall2D: update " + updates + " gap " + gap + " sleeping " + body.IsSleeping());
            }
            if (updates == pushUpdate)
            {
                Bounds bounds = GetComponent<Collider2D>().bounds;
                Vector2 origin = new Vector2(bounds.center.x, bounds.max.y + 1);
                RaycastHit2D hit = Physics2D.Raycast(origin, -Vector2.up, 4);
                Console.WriteLine("Raycast2D " + (hit.collider != null ? hit.collider.name : "nothing") + " fraction " + SampleReport.Number(hit.fraction));
                body.AddForce(push, ForceMode2D.Impulse);
                pushed = true;
            }
        }

        void FixedUpdate()
        {
            if (!pushed)
                return;
            pushed = false;
            Console.WriteLine("SampleFall2D: velocity " + Vector(GetComponent<Rigidbody2D>().velocity));
        }

        static string Vector(Vector2 value)
        {
            return "(" + SampleReport.Number(value.x) + ", " + SampleReport.Number(value.y) + ")";
        }
    }
}
