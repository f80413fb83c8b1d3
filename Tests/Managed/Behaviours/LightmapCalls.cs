using RivizAdudiv;

namespace DurozTests
{
    // Lightmap settings, light probe and shader calls as behaviour code makes them.
    public static class LightmapCalls
    {
        // Two slots: the first's lightmap through the older name, the second with only its lightmap.
        public static void SetTwoLightmaps(Texture2D far, Texture2D near)
        {
            LightmapData first = new LightmapData();
            first.lightmapFar = far;
            first.indirectLightmap = near;
            LightmapData second = new LightmapData();
            second.lightmap = near;
            LightmapSettings.lightmaps = new LightmapData[] { first, second };
        }

        public static void ClearLightmaps()
        {
            LightmapSettings.lightmaps = null;
        }

        // Each slot's lightmap then indirect lightmap; null when the lightmap's two names disagree.
        public static Texture2D[] LightmapTextures()
        {
            LightmapData[] lightmaps = LightmapSettings.lightmaps;
            Texture2D[] textures = new Texture2D[lightmaps.Length * 2];
            for (int i = 0; i < lightmaps.Length; ++i)
            {
                if (!ReferenceEquals(lightmaps[i].lightmap, lightmaps[i].lightmapFar))
                    return null;
                textures[2 * i] = lightmaps[i].lightmap;
                textures[2 * i + 1] = lightmaps[i].indirectLightmap;
            }
            return textures;
        }

        public static bool NullSlotRaises()
        {
            try
            {
                LightmapSettings.lightmaps = new LightmapData[] { new LightmapData(), null };
            }
            catch (System.NullReferenceException)
            {
                return true;
            }
            return false;
        }

        // What setting the mode raised, "<exception class>|<message>", or "none".
        public static string LightmapsModeRaised(int mode)
        {
            try
            {
                LightmapSettings.lightmapsMode = (LightmapsMode)mode;
            }
            catch (System.Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none";
        }

        // One slot whose lightmap is the texture given.
        public static void SetOneLightmap(Texture2D lightmap)
        {
            LightmapData data = new LightmapData();
            data.lightmap = lightmap;
            LightmapSettings.lightmaps = new LightmapData[] { data };
        }

        // What interpolating into an array of the length (-1: null) raised, "<class>|<message>" or "none".
        public static string InterpolationRaised(LightProbes probes, int length)
        {
            try
            {
                probes.GetInterpolatedLightProbe(new Vector3(), null, length < 0 ? null : new float[length]);
            }
            catch (System.Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none";
        }

        // What setting that many coefficients raised, "<class>|<message>", or "none <length read back>".
        public static string CoefficientsRaised(LightProbes probes, int values)
        {
            try
            {
                probes.coefficients = values < 0 ? null : new float[values];
            }
            catch (System.Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none " + probes.coefficients.Length;
        }

        public static int LightmapsModeAfter(int mode)
        {
            LightmapSettings.lightmapsMode = (LightmapsMode)mode;
            return (int)LightmapSettings.lightmapsMode;
        }

        public static int BakedColorSpaceAfter(int space)
        {
            LightmapSettings.bakedColorSpace = (ColorSpace)space;
            return (int)LightmapSettings.bakedColorSpace;
        }

        public static LightProbes ProbesAfter(LightProbes probes)
        {
            LightmapSettings.lightProbes = probes;
            return LightmapSettings.lightProbes;
        }

        public static float[] Interpolated(LightProbes probes, float x, float y, float z)
        {
            float[] coefficients = new float[27];
            Vector3 position;
            position.x = x;
            position.y = y;
            position.z = z;
            probes.GetInterpolatedLightProbe(position, null, coefficients);
            return coefficients;
        }

        public static int CoefficientCountAfter(LightProbes probes, int values)
        {
            probes.coefficients = new float[values];
            return probes.coefficients.Length;
        }

        public static int Counts(LightProbes probes)
        {
            return probes.count * 1000 + probes.cellCount + 100 * probes.positions.Length;
        }

        public static int GroupPositionsAfterSetting(LightProbeGroup group)
        {
            group.probePositions = new Vector3[1];
            return group.probePositions.Length;
        }

        public static void Warmup()
        {
            Shader.WarmupAllShaders();
        }
    }
}
