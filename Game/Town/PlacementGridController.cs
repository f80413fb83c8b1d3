using System.Collections.Generic;
using RivizAdudiv;

// The placement grid's entry points the town reaches; records the objects it is given until
// the grid itself is built.
public class PlacementGridController : MonoBehaviour
{
    public static List<MapObjectPutList.Item> MovesBegun = new List<MapObjectPutList.Item>();

    public static List<present_info> PresentsBegun = new List<present_info>();

    public static void BeginMove(MapObjectPutList.Item item)
    {
        MovesBegun.Add(item);
    }

    // The present box hands over an item present; the town books it once placed.
    public static void BeginPresent(present_info present)
    {
        PresentsBegun.Add(present);
    }
}
