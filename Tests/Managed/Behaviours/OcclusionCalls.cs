using System;
using RivizAdudiv;

namespace DurozTests
{
    // Occlusion area and portal calls as behaviour code makes them.
    public static class OcclusionCalls
    {
        static Vector3 Vector(float x, float y, float z)
        {
            Vector3 v;
            v.x = x;
            v.y = y;
            v.z = z;
            return v;
        }

        public static Vector3 CenterAfter(OcclusionArea area, float x, float y, float z)
        {
            area.center = Vector(x, y, z);
            return area.center;
        }

        public static Vector3 SizeAfter(OcclusionArea area, float x, float y, float z)
        {
            area.size = Vector(x, y, z);
            return area.size;
        }

        public static bool OpenAfter(OcclusionPortal portal, bool open)
        {
            portal.open = open;
            return portal.open;
        }

        // "NullReferenceException: <message>" when the named call raised one, else "none".
        public static string Failure(Component target, string call)
        {
            try
            {
                switch (call)
                {
                    case "center": { Vector3 value = ((OcclusionArea)target).center; break; }
                    case "center=": ((OcclusionArea)target).center = Vector(1, 2, 3); break;
                    case "size": { Vector3 value = ((OcclusionArea)target).size; break; }
                    case "size=": ((OcclusionArea)target).size = Vector(1, 2, 3); break;
                    case "open": { bool value = ((OcclusionPortal)target).open; break; }
                    case "open=": ((OcclusionPortal)target).open = false; break;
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
