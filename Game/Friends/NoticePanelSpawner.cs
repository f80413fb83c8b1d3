using RivizAdudiv;

// Puts the server's notice on screen when the notice record asks for it (number 1), else the
// default panel with no text.
public class NoticePanelSpawner : MonoBehaviour
{
    public const uint ShowNumber = 1;

    public GameObject defaultPanelPrefab;
    public GameObject noticePanelPrefab;

    void Start()
    {
        LumNetMsg49 record = LumNetDataStore.Instance.GetObject(ServerClassCode.FriendListNote) as LumNetMsg49;
        bool show = record != null && record.value_1 == ShowNumber;
        GameObject prefab = show ? noticePanelPrefab : defaultPanelPrefab;
        if (prefab == null)
            return;
        GameObject panel = Object.Instantiate(prefab) as GameObject;
        if (panel == null)
            return;
        NoticePanel target = panel.GetComponent<NoticePanel>();
        if (target == null)
            return;
        target.text = show ? record.text_2 ?? "" : "";
        target.shown = show;
    }
}
