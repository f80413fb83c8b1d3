using System;
using System.Collections.Generic;
using RivizAdudiv;

// One named image of an atlas texture.
[Serializable]
public class SpriteEntry
{
    public string name = "Unnamed";
    public Rect frameRect = new Rect(0f, 0f, 1f, 1f);
    public Rect centerRect = new Rect(0f, 0f, 1f, 1f);
    public float marginLeft;
    public float marginRight;
    public float marginTop;
    public float marginBottom;

    public bool HasMargins
    {
        get { return marginLeft != 0f || marginRight != 0f || marginTop != 0f || marginBottom != 0f; }
    }
}

// A texture of many small images and where each lies in it. Every accessor but the replacement's
// own follows the replacement chain, so one reference switches a whole interface to another
// atlas; a change that alters what is drawn makes the users rebuild. A chain never loops through
// the setter; one that damaged data holds is followed only up to its first repeat.
public class UISpriteAtlas : MonoBehaviour
{
    public enum CoordinateMode
    {
        InPixels = 0,
        InUV = 1,
    }

    const string EmptyNameWarning = "A sprite cannot be looked up without a name";
    const string NoTextureError = "The atlas's coordinates cannot be converted without a material and its texture";
    const string LoopError = "The replacement leads back to this atlas and is refused: ";

    public Material material;
    public List<SpriteEntry> entries = new List<SpriteEntry>();
    public UISpriteAtlas replacement;
    public CoordinateMode coordinateMode = CoordinateMode.InPixels;
    public float pixelSize = 1f;

    public Material GetMaterial()
    {
        UISpriteAtlas answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetMaterial();
        return material;
    }

    public void SetMaterial(Material value)
    {
        UISpriteAtlas answering = Answering();
        if (!ReferenceEquals(answering, this))
        {
            answering.SetMaterial(value);
            return;
        }
        if (material == null)
        {
            material = value;
            return;
        }
        RefreshUsers();
        material = value;
        RefreshUsers();
    }

    public List<SpriteEntry> GetEntries()
    {
        UISpriteAtlas answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetEntries();
        return entries;
    }

    public void SetEntries(List<SpriteEntry> value)
    {
        UISpriteAtlas answering = Answering();
        if (!ReferenceEquals(answering, this))
            answering.SetEntries(value);
        else
            entries = value;
    }

    public Texture GetTexture()
    {
        UISpriteAtlas answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetTexture();
        return material != null ? material.mainTexture : null;
    }

    public CoordinateMode GetCoordinateMode()
    {
        UISpriteAtlas answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetCoordinateMode();
        return coordinateMode;
    }

    public void SetCoordinateMode(CoordinateMode mode)
    {
        UISpriteAtlas answering = Answering();
        if (!ReferenceEquals(answering, this))
        {
            answering.SetCoordinateMode(mode);
            return;
        }
        if (mode == coordinateMode)
            return;
        Texture texture = material != null ? material.mainTexture : null;
        if (texture == null)
        {
            Debug.LogError(NoTextureError, this);
            return;
        }
        coordinateMode = mode;
        int w = texture.width;
        int h = texture.height;
        foreach (SpriteEntry e in entries)
        {
            if (e == null)
                continue;
            if (mode == CoordinateMode.InUV)
            {
                e.frameRect = UIMath.PixelsToTexCoords(e.frameRect, w, h);
                e.centerRect = UIMath.PixelsToTexCoords(e.centerRect, w, h);
            }
            else
            {
                e.frameRect = UIMath.TexCoordsToPixels(e.frameRect, w, h, true);
                e.centerRect = UIMath.TexCoordsToPixels(e.centerRect, w, h, true);
            }
        }
    }

    public float GetPixelSize()
    {
        UISpriteAtlas answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetPixelSize();
        return pixelSize;
    }

    public void SetPixelSize(float value)
    {
        UISpriteAtlas answering = Answering();
        if (!ReferenceEquals(answering, this))
        {
            answering.SetPixelSize(value);
            return;
        }
        float clamped = Mathf.Clamp(value, 0.25f, 4f);
        if (clamped != pixelSize)
        {
            pixelSize = clamped;
            RefreshUsers();
        }
    }

    public UISpriteAtlas GetReplacement()
    {
        return replacement;
    }

    // A chain that leads back to this atlas would have no end: it is refused, except that an
    // atlas pointing straight back at this one loses that link.
    public void SetReplacement(UISpriteAtlas value)
    {
        if (value == this)
            value = null;
        if (replacement == value)
            return;
        if (value != null && value.replacement == this)
            value.replacement = null;
        if (value != null && value.DependsOn(this))
        {
            Debug.LogError(LoopError + UIUtil.GetObjectPath(gameObject), this);
            return;
        }
        if (replacement != null)
            RefreshUsers();
        replacement = value;
        RefreshUsers();
    }

    // The atlas whose own fields answer for this one: the end of the replacement chain, or, when
    // damaged data closed the chain into a loop, the first atlas the walk meets again (which
    // then answers for itself, as every atlas of the loop does).
    UISpriteAtlas Answering()
    {
        UISpriteAtlas last = this;
        for (int steps = 0; ; steps++)
        {
            UISpriteAtlas next = last.replacement;
            if (next == null)
                return last;
            if (IsAmongFirst(next, steps + 1))
                return next;
            last = next;
        }
    }

    // Whether the atlas is one of the first n of this atlas's chain.
    bool IsAmongFirst(UISpriteAtlas atlas, int n)
    {
        UISpriteAtlas a = this;
        for (int i = 0; i < n; i++, a = a.replacement)
        {
            if (ReferenceEquals(a, atlas))
                return true;
        }
        return false;
    }

    public SpriteEntry FindEntry(string name)
    {
        UISpriteAtlas answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.FindEntry(name);
        if (string.IsNullOrEmpty(name))
        {
            Debug.LogWarning(EmptyNameWarning, this);
            return null;
        }
        foreach (SpriteEntry e in entries)
        {
            if (e != null && !string.IsNullOrEmpty(e.name) && string.Equals(e.name, name, StringComparison.Ordinal))
                return e;
        }
        return null;
    }

    public List<string> GetEntryNames()
    {
        UISpriteAtlas answering = Answering();
        if (!ReferenceEquals(answering, this))
            return answering.GetEntryNames();
        List<string> names = new List<string>();
        foreach (SpriteEntry e in entries)
        {
            if (e != null && !string.IsNullOrEmpty(e.name))
                names.Add(e.name);
        }
        names.Sort();
        return names;
    }

    public static bool IsRelated(UISpriteAtlas a, UISpriteAtlas b)
    {
        if (a == null || b == null)
            return false;
        return a == b || a.DependsOn(b) || b.DependsOn(a);
    }

    // Whether the chain from this atlas reaches other; a loop ends the walk where it closes.
    bool DependsOn(UISpriteAtlas other)
    {
        UISpriteAtlas a = this;
        for (int steps = 0; a != null; steps++)
        {
            if (a == other)
                return true;
            UISpriteAtlas next = a.replacement;
            if (next != null && IsAmongFirst(next, steps + 1))
                return false;
            a = next;
        }
        return false;
    }

    // Users rebuild by being given their atlas anew: active sprites, every loaded font, on an
    // active object or not (a font is an asset of a prefab as often as of a scene), and active
    // labels, by their font.
    public void RefreshUsers()
    {
        UIAtlasWidget[] sprites = UIUtil.FindAllActive<UIAtlasWidget>();
        for (int i = 0; i < sprites.Length; i++)
        {
            UISpriteAtlas used = sprites[i].GetAtlas();
            if (IsRelated(used, this))
            {
                sprites[i].SetAtlas(null);
                sprites[i].SetAtlas(used);
            }
        }
        UIBitmapFont[] fonts = Resources.FindObjectsOfTypeAll<UIBitmapFont>();
        for (int i = 0; i < fonts.Length; i++)
        {
            UISpriteAtlas used = fonts[i].GetAtlas();
            if (IsRelated(used, this))
            {
                fonts[i].SetAtlas(null);
                fonts[i].SetAtlas(used);
            }
        }
        UITextControl[] labels = UIUtil.FindAllActive<UITextControl>();
        for (int i = 0; i < labels.Length; i++)
        {
            UIBitmapFont used = labels[i].GetFont();
            if (used != null && IsRelated(used.GetAtlas(), this))
            {
                labels[i].SetFont(null);
                labels[i].SetFont(used);
            }
        }
    }
}
