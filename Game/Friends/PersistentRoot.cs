using RivizAdudiv;

// A root kept across scenes, with an interface tree of its own on a child.
public class PersistentRoot : MonoBehaviour
{
    public const string ChildName = "PersistentUI";
    public const float Depth = -989f;

    void Awake()
    {
        Object.DontDestroyOnLoad(gameObject);
        GameObject child = new GameObject(ChildName);
        child.AddComponent<UIScreenRoot>();
        child.transform.parent = transform;
        // Both from the width, as the layout has always had it.
        float width = ScreenSetup.EffectiveDesignSize().x;
        transform.localPosition = new Vector3(-width / 2f, width / 2f, Depth);
    }
}
