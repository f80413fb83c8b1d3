using RivizAdudiv;

// Turns its object with the transition's stage, while the stage exists.
public class NamedObjectAttacher : MonoBehaviour
{
    GameObject stage;

    void Start()
    {
        stage = GameObject.Find(AnimatedSceneChanger.StageName);
    }

    void Update()
    {
        if (stage != null)
            transform.localRotation = stage.transform.localRotation;
    }
}
