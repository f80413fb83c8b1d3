using RivizAdudiv;

// Parts of a visual that show only over special ground (or, inverted, only off it); parts off
// the grid are left as they are.
public class MapObjectVisibility : MonoBehaviour
{
    public Transform[] Parts = new Transform[0];
    public bool[] Invert = new bool[0];

    public void Refresh()
    {
        if (MapManager.Instance == null || !gameObject.activeInHierarchy || MapManager.Cells == null)
            return;
        Transform root = MapManager.Instance.transform;
        for (int i = 0; i < Parts.Length; i++)
        {
            if (Parts[i] == null)
                continue;
            MapManager.CellKey cell;
            if (!MapManager.WorldToCell(root.worldToLocalMatrix.MultiplyPoint(Parts[i].position), out cell))
                continue;
            bool on = MapManager.GetCell(cell.X, cell.Y).IsSpecialGround();
            if (Invert != null && i < Invert.Length && Invert[i])
                on = !on;
            Parts[i].gameObject.SetActive(on);
        }
    }
}
