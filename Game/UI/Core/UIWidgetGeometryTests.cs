using NUnit.Framework;
using RivizAdudiv;

[TestFixture]
public class UIWidgetGeometryTests
{
    static void FillQuads(UIWidgetGeometry geometry, int quads)
    {
        for (int q = 0; q < quads; q++)
        {
            for (int corner = 0; corner < 4; corner++)
            {
                geometry.positions.Add(new Vector3(q + (corner == 1 || corner == 2 ? 1f : 0f), corner >= 2 ? 1f : 0f, 0f));
                geometry.texCoords.Add(new Vector2(corner * 0.25f, q));
                geometry.colors.Add(new Color32((byte)q, (byte)corner, 7, 255));
            }
        }
    }

    class Buffers
    {
        public UIBufferList<Vector3> v = new UIBufferList<Vector3>();
        public UIBufferList<Vector2> u = new UIBufferList<Vector2>();
        public UIBufferList<Color32> c = new UIBufferList<Color32>();
        public UIBufferList<Vector3> n = new UIBufferList<Vector3>();
        public UIBufferList<Vector4> t = new UIBufferList<Vector4>();
    }

    [Test]
    public void PanelGeometryCountsOnlyWhenTransformedSinceTheFill()
    {
        UIWidgetGeometry geometry = new UIWidgetGeometry();
        Assert.IsFalse(geometry.HasGeometry);
        Assert.IsFalse(geometry.HasPanelGeometry);
        Buffers appended = new Buffers();
        geometry.AppendTo(appended.v, appended.u, appended.c, appended.n, appended.t);
        Assert.AreEqual(0, appended.v.count + appended.u.count + appended.c.count + appended.n.count + appended.t.count);

        FillQuads(geometry, 1);
        Assert.IsTrue(geometry.HasGeometry);
        Assert.IsFalse(geometry.HasPanelGeometry, "filled, not transformed");
        geometry.TransformToPanel(Matrix4x4.identity, false);
        Assert.IsTrue(geometry.HasPanelGeometry);

        FillQuads(geometry, 1);
        Assert.IsFalse(geometry.HasPanelGeometry, "4 transformed against 8 filled");

        Vector3[] kept = geometry.positions.items;
        geometry.Reset();
        Assert.IsFalse(geometry.HasGeometry);
        Assert.IsFalse(geometry.HasPanelGeometry);
        Assert.AreSame(kept, geometry.positions.items, "the arrays stay for the next fill");

        geometry.TransformToPanel(Matrix4x4.identity, true);
        Assert.AreEqual(0, geometry.panelPositions.count);
    }

    [Test]
    public void TheIdentityKeepsPositionsAndGivesTheBackNormalAndRightTangent()
    {
        UIWidgetGeometry geometry = new UIWidgetGeometry();
        FillQuads(geometry, 2);
        geometry.TransformToPanel(Matrix4x4.identity, false);
        for (int i = 0; i < geometry.positions.count; i++)
            Assert.IsTrue(geometry.positions.items[i].Equals(geometry.panelPositions.items[i]), "vertex " + i);
        Assert.IsTrue(new Vector3(0f, 0f, -1f).Equals(geometry.panelNormal));
        Assert.IsTrue(new Vector4(1f, 0f, 0f, -1f).Equals(geometry.panelTangent));
    }

    [Test]
    public void AMatrixMovesPositionsAndKeepsTheNormalAndTangentOfUnitLength()
    {
        UIWidgetGeometry geometry = new UIWidgetGeometry();
        FillQuads(geometry, 1);
        Matrix4x4 m = Matrix4x4.TRS(new Vector3(10f, -5f, 2f), Quaternion.Euler(0f, 0f, 90f), new Vector3(2f, 2f, 2f));
        geometry.TransformToPanel(m, true);
        for (int i = 0; i < 4; i++)
            Assert.IsTrue(m.MultiplyPoint3x4(geometry.positions.items[i]).Equals(geometry.panelPositions.items[i]), "vertex " + i);
        Assert.AreEqual(1f, geometry.panelNormal.magnitude, 1e-6f);
        Vector3 tangent = new Vector3(geometry.panelTangent.x, geometry.panelTangent.y, geometry.panelTangent.z);
        Assert.AreEqual(1f, tangent.magnitude, 1e-6f);
        Assert.AreEqual(-1f, geometry.panelTangent.w);
        // Turned a quarter about z: the tangent points up.
        Assert.AreEqual(0f, tangent.x, 1e-6f);
        Assert.AreEqual(1f, tangent.y, 1e-6f);
        Assert.AreEqual(-1f, geometry.panelNormal.z, 1e-6f);
    }

    [Test]
    public void ShiftByMovesTheWidgetSpacePositions()
    {
        UIWidgetGeometry geometry = new UIWidgetGeometry();
        FillQuads(geometry, 1);
        Vector3 before = geometry.positions.items[2];
        geometry.ShiftBy(new Vector3(0.5f, -1f, 0f));
        Assert.IsTrue((before + new Vector3(0.5f, -1f, 0f)).Equals(geometry.positions.items[2]));
    }

    [Test]
    public void AppendToAddsThePanelGeometryWithOneNormalAndTangentPerVertex()
    {
        UIWidgetGeometry geometry = new UIWidgetGeometry();
        FillQuads(geometry, 2);
        geometry.TransformToPanel(Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.identity, Vector3.one), true);
        Buffers appended = new Buffers();
        appended.v.Add(Vector3.one);
        appended.u.Add(Vector2.one);
        appended.c.Add(new Color32(1, 1, 1, 1));
        geometry.AppendTo(appended.v, appended.u, appended.c, appended.n, appended.t);
        Assert.AreEqual(new[] { 9, 9, 9, 8, 8 }, new[] { appended.v.count, appended.u.count, appended.c.count, appended.n.count, appended.t.count });
        for (int i = 0; i < 8; i++)
        {
            Assert.IsTrue(geometry.panelPositions.items[i].Equals(appended.v.items[i + 1]), "position " + i);
            Assert.IsTrue(geometry.texCoords.items[i].Equals(appended.u.items[i + 1]), "uv " + i);
            Assert.IsTrue(geometry.colors.items[i].Equals(appended.c.items[i + 1]), "colour " + i);
            Assert.IsTrue(geometry.panelNormal.Equals(appended.n.items[i]), "normal " + i);
            Assert.IsTrue(geometry.panelTangent.Equals(appended.t.items[i]), "tangent " + i);
        }

        Buffers plain = new Buffers();
        geometry.AppendTo(plain.v, plain.u, plain.c, null, null);
        Assert.AreEqual(new[] { 8, 8, 8 }, new[] { plain.v.count, plain.u.count, plain.c.count });
    }
}
