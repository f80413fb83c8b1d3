using System.Collections.Generic;
using RivizAdudiv;

// The shop's entry points the town reaches; records them until the shop screen is built.
public class ShopController : MonoBehaviour
{
    public static readonly List<string> Opened = new List<string>();

    // The open shop screen; null while closed.
    public static ShopController Instance;
    // The category the shop opens on and the one whose list was built last.
    public static int CurrentCategory;
    public static int BuiltCategory = -1;
    // The built list: one row per item, named by the item's id text.
    public Transform list;
    int focusItemId;

    public int FocusItemId { get { return focusItemId; } }

    void Awake()
    {
        focusItemId = 0;
        Instance = this;
    }

    void Start()
    {
        TutorialController.currentScreen = 1;
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    public void FocusItem(int id)
    {
        focusItemId = id;
    }

    // The row of the item in the open shop's list; null while closed or not listed.
    public static GameObject FindItemRow(int itemId)
    {
        return Instance != null ? GameObjectUtil.FindItemRow(Instance.list, itemId) : null;
    }

    // The coin category: where a player short of coins is sent.
    public static void OpenCoinCategory()
    {
        Opened.Add("CoinCategory");
    }

    // The currency exchange category.
    public static void OpenExchangeCategory()
    {
        Opened.Add("ExchangeCategory");
    }
}
