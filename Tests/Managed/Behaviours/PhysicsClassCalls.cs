using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The engine's physics classes as behaviour code uses them; each answer is one text.
    public static class PhysicsClassCalls
    {
        static readonly Vector3 O = new Vector3(1, 2, 3);
        static readonly Vector3 D = new Vector3(0, 0, 1);
        static readonly Vector3 P2 = new Vector3(4, 5, 6);

        static string F(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }
        static string V(Vector3 v) { return F(v.x) + "," + F(v.y) + "," + F(v.z); }
        static string V(Vector2 v) { return F(v.x) + "," + F(v.y); }
        static string Name(Object o) { return o == null ? "null" : o.name; }

        static string Raised(Action call)
        {
            try
            {
                call();
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().FullName + "(" + e.Message + ")";
            }
        }

        // A hit the caller hands in: its distance tells the recorders it is the caller's.
        static RaycastHit CallerHit()
        {
            RaycastHit hit = new RaycastHit();
            hit.distance = 77;
            return hit;
        }

        // Every query overload once, in a fixed order; the recording registration logs what
        // reaches the internal calls.
        public static void QueryOverloads()
        {
            Ray ray = new Ray(O, D);
            RaycastHit h = CallerHit();
            Physics.Raycast(O, D, 5, 9);
            Physics.Raycast(O, D, 5);
            Physics.Raycast(O, D);
            Physics.Raycast(O, D, out h, 5, 9);
            Physics.Raycast(O, D, out h, 5);
            Physics.Raycast(O, D, out h);
            Physics.Raycast(ray, 5, 9);
            Physics.Raycast(ray, 5);
            Physics.Raycast(ray);
            Physics.Raycast(ray, out h, 5, 9);
            Physics.Raycast(ray, out h, 5);
            Physics.Raycast(ray, out h);
            Physics.RaycastAll(O, D, 5, 9);
            Physics.RaycastAll(O, D, 5);
            Physics.RaycastAll(O, D);
            Physics.RaycastAll(ray, 5, 9);
            Physics.RaycastAll(ray, 5);
            Physics.RaycastAll(ray);
            Vector3 end = new Vector3(1, 2, 7);
            Physics.Linecast(O, end, 9);
            Physics.Linecast(O, end);
            Physics.Linecast(O, end, out h, 9);
            Physics.Linecast(O, end, out h);
            Physics.CapsuleCast(O, P2, 0.5f, D, 5, 9);
            Physics.CapsuleCast(O, P2, 0.5f, D, 5);
            Physics.CapsuleCast(O, P2, 0.5f, D);
            Physics.CapsuleCast(O, P2, 0.5f, D, out h, 5, 9);
            Physics.CapsuleCast(O, P2, 0.5f, D, out h, 5);
            Physics.CapsuleCast(O, P2, 0.5f, D, out h);
            Physics.SphereCast(O, 0.5f, D, out h, 5, 9);
            Physics.SphereCast(O, 0.5f, D, out h, 5);
            Physics.SphereCast(O, 0.5f, D, out h);
            Physics.SphereCast(ray, 0.5f, 5, 9);
            Physics.SphereCast(ray, 0.5f, 5);
            Physics.SphereCast(ray, 0.5f);
            Physics.SphereCast(ray, 0.5f, out h, 5, 9);
            Physics.SphereCast(ray, 0.5f, out h, 5);
            Physics.SphereCast(ray, 0.5f, out h);
            Physics.CapsuleCastAll(O, P2, 0.5f, D, 5, 9);
            Physics.CapsuleCastAll(O, P2, 0.5f, D, 5);
            Physics.CapsuleCastAll(O, P2, 0.5f, D);
            Physics.SphereCastAll(O, 0.5f, D, 5, 9);
            Physics.SphereCastAll(O, 0.5f, D, 5);
            Physics.SphereCastAll(O, 0.5f, D);
            Physics.SphereCastAll(ray, 0.5f, 5, 9);
            Physics.SphereCastAll(ray, 0.5f, 5);
            Physics.SphereCastAll(ray, 0.5f);
            Physics.OverlapSphere(O, 0.5f, 9);
            Physics.OverlapSphere(O, 0.5f);
            Physics.CheckSphere(O, 0.5f, 9);
            Physics.CheckSphere(O, 0.5f);
            Physics.CheckCapsule(O, P2, 0.5f, 9);
            Physics.CheckCapsule(O, P2, 0.5f);
        }

        public static void BodyOverloads(Rigidbody body)
        {
            body.AddForce(O);
            body.AddForce(1, 2, 3);
            body.AddForce(1, 2, 3, ForceMode.Impulse);
            body.AddRelativeForce(O);
            body.AddRelativeForce(1, 2, 3);
            body.AddRelativeForce(1, 2, 3, ForceMode.VelocityChange);
            body.AddTorque(O);
            body.AddTorque(1, 2, 3);
            body.AddTorque(1, 2, 3, ForceMode.Acceleration);
            body.AddRelativeTorque(O);
            body.AddRelativeTorque(1, 2, 3);
            body.AddRelativeTorque(1, 2, 3, ForceMode.Impulse);
            body.AddForceAtPosition(O, P2);
            body.AddExplosionForce(10, O, 4, 2);
            body.AddExplosionForce(10, O, 4);
            RaycastHit h = CallerHit();
            body.SweepTest(D, out h);
            body.SweepTestAll(D);
        }

        public static void ClothOverloads(RivizAdudiv.Collider collider)
        {
            InteractiveCloth cloth = new InteractiveCloth();
            cloth.AddForceAtPosition(O, P2, 0.5f);
            cloth.AttachToCollider(collider);
            cloth.AttachToCollider(collider, true);
            new SkinnedCloth().SetEnabledFading(true);
        }

        // The full Ray form and the vector form give the same answer and the same hit.
        public static string RayAndVectorFormsAgree(Vector3 origin, Vector3 direction)
        {
            RaycastHit byRay;
            RaycastHit byVector;
            bool first = Physics.Raycast(new Ray(origin, direction), out byRay, 100, -1);
            bool second = Physics.Raycast(origin, direction.normalized, out byVector, 100, -1);
            return first + " " + second + " " + (byRay.point == byVector.point) + " " + (byRay.distance == byVector.distance) + " " +
                   (byRay.normal == byVector.normal) + " " + (byRay.collider == byVector.collider) + " " + Name(byRay.collider) + " " + F(byRay.distance);
        }

        // One hit record through the ray forms in a loop, as behaviour code casts: each hit fills
        // the record, each miss keeps it but for the collider; the rays stay as they were.
        public static string RaysInALoop(Vector3 start, Vector3 direction, float step, int count)
        {
            Ray[] rays = new Ray[count];
            for (int i = 0; i < count; i++)
                rays[i] = new Ray(start + new Vector3(step * i, 0, 0), direction);
            RaycastHit hit;
            string text = "";
            for (int i = 0; i < count; i++)
            {
                bool all = Physics.Raycast(rays[i], out hit, 100, -1);
                string first = all + " " + Name(hit.collider) + " " + F(hit.distance) + " " + V(hit.point);
                bool byDefault = Physics.Raycast(rays[i], out hit, 100);
                text += first + " / " + byDefault + " " + Name(hit.collider) + " " + F(hit.distance) + " | ";
            }
            return text + V(rays[count - 1].origin) + " " + V(rays[count - 1].direction);
        }

        class HitHolder
        {
            public RaycastHit hit;
        }

        // A record inside an object rather than on the stack: the hit names its collider, the
        // miss after it clears it.
        public static string HitInAField(Vector3 origin, Vector3 direction)
        {
            HitHolder holder = new HitHolder();
            bool found = Physics.Raycast(origin, direction, out holder.hit, 100, -1);
            string first = found + " " + Name(holder.hit.collider);
            bool again = Physics.Raycast(origin, -direction, out holder.hit, 100, -1);
            return first + " | " + again + " " + Name(holder.hit.collider) + " " + F(holder.hit.distance);
        }

        // The default masks: layer 2 is left out by the short forms of Raycast and CheckSphere
        // and taken by the short OverlapSphere.
        public static string LayerDefaults(Vector3 origin, Vector3 direction, Vector3 center)
        {
            Ray ray = new Ray(origin, direction);
            return Physics.Raycast(ray) + " " + Physics.Raycast(ray, float.PositiveInfinity, -1) + " " + Physics.OverlapSphere(center, 1).Length + " " +
                   Physics.CheckSphere(center, 1) + " " + Physics.CheckSphere(center, 1, -1);
        }

        // A point-to-itself line and a zero direction find nothing; a miss clears what an earlier hit left.
        public static string EmptyQueries(Vector3 origin, Vector3 towardsBox)
        {
            RaycastHit hit;
            bool found = Physics.Raycast(origin, towardsBox, out hit);
            string before = found + " " + Name(hit.collider) + " " + Name(hit.rigidbody) + " " + Name(hit.transform);
            bool again = Physics.Raycast(origin, -towardsBox, out hit);
            RaycastHit[] all = Physics.RaycastAll(origin, Vector3.zero);
            return before + " | " + again + " " + Name(hit.collider) + " " + (hit.rigidbody == null) + " " + (hit.transform == null) + " | " +
                   Physics.Linecast(origin, origin) + " " + (all == null ? "null" : all.Length.ToString());
        }

        // The hit's body and transform: a collider whose body sits on its parent answers the parent.
        public static string HitOwners(Vector3 origin, Vector3 direction)
        {
            RaycastHit hit;
            bool found = Physics.Raycast(origin, direction, out hit);
            return found + " " + Name(hit.collider) + " " + Name(hit.rigidbody) + " " + Name(hit.transform) + " " + (hit.textureCoord2 == hit.textureCoord1) + " " +
                   V(hit.textureCoord2);
        }

        public static string Barycentric()
        {
            RaycastHit hit = new RaycastHit();
            hit.barycentricCoordinate = new Vector3(0.25f, 0.5f, 9);
            string first = V(hit.barycentricCoordinate);
            hit.barycentricCoordinate = new Vector3(0.1f, 0.2f, 0.7f);
            FieldInfo uv = typeof(RaycastHit).GetField("m_UV", BindingFlags.NonPublic | BindingFlags.Instance);
            return first + " | " + V((Vector2)uv.GetValue(hit)) + " | " + V(hit.barycentricCoordinate);
        }

        public static string LightmapCoord(Vector3 origin, Vector3 direction)
        {
            RaycastHit hit;
            Physics.Raycast(origin, direction, out hit);
            hit.collider.renderer.lightmapTilingOffset = new Vector4(2, 2, 0.5f, 0);
            RaycastHit missed = new RaycastHit();
            return V(hit.textureCoord2) + " -> " + V(hit.lightmapCoord) + " | " + Raised(() => { Vector2 unused = missed.lightmapCoord; });
        }

        public static string BodyMembers(Rigidbody body)
        {
            body.SetMaxAngularVelocity(7);
            body.rotation = Quaternion.Euler(0, 90, 0);
            string set = F(body.rotation.eulerAngles.y);
            body.MoveRotation(Quaternion.Euler(0, 45, 0));
            return F(body.maxAngularVelocity) + " " + set + " " + F(body.rotation.eulerAngles.y);
        }

        public static string DestroyedBody(Rigidbody body)
        {
            Rigidbody none = null;
            return Raised(() => { Vector3 unused = body.velocity; }) + " " + Raised(() => { float unused = body.mass; }) + " " + Raised(() => body.AddForce(O)) + " " +
                   Raised(() => { float unused = none.mass; });
        }

        static int Word(object record, string field)
        {
            return (int)record.GetType().GetField(field, BindingFlags.NonPublic | BindingFlags.Instance).GetValue(record);
        }

        public static string JointRecords()
        {
            JointMotor motor = new JointMotor();
            motor.freeSpin = true;
            string motorText = Word(motor, "m_FreeSpin") + " " + motor.freeSpin;
            motor.freeSpin = false;
            motorText += " " + Word(motor, "m_FreeSpin");
            SoftJointLimit limit = new SoftJointLimit();
            limit.bounciness = 0.25f;
            string first = F(limit.bouncyness);
            limit.bouncyness = 0.75f;
            return motorText + " | " + first + " " + F(limit.bounciness);
        }

        // The hinge's limits read and written back as they are.
        public static void HingeLimitsRoundTrip()
        {
            HingeJoint hinge = new HingeJoint();
            JointLimits limits = hinge.limits;
            hinge.limits = limits;
        }

        public static string BoxMembers(BoxCollider box)
        {
            box.extents = new Vector3(1, 2, 3);
            string sized = V(box.size) + " " + V(box.extents);
            box.center = new Vector3(0.5f, 0, 0);
            box.size = new Vector3(2, 2, 2);
            Bounds bounds = box.bounds;
            return sized + " | " + V(box.center) + " " + V(box.size) + " | " + V(bounds.center) + " " + V(bounds.size);
        }

        public static string MeshMembers(MeshCollider collider, Mesh mesh)
        {
            collider.mesh = mesh;
            bool same = collider.sharedMesh == mesh && collider.mesh == collider.sharedMesh;
            collider.sharedMesh = null;
            return same + " " + (collider.mesh == null);
        }

        // Collider.Raycast against its own collider only, with the hit's collider set to it.
        public static string OwnRaycast(RivizAdudiv.Collider target, RivizAdudiv.Collider other, Vector3 origin, Vector3 direction)
        {
            RaycastHit hit;
            bool onTarget = target.Raycast(new Ray(origin, direction), out hit, 100);
            string first = onTarget + " " + Name(hit.collider) + " " + F(hit.distance);
            bool onOther = other.Raycast(new Ray(origin, direction), out hit, 100);
            return first + " | " + onOther + " " + Name(hit.collider);
        }

        public static string Materials()
        {
            PhysicMaterial ice = new PhysicMaterial("Ice");
            PhysicMaterial unnamed = new PhysicMaterial();
            ice.frictionDirection = new Vector3(0, 0, 1);
            string direction = V(ice.frictionDirection2);
            ice.frictionDirection2 = new Vector3(1, 0, 0);
            direction += " " + V(ice.frictionDirection);
            ice.bouncyness = 0.5f;
            string bounce = F(ice.bounciness);
            ice.bounciness = 0.25f;
            bounce += " " + F(ice.bouncyness);
            return ice.name + " [" + unnamed.name + "] " + (unnamed.GetInstanceID() != 0) + " | " + direction + " | " + bounce;
        }

        public static string ControllerMove(CharacterController controller)
        {
            CollisionFlags flags = controller.Move(new Vector3(0, -5, 0));
            return (int)flags + " " + controller.isGrounded + " " + (int)controller.collisionFlags;
        }

        public static string ControllerMoveBy(CharacterController controller, Vector3 motion)
        {
            return ((int)controller.Move(motion)).ToString();
        }

        // Every record member goes in whole and comes back through the wheel's own fields.
        public static string WheelMembers(WheelCollider wheel)
        {
            wheel.center = new Vector3(0, -0.5f, 0);
            wheel.radius = 0.4f;
            wheel.suspensionDistance = 0.3f;
            JointSpring spring = new JointSpring();
            spring.spring = 20000;
            spring.damper = 500;
            spring.targetPosition = 0.25f;
            wheel.suspensionSpring = spring;
            WheelFrictionCurve curve = wheel.forwardFriction;
            curve.extremumSlip = 0.6f;
            curve.asymptoteValue = 0.75f;
            curve.stiffnessFactor = 2;
            wheel.forwardFriction = curve;
            curve.extremumSlip = 0.9f;
            wheel.sidewaysFriction = curve;
            wheel.mass = 20;
            wheel.motorTorque = 15;
            wheel.brakeTorque = 5;
            wheel.steerAngle = 30;
            JointSpring read = wheel.suspensionSpring;
            WheelFrictionCurve forward = wheel.forwardFriction, sideways = wheel.sidewaysFriction;
            return V(wheel.center) + " " + F(wheel.radius) + " " + F(wheel.suspensionDistance) + " | " +
                   F(read.spring) + " " + F(read.damper) + " " + F(read.targetPosition) + " | " +
                   F(forward.extremumSlip) + " " + F(forward.asymptoteValue) + " " + F(forward.stiffnessFactor) + " " + F(sideways.extremumSlip) + " | " +
                   F(wheel.mass) + " " + F(wheel.motorTorque) + " " + F(wheel.brakeTorque) + " " + F(wheel.steerAngle);
        }

        public static string WheelGround(WheelCollider wheel)
        {
            WheelHit hit;
            bool grounded = wheel.GetGroundHit(out hit);
            if (!grounded)
                return "False " + wheel.isGrounded + " " + (hit.collider == null ? "null" : hit.collider.name);
            return "True " + wheel.isGrounded + " " + hit.collider.name + " " + V(hit.normal) + " " + (hit.force > 0) + " " + F(hit.point.y);
        }

        public static string ControllerHitPush()
        {
            ControllerColliderHit hit = new ControllerColliderHit();
            FieldInfo word = typeof(ControllerColliderHit).GetField("m_Push", BindingFlags.NonPublic | BindingFlags.Instance);
            string read = hit.push.ToString();
            word.SetValue(hit, 256);
            read += " " + hit.push;
            hit.push = true;
            read += " " + word.GetValue(hit);
            hit.push = false;
            return read + " " + word.GetValue(hit);
        }
    }

    // Reports what a collision message's record shows.
    public class CollisionRecordReader : MonoBehaviour
    {
        public string label = "";

        void OnCollisionEnter(Collision collision)
        {
            ContactPoint[] contacts = collision.contacts;
            int walked = 0;
            bool inOrder = true;
            foreach (ContactPoint point in collision)
            {
                inOrder &= walked < contacts.Length && point.point == contacts[walked].point && point.thisCollider == contacts[walked].thisCollider;
                walked++;
            }
            Recorder.Record(label + ":" + (collision.rigidbody == null) + " " + collision.collider.name + " " + collision.transform.name + " " +
                            collision.gameObject.name + " " + (contacts.Length > 0) + " " + ReferenceEquals(contacts, collision.contacts) + " " +
                            (walked == contacts.Length && inOrder) + " " + (collision.impactForceSum == collision.relativeVelocity) + " " +
                            (collision.frictionForceSum == Vector3.zero) + " " + collision.other.name + " " +
                            (contacts.Length > 0 ? contacts[0].otherCollider.name + "/" + contacts[0].thisCollider.name : ""));
        }
    }

    // Reports what a controller hit record shows.
    public class ControllerHitReader : MonoBehaviour
    {
        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            Recorder.Record(hit.collider.name + " " + hit.controller.name + " " + (hit.rigidbody == hit.collider.attachedRigidbody) + " " +
                            (hit.rigidbody == null ? "none" : hit.rigidbody.name) + " " + hit.gameObject.name + " " + hit.transform.name + " " + hit.push);
        }
    }
}
