using System;
using System.Globalization;
using System.Text;
using RivizAdudiv;
using Object = RivizAdudiv.Object;
using Random = RivizAdudiv.Random;

// Building and keeping interface object trees: children with the toolkit's conventions,
// activation in a fixed order, safe destruction, messages to every object, the camera of a
// layer, and the colour codes of label texts ("[rrggbb]" opens a colour, "[-]" closes it).
public static class UIUtil
{
    // The two characters of the language files that stand for a line break.
    public const string LineBreakEscape = "\\n";
    public const string LineBreak = "\n";

    const char PathSeparator = '/';
    const char PathDelimiter = '"';
    const string ToolkitPrefix = "UI";
    const string EngineNamespace = "RivizAdudiv.";
    const int OpeningCodeLength = 8;
    const int ClosingCodeLength = 3;
    // Platform codes of the web players, which cannot reach files.
    const int WebPlayerMac = 3;
    const int WebPlayerWindows = 5;

    public static bool HasFileAccess()
    {
        int platform = (int)Application.platform;
        return platform != WebPlayerMac && platform != WebPlayerWindows;
    }

    // None, with the error logged, when the download cannot start.
    public static WWW CreateDownload(string url)
    {
        return CreateDownload(url, StartDownload);
    }

    internal static WWW CreateDownload(string url, Func<string, WWW> start)
    {
        try
        {
            return start(url);
        }
        catch (Exception e)
        {
            Debug.LogError(e.Message);
            return null;
        }
    }

    static WWW StartDownload(string url)
    {
        return new WWW(url);
    }

    public static int RandomInclusive(int min, int max)
    {
        if (min == max)
            return min;
        return Random.Range(min, max + 1);
    }

    // "Root/Child/Object", quoted.
    public static string GetObjectPath(GameObject obj)
    {
        StringBuilder path = new StringBuilder();
        if (obj != null)
        {
            path.Append(obj.name);
            for (Transform t = obj.transform.parent; t != null; t = t.parent)
            {
                path.Insert(0, PathSeparator);
                path.Insert(0, t.name);
            }
        }
        path.Insert(0, PathDelimiter);
        path.Append(PathDelimiter);
        return path.ToString();
    }

    public static Color ParseColorCode(string text, int offset)
    {
        int r = (UIMath.HexDigitValue(text[offset]) << 4) | UIMath.HexDigitValue(text[offset + 1]);
        int g = (UIMath.HexDigitValue(text[offset + 2]) << 4) | UIMath.HexDigitValue(text[offset + 3]);
        int b = (UIMath.HexDigitValue(text[offset + 4]) << 4) | UIMath.HexDigitValue(text[offset + 5]);
        return new Color(r / 255f, g / 255f, b / 255f, 1f);
    }

    public static string FormatColorCode(Color c)
    {
        int rgb = (UIMath.PackColor(c) >> 8) & 0xFFFFFF;
        return rgb.ToString("X6", CultureInfo.InvariantCulture);
    }

    // The length of the colour code at index (text[index] is '['), 0 for none. An opening code
    // appends its colour with the current alpha, a closing one drops the last colour but never
    // the first. Without a list any six characters pass as a code.
    public static int ParseColorTag(string text, int index, UIBufferList<Color> colors)
    {
        int n = text.Length;
        if (index + 2 >= n)
            return 0;
        if (text[index + 1] == '-')
        {
            if (text[index + 2] != ']')
                return 0;
            if (colors != null && colors.count > 1)
                colors.RemoveAt(colors.count - 1);
            return ClosingCodeLength;
        }
        if (index + 7 >= n || text[index + 7] != ']')
            return 0;
        if (colors == null)
            return OpeningCodeLength;
        Color c = ParseColorCode(text, index + 1);
        // Digits that survive the round trip are all hexadecimal.
        if (FormatColorCode(c) != text.Substring(index + 1, 6).ToUpperInvariant())
            return 0;
        c.a = colors.count > 0 ? colors.items[colors.count - 1].a : 1f;
        colors.Add(c);
        return OpeningCodeLength;
    }

    public static string RemoveColorTags(string text)
    {
        if (text == null)
            return null;
        text = text.Replace(LineBreakEscape, LineBreak);
        // One pass: a code is judged on what follows it, which a removal before it leaves as
        // it was, so no code forms anew.
        int first = text.IndexOf('[');
        while (first >= 0 && ParseColorTag(text, first, null) == 0)
            first = first + 1 < text.Length ? text.IndexOf('[', first + 1) : -1;
        if (first < 0)
            return text;
        StringBuilder kept = new StringBuilder(text.Length);
        kept.Append(text, 0, first);
        for (int i = first; i < text.Length; )
        {
            int length = text[i] == '[' ? ParseColorTag(text, i, null) : 0;
            if (length > 0)
            {
                i += length;
            }
            else
            {
                kept.Append(text[i]);
                i++;
            }
        }
        return kept.ToString();
    }

    public static T[] FindAllActive<T>() where T : Object
    {
        return Object.FindObjectsOfType<T>();
    }

    // Layers above 31 wrap onto the low bits.
    public static Camera CameraForLayer(int layer)
    {
        int mask = 1 << (layer & 31);
        Camera[] cameras = FindAllActive<Camera>();
        for (int i = 0; i < cameras.Length; i++)
        {
            if ((cameras[i].cullingMask & mask) != 0)
                return cameras[i];
        }
        return null;
    }

    public static string GetTypeName<T>()
    {
        string name = typeof(T).ToString();
        if (name.StartsWith(ToolkitPrefix, StringComparison.Ordinal))
            return name.Substring(ToolkitPrefix.Length);
        if (name.StartsWith(EngineNamespace, StringComparison.Ordinal))
            return name.Substring(EngineNamespace.Length);
        return name;
    }

    public static GameObject CreateChild(GameObject parent)
    {
        return AttachChild(new GameObject(), parent);
    }

    // None when the prefab does not make a game object.
    public static GameObject CreateChild(GameObject parent, GameObject prefab)
    {
        GameObject instance = Object.Instantiate(prefab) as GameObject;
        return instance != null ? AttachChild(instance, parent) : null;
    }

    public static T CreateChild<T>(GameObject parent) where T : Component
    {
        GameObject child = CreateChild(parent);
        child.name = GetTypeName<T>();
        return child.AddComponent<T>();
    }

    // Identity transform under the parent, on the parent's layer.
    static GameObject AttachChild(GameObject child, GameObject parent)
    {
        if (parent != null)
        {
            Transform t = child.transform;
            t.parent = parent.transform;
            t.localPosition = Vector3.zero;
            t.localRotation = Quaternion.identity;
            t.localScale = Vector3.one;
            child.layer = parent.layer;
        }
        return child;
    }

    // One above the deepest widget on the active objects at and below go; 0 without widgets.
    public static int NextWidgetDepth(GameObject go)
    {
        UIWidget[] widgets = go.GetComponentsInChildren<UIWidget>();
        int depth = -1;
        for (int i = 0; i < widgets.Length; i++)
            depth = Mathf.Max(depth, widgets[i].depth);
        return depth + 1;
    }

    // In front of go's other widgets, a hundred units wide and high.
    public static T CreateWidget<T>(GameObject go) where T : UIWidget
    {
        int depth = NextWidgetDepth(go);
        T w = CreateChild<T>(go);
        w.SetDepth(depth);
        Transform t = w.transform;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = new Vector3(100f, 100f, 1f);
        w.gameObject.layer = go.layer;
        return w;
    }

    // A sprite widget of the named sprite, in front of go's other widgets: bordered when the
    // sprite has an inner rectangle of its own.
    public static UIAtlasWidget CreateSprite(GameObject go, UISpriteAtlas atlas, string spriteName)
    {
        SpriteEntry entry = atlas != null && !string.IsNullOrEmpty(spriteName) ? atlas.FindEntry(spriteName) : null;
        UIAtlasWidget w = entry == null || entry.centerRect == entry.frameRect ? CreateWidget<UIAtlasWidget>(go) : CreateWidget<UIBorderedAtlasWidget>(go);
        w.SetAtlas(atlas);
        w.SetSpriteName(spriteName);
        return w;
    }

    // A flat trigger around go's widgets, a little nearer the camera the more widgets lie above
    // it, so the topmost widget's box is hit first.
    public static BoxCollider FitBoxCollider(GameObject go)
    {
        if (go == null)
            return null;
        Collider existing = go.GetComponent<Collider>();
        BoxCollider box = existing as BoxCollider;
        if (box == null)
        {
            if (existing != null)
                ReleaseObject(existing);
            box = go.AddComponent<BoxCollider>();
        }
        int depth = NextWidgetDepth(go);
        Bounds bounds = UIMath.LocalWidgetBounds(go.transform);
        box.isTrigger = true;
        Vector3 centre = bounds.center;
        centre.z -= depth * 0.25f;
        box.center = centre;
        box.size = new Vector3(bounds.size.x, bounds.size.y, 0f);
        return box;
    }

    // A widget snaps itself and what lies below it is left alone.
    public static void SnapTreeToPixels(Transform t)
    {
        UIWidget w = t.GetComponent<UIWidget>();
        if (w != null)
        {
            w.SnapToPixels();
            return;
        }
        t.localPosition = RoundVector(t.localPosition);
        t.localScale = RoundVector(t.localScale);
        for (int i = 0; i < t.childCount; i++)
            SnapTreeToPixels(t.GetChild(i));
    }

    public static T FindInAncestors<T>(GameObject go) where T : Component
    {
        if (go == null)
            return null;
        T found = go.GetComponent<T>();
        for (Transform t = go.transform.parent; found == null && t != null; t = t.parent)
            found = t.gameObject.GetComponent<T>();
        return found;
    }

    // At the end of the frame while playing, at once outside play.
    public static void ReleaseObject(Object obj)
    {
        if (obj == null)
            return;
        if (Application.isPlaying)
            Object.Destroy(obj);
        else
            Object.DestroyImmediate(obj);
    }

    public static void ReleaseObjectNow(Object obj)
    {
        if (obj == null)
            return;
        if (Application.isEditor)
            Object.DestroyImmediate(obj);
        else
            Object.Destroy(obj);
    }

    public static void SendToAll(string message)
    {
        GameObject[] all = FindAllActive<GameObject>();
        for (int i = 0; i < all.Length; i++)
            all[i].SendMessage(message, SendMessageOptions.DontRequireReceiver);
    }

    public static void SendToAll(string message, object argument)
    {
        GameObject[] all = FindAllActive<GameObject>();
        for (int i = 0; i < all.Length; i++)
            all[i].SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    // A transform counts as its own descendant.
    public static bool IsDescendant(Transform parent, Transform child)
    {
        if (parent == null || child == null)
            return false;
        for (Transform t = child; t != null; t = t.parent)
        {
            if (t == parent)
                return true;
        }
        return false;
    }

    // Parents before children.
    public static void ActivateTree(Transform t)
    {
        t.gameObject.SetActive(true);
        for (int i = 0; i < t.childCount; i++)
            ActivateTree(t.GetChild(i));
    }

    // Children before parents.
    public static void DeactivateTree(Transform t)
    {
        for (int i = 0; i < t.childCount; i++)
            DeactivateTree(t.GetChild(i));
        t.gameObject.SetActive(false);
    }

    public static void SetTreeActive(GameObject go, bool state)
    {
        if (state)
            ActivateTree(go.transform);
        else
            DeactivateTree(go.transform);
    }

    public static bool GetActive(GameObject go)
    {
        return go.activeSelf;
    }

    public static void SetSelfActive(GameObject go, bool state)
    {
        go.SetActive(state);
    }

    public static void SetLayerRecursive(GameObject go, int layer)
    {
        go.layer = layer;
        Transform t = go.transform;
        for (int i = 0; i < t.childCount; i++)
            SetLayerRecursive(t.GetChild(i).gameObject, layer);
    }

    public static Vector3 RoundVector(Vector3 v)
    {
        return new Vector3(Mathf.Round(v.x), Mathf.Round(v.y), Mathf.Round(v.z));
    }
}
