using System.Collections.Generic;
using System.Linq;
using NUnit.Framework;
using RivizAdudiv;

// The town grid: coordinates both ways, cell records and indices, spawn
// points (the objects on it are tested hosted: Game/Town/TownGridTests.cpp).
[TestFixture]
public class MapManagerTests
{
    [SetUp]
    public void FreshGrid()
    {
        MapManager.ResetGrid();
        MapManager.NearClip = 100f;
        MapManager.FarClip = 900f;
    }

    [Test]
    public void CellsMapToTownCoordinates()
    {
        var cases = new[]
        {
            new { X = 0, Y = 0, WX = -6400f, WY = 0f },
            new { X = 199, Y = 199, WX = 6336f, WY = 0f },
            new { X = 199, Y = 0, WX = -32f, WY = 3980f },
            new { X = 0, Y = 199, WX = -32f, WY = -3980f },
        };
        foreach (var c in cases)
        {
            Vector3 p = MapManager.CellToWorld(new MapManager.CellKey(c.X, c.Y));
            Assert.AreEqual(c.WX, p.x, "x of " + c.X + "," + c.Y);
            Assert.AreEqual(c.WY, p.y, "y of " + c.X + "," + c.Y);
            Assert.AreEqual(MapManager.GetDepth(c.WY), p.z, 1e-4f);
        }
    }

    [Test]
    public void EveryCellComesBackFromItsPoint()
    {
        int wrong = 0;
        for (int y = 0; y < MapManager.GridHeight; y++)
            for (int x = 0; x < MapManager.GridWidth; x++)
            {
                MapManager.CellKey c;
                bool inside = MapManager.WorldToCell(MapManager.CellToWorld(new MapManager.CellKey(x, y)), out c);
                if (!inside || c.X != x || c.Y != y)
                    wrong++;
            }
        Assert.AreEqual(0, wrong);
    }

    [Test]
    public void PointsOutsideTheGridAreClamped()
    {
        MapManager.CellKey c;
        Assert.IsTrue(MapManager.WorldToCell(new Vector3(-6392f, 0f, 0f), out c));
        Assert.AreEqual(0, c.X);
        Assert.AreEqual(0, c.Y);
        Assert.IsFalse(MapManager.WorldToCell(new Vector3(-6500f, 0f, 0f), out c));
        Assert.AreEqual(-1, c.X);
        Assert.AreEqual(-1, c.Y);
        Assert.IsFalse(MapManager.WorldToCellClamped(new Vector3(-6500f, 0f, 0f), out c));
        Assert.AreEqual(0, c.X);
        Assert.AreEqual(0, c.Y);
    }

    [Test]
    public void DepthAndFootprintOffsets()
    {
        Assert.AreEqual(500f, MapManager.GetDepth(0f), 1e-4f);
        Assert.AreEqual(100f, MapManager.GetDepth(-4000f), 1e-4f);
        Assert.AreEqual(Vector3.zero, MapManager.FootprintOffset(1, 1));
        Assert.AreEqual(new Vector3(16f, 10f, 0f), MapManager.FootprintOffset(2, 1));
        Assert.IsTrue(MapManager.IsOutsideBounds(-1921f, 0f));
        Assert.IsFalse(MapManager.IsOutsideBounds(1920f, 1000f));
    }

    [Test]
    public void CellCostsAndClearingKeepTheLayout()
    {
        MapManager.GetCell(5, 5).Flags = 6;
        MapManager.GetCell(6, 5).Flags = 1;
        MapManager.GetCell(6, 5).Cost = 1;
        Assert.AreEqual(4096, MapManager.GetCell(5, 5).GetCost());
        Assert.AreEqual(1, MapManager.GetCell(6, 5).GetCost());
        Assert.AreEqual(64, MapManager.GetCell(7, 5).GetCost());
        Assert.IsTrue(MapManager.GetCell(7, 5).IsEmpty());
        MapManager.ClearCells(null);
        Assert.AreEqual(6, MapManager.GetCell(5, 5).Flags);
        Assert.IsTrue(MapManager.GetCell(5, 5).IsSpecialGround());
        Assert.AreEqual(0, MapManager.GetCell(6, 5).Flags);
        Assert.AreEqual(0, MapManager.GetCell(6, 5).Cost);
    }

    [Test]
    public void CellIndicesGoRowByRow()
    {
        Assert.AreEqual(199 * 200 + 3, MapManager.CellIndex(3, 199));
        MapManager.CellKey c = MapManager.CellFromIndex(199 * 200 + 3);
        Assert.AreEqual(3, c.X);
        Assert.AreEqual(199, c.Y);
        Assert.IsTrue(MapManager.CellKey.AreEqual(c, new MapManager.CellKey(3, 199)));
        Assert.IsFalse(new MapManager.CellKey(200, 0).IsInside());
        Assert.IsFalse(new MapManager.CellKey(0, -1).IsInside());
    }

    [Test]
    public void WithoutSpawnCellsCharactersComeFromOutside()
    {
        for (int i = 0; i < 20; i++)
        {
            Vector2 p = MapManager.GetSpawnPoint();
            bool side = p.x == MapManager.BoundsMinX - 64f || p.x == MapManager.BoundsMaxX + 64f
                || p.y == MapManager.BoundsMinY - 64f || p.y == MapManager.BoundsMaxY + 64f;
            Assert.IsTrue(side, "point " + p);
            Assert.IsTrue(MapManager.IsOutsideBounds(p.x, p.y));
        }
    }
}
