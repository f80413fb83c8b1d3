#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Classes/ScopedEAGLContext.h"

namespace
{
    std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    class RecordingContext : public GraphicsContext
    {
    public:
        RecordingContext(const char* name, bool accepts = true)
            : m_Name(name)
            , m_Accepts(accepts) {}

    protected:
        bool MakeCurrent() override
        {
            Calls().push_back(std::string("current ") + m_Name);
            return m_Accepts;
        }
        void ReleaseCurrent() override { Calls().push_back(std::string("release ") + m_Name); }

    private:
        const char* m_Name;
        bool m_Accepts;
    };
}

TEST(ScopedEAGLContext, MakesItsContextCurrentAndRestoresTheOneItFound)
{
    Calls().clear();
    RecordingContext main("main"), other("other");
    {
        ScopedEAGLContext outer(&main);
        EXPECT_EQ(&main, GraphicsContext::GetCurrent());
        {
            ScopedEAGLContext same(&main);
            ScopedEAGLContext none(nullptr);
        }
        {
            ScopedEAGLContext inner(&other);
            EXPECT_EQ(&other, GraphicsContext::GetCurrent());
        }
        EXPECT_EQ(&main, GraphicsContext::GetCurrent());
    }
    EXPECT_EQ(nullptr, GraphicsContext::GetCurrent());
    const std::vector<std::string> expected = { "current main", "current other", "current main", "release main" };
    EXPECT_EQ(expected, Calls()) << "the same context, or none, is not made current again";
}

TEST(ScopedEAGLContext, AContextThatRefusesLeavesTheCurrentOne)
{
    Calls().clear();
    RecordingContext main("main"), lost("lost", false);
    ASSERT_TRUE(GraphicsContext::SetCurrent(&main));
    {
        ScopedEAGLContext scope(&lost);
        EXPECT_EQ(&main, GraphicsContext::GetCurrent());
    }
    EXPECT_EQ(&main, GraphicsContext::GetCurrent());
    GraphicsContext::SetCurrent(nullptr);
    EXPECT_EQ(std::vector<std::string>({ "current main", "current lost", "release main" }), Calls());
}
