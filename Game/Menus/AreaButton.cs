using System.Collections;
using System.Globalization;
using RivizAdudiv;

// One area's button: its picture, the selected look on the shown area, and a notice that lights
// when an object of its area is ready (found by a watcher that tests two records a frame).
public class AreaButton : MonoBehaviour
{
    public const string SpritePrefix = "area_";
    public const string NumberFormat = "D2";
    public const string SelectedSuffix = "_on";
    public const string Watcher = "WatchArea";

    public Behaviour notice;
    public UIAtlasWidget sprite;
    public int area;

    public static string SpriteName(int area, bool selected)
    {
        return SpritePrefix + area.ToString(NumberFormat, CultureInfo.InvariantCulture) + (selected ? SelectedSuffix : "");
    }

    public void Show()
    {
        gameObject.SetActive(true);
        bool selected = area == MapManager.CurrentArea;
        bool ready = false;
        StopCoroutine(Watcher);
        if (!selected && !MapManager.IsVisitedTown())
        {
            ready = MapObjectPutList.AnyReadyInArea(area);
            if (!ready)
                StartCoroutine(Watcher);
        }
        if (sprite != null)
            sprite.SetSpriteName(SpriteName(area, selected));
        if (notice != null)
            notice.enabled = ready;
    }

    public void Hide()
    {
        StopCoroutine(Watcher);
        gameObject.SetActive(false);
    }

    void OnClick()
    {
        SceneSwitchController.SwitchArea(area);
    }

    IEnumerator WatchArea()
    {
        while (true)
        {
            int count = MapObjectPutList.Items.Count;
            for (int i = 0; i < count; i++)
            {
                if (MapObjectPutList.IsReadyInArea(area, i))
                {
                    if (notice != null)
                        notice.enabled = true;
                    yield break;
                }
                if (i % 2 == 0)
                    yield return null;
            }
            // An empty list still gives the frame back.
            if (count == 0)
                yield return null;
        }
    }
}
