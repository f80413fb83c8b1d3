// The plugin message queue through a recording deliverer: arrival order across threads,
// messages queued during a drain, the drain's bound, the console lines and argument copies.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "Classes/SendMessageQueue.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    struct Delivered
    {
        std::string object;
        std::string method;
        std::string text;
        int type;
    };

    std::vector<Delivered>* gDelivered = nullptr;
    // What the deliverer answers, and a message a receiver queues in reply.
    MessageDeliveryResult gAnswer = kMessageDelivered;
    bool gRequeue = false;

    MessageDeliveryResult Record(const char* objectName, const char* methodName, const MessageArgument& argument)
    {
        gDelivered->push_back(Delivered{ objectName, methodName, argument.string.c_str(), argument.type });
        if (gRequeue)
            QueueSendMessage(objectName, methodName, "again");
        else if (std::string(methodName) == "Reply")
            QueueSendMessage(objectName, "Answer", "from the receiver");
        else if (std::string(methodName) == "ReplyFromAThread")
        {
            // The receiver waits for a thread that queues: the drain must not hold the queue.
            std::thread worker([objectName]() { QueueSendMessage(objectName, "Answer", "from a thread"); });
            worker.join();
        }
        return gAnswer;
    }

    class SendMessageQueueTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            gDelivered = &m_Delivered;
            gAnswer = kMessageDelivered;
            gRequeue = false;
            SetMessageDelivererForTesting(&Record);
            // Leftovers of an earlier test go first.
            SendMessage(GetSendMessageQueue());
            m_Delivered.clear();
        }
        void TearDown() override
        {
            gRequeue = false;
            SendMessage(GetSendMessageQueue());
            SetMessageDelivererForTesting(nullptr);
            gDelivered = nullptr;
        }
        std::vector<Delivered> m_Delivered;
    };
}

TEST_F(SendMessageQueueTest, NothingArrivesBeforeTheDrainThenAllInQueueingOrder)
{
    QueueSendMessage("Player", "OnSignIn", "first");
    QueueSendMessage("Player", "OnSignIn", "second");
    QueueSendMessage(nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_Delivered.empty());
    EXPECT_EQ(3u, GetSendMessageQueue().GetCount());
    SendMessage(GetSendMessageQueue());
    ASSERT_EQ(3u, m_Delivered.size());
    EXPECT_EQ("first", m_Delivered[0].text);
    EXPECT_EQ("second", m_Delivered[1].text);
    EXPECT_EQ("", m_Delivered[2].object);
    EXPECT_EQ("", m_Delivered[2].method);
    EXPECT_EQ("", m_Delivered[2].text);
    EXPECT_EQ(MessageArgument::kString, m_Delivered[2].type);
    EXPECT_EQ(0u, GetSendMessageQueue().GetCount());
}

TEST_F(SendMessageQueueTest, MessagesFromManyThreadsArriveOnceAndInEachThreadsOrder)
{
    const int kThreads = 8;
    const int kPerThread = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t] {
            const std::string object = "sender" + std::to_string(t);
            for (int i = 0; i < kPerThread; ++i)
                QueueSendMessage(object.c_str(), "OnMessage", std::to_string(i).c_str());
        });
    }
    // Frames drain while the threads still queue.
    for (int frame = 0; frame < 50; ++frame)
        SendMessage(GetSendMessageQueue());
    for (std::thread& thread : threads)
        thread.join();
    while (GetSendMessageQueue().GetCount() > 0)
        SendMessage(GetSendMessageQueue());

    ASSERT_EQ(size_t(kThreads * kPerThread), m_Delivered.size());
    std::vector<int> next(kThreads, 0);
    for (const Delivered& d : m_Delivered)
    {
        const int t = std::stoi(d.object.substr(6));
        ASSERT_EQ(std::to_string(next[t]), d.text) << d.object;
        ++next[t];
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(kPerThread, next[t]);
}

TEST_F(SendMessageQueueTest, AMessageQueuedByAReceiverArrivesInTheSameDrain)
{
    QueueSendMessage("Dialog", "Reply", "");
    SendMessage(GetSendMessageQueue());
    ASSERT_EQ(2u, m_Delivered.size());
    EXPECT_EQ("Answer", m_Delivered[1].method);
    EXPECT_EQ("from the receiver", m_Delivered[1].text);
    EXPECT_EQ(0u, GetSendMessageQueue().GetCount());
}

TEST_F(SendMessageQueueTest, AReceiverThatJoinsAQueueingThreadDoesNotDeadlock)
{
    QueueSendMessage("Dialog", "ReplyFromAThread", "");
    QueueSendMessage("Dialog", "After", "");
    SendMessage(GetSendMessageQueue());
    SendMessage(GetSendMessageQueue());
    ASSERT_EQ(3u, m_Delivered.size());
    EXPECT_EQ("ReplyFromAThread", m_Delivered[0].method);
    EXPECT_EQ("After", m_Delivered[1].method);
    EXPECT_EQ("Answer", m_Delivered[2].method);
    EXPECT_EQ("from a thread", m_Delivered[2].text);
    EXPECT_EQ(0u, GetSendMessageQueue().GetCount());
}

TEST_F(SendMessageQueueTest, AReceiverThatAlwaysRequeuesCannotHoldTheFrame)
{
    gRequeue = true;
    QueueSendMessage("Echo", "OnEcho", "a");
    QueueSendMessage("Echo", "OnEcho", "b");
    SendMessage(GetSendMessageQueue());
    EXPECT_EQ(size_t(2 + kSendMessageDrainExtra), m_Delivered.size());
    // What is left waits, in order, for the next drain.
    EXPECT_EQ(2u, GetSendMessageQueue().GetCount());
    gRequeue = false;
    m_Delivered.clear();
    SendMessage(GetSendMessageQueue());
    ASSERT_EQ(2u, m_Delivered.size());
    EXPECT_EQ("again", m_Delivered[0].text);
}

TEST_F(SendMessageQueueTest, UndeliveredMessagesPrintTheirLineAndAreDropped)
{
    ConsoleCapture console;
    gAnswer = kMessageObjectNotFound;
    QueueSendMessage("Missing", "OnSignIn", "x");
    SendMessage(GetSendMessageQueue());
    EXPECT_TRUE(console.Contains("SendMessage: object Missing not found!\n")) << console.Text();
    gAnswer = kMessageNoReceiver;
    QueueSendMessage("Player", "NoSuchMethod", "x");
    SendMessage(GetSendMessageQueue());
    EXPECT_TRUE(console.Contains("SendMessage: object Player does not have receiver for function NoSuchMethod!\n")) << console.Text();
    EXPECT_EQ(0u, GetSendMessageQueue().GetCount());
}

TEST_F(SendMessageQueueTest, TheEngineDeliveryFindsNoObjectWhenNoneExists)
{
    SetMessageDelivererForTesting(nullptr);
    ConsoleCapture console;
    QueueSendMessage("Nobody/Here", "OnSignIn", "x");
    SendMessage(GetSendMessageQueue());
    EXPECT_TRUE(console.Contains("SendMessage: object Nobody/Here not found!\n")) << console.Text();
}

TEST(MessageArgumentTest, CopiesAreDeepAndSelfAssignmentKeepsTheValue)
{
    MessageArgument nested;
    nested.MakeArray(2);
    nested.elements[0] = MessageArgument::Text("inner");
    nested.elements[1].type = MessageArgument::kInteger;
    nested.elements[1].intValue = 7;
    nested.string = MessageString("kept beside the array");
    EXPECT_EQ(MessageArgument::kNone, MessageArgument().type);

    MessageArgument copy(nested);
    nested.elements[0] = MessageArgument::Text("changed");
    ASSERT_EQ(2, copy.arrayCount);
    EXPECT_STREQ("inner", copy.elements[0].string.c_str());
    EXPECT_EQ(5, copy.elements[0].string.length);
    EXPECT_EQ(7, copy.elements[1].intValue);
    EXPECT_NE(nested.elements, copy.elements);
    EXPECT_STREQ("kept beside the array", copy.string.c_str());
    EXPECT_EQ(MessageArgument::kArray, copy.type);

    MessageArgument& same = copy;
    copy = same;
    EXPECT_STREQ("inner", copy.elements[0].string.c_str());

    const MessageArgument text = MessageArgument::Text(nullptr);
    EXPECT_EQ(MessageArgument::kString, text.type);
    EXPECT_EQ(-1, text.intValue);
    EXPECT_FLOAT_EQ(-1.0f, text.floatValue);
    EXPECT_EQ(0, text.string.length);
    EXPECT_EQ(nullptr, text.string.chars);
    EXPECT_EQ(0, text.arrayCount);
}
