using System;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// Every prize of one machine as cells (one per reward a prize row carries), with drawn marks and
// the drawn count; a cell opens the prize detail.
public class GachaLineupPopup : MonoBehaviour
{
    public const string CellNamePrefix = "GachaCell";
    public const string CellNameFormat = "D3";
    public const string OwnedSeparator = "/";
    public const int ScrollingCells = 9;

    public GameObject cellPrefab;
    public GameObject scrollView;
    public GameObject detailPrefab;
    public GameObject leftArrow;
    public GameObject rightArrow;
    public SysFontLabel titleLabel;
    public SysFontLabel ownedLabel;
    public UIGridLayout grid;
    public UIScrollPanel scrollPanel;
    public UIBatchPanel clipPanel;
    public GachaController controller;
    public Action onClosed;
    public int gachaId;

    // Lineup kinds of a prize row's cells, in the order they are added.
    public static List<int> CellKinds(tm_gacha_item_list_list row)
    {
        List<int> kinds = new List<int>();
        if (row.column_9 > 0 && row.column_10 > 0)
            kinds.Add(GachaLineupCell.KindItem);
        if (row.column_5 > 0)
            kinds.Add(GachaLineupCell.KindCountB);
        if (row.column_6 > 0)
            kinds.Add(GachaLineupCell.KindCountA);
        if (row.column_7 > 0)
            kinds.Add(GachaLineupCell.KindExp);
        if (row.column_8 > 0)
            kinds.Add(GachaLineupCell.KindCountC);
        return kinds;
    }

    public void Setup(int gachaId, GachaController controller, Action onClosed)
    {
        this.gachaId = gachaId;
        this.controller = controller;
        this.onClosed = onClosed;
    }

    static T Table<T>() where T : class
    {
        MasterTableLoader data = AppRoot.Instance.MasterData;
        return data == null ? null : data.Get<T>();
    }

    void Start()
    {
        if (scrollView != null)
        {
            scrollPanel = scrollView.GetComponent<UIScrollPanel>();
            clipPanel = scrollView.GetComponent<UIBatchPanel>();
        }
        if (titleLabel != null)
            titleLabel.SetText(GachaController.MachineName(gachaId));
        MasterTable281 prizes = Table<MasterTable281>();
        if (prizes == null)
        {
            LogUtil.Log("GachaLineupPopup without prize table");
            return;
        }
        LumNetMsg44 records = UserData.Code29Data;
        if (records == null)
        {
            LogUtil.Log("GachaLineupPopup without prize records");
            return;
        }
        SetActive(leftArrow, false);
        SetActive(rightArrow, false);
        if (grid == null)
            return;
        int total = 0, drawnCount = 0;
        foreach (tm_gacha_item_list_list row in prizes.FindAllById(gachaId))
        {
            bool drawn = records.FindPlayEntry(unchecked((uint)gachaId), row.GetItemType()) != null;
            foreach (int kind in CellKinds(row))
            {
                AddCell(total, row, drawn, kind);
                total++;
                if (drawn)
                    drawnCount++;
            }
        }
        grid.Arrange();
        if (total < ScrollingCells && scrollPanel != null)
            scrollPanel.axisScale = new Vector3(0f, scrollPanel.axisScale.y, scrollPanel.axisScale.z);
        if (ownedLabel != null)
            ownedLabel.SetText(drawnCount.ToString(CultureInfo.InvariantCulture) + OwnedSeparator + total.ToString(CultureInfo.InvariantCulture));
    }

    void AddCell(int index, tm_gacha_item_list_list row, bool drawn, int kind)
    {
        if (cellPrefab == null)
            return;
        GameObject copy = GachaController.AddToGrid(cellPrefab, CellNamePrefix + index.ToString(CellNameFormat, CultureInfo.InvariantCulture), grid.transform);
        GachaLineupCell cell = copy.GetComponent<GachaLineupCell>();
        if (cell != null)
            cell.Setup(row, drawn, controller, kind, OpenDetail);
    }

    static void SetActive(GameObject o, bool active)
    {
        if (o != null && o.activeSelf != active)
            o.SetActive(active);
    }

    void Update()
    {
        if (clipPanel == null || scrollPanel == null || scrollPanel.axisScale.x <= 0f)
        {
            SetActive(leftArrow, false);
            SetActive(rightArrow, false);
            return;
        }
        Bounds bounds = scrollPanel.GetBounds();
        Vector4 clip = clipPanel.GetClipArea();
        SetActive(leftArrow, bounds.min.x < clip.x - clip.z / 2f);
        SetActive(rightArrow, clip.x + clip.z / 2f < bounds.max.x);
    }

    public void OpenDetail(tm_gacha_item_list_list row)
    {
        UICamera.inputEnabled = false;
        if (detailPrefab == null || row == null)
        {
            UICamera.inputEnabled = true;
            return;
        }
        GameObject copy = (GameObject)Instantiate(detailPrefab);
        copy.transform.parent = transform;
        copy.transform.localPosition = new Vector3(0f, 0f, -50f);
        GachaPrizeDetail detail = copy.GetComponent<GachaPrizeDetail>();
        if (detail != null)
            detail.Setup(controller, row);
    }

    public void OnClose()
    {
        if (onClosed != null)
            onClosed();
        Destroy(gameObject);
    }
}
