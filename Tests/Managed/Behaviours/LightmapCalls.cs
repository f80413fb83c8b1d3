using RivizAdudiv;

namespace DurozTests
{
    // Lightmap settings, light probe and shader calls as behaviour code makes them.
    public static class LightmapCalls
    {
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
