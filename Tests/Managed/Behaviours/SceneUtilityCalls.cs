using System;
using RivizAdudiv;

namespace DurozTests
{
    // Screen, level-of-detail, lightmap, frustum and batching members as behaviour code uses them.
    public static class SceneUtilityCalls
    {
        public static void SetResolution(int width, int height, bool fullScreen)
        {
            Screen.SetResolution(width, height, fullScreen);
        }

        // The current resolution through its properties, then a value made and changed through
        // them: "<w>x<h>@<rate>|<w>x<h>@<rate>".
        public static string Resolutions()
        {
            Resolution current = Screen.currentResolution;
            Resolution made = new Resolution();
            made.width = 7;
            made.height = 8;
            made.refreshRate = 9;
            made.height = made.height + 1;
            return current.width + "x" + current.height + "@" + current.refreshRate + "|" + made.width + "x" + made.height + "@" + made.refreshRate;
        }

        // Lengths of the list and of its older name.
        public static string ResolutionLists()
        {
            return Screen.resolutions.Length + "|" + Screen.GetResolution.Length;
        }

        // A level made with its constructor: the height and whether it holds the very array.
        public static string MadeLevel(float height)
        {
            Renderer[] renderers = new Renderer[2];
            LOD level = new LOD(height, renderers);
            return level.screenRelativeTransitionHeight + "|" + ReferenceEquals(level.renderers, renderers);
        }

        // Written through one name, read through the other.
        public static bool LightmapNamesAgree(Texture2D first, Texture2D second)
        {
            LightmapData data = new LightmapData();
            data.lightmap = first;
            if (!ReferenceEquals(data.lightmapFar, first))
                return false;
            data.lightmapFar = second;
            return ReferenceEquals(data.lightmap, second) && data.indirectLightmap == null;
        }

        public static string FrustumOfNullCamera()
        {
            try
            {
                GeometryUtility.CalculateFrustumPlanes((RivizAdudiv.Camera)null);
                return "none";
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName;
            }
        }

        public static void CombineUnder(GameObject root)
        {
            StaticBatchingUtility.Combine(root);
        }

        public static void CombineGiven(GameObject[] gameObjects, GameObject root)
        {
            StaticBatchingUtility.Combine(gameObjects, root);
        }
    }
}
