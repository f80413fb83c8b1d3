using System.Collections;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

// A decorative character that wanders over a screen: one of fifteen models, never the same as
// the showcase before, walking to random points and standing a moment between them, acting
// when tapped.
public class CharaShowcase : MonoBehaviour
{
    public static readonly string[] ModelNames = {
        "showcase_01", "showcase_02", "showcase_03", "showcase_04", "showcase_05",
        "showcase_06", "showcase_07", "showcase_08", "showcase_09", "showcase_10",
        "showcase_11", "showcase_12", "showcase_13", "showcase_14", "showcase_15",
    };
    // The model of the showcase before, for the whole process.
    public static int LastIndex = -1;
    // Units per second at a scale of 1.
    public const float Speed = 32f;
    public const float SideMargin = 90f;
    public const float Bottom = -120f;
    public const float TopMargin = 240f;

    public CharaAnimeManager manager;
    public Vector2 target;
    public Vector2 facing;
    public bool destroyed;

    void Start()
    {
        transform.localPosition = new Vector3(0f, 0f, -10f);
        transform.localScale = new Vector3(2f, 2f, 1f);
        facing = Vector2.zero;
        if (ModelNames.Length == 0)
            return;
        int index;
        do
            index = Random.Range(0, ModelNames.Length);
        while (index == LastIndex && ModelNames.Length > 1);
        LastIndex = index;
        BundleSetLoader loader = AppRoot.Instance.ModelLoader;
        if (loader != null)
            loader.LoadAsset(ModelNames[index] + GameConfig.AssetSuffix, OnModelLoaded);
    }

    void OnDestroy()
    {
        MarkDestroyed();
    }

    public void MarkDestroyed()
    {
        destroyed = true;
    }

    public void OnModelLoaded(Object asset, bool failed)
    {
        if (destroyed || failed || asset == null)
            return;
        GameObject model = Instantiate(asset) as GameObject;
        if (model == null)
            return;
        model.transform.parent = transform;
        model.transform.localPosition = Vector3.zero;
        model.transform.localScale = Vector3.one;
        TapForwarder forwarder = model.GetComponent<TapForwarder>();
        if (forwarder == null)
            forwarder = model.AddComponent<TapForwarder>();
        forwarder.action = OnTapped;
        if (manager != null)
        {
            manager.BindModel(model, 0);
            manager.SetVisible(true);
        }
        StartCoroutine(WanderRoutine());
    }

    // The rows by facing: right and up, right and down, left and up, left and down.
    public static int StandRow(Vector2 f) { return f.x > 0f ? (f.y > 0f ? 0 : 2) : (f.y > 0f ? 1 : 3); }
    public static int WalkRow(Vector2 f) { return f.x > 0f ? (f.y > 0f ? 4 : 6) : (f.y > 0f ? 5 : 7); }
    public static int ActRow(Vector2 f) { return f.x > 0f ? 8 : 9; }

    void Play(int row)
    {
        if (manager != null)
            manager.ChangeAnime(row);
    }

    public void Stand() { Play(StandRow(facing)); }
    public void Walk() { Play(WalkRow(facing)); }
    public void Act() { Play(ActRow(facing)); }

    // A point of the visible area, clear of its edges and of the top.
    public static Vector2 PickTarget(Vector2 design)
    {
        return new Vector2(Random.Range(-design.x / 2f + SideMargin, design.x / 2f - SideMargin), Random.Range(Bottom, design.y / 2f - TopMargin));
    }

    IEnumerator WanderRoutine()
    {
        yield return null;
        while (true)
        {
            target = PickTarget(ScreenSetup.DesignSize);
            yield return StartCoroutine(WalkRoutine());
            Stand();
            yield return new WaitForSeconds(Random.Range(1.0f, 2.0f));
        }
    }

    IEnumerator WalkRoutine()
    {
        while (true)
        {
            Vector3 local = transform.localPosition;
            Vector2 at = new Vector2(local.x, local.y);
            Vector2 delta = target - at;
            facing = delta;
            Walk();
            float step = Time.deltaTime * Speed * transform.localScale.x;
            Vector2 next = at + delta.normalized * step;
            transform.localPosition = new Vector3(next.x, next.y, local.z);
            if (Vector2.Dot(delta, target - next) <= 0f)
                yield break;
            yield return null;
        }
    }

    public void OnTapped()
    {
        StopAllCoroutines();
        StartCoroutine(ReactRoutine());
    }

    IEnumerator ReactRoutine()
    {
        Act();
        while (manager != null && manager.CurrentAnimation != null && manager.CurrentAnimation.isPlaying)
            yield return null;
        StartCoroutine(WanderRoutine());
    }
}
