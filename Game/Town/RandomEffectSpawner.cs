using System.Collections.Generic;
using RivizAdudiv;

// One drifting decoration: its sway phase, fall and sway per frame and its place in design
// screen space.
public class RandomEffectRecord
{
    public GameObject Object;
    public float Phase;
    public float Fall;
    public float Amplitude;
    public Vector3 Position;
}

// 128 flakes that drift down and sway over the town, shifted against the map camera's pan so
// that they seem to hang in the town while it scrolls; they wrap around the screen's edges.
public class RandomEffectSpawner : MonoBehaviour
{
    public const int Count = 128;
    public const float PhaseStep = 0.005f;

    public static List<RandomEffectRecord> Effects = new List<RandomEffectRecord>();

    public Camera ViewCamera;
    public GameObject Prefab;
    public GameObject Root;

    void Start()
    {
        Root = new GameObject("effects");
        Root.transform.parent = transform;
        Root.transform.localPosition = Vector3.zero;
        Root.transform.localScale = Vector3.one;
        Effects = new List<RandomEffectRecord>();
        transform.localPosition = new Vector3(0f, 0f, 999f);
        Vector2 design = ScreenSetup.EffectiveDesignSize();
        for (int i = 0; i < Count; i++)
        {
            float s = Random.Range(0.5f, 1f);
            GameObject copy = Prefab != null ? Instantiate(Prefab) as GameObject : null;
            if (copy == null)
                copy = new GameObject("effect");
            copy.transform.parent = Root.transform;
            copy.transform.localScale = new Vector3(16f * s, 16f * s, 0f);
            RandomEffectRecord record = new RandomEffectRecord
            {
                Object = copy,
                Position = new Vector3(Random.Range(0, (int)design.x), Random.Range(0, (int)design.y), 0f),
                Phase = Random.Range(0f, 1f),
                Fall = 2f * s,
                Amplitude = 16f * s,
            };
            Effects.Add(record);
        }
        UICamera ui = UICamera.FindForLayer(9);
        ViewCamera = ui != null ? ui.GetCachedCamera() : null;
    }

    void Update()
    {
        if (ViewCamera == null)
            return;
        if (!ViewCamera.enabled)
        {
            if (Root.activeSelf)
                Root.SetActive(false);
            return;
        }
        if (!Root.activeSelf)
            Root.SetActive(true);
        Vector2 design = ScreenSetup.EffectiveDesignSize();
        float w = design.x, h = design.y;
        Vector3 c = ViewCamera.transform.localPosition;
        for (int i = 0; i < Effects.Count; i++)
        {
            RandomEffectRecord r = Effects[i];
            r.Phase += PhaseStep;
            if (r.Phase > 1f)
                r.Phase -= 1f;
            Vector3 p = r.Position;
            p.y -= r.Fall;
            if (p.y < 0f)
                p.y += h;
            r.Position = p;
            float x = p.x - c.x + r.Amplitude * (float)System.Math.Sin(r.Phase * 2.0 * System.Math.PI);
            if (x < 0f)
                x += w;
            else if (x > w)
                x -= w;
            float y = p.y - c.y;
            if (y < 0f)
                y += h;
            else if (y > h)
                y -= h;
            if (r.Object != null)
                r.Object.transform.localPosition = new Vector3(x - w / 2f, y - h / 2f, 0f);
        }
    }

    void OnDestroy()
    {
        foreach (RandomEffectRecord r in Effects)
            if (r.Object != null)
                Destroy(r.Object);
    }
}

// The player's money and coin balances.
public class TownLabel : MonoBehaviour
{
    public SysFontLabel MoneyLabel;
    public SysFontLabel CoinLabel;

    void Update()
    {
        LumNetMsg73 wallet = UserData.Code1Data;
        if (wallet == null)
            return;
        SpeedUp.SetText(MoneyLabel, wallet.count_a.ToString());
        SpeedUp.SetText(CoinLabel, wallet.count_b.ToString());
    }
}
