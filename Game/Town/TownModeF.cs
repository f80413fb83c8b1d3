using RivizAdudiv;

// The product choice of shop buildings: one row per product.
public class TownModeF : TownModeBase
{
    public Transform grid;

    void Start()
    {
        TutorialController.currentScreen = 4;
    }

    public GameObject FindPanel(int productId)
    {
        return GameObjectUtil.FindItemRow(grid, productId);
    }
}
