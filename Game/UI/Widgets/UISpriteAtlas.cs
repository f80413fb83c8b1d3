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
// atlas; a change that alters what is drawn makes the users rebuild.
public class UISpriteAtlas : MonoBehaviour
{
    public enum CoordinateMode
    {
        InPixels = 0,
        InUV = 1,
    }

    const string EmptyNameWarning = "A sprite cannot be looked up without a name";
    const string NoTextureError = "The atlas's coordinates cannot be converted without a material and its texture";

    public Material material;
    public List<SpriteEntry> entries = new List<SpriteEntry>();
    public UISpriteAtlas replacement;
    public CoordinateMode coordinateMode = CoordinateMode.InPixels;
    public float pixelSize = 1f;

    public Material GetMaterial()
    {
        if (replacement != null)
            return replacement.GetMaterial();
        return material;
    }

    public void SetMaterial(Material value)
    {
        if (replacement != null)
        {
            replacement.SetMaterial(value);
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
        if (replacement != null)
            return replacement.GetEntries();
        return entries;
    }

    public void SetEntries(List<SpriteEntry> value)
    {
        if (replacement != null)
            replacement.SetEntries(value);
        else
            entries = value;
    }

    public Texture GetTexture()
    {
        if (replacement != null)
            return replacement.GetTexture();
        return material != null ? material.mainTexture : null;
    }

    public CoordinateMode GetCoordinateMode()
    {
        if (replacement != null)
            return replacement.GetCoordinateMode();
        return coordinateMode;
    }

    public void SetCoordinateMode(CoordinateMode mode)
    {
        if (replacement != null)
        {
            replacement.SetCoordinateMode(mode);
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
        if (replacement != null)
            return replacement.GetPixelSize();
        return pixelSize;
    }

    public void SetPixelSize(float value)
    {
        if (replacement != null)
        {
            replacement.SetPixelSize(value);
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

    public void SetReplacement(UISpriteAtlas value)
    {
        if (value == this)
            value = null;
        if (replacement == value)
            return;
        // A direct two-atlas loop is broken; longer ones are the designer's.
        if (value != null && value.replacement == this)
            value.replacement = null;
        if (replacement != null)
            RefreshUsers();
        replacement = value;
        RefreshUsers();
    }

    public SpriteEntry FindEntry(string name)
    {
        if (replacement != null)
            return replacement.FindEntry(name);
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
        if (replacement != null)
            return replacement.GetEntryNames();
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

    bool DependsOn(UISpriteAtlas other)
    {
        for (UISpriteAtlas a = this; a != null; a = a.replacement)
        {
            if (a == other)
                return true;
            // A loop through this atlas ends the walk.
            if (a.replacement == this)
                return false;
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
