using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

namespace DurozBenchmarks
{
    // One town frame's engine side: the 200 x 200 grid with 1,000 placed objects (each a quad
    // visual), the camera at its default zoom over the middle, and 50 visitors with flip-book
    // models walking the route finder's routes. The town is built as the game builds it: the
    // kinds from a master table's rows, the placed objects from the login's record of plain
    // objects into the put list, and the grid's rebuild from that list. The program drives the
    // frames, and brings the visitors back whenever one has stopped, so that all 50 walk in
    // every timed frame.
    public static class TownFrameBench
    {
        const int Objects = 1000;
        const int HouseKind = 0x130001;
        public const int Characters = 50;
        const string ShaderSource = "Shader \"Bench/Town\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
            + "SubShader { Pass { Cull Off Fog { Mode Off } SetTexture [_MainTex] { combine texture } } } }";
        static CharaManager manager;
        static GameObject template;

        public static bool Setup()
        {
            // The nearest-object benchmark's town and camera stay out of these frames.
            GameObject other = GameObject.Find("TownBench");
            if (other != null)
                other.SetActive(false);
            if (MapManager.TownCamera != null)
                MapManager.TownCamera.gameObject.SetActive(false);
            MapManager.Objects.Clear();
            Time.captureFramerate = 30;
            RivizAdudiv.Random.seed = 5;
            GameObject root = new GameObject("TownFrameBench");
            GameObject grid = new GameObject("map");
            grid.transform.parent = root.transform;
            grid.AddComponent<MapManager>();
            MapManager.SceneName = delegate { return "MyTownScene"; };
            MapManager.CurrentArea = 1;
            // A one-cell house that characters walk round (attributes 1), among the plain objects.
            MapObjectInfo.Items = new List<MapObjectInfo.Item>();
            MasterTable319 kinds = new MasterTable319 { rows = new[] { new MasterTable320 { column_0 = HouseKind, column_1 = 0x11, column_2 = 1, column_9 = 999 } } };
            MapObjectInfo.LoadAll(null, null, null, kinds, null);

            GameObject view = new GameObject("camera");
            view.transform.parent = root.transform;
            Camera camera = view.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 320f;
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 2000f;
            camera.cullingMask = 1 << MapManager.TownLayer;
            view.transform.position = new Vector3(0f, 0f, -1000f);
            MapManager.TownCamera = camera;
            // Depths well inside the camera's range.
            MapManager.NearClip = 100f;
            MapManager.FarClip = 900f;

            Material houses = new Material(ShaderSource);
            houses.mainTexture = new Texture2D(64, 64);
            Mesh quad = Quad(64f, 40f);
            // Every fourth cell of the middle 100 x 40 cells, the rest free to walk: the login's
            // list of plain objects, read into the put list and built into the grid.
            LumNetMsg81[] placed = new LumNetMsg81[Objects];
            for (int i = 0; i < Objects; i++)
                placed[i] = new LumNetMsg81 { object_id = HouseKind, cell = PackedCell.Pack(1, 50 + (i % 50) * 2, 60 + (i / 50) * 4) };
            UserData.Code6Data = new LumNetMsg80 { class_code = 6, entries = placed };
            MapObjectPutList.Items.Clear();
            MapObjectPutList.LoadFromCode6();
            MapManager.RebuildFromPutList();
            if (MapManager.Objects.Count != Objects)
                return false;
            // The visuals the bundles would bring.
            foreach (MapObject o in MapManager.Objects)
            {
                GameObject visual = new GameObject("visual");
                visual.layer = MapManager.TownLayer;
                visual.transform.parent = o.transform;
                visual.transform.localPosition = Vector3.zero;
                visual.AddComponent<MeshFilter>().sharedMesh = quad;
                visual.AddComponent<MeshRenderer>().sharedMaterial = houses;
                o.Visual = visual;
            }

            template = FlipBookModel();
            template.transform.parent = root.transform;
            GameObject characters = new GameObject("characters");
            characters.transform.parent = root.transform;
            manager = characters.AddComponent<CharaManager>();
            return SpawnAll();
        }

        // The 50 visitors at their start cells, the same every time (one seed).
        static bool SpawnAll()
        {
            RivizAdudiv.Random.seed = 5;
            CharaProfileTable.Clear();
            for (int i = 0; i < Characters; i++)
            {
                Vector3 p = MapManager.CellToWorld(new MapManager.CellKey(60 + i, 100 + (i % 3)));
                if (manager.Spawn(0x610000 + i, new Vector2(p.x, p.y)) == null)
                    return false;
            }
            return manager.Count == Characters;
        }

        // Once a visitor has stopped, all leave and come again as at the town's start, under
        // the capture clock until they all walk (the program then calls BindModels and Release).
        public static bool Respawn()
        {
            Time.captureFramerate = 30;
            while (manager.Count > 0)
            {
                CharacterObject c = manager.GetAt(manager.Count - 1);
                manager.RemoveCharacter(c);
                c.Suspend();
                Object.DestroyImmediate(c.gameObject);
            }
            return SpawnAll();
        }

        static Mesh Quad(float w, float h)
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(-w / 2, 0f, 0f), new Vector3(w / 2, 0f, 0f), new Vector3(-w / 2, h, 0f), new Vector3(w / 2, h, 0f) };
            mesh.uv = new[] { Vector2.zero, Vector2.right, Vector2.up, Vector2.one };
            mesh.triangles = new[] { 0, 2, 1, 2, 3, 1 };
            return mesh;
        }

        // A flip-book model: its root marker and the 14 clips, each a sheet of 16 frames.
        static GameObject FlipBookModel()
        {
            GameObject model = new GameObject("model");
            model.SetActive(false);
            model.AddComponent<SpriteSheetRoot>();
            Material page = new Material(ShaderSource);
            page.mainTexture = new Texture2D(256, 256);
            for (int row = 0; row < 14; row++)
            {
                GameObject clip = new GameObject(CharaAnimeManager.ClipName(row));
                clip.transform.parent = model.transform;
                clip.AddComponent<Animation>();
                SpriteSheetMesh sheet = clip.AddComponent<SpriteSheetMesh>();
                sheet.materials = new[] { page };
                sheet.frameWidth = 64f;
                sheet.frameHeight = 64f;
                sheet.pivotX = 32f;
                sheet.frameCount = 16;
                sheet.frameDuration = 0.125f;
            }
            return model;
        }

        // After the characters' first frame: their models arrive as a load would bring them.
        public static bool BindModels()
        {
            template.SetActive(true);
            for (int i = 0; i < manager.Count; i++)
            {
                CharacterObject c = manager.GetAt(i);
                c.Anime.OnModelLoaded(template, false, MapManager.TownLayer, c.OnModelReady);
            }
            template.SetActive(false);
            return manager.Count == Characters;
        }

        // The renderers the last frame's camera saw.
        public static int VisibleRenderers()
        {
            int visible = 0;
            foreach (Renderer r in Object.FindObjectsOfType(typeof(Renderer)))
                if (r.isVisible)
                    visible++;
            return visible;
        }

        // Once all walk, the main thread stops waiting for the route worker, as the game does
        // without the capture clock: the searches go on beside the measured frames.
        public static int Release()
        {
            Time.captureFramerate = 0;
            return Walking();
        }

        public static int Walking()
        {
            int walking = 0;
            for (int i = 0; i < manager.Count; i++)
                if (manager.GetAt(i).State == 2)
                    walking++;
            return walking;
        }
    }
}
