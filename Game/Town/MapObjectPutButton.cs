using System;
using RivizAdudiv;

// The store screen: a tap on a town object puts it back into the storage, busy ones after a
// question. Also the store operation the placement screen offers.
public class MapObjectPutButton : MapObjectTapScreen
{
    const int StoreCommand = 59;

    protected override void OnObjectTapped(MapObject o)
    {
        ConfirmStore(o.GetPackedCell(), null, null);
    }

    // The screen is the hub's panel R: opening that panel again would only bring the screen back,
    // so it closes as the hub's other screens do and the town shows again.
    public void OnCloseButton()
    {
        SoundPlayer.PlaySe(1);
        Destroy(gameObject);
        MenuManager.UpdateMenuStateIfPresent();
    }

    // Refusals only sound (and for the last two say why); the cancelled callback is for a no.
    public static void ConfirmStore(int packedCell, Action done, Action cancelled)
    {
        MapObjectPutList.Item record = MapObjectPutList.FindAtCell(packedCell);
        MapObjectInfo.Item kind = record != null ? MapObjectInfo.FindItem(record.Id) : null;
        if (kind == null)
        {
            SoundPlayer.PlaySe(1);
            return;
        }
        if (kind.Column8 == 1)
        {
            SoundPlayer.PlaySe(1);
            ResourceDialogs.ShowMessageByKey(GameNames.Placement.NeverStorableKey, null, false);
            return;
        }
        string question = null;
        switch (record.State)
        {
            case 1:
                SoundPlayer.PlaySe(1);
                ResourceDialogs.ShowMessageByKey(GameNames.Placement.UnderConstructionKey, null, false);
                return;
            case 4:
                question = GameNames.Placement.StoreReadyKey;
                break;
            case 6:
            case 7:
                question = GameNames.Placement.StoreProducingKey;
                break;
        }
        if (question == null)
        {
            SoundPlayer.PlaySe(0);
            StoreNow(record, done);
            return;
        }
        SoundPlayer.PlaySe(2);
        ResourceDialogs.ShowConfirmByKey(question, () => StoreNow(record, done), delegate
        {
            if (cancelled != null)
                cancelled();
        }, false);
    }

    public static void StoreNow(MapObjectPutList.Item record, Action done)
    {
        SendStore(record.Id, record.GetPackedCell());
        PlacementCounter.Increment(record.Id);
        MapObject o = MapManager.FindObjectAtPackedCell(record.GetPackedCell());
        if (o == null)
            MapObjectPutList.Remove(record);
        else
        {
            MapManager.RemoveFromTotals(o);
            MapManager.RemoveMapObject(o);
        }
        if (done != null)
            done();
    }

    public static void SendStore(int kindId, int packedCell)
    {
        StoreObjectRequest request = (StoreObjectRequest)LumNetRequestTable.Create(StoreCommand);
        request.object_id = unchecked((uint)kindId);
        request.cell = packedCell;
        request.time = unchecked((uint)TimeUtil.GetServerNow());
        request.Send(null, MapObject.QueueOrder);
    }
}
