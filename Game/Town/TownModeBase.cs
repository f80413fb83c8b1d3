using System;
using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

// The modal screens of the town: one at a time, in front of a map that no longer follows
// touches. A mode blocks taps on the map with its root's collider and eases the map camera so
// that its target stays in view beside it.
public class TownModeBase : MonoBehaviour
{
    public const int MapLayer = 9;
    // The target sits this far left of and below the screen centre, beside the mode's panel.
    public static readonly Vector3 FollowOffset = new Vector3(-160f, -48f, 0f);
    public const float FollowStep = 0.1f;

    // Bits of an entry's availability.
    public const int Locked = 1;
    public const int MoneyShort = 2;
    public const int CoinsShort = 4;

    public static TownModeBase Current;

    public GameObject FramePrefab;
    public UICamera MapUiCamera;
    public bool IsClosed;

    static Action s_OpenShop;
    static Action s_Decline;

    protected virtual void Awake()
    {
        IsClosed = false;
        if (Current == null)
            Current = this;
        else
            Destroy(gameObject);
        BoxCollider blocker = GetComponent<BoxCollider>();
        if (blocker != null)
        {
            Vector2 design = ScreenSetup.EffectiveDesignSize();
            blocker.size = new Vector3(design.x, design.y, 0f);
        }
        CameraController.InputEnabled = false;
        MapUiCamera = UICamera.FindForLayer(MapLayer);
    }

    protected virtual void OnDestroy()
    {
        IsClosed = true;
        if (ReferenceEquals(Current, this))
            Current = null;
    }

    public void Close()
    {
        Destroy(gameObject);
        CameraController.InputEnabled = true;
        MenuManager.UpdateMenuStateIfPresent();
    }

    public virtual void OnCloseButton()
    {
        if (TutorialController.IsRunning)
            return;
        SoundPlayer.PlaySe(1);
        Close();
    }

    public void OnBackButton() { OnCloseButton(); }

    // The shop takes the player and the UI input from here.
    public void CloseAndOpenShop()
    {
        Destroy(gameObject);
        ShopController.OpenCoinCategory();
    }

    public void AttachFrame()
    {
        if (FramePrefab == null)
            return;
        GameObject frame = Instantiate(FramePrefab) as GameObject;
        if (frame != null)
            frame.transform.parent = transform;
    }

    // One frame of a timer screen: time left and progress, and the price label when the price
    // changed; gives the price now shown.
    protected static int ShowTimer(SysFontLabel timeLabel, UIPositionControl bar, int left, float progress,
        SysFontLabel priceLabel, int shownPrice, int price)
    {
        SpeedUp.SetText(timeLabel, FormatTime(left));
        if (bar != null)
            bar.SetValue(progress);
        if (price != shownPrice)
            SpeedUp.SetText(priceLabel, price.ToString());
        return price;
    }

    // Hours, minutes and seconds, each left out when zero.
    public static string FormatTime(int seconds)
    {
        int h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
        string text = "";
        if (h != 0)
            text += h.ToString(GameNames.Modes.TimeNumberFormat, CultureInfo.InvariantCulture) + GameNames.Modes.HoursUnit;
        if (m != 0)
            text += m.ToString(GameNames.Modes.TimeNumberFormat, CultureInfo.InvariantCulture) + GameNames.Modes.MinutesUnit;
        if (s != 0)
            text += s.ToString(GameNames.Modes.TimeNumberFormat, CultureInfo.InvariantCulture) + GameNames.Modes.SecondsUnit;
        return text;
    }

    // True when the entry may be taken; otherwise the player hears or reads why not.
    public static bool CheckAvailability(int flags)
    {
        if ((flags & Locked) != 0)
        {
            SoundPlayer.PlaySe(1);
            return false;
        }
        if ((flags & CoinsShort) != 0)
        {
            AskForCoins(null);
            return false;
        }
        if ((flags & MoneyShort) != 0)
        {
            ResourceDialogs.ShowMessageByKey(GameNames.Modes.MoneyShortKey, null, false);
            SoundPlayer.PlaySe(1);
            return false;
        }
        if (flags == 0)
        {
            SoundPlayer.PlaySe(0);
            return true;
        }
        SoundPlayer.PlaySe(1);
        return false;
    }

    // The coins-short question: yes leaves the open mode for the shop's coins.
    public static ConfirmDialog AskForCoins(Action onNo)
    {
        if (s_OpenShop == null)
            s_OpenShop = OpenShopFromCurrent;
        if (s_Decline == null)
            s_Decline = delegate { };
        ConfirmDialog dialog = ResourceDialogs.ShowConfirmByKey(GameNames.Modes.CoinsShortKey, s_OpenShop, onNo ?? s_Decline, false);
        SoundPlayer.PlaySe(1);
        return dialog;
    }

    static void OpenShopFromCurrent()
    {
        if (Current != null)
            Current.CloseAndOpenShop();
    }

    public Vector3 OffsetInScreen(Vector3 world, Vector3 screenOffset)
    {
        Camera view = MapView();
        if (view == null)
            return world;
        Vector3 screen = view.WorldToScreenPoint(world) - screenOffset;
        return view.ScreenToWorldPoint(screen);
    }

    public void StepCameraToward(Vector3 target)
    {
        Camera view = MapView();
        if (view == null)
            return;
        Transform t = view.transform;
        Vector3 p = t.localPosition;
        t.localPosition = new Vector3(p.x + (target.x - p.x) * FollowStep, p.y + (target.y - p.y) * FollowStep, p.z);
    }

    public void FollowTarget(Vector3 position)
    {
        StepCameraToward(CameraController.ClampPosition(OffsetInScreen(position, FollowOffset)));
    }

    Camera MapView()
    {
        return MapUiCamera != null ? MapUiCamera.GetCachedCamera() : null;
    }

    // The mode's icon atlas: asked once at start, kept as a child of the mode.
    protected void LoadIconAtlas(string atlasName)
    {
        AppRoot root = AppRoot.Instance;
        BundleSetLoader loader = (object)root != null ? root.IconLoader : null;
        if (loader == null)
        {
            LogUtil.LogWarning(GetType().Name + ": no icon loader for " + atlasName);
            return;
        }
        loader.LoadAsset(atlasName + GameConfig.AssetSuffix, OnIconAtlasLoaded);
    }

    public void OnIconAtlasLoaded(Object asset, bool failed)
    {
        if (failed || asset == null || IsClosed)
            return;
        GameObject copy = Instantiate(asset) as GameObject;
        if (copy == null)
            return;
        copy.transform.parent = transform;
        OnIconAtlas(copy.GetComponent<UISpriteAtlas>());
    }

    protected virtual void OnIconAtlas(UISpriteAtlas atlas) { }

    // A picture made from the loaded atlas: snapped, doubled, then fitted back into its size.
    public static void ShowPicture(UIAtlasWidget picture, UISpriteAtlas atlas, string spriteName)
    {
        if (picture == null)
            return;
        picture.SetAtlas(atlas);
        picture.SetSpriteName(spriteName);
        picture.SnapToPixels();
        Transform place = picture.transform;
        Vector3 noted = place.localScale;
        GameObjectUtil.DoubleScaleXY(place);
        GameObjectUtil.FitScale(noted.x, noted.y, place);
    }

    // Waits until the owner's atlas arrived, then names the sprite from it.
    public static IEnumerator IconLoaderCoroutine(Func<UISpriteAtlas> atlas, UIAtlasWidget sprite, string spriteName, bool fitBack)
    {
        while (atlas() == null)
            yield return null;
        if (sprite == null)
            yield break;
        sprite.enabled = true;
        sprite.SetAtlas(atlas());
        sprite.SetSpriteName(spriteName);
        Transform place = sprite.transform;
        Vector3 noted = place.localScale;
        GameObjectUtil.DoubleScaleXY(place);
        if (fitBack)
            GameObjectUtil.FitScale(noted.x, noted.y, place);
    }
}

// The press of a list entry: a release is a tap only when no drag came between.
public static class EntryPress
{
    public const int Pressed = 1;
    public const int Dragged = 2;

    public static bool Tapped(ref int state, bool pressed)
    {
        if (pressed)
        {
            state = Pressed;
            return false;
        }
        if (state != Pressed)
            return false;
        state = 0;
        return true;
    }
}
