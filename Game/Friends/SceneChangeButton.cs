using RivizAdudiv;

// The transition scene's full-screen catcher: any touch skips the walk.
public class SceneChangeButton : MonoBehaviour
{
    void Start()
    {
        BoxCollider box = GetComponent<BoxCollider>();
        Vector2 screen = ScreenSetup.EffectiveDesignSize();
        if (box != null)
            box.size = new Vector3(screen.x, screen.y, 0.0f);
    }

    void PressChanged(bool pressed)
    {
        AnimatedSceneChanger.Skip();
    }
}
