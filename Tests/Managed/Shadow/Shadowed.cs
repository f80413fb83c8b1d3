namespace DurozTests
{
    public static class Shadowed
    {
        public static string Where()
        {
            return "TestShadow";
        }
    }

    public static class OnlyInShadow
    {
        public static string Where()
        {
            return "TestShadow";
        }
    }
}
