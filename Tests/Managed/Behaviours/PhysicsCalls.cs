using System;
using Object = RivizAdudiv.Object;
using System.Runtime.CompilerServices;
using RivizAdudiv;

namespace DurozTests
{
    // Stand-ins with the field names of the engine's physics records, for the native side to fill.
    public struct ProbeHit
    {
        public Vector3 m_Point;
        public Vector3 m_Normal;
        public int m_FaceID;
        public float m_Distance;
        public Vector2 m_UV;
        public Component m_Collider;
    }

    public struct ProbeContactPoint
    {
        public Vector3 m_Point;
        public Vector3 m_Normal;
        public Component m_ThisCollider;
        public Component m_OtherCollider;
    }

    public class ProbeCollision
    {
        public Vector3 m_RelativeVelocity;
        public Component m_Rigidbody;
        public Component m_Collider;
        public ProbeContactPoint[] m_Contacts;
    }

    public class ProbeControllerHit
    {
        public Component m_Controller;
        public Component m_Collider;
        public Vector3 m_Point;
        public Vector3 m_Normal;
        public Vector3 m_MoveDirection;
        public float m_MoveLength;
        public bool m_Push;
    }

    public class ProbeMaterial : Object
    {
        public ProbeMaterial(string name)
        {
            PhysicsCalls.CreateMaterial(this, name);
        }
    }

    // The physics calls bound under test names; each answer is one text.
    public static class PhysicsCalls
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Raycast(ref Vector3 origin, ref Vector3 direction, out ProbeHit hit, float distance, int layerMask);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern ProbeHit[] RaycastAll(ref Vector3 origin, ref Vector3 direction, float distance, int layerMask);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Component[] OverlapSphere(ref Vector3 center, float radius, int layerMask);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float GetPenetrationPenaltyForce();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetPenetrationPenaltyForce(float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetSolverIterationCount();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetSolverIterationCount(int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float GetMass(Component body);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void AddForce(Component body, ref Vector3 force, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetVelocity(Component body, out Vector3 velocity);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern ProbeHit[] SweepTestAll(Component body, ref Vector3 direction, float distance);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetIsKinematic(Component body, bool kinematic);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetColliderEnabled(Component collider, bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetIsKinematic(Component body);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 TexCoord(Component collider, ref Vector2 barycentric, ref Vector3 point, int face, int channel);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CreateMaterial(ProbeMaterial self, string name);

        static Vector3 V3(float x, float y, float z) { Vector3 v; v.x = x; v.y = y; v.z = z; return v; }
        static Vector2 V2(float x, float y) { Vector2 v; v.x = x; v.y = y; return v; }

        static string Text(float value) { return value.ToString(System.Globalization.CultureInfo.InvariantCulture); }
        static string Text(Vector3 value) { return Text(value.x) + "," + Text(value.y) + "," + Text(value.z); }

        static string Raised(Action call)
        {
            try
            {
                call();
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().FullName;
            }
        }

        // The hit record as it stands afterwards: found, point, distance, collider's instance ID.
        public static string RaycastOver(Vector3 origin, Vector3 direction, Component previous)
        {
            ProbeHit hit = new ProbeHit();
            hit.m_Point = V3(1.0f, 2.0f, 3.0f);
            hit.m_Distance = 7.0f;
            hit.m_FaceID = 9;
            hit.m_Collider = previous;
            bool found = Raycast(ref origin, ref direction, out hit, float.PositiveInfinity, -1);
            object collider = hit.m_Collider;
            return found + "|" + Text(hit.m_Point) + "|" + Text(hit.m_Distance) + "|" + hit.m_FaceID + "|" + (collider == null ? "null" : hit.m_Collider.GetInstanceID().ToString());
        }

        // Length and the colliders' instance IDs.
        public static string RaycastAllOver(Vector3 origin, Vector3 direction)
        {
            ProbeHit[] hits = RaycastAll(ref origin, ref direction, float.PositiveInfinity, -1);
            if (hits == null)
                return "null";
            string text = hits.Length.ToString();
            foreach (ProbeHit hit in hits)
                text += "|" + hit.m_Collider.GetInstanceID() + "@" + Text(hit.m_Distance);
            return text;
        }

        public static string OverlapAt(Vector3 center, float radius)
        {
            Component[] found = OverlapSphere(ref center, radius, -1);
            if (found == null)
                return "null";
            string text = found.Length.ToString();
            foreach (Component collider in found)
                text += "|" + collider.GetInstanceID();
            return text;
        }

        public static string SweepAllOf(Component body, Vector3 direction)
        {
            ProbeHit[] hits = SweepTestAll(body, ref direction, 100.0f);
            return hits == null ? "null" : hits.Length.ToString();
        }

        public static string PenaltyAfterSet()
        {
            SetPenetrationPenaltyForce(5.0f);
            return Text(GetPenetrationPenaltyForce());
        }

        public static int SolverCountAfter(int value)
        {
            SetSolverIterationCount(value);
            return GetSolverIterationCount();
        }

        // What each body call raises on the body.
        public static string BodyCallsRaise(Component body)
        {
            Vector3 force = V3(1.0f, 0.0f, 0.0f);
            Vector3 velocity;
            return Raised(() => GetMass(body)) + "|" + Raised(() => AddForce(body, ref force, 0)) + "|" + Raised(() => GetVelocity(body, out velocity)) + "|" +
                   Raised(() => SetIsKinematic(body, true)) + "|" + Raised(() => SweepTestAll(body, ref force, 1.0f));
        }

        public static string TexCoordOf(Component collider)
        {
            Vector2 barycentric = V2(0.25f, 0.25f);
            Vector3 point = V3(1.0f, 1.0f, 1.0f);
            Vector2 uv = V2(9.0f, 9.0f);
            string raised = Raised(() => uv = TexCoord(collider, ref barycentric, ref point, 0, 0));
            return raised + "|" + Text(uv.x) + "," + Text(uv.y);
        }

        public static ProbeMaterial MakeMaterial(string name)
        {
            return new ProbeMaterial(name);
        }
    }

    // Trigger and collision messages as "<label>:<message>(<instance ID of the argument>)".
    static class PhysicsNotes
    {
        public static void Note(string label, string message, object argument)
        {
            Object engineObject = argument as Object;
            string what = argument == null ? "null" : (object)engineObject != null ? engineObject.GetInstanceID().ToString() : argument.GetType().Name;
            Recorder.Record(label + ":" + message + "(" + what + ")");
        }
    }

    public class TriggerReceiver : MonoBehaviour
    {
        public string label = "";
        void OnTriggerEnter(object other) { PhysicsNotes.Note(label, "OnTriggerEnter", other); }
        void OnTriggerExit(object other) { PhysicsNotes.Note(label, "OnTriggerExit", other); }
        void OnTriggerStay(object other) { PhysicsNotes.Note(label, "OnTriggerStay", other); }
    }

    // Enter and exit only: the body reports to it in contact group 1.
    public class CollisionReceiver : MonoBehaviour
    {
        public string label = "";
        void OnCollisionEnter(object collision) { PhysicsNotes.Note(label, "OnCollisionEnter", collision); }
        void OnCollisionExit(object collision) { PhysicsNotes.Note(label, "OnCollisionExit", collision); }
    }

    public class CollisionStayReceiver : MonoBehaviour
    {
        public string label = "";
        void OnCollisionEnter(object collision) { PhysicsNotes.Note(label, "OnCollisionEnter", collision); }
        void OnCollisionExit(object collision) { PhysicsNotes.Note(label, "OnCollisionExit", collision); }
        void OnCollisionStay(object collision) { PhysicsNotes.Note(label, "OnCollisionStay", collision); }
    }

    // Asks for its own immediate destruction from inside a collision message.
    public class DestroyingReceiver : MonoBehaviour
    {
        void OnCollisionEnter(object collision)
        {
            Object.DestroyImmediate(this);
            Recorder.Record("asked");
        }
    }

    // Each hit as "<label>:hit(<collider ID> by <controller ID> normal (x,y,z) length l push p)";
    // with disable set, the first hit disables the controller.
    public class ControllerHitReceiver : MonoBehaviour
    {
        public string label = "";
        public bool disable;

        static string F(float value) { return value.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture); }

        void OnControllerColliderHit(ProbeControllerHit hit)
        {
            Recorder.Record(label + ":hit(" + hit.m_Collider.GetInstanceID() + " by " + hit.m_Controller.GetInstanceID() + " normal (" + F(hit.m_Normal.x) + "," +
                            F(hit.m_Normal.y) + "," + F(hit.m_Normal.z) + ") length " + F(hit.m_MoveLength) + " push " + hit.m_Push + ")");
            if (disable)
                PhysicsCalls.SetColliderEnabled(hit.m_Controller, false);
        }
    }
}
