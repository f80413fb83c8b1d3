using RivizAdudiv;

namespace DurozTests
{
    // A behaviour of a test scene drawing into textures: pixels set and read, a PNG round trip,
    // and a camera rendered into a pooled render texture that is then read back.
    public class TextureScene : MonoBehaviour
    {
        public static RenderTexture LastTarget;

        void Awake()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.ARGB32, false);
            texture.SetPixel(1, 2, new Color(1f, 0f, 0f, 1f));
            texture.Apply();
            Recorder.Record("pixel " + (Color32)texture.GetPixel(1, 2));

            Texture2D loaded = new Texture2D(1, 1);
            loaded.LoadImage(texture.EncodeToPNG());
            Recorder.Record("png " + loaded.width + "x" + loaded.height + " " + (Color32)loaded.GetPixel(1, 2));

            RivizAdudiv.Camera camera = (RivizAdudiv.Camera)gameObject.AddComponent(typeof(RivizAdudiv.Camera));
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0f, 0f, 1f, 1f);
            RenderTexture target = RenderTexture.GetTemporary(8, 8, 16);
            LastTarget = target;
            camera.targetTexture = target;
            camera.Render();
            camera.targetTexture = null;

            RenderTexture.active = target;
            Texture2D read = new Texture2D(8, 8, TextureFormat.ARGB32, false);
            read.ReadPixels(new Rect(0f, 0f, 8f, 8f), 0, 0);
            RenderTexture.active = null;
            RenderTexture.ReleaseTemporary(target);
            Recorder.Record("read " + read.GetPixels32().Length + " " + (Color32)read.GetPixel(3, 0));
        }
    }
}
