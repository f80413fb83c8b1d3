using System.Collections.Generic;
using RivizAdudiv;

// The menu hub's entry points the town objects open; each records its object until the
// screens are built.
public class MenuManager : MonoBehaviour
{
    public static MenuManager Instance;
    // The argument-table key under which a scene asks the town for a screen (a boxed ScreenKind).
    public static readonly string NavigatorKey = "MenuScreen";

    public enum ScreenKind { None = 0, Shop = 1, ShopCoins = 2, ShopExchange = 3 }
    public List<string> Opened = new List<string>();
    public MapObject LastObject;

    void Awake() { Instance = this; }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    void Record(string screen, MapObject o)
    {
        Opened.Add(screen);
        LastObject = o;
    }

    public void OpenObjectScreenA(MapObject o) { Record("ObjectScreenA", o); }
    public void OpenObjectScreenB(MapObject o) { Record("ObjectScreenB", o); }
    public void OpenModeEPanel(MapObject o) { Record("ModeEPanel", o); }
    public void OpenBatchScreenFor(MapObject o) { Record("BatchScreen", o); }
    public void OpenModeDPanel(MapObject o) { Record("ModeDPanel", o); }
    public void OpenModePanel(int mode) { Opened.Add("ModePanel " + mode); }

    // The character screen of a tapped balloon; nothing without the hub.
    public static void OpenCharacterScreen(CharacterObject character)
    {
        if (Instance != null && character != null && character.Row != null)
            Instance.Opened.Add("CharacterScreen " + character.Row.id.ToString("X"));
    }

    // The hub's panels and its state refresh after a town change.
    public void UpdateMenuState() { Opened.Add("MenuState"); }
    public void OpenPanelQ() { Opened.Add("PanelQ"); }
    public void OpenPanelR() { Opened.Add("PanelR"); }

    // Every screen calls it when it closes.
    public static void UpdateMenuStateIfPresent()
    {
        if (Instance != null)
            Instance.UpdateMenuState();
    }
}
