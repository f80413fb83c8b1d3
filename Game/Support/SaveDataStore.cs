// The game's local save data. Until the save file lands, Save keeps the data in memory and
// counts its calls.
public static class SaveDataStore
{
    public static SaveData Data = new SaveData();
    public static int SaveCount;

    public static bool Save()
    {
        SaveCount++;
        return true;
    }
}

public class SaveData
{
    // The social accounts of this device's player.
    public SaveDataLinks Links = new SaveDataLinks();
    // The accounts (friends) the social sign-in found on the services.
    public SaveDataList Accounts = new SaveDataList();
}

// The player's links: an id and a display name per service.
public class SaveDataLinks
{
    public string TwitterLink1;
    public string TwitterLink2;
    public string FacebookLink1;
    public string FacebookLink2;

    public void SetTwitter(string id, string name)
    {
        TwitterLink1 = id;
        TwitterLink2 = name;
    }

    public void SetFacebook(string id, string name)
    {
        FacebookLink1 = id;
        FacebookLink2 = name;
    }

    public void ClearTwitter()
    {
        SetTwitter(null, null);
    }

    public void ClearFacebook()
    {
        SetFacebook(null, null);
    }
}
