using System;
using System.Collections.Generic;
using RivizAdudiv;
using Lum.Net;

// Shows a character model and plays its animations: the model's root has one child per clip,
// each a whole copy of the character with its own Animation, and showing an animation is
// activating exactly one of them through the fixed table below.
public class CharaAnimeManager : MonoBehaviour
{
    public enum AnimeNo
    {
        RestRightUp = 0, RestLeftUp, RestRight, RestLeft,
        WalkRightUp, WalkLeftUp, WalkRight, WalkLeft,
        ActionARight, ActionALeft, ActionBRight, ActionBLeft, ActionCRight, ActionCLeft,
    }

    public class AnimeInfo
    {
        public string DefaultName;
        string[] names;
        bool loop;

        public string[] Names { get { return names; } set { names = value; } }
        public bool Loop { get { return loop; } set { loop = value; } }

        public AnimeInfo(string[] names, string defaultName, bool loop)
        {
            this.names = names;
            DefaultName = defaultName;
            this.loop = loop;
        }

        // One of the clip objects named like a candidate, chosen at random; the default name
        // when the model has none of them.
        public string PickClip(Transform[] clips)
        {
            List<string> found = new List<string>();
            foreach (Transform clip in clips)
                foreach (string candidate in names)
                    if (clip.name == candidate)
                        found.Add(clip.name);
            if (found.Count == 0)
                return DefaultName;
            return found[RivizAdudiv.Random.Range(0, found.Count)];
        }
    }

    public const int NoAnime = 14;
    public const int StartPose = 2;
    // The clip object names of rows 0 to 13: data of the model assets.
    public const string ClipNameFormat = "clip{0:D2}";

    public static readonly Dictionary<AnimeNo, AnimeInfo> AnimeTable = MakeTable();
    public static readonly Dictionary<string, bool> LoopCache = new Dictionary<string, bool>();

    public Transform[] Clips;
    GameObject model;
    Animation currentAnimation;
    int currentAnimeNo = NoAnime;
    public bool Visible;
    public bool Destroyed;
    bool usesSorterLayer;

    public GameObject Model { get { return model; } set { model = value; } }
    public Animation CurrentAnimation { get { return currentAnimation; } set { currentAnimation = value; } }
    public int CurrentAnimeNo { get { return currentAnimeNo; } }
    public bool UsesSorterLayer { get { return usesSorterLayer; } set { usesSorterLayer = value; } }

    public static string ClipName(int row)
    {
        return string.Format(ClipNameFormat, row);
    }

    static Dictionary<AnimeNo, AnimeInfo> MakeTable()
    {
        // Rows 0 to 7 fall back on the rest or walk clips facing the same side; the one-shot
        // actions on the right or left rest clip.
        int[] defaults = { 2, 3, 2, 3, 6, 7, 6, 7, 2, 3, 2, 3, 2, 3 };
        Dictionary<AnimeNo, AnimeInfo> table = new Dictionary<AnimeNo, AnimeInfo>();
        for (int row = 0; row < NoAnime; row++)
            table[(AnimeNo)row] = new AnimeInfo(new[] { ClipName(row) }, ClipName(defaults[row]), row < 8);
        return table;
    }

    void Awake()
    {
        ClearDestroyed();
    }

    void OnDestroy()
    {
        MarkDestroyed();
    }

    void OnEnable()
    {
        Replay();
    }

    public void ClearDestroyed() { Destroyed = false; }
    public void MarkDestroyed() { Destroyed = true; }
    public void Replay() { PlayAnime(currentAnimeNo); }

    public void RefreshSorter()
    {
        if (currentAnimation == null)
            return;
        SkinnedMeshSorter sorter = currentAnimation.GetComponent<SkinnedMeshSorter>();
        if (sorter != null)
            sorter.Combine();
    }

    static BundleSetLoader ModelLoader()
    {
        AppRoot root = AppRoot.Instance;
        return !ReferenceEquals(root, null) ? root.ModelLoader : null;
    }

    public void LoadModel(int charaNo, int layer, Action onLoaded)
    {
        Visible = true;
        currentAnimeNo = NoAnime;
        currentAnimation = null;
        string asset = charaNo.ToString(CharacterObject.ModelNameFormat) + GameConfig.AssetSuffix;
        BundleSetLoader loader = ModelLoader();
        if (loader == null)
        {
            LogUtil.LogError("CharaAnimeManager: no model loader for " + asset);
            return;
        }
        loader.LoadAsset(asset, (loaded, failed) => OnModelLoaded(loaded, failed, layer, onLoaded));
    }

    public void OnModelLoaded(RivizAdudiv.Object asset, bool failed, int layer, Action onLoaded)
    {
        if (Destroyed || failed || asset == null)
            return;
        // A bundle may hold something else under the name: that is a failed load.
        if (!(asset is GameObject))
        {
            LogUtil.LogError("CharaAnimeManager: " + asset.name + " is not a model");
            return;
        }
        model = Instantiate(asset) as GameObject;
        if (model == null)
            return;
        model.transform.parent = transform;
        model.transform.localPosition = Vector3.zero;
        BindModel(model, layer);
        ChangeAnime(StartPose);
        if (onLoaded != null)
            onLoaded();
    }

    public void BindModel(GameObject bound, int layer)
    {
        usesSorterLayer = bound.GetComponent<SpriteSheetRoot>() == null;
        Transform root = bound.transform;
        List<Transform> clips = new List<Transform>();
        for (int i = 0; i < root.childCount; i++)
        {
            Transform child = root.GetChild(i);
            if (!usesSorterLayer)
            {
                child.localEulerAngles = new Vector3(0f, 180f, 0f);
            }
            else
            {
                SkinnedMeshSorter sorter = child.GetComponent<SkinnedMeshSorter>();
                if (sorter != null)
                    sorter.Layer = layer;
            }
            child.gameObject.SetActive(false);
            clips.Add(child);
        }
        Clips = clips.ToArray();
    }

    public void PlayAnime(int animeNo)
    {
        currentAnimation = null;
        if (Clips == null)
            return;
        int n = animeNo < 0 || animeNo >= NoAnime ? StartPose : animeNo;
        string chosen = AnimeTable[(AnimeNo)n].PickClip(Clips);
        foreach (Transform clip in Clips)
        {
            if (clip == null)
                continue;
            if (Visible && string.Equals(clip.name, chosen, StringComparison.Ordinal))
            {
                clip.gameObject.SetActive(true);
                Animation animation = clip.GetComponent<Animation>();
                if (animation != null)
                {
                    animation.wrapMode = IsLoopClip(chosen) ? WrapMode.Loop : WrapMode.Once;
                    currentAnimation = animation;
                }
            }
            else if (clip.gameObject.activeSelf)
            {
                clip.gameObject.SetActive(false);
            }
        }
    }

    public static bool IsLoopClip(string clipName)
    {
        bool loop;
        if (LoopCache.TryGetValue(clipName, out loop))
            return loop;
        foreach (KeyValuePair<AnimeNo, AnimeInfo> row in AnimeTable)
        {
            foreach (string name in row.Value.Names)
            {
                if (name == clipName)
                {
                    LoopCache[clipName] = row.Value.Loop;
                    return row.Value.Loop;
                }
            }
        }
        return false;
    }

    public void ChangeAnime(int animeNo)
    {
        if (animeNo == currentAnimeNo)
            return;
        currentAnimeNo = animeNo;
        PlayAnime(animeNo);
    }

    public void SetVisible(bool visible)
    {
        Visible = visible;
        PlayAnime(visible ? currentAnimeNo : NoAnime);
    }

    public void SetAnimationSpeedAll(float speed)
    {
        if (Clips == null)
            return;
        foreach (Transform clip in Clips)
        {
            Animation animation = clip != null ? clip.GetComponent<Animation>() : null;
            if (animation == null)
                continue;
            foreach (AnimationState state in animation)
                state.speed = speed;
        }
    }

    public Rect GetBodyRect()
    {
        float left = 0f, bottom = 0f, right = 0f, top = 0f;
        int n = 0;
        if (Clips != null)
        {
            foreach (Transform clip in Clips)
            {
                SpriteSheetMesh sheet = clip != null ? clip.GetComponent<SpriteSheetMesh>() : null;
                if (sheet == null)
                    continue;
                left += sheet.pivotX;
                bottom += sheet.pivotY;
                right += sheet.frameWidth - sheet.pivotX;
                top += sheet.frameHeight - sheet.pivotY;
                n++;
            }
        }
        if (n == 0)
            return new Rect(0f, 0f, 0f, 0f);
        return Rect.MinMaxRect(-left / n, -bottom / n, right / n, top / n);
    }
}
