using System.Collections.Generic;
using RivizAdudiv;

// The shop's entry points the town reaches; records them until the shop screen is built.
public class ShopController : MonoBehaviour
{
    public static readonly List<string> Opened = new List<string>();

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
