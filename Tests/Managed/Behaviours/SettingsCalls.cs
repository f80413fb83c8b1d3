using System;
using RivizAdudiv;

namespace DurozTests
{
    // Quality and render settings as behaviour code uses them.
    public static class SettingsCalls
    {
        public static int LevelAfterSetting(int index)
        {
            QualitySettings.SetQualityLevel(index);
            return QualitySettings.GetQualityLevel() == (int)QualitySettings.currentLevel ? QualitySettings.GetQualityLevel() : -100;
        }

        public static int LevelAfterIncrease()
        {
            QualitySettings.IncreaseLevel();
            return QualitySettings.GetQualityLevel();
        }

        public static int LevelAfterDecrease()
        {
            QualitySettings.DecreaseLevel();
            return QualitySettings.GetQualityLevel();
        }

        public static int LevelAfterCurrentLevel(int level)
        {
            QualitySettings.currentLevel = (QualityLevel)level;
            return QualitySettings.GetQualityLevel();
        }

        public static string Names()
        {
            return string.Join(",", QualitySettings.names);
        }

        public static int CascadesAfter(int cascades)
        {
            QualitySettings.shadowCascades = cascades;
            return QualitySettings.shadowCascades;
        }

        public static float DistanceAfter(float distance)
        {
            QualitySettings.shadowDistance = distance;
            return QualitySettings.shadowDistance;
        }

        public static int ProjectionAfter(int projection)
        {
            QualitySettings.shadowProjection = (ShadowProjection)projection;
            return (int)QualitySettings.shadowProjection;
        }

        public static int QueuedFramesAfter(int frames)
        {
            QualitySettings.maxQueuedFrames = frames;
            return QualitySettings.maxQueuedFrames;
        }

        public static void SetLodBias(float bias)
        {
            QualitySettings.lodBias = bias;
        }

        public static void SetAntiAliasing(int samples)
        {
            QualitySettings.antiAliasing = samples;
        }

        // "<active>|<desired>".
        public static string ColorSpaces()
        {
            return (int)QualitySettings.activeColorSpace + "|" + (int)QualitySettings.desiredColorSpace;
        }

        // Every getter, then every setter with the value read: what the getters answered.
        public static string EveryMember()
        {
            string read = QualitySettings.names.Length + "|" + QualitySettings.GetQualityLevel() + "|" + QualitySettings.pixelLightCount + "|"
                + (int)QualitySettings.shadowProjection + "|" + QualitySettings.shadowCascades + "|" + QualitySettings.shadowDistance + "|"
                + QualitySettings.masterTextureLimit + "|" + (int)QualitySettings.anisotropicFiltering + "|" + QualitySettings.lodBias + "|"
                + QualitySettings.maximumLODLevel + "|" + QualitySettings.particleRaycastBudget + "|" + QualitySettings.softVegetation + "|"
                + QualitySettings.vSyncCount + "|" + QualitySettings.antiAliasing + "|" + (int)QualitySettings.blendWeights;
            QualitySettings.pixelLightCount = 5;
            QualitySettings.shadowProjection = ShadowProjection.CloseFit;
            QualitySettings.shadowCascades = 4;
            QualitySettings.shadowDistance = 70.0f;
            QualitySettings.masterTextureLimit = 1;
            QualitySettings.anisotropicFiltering = AnisotropicFiltering.ForceEnable;
            QualitySettings.lodBias = 2.0f;
            QualitySettings.maximumLODLevel = 1;
            QualitySettings.particleRaycastBudget = 8;
            QualitySettings.softVegetation = false;
            QualitySettings.vSyncCount = 0;
            QualitySettings.antiAliasing = 2;
            QualitySettings.blendWeights = BlendWeights.FourBones;
            return read;
        }

        public static void SetFog(bool fog)
        {
            RenderSettings.fog = fog;
        }

        // Fog colour and ambient light set to two colours and read back: "<fog>|<ambient>".
        public static string ColoursAfter(float r, float g, float b, float a)
        {
            Color fog;
            fog.r = r;
            fog.g = g;
            fog.b = b;
            fog.a = a;
            Color ambient;
            ambient.r = b;
            ambient.g = g;
            ambient.b = r;
            ambient.a = 1.0f;
            RenderSettings.fogColor = fog;
            RenderSettings.ambientLight = ambient;
            return RenderSettings.fogColor.ToString() + "|" + RenderSettings.ambientLight.ToString();
        }

        public static Material SkyboxAfter(Material material)
        {
            RenderSettings.skybox = material;
            return RenderSettings.skybox;
        }

        public static void SetHaloStrength(float strength)
        {
            RenderSettings.haloStrength = strength;
        }
    }
}
