using System;
using System.Collections;
using System.Collections.Generic;
using System.Threading;
using RivizAdudiv;

// One route request of a character: filled in by the character, served by the route finder.
public class RouteStep
{
    // Town-map positions of the route's cells, goal first, start last.
    public List<Vector3> Path = new List<Vector3>();
    public MapManager.CellKey Goal = new MapManager.CellKey(0, 0);
    public MapManager.CellKey Start = new MapManager.CellKey(0, 0);
    public bool NoRoute;

    public void Setup(MapManager.CellKey goal, MapManager.CellKey start)
    {
        Goal = new MapManager.CellKey(goal);
        Start = new MapManager.CellKey(start);
        NoRoute = false;
        Path.Clear();
    }
}

// Routes over the town grid, served oldest first on one background thread so that long
// searches never stall the frame. The one lock guards only the request list.
public static class MapRouteFinder
{
    const int YieldEvery = 128;
    const int IdlePollMilliseconds = 500;
    const string WorkerName = "MapRouteFinder";

    static readonly List<RouteStep> Requests = new List<RouteStep>();
    static volatile RouteStep s_Current;
    // 0 = no way known yet; otherwise the cheapest known cost from the start (which counts 1).
    public static long[] Costs;
    static Thread s_Worker;
    static volatile bool s_StopRequested;
    static volatile bool s_Enabled;
    // Set while the main thread waits for the worker to drain the list: no yields, no idle poll.
    static volatile bool s_Hurry;
    public static readonly int[] StepX = { -1, 1, 0, 0 };
    public static readonly int[] StepY = { 0, 0, -1, 1 };

    public static bool Enabled
    {
        get { return s_Enabled; }
        set { s_Enabled = value; }
    }

    public static bool WorkerRunning { get { return s_Worker != null && s_Worker.IsAlive; } }

    public static void Enqueue(RouteStep request)
    {
        lock (Requests)
        {
            Requests.Add(request);
            Monitor.PulseAll(Requests);
        }
    }

    public static IEnumerator WaitForRoute(RouteStep request)
    {
        lock (Requests)
        {
            if (!Requests.Contains(request))
            {
                Requests.Add(request);
                Monitor.PulseAll(Requests);
            }
        }
        // A frame at least, also for a request the worker took and served before this first
        // look: otherwise how fast its thread woke would decide the frame a walk begins in.
        do
            yield return null;
        while (IsQueued(request));
    }

    public static bool IsQueued(RouteStep request)
    {
        lock (Requests)
            return Requests.Contains(request);
    }

    public static int QueuedCount(RouteStep request)
    {
        int n = 0;
        lock (Requests)
            foreach (RouteStep r in Requests)
                if (ReferenceEquals(r, request))
                    n++;
        return n;
    }

    public static bool IsCurrent(RouteStep request)
    {
        return request != null && ReferenceEquals(s_Current, request);
    }

    public static bool HasPending()
    {
        lock (Requests)
            return Requests.Count > 0;
    }

    public static void ClearRequests()
    {
        lock (Requests)
            Requests.Clear();
    }

    public static void StartWorker()
    {
        if (!s_Enabled)
            return;
        s_StopRequested = false;
        Costs = new long[MapManager.GridWidth * MapManager.GridHeight];
        if (s_Worker != null)
            return;
        s_Worker = new Thread(Run);
        s_Worker.IsBackground = true;
        s_Worker.Name = WorkerName;
        s_Worker.Start();
    }

    public static void StopWorker()
    {
        if (s_Worker != null)
        {
            s_StopRequested = true;
            lock (Requests)
                Monitor.PulseAll(Requests);
            s_Worker.Join();
            s_Worker = null;
        }
        s_Current = null;
    }

    public static void Restart()
    {
        StopWorker();
        StartWorker();
    }

    // Waits until the worker has served every request queued before the call, so that under
    // the capture clock routes arrive in the same frame on every machine.
    public static void WaitUntilServed()
    {
        if (s_Worker == null)
            return;
        s_Hurry = true;
        try
        {
            lock (Requests)
            {
                Monitor.PulseAll(Requests);
                while (Requests.Count > 0 && s_Worker != null && s_Worker.IsAlive && !s_StopRequested)
                    Monitor.Wait(Requests, IdlePollMilliseconds);
            }
        }
        finally
        {
            s_Hurry = false;
        }
    }

    static void Run()
    {
        while (!s_StopRequested)
        {
            try
            {
                RouteStep request;
                lock (Requests)
                {
                    if (Requests.Count == 0)
                    {
                        if (!s_Hurry)
                            Monitor.Wait(Requests, IdlePollMilliseconds);
                        continue;
                    }
                    request = Requests[0];
                    s_Current = request;
                }
                Serve(request);
                s_Current = null;
                // The list may have been cleared or refilled meanwhile: remove this request, by
                // identity, only when it is still there.
                lock (Requests)
                {
                    int i = Requests.FindIndex(r => ReferenceEquals(r, request));
                    if (i >= 0)
                        Requests.RemoveAt(i);
                    Monitor.PulseAll(Requests);
                }
            }
            catch (Exception e)
            {
                s_Current = null;
                LogUtil.LogError("MapRouteFinder: " + e);
            }
        }
    }

    static void Pause()
    {
        if (!s_Hurry)
            Thread.Sleep(1);
    }

    static void Serve(RouteStep request)
    {
        int width = MapManager.GridWidth, height = MapManager.GridHeight;
        MapManager.CellInfo[] cells = MapManager.Cells;
        long[] costs = Costs;
        if (costs == null || costs.Length != width * height)
            Costs = costs = new long[width * height];
        if (cells == null || cells.Length != width * height || !Inside(request.Start, width, height))
        {
            request.NoRoute = true;
            return;
        }
        Search(request, cells, costs, width, height);
        if (!s_StopRequested && !request.NoRoute)
            BuildPath(request, costs, width, height);
    }

    static bool Inside(MapManager.CellKey c, int width, int height)
    {
        return c != null && c.X >= 0 && c.X < width && c.Y >= 0 && c.Y < height;
    }

    static void Search(RouteStep request, MapManager.CellInfo[] cells, long[] costs, int width, int height)
    {
        Queue<int> queue = new Queue<int>();
        Array.Clear(costs, 0, costs.Length);
        Pause();
        int start = request.Start.Y * width + request.Start.X;
        costs[start] = 1;
        if (MapManager.CellKey.AreEqual(request.Start, request.Goal))
            return;
        queue.Enqueue(start);
        bool found = false;
        int counter = 0;
        int goalX = request.Goal.X, goalY = request.Goal.Y;
        while (!s_StopRequested && queue.Count > 0)
        {
            int c = queue.Dequeue();
            int cx = c % width, cy = c / width;
            for (int i = 0; i < 4; i++)
            {
                int nx = cx + StepX[i], ny = cy + StepY[i];
                if (nx < 0 || nx >= width || ny < 0 || ny >= height)
                    continue;
                int n = ny * width + nx;
                MapManager.CellInfo r = cells[n];
                bool isGoal = nx == goalX && ny == goalY;
                bool mayEnter;
                if ((r.Flags & 4) != 0)
                    mayEnter = isGoal || (r.Info != null && r.Info.Attributes % 10 == 2);
                else
                    mayEnter = (r.Flags & 2) == 0;
                if (!mayEnter)
                    continue;
                long cost = costs[c] + r.GetCost();
                if (costs[n] == 0 || cost < costs[n])
                {
                    costs[n] = cost;
                    found = found || isGoal;
                    queue.Enqueue(n);
                }
            }
            if (++counter > YieldEvery)
            {
                Pause();
                counter = 0;
            }
        }
        request.NoRoute = !found;
    }

    static void BuildPath(RouteStep request, long[] costs, int width, int height)
    {
        Pause();
        int cx = request.Goal.X, cy = request.Goal.Y;
        if (cx < 0 || cx >= width || cy < 0 || cy >= height)
            return;
        int counter = 0;
        while (true)
        {
            request.Path.Add(MapManager.CellToWorld(new MapManager.CellKey(cx, cy)));
            long lowest = costs[cy * width + cx];
            int next = -1;
            for (int i = 0; i < 4; i++)
            {
                int nx = cx + StepX[i], ny = cy + StepY[i];
                if (nx < 0 || nx >= width || ny < 0 || ny >= height)
                    continue;
                long v = costs[ny * width + nx];
                if (v != 0 && v < lowest)
                {
                    lowest = v;
                    next = i;
                }
            }
            if (next < 0)
                break;
            cx += StepX[next];
            cy += StepY[next];
            if (++counter > YieldEvery)
            {
                Pause();
                counter = 0;
            }
            if (s_StopRequested)
                break;
        }
    }
}
