using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // The layers of a loaded level's objects, read by their paths. The hosted runtime has no
    // widget shader, so the probe hands the level's widgets a material of its own: with it they
    // join (or make) their panels on their next update, as in the player.
    public static class SceneLayersProbe
    {
        const string ShaderSource = "Shader \"Probe/Widgets\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } } }";

        public static void Reset()
        {
        }

        public static void Drop()
        {
        }

        // The widgets below the object at the path; their count.
        public static int GiveMaterials(string path)
        {
            GameObject root = GameObject.Find(path);
            if (root == null)
                return 0;
            Material material = new Material(ShaderSource);
            material.mainTexture = new Texture2D(4, 4);
            UIWidget[] widgets = root.GetComponentsInChildren<UIWidget>();
            foreach (UIWidget widget in widgets)
                widget.SetMaterial(material);
            return widgets.Length;
        }

        // "path=layer" for each of the space-separated paths; a missing object reads "path=none".
        public static string Layers(string paths)
        {
            StringBuilder text = new StringBuilder();
            foreach (string path in paths.Split(' '))
            {
                GameObject found = GameObject.Find(path);
                if (text.Length > 0)
                    text.Append(' ');
                text.Append(path).Append('=').Append(found != null ? found.layer.ToString() : "none");
            }
            return text.ToString();
        }
    }
}
