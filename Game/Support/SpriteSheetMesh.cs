using System.Collections.Generic;
using RivizAdudiv;

// A flip-book on one quad: equal cells in a grid over one or more texture pages (a material
// each), stepped at a fixed frame duration.
public class SpriteSheetMesh : MonoBehaviour
{
    public Material[] materials;
    public float frameWidth;
    public float frameHeight;
    public float pivotX;
    public float pivotY;
    public int frameCount;
    public float frameDuration;
    public Color color = Color.white;

    MeshRenderer meshRenderer;
    MeshFilter meshFilter;
    Mesh mesh;
    Rect[] frameRects;
    int[] pageOfFrame;
    Material currentMaterial;
    float timer;
    int currentFrame;

    public int CurrentFrame { get { return currentFrame; } }
    public int FramesHeld { get { return frameRects != null ? frameRects.Length : 0; } }
    public Mesh QuadMesh { get { return mesh; } }

    void Start()
    {
        meshRenderer = GetComponent<MeshRenderer>();
        if (meshRenderer == null)
            meshRenderer = gameObject.AddComponent<MeshRenderer>();
        meshFilter = GetComponent<MeshFilter>();
        if (meshFilter == null)
            meshFilter = gameObject.AddComponent<MeshFilter>();
        BuildFrameTable();
        mesh = new Mesh();
        BuildMesh();
        meshFilter.sharedMesh = mesh;
        meshRenderer.castShadows = false;
        meshRenderer.receiveShadows = false;
        timer = 0f;
        currentFrame = 0;
    }

    // Models come from downloaded bundles: a page smaller than one cell, or more frames than
    // the pages hold, keeps only the frames that exist (at least frame 0) and says so once.
    public void BuildFrameTable()
    {
        List<Rect> rects = new List<Rect>();
        List<int> pages = new List<int>();
        string fault = null;
        int page = 0, firstOfPage = 0;
        for (int i = 0; i < frameCount; i++)
        {
            Texture texture = materials != null && page < materials.Length && materials[page] != null ? materials[page].mainTexture : null;
            if (texture == null)
            {
                fault = "no page for frame " + i;
                break;
            }
            float w = texture.width, h = texture.height;
            int columns = frameWidth > 0f ? (int)(w / frameWidth) : 0;
            int rows = frameHeight > 0f ? (int)(h / frameHeight) : 0;
            if (columns <= 0 || rows <= 0)
            {
                fault = "page " + page + " of " + w + " x " + h + " is smaller than a frame of " + frameWidth + " x " + frameHeight;
                break;
            }
            int k = i - firstOfPage;
            int column = k % columns, row = k / columns;
            float left = column * frameWidth / w, right = (column + 1) * frameWidth / w;
            float top = (h - row * frameHeight) / h, bottom = (h - (row + 1) * frameHeight) / h;
            rects.Add(new Rect(left, top, right - left, bottom - top));
            pages.Add(page);
            if (column + 1 == columns && row + 1 == rows)
            {
                page++;
                firstOfPage = i + 1;
            }
        }
        if (rects.Count == 0)
        {
            rects.Add(new Rect(0f, 1f, 1f, -1f));
            pages.Add(0);
        }
        if (fault != null)
            LogUtil.LogWarning("SpriteSheetMesh: " + name + " keeps " + pages.Count + " of " + frameCount + " frames: " + fault);
        frameRects = rects.ToArray();
        pageOfFrame = pages.ToArray();
    }

    void BuildMesh()
    {
        mesh.vertices = new[]
        {
            new Vector3(-pivotX, -pivotY, 0f),
            new Vector3(frameWidth - pivotX, -pivotY, 0f),
            new Vector3(-pivotX, frameHeight - pivotY, 0f),
            new Vector3(frameWidth - pivotX, frameHeight - pivotY, 0f),
        };
        ShowFrame(0);
        mesh.triangles = new[] { 0, 2, 1, 2, 3, 1 };
        mesh.colors = new[] { color, color, color, color };
        mesh.Optimize();
    }

    public Rect GetFrameRect(int frame)
    {
        return frameRects[frame];
    }

    public void ShowFrame(int frame)
    {
        if (frameRects == null || frame < 0 || frame >= frameRects.Length || mesh == null)
            return;
        Rect r = frameRects[frame];
        mesh.uv = new[]
        {
            new Vector2(r.x, r.y + r.height),
            new Vector2(r.x + r.width, r.y + r.height),
            new Vector2(r.x, r.y),
            new Vector2(r.x + r.width, r.y),
        };
        int page = pageOfFrame[frame];
        Material m = materials != null && page < materials.Length ? materials[page] : null;
        if (m != null && m != currentMaterial)
        {
            meshRenderer.sharedMaterial = m;
            currentMaterial = m;
        }
    }

    void Update()
    {
        if (frameRects == null)
            return;
        timer += Time.deltaTime;
        if (timer < frameDuration)
            return;
        timer -= frameDuration;
        currentFrame = (currentFrame + 1) % frameRects.Length;
        ShowFrame(currentFrame);
    }

    public void SetColor(Color c)
    {
        color = c;
        if (mesh == null)
            return;
        mesh.colors = new[] { c, c, c, c };
        mesh.Optimize();
    }

    public void FadeColor(Color from, Color to, float duration)
    {
        SpriteColorFade fade = GetComponent<SpriteColorFade>();
        if (fade == null)
            fade = gameObject.AddComponent<SpriteColorFade>();
        fade.Begin(from, to, duration, this);
    }
}
