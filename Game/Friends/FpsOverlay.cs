using System;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

// Frames counted over each second and the managed heap's size, kept across scenes.
public class FpsOverlay : MonoBehaviour
{
    public SysFontLabel label;
    public float elapsed;
    public int frames;

    void Awake()
    {
        Object.DontDestroyOnLoad(gameObject);
        label = CornerLabel.AddTo(this);
    }

    void Update()
    {
        elapsed += Time.deltaTime;
        frames += 1;
        if (elapsed >= 1.0f)
        {
            Refresh();
            elapsed = 0f;
            frames = 0;
        }
    }

    public void Refresh()
    {
        long memory = GC.GetTotalMemory(false);
        label.SetText("FPS " + frames + CornerLabel.LineEnd
            + "Memory " + (memory / 1024 / 1024) + " MB, " + (memory / 1024) + " KB, " + memory + " bytes" + CornerLabel.LineEnd);
    }
}
