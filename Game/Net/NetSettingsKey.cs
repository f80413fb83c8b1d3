// The ten version numbers of a settings record. The names are part of the master data's
// addresses and folder, so they never change.
public enum NetSettingsKey
{
    MasterData = 0,
    ClientData = 1,
    PackageSet = 2,
    CharaSet = 3,
    EventData = 4,
    TownSet = 5,
    QueueForm = 6,
    SoundSet = 7,
    AppRevision = 8,
    Spare = 9,
}
