using System;
using Lum.Net;
using RivizAdudiv;

// The pause menu: the next stage's quota, close (resume), quit (back to the top scene) and the
// item shop.
public class MiniGameMenuButton : MonoBehaviour
{
    public const string LastStageKey = "MiniGameLastStage";
    public const string NextStageKey = "MiniGameNextStage";
    public const string QuitConfirmKey = "MiniGameQuitConfirm";

    public SysFontLabel label;
    Action onClosed;

    static Action s_QuitYes;
    static Action s_QuitNo;
    static Action s_FadedOut;

    void Awake()
    {
        MiniGameButtonBase.FitToScreen(GetComponent<BoxCollider>());
    }

    void Start()
    {
        if (label != null)
        {
            MasterTable303 stages = MiniGameData.StageTable;
            MasterTable304 current = MiniGameData.StageRow;
            if (stages == null || stages.FindById(MiniGameData.Stage + 1) == null || current == null)
                label.SetText(TextFormat.Text(LastStageKey));
            else
                label.SetText(TextFormat.Of(NextStageKey, current.ClearQuota()));
        }
        UICamera.inputEnabled = true;
    }

    public void SetOnClosed(Action closed)
    {
        onClosed = closed;
    }

    public void OnCloseButton()
    {
        Action closed = onClosed;
        onClosed = null;
        Destroy(gameObject);
        if (closed != null)
            closed();
    }

    public void OnQuitButton()
    {
        if (s_QuitYes == null)
        {
            s_FadedOut = () => SceneNavigator.Instance.BackTo(GameNames.Scenes.MiniGameTop, null);
            s_QuitYes = () =>
            {
                UICamera.inputEnabled = false;
                ScreenFader.Instance.FadeOut(0.5f, s_FadedOut);
            };
            s_QuitNo = () => { };
        }
        ResourceDialogs.ShowConfirmByKey(QuitConfirmKey, s_QuitYes, s_QuitNo, false);
    }

    public void OnShopButton()
    {
        if (MiniGameController.Instance != null)
            MiniGameController.Instance.OpenItemShop();
    }
}
