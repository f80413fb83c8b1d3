using System;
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
