namespace RivizAdudiv
{
    public sealed class WaitForSeconds : YieldInstruction
    {
#pragma warning disable 414
        // Read by the engine's coroutine scheduler.
        float m_Seconds;
#pragma warning restore 414

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }
}
