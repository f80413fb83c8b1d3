using System;
using System.Collections;
using System.Diagnostics;
using System.Threading;
using NUnit.Framework;
using RivizAdudiv;

// Routes searched on the real worker thread over small grids set up cell by cell, and the
// request list the characters and the worker share.
[TestFixture]
public class MapRouteFinderTests
{
    const int WaitLimitMilliseconds = 10000;

    [SetUp]
    public void SmallGrid()
    {
        UseGrid(16);
        MapManager.NearClip = 100f;
        MapManager.FarClip = 900f;
        MapRouteFinder.Enabled = true;
        MapRouteFinder.StartWorker();
    }

    [TearDown]
    public void StopAndRestore()
    {
        MapRouteFinder.StopWorker();
        MapRouteFinder.ClearRequests();
        MapRouteFinder.Enabled = false;
        UseGrid(200);
    }

    static void UseGrid(int size)
    {
        MapManager.GridWidth = size;
        MapManager.GridHeight = size;
        MapManager.ResetGrid();
    }

    static MapManager.CellKey Key(int x, int y) { return new MapManager.CellKey(x, y); }

    static Vector3 At(int x, int y) { return MapManager.CellToWorld(Key(x, y)); }

    static long CostAt(int x, int y) { return MapRouteFinder.Costs[MapManager.CellIndex(x, y)]; }

    // Runs the coroutine as the engine would, a step per frame, until the worker is done.
    static RouteStep Route(int goalX, int goalY, int startX, int startY)
    {
        RouteStep r = new RouteStep();
        r.Setup(Key(goalX, goalY), Key(startX, startY));
        Drive(MapRouteFinder.WaitForRoute(r));
        return r;
    }

    static void Drive(IEnumerator routine)
    {
        Stopwatch clock = Stopwatch.StartNew();
        while (routine.MoveNext())
        {
            Assert.Less(clock.ElapsedMilliseconds, WaitLimitMilliseconds, "the worker never served the request");
            Thread.Sleep(1);
        }
    }

    static void WaitUntil(Func<bool> condition, string what)
    {
        Stopwatch clock = Stopwatch.StartNew();
        while (!condition())
        {
            Assert.Less(clock.ElapsedMilliseconds, WaitLimitMilliseconds, what);
            Thread.Sleep(1);
        }
    }

    static void Wall(int x, int fromY, int toY, int flags)
    {
        for (int y = fromY; y <= toY; y++)
            MapManager.GetCell(x, y).Flags = flags;
    }

    [Test]
    public void StartAtTheGoalGivesTheGoalAlone()
    {
        RouteStep r = Route(4, 4, 4, 4);
        Assert.IsFalse(r.NoRoute);
        Assert.AreEqual(1, r.Path.Count);
        Assert.AreEqual(At(4, 4), r.Path[0]);
        Assert.AreEqual(1, CostAt(4, 4));
    }

    [Test]
    public void AStraightRunCostsSixtyFourACellAndListsGoalFirst()
    {
        foreach (int n in new[] { 1, 5, 12 })
        {
            RouteStep r = Route(2 + n, 3, 2, 3);
            Assert.IsFalse(r.NoRoute, "run of " + n);
            Assert.AreEqual(1 + 64L * n, CostAt(2 + n, 3), "run of " + n);
            Assert.AreEqual(n + 1, r.Path.Count, "run of " + n);
            for (int i = 0; i <= n; i++)
                Assert.AreEqual(At(2 + n - i, 3), r.Path[i], "point " + i + " of the run of " + n);
        }
    }

    [Test]
    public void OccupiedCellsCostTheirOwnCostAndBlockedOnesAreNeverEntered()
    {
        // A cheap occupied cell is worth a detour's length; a blocked row forces the long way.
        MapManager.CellInfo cheap = MapManager.GetCell(3, 3);
        cheap.Flags = 1;
        cheap.Cost = 1;
        RouteStep r = Route(4, 3, 2, 3);
        Assert.AreEqual(1 + 1 + 64, CostAt(4, 3));
        Assert.AreEqual(At(3, 3), r.Path[1]);

        MapManager.ResetGrid();
        Wall(5, 0, 14, 2);
        r = Route(6, 0, 4, 0);
        Assert.IsFalse(r.NoRoute);
        Assert.AreEqual(0, CostAt(5, 0), "the blocked cell was entered");
        foreach (Vector3 p in r.Path)
        {
            MapManager.CellKey c;
            MapManager.WorldToCell(p, out c);
            Assert.IsFalse(c.X == 5 && c.Y < 15, "the route crosses the wall at " + c);
        }
        Assert.AreEqual(1 + 64L * (2 + 2 * 15), CostAt(6, 0));
    }

    [Test]
    public void SpecialGroundIsEnteredAsTheGoalOrUnderAPassableObject()
    {
        MapObjectInfo.Item passable = new MapObjectInfo.Item { Attributes = 12 };
        MapObjectInfo.Item plain = new MapObjectInfo.Item { Attributes = 11 };
        var cases = new[]
        {
            // What stands on the special-ground cell (3, 3) between the start (2, 3) and (4, 3).
            new { Info = (MapObjectInfo.Item)null, Goal = 3, Enters = true, Cost = 1 + 4096L, Note = "the goal itself" },
            new { Info = (MapObjectInfo.Item)null, Goal = 4, Enters = false, Cost = 0L, Note = "no object" },
            new { Info = plain, Goal = 4, Enters = false, Cost = 0L, Note = "attributes ending in 1" },
            new { Info = passable, Goal = 4, Enters = true, Cost = 1 + 4096L, Note = "attributes ending in 2" },
        };
        foreach (var c in cases)
        {
            MapManager.ResetGrid();
            // Walled in above and below so that the only way runs through (3, 3).
            for (int x = 0; x < 16; x++)
            {
                MapManager.GetCell(x, 2).Flags = 2;
                MapManager.GetCell(x, 4).Flags = 2;
            }
            MapManager.CellInfo special = MapManager.GetCell(3, 3);
            special.Flags = 6;
            special.Info = c.Info;
            RouteStep r = Route(c.Goal, 3, 2, 3);
            Assert.AreEqual(!c.Enters, r.NoRoute, c.Note);
            Assert.AreEqual(c.Cost, CostAt(3, 3), c.Note);
            Assert.AreEqual(c.Enters ? c.Goal - 1 : 0, r.Path.Count, c.Note);
        }
    }

    [Test]
    public void AWalledInGoalOrAStartOutsideTheGridHasNoRoute()
    {
        Wall(9, 0, 15, 2);
        RouteStep walled = Route(12, 5, 2, 5);
        Assert.IsTrue(walled.NoRoute);
        Assert.AreEqual(0, walled.Path.Count);

        RouteStep outside = Route(2, 2, -1, 2);
        Assert.IsTrue(outside.NoRoute);
        Assert.AreEqual(0, outside.Path.Count);
        RouteStep farOutside = Route(2, 2, 16, 40);
        Assert.IsTrue(farOutside.NoRoute);

        RouteStep after = Route(3, 2, 2, 2);
        Assert.IsFalse(after.NoRoute, "the worker goes on after a bad request");
        Assert.AreEqual(2, after.Path.Count);
    }

    [Test]
    public void EquallyCheapNeighboursGoInTheStepOrder()
    {
        var cases = new[]
        {
            // From the goal (5, 5) the walk back to the start picks the first cheaper neighbour
            // of (-1, 0), (+1, 0), (0, -1), (0, +1).
            new { StartX = 6, StartY = 6, NextX = 6, NextY = 5 },
            new { StartX = 4, StartY = 4, NextX = 4, NextY = 5 },
            new { StartX = 4, StartY = 6, NextX = 4, NextY = 5 },
            new { StartX = 6, StartY = 4, NextX = 6, NextY = 5 },
        };
        foreach (var c in cases)
        {
            RouteStep r = Route(5, 5, c.StartX, c.StartY);
            Assert.AreEqual(3, r.Path.Count);
            Assert.AreEqual(At(c.NextX, c.NextY), r.Path[1], "from " + c.StartX + "," + c.StartY);
            Assert.AreEqual(At(c.StartX, c.StartY), r.Path[2]);
        }
    }

    [Test]
    public void WaitingTwiceQueuesOnceAndTheWorkerAnswersSoonAfterIdling()
    {
        MapRouteFinder.StopWorker();
        RouteStep r = new RouteStep();
        r.Setup(Key(3, 3), Key(1, 1));
        IEnumerator first = MapRouteFinder.WaitForRoute(r), second = MapRouteFinder.WaitForRoute(r);
        Assert.IsTrue(first.MoveNext());
        Assert.IsTrue(second.MoveNext());
        Assert.AreEqual(1, MapRouteFinder.QueuedCount(r));
        Assert.IsTrue(MapRouteFinder.HasPending());

        MapRouteFinder.StartWorker();
        Thread.Sleep(50);
        Drive(first);
        Assert.IsFalse(second.MoveNext(), "the second waiter ends with the first");
        Assert.AreEqual(5, r.Path.Count);

        // Idle for longer than one poll, then a request comes.
        Thread.Sleep(600);
        Stopwatch clock = Stopwatch.StartNew();
        RouteStep later = Route(2, 1, 1, 1);
        Assert.AreEqual(2, later.Path.Count);
        Assert.Less(clock.ElapsedMilliseconds, 2000, "the idle worker did not pick the request up");
    }

    [Test]
    public void TheWorkerStartsOnlyWhenEnabledAndStopsByJoining()
    {
        MapRouteFinder.StopWorker();
        Assert.IsFalse(MapRouteFinder.WorkerRunning);
        MapRouteFinder.Enabled = false;
        MapRouteFinder.StartWorker();
        Assert.IsFalse(MapRouteFinder.WorkerRunning);
        MapRouteFinder.Enabled = true;
        MapRouteFinder.StartWorker();
        MapRouteFinder.StartWorker();
        Assert.IsTrue(MapRouteFinder.WorkerRunning);
        Assert.AreEqual(3, Route(3, 1, 1, 1).Path.Count);
        MapRouteFinder.StopWorker();
        Assert.IsFalse(MapRouteFinder.WorkerRunning);
    }

    // A search over the full empty grid takes a few hundred 1 ms yields: long enough to catch.
    static RouteStep LongSearch()
    {
        MapRouteFinder.StopWorker();
        UseGrid(200);
        MapRouteFinder.StartWorker();
        RouteStep r = new RouteStep();
        r.Setup(Key(199, 199), Key(0, 0));
        MapRouteFinder.Enqueue(r);
        WaitUntil(() => MapRouteFinder.IsCurrent(r), "the long search never began");
        return r;
    }

    [Test]
    public void OnlyTheServedRequestIsCurrentAndARestartServesItAgain()
    {
        RouteStep r = LongSearch();
        RouteStep behind = new RouteStep();
        behind.Setup(Key(1, 0), Key(0, 0));
        MapRouteFinder.Enqueue(behind);
        Assert.IsFalse(MapRouteFinder.IsCurrent(behind));

        // Cancelling the served request: queued again, the worker restarted.
        MapRouteFinder.Enqueue(r);
        MapRouteFinder.Restart();
        Assert.AreEqual(1, MapRouteFinder.QueuedCount(r), "the stopped search still takes its request off once");
        Assert.IsFalse(MapRouteFinder.IsCurrent(r));
        WaitUntil(() => !MapRouteFinder.IsQueued(r) && !MapRouteFinder.IsQueued(behind), "the requests were not served again");
        Assert.IsFalse(r.NoRoute);
        Assert.AreEqual(1 + 64L * 398, CostAt(199, 199), "the cancelled request was served last, to its end");
        Assert.AreEqual(2, behind.Path.Count);
        Assert.AreEqual(399, r.Path.Count, "the restarted search ran to its end");
        Assert.IsFalse(MapRouteFinder.IsCurrent(r));
    }

    [Test]
    public void ClearingWhileASearchRunsRemovesNothingElseAndTheWorkerGoesOn()
    {
        RouteStep r = LongSearch();
        MapRouteFinder.ClearRequests();
        RouteStep queuedMeanwhile = new RouteStep();
        queuedMeanwhile.Setup(Key(2, 0), Key(0, 0));
        MapRouteFinder.Enqueue(queuedMeanwhile);
        MapRouteFinder.StopWorker();
        Assert.IsTrue(MapRouteFinder.IsQueued(queuedMeanwhile), "a request that was never served left the list");
        Assert.IsFalse(MapRouteFinder.IsQueued(r));

        MapRouteFinder.StartWorker();
        WaitUntil(() => !MapRouteFinder.IsQueued(queuedMeanwhile), "the worker did not go on");
        Assert.IsFalse(queuedMeanwhile.NoRoute);
        Assert.AreEqual(3, queuedMeanwhile.Path.Count);
    }

    [Test]
    public void WaitingUntilServedDrainsEveryQueuedRequest()
    {
        RouteStep[] requests = new RouteStep[6];
        for (int i = 0; i < requests.Length; i++)
        {
            requests[i] = new RouteStep();
            requests[i].Setup(Key(15, i), Key(0, 15 - i));
            MapRouteFinder.Enqueue(requests[i]);
        }
        MapRouteFinder.WaitUntilServed();
        Assert.IsFalse(MapRouteFinder.HasPending());
        for (int i = 0; i < requests.Length; i++)
            Assert.AreEqual(15 + Math.Abs(15 - i - i) + 1, requests[i].Path.Count, "request " + i);
    }
}
