namespace RivizAdudiv
{
    // Lets a class prepare its fields before the engine stores them and after it restored them.
    public interface ISerializationCallbackReceiver
    {
        void OnBeforeSerialize();
        void OnAfterDeserialize();
    }
}
