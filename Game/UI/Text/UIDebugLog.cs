using System.Collections.Generic;
using RivizAdudiv;

// The latest debug lines of the interface code, on the screen while the game plays (where no
// console is at hand). The first line logged in play mode makes a hidden, level-surviving
// object that draws them; outside play mode a line goes to the engine's log.
public class UIDebugLog : MonoBehaviour
{
    const string ObjectName = "_UIDebugLog";

    static readonly List<string> lines = new List<string>();
    static UIDebugLog instance;

    public static void Log(string text)
    {
        if (!Application.isPlaying)
        {
            Debug.Log(text);
            return;
        }
        // Trimmed before the append: at most 21 lines.
        if (lines.Count > 20)
            lines.RemoveAt(0);
        lines.Add(text);
        if (instance == null)
        {
            GameObject holder = new GameObject(ObjectName);
            instance = holder.AddComponent<UIDebugLog>();
            DontDestroyOnLoad(holder);
        }
    }

    // The outline of the bounds' rectangle at the depth of its centre, for one frame.
    public static void DrawBounds(Bounds b)
    {
        Vector3 min = b.center - b.extents;
        Vector3 max = b.center + b.extents;
        float z = b.center.z;
        Vector3 a = new Vector3(min.x, min.y, z);
        Vector3 c = new Vector3(max.x, min.y, z);
        Vector3 d = new Vector3(max.x, max.y, z);
        Vector3 e = new Vector3(min.x, max.y, z);
        Debug.DrawLine(a, c, Color.red);
        Debug.DrawLine(c, d, Color.red);
        Debug.DrawLine(d, e, Color.red);
        Debug.DrawLine(e, a, Color.red);
    }

    void OnGUI()
    {
        foreach (string line in lines)
            GUILayout.Label(line);
    }
}
