using System;
using System.Globalization;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // Navigation component calls as behaviour code makes them.
    public static class NavigationCalls
    {
        static Vector3 Vector(float x, float y, float z)
        {
            Vector3 v;
            v.x = x;
            v.y = y;
            v.z = z;
            return v;
        }

        // "radius height threshold carving" as the obstacle reports them.
        public static string ObstacleSettings(NavMeshObstacle obstacle)
        {
            return string.Format(System.Globalization.CultureInfo.InvariantCulture, "{0} {1} {2} {3}", obstacle.radius, obstacle.height,
                                 obstacle.carvingMoveThreshold, obstacle.carving);
        }

        public static string ObstacleSettingsAfter(NavMeshObstacle obstacle, float radius, float height, float threshold)
        {
            obstacle.radius = radius;
            obstacle.height = height;
            obstacle.carvingMoveThreshold = threshold;
            return ObstacleSettings(obstacle);
        }

        public static Vector3 VelocityAfter(NavMeshObstacle obstacle, float x, float y, float z)
        {
            obstacle.velocity = Vector(x, y, z);
            return obstacle.velocity;
        }

        // The flag passes its byte on as the runtime holds it.
        public static bool CarvingAfter(NavMeshObstacle obstacle, bool carving)
        {
            obstacle.carving = carving;
            return obstacle.carving;
        }

        static string Text(float value)
        {
            return value.ToString(CultureInfo.InvariantCulture);
        }

        // A reset hit: position +inf on every axis, normal 0, distance +inf, mask 0, no hit.
        static bool IsReset(NavMeshHit hit)
        {
            return float.IsPositiveInfinity(hit.position.x) && float.IsPositiveInfinity(hit.position.y) && float.IsPositiveInfinity(hit.position.z) &&
                   hit.normal.x == 0 && hit.normal.y == 0 && hit.normal.z == 0 && float.IsPositiveInfinity(hit.distance) && hit.mask == 0 && !hit.hit;
        }

        static NavMeshHit Dirty()
        {
            NavMeshHit hit = new NavMeshHit();
            hit.position = Vector(1, 2, 3);
            hit.distance = 4;
            hit.mask = 5;
            hit.hit = true;
            return hit;
        }

        // The scene queries as "result reset" words, then the path, the corners and triangles.
        public static string SceneQueries(Vector3 from, Vector3 to)
        {
            NavMeshHit hit = Dirty();
            bool cast = NavMesh.Raycast(from, to, out hit, -1);
            string text = cast + " " + IsReset(hit);
            hit = Dirty();
            bool edge = NavMesh.FindClosestEdge(from, out hit, -1);
            text += " " + edge + " " + IsReset(hit);
            hit = Dirty();
            bool sample = NavMesh.SamplePosition(from, out hit, 1.0f, -1);
            text += " " + sample + " " + IsReset(hit);
            NavMeshPath path = new NavMeshPath();
            bool found = NavMesh.CalculatePath(from, to, -1, path);
            text += " | " + found + " " + path.status + " " + path.corners.Length;
            NavMeshTriangulation triangles = NavMesh.CalculateTriangulation();
            text += " | " + triangles.vertices.Length + " " + triangles.indices.Length + " " + triangles.layers.Length;
            Vector3[] vertices = null;
            int[] indices = null;
            NavMesh.Triangulate(out vertices, out indices);
            text += " " + (vertices == null ? "-" : vertices.Length.ToString()) + " " + (indices == null ? "-" : indices.Length.ToString());
            return text;
        }

        // Whether two reads share one array, and whether a new computation gives a fresh one.
        public static string CornerCache(Vector3 from, Vector3 to)
        {
            NavMeshPath path = new NavMeshPath();
            bool found = NavMesh.CalculatePath(from, to, -1, path);
            Vector3[] first = path.corners;
            Vector3[] second = path.corners;
            NavMesh.CalculatePath(from, to, -1, path);
            Vector3[] third = path.corners;
            return found + " " + ReferenceEquals(first, second) + " " + ReferenceEquals(first, third) + " " + third.Length + " " +
                   Text(third[third.Length - 1].x) + " " + Text(third[third.Length - 1].z);
        }

        public static int CornerCount(Vector3 from, Vector3 to)
        {
            NavMeshPath path = new NavMeshPath();
            NavMesh.CalculatePath(from, to, -1, path);
            return path.corners.Length;
        }

        // The hit flag is an int: any non-zero value reads true, true is stored as 1.
        public static string HitFlag()
        {
            FieldInfo flag = typeof(NavMeshHit).GetField("m_Hit", BindingFlags.NonPublic | BindingFlags.Instance);
            object boxed = new NavMeshHit();
            flag.SetValue(boxed, 2);
            NavMeshHit hit = (NavMeshHit)boxed;
            bool read = hit.hit;
            hit.hit = true;
            return read + " " + flag.GetValue(hit);
        }

        public static string AgentLimits(NavMeshAgent agent)
        {
            agent.speed = -1;
            string text = Text(agent.speed);
            agent.speed = 1e16f;
            text += " " + Text(agent.speed);
            agent.radius = 0;
            agent.height = 0;
            agent.avoidancePriority = 120;
            return text + " " + Text(agent.radius) + " " + Text(agent.height) + " " + agent.avoidancePriority + " " + Text(agent.GetLayerCost(32));
        }

        // Each read of the agent's path is a new object.
        public static bool PathsAreFresh(NavMeshAgent agent)
        {
            return !ReferenceEquals(agent.path, agent.path);
        }

        public static string LinkData(NavMeshAgent agent)
        {
            OffMeshLinkData data = agent.currentOffMeshLinkData;
            return data.valid + " " + data.activated + " " + data.linkType + " " + Text((float)Math.Round(data.startPos.x, 2)) + " " +
                   Text((float)Math.Round(data.endPos.x, 2)) + " " + (data.offMeshLink == null);
        }

        // The link component a record's instance ID names, through the record itself.
        public static OffMeshLink LinkOfRecord(int instanceID)
        {
            FieldInfo owner = typeof(OffMeshLinkData).GetField("m_InstanceID", BindingFlags.NonPublic | BindingFlags.Instance);
            object boxed = new OffMeshLinkData();
            owner.SetValue(boxed, instanceID);
            return ((OffMeshLinkData)boxed).offMeshLink;
        }

        public static void AbandonPaths(int count)
        {
            for (int i = 0; i < count; i++)
                new NavMeshPath();
        }

        public static void Collect()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }

        // "NullReferenceException: <message>" when the agent's named call raised one, else "none".
        public static string AgentFailure(NavMeshAgent agent, string call)
        {
            try
            {
                switch (call)
                {
                    case "speed": { float value = agent.speed; break; }
                    case "SetPath(null)": agent.SetPath(null); break;
                    case "CopyPathTo(null)": agent.CopyPathTo(null); break;
                    case "path=null": agent.path = null; break;
                    case "destination": { Vector3 value = agent.destination; break; }
                }
                return "none";
            }
            catch (NullReferenceException e)
            {
                return "NullReferenceException: " + e.Message;
            }
        }

        // "NullReferenceException: <message>" when the named call raised one, else "none".
        public static string Failure(NavMeshObstacle obstacle, string call)
        {
            try
            {
                switch (call)
                {
                    case "height": { float value = obstacle.height; break; }
                    case "height=": obstacle.height = 1; break;
                    case "radius": { float value = obstacle.radius; break; }
                    case "radius=": obstacle.radius = 1; break;
                    case "velocity": { Vector3 value = obstacle.velocity; break; }
                    case "velocity=": obstacle.velocity = Vector(1, 2, 3); break;
                    case "carving": { bool value = obstacle.carving; break; }
                    case "carving=": obstacle.carving = true; break;
                    case "carvingMoveThreshold": { float value = obstacle.carvingMoveThreshold; break; }
                    case "carvingMoveThreshold=": obstacle.carvingMoveThreshold = 1; break;
                }
                return "none";
            }
            catch (NullReferenceException e)
            {
                return "NullReferenceException: " + e.Message;
            }
        }
    }
}
