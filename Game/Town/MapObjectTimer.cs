using System.Collections.Generic;
using RivizAdudiv;

// The town's effects on map objects (0: collection, 1: completion); records them until drawn.
public class MapObjectTimer : MonoBehaviour
{
    public static MapObjectTimer Instance;
    public List<int> Played = new List<int>();

    void Awake() { Instance = this; }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    public void Play(int effect, Vector3 position)
    {
        Played.Add(effect);
    }
}
