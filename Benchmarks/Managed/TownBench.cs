using System;
using System.Collections.Generic;
using System.Reflection;
using RivizAdudiv;

namespace DurozBenchmarks
{
    // A town of 400 objects on 1,000 cells (200 of 2 x 2, 200 of 1 x 1): the tap's nearest-object
    // search, outward from the tapped cell, against a loop projecting every occupied cell from an array,
    // and one frame of the 400 idle objects' updates against a loop reading the clock and their end
    // times.
    public static class TownBench
    {
        const int Objects = 400;
        static Camera camera;
        static Vector3 tap;
        static int[] occupiedX;
        static int[] occupiedY;
        static MapObject[] occupiedObject;
        static readonly List<Action> updates = new List<Action>();
        static MapObject[] objects;

        public static bool Setup()
        {
            GameObject root = new GameObject("TownBench");
            GameObject grid = new GameObject("map");
            grid.transform.parent = root.transform;
            grid.AddComponent<MapManager>();
            MapManager.SceneName = delegate { return "MyTownScene"; };
            MapObjectInfo.Items = new List<MapObjectInfo.Item>
            {
                new MapObjectInfo.Item { Id = 1, Category = 3, Width = 2, Height = 2, Attributes = 1, KeyText = "big" },
                new MapObjectInfo.Item { Id = 2, Category = 3, Width = 1, Height = 1, Attributes = 1, KeyText = "small" },
            };
            GameObject view = new GameObject("camera");
            camera = view.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 2000f;
            view.transform.position = new Vector3(0f, 0f, -1000f);
            MapManager.TownCamera = camera;
            long idleEnd = TimeUtil.GetServerNow() + 100000;
            objects = new MapObject[Objects];
            for (int i = 0; i < Objects; i++)
            {
                bool big = i < Objects / 2;
                int x = 40 + (i % 20) * 6, y = 40 + (i / 20) * 6;
                GameObject go = new GameObject("o" + i);
                go.transform.parent = grid.transform;
                MapObject o = go.AddComponent<MapObject>();
                o.Setup(new MapObjectPutList.Item { Id = big ? 1 : 2, Area = 1, CellX = x, CellY = y, EndTime = idleEnd });
                MapManager.OccupyCells(o);
                MapManager.Objects.Add(o);
                objects[i] = o;
                MethodInfo update = typeof(MapObject).GetMethod("Update", BindingFlags.Instance | BindingFlags.NonPublic);
                updates.Add((Action)Delegate.CreateDelegate(typeof(Action), o, update));
            }
            List<int> xs = new List<int>(), ys = new List<int>();
            List<MapObject> owners = new List<MapObject>();
            for (int y = 0; y < MapManager.GridHeight; y++)
                for (int x = 0; x < MapManager.GridWidth; x++)
                {
                    MapObject o = MapManager.GetCell(x, y).Object;
                    if (o == null)
                        continue;
                    xs.Add(x);
                    ys.Add(y);
                    owners.Add(o);
                }
            occupiedX = xs.ToArray();
            occupiedY = ys.ToArray();
            occupiedObject = owners.ToArray();
            if (occupiedX.Length != 1000)
                return false;
            // A tap near the middle object, at the town plane's depth.
            Vector3 middle = MapManager.CellToWorld(new MapManager.CellKey(objects[210].Cell.X, objects[210].Cell.Y));
            tap = camera.WorldToScreenPoint(new Vector3(middle.x + 3f, middle.y, 0f));
            // The first frame builds each state's visual request; the measured frames find nothing to do.
            foreach (Action update in updates)
                update();
            MapObject found = MapManager.FindNearestObject(tap);
            return found != null && found == PlainNearest() && found == objects[210];
        }

        public static object FindNearest()
        {
            return MapManager.FindNearestObject(tap);
        }

        static MapObject PlainNearest()
        {
            MapObject best = null;
            float bestDistance = 0f;
            for (int i = 0; i < occupiedX.Length; i++)
            {
                int x = occupiedX[i], y = occupiedY[i];
                Vector3 local = new Vector3(32 * (x + y) - 6400, 20 * x - 20 * y, 0f);
                float d = Vector3.Distance(tap, camera.WorldToScreenPoint(local));
                if (d > 128f)
                    continue;
                if (best == null || d <= bestDistance)
                {
                    best = occupiedObject[i];
                    bestDistance = d;
                }
            }
            return best;
        }

        public static object ProjectOccupied()
        {
            return PlainNearest();
        }

        public static object UpdateObjects()
        {
            for (int i = 0; i < updates.Count; i++)
                updates[i]();
            return objects;
        }

        // Each object reads the clock as its update does.
        public static object ReadEndTimes()
        {
            int due = 0;
            for (int i = 0; i < objects.Length; i++)
                if (TimeUtil.GetServerNow() >= objects[i].PutItem.EndTime)
                    due++;
            return due;
        }
    }
}
