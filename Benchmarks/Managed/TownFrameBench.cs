using System.Collections.Generic;
using RivizAdudiv;

namespace DurozBenchmarks
{
    // One town frame's engine side: the 200 x 200 grid with 1,000 placed objects (each a quad
    // visual), the camera at its default zoom over the middle, and 50 visitors with flip-book
    // models walking the route finder's routes. The program drives the frames.
    public static class TownFrameBench
    {
        const int Objects = 1000;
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
            MapObjectInfo.Items = new List<MapObjectInfo.Item>
            {
                new MapObjectInfo.Item { Id = 3, Category = 3, Width = 1, Height = 1, Attributes = 1, KeyText = "house" },
            };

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
            long idleEnd = TimeUtil.GetServerNow() + 100000;
            // Every fourth cell of the middle 100 x 40 cells, the rest free to walk.
            for (int i = 0; i < Objects; i++)
            {
                int x = 50 + (i % 50) * 2, y = 60 + (i / 50) * 4;
                GameObject go = new GameObject("o" + i);
                go.transform.parent = grid.transform;
                go.layer = MapManager.TownLayer;
                MapObject o = go.AddComponent<MapObject>();
                o.Setup(new MapObjectPutList.Item { Id = 3, Area = 1, CellX = x, CellY = y, EndTime = idleEnd });
                MapManager.OccupyCells(o);
                MapManager.Objects.Add(o);
                GameObject visual = new GameObject("visual");
                visual.layer = MapManager.TownLayer;
                visual.transform.parent = go.transform;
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
            CharaProfileTable.Clear();
            for (int i = 0; i < Characters; i++)
            {
                Vector3 p = MapManager.CellToWorld(new MapManager.CellKey(60 + i, 100 + (i % 3)));
                if (manager.Spawn(0x610000 + i, new Vector2(p.x, p.y)) == null)
                    return false;
            }
            return MapManager.Objects.Count == Objects;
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
