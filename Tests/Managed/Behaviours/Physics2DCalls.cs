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

namespace DurozTests
{
    // Edits the four collider shapes from behaviour code and records what they read back. The
    // box on its own game object takes a material after its fixture exists.
    public class Collider2DProbe : MonoBehaviour
    {
        static string Number(float value)
        {
            return value.ToString("0.00", CultureInfo.InvariantCulture);
        }

        static string Point(Vector2 value)
        {
            return Number(value.x) + "," + Number(value.y);
        }

        static Vector2[] Square(float half)
        {
            return new Vector2[] { new Vector2(-half, -half), new Vector2(-half, half), new Vector2(half, half), new Vector2(half, -half) };
        }

        static string PathError(PolygonCollider2D polygon, int index, bool set)
        {
            try
            {
                if (set)
                    polygon.SetPath(index, Square(1.0f));
                else
                    polygon.GetPath(index);
                return "none";
            }
            catch (System.ArgumentException exception)
            {
                return exception.GetType().Name + " '" + exception.Message + "'";
            }
        }

        void Awake()
        {
            BoxCollider2D box = GetComponent<BoxCollider2D>();
            box.size = new Vector2(2.0f, 1.0f);
            box.center = new Vector2(0.5f, 0.0f);
            Bounds bounds = box.bounds;
            Recorder.Record("box:" + Point(box.size) + " " + Point(box.center) + " bounds=" + Number(bounds.center.x) + "," + Number(bounds.extents.x) +
                            "," + Number(bounds.extents.y) + " overlap=" + box.OverlapPoint(new Vector2(1.4f, 0.0f)) + "," +
                            box.OverlapPoint(new Vector2(-0.6f, 0.0f)) + " shapes=" + box.shapeCount + " error=" + box.errorState +
                            " body=" + (box.attachedRigidbody == null));
            box.isTrigger = true;
            Recorder.Record("trigger:" + box.isTrigger);
            box.isTrigger = false;
            PhysicsMaterial2D material = new PhysicsMaterial2D("slippery");
            material.friction = 0.9f;
            box.sharedMaterial = material;
            Recorder.Record("material:" + box.sharedMaterial.name);

            CircleCollider2D circle = new GameObject("circle").AddComponent<CircleCollider2D>();
            circle.radius = 2.0f;
            circle.center = new Vector2(0.0f, 1.0f);
            Recorder.Record("circle:" + Number(circle.radius) + " " + Point(circle.center) + " overlap=" + circle.OverlapPoint(new Vector2(0.0f, 2.9f)) +
                            " material=" + (circle.sharedMaterial == null));

            EdgeCollider2D edge = new GameObject("edge").AddComponent<EdgeCollider2D>();
            edge.points = new Vector2[] { new Vector2(0.0f, 0.0f), new Vector2(1.0f, 0.0f), new Vector2(2.0f, 1.0f) };
            int shapes = edge.shapeCount;
            edge.points = new Vector2[] { new Vector2(5.0f, 5.0f) };
            Vector2[] kept = edge.points;
            Recorder.Record("edge:" + edge.pointCount + " " + edge.edgeCount + " last=" + Point(kept[2]) + " shapes=" + shapes + "," + edge.shapeCount);
            kept[0] = new Vector2(9.0f, 9.0f);
            Recorder.Record("edge copy:" + Point(edge.points[0]));

            PolygonCollider2D polygon = new GameObject("polygon").AddComponent<PolygonCollider2D>();
            polygon.pathCount = 2;
            polygon.SetPath(0, Square(2.0f));
            polygon.SetPath(1, Square(1.0f));
            Recorder.Record("paths:" + polygon.pathCount + " " + polygon.GetTotalPointCount() + " second=" + Point(polygon.GetPath(1)[2]));
            Recorder.Record("get -1:" + PathError(polygon, -1, false));
            Recorder.Record("get 2:" + PathError(polygon, 2, false));
            Recorder.Record("set -1:" + PathError(polygon, -1, true));
            polygon.pathCount = -1;
            Recorder.Record("negative count:" + polygon.pathCount);
            polygon.pathCount = 0;
            Recorder.Record("no paths:" + polygon.points.Length);
            polygon.SetPath(0, Square(0.5f));
            Recorder.Record("created:" + polygon.pathCount + " " + Point(polygon.points[1]));
            polygon.SetPath(3, Square(3.0f));
            Recorder.Record("out of bounds:" + polygon.pathCount + " " + Point(polygon.points[1]));
            polygon.CreatePrimitive(2, Vector2.one, Vector2.zero);
            polygon.CreatePrimitive(3, new Vector2(1.0f, 0.0f));
            Recorder.Record("refused:" + polygon.GetTotalPointCount());
            polygon.CreatePrimitive(int.MaxValue);
            polygon.CreatePrimitive(10000000, Vector2.one, Vector2.zero);
            Recorder.Record("too many sides:" + polygon.GetTotalPointCount());
            polygon.CreatePrimitive(6);
            Vector2[] hexagon = polygon.points;
            polygon.CreatePrimitive(6, Vector2.one, Vector2.zero);
            Recorder.Record("hexagon:" + hexagon.Length + " " + Point(hexagon[0]) + " same=" + (Point(polygon.points[3]) == Point(hexagon[3])) +
                            " shapes=" + (polygon.shapeCount > 0));
            polygon.points = Square(1.0f);
            Recorder.Record("points:" + polygon.pathCount + " " + polygon.GetTotalPointCount());

            CircleCollider2D gone = new GameObject("gone").AddComponent<CircleCollider2D>();
            Object.DestroyImmediate(gone);
            try
            {
                Recorder.Record("gone:" + gone.isTrigger);
            }
            catch (System.NullReferenceException exception)
            {
                Recorder.Record("gone:NullReferenceException '" + exception.Message + "'");
            }
        }
    }

    // Sets and reads back the joints' values on the body of its own game object.
    public class Joint2DProbe : MonoBehaviour
    {
        static string Number(float value)
        {
            return value.ToString("0.00", CultureInfo.InvariantCulture);
        }

        void Awake()
        {
            Rigidbody2D other = new GameObject("other").AddComponent<Rigidbody2D>();

            HingeJoint2D hinge = gameObject.AddComponent<HingeJoint2D>();
            JointAngleLimits2D limits = new JointAngleLimits2D();
            limits.lowerAngle = -30.0f;
            limits.upperAngle = 45.0f;
            hinge.useLimits = false;
            hinge.limits = limits;
            Recorder.Record("hinge limits:" + Number(hinge.limits.lowerAngle) + "," + Number(hinge.limits.upperAngle) + " use=" + hinge.useLimits);
            hinge.useMotor = false;
            JointMotor2D motor = new JointMotor2D();
            motor.motorSpeed = 90.0f;
            motor.maximumMotorForce = 50.0f;
            hinge.motor = motor;
            Recorder.Record("hinge motor:" + hinge.useMotor + " " + Number(hinge.motor.motorSpeed) + "," + Number(hinge.motor.maximumMotorForce));
            hinge.connectedBody = other;
            hinge.anchor = new Vector2(1.0f, 2.0f);
            hinge.connectedAnchor = new Vector2(-1.0f, 0.5f);
            hinge.collideConnected = true;
            Recorder.Record("hinge body:" + (hinge.connectedBody == other) + " anchor=" + Number(hinge.anchor.y) + " connected=" +
                            Number(hinge.connectedAnchor.x) + " collide=" + hinge.collideConnected);
            Vector2 tiny = hinge.GetReactionForce(0.00005f);
            Recorder.Record("hinge reaction:" + Number(tiny.x) + "," + Number(tiny.y) + " torque=" + Number(hinge.GetReactionTorque(0.00005f)) +
                            " motor=" + Number(hinge.GetMotorTorque(0.00005f)) + " state=" + hinge.limitState);
            hinge.connectedBody = null;
            Recorder.Record("hinge unconnected:" + (hinge.connectedBody == null));

            SliderJoint2D slider = new GameObject("slider").AddComponent<SliderJoint2D>();
            slider.angle = 30.0f;
            JointTranslationLimits2D translation = new JointTranslationLimits2D();
            translation.lowerTranslation = -1.0f;
            translation.upperTranslation = 2.0f;
            slider.limits = translation;
            slider.motor = motor;
            Recorder.Record("slider:" + Number(slider.angle) + " " + Number(slider.limits.lowerTranslation) + "," + Number(slider.limits.upperTranslation) +
                            " use=" + slider.useLimits + "," + slider.useMotor + " speed=" + Number(slider.motor.motorSpeed));

            WheelJoint2D wheel = new GameObject("wheel").AddComponent<WheelJoint2D>();
            JointSuspension2D suspension = new JointSuspension2D();
            suspension.dampingRatio = 0.5f;
            suspension.frequency = 3.0f;
            suspension.angle = 45.0f;
            wheel.suspension = suspension;
            wheel.useMotor = true;
            Recorder.Record("wheel:" + Number(wheel.suspension.dampingRatio) + "," + Number(wheel.suspension.frequency) + "," +
                            Number(wheel.suspension.angle) + " motor=" + wheel.useMotor);

            SpringJoint2D spring = new GameObject("spring").AddComponent<SpringJoint2D>();
            spring.distance = 2.5f;
            spring.dampingRatio = 0.25f;
            spring.frequency = 4.0f;
            Recorder.Record("spring:" + Number(spring.distance) + "," + Number(spring.dampingRatio) + "," + Number(spring.frequency));

            DistanceJoint2D distance = new GameObject("distance").AddComponent<DistanceJoint2D>();
            distance.distance = 3.0f;
            distance.maxDistanceOnly = true;
            Recorder.Record("distance:" + Number(distance.distance) + " " + distance.maxDistanceOnly);
        }
    }
}
