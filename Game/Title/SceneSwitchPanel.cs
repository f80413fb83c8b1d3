using System.Globalization;
using RivizAdudiv;

// One area in the area switcher, in one of four looks: locked by level, buyable, under
// construction, open. A bought area builds for its row's time; the first refresh after the end
// completes it (command 29).
public class SceneSwitchPanel : MonoBehaviour
{
    public const int StateLocked = 1;
    public const int StateBuyable = 2;
    public const int StateBuilding = 3;
    public const int StateOpen = 4;
    public const string PicturePrefix = "area_picture_";
    public const string AreaNumberFormat = "D2";
    public const string AreaNamePrefix = "area_name_";
    public const string LevelKey = "area_level_needed";
    public const string RequiredLevelKey = "area_required_level";
    public const string OneAtATimeKey = "area_one_at_a_time";
    public const string ShortBKey = "area_short_b";
    public const string ShortAKey = "area_short_a";
    public const string ConfirmKey = "area_build_confirm";
    public const string HourUnit = "h";
    public const string MinuteUnit = "m";
    public const string SecondUnit = "s";
    public const int QueueFlag = 1000;
    const int Pressed = 1;
    const int Dragging = 2;

    public GameObject openEffectPrefab;
    public GameObject currentMarker;
    public GameObject lockedHidden;
    public GameObject priceGroup;
    public GameObject firstCounterIcon;
    public GameObject secondCounterIcon;
    public GameObject extraHidden;
    public UIPositionControl progressBar;
    public SysFontLabel remainingLabel;
    public SysFontLabel levelLabel;
    public SysFontLabel priceLabel;
    public SysFontLabel durationLabel;
    public UIAtlasWidget picture;
    public AreaRow row;
    public SceneSwitchController controller;
    public int touchState;
    public int shownState;
    public int areaNumber;

    GameObject openEffect;

    LumNetMsg91 Status { get { return controller != null ? controller.status : null; } }

    public void Setup(AreaRow areaRow, SceneSwitchController owner)
    {
        row = areaRow;
        controller = owner;
        openEffect = null;
        areaNumber = row != null ? row.area : 0;
        Refresh();
    }

    public static int StateOf(bool visitedTown, bool unlocked, int building, int area, int level, int requiredLevel)
    {
        if (visitedTown || unlocked)
            return StateOpen;
        if (building == area)
            return StateBuilding;
        return level >= requiredLevel ? StateBuyable : StateLocked;
    }

    public int GetState()
    {
        LumNetMsg91 status = Status;
        bool unlocked = controller != null && controller.IsUnlocked(areaNumber);
        return StateOf(MapManager.IsVisitedTown(), unlocked, status != null ? status.level_value_9 : 0, areaNumber,
                       status != null ? status.level : 0, row != null ? row.requiredLevel : 0);
    }

    // How far a construction is, within 0..1; one with no length (or an end before its start) is done.
    public static float Progress(long now, long start, long end)
    {
        if (end <= start)
            return 1.0f;
        return Mathf.Clamp01((float)(now - start) / (end - start));
    }

    public static long Remaining(long now, long end)
    {
        return end - now > 0 ? end - now : 0;
    }

    public static string DurationText(long seconds)
    {
        long h = seconds / 3600, m = seconds % 3600 / 60, r = seconds % 60;
        string text = "";
        if (h != 0)
            text += h.ToString(CultureInfo.InvariantCulture) + HourUnit;
        if (m != 0)
            text += m.ToString(CultureInfo.InvariantCulture) + MinuteUnit;
        if (r != 0)
            text += r.ToString(CultureInfo.InvariantCulture) + SecondUnit;
        return text;
    }

    void Update()
    {
        Refresh();
    }

    public void Refresh()
    {
        int state = GetState();
        if (state != shownState)
        {
            shownState = state;
            Redraw();
        }
        CheckConstruction();
        LumNetMsg91 status = Status;
        long now = TimeUtil.GetServerNow();
        long start = status != null ? status.level_value_10 : 0, end = status != null ? status.level_value_11 : 0;
        if (progressBar != null)
            progressBar.SetValue(Progress(now, start, end));
        if (remainingLabel != null)
            remainingLabel.SetText(DurationText(Remaining(now, end)));
    }

    static void Hide(GameObject target)
    {
        if (target != null)
            target.SetActive(false);
    }

    static void Hide(Component target)
    {
        if (target != null)
            target.gameObject.SetActive(false);
    }

    static void ActivateTree(GameObject target)
    {
        target.SetActive(true);
        foreach (Transform child in target.transform)
            ActivateTree(child.gameObject);
    }

    void Redraw()
    {
        ActivateTree(gameObject);
        if (currentMarker != null && areaNumber != MapManager.CurrentArea)
            currentMarker.SetActive(false);
        if (picture != null)
        {
            picture.SetSpriteName(PicturePrefix + (areaNumber + 1).ToString(AreaNumberFormat, CultureInfo.InvariantCulture));
            picture.SnapToPixels();
        }
        switch (shownState)
        {
            case StateLocked:
                if (picture != null)
                    picture.enabled = false;
                Hide(lockedHidden);
                if (levelLabel != null)
                    levelLabel.SetText(TextFormat.Of(RequiredLevelKey, row != null ? row.requiredLevel : 0));
                break;
            case StateBuyable:
                Hide(priceGroup);
                Hide(progressBar);
                Hide(remainingLabel);
                bool paidInB = row != null && row.priceB != 0;
                Hide(paidInB ? firstCounterIcon : secondCounterIcon);
                if (priceLabel != null)
                    priceLabel.SetText((row == null ? 0 : paidInB ? row.priceB : row.priceA).ToString(CultureInfo.InvariantCulture));
                if (durationLabel != null)
                    durationLabel.SetText(DurationText(row != null ? row.buildSeconds : 0));
                break;
            case StateBuilding:
                Hide(durationLabel);
                Hide(priceLabel);
                Hide(firstCounterIcon);
                Hide(secondCounterIcon);
                Hide(priceGroup);
                break;
            case StateOpen:
                Hide(lockedHidden);
                Hide(priceGroup);
                break;
        }
        Hide(extraHidden);
    }

    void CheckConstruction()
    {
        LumNetMsg91 status = Status;
        if (shownState != StateBuilding || status == null || Remaining(TimeUtil.GetServerNow(), status.level_value_11) > 0)
            return;
        UICamera.inputEnabled = false;
        FinishTimerRequest done = (FinishTimerRequest)LumNetRequestTable.Create((int)LumNetCommand.FinishTimer);
        done.timer_id = (uint)areaNumber;
        done.time = unchecked((uint)TimeUtil.GetServerNow());
        done.Send((failed, response) => UICamera.inputEnabled = true, QueueFlag);
        if (openEffectPrefab != null)
        {
            openEffect = (GameObject)Instantiate(openEffectPrefab);
            openEffect.transform.parent = transform;
            openEffect.transform.localPosition = new Vector3(0.0f, 0.0f, -10.0f);
            openEffect.transform.localRotation = Quaternion.Euler(0.0f, 180.0f, 0.0f);
        }
        SoundPlayer.PlaySe(8);
        status.level_value_9 = 0;
        status.flag_bits |= 1u << ((areaNumber - 1) & 31);
    }

    void PressChanged(bool pressed)
    {
        OnPress(pressed);
    }

    void Dragged(Vector2 delta)
    {
        OnDrag();
    }

    public void OnDrag()
    {
        touchState |= Dragging;
    }

    public void OnPress(bool pressed)
    {
        if (pressed)
        {
            touchState = Pressed;
            return;
        }
        if (touchState != Pressed)
            return;
        switch (shownState)
        {
            case StateLocked:
                SoundPlayer.PlaySe(1);
                ResourceDialogs.ShowMessage(TextFormat.Of(LevelKey, row != null ? row.requiredLevel : 0), null, false);
                break;
            case StateBuyable:
                OfferConstruction();
                break;
            case StateOpen:
                bool direct = controller != null && controller.mode == 1;
                MenuManager.DirectChange = direct;
                SceneSwitchController.SwitchArea(areaNumber, direct);
                break;
        }
    }

    void OfferConstruction()
    {
        LumNetMsg91 status = Status;
        LumNetMsg73 wallet = UserData.Code1Data;
        if (status != null && status.level_value_9 != 0)
        {
            SoundPlayer.PlaySe(1);
            ResourceDialogs.ShowMessageByKey(OneAtATimeKey, null, false);
            return;
        }
        if (row.priceB > 0 && (wallet == null || wallet.count_b < row.priceB))
        {
            SoundPlayer.PlaySe(1);
            ResourceDialogs.ShowMessageByKey(ShortBKey, null, false);
            return;
        }
        if (row.priceA > 0 && (wallet == null || wallet.count_a < row.priceA))
        {
            SoundPlayer.PlaySe(1);
            ResourceDialogs.ShowMessageByKey(ShortAKey, null, false);
            return;
        }
        SoundPlayer.PlaySe(2);
        string name = TextFormat.Text(AreaNamePrefix + areaNumber.ToString(AreaNumberFormat, CultureInfo.InvariantCulture));
        ResourceDialogs.ShowConfirm(TextFormat.Of(ConfirmKey, name), StartConstruction, null, false);
    }

    void StartConstruction()
    {
        LumNetMsg91 status = Status;
        long start = TimeUtil.GetServerNow();
        if (status != null)
        {
            status.level_value_9 = (short)areaNumber;
            status.level_value_10 = unchecked((int)start);
            status.level_value_11 = unchecked((int)(start + row.buildSeconds));
        }
        TimerParams request;
        if (row.priceB > 0)
        {
            request = (TimerParams)LumNetRequestTable.Create((int)LumNetCommand.StartTimerPaid);
            UserStatus.ChargeB(row.priceB);
        }
        else
        {
            request = (TimerParams)LumNetRequestTable.Create((int)LumNetCommand.StartTimer);
            UserStatus.ChargeA(row.priceA);
        }
        request.timer_id = (uint)areaNumber;
        request.time = unchecked((uint)start);
        request.Send(null, QueueFlag);
    }
}
