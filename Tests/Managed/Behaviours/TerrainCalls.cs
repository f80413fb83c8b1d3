using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using RivizAdudiv;

namespace DurozTests
{
    // Behaviour-side uses of the terrain classes, each answering a report of what it saw:
    // exceptions as "<exception class>|<message>".
    public static class TerrainCalls
    {
        static string Run(Action call)
        {
            try
            {
                call();
            }
            catch (Exception exception)
            {
                // Calls made through reflection arrive wrapped.
                if (exception is TargetInvocationException && exception.InnerException != null)
                    exception = exception.InnerException;
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none";
        }

        static string Join(List<string> lines)
        {
            return string.Join("\n", lines.ToArray());
        }

        public static TerrainData NewTerrainData()
        {
            return new TerrainData();
        }

        // Reads, blocks outside the map and writes of heights on a fresh 33 x 33 terrain.
        public static string Heights()
        {
            List<string> report = new List<string>();
            TerrainData data = new TerrainData();
            int w = data.heightmapWidth;
            int h = data.heightmapHeight;
            report.Add("size " + w + " " + h);
            float[,] all = data.GetHeights(0, 0, w, h);
            report.Add("whole " + all.GetLength(0) + " " + all.GetLength(1));
            report.Add("past the edge " + Run(() => data.GetHeights(1, 0, w, 1)));
            report.Add("negative width " + Run(() => data.GetHeights(3, 0, -1, 1)));
            report.Add("empty " + data.GetHeights(0, 0, 0, 1).Length);
            float[,] block = new float[2, 3] { { 0.1f, 0.2f, 0.3f }, { 0.4f, 0.5f, 0.6f } };
            report.Add("set past the edge " + Run(() => data.SetHeights(w - 2, 0, block)));
            report.Add("set before the start " + Run(() => data.SetHeights(-1, 0, block)));
            report.Add("set " + Run(() => data.SetHeights(w - 3, 0, block)));
            float[,] back = data.GetHeights(w - 3, 0, 3, 2);
            report.Add(string.Format("read {0:F3} {1:F3} {2:F3}", back[0, 0], back[0, 2], back[1, 1]));
            report.Add("internal block too small " + Run(() => typeof(TerrainData).GetMethod("Internal_SetHeights", BindingFlags.Instance | BindingFlags.NonPublic)
                                                                   .Invoke(data, new object[] { 0, 0, 3, 3, block })));
            return Join(report);
        }

        public static string Alphamaps()
        {
            List<string> report = new List<string>();
            TerrainData data = new TerrainData();
            SplatPrototype first = new SplatPrototype();
            report.Add(string.Format("splat defaults {0} {1} {2} {3}", first.tileSize.x, first.tileSize.y, first.tileOffset.x, first.tileOffset.y));
            first.tileSize = new Vector2(3, 4);
            data.splatPrototypes = new SplatPrototype[] { first, new SplatPrototype() };
            SplatPrototype[] back = data.splatPrototypes;
            report.Add(string.Format("layers {0} tile {1} {2}", data.alphamapLayers, back[0].tileSize.x, back[0].tileSize.y));
            int size = data.alphamapResolution;
            float[,,] maps = data.GetAlphamaps(0, 0, size, size);
            report.Add(string.Format("maps {0} {1}", maps.GetLength(0) == size && maps.GetLength(1) == size && size > 0 ? "square" : "wrong", maps.GetLength(2)));
            report.Add("wrong layers " + Run(() => data.SetAlphamaps(0, 0, new float[1, 1, 3])));
            report.Add("outside " + Run(() => data.SetAlphamaps(size, 0, new float[1, 1, 2])));
            report.Add("texture index " + Run(() => typeof(TerrainData).GetMethod("GetAlphamapTexture", BindingFlags.Instance | BindingFlags.NonPublic)
                                                        .Invoke(data, new object[] { 5 })));
            report.Add("null element " + Run(() => data.splatPrototypes = new SplatPrototype[] { null }));
            RivizAdudiv.Object.DestroyImmediate(data);
            report.Add("destroyed, bad arguments " + Run(() => data.GetAlphamaps(-1, 0, 1, 1)));
            report.Add("destroyed " + Run(() => { int unused = data.heightmapWidth; }));
            return Join(report);
        }

        public static string Prototypes()
        {
            List<string> report = new List<string>();
            TerrainData data = new TerrainData();
            DetailPrototype detail = new DetailPrototype();
            report.Add(string.Format("detail defaults {0} {1} {2} {3} {4} {5} {6}", (int)detail.renderMode, detail.minWidth, detail.maxWidth, detail.minHeight,
                                     detail.maxHeight, detail.noiseSpread, detail.bendFactor));
            detail.maxHeight = 7;
            detail.usePrototypeMesh = true;
            data.detailPrototypes = new DetailPrototype[] { detail };
            DetailPrototype[] details = data.detailPrototypes;
            report.Add(string.Format("details {0} {1} {2}", details.Length, details[0].maxHeight, details[0].usePrototypeMesh));
            data.detailPrototypes = null;
            report.Add("after null " + data.detailPrototypes.Length);
            report.Add("null detail " + Run(() => data.detailPrototypes = new DetailPrototype[] { new DetailPrototype(), null }));
            TreePrototype tree = new TreePrototype();
            tree.bendFactor = 0.25f;
            data.treePrototypes = new TreePrototype[] { tree };
            report.Add(string.Format("trees {0} {1}", data.treePrototypes.Length, data.treePrototypes[0].bendFactor));
            report.Add("null tree instances " + Run(() => data.treeInstances = null));
            TreeInstance instance = new TreeInstance();
            instance.position = new Vector3(0.5f, 0, 0.25f);
            instance.widthScale = 2;
            instance.heightScale = 3;
            instance.color = new Color(1, 0, 0, 1);
            data.treeInstances = new TreeInstance[] { instance };
            TreeInstance[] instances = data.treeInstances;
            report.Add(string.Format("instances {0} {1} {2} {3} {4}", instances.Length, instances[0].position.z, instances[0].widthScale, instances[0].color.r,
                                     instances[0].color.g));
            report.Add("remove " + Run(() => typeof(TerrainData).GetMethod("RemoveTreePrototype", BindingFlags.Instance | BindingFlags.NonPublic)
                                                 .Invoke(data, new object[] { 0 })));
            return Join(report);
        }

        public static string TreeInstanceValues()
        {
            TreeInstance instance = new TreeInstance();
            instance.color = new Color(1, 0, 0, 1);
            Color red = instance.color;
            instance.lightmapColor = new Color(0.5f, 0.2f, 1, 1);
            Color between = instance.lightmapColor;
            return string.Format("{0} {1} {2} {3}|{4:F4} {5:F4}|{6} {7}", red.r, red.g, red.b, red.a, between.r * 255, between.g * 255,
                                 Marshal.SizeOf(typeof(TreeInstance)), Marshal.OffsetOf(typeof(TreeInstance), "m_TemporaryDistance"));
        }

        public static string TreeData(Tree tree)
        {
            tree.data = ScriptableObject.CreateInstance(typeof(Settings));
            return tree.data == null ? "null" : "set";
        }

        static IntPtr Instance(Terrain terrain)
        {
            return (IntPtr)typeof(Terrain).GetField("m_TerrainInstance", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(terrain);
        }

        static void CallPrivate(Terrain terrain, string method, params object[] arguments)
        {
            typeof(Terrain).GetMethod(method, BindingFlags.Instance | BindingFlags.NonPublic).Invoke(terrain, arguments);
        }

        // What a fresh terrain holds before and after its first read.
        public static string FreshTerrain(Terrain terrain)
        {
            IntPtr before = Instance(terrain);
            float distance = terrain.treeDistance;
            return string.Format("{0} {1} {2}", before == IntPtr.Zero ? "none" : "made", distance, Instance(terrain) == IntPtr.Zero ? "none" : "made");
        }

        // Terrain's calls that take the native instance, given an address that names none: zero,
        // the address of an instance released before, and another object's. Each answer a line.
        public static string BadInstances(Terrain released, GameObject other)
        {
            IntPtr gone = Instance(released);
            CallPrivate(released, "OnDestroy");
            IntPtr foreign = (IntPtr)typeof(RivizAdudiv.Object).GetField("m_CachedPtr", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(other);
            List<string> lines = new List<string>();
            foreach (KeyValuePair<string, IntPtr> address in new Dictionary<string, IntPtr> { { "zero", IntPtr.Zero }, { "released", gone }, { "foreign", foreign } })
            {
                List<string> answers = new List<string>();
                IntPtr p = address.Value;
                answers.Add(Run(() => Static("INTERNAL_CALL_Internal_SampleHeight", null, p, Vector3.zero)));
                answers.Add(Run(() => Static("INTERNAL_CALL_Internal_AddTreeInstance", null, p, new TreeInstance())));
                answers.Add(Run(() => Static("INTERNAL_CALL_Internal_RemoveTrees", null, p, Vector2.zero, 1.0f, 0)));
                answers.Add(Run(() => Static("Internal_GetTreeDistance", p)));
                answers.Add(Run(() => Static("Internal_SetTreeDistance", p, 1.0f)));
                answers.Add(Run(() => Static("Internal_GetCastShadows", p)));
                answers.Add(Run(() => Static("Internal_SetTerrainData", p, null)));
                answers.Add(Run(() => Static("Internal_GetMaterialTemplate", p)));
                answers.Add(Run(() => Static("Internal_SetNeighbors", p, IntPtr.Zero, IntPtr.Zero, IntPtr.Zero, IntPtr.Zero)));
                answers.Add(Run(() => Static("Internal_OnTerrainChanged", p, Enum.ToObject(typeof(TerrainChangedFlags), 1))));
                answers.Add(Run(() => Static("Internal_Flush", p)));
                answers.Add(Run(() => Static("GetEditorRenderFlags", p)));
                // Releasing what is not an instance does nothing.
                answers.Add(Run(() => Static("Cleanup", p)));
                lines.Add(address.Key + " " + string.Join(",", answers.ToArray()));
            }
            return Join(lines);
        }

        static object Static(string method, params object[] arguments)
        {
            return typeof(Terrain).GetMethod(method, BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, arguments);
        }

        public static IntPtr InstanceOf(Terrain terrain)
        {
            return Instance(terrain);
        }

        public static float TreeDistance(Terrain terrain)
        {
            return terrain.treeDistance;
        }

        public static int ShiftedLightmapIndex(Terrain terrain, int offset)
        {
            CallPrivate(terrain, "ShiftLightmapIndex", offset);
            return terrain.lightmapIndex;
        }

        public static void SetNeighbors(Terrain terrain, Terrain top)
        {
            terrain.SetNeighbors(null, top, null, null);
        }

        public static void Destroy(Terrain terrain)
        {
            CallPrivate(terrain, "OnDestroy");
        }

        static object CallData(TerrainData data, string method, params object[] arguments)
        {
            return typeof(TerrainData).GetMethod(method, BindingFlags.Instance | BindingFlags.NonPublic).Invoke(data, arguments);
        }

        // Two enabled terrains with data of their own; the first one's data forgets it; then
        // the reconnection: which is listed again, and which was enabled last.
        public static string Reconnect(Terrain first, Terrain second)
        {
            TerrainData a = new TerrainData();
            TerrainData b = new TerrainData();
            CallPrivate(first, "OnDisable");
            first.terrainData = a;
            CallPrivate(first, "OnEnable");
            CallPrivate(second, "OnDisable");
            second.terrainData = b;
            CallPrivate(second, "OnEnable");
            CallData(a, "RemoveUser", first.gameObject);
            bool forgotten = (bool)CallData(a, "HasUser", first.gameObject);
            typeof(Terrain).GetMethod("ReconnectTerrainData", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, null);
            Terrain[] active = Terrain.activeTerrains;
            return string.Format("{0} {1} {2} {3}", forgotten, CallData(a, "HasUser", first.gameObject), CallData(b, "HasUser", second.gameObject),
                                 active[active.Length - 1] == first ? "first last" : "second last");
        }

        public static Terrain[] ActiveTerrains()
        {
            return Terrain.activeTerrains;
        }

        public static GameObject CreateTerrainGameObject(TerrainData data)
        {
            return Terrain.CreateTerrainGameObject(data);
        }

        public static TerrainData ColliderData(GameObject gameObject)
        {
            return ((TerrainCollider)gameObject.GetComponent(typeof(TerrainCollider))).terrainData;
        }

        public static string ComponentOrder(GameObject gameObject)
        {
            List<string> names = new List<string>();
            foreach (Component component in gameObject.GetComponents(typeof(Component)))
                names.Add(component.GetType().Name);
            return string.Join(" ", names.ToArray()) + (gameObject.isStatic ? " static" : "");
        }
    }
}
