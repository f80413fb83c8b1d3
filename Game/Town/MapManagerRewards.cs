using System;
using System.Collections;
using Lum.Net;
using RivizAdudiv;

// The town-wide presentation and batches: rising reward numbers, the area popup, the half-time
// marker, and the coroutines that work through every object of a kind as single taps would.
public partial class MapManager
{
    const float NumberSeconds = 3f;
    const float NumberRise = 64f;
    const float NumberZ = 10f;
    const float RewardGap = 1.5f;
    const string PlusPrefix = "+";

    public GameObject BoostMarkerPrefab;
    public GameObject MoneyNumberPrefab;
    public GameObject ExpNumberPrefab;
    public GameObject CoinNumberPrefab;
    public GameObject CountCNumberPrefab;
    public GameObject AreaPopupPrefab;
    public bool RushAllDone;

    public static void ShowRewards(Vector3 position, int money, int experience)
    {
        ShowAllRewards(position, money, experience, 0, 0);
    }

    public static void ShowAllRewards(Vector3 position, int money, int experience, int coins, int countC)
    {
        if (Instance != null)
            Instance.StartCoroutine(Instance.RewardSequence(position, money, experience, coins, countC));
    }

    public IEnumerator RewardSequence(Vector3 position, int a, int b, int c, int d)
    {
        if (a != 0)
        {
            StartCoroutine(FloatNumber(MoneyNumberPrefab, position, a));
            yield return new WaitForSeconds(RewardGap);
        }
        if (b != 0)
        {
            StartCoroutine(FloatNumber(ExpNumberPrefab, position, b));
            yield return new WaitForSeconds(RewardGap);
        }
        if (c != 0)
        {
            StartCoroutine(FloatNumber(CoinNumberPrefab, position, c));
            yield return new WaitForSeconds(RewardGap);
        }
        if (d != 0)
            StartCoroutine(FloatNumber(CountCNumberPrefab, position, d));
    }

    public static string RewardText(int amount)
    {
        return amount > 0 ? PlusPrefix + amount : amount.ToString();
    }

    public IEnumerator FloatNumber(GameObject prefab, Vector3 position, int amount)
    {
        if (prefab == null)
        {
            LogUtil.Log("MapManager: no number prefab for " + amount);
            yield break;
        }
        GameObject number = RivizAdudiv.Object.Instantiate(prefab) as GameObject;
        number.SetActive(true);
        number.transform.parent = transform;
        Vector3 from = new Vector3(position.x, position.y, NumberZ);
        number.transform.localPosition = from;
        Transform labelChild = number.transform.Find(GameNames.Town.NumberLabel);
        UITextControl label = labelChild != null ? labelChild.GetComponent<UITextControl>() : null;
        if (label != null)
            label.SetText(RewardText(amount));
        float t0 = Time.time, tEnd = t0 + NumberSeconds;
        StartCoroutine(FadeNumber(number, tEnd, NumberSeconds));
        while (Time.time < tEnd && number != null)
        {
            float f = (Time.time - t0) / NumberSeconds;
            number.transform.localPosition = new Vector3(from.x, from.y + NumberRise * f, NumberZ);
            yield return null;
        }
        if (number != null)
            RivizAdudiv.Object.Destroy(number);
    }

    public IEnumerator FadeNumber(GameObject number, float tEnd, float duration)
    {
        UIWidget[] widgets = number.GetComponentsInChildren<UIWidget>();
        if (widgets.Length == 0)
            yield break;
        float third = duration / 3f;
        yield return new WaitForSeconds(2f * third);
        float t1 = Time.time;
        while (Time.time < tEnd)
        {
            if (number == null)
                yield break;
            float alpha = 1f - (Time.time - t1) / third;
            foreach (UIWidget w in widgets)
            {
                Color c = w.GetColor();
                w.SetColor(new Color(c.r, c.g, c.b, alpha));
            }
            yield return null;
        }
    }

    public static void OpenAreaPopup(int kind, Action onClose)
    {
        CameraController.InputEnabled = false;
        GameObject prefab = Instance != null ? Instance.AreaPopupPrefab : null;
        if (prefab == null)
        {
            LogUtil.LogError("MapManager: no area popup");
            return;
        }
        GameObject popup = RivizAdudiv.Object.Instantiate(prefab) as GameObject;
        popup.SetActive(true);
        popup.transform.localPosition = new Vector3(0f, 0f, -10f);
        AreaPopup component = popup.GetComponent<AreaPopup>();
        if (component != null)
            component.Open(kind, onClose);
    }

    public static void AttachBoostMarker(Transform parent)
    {
        GameObject prefab = Instance != null ? Instance.BoostMarkerPrefab : null;
        if (prefab == null || parent == null)
            return;
        GameObject marker = RivizAdudiv.Object.Instantiate(prefab) as GameObject;
        marker.SetActive(true);
        GameObjectUtil.SetLayerRecursive(marker.transform, TownLayer);
        marker.transform.parent = parent;
        marker.transform.localPosition = new Vector3(0f, 0f, -1f);
    }

    // Batches take their objects once, in screen order; objects removed meanwhile are skipped.

    MapObject[] InScreenOrder(MapObject[] objects)
    {
        Array.Sort(objects, CompareByPosition);
        return objects;
    }

    public IEnumerator CollectAllProducts()
    {
        foreach (MapObject o in InScreenOrder(FindObjectsOfCategory(4)))
        {
            if (o == null || o.State != 7)
                continue;
            o.OnTap();
            yield return null;
        }
    }

    public IEnumerator RushAndCollectAll()
    {
        foreach (MapObject o in InScreenOrder(FindObjectsOfCategory(4)))
        {
            if (o == null)
                continue;
            if (o.State == 7 || o.State == 8)
            {
                o.OnTap();
                yield return null;
            }
            else if (o.State == 6 && o.RushProduct())
            {
                while (o != null && o.State != 7)
                    yield return null;
                if (o == null)
                    continue;
                o.OnTap();
                yield return null;
            }
        }
        RushAllDone = true;
    }

    public IEnumerator CollectAllProduce()
    {
        foreach (MapObject o in InScreenOrder(FindObjectsOfCategoryInState(0, 4)))
        {
            if (o == null || o.State != 4)
                continue;
            o.OnTap();
            yield return new WaitForSeconds(0.1f);
        }
    }

    public IEnumerator RestartAllProducts(MasterTable324 row, bool halfTime)
    {
        TownTapHandler taps = TownTapHandler.Instance;
        if (taps != null)
            taps.Active = false;
        foreach (MapObject o in InScreenOrder(FindObjectsOfCategoryInState(4, 5)))
        {
            if (UserData.Code1Data == null || UserData.Code1Data.count_c == 0)
                halfTime = false;
            if (o == null || o.State != 5)
                continue;
            o.StartProduct(row, halfTime);
            yield return null;
        }
        if (taps != null)
            taps.Active = true;
    }
}
