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
}
