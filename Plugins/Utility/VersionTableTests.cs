using System;
using NUnit.Framework;

[TestFixture]
public class VersionTableTests
{
    [Test]
    public void FourEntriesZeroUntilSetAndAnIndexPastThemRaises()
    {
        try
        {
            for (int i = 0; i < 4; ++i)
                Assert.AreEqual(0, VersionTable.Get(i));
            VersionTable.Set(3, 42);
            Assert.AreEqual(42, VersionTable.Get(3));
            Assert.AreEqual(0, VersionTable.Get(2));
            Assert.Throws<IndexOutOfRangeException>(() => VersionTable.Get(4));
            Assert.Throws<IndexOutOfRangeException>(() => VersionTable.Get(-1));
        }
        finally
        {
            VersionTable.Set(3, 0);
        }
    }
}
