using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;

// The tutorial director of the town. While one exists the town's screens ask its gates before
// acting: one item id and one action number get through at a time. The screens report which
// screen they show and which guided actions were done, and the stage routines wait on that.
// The statics outlive the director, so the next director (after a scene change) goes on from
// the stage, screen and flags the last one left.
public class TutorialController : MonoBehaviour
{
    public GameObject arrowPrefab;
    public GameObject arrow;
    public GameObject messagePrefab;
    public TutorialMessage message;
    public UICamera worldCamera;
    public bool waitingForTap;

    public static TutorialController instance;
    public static int stage;
    public static List<GameObject> arrows;
    // 0 the town and its menu, 1 the shop, 2 a scenario, 3 a finish-now question, 4 the
    // product list, 5 the construction speed-up, 6 the building screen.
    public static int currentScreen;
    public static int targetA;
    public static int targetB;
    // Bit 0: a finished product collected (action 7); bit 2: an income collected (action 10).
    public static int actionFlags;

    public const int ProductionItem = 0x110000;
    public const int BoughtItem = 0x120000;
    public const int ProductItem = 0x200000;
    public const string MessageKeyPrefix = "tutorial_message_";
    public const string TappedMethod = "OnMessageTapped";
    const float ArrivedDistance = 0.01f;
    const float EaseFactor = 0.1f;
    static readonly Vector3 ObjectArrowOffset = new Vector3(0f, 0f, -1f);

    // The tutorial's texts K1 to K11.
    public static string MessageKey(int n)
    {
        return MessageKeyPrefix + n.ToString("D2", CultureInfo.InvariantCulture);
    }

    public static bool IsRunning { get { return instance != null; } }

    public static bool AllowsTargetA(int itemId)
    {
        return instance == null || itemId == targetA;
    }

    public static bool AllowsTargetB(int action)
    {
        return instance == null || action == targetB;
    }

    // The gates open at once; the object goes at the end of the frame.
    public static void End()
    {
        TutorialController director = instance;
        instance = null;
        if (director != null)
            Destroy(director.gameObject);
        ShopController.CurrentCategory = 0;
        ShopController.BuiltCategory = 0;
        MenuManager.UpdateMenuStateIfPresent();
    }

    void Awake()
    {
        instance = this;
    }

    void Start()
    {
        // A damaged record's stage below 0 starts from the beginning.
        stage = System.Math.Max(0, UserData.TutorialStage);
        // A new account in the same process must not inherit the last one's progress.
        if (stage <= 1)
            actionFlags = targetA = targetB = 0;
        StartCoroutine(RunTutorial());
        worldCamera = UICamera.FindForLayer(MapManager.TownLayer);
    }

    public void ShowMessage(string key)
    {
        if (message != null)
            message.SetMessage(TextFormat.Text(key), gameObject, TappedMethod);
    }

    void OnMessageTapped()
    {
        waitingForTap = false;
    }

    public static Vector3 GetCenter(MapObject[] objects)
    {
        Vector3 sum = Vector3.zero;
        foreach (MapObject o in objects)
            sum += o.transform.localPosition;
        return sum / objects.Length;
    }

    public void PlayAnimation(string objectName, string clipName, float speed)
    {
        GameObject target = GameObject.Find(objectName);
        Animation animation = target != null ? target.GetComponent<Animation>() : null;
        if (animation == null)
            return;
        AnimationState state = animation[clipName];
        if (state != null)
        {
            state.speed = speed;
            if (speed < 0f)
                state.time = state.length;
        }
        animation.Play();
    }

    // The steps. A stage routine starts each on the director and waits for it.

    public IEnumerator Wait(float seconds)
    {
        yield return new WaitForSeconds(seconds);
    }

    public IEnumerator ShowMessageWindow()
    {
        if (message == null && messagePrefab != null)
        {
            GameObject window = Instantiate(messagePrefab) as GameObject;
            window.transform.parent = transform;
            window.transform.localPosition = Vector3.zero;
            message = window.GetComponent<TutorialMessage>();
        }
        yield break;
    }

    public IEnumerator HideMessageWindow()
    {
        if (message != null)
        {
            Destroy(message.gameObject);
            message = null;
        }
        yield break;
    }

    public IEnumerator ShowMessageAndWaitTap(string key)
    {
        if (message == null)
            yield break;
        message.SetTappable(true);
        ShowMessage(key);
        waitingForTap = true;
        while (waitingForTap)
            yield return null;
        if (message != null)
            message.SetTappable(false);
    }

    public IEnumerator ShowMessageText(string key)
    {
        ShowMessage(key);
        if (message != null)
            message.SetTappable(false);
        yield break;
    }

    // A director without its arrow prefab points at nothing.
    GameObject MakeArrow(Transform parent, Vector3 localPosition)
    {
        GameObject made = arrowPrefab != null ? Instantiate(arrowPrefab) as GameObject : null;
        if (made == null)
            return null;
        arrow = made;
        made.transform.parent = parent;
        made.transform.localPosition = localPosition;
        return made;
    }

    public IEnumerator ShowArrow(Transform parent, Vector3 localPosition, int angle)
    {
        GameObject made = MakeArrow(parent, localPosition);
        if (made != null)
        {
            made.transform.localScale = Vector3.one;
            made.transform.localRotation = Quaternion.Euler(0f, 0f, angle);
        }
        yield break;
    }

    public IEnumerator HideArrow()
    {
        if (arrow != null)
            Destroy(arrow);
        yield break;
    }

    public IEnumerator ShowArrows(MapObject[] targets, Vector3 offset)
    {
        arrows = new List<GameObject>();
        foreach (MapObject target in targets)
        {
            GameObject made = target != null ? MakeArrow(target.transform, offset) : null;
            if (made == null)
                continue;
            GameObjectUtil.SetLayerRecursive(made.transform, MapManager.TownLayer);
            arrows.Add(made);
        }
        yield break;
    }

    public IEnumerator ShowArrowOnShopItem(int itemId)
    {
        arrows = new List<GameObject>();
        GameObject row;
        while ((row = ShopController.FindItemRow(itemId)) == null)
            yield return null;
        GameObject made = MakeArrow(row.transform, new Vector3(0f, 32f, -10f));
        if (made == null)
            yield break;
        made.transform.localScale = Vector3.one;
        arrows.Add(made);
    }

    public IEnumerator HideArrows()
    {
        if (arrows != null)
            foreach (GameObject a in arrows.ToArray())
                if (a != null)
                    Destroy(a);
        yield break;
    }

    public IEnumerator PanCameraTo(Vector3 target)
    {
        CameraController.InputEnabled = false;
        while (true)
        {
            Camera view = worldCamera != null ? worldCamera.GetCachedCamera() : null;
            if (view == null)
                break;
            Transform t = view.transform;
            Vector3 delta = (target - t.localPosition) * EaseFactor;
            delta.z = 0f;
            t.localPosition += delta;
            if (delta.magnitude < ArrivedDistance)
                break;
            yield return null;
        }
        CameraController.InputEnabled = true;
    }

    static LumNetRequest SendStep(int command)
    {
        LumNetRequest request = LumNetRequestTable.Create(command);
        request.Send(null, 1000);
        return request;
    }

    static void RaiseStage()
    {
        stage++;
        UserData.TutorialStage = stage;
    }

    // The outcome is not examined: after a failure the stage stays raised here.
    public IEnumerator AdvanceStage()
    {
        RaiseStage();
        LumNetRequest request = SendStep((int)LumNetCommand.TutorialStep);
        while (request.busy)
            yield return null;
    }

    public IEnumerator SendTutorialEnd()
    {
        LumNetRequest request = SendStep((int)LumNetCommand.TutorialData);
        while (request.busy)
            yield return null;
        if (!request.failed)
            UserData.GetObject35();
    }

    public IEnumerator WaitForScreen(int screen)
    {
        while (currentScreen != screen)
            yield return null;
    }

    public IEnumerator WaitWhileScreen(int screen)
    {
        while (currentScreen == screen)
            yield return null;
    }

    public IEnumerator WaitForObjectCount(int itemId, int count)
    {
        while (MapManager.FindObjectsOfKind(itemId).Length < count)
            yield return null;
    }

    public IEnumerator FinishStage()
    {
        yield return StartCoroutine(HideArrow());
        yield return StartCoroutine(HideArrows());
        yield return StartCoroutine(AdvanceStage());
        yield return StartCoroutine(HideMessageWindow());
    }

    // The stage loop and its stages.

    IEnumerator RunTutorial()
    {
        do
        {
            if (stage >= 4)
            {
                yield return StartCoroutine(FinishStage());
                continue;
            }
            if (stage == 0)
            {
                yield return StartCoroutine(OpeningStage());
            }
            else
            {
                ScreenFader.Instance.FadeIn(0.5f, null);
                if (stage == 1)
                    yield return StartCoroutine(Stage1());
                else if (stage == 2)
                    yield return StartCoroutine(Stage2());
                else
                    yield return StartCoroutine(Stage3());
            }
            yield return StartCoroutine(Wait(1f));
        }
        while (UserData.TutorialStage < UserData.TutorialDone);
        if (UserData.Code35Data == null)
            yield return StartCoroutine(SendTutorialEnd());
        End();
    }

    // Only the request leaves before the scene does; its reply may come after the change.
    IEnumerator OpeningStage()
    {
        RaiseStage();
        SendStep((int)LumNetCommand.TutorialStep);
        yield return null;
        Hashtable argument = new Hashtable();
        argument[ScenarioPlayer.ScenarioKey] = GameNames.Objects.TutorialOpening;
        argument[ScenarioPlayer.ReturnKey] = GameNames.Scenes.Town;
        argument[ScenarioPlayer.OpeningKey] = true;
        SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Scenario, argument);
    }

    static bool IsLive(MapObject o)
    {
        return o != null;
    }

    // 2 when an object's product is ready, 1 when one is producing, else 0.
    static int ProductionMode(MapObject[] objects)
    {
        int mode = 0;
        foreach (MapObject o in objects)
        {
            if (!IsLive(o))
                continue;
            if (o.State == 7)
                return 2;
            if (o.State == 6)
                mode = 1;
        }
        return mode;
    }

    static bool AnyInState(MapObject[] objects, int a, int b)
    {
        foreach (MapObject o in objects)
            if (IsLive(o) && (o.State == a || o.State == b))
                return true;
        return false;
    }

    // The first production: open a product list at the object, pick a product, collect it.
    IEnumerator Stage1()
    {
        MapObject[] objects = MapManager.FindObjectsOfKind(ProductionItem);
        if (objects.Length == 0)
            yield break;
        int step = 0;
        while (true)
        {
            if ((actionFlags & 1) != 0)
            {
                yield return StartCoroutine(FinishStage());
                // The next stage starts with the next director.
                while (true)
                    yield return null;
            }
            int mode = ProductionMode(objects);
            switch (step)
            {
                case 0:
                    if (mode == 1)
                        step = 5;
                    else if (mode == 2)
                        step = 7;
                    else
                    {
                        yield return StartCoroutine(ShowMessageWindow());
                        yield return StartCoroutine(ShowMessageAndWaitTap(MessageKey(1)));
                        yield return StartCoroutine(ShowMessageText(MessageKey(2)));
                        yield return StartCoroutine(PanCameraTo(GetCenter(objects)));
                        step = 1;
                    }
                    break;
                case 1:
                    targetB = 5;
                    targetA = ProductionItem;
                    yield return StartCoroutine(ShowArrows(objects, ObjectArrowOffset));
                    step = 2;
                    break;
                case 2:
                    if (currentScreen == 4)
                    {
                        yield return StartCoroutine(HideMessageWindow());
                        yield return StartCoroutine(HideArrows());
                        step = 3;
                    }
                    break;
                case 3:
                    targetB = 0;
                    targetA = ProductItem;
                    // Any other mode: keep waiting for the product list.
                    TownModeF list = TownModeBase.Current as TownModeF;
                    GameObject row = list != null ? list.FindPanel(ProductItem) : null;
                    if (row != null)
                    {
                        yield return StartCoroutine(ShowArrow(row.transform, new Vector3(-140f, -50f, -2f), 90));
                        step = 4;
                    }
                    break;
                case 4:
                    if (currentScreen == 0)
                    {
                        yield return StartCoroutine(HideArrow());
                        step = 5;
                    }
                    break;
                case 5:
                    yield return StartCoroutine(ShowMessageWindow());
                    yield return StartCoroutine(ShowMessageText(MessageKey(3)));
                    step = 6;
                    break;
                case 6:
                    if (mode == 0)
                        step = 0;
                    else if (mode == 2)
                        step = 7;
                    break;
                case 7:
                    yield return StartCoroutine(ShowMessageWindow());
                    yield return StartCoroutine(ShowMessageText(MessageKey(4)));
                    targetB = 7;
                    step = 8;
                    break;
                case 8:
                    if (mode == 0)
                        step = 0;
                    break;
            }
            yield return null;
        }
    }

    // Buying an item in the shop and placing it; placing it anywhere ends the stage.
    IEnumerator Stage2()
    {
        targetA = BoughtItem;
        int step = 0;
        while (true)
        {
            if (MapManager.FindObjectsOfKind(targetA).Length > 0)
            {
                yield return StartCoroutine(FinishStage());
                yield break;
            }
            switch (step)
            {
                case 0:
                    yield return StartCoroutine(ShowMessageWindow());
                    yield return StartCoroutine(ShowMessageText(MessageKey(5)));
                    step = 1;
                    break;
                case 1:
                    Transform first = transform, second = transform;
                    GameObject menuButton = GameObject.Find(GameNames.Objects.TutorialMenuButton);
                    MenuManager hub = MenuManager.Instance;
                    Transform shopButton = hub != null && hub.MenuRoot != null
                        ? GameObjectUtil.FindDescendant(hub.MenuRoot.transform, GameNames.Objects.TutorialShopButton) : null;
                    if (menuButton != null && shopButton != null)
                    {
                        first = menuButton.transform;
                        second = shopButton;
                    }
                    Vector3 above = new Vector3(0f, 70f, 0f);
                    yield return StartCoroutine(ShowArrow(first, above, 0));
                    yield return StartCoroutine(ShowArrow(second, above, 0));
                    targetB = 2;
                    step = 2;
                    break;
                case 2:
                    ShopController.CurrentCategory = 1;
                    ShopController.BuiltCategory = 1;
                    while (ShopController.Instance == null)
                        yield return null;
                    ShopController.Instance.FocusItem(BoughtItem);
                    if (currentScreen == 1)
                    {
                        yield return StartCoroutine(HideMessageWindow());
                        yield return StartCoroutine(HideArrow());
                        targetB = 0;
                        PlacementGridController.Direction = 1;
                        Camera view = worldCamera != null ? worldCamera.GetCachedCamera() : null;
                        if (view != null)
                            view.transform.localPosition = new Vector3(-544f, -160f, 0f);
                        step = 3;
                    }
                    break;
                case 3:
                    targetB = 0;
                    yield return StartCoroutine(ShowArrowOnShopItem(BoughtItem));
                    step = 4;
                    break;
                case 4:
                    if (currentScreen == 1)
                        step = 5;
                    break;
            }
            yield return null;
        }
    }

    // Steps 3 and 4 over a building's screen: its closing starts the guidance again, its
    // finish-now question takes the arrow away, and the arrow comes back when it goes.
    static int QuestionStep(int step, out bool hideArrow)
    {
        hideArrow = false;
        if (step == 4)
            return currentScreen != 3 ? 2 : 4;
        if (currentScreen == 0)
            return 0;
        hideArrow = currentScreen == 3;
        return hideArrow ? 4 : 3;
    }

    // Using the placed item: its construction screen and the finish-now question.
    IEnumerator Stage3()
    {
        MapObject[] objects = MapManager.FindObjectsOfKind(BoughtItem);
        if (objects.Length == 0)
            yield break;
        int step = 0;
        while (!(AnyInState(objects, 3, 4) && currentScreen == 0))
        {
            switch (step)
            {
                case 0:
                    targetB = 8;
                    yield return StartCoroutine(ShowMessageWindow());
                    yield return StartCoroutine(ShowMessageText(MessageKey(6)));
                    yield return StartCoroutine(ShowArrows(objects, ObjectArrowOffset));
                    step = 1;
                    break;
                case 1:
                    if (currentScreen == 5)
                    {
                        yield return StartCoroutine(HideMessageWindow());
                        yield return StartCoroutine(HideArrows());
                        step = 2;
                    }
                    break;
                case 2:
                    TownModeB mode = TownModeBase.Current as TownModeB;
                    if (mode != null)
                    {
                        Transform anchor = mode.TutorialAnchor != null ? mode.TutorialAnchor : mode.transform;
                        yield return StartCoroutine(ShowArrow(anchor, new Vector3(0f, 60f, -1f), 0));
                        step = 3;
                    }
                    break;
                default:
                    bool hide;
                    step = QuestionStep(step, out hide);
                    if (hide)
                        yield return StartCoroutine(HideArrow());
                    break;
            }
            yield return null;
        }
        yield return StartCoroutine(FinishStage());
        yield return StartCoroutine(ShowMessageWindow());
        for (int n = 7; n <= 11; n++)
            yield return StartCoroutine(ShowMessageAndWaitTap(MessageKey(n)));
        yield return StartCoroutine(HideMessageWindow());
        yield return StartCoroutine(Wait(1f));
    }

    // Routines the stage loop does not start.

    public IEnumerator Stage4()
    {
        MapObject[] objects = MapManager.FindObjectsOfKind(BoughtItem);
        if (objects.Length == 0)
            yield break;
        int step = 0;
        while (!(AnyInState(objects, 4, 4) && currentScreen == 0))
        {
            switch (step)
            {
                case 0:
                    targetB = 9;
                    yield return StartCoroutine(ShowMessageWindow());
                    yield return StartCoroutine(ShowMessageAndWaitTap(MessageKey(3)));
                    yield return StartCoroutine(HideMessageWindow());
                    yield return StartCoroutine(ShowArrows(objects, ObjectArrowOffset));
                    step = 1;
                    break;
                case 1:
                    if (currentScreen == 6)
                    {
                        yield return StartCoroutine(HideArrows());
                        step = 2;
                    }
                    break;
                case 2:
                    yield return StartCoroutine(ShowArrow(transform, new Vector3(365f, -190f, 0f), 0));
                    step = 3;
                    break;
                default:
                    bool hide;
                    step = QuestionStep(step, out hide);
                    if (hide)
                        yield return StartCoroutine(HideArrow());
                    break;
            }
            yield return null;
        }
        yield return StartCoroutine(FinishStage());
    }

    public IEnumerator Stage5()
    {
        MapObject[] objects = MapManager.FindObjectsOfKind(BoughtItem);
        if (objects.Length == 0)
            yield break;
        bool shown = false;
        while ((actionFlags & 4) == 0)
        {
            if (!shown)
            {
                targetB = 10;
                yield return StartCoroutine(ShowMessageWindow());
                yield return StartCoroutine(ShowMessageAndWaitTap(MessageKey(4)));
                yield return StartCoroutine(HideMessageWindow());
                yield return StartCoroutine(ShowArrows(objects, new Vector3(0f, 128f, -1f)));
                shown = true;
            }
            yield return null;
        }
        yield return StartCoroutine(FinishStage());
        yield return StartCoroutine(ShowMessageWindow());
        yield return StartCoroutine(ShowMessageAndWaitTap(MessageKey(8)));
        yield return StartCoroutine(HideMessageWindow());
        yield return StartCoroutine(Wait(1f));
    }

    public IEnumerator SkipToEnd()
    {
        do
            yield return StartCoroutine(AdvanceStage());
        while (UserData.TutorialStage < UserData.TutorialDone);
        End();
        UICamera.inputEnabled = true;
    }

    public IEnumerator DelayedFinish()
    {
        yield return null;
        yield return StartCoroutine(FinishStage());
    }
}
