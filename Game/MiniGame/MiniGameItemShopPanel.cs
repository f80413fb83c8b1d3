using RivizAdudiv;

// The item shop over the game: the items it offers, in order; a tap closes it.
public class MiniGameItemShopPanel : MonoBehaviour
{
    int[] itemIds = new int[0];

    public int[] ItemIds { get { return (int[])itemIds.Clone(); } }

    public void SetItemIds(int[] ids)
    {
        itemIds = ids != null ? (int[])ids.Clone() : new int[0];
    }

    public void OnClick()
    {
        Destroy(gameObject);
    }
}
