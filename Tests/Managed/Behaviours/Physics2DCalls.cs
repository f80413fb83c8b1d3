using System.Globalization;
using RivizAdudiv;

namespace DurozTests
{
    // Writes what a 2D collision or trigger message hands over, as instance IDs.
    public class Collision2DReceiver : MonoBehaviour
    {
        public string label = "";

        static string Id(Object engineObject)
        {
            return engineObject == null ? "null" : engineObject.GetInstanceID().ToString(CultureInfo.InvariantCulture);
        }

        static string Number(float value)
        {
            return value.ToString("0.00", CultureInfo.InvariantCulture);
        }

        void OnCollisionEnter2D(Collision2D collision)
        {
            string note = label + ":enter other=" + Id(collision.collider) + " body=" + Id(collision.rigidbody) + " transform=" +
                          Id(collision.transform) + " contacts=" + collision.contacts.Length;
            if (collision.contacts.Length > 0)
            {
                ContactPoint2D first = collision.contacts[0];
                note += " this=" + Id(first.collider) + " that=" + Id(first.otherCollider) + " normal=" + Number(first.normal.x) + "," +
                        Number(first.normal.y);
            }
            Recorder.Record(note);
        }

        void OnTriggerEnter2D(Collider2D other)
        {
            Recorder.Record(label + ":trigger other=" + Id(other));
        }
    }

    // A record with neither a body nor a collider has no transform to give.
    public class EmptyCollision2DProbe : MonoBehaviour
    {
        void Awake()
        {
            try
            {
                Transform transform = new Collision2D().transform;
                Recorder.Record("probe:" + (transform == null ? "null" : "transform"));
            }
            catch (System.NullReferenceException)
            {
                Recorder.Record("probe:NullReferenceException");
            }
        }
    }

    // Runs the 2D queries from behaviour code over the boxes the test placed along y = 0 at x 0, 3,
    // 6, 9 and 12 (the one at 6 on layer 2), and records what they answer.
    public class Physics2DQueryProbe : MonoBehaviour
    {
        static string Id(Object engineObject)
        {
            return engineObject == null ? "null" : engineObject.GetInstanceID().ToString(CultureInfo.InvariantCulture);
        }

        static string Number(float value)
        {
            return value.ToString("0.00", CultureInfo.InvariantCulture);
        }

        void Awake()
        {
            RaycastHit2D down = Physics2D.Raycast(new Vector2(0.0f, 5.0f), new Vector2(0.0f, -1.0f));
            Recorder.Record("down:" + (down ? "hit" : "miss") + " collider=" + Id(down.collider) + " fraction=" + Number(down.fraction) +
                            " distance=" + Number(down.distance) + " point=" + Number(down.point.y) + " normal=" + Number(down.normal.y) +
                            " transform=" + Id(down.transform));

            RaycastHit2D[] all = Physics2D.RaycastAll(new Vector2(-5.0f, 0.0f), new Vector2(1.0f, 0.0f));
            string order = "";
            foreach (RaycastHit2D hit in all)
                order += " " + Id(hit.collider);
            Recorder.Record("all:" + all.Length + order);
            RaycastHit2D[] everyLayer = Physics2D.RaycastAll(new Vector2(-5.0f, 0.0f), new Vector2(1.0f, 0.0f), float.PositiveInfinity, Physics2D.AllLayers);
            Recorder.Record("every layer:" + everyLayer.Length);

            RaycastHit2D[] two = new RaycastHit2D[2];
            int written = Physics2D.RaycastNonAlloc(new Vector2(-5.0f, 0.0f), new Vector2(1.0f, 0.0f), two);
            Recorder.Record("nonalloc:" + written + " " + Id(two[0].collider) + " " + Id(two[1].collider));
            Recorder.Record("none:" + Physics2D.RaycastNonAlloc(new Vector2(-5.0f, 0.0f), new Vector2(1.0f, 0.0f), new RaycastHit2D[0]));

            RaycastHit2D miss = Physics2D.Raycast(new Vector2(0.0f, 50.0f), new Vector2(0.0f, 1.0f));
            Recorder.Record("miss:" + (miss ? "true" : "false") + " " + Number(miss.distance) + " " + Number(miss.fraction) + " " +
                            (miss.rigidbody == null) + " " + (miss.transform == null) + " compare=" + miss.CompareTo(down) + "," +
                            down.CompareTo(miss) + "," + miss.CompareTo(miss));

            Collider2D[] empty = Physics2D.OverlapPointAll(new Vector2(100.0f, 100.0f));
            Recorder.Record("overlap:" + (empty == null ? "null" : empty.Length.ToString(CultureInfo.InvariantCulture)) + " first=" +
                            Id(Physics2D.OverlapPoint(new Vector2(3.0f, 0.0f))) + " area=" +
                            Physics2D.OverlapAreaAll(new Vector2(-1.0f, -1.0f), new Vector2(4.0f, 1.0f)).Length);
            try
            {
                Physics2D.LinecastNonAlloc(new Vector2(0.0f, 0.0f), new Vector2(1.0f, 0.0f), null);
                Recorder.Record("null array:none");
            }
            catch (System.NullReferenceException)
            {
                Recorder.Record("null array:NullReferenceException");
            }

            Physics2D.IgnoreCollision(null, down.collider);
            Recorder.Record("ignore:" + Physics2D.GetIgnoreCollision(null, down.collider));
            Physics2D.gravity = new Vector2(1.0f, -2.0f);
            Recorder.Record("gravity:" + Number(Physics2D.gravity.x) + "," + Number(Physics2D.gravity.y));
        }
    }
    // Drives the body on its own game object from behaviour code and records what it reads back.
    public class Rigidbody2DProbe : MonoBehaviour
    {
        static string Number(float value)
        {
            return value.ToString("0.00", CultureInfo.InvariantCulture);
        }

        void Awake()
        {
            Rigidbody2D body = GetComponent<Rigidbody2D>();
            body.interpolation = (RigidbodyInterpolation2D)7;
            Recorder.Record("interpolation:" + (int)body.interpolation);
            body.gravityScale = 0.0f;
            body.AddForce(new Vector2(2.0f, 0.0f));
            Recorder.Record("force:" + Number(body.velocity.x));
            body.AddForce(new Vector2(2.0f, 0.0f), ForceMode2D.Impulse);
            Recorder.Record("impulse:" + Number(body.velocity.x) + " mass=" + Number(body.mass));
            body.position = new Vector2(3.0f, 4.0f);
            body.rotation = 90.0f;
            Recorder.Record("pose:" + Number(body.position.x) + "," + Number(body.position.y) + " rotation=" + Number(body.rotation));

            PhysicsMaterial2D material = new PhysicsMaterial2D("m");
            Recorder.Record("material:" + (material.GetInstanceID() < 0) + " " + Number(material.friction) + " " + material.name);
            material.bounciness = 0.5f;
            Recorder.Record("bounciness:" + Number(material.bounciness));

            Rigidbody2D gone = new GameObject("gone").AddComponent<Rigidbody2D>();
            Object.DestroyImmediate(gone);
            try
            {
                Recorder.Record("gone:" + Number(gone.mass));
            }
            catch (System.NullReferenceException exception)
            {
                Recorder.Record("gone:NullReferenceException '" + exception.Message + "'");
            }
        }
    }
}
