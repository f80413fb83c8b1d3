using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Object trees for the hosted tests of UIUtil.
    public static class UIUtilProbe
    {
        static GameObject s_Root;

        // Root { A { A1 }, B }, each object recording its enables and disables.
        public static void MakeTree()
        {
            s_Root = Recorded("Root", null);
            GameObject a = Recorded("A", s_Root);
            Recorded("A1", a);
            Recorded("B", s_Root);
            UIRecorder.Take();
        }

        static GameObject Recorded(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            go.AddComponent<UIRecorder>();
            return go;
        }

        static Transform Find(string path)
        {
            return path == "Root" ? s_Root.transform : s_Root.transform.Find(path);
        }

        public static string SetTreeActive(bool state)
        {
            UIUtil.SetTreeActive(s_Root, state);
            return UIRecorder.Take();
        }

        public static string ActivateTree(string path)
        {
            UIUtil.ActivateTree(Find(path));
            return UIRecorder.Take();
        }

        public static string DeactivateTree(string path)
        {
            UIUtil.DeactivateTree(Find(path));
            return UIRecorder.Take();
        }

        public static string SetSelfActive(string path, bool state)
        {
            UIUtil.SetSelfActive(Find(path).gameObject, state);
            return UIUtil.GetActive(Find(path).gameObject) + "\n" + UIRecorder.Take();
        }

        public static string Paths()
        {
            return UIUtil.GetObjectPath(Find("A/A1").gameObject) + " " + UIUtil.GetObjectPath(s_Root);
        }

        // Pairs of paths (parent, child) answered by IsDescendant, one digit each.
        public static string Descendants()
        {
            string[,] pairs = { { "Root", "Root" }, { "Root", "A/A1" }, { "A", "A/A1" }, { "A/A1", "A" }, { "B", "A/A1" } };
            StringBuilder answers = new StringBuilder();
            for (int i = 0; i < pairs.GetLength(0); i++)
                answers.Append(UIUtil.IsDescendant(Find(pairs[i, 0]), Find(pairs[i, 1])) ? '1' : '0');
            return answers.ToString();
        }

        public static string SendToAll()
        {
            UIUtil.SendToAll("Ping");
            UIUtil.SendToAll("Tell", 7);
            UIUtil.SendToAll("NoSuchMethod");
            return UIRecorder.Take();
        }

        public static string FindRecorderAbove(string path)
        {
            UIRecorder found = UIUtil.FindInAncestors<UIRecorder>(Find(path).gameObject);
            return found != null ? found.name : "none";
        }

        public static void DropRecorder(string path)
        {
            Object.DestroyImmediate(Find(path).GetComponent<UIRecorder>());
        }

        public static string Layers(int layer)
        {
            UIUtil.SetLayerRecursive(Find("A").gameObject, layer);
            return s_Root.layer + " " + Find("A").gameObject.layer + " " + Find("A/A1").gameObject.layer + " " + Find("B").gameObject.layer;
        }

        // A parent placed, turned, scaled and on layer 5; what each form of CreateChild gives.
        public static string CreateChildren()
        {
            GameObject parent = new GameObject("Parent");
            parent.layer = 5;
            parent.transform.position = new Vector3(3f, 4f, 5f);
            parent.transform.rotation = Quaternion.Euler(0f, 90f, 0f);
            parent.transform.localScale = new Vector3(2f, 2f, 2f);
            GameObject prefab = new GameObject("Prefab");
            prefab.transform.position = new Vector3(9f, 9f, 9f);

            StringBuilder made = new StringBuilder();
            Describe(made, UIUtil.CreateChild(parent), parent);
            Describe(made, UIUtil.CreateChild(parent, prefab), parent);
            UIRecorder recorder = UIUtil.CreateChild<UIRecorder>(parent);
            Describe(made, recorder.gameObject, parent);
            GameObject loose = UIUtil.CreateChild(null);
            made.Append(loose.transform.parent == null).Append(' ').Append(loose.layer);
            UIRecorder.Take();
            return made.ToString();
        }

        static void Describe(StringBuilder made, GameObject child, GameObject parent)
        {
            Transform t = child.transform;
            made.Append(child.name).Append(' ').Append(t.parent == parent.transform).Append(' ').Append(child.layer).Append(' ')
                .Append(t.localPosition.Equals(Vector3.zero)).Append(' ').Append(t.localRotation == Quaternion.identity).Append(' ')
                .Append(t.localScale.Equals(Vector3.one)).Append('\n');
        }

        // A camera that draws layer 8 only, and what CameraForLayer answers for each layer.
        public static string CamerasForLayers()
        {
            GameObject holder = new GameObject("LayerCamera");
            Camera camera = holder.AddComponent<Camera>();
            camera.cullingMask = 1 << 8;
            StringBuilder answers = new StringBuilder();
            foreach (int layer in new[] { 8, 40, 7, 9, 72 })
                answers.Append(UIUtil.CameraForLayer(layer) == camera ? '1' : '0');
            return answers.ToString();
        }
    }
}
