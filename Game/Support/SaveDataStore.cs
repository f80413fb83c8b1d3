using System;
using System.IO;
using System.Security.Cryptography;

// The one live save-data tree and its file: one file per account id, the tree's JSON text under
// the save key's cipher.
public static class SaveDataStore
{
    const string FolderText = "LumSave";

    public static SaveData Data = new SaveData();
    public static bool Loaded;
    public static int Id;
    // Calls of Save, for the screens' tests.
    public static int SaveCount;

    static string folder;

    // Made on first use, beside the other data of the game.
    public static string Folder
    {
        get
        {
            if (folder == null)
            {
                string path = FilePaths.GetDataPath() + "/" + TextUtil.HashName(FolderText);
                if (!Directory.Exists(path))
                    Directory.CreateDirectory(path);
                folder = path;
            }
            return folder;
        }
    }

    public static string GetFilePath()
    {
        return Folder + "/" + TextUtil.HashName(Id.ToString(System.Globalization.CultureInfo.InvariantCulture));
    }

    public static void CreateNew(int id)
    {
        Id = id;
        Data = new SaveData();
        Loaded = true;
        Save();
    }

    // False when there is no file for the id, or it does not read: the tree is then unchanged,
    // and the next Save writes it whole. A damaged file is logged, never raised, so it cannot stop
    // a start.
    public static bool Load(int id)
    {
        Id = id;
        Loaded = true;
        try
        {
            byte[] plain = SecureFile.ReadText(GameConfig.SaveKeyText, GetFilePath());
            if (plain == null)
                return false;
            if (!Data.FromBytes(plain))
            {
                LogUtil.LogWarning("SaveDataStore: the save file of account " + id + " holds no save data");
                return false;
            }
            return true;
        }
        catch (Exception error) when (error is CryptographicException || error is IOException ||
                                      error is UnauthorizedAccessException || error is ArgumentException)
        {
            LogUtil.LogWarning("SaveDataStore: the save file of account " + id + " does not read: " + error.Message);
            return false;
        }
    }

    // Nothing is written until Load or CreateNew chose the account.
    public static bool Save()
    {
        SaveCount++;
        if (!Loaded)
            return false;
        SecureFile.WriteText(Data.ToBytes(), GameConfig.SaveKeyText, GetFilePath());
        return true;
    }
}
