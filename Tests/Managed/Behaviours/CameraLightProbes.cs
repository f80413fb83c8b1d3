using System;
using RivizAdudiv;

namespace DurozTests
{
    // Camera and Light members as behaviour code reaches them; each answers its result as text,
    // or "<exception class>|<message>" when the call raised.
    public static class CameraLightProbes
    {
        static string Raised(Exception exception)
        {
            return exception.GetType().FullName + "|" + exception.Message;
        }

        static string Id(RivizAdudiv.Object target)
        {
            return target == null ? "null" : target.GetInstanceID().ToString();
        }

        public static string Main()
        {
            return Id(RivizAdudiv.Camera.main);
        }

        public static string ScreenSize()
        {
            return RivizAdudiv.Camera.GetScreenWidth().ToString() + "x" + RivizAdudiv.Camera.GetScreenHeight().ToString();
        }

        public static string IsFiltered(RivizAdudiv.Camera camera, GameObject target)
        {
            return camera.IsFiltered(target).ToString();
        }

        // size -1 passes null.
        public static string FillCameras(int size)
        {
            try
            {
                RivizAdudiv.Camera[] cameras = size < 0 ? null : new RivizAdudiv.Camera[size];
                int count = RivizAdudiv.Camera.GetAllCameras(cameras);
                string text = count.ToString();
                for (int i = 0; i < count; i++)
                    text += "|" + Id(cameras[i]);
                return text;
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static string NullCullDistances(RivizAdudiv.Camera camera)
        {
            try
            {
                camera.layerCullDistances = null;
                return "none";
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        // Two reads are two arrays; a change to one reaches neither the camera nor the other.
        public static string CullDistancesAreCopies(RivizAdudiv.Camera camera)
        {
            float[] first = camera.layerCullDistances;
            first[0] = 99.0f;
            float[] second = camera.layerCullDistances;
            return first.Length + "|" + (ReferenceEquals(first, second) ? "same" : "new") + "|" + second[0];
        }

        public static string CopyFromNull(RivizAdudiv.Camera camera)
        {
            try
            {
                camera.CopyFrom(null);
                return "none";
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static string RenderIntoCubemap(RivizAdudiv.Camera camera, Cubemap cubemap)
        {
            return camera.RenderToCubemap(cubemap) + "|" + camera.RenderToCubemap(cubemap, 63);
        }

        public static string Orthographic(RivizAdudiv.Camera camera)
        {
            camera.isOrthographic = true;
            string text = camera.orthographic + "|" + camera.isOrthographic;
            camera.orthographic = false;
            return text + "|" + camera.orthographic + "|" + camera.isOrthographic;
        }

        public static string WorldToScreen(RivizAdudiv.Camera camera, float x, float y, float z)
        {
            try
            {
                Vector3 point = camera.WorldToScreenPoint(new Vector3(x, y, z));
                return point.x + "," + point.y + "," + point.z;
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static string Rects(RivizAdudiv.Camera camera, float x, float y, float width, float height)
        {
            camera.pixelRect = new Rect(x, y, width, height);
            Rect stored = camera.rect;
            return stored.x + "," + stored.y + "," + stored.width + "," + stored.height;
        }

        public static string RectRoundTrip(RivizAdudiv.Camera camera)
        {
            camera.rect = new Rect(0.0f, 0.0f, 1.0f, 1.0f);
            Rect stored = camera.rect;
            return stored.x + "," + stored.y + "," + stored.width + "," + stored.height;
        }

        public static float AspectAfterReset(RivizAdudiv.Camera camera)
        {
            camera.ResetAspect();
            return camera.aspect;
        }

        public static Matrix4x4 Oblique(RivizAdudiv.Camera camera, float x, float y, float z, float w)
        {
            return camera.CalculateObliqueMatrix(new Vector4(x, y, z, w));
        }

        public static Matrix4x4 Projection(RivizAdudiv.Camera camera)
        {
            return camera.projectionMatrix;
        }

        public static string RenderModeOrRaised(Light light, int mode)
        {
            try
            {
                light.renderMode = (LightRenderMode)mode;
                return ((int)light.renderMode).ToString();
            }
            catch (Exception exception)
            {
                return Raised(exception);
            }
        }

        public static int PixelLightCountAfter(int count)
        {
            Light.pixelLightCount = count;
            return Light.pixelLightCount;
        }

        public static string FlareAfter(Light light, Flare flare)
        {
            light.flare = flare;
            return Id(light.flare);
        }

        public static string BiasAndAttenuationAfter(Light light)
        {
            light.shadowConstantBias = 5.0f;
            light.shadowObjectSizeBias = 6.0f;
            light.attenuate = false;
            return light.shadowConstantBias + "|" + light.shadowObjectSizeBias + "|" + light.attenuate;
        }

        public static float CookieSizeAfter(Light light, float size)
        {
            light.cookieSize = size;
            return light.cookieSize;
        }

        public static string CookieAfter(Light light, Texture cookie)
        {
            light.cookie = cookie;
            return Id(light.cookie);
        }
    }
}
