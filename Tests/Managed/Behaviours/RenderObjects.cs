using System;
using System.Runtime.CompilerServices;
using RivizAdudiv;

namespace DurozTests
{
    // Receivers of "OnRenderObject" that record their turn; the second switches itself off there.
    public class RenderObjectFirst : MonoBehaviour
    {
        void OnRenderObject()
        {
            Recorder.Record("first");
        }
    }

    public class RenderObjectSecond : MonoBehaviour
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SwitchOff(MonoBehaviour behaviour);

        void OnRenderObject()
        {
            Recorder.Record("second");
            SwitchOff(this);
        }
    }

    public class RenderObjectThird : MonoBehaviour
    {
        void OnRenderObject()
        {
            Recorder.Record("third");
        }
    }

    // Records its camera's render messages.
    public class RenderMessages : MonoBehaviour
    {
        void OnPreRender()
        {
            Recorder.Record("pre");
        }

        void OnPostRender()
        {
            Recorder.Record("post");
        }
    }

    // Asks its camera to render again while it is rendering.
    public class RenderAgainInPostRender : MonoBehaviour
    {
        void OnPostRender()
        {
            Recorder.Record("post");
            GetComponent<RivizAdudiv.Camera>().Render();
        }
    }

    // Camera calls as behaviour code makes them, with what they raise as
    // "<exception class>|<message>", or "none".
    public static class CameraCalls
    {
        public static string SetLayerCullDistances(RivizAdudiv.Camera camera, int count)
        {
            try
            {
                float[] distances = new float[count];
                for (int i = 0; i < count; i++)
                    distances[i] = i;
                camera.layerCullDistances = distances;
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none";
        }

        public static string GetAllCameras(int size)
        {
            try
            {
                return "none|" + RivizAdudiv.Camera.GetAllCameras(new RivizAdudiv.Camera[size]);
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
        }

        public static bool Hdr(RivizAdudiv.Camera camera)
        {
            return camera.hdr;
        }

        public static void SetTargetBuffers(RivizAdudiv.Camera camera, int count)
        {
            camera.SetTargetBuffers(new RenderBuffer[count], new RenderBuffer());
        }

        public static void Render(RivizAdudiv.Camera camera)
        {
            camera.Render();
        }

        public static void RenderWithShader(RivizAdudiv.Camera camera, Shader shader, string tag)
        {
            camera.RenderWithShader(shader, tag);
        }

        public static void RenderDontRestore(RivizAdudiv.Camera camera)
        {
            camera.RenderDontRestore();
        }

        public static void DoClear(RivizAdudiv.Camera camera)
        {
            camera.DoClear();
        }

        public static void SetupCurrent(RivizAdudiv.Camera camera)
        {
            RivizAdudiv.Camera.SetupCurrent(camera);
        }

        public static bool RenderToCubemap(RivizAdudiv.Camera camera, RenderTexture texture, int faceMask)
        {
            return faceMask == 63 ? camera.RenderToCubemap(texture) : camera.RenderToCubemap(texture, faceMask);
        }

        public static void SetReplacementShader(RivizAdudiv.Camera camera, Shader shader, string tag)
        {
            camera.SetReplacementShader(shader, tag);
        }

        public static float FieldOfViewAfter(RivizAdudiv.Camera camera, float value)
        {
            camera.fieldOfView = value;
            return camera.fieldOfView;
        }

        public static Vector3 ScreenPointToRayDirection(RivizAdudiv.Camera camera, float x, float y)
        {
            Vector3 point;
            point.x = x;
            point.y = y;
            point.z = 0.0f;
            return camera.ScreenPointToRay(point).direction;
        }
    }
}
