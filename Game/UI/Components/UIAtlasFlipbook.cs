using System;
using System.Collections.Generic;
using RivizAdudiv;

// Plays the sprites of the widget's atlas whose names begin with a prefix, in text order, at a
// fixed frame rate, once or repeating.
public class UIAtlasFlipbook : MonoBehaviour
{
    [SerializeField] protected string namePrefix = "";
    UIAtlasWidget sprite;
    protected List<string> frameNames = new List<string>();
    [SerializeField] protected int frameRate = 30;
    [SerializeField] protected bool repeat = true;
    float elapsed;
    int frameIndex;
    protected bool playing = true;

    public int GetFrameCount()
    {
        return frameNames.Count;
    }

    public int GetFrameRate()
    {
        return frameRate;
    }

    public void SetFrameRate(int value)
    {
        frameRate = value;
    }

    public string GetNamePrefix()
    {
        return namePrefix;
    }

    public void SetNamePrefix(string value)
    {
        if (string.Equals(namePrefix, value, StringComparison.Ordinal))
            return;
        namePrefix = value;
        RebuildFrames();
    }

    public bool GetRepeat()
    {
        return repeat;
    }

    public void SetRepeat(bool value)
    {
        repeat = value;
    }

    public bool IsPlaying()
    {
        return playing;
    }

    public void Restart()
    {
        playing = true;
        frameIndex = 0;
    }

    void Start()
    {
        RebuildFrames();
    }

    // Culture-aware prefix test and sort, as the names are text for people.
    void RebuildFrames()
    {
        if (sprite == null)
            sprite = GetComponent<UIAtlasWidget>();
        frameNames.Clear();
        if (sprite == null || sprite.GetAtlas() == null)
            return;
        foreach (SpriteEntry e in sprite.GetAtlas().GetEntries())
        {
            if (e == null || e.name == null)
                continue;
            if (string.IsNullOrEmpty(namePrefix) || e.name.StartsWith(namePrefix))
                frameNames.Add(e.name);
        }
        frameNames.Sort();
    }

    void Update()
    {
        if (!playing || frameNames.Count < 2 || !Application.isPlaying || frameRate <= 0)
            return;
        elapsed += Time.deltaTime;
        float r = 1f / frameRate;
        if (r < elapsed)
        {
            elapsed = r > 0f ? elapsed - r : 0f;
            frameIndex++;
            if (frameIndex >= frameNames.Count)
            {
                frameIndex = 0;
                playing = repeat;
            }
            if (playing)
            {
                sprite.SetSpriteName(frameNames[frameIndex]);
                sprite.SnapToPixels();
            }
        }
    }
}
