// The running login bonus as the server reported it: the campaign, the stamps collected, the
// last day shared on each of the three share channels and whether a stamp is waiting.
public class LoginBonusState
{
    public int campaign_id;
    public int stamp_count;
    public int shared_day_1;
    public int shared_day_2;
    public int shared_day_3;
    public int new_stamp;

    // Channels 1 to 3; any other channel has never shared.
    public int GetSharedDay(int channel)
    {
        switch (channel)
        {
            case 1: return shared_day_1;
            case 2: return shared_day_2;
            case 3: return shared_day_3;
            default: return 0;
        }
    }

    public void SetSharedDay(int channel, int day)
    {
        switch (channel)
        {
            case 1: shared_day_1 = day; break;
            case 2: shared_day_2 = day; break;
            case 3: shared_day_3 = day; break;
        }
    }
}
