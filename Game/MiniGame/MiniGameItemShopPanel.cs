using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

// The item shop over the game: one cell per offered item in display order, arrows while cells
// lie beyond the visible area; a tap outside the cells closes it.
public class MiniGameItemShopPanel : MonoBehaviour
{
    public Object cellPrefab;
    public UIGridLayout cellGrid;
    public UIBatchPanel clipPanel;
    public GameObject leftArrow;
    public GameObject rightArrow;
    public int[] itemIds = new int[0];
    public List<GameObject> cellObjects = new List<GameObject>();
    public UIScrollPanel scrollPanel;

    public int[] ItemIds { get { return (int[])itemIds.Clone(); } }

    public void SetItemIds(int[] ids)
    {
        itemIds = ids != null ? (int[])ids.Clone() : new int[0];
    }

    void Awake()
    {
        MiniGameButtonBase.FitToScreen(GetComponent<BoxCollider>());
    }

    void Start()
    {
        AppRoot root = AppRoot.Instance;
        MasterTableLoader master = !ReferenceEquals(root, null) ? root.MasterData : null;
        MasterTable307 shop = master != null ? master.Get<MasterTable307>() : null;
        if (shop == null)
            return;
        List<tm_minigame_shop_list_list> rows = new List<tm_minigame_shop_list_list>();
        foreach (int id in itemIds)
        {
            tm_minigame_shop_list_list row = shop.Find(MiniGameData.GameId, id);
            if (row != null)
                rows.Add(row);
        }
        // OrderBy keeps equal orders as offered; List.Sort would not from 17 rows on.
        cellObjects = new List<GameObject>();
        foreach (tm_minigame_shop_list_list row in rows.OrderBy(r => r.DisplayOrder()).ToList())
        {
            GameObject cell = Instantiate(cellPrefab) as GameObject;
            if (cell == null)
                continue;
            MiniGameEditAid aid = cell.GetComponent<MiniGameEditAid>();
            if (aid != null)
                DestroyImmediate(aid);
            if (cellGrid != null)
                cell.transform.parent = cellGrid.transform;
            cell.transform.localPosition = Vector3.zero;
            MiniGameShopItem item = cell.GetComponent<MiniGameShopItem>();
            if (item != null)
                item.shopRow = row;
            cellObjects.Add(cell);
        }
        SetActiveIfPresent(leftArrow, false);
        SetActiveIfPresent(rightArrow, false);
        if (clipPanel != null)
            scrollPanel = clipPanel.GetComponent<UIScrollPanel>();
        if (cellGrid != null)
            cellGrid.arrangeNow = true;
        UICamera.inputEnabled = true;
    }

    void Update()
    {
        if (scrollPanel == null || clipPanel == null)
            return;
        Bounds b = scrollPanel.GetBounds();
        Vector4 c = clipPanel.GetClipArea();
        SetActiveIfPresent(leftArrow, b.min.x < c.x - c.z / 2f);
        SetActiveIfPresent(rightArrow, c.x + c.z / 2f < b.max.x);
    }

    public static void SetActiveIfPresent(GameObject go, bool active)
    {
        if (go != null)
            go.SetActive(active);
    }

    public void OnClick()
    {
        Destroy(gameObject);
    }
}
