using System;
using RivizAdudiv;

namespace DurozTests
{
    // Light, render settings and vertex-light calls as behaviour code makes them.
    public static class LightCalls
    {
        public static Light[] GetLights(int type, int layer)
        {
            return Light.GetLights((LightType)type, layer);
        }

        public static int RenderModeAfter(Light light, int mode)
        {
            light.renderMode = (LightRenderMode)mode;
            return (int)light.renderMode;
        }

        public static float SpotAngleAfter(Light light, float angle)
        {
            light.spotAngle = angle;
            return light.spotAngle;
        }

        // The light's range, or "<exception class>|<message>".
        public static string RangeOrRaised(Light light)
        {
            try
            {
                return light.range.ToString();
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
        }

        public static float RangeAfter(Light light, float range)
        {
            light.range = range;
            return light.range;
        }

        public static float IntensityAfter(Light light, float intensity)
        {
            light.intensity = intensity;
            return light.intensity;
        }

        public static Color ColorAfter(Light light, float r)
        {
            Color color;
            color.r = r;
            color.g = 0.5f;
            color.b = 0.25f;
            color.a = 1.0f;
            light.color = color;
            return light.color;
        }

        public static void SetupVertexLights(Light first, Light second)
        {
            Graphics.SetupVertexLights(new Light[] { first, null, second });
        }

        public static float FogDensityAfter(float density)
        {
            RenderSettings.fog = true;
            RenderSettings.fogDensity = density;
            return RenderSettings.fogDensity;
        }

        public static Color AmbientAfter(float value)
        {
            Color color;
            color.r = color.g = color.b = value;
            color.a = 1.0f;
            RenderSettings.ambientLight = color;
            return RenderSettings.ambientLight;
        }
    }
}
