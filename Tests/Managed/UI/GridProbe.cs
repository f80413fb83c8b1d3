using RivizAdudiv;

namespace DurozTests
{
    // Grids, child snapping and tables on objects below the panel probe's root, for the sprite
    // probe's command lines (and the scroll probe's, which hand on what they do not know).
    public static class GridProbe
    {
        static readonly System.Collections.Generic.Dictionary<string, int> s_Arranged = new System.Collections.Generic.Dictionary<string, int>();

        static string V(Vector3 v)
        {
            return SpriteProbe.Text(v.x) + "," + SpriteProbe.Text(v.y) + "," + SpriteProbe.Text(v.z);
        }

        internal static string Command(string[] a)
        {
            switch (a[0])
            {
                // grid PATH FLOW LINE W H [sort] [all]: a grid on an existing object.
                case "grid":
                {
                    UIGridLayout g = PanelProbe.Find(a[1]).AddComponent<UIGridLayout>();
                    g.flow = (UIGridFlow)SpriteProbe.I(a[2]);
                    g.lineLength = SpriteProbe.I(a[3]);
                    g.columnWidth = SpriteProbe.F(a[4]);
                    g.rowHeight = SpriteProbe.F(a[5]);
                    g.sortByName = System.Array.IndexOf(a, "sort") > 0;
                    g.skipInactive = System.Array.IndexOf(a, "all") < 0;
                    return SpriteProbe.Handled;
                }
                case "grid-arrange":
                    PanelProbe.Find(a[1]).GetComponent<UIGridLayout>().Arrange();
                    return SpriteProbe.Handled;
                case "grid-pending":
                    return PanelProbe.Find(a[1]).GetComponent<UIGridLayout>().arrangeNow.ToString();
                // positions PARENT CHILD...: the children's local positions.
                case "positions":
                {
                    string text = "";
                    for (int i = 2; i < a.Length; i++)
                        text += (i == 2 ? "" : " ") + V(PanelProbe.Find(a[1] + "/" + a[i]).transform.localPosition);
                    return text;
                }
                case "snap-to-child":
                    PanelProbe.Find(a[1]).AddComponent<UISnapToChild>();
                    return SpriteProbe.Handled;
                case "snap-state":
                {
                    UISnapToChild s = PanelProbe.Find(a[1]).GetComponent<UISnapToChild>();
                    GameObject c = s.GetCenteredObject();
                    UIScrollSpring spring = PanelProbe.Panel.GetComponent<UIScrollSpring>();
                    return "enabled " + s.enabled + " centred " + (c != null ? c.name : "none") + " spring "
                        + (spring != null && spring.enabled ? V(spring.target) + " strength " + SpriteProbe.Text(spring.strength) : "none");
                }
                case "snap-recenter":
                    PanelProbe.Find(a[1]).GetComponent<UISnapToChild>().Recenter();
                    return SpriteProbe.Handled;
                case "drag-ended":
                {
                    UIScrollPanel s = PanelProbe.Panel.GetComponent<UIScrollPanel>();
                    if (s.onDragEnded != null)
                        s.onDragEnded();
                    return SpriteProbe.Handled;
                }
                // table PATH COLUMNS SX SY [up] [sorted]: a table on an existing object.
                case "table":
                {
                    UITableLayout t = PanelProbe.Find(a[1]).AddComponent<UITableLayout>();
                    t.columns = SpriteProbe.I(a[2]);
                    t.cellSpacing = new Vector2(SpriteProbe.F(a[3]), SpriteProbe.F(a[4]));
                    t.direction = System.Array.IndexOf(a, "up") > 0 ? UITableDirection.Up : UITableDirection.Down;
                    t.sorted = System.Array.IndexOf(a, "sorted") > 0;
                    string path = a[1];
                    s_Arranged[path] = 0;
                    t.onArranged = () => s_Arranged[path]++;
                    return SpriteProbe.Handled;
                }
                case "table-arrange":
                    PanelProbe.Find(a[1]).GetComponent<UITableLayout>().Arrange();
                    return SpriteProbe.Handled;
                case "table-pending":
                    return PanelProbe.Find(a[1]).GetComponent<UITableLayout>().arrangePending.ToString();
                case "table-arranged":
                    return s_Arranged[a[1]].ToString();
                default:
                    return null;
            }
        }
    }
}
