using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// One day cell of the login bonus card: the day, its frame, the first reward's icon and the
// stamp once collected. Tapping it opens the day's reward detail.
public class PopupAnimation : MonoBehaviour
{
    public const string StampClip = "Stamp";
    public const string NewCellClip = "NewCell";
    public const string NormalFrame = "frame_normal";
    public const string SpecialFrame = "frame_special";
    public const string FutureFrame = "frame_future";

    public SysFontLabel dayLabel;
    public UIAtlasWidget frame;
    public UIAtlasWidget icon;
    public GameObject stamp;
    public Animation cellAnimation;
    public Color normalColor = Color.white;
    public Color specialColor = Color.white;
    public Color futureColor = Color.white;

    public PopupController owner;
    public tm_login_bonus_item_info_list row;
    public int day;
    public bool nextDay;
    // Set once the cell is switched off: an icon still waiting for the atlas stays as it is.
    public bool iconSkipped;

    public void Setup(tm_login_bonus_item_info_list row, int day, PopupController owner)
    {
        this.row = row;
        this.day = day;
        this.owner = owner;
    }

    int Stamps { get { return UserData.LoginBonusData != null ? UserData.LoginBonusData.stamp_count : 0; } }

    void Start()
    {
        iconSkipped = false;
        if (dayLabel != null)
            dayLabel.SetText(day.ToString(CultureInfo.InvariantCulture));
        if (icon != null)
            icon.enabled = false;
        if (UserData.LoginBonusData != null && stamp != null)
        {
            int daily = owner != null && owner.kind == PopupController.PopupKind.DailyAward ? 1 : 0;
            stamp.SetActive(day <= Stamps - daily);
        }
        ShowFrame();
        ShowIcon();
        if (nextDay)
            PlayNewCell();
    }

    void OnDisable()
    {
        iconSkipped = true;
    }

    void ShowFrame()
    {
        int d = owner != null && owner.bonusRow != null ? owner.bonusRow.column_4 : 0;
        string sprite;
        Color color;
        if (day > d)
        {
            sprite = FutureFrame;
            color = futureColor;
        }
        else if (row == null || LoginBonusReward.Rank(row) < LoginBonusReward.SpecialRank)
        {
            sprite = NormalFrame;
            color = normalColor;
        }
        else
        {
            sprite = SpecialFrame;
            color = specialColor;
        }
        if (frame != null)
            frame.SetSpriteName(sprite);
        if (dayLabel != null)
            dayLabel.SetColor(color);
    }

    void ShowIcon()
    {
        int type = row != null ? LoginBonusReward.FirstType(row) : LoginBonusReward.None;
        if (type == LoginBonusReward.None || icon == null)
            return;
        if (type == LoginBonusReward.Item)
        {
            StartCoroutine(LoginBonusReward.LoadItemIcon(owner, icon, LoginBonusReward.ItemId(row), () => iconSkipped));
            return;
        }
        icon.enabled = true;
        icon.SetSpriteName(LoginBonusReward.AmountIcon(type));
    }

    void PlayNewCell()
    {
        if (cellAnimation == null)
            return;
        cellAnimation.enabled = true;
        gameObject.SetActive(true);
        if (stamp != null)
            stamp.SetActive(Stamps >= day);
        cellAnimation.Stop();
        cellAnimation.Play(NewCellClip);
    }

    // The stamp pressed onto the cell; ends when its clip has played.
    public IEnumerator PlayStamp()
    {
        if (cellAnimation != null)
        {
            cellAnimation.enabled = true;
            cellAnimation.Stop();
        }
        yield return null;
        if (cellAnimation != null)
            cellAnimation.Play(StampClip);
        yield return null;
        if (stamp != null)
            stamp.SetActive(true);
        while (cellAnimation != null && cellAnimation.enabled && cellAnimation.isPlaying)
            yield return null;
    }

    // The cell's button.
    public void OnCellTap()
    {
        if (owner != null && row != null)
            owner.ShowDetail(row);
    }
}
