using Lum.Net;
using RivizAdudiv;

// The stage-start popup: its markers tell that the stage brings another number of colours.
public class MiniGameButton : MonoBehaviour
{
    public GameObject[] markers;

    void Awake()
    {
        MiniGameButtonBase.FitToScreen(GetComponent<BoxCollider>());
    }

    void Start()
    {
        MasterTable303 stages = MiniGameData.StageTable;
        MasterTable304 previous = stages != null ? stages.FindById(MiniGameData.Stage - 1) : null;
        MasterTable304 current = MiniGameData.StageRow;
        bool show = previous != null && current != null && previous.ColourCount() != current.ColourCount();
        if (markers != null)
            foreach (GameObject marker in markers)
                if (marker != null)
                    marker.SetActive(show);
        UICamera.inputEnabled = true;
    }

    // The screen that opened it turns input on again.
    public void OnTap()
    {
        UICamera.inputEnabled = false;
        Destroy(gameObject);
    }

    void Tapped()
    {
        OnTap();
    }
}
