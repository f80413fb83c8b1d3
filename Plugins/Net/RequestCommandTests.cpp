// The game's commands end to end in a test scene: each request made by its number and filled as
// its sender fills it, sent through the queue to the protocol server, which checks its API name,
// its pairs in order and their values against its own command table; the hooks that change the
// cached action counters before a request is queued; background reports across a dropped POST,
// a pause and a restart; the data-loading command list.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include "Tests/Support/GameQueueTestFixture.h"
#include "Tests/Support/LogCapture.h"

// Named: the folder's test files share one translation unit.
namespace RequestCommandTests
{
    using nlohmann::json;

    // One parameter of a command as the server's table gives it. For kind "text" min and max stay
    // 0 and mean nothing; for the other kinds they are the inclusive limits that Values and
    // PassesUnfilled work from.
    struct Param
    {
        std::string name;
        std::string kind;
        int64_t min = 0;
        int64_t max = 0;
        bool required = false;
    };
    // A command's own parameters stay in the order of the server's table. The 12 common pairs are
    // not among them, which is why the own values have to be picked out of a received request by
    // OwnValues.
    struct Command
    {
        int number = 0;
        std::string name;
        std::vector<Param> params;
    };

    // The commands of the data loading, tutorial, screen, shop, timer, tap, town, present and
    // quest groups (11 to 70), then those of the friend, player data, gacha, social, share,
    // mini-game, device and report groups.
    std::vector<int> CommandsUnderTest()
    {
        // The ranges give 89 + 1 + 31 = 121 numbers, in ascending order; 100 to 103 and 105 to 107
        // are left out. SendAndCheck sends in this order, so the order is also the one expected at
        // the server and in the saved file.
        std::vector<int> commands;
        for (int n = 11; n <= 99; ++n)
            commands.push_back(n);
        commands.push_back(104);
        for (int n = 108; n <= 138; ++n)
            commands.push_back(n);
        return commands;
    }

    // Route flag 0 among them.
    bool IsBackground(int n)
    {
        // This has to agree with the client's own routing, since SendAndCheck takes from it both
        // what the saved file must hold and which tag a connection must carry. Between 11 and 70
        // it names 32 numbers, so 28 foreground ones remain there.
        return (n >= 20 && n <= 22) || (n >= 26 && n <= 31) || (n >= 39 && n <= 60) || n == 64 || (n >= 135 && n <= 138);
    }

    // How Values fills a request. Lowest and Highest test the inclusive limits, Distinct gives
    // values that show up swapped pairs, and Unfilled sets nothing, so that the defaults
    // themselves go out.
    enum class Fill
    {
        Lowest,
        Highest,
        Distinct,
        Unfilled
    };
    const char* FillName(Fill fill)
    {
        switch (fill)
        {
            case Fill::Lowest: return "lowest";
            case Fill::Highest: return "highest";
            case Fill::Distinct: return "distinct";
            case Fill::Unfilled: return "unfilled";
        }
        return "";
    }

    // A text that needs a plus, escapes of reserved marks and two bytes of UTF-8.
    const char* const kAwkwardText = "Id-9.z_ ~&=+%/\xc3\xa9";
    // The dialog as the probe describes it: its kind, a colon, then the text or its key.
    const char* const kConnectionFailure = "Message:net_result_key_00001";
    // The background tag is the beginning of this one, so tags have to be compared whole; a test
    // for a prefix would take a foreground connection for a background one.
    const std::string kForegroundTag = "LumRequestManagerMain";
    const std::string kBackgroundTag = "LumRequestManager";
    // The counters record the hook cases start from: class code 20, index i at i x 1000.
    const int kCounterCount = 39;
    // Not const, because Probe is given the address of each value argument as a plain pointer.
    MonoBoolean kRequestYes = 1;
    MonoBoolean kRequestNo = 0;

    // Drives the game's queue through probes and checks each result against the command table the
    // server hands out in SetUp. The helpers share the probes' records: taking callbacks, received
    // requests or connections also empties them, so what one step leaves behind would turn up in
    // the next step's check.
    class RequestCommandTest : public GameQueueTest
    {
    protected:
        // Keyed by command number and filled once per test. Lookups use at(), so a command the
        // server does not list throws instead of being checked against an empty description.
        std::map<int, Command> m_Commands;

        void SetUp() override
        {
            // A skip or a fatal failure in the base ends only the base's function, so the state is
            // asked for afterwards; without that the probes below would run with no game behind
            // them.
            GameQueueTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("QueueProbe", "SetServer", { String(m_Game.ServerUrl()) });
            Probe("QueueProbe", "Watch");
            Probe("RequestCommandProbe", "Reset");
            // An empty list of replies still sets the settings row, whose versions start at 11.
            Scenario({});
            const LoopbackProtocolServer::Reply table = m_Game.Control("commands");
            ASSERT_EQ(200, table.status) << table.body;
            // Kept in a variable because the loop below holds a reference into it for as long as
            // it runs.
            const json parsed = json::parse(table.body);
            for (const json& entry : parsed["commands"])
            {
                Command command;
                command.number = entry["number"];
                command.name = entry["name"];
                for (const json& param : entry["params"])
                {
                    Param p;
                    p.name = param["name"];
                    p.kind = param["kind"];
                    p.required = param["required"];
                    // The limits are read for the other kinds alone; a text is bounded by its
                    // required flag instead.
                    if (p.kind != "text")
                    {
                        p.min = param["min"];
                        p.max = param["max"];
                    }
                    command.params.push_back(p);
                }
                m_Commands[command.number] = command;
            }
        }
        void TearDown() override
        {
            // There is no probe image when the set-up stopped early, and then there is nothing to
            // reset. The probe is reset before the base takes the game down.
            if (ProbeImage() != nullptr)
                Probe("RequestCommandProbe", "Reset");
            GameQueueTest::TearDown();
        }

        // The replies used in turn; the settings' eight version numbers are first to first + 7,
        // as the client's are.
        void Scenario(std::initializer_list<json> list, int firstVersion = 11)
        {
            // The versions are not in one run in the row: the seventh number stands second and the
            // eighth comes after the sixth. For 11 the row reads 30, 17, four empty texts, 11 to
            // 16, 18, 0, 0.
            const int v = firstVersion;
            const json row = { 30, v + 6, "", "", "", "", v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 7, 0, 0 };
            // Starts as an array so that an empty list is sent as [] and not as null.
            json replies = json::array();
            for (const json& reply : list)
                replies.push_back(reply);
            // A failed assertion here leaves this helper and not the test that called it.
            ASSERT_TRUE(m_Game.SetScenario(json({ { "settings", { { "rows", { row } } } }, { "replies", replies } }).dump()));
        }
        // The fault is either a plain name, such as "no_answer", or an object with its own
        // settings, such as a kind of "stall" with its seconds.
        static json Fault(int command, json fault) { return { { "command", command }, { "fault", fault } }; }

        // The probe's form of the values: "name<TAB>value" lines, a bare name for an unset text.
        static std::string ValuesText(const json& values)
        {
            // A json object runs through its keys in sorted order, not in parameter order, so each
            // line has to carry its name. With text_value null and number_a 1 the text is
            // "number_a<TAB>1" and then "text_value". An empty text keeps its tab, which tells it
            // from an unset one, and a parameter not given has no line. Nothing escapes a newline,
            // so a value must not contain one.
            std::string text;
            for (auto it = values.begin(); it != values.end(); ++it)
            {
                text += it.key();
                // A string is taken as it is; dump() would put quotes round it and escape its
                // contents.
                if (it.value().is_string())
                    text += "\t" + it.value().get<std::string>();
                else if (!it.value().is_null())
                    text += "\t" + it.value().dump();
                text += "\n";
            }
            return text;
        }
        // Makes the request and keeps it under the name without sending it, so that a test can
        // stamp it, read its elements or read it back first. The same name later labels its
        // callback line.
        void Make(const std::string& name, int command, const json& values = json::object())
        {
            Probe("RequestCommandProbe", "Make", { String(name), &command, String(ValuesText(values)) });
        }
        // Makes and sends in one call. The counter hooks run inside it, so their effect can be
        // read before the next frame.
        void Send(const std::string& name, int command, const json& values = json::object())
        {
            Probe("RequestCommandProbe", "MakeAndSend", { String(name), &command, String(ValuesText(values)) });
        }
        // The elements after the 12 common ones, each as its type and value, joined by " | "; an
        // unset text reads "null".
        std::string Elements(const std::string& name) { return ProbeText("RequestCommandProbe", "OwnElements", { String(name) }); }
        std::string Counters() { return ProbeText("RequestCommandProbe", "Counters"); }
        // One entry per product, as id, count, first time and last time: collecting product 5 at
        // 300 turns "5:2:100:200" into "5:3:100:300".
        std::string Products() { return ProbeText("RequestCommandProbe", "ProductCounts"); }
        std::string Queue() { return ProbeText("QueueProbe", "Queue"); }
        std::string Dialog() { return ProbeText("QueueProbe", "Dialog"); }

        // What a command's own parameters are on the wire: the values given, 0 and the empty
        // text for the others and for an unset text.
        json OnTheWire(int command, const json& values) const
        {
            // Built from the command's parameters and not from the given values, so a given name
            // that the command does not have is left out of the expectation.
            json wire = json::object();
            for (const Param& p : m_Commands.at(command).params)
            {
                // An explicit null counts as not given: command 18 with text_value null and
                // extra_text "x" is expected as "" and "x".
                const bool given = values.contains(p.name) && !values[p.name].is_null();
                wire[p.name] = given ? values[p.name] : p.kind == "text" ? json("") : json(0);
            }
            return wire;
        }
        // The same in the saved queue's array form, where an unset text is nil.
        json InTheArrayForm(int command, const json& values) const
        {
            json form = OnTheWire(command, values);
            for (const Param& p : m_Commands.at(command).params)
            {
                // Only an unset text differs from the wire form. An empty text that was given
                // stays "", and a number that was not given stays 0.
                if (p.kind == "text" && (!values.contains(p.name) || values[p.name].is_null()))
                    form[p.name] = nullptr;
            }
            return form;
        }
        static json OwnValues(const Command& command, const json& all)
        {
            // Drops the common pairs, so that the result can be compared whole with OnTheWire or
            // InTheArrayForm. A parameter that did not arrive becomes "<missing>", which shows in
            // the failure message by name.
            json own = json::object();
            for (const Param& p : command.params)
                own[p.name] = all.contains(p.name) ? all[p.name] : json("<missing>");
            return own;
        }

        // A frame waits for the run loop's sources only briefly, since most frames of a request
        // wait on nothing.
        template<class Predicate>
        bool BusyFramesUntil(Predicate done, double gameSeconds = 0.02)
        {
            return FramesUntil(done, 60.0, gameSeconds, 0.001);
        }
        std::string Callbacks(size_t count, double gameSeconds = 0.02)
        {
            // Runs frames until the probe has that many callback lines and returns them in the
            // order they came, joined by newlines. Tests with a stalled reply pass a smaller frame
            // time: 25 seconds of game time take 1250 frames at 0.02 but 5000 at 0.005.
            return CollectCallbacks("RequestCommandProbe", count, gameSeconds, 0.001);
        }
        std::vector<std::string> Connections()
        {
            // One line for each connection made since the last call, its first word the tag and
            // its last the URL.
            std::vector<std::string> lines;
            std::string all = ProbeText("QueueProbe", "TakeConnections");
            size_t start = 0;
            // An empty text gives no lines at all rather than a single empty one, which the checks
            // for "no POST" depend on. The last line has no newline after it and ends the loop
            // through the break.
            while (!all.empty() && start <= all.size())
            {
                const size_t end = all.find('\n', start);
                lines.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            return lines;
        }
        // The saved queue file as the server reads it: its requests, each {command, values}.
        json SavedQueue()
        {
            const std::string file = ProbeText("StartFlowProbe", "SavedQueue");
            // Without a file the result is a null json. Its size() is 0 as well, so a caller that
            // has to tell no file from a file without requests must ask is_array().
            if (file == "<none>")
                return json();
            const LoopbackProtocolServer::Reply decoded = m_Game.Control("decode_queue", json({ { "base64", file } }).dump());
            EXPECT_EQ(200, decoded.status) << decoded.body;
            return decoded.status == 200 ? json::parse(decoded.body)["requests"] : json();
        }
        void Frames(int count, double gameSeconds = 0.02)
        {
            for (int i = 0; i < count; ++i)
                Frame(gameSeconds);
        }

        // Values at the edges or inside of each parameter's limits.
        json Values(const Command& command, Fill fill) const
        {
            json values = json::object();
            int position = 0;
            for (const Param& p : command.params)
            {
                // Counted before anything is skipped, so a position always means the parameter's
                // place in the command, starting at 1.
                ++position;
                if (fill == Fill::Unfilled)
                    continue;
                if (p.kind == "text")
                {
                    // The lowest text a required parameter takes is one character, as the empty
                    // one is refused.
                    if (fill == Fill::Lowest)
                        values[p.name] = p.required ? "a" : "";
                    else if (fill == Fill::Highest)
                        values[p.name] = kAwkwardText;
                    else
                        values[p.name] = "t" + std::to_string(command.number) + "-" + std::to_string(position);
                }
                else if (fill == Fill::Lowest)
                    values[p.name] = p.min;
                else if (fill == Fill::Highest)
                    values[p.name] = p.max;
                else
                    values[p.name] = p.min + (1 + 37 * int64_t(command.number) + 5 * position) % (p.max - p.min + 1);
            }
            return values;
        }
        // Whether a request nobody filled passes its limits.
        static bool PassesUnfilled(const Command& command)
        {
            for (const Param& p : command.params)
            {
                // An unset number goes out as 0, so 0 has to lie within the limits: a page number
                // starting at 1 fails here, while a signed id passes. An unset text goes out empty
                // and fails only where a text is required.
                if (p.kind == "text" ? p.required : (p.min > 0 || p.max < 0))
                    return false;
            }
            return true;
        }

        // Sends the commands with the values, then checks them at the server: the file a pause
        // would write before the first frame, the callbacks, what arrived and under which tag.
        void SendAndCheck(const std::vector<std::pair<int, json>>& requests)
        {
            // Each command may appear once in the list, since the count of different URLs is
            // compared with the count of requests. The requests are all queued before the first
            // frame, and each of them has to succeed.
            std::vector<int> background;
            for (const auto& request : requests)
            {
                Send("c" + std::to_string(request.first), request.first, request.second);
                if (IsBackground(request.first))
                    background.push_back(request.first);
            }
            // Nothing has left yet: the file holds the background ones in their order.
            Probe("StartFlowProbe", "SaveQueue");
            const json saved = SavedQueue();
            // Tells a file that was never written from one that holds nothing.
            ASSERT_TRUE(saved.is_array());
            ASSERT_EQ(background.size(), saved.size()) << saved.dump();
            // Walks the saved requests in step with the background ones of the list, whose number
            // was compared just before.
            size_t b = 0;
            for (const auto& request : requests)
            {
                if (!IsBackground(request.first))
                    continue;
                EXPECT_EQ(request.first, saved[b]["command"].get<int>());
                EXPECT_EQ(InTheArrayForm(request.first, request.second), OwnValues(m_Commands.at(request.first), saved[b]["values"]))
                    << "the array form of " << request.first;
                ++b;
            }
            // The file was written for the checks above alone and goes before the queue starts to
            // run.
            Probe("StartFlowProbe", "DeleteSavedQueue", { &kRequestYes });

            // Builds one line per request in sending order, foreground and background mixed, so a
            // request that overtakes another fails the comparison too.
            std::string expected;
            for (const auto& request : requests)
                expected += (expected.empty() ? "" : "\n") + ("c" + std::to_string(request.first)) + " failed=False response=True";
            EXPECT_EQ(expected, Callbacks(requests.size()));
            const std::vector<json> received = ReceivedRequests();
            // Fatal, as the loop below reads received and connections with the index of requests.
            ASSERT_EQ(requests.size(), received.size());
            const std::vector<std::string> connections = Connections();
            ASSERT_EQ(requests.size(), connections.size());
            std::set<std::string> urls;
            for (size_t i = 0; i < requests.size(); ++i)
            {
                const int n = requests[i].first;
                SCOPED_TRACE("command " + std::to_string(n));
                // The server takes only the 12 common pairs, then the command's own, in order.
                EXPECT_EQ(n, received[i]["command"].get<int>()) << "its API name";
                EXPECT_EQ(OnTheWire(n, requests[i].second), OwnValues(m_Commands.at(n), received[i]["values"]));
                // Everything up to the first space, compared as a whole because one tag begins
                // with the other.
                const std::string tag = connections[i].substr(0, connections[i].find(' '));
                EXPECT_EQ(IsBackground(n) ? kBackgroundTag : kForegroundTag, tag) << "its route";
                // The last word of the line is the URL. A set drops duplicates, so two commands
                // posting to one address make it smaller than the list.
                urls.insert(connections[i].substr(connections[i].rfind(' ') + 1));
            }
            EXPECT_EQ(requests.size(), urls.size()) << "every command has an API name of its own";
        }

        // Sends one refused request and follows it: no POST, the connection-failure path.
        void ExpectRefused(const std::string& label, int command, const json& values)
        {
            SCOPED_TRACE(label);
            // Has to exist before Send so that it sees the line logged when the request is
            // dropped.
            LogEntryCapture log;
            Send(label, command, values);
            // The two routes fail differently. A background request reports its failure without a
            // dialog and leaves the queue empty; a foreground one opens the dialog and holds its
            // callback back until the player closes it.
            if (IsBackground(command))
            {
                EXPECT_EQ(label + " failed=True response=False", Callbacks(1));
                EXPECT_EQ("<none>", Dialog());
                // A background request whose POST failed would stay under pending and be tried
                // again; one outside its limits must not, as it would fail the same way each time.
                EXPECT_EQ("main= pending= busy=False", Queue()) << "dropped, not shelved";
                bool dropped = false;
                for (const LogEntryCapture::Entry& entry : log.Entries())
                    dropped |= entry.message.rfind("LumRequestManager drops the invalid request ", 0) == 0;
                EXPECT_TRUE(dropped) << log.Describe();
            }
            else
            {
                EXPECT_TRUE(FramesUntil([&]() { return Dialog() != "<none>"; }));
                EXPECT_EQ(kConnectionFailure, Dialog());
                EXPECT_EQ("", ProbeText("RequestCommandProbe", "TakeCallbacks")) << "waits for the player";
                // Read before the dialog closes, since closing it sets off the scene change. The
                // record still holds the changes of earlier cases, so one more is expected and not
                // exactly one.
                const size_t before = FallbackChanges();
                Probe("QueueProbe", "CloseDialog");
                EXPECT_EQ(label + " failed=True response=False", ProbeText("RequestCommandProbe", "TakeCallbacks"));
                // Six frames of 0.1 give the scene change 0.6 seconds of game time.
                Frames(6, 0.1);
                EXPECT_EQ(before + 1, FallbackChanges()) << "back to the fallback scene: " << ProbeText("QueueProbe", "Scenes");
            }
            // Holds for both routes: the limits are checked in the client, before a connection is
            // made.
            EXPECT_EQ("", ReceivedCommands()) << "reaches no server";
            EXPECT_TRUE(Connections().empty()) << "no POST is queued";
        }
        // Counts how often the fallback scene is named in the record of scenes. Each search starts
        // one character after the last match, so a match is counted once.
        size_t FallbackChanges()
        {
            const std::string scenes = ProbeText("QueueProbe", "Scenes");
            size_t count = 0;
            for (size_t at = scenes.find("MyTownScene"); at != std::string::npos; at = scenes.find("MyTownScene", at + 1))
                ++count;
            return count;
        }
        // Sends one request that passes and checks its values at the server.
        void ExpectPassed(const std::string& label, int command, const json& values)
        {
            SCOPED_TRACE(label);
            Send(label, command, values);
            EXPECT_EQ(label + " failed=False response=True", Callbacks(1));
            const std::vector<json> received = ReceivedRequests();
            ASSERT_EQ(1u, received.size());
            EXPECT_EQ(command, received[0]["command"].get<int>());
            EXPECT_EQ(OnTheWire(command, values), OwnValues(m_Commands.at(command), received[0]["values"]));
            // Empties the record of connections; otherwise an ExpectRefused that follows would
            // find this one and fail.
            Connections();
        }

        // The action counters and the product counts from the reply to a data load, copied into
        // the user data as the game does.
        void LoadCounters()
        {
            // One value 20 followed by 1000 to 38000, which makes the 39 numbers of the record,
            // with the value at index i being i x 1000.
            json counters = { 20 };
            for (int i = 1; i <= 38; ++i)
                counters.push_back(i * 1000);
            // The reply to command 13 carries two records: the counters, and one with code 21
            // whose single row is product 5 with count 2 and the times 100 and 200.
            Scenario({ { { "command", 13 }, { "records", { counters, { 21, { { 5, 2, 100, 200 } } } } } } });
            Send("load", 13);
            ASSERT_EQ("load failed=False response=True", Callbacks(1));
            // The load's own request and connection are taken here, so that the test starts with
            // both records empty.
            ReceivedRequests();
            Connections();
            Probe("RequestCommandProbe", "RefreshUserData");
            // Fatal, as the later expectations are additions to exactly these numbers.
            ASSERT_EQ(ExpectedCounters({}), Counters());
            ASSERT_EQ("5:2:100:200", Products());
        }
        // The loaded counters with the additions at their indices.
        static std::string ExpectedCounters(const std::map<int, int64_t>& added, const std::string& from = "")
        {
            // Works in two ways. Without a text it starts from the numbers LoadCounters loads;
            // with one, it starts from the counters read earlier, so a case need not know what the
            // cases before it added.
            std::vector<int64_t> values;
            if (from.empty())
            {
                values.push_back(20);
                for (int i = 1; i <= 38; ++i)
                    values.push_back(i * 1000);
            }
            else
            {
                size_t start = 0;
                while (start < from.size())
                {
                    size_t end = from.find(' ', start);
                    values.push_back(std::stoll(from.substr(start, end == std::string::npos ? std::string::npos : end - start)));
                    start = end == std::string::npos ? from.size() : end + 1;
                }
            }
            EXPECT_EQ(size_t(kCounterCount), values.size());
            for (const auto& add : added)
                values[size_t(add.first)] = (values[size_t(add.first)] + add.second) & 0xffffffff;
            std::string text;
            for (int64_t value : values)
                text += (text.empty() ? "" : " ") + std::to_string(value);
            return text;
        }
    };
}

using namespace RequestCommandTests;

// Sends the commands once for each way of filling them. All requests of a round are queued
// together, so a round also checks that a long mixed queue keeps its order.
TEST_F(RequestCommandTest, EveryCommandArrivesWithItsApiNameItsOwnPairsInOrderAndTheValuesItWasFilledWith)
{
    // SendAndCheck reads the queue file, so saving has to be on.
    Probe("QueueProbe", "SetSaveEnabled", { &kRequestYes });
    std::set<int> refusedUnfilled;
    for (Fill fill : { Fill::Lowest, Fill::Highest, Fill::Distinct, Fill::Unfilled })
    {
        SCOPED_TRACE(FillName(fill));
        std::vector<std::pair<int, json>> requests;
        for (int n : CommandsUnderTest())
        {
            const Command& command = m_Commands.at(n);
            // A request that fails its limits cannot join the round, where each one is expected to
            // succeed. Its number is collected instead and compared with a fixed list below, so a
            // changed limit in the server's table is noticed. Of the 121 commands 106 go unfilled.
            if (fill == Fill::Unfilled && !PassesUnfilled(command))
            {
                refusedUnfilled.insert(n);
                continue;
            }
            requests.emplace_back(n, Values(command, fill));
        }
        SendAndCheck(requests);
    }
    // Those with a required text or a limit above 0 cannot go unfilled; every other one does.
    EXPECT_EQ(std::set<int>({ 18, 79, 82, 108, 109, 110, 111, 112, 113, 114, 121, 122, 123, 127, 138 }), refusedUnfilled);
    m_Game.ExpectNoViolations();
}

// Uses a server time above 32 bits, so that a stamp cut off wrongly or taken from elsewhere cannot
// pass by chance.
TEST_F(RequestCommandTest, TimeIsTheServerClocksLowThirtyTwoBitsAndPresentIdsAreSigned)
{
    // Set far from the server time below, so a stamp taken from this clock would read 1800000000
    // and not 5.
    int64_t clock = 1800000000;
    Probe("QueueProbe", "SetClock", { &clock });
    // This is 2^32 + 5, so its low 32 bits are 5.
    int64_t serverNow = 4294967301;
    Probe("RequestCommandProbe", "SetServerNow", { &serverNow });
    ASSERT_EQ("4294967301", ProbeText("RequestCommandProbe", "ServerNow"));
    Probe("QueueProbe", "SetSaveEnabled", { &kRequestYes });

    const struct
    {
        int command;
        json values;
        const char* elements;
    } stamped[] = {
        { 26, json::object(), "UInt32 5" },
        { 39, { { "object_id", 7 }, { "cell", 0x1002003 }, { "direction", 1 } }, "UInt32 7 | Int32 16785411 | Int16 1 | UInt32 5" },
        { 64, { { "quest_id", 3 } }, "UInt32 3 | UInt32 5" },
    };
    // Make, stamp and send are separate steps here so that the elements can be read in between.
    // Time is not among the values given; StampTime fills it in. The cell 0x1002003 is 16785411 in
    // decimal.
    for (const auto& entry : stamped)
    {
        const std::string name = "t" + std::to_string(entry.command);
        Make(name, entry.command, entry.values);
        Probe("RequestCommandProbe", "StampTime", { String(name) });
        EXPECT_EQ(entry.elements, Elements(name)) << "one uint32 element per parameter, time last";
        Probe("RequestCommandProbe", "Send", { String(name) });
    }
    // The present dialog leaves time at 0.
    Make("present", 68, { { "present_id", -5 } });
    EXPECT_EQ("Int32 -5 | UInt32 0", Elements("present"));
    Probe("RequestCommandProbe", "Send", { String("present") });

    Probe("StartFlowProbe", "SaveQueue");
    const json saved = SavedQueue();
    // Four requests wait but three are saved: 26, 39 and 64 are background commands and 68 is a
    // foreground one.
    ASSERT_EQ(3u, saved.size()) << saved.dump();
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(stamped[i].command, saved[i]["command"].get<int>());
        EXPECT_EQ(5, saved[i]["values"]["time"].get<int64_t>());
    }
    // 12 common values and the time.
    EXPECT_EQ(13u, saved[0]["values"].size()) << "26's array form: one element after the base";

    EXPECT_EQ("t26 failed=False response=True\nt39 failed=False response=True\nt64 failed=False response=True\n"
              "present failed=False response=True",
              Callbacks(4));
    const std::vector<json> received = ReceivedRequests();
    ASSERT_EQ(4u, received.size());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(5, received[i]["values"]["time"].get<int64_t>()) << stamped[i].command;
    // The negative id has to arrive as -5 and not as its unsigned bit pattern.
    EXPECT_EQ(json({ { "present_id", -5 }, { "time", 0 } }), OwnValues(m_Commands.at(68), received[3]["values"]));
    m_Game.ExpectNoViolations();
}

// Each limit is tried on both sides, the last value that passes and the first that does not.
// Refused cases of 46, 47 and 138 fail silently as background requests; the other refused ones go
// through the dialog.
TEST_F(RequestCommandTest, RequestsOutsideTheirLimitsReachNoServerAndTakeTheFailurePathWhileTheirEdgesPass)
{
    // Stands for a text that is named but unset. It is sent to the probe as a bare name, where an
    // empty text has a tab after the name.
    const json null;
    const struct
    {
        const char* label;
        int command;
        json values;
        bool refused;
    } cases[] = {
        { "mode 2", 33, { { "mode_flag", 2 } }, true },
        { "mode 0", 33, { { "mode_flag", 0 } }, false },
        { "mode 1", 33, { { "mode_flag", 1 } }, false },
        { "entry empty", 18, { { "text_value", "" }, { "extra_text", "x" } }, true },
        { "entry unset", 18, { { "text_value", null }, { "extra_text", "x" } }, true },
        { "extra empty", 18, { { "text_value", "t" }, { "extra_text", "" } }, false },
        { "41 unfilled", 41, json::object(), false },
        { "51 unfilled", 51, json::object(), false },
        { "70 unfilled", 70, json::object(), false },
        { "boost 2", 46, { { "use_boost", 2 } }, true },
        { "unpaid boost 2", 47, { { "use_boost", 2 } }, true },
        { "boost 1", 46, { { "use_boost", 1 } }, false },
        { "page 0", 82, { { "list_page", 0 } }, true },
        { "page -1", 82, { { "list_page", -1 } }, true },
        { "page 1", 82, { { "list_page", 1 } }, false },
        { "last page", 82, { { "list_page", 2147483647 } }, false },
        { "79 unset", 79, { { "text_value", null }, { "number_a", 1 } }, true },
        { "79 empty", 79, { { "text_value", "" }, { "number_a", 1 } }, true },
        { "79 any", 79, { { "text_value", "x" }, { "number_a", -2147483648LL }, { "number_b", 2147483647 } }, false },
        { "search empty", 80, { { "search_text", "" } }, false },
        { "draw 2", 97, { { "first_draw", 2 } }, true },
        { "draw 1", 97, { { "first_draw", 1 } }, false },
        { "language 0", 117, { { "language", 0 } }, false },
        { "level 0 twitter", 121, { { "player_level", 0 } }, true },
        { "level 0 facebook", 122, { { "player_level", 0 } }, true },
        { "level 0 app", 123, { { "player_level", 0 } }, true },
        { "level -1", 121, { { "player_level", -1 } }, true },
        { "level 1", 122, { { "player_level", 1 } }, false },
        { "level 32767", 123, { { "player_level", 32767 } }, false },
        { "content lowest", 124, { { "target_number", -32768 } }, false },
        { "content highest", 125, { { "target_number", 32767 } }, false },
        { "content unfilled", 126, json::object(), false },
        { "notify 2", 128, { { "notify_enabled", 2 } }, true },
        { "settings notify 2", 129, { { "notify_enabled", 2 } }, true },
        { "no token", 128, { { "language", 1 }, { "notify_enabled", 1 } }, false },
        { "link empty", 127, { { "link_code", "" } }, true },
        { "error empty", 138, { { "error_text", "" }, { "device_uid", "u" } }, true },
        { "error", 138, { { "error_text", "e" } }, false },
        { "twitter empty", 108, { { "twitter_user_id", "" } }, true },
        { "facebook empty", 109, { { "facebook_user_id", "" } }, true },
        { "twitter confirm empty", 110, { { "twitter_user_id", "" } }, true },
        { "facebook confirm empty", 111, { { "facebook_user_id", "" } }, true },
        { "twitter friends empty", 112, { { "twitter_friend_ids", "" } }, true },
        { "facebook friends empty", 113, { { "facebook_friend_ids", "" } }, true },
        { "game center friends empty", 114, { { "game_center_friend_ids", "" } }, true },
        { "largest user", 74, { { "target_user_id", 4294967295LL } }, false },
    };
    // The cases share one queue and one run of the game, so each helper leaves the records empty
    // for the next.
    for (const auto& entry : cases)
    {
        if (entry.refused)
            ExpectRefused(entry.label, entry.command, entry.values);
        else
            ExpectPassed(entry.label, entry.command, entry.values);
    }

    // Never -1, and nil for an unset text.
    Make("largest", 91, { { "target_user_id", 4294967295LL }, { "item_id", 4294967295LL } });
    EXPECT_EQ("UInt32 4294967295 | UInt32 4294967295", Elements("largest"));
    Make("token", 128, { { "language", 1 }, { "notify_enabled", 1 } });
    // The token was not given, so its element is null, although the same request goes out with an
    // empty text.
    EXPECT_EQ("Int32 1 | UInt32 1 | null", Elements("token"));
    m_Game.ExpectNoViolations();
}

// Follows one text through the whole chain: into the element, through the array form into a second
// request, and from there over the wire. The copy is the one sent, so an error in either step
// shows at the server.
TEST_F(RequestCommandTest, IdsArePercentEncodedOnTheWireAndUnchangedInTheArrayForm)
{
    // The space goes out as a plus and the plus as an escape, so both come back only if the two
    // are told apart.
    const std::string id = "user id/42&\xc3\xa9+~";
    for (int n = 108; n <= 114; ++n)
    {
        SCOPED_TRACE(n);
        const std::string name = "id" + std::to_string(n);
        // The id is the first parameter of these commands and also their only one, as the 13
        // elements below confirm: 12 common and one own.
        const json values = { { m_Commands.at(n).params.at(0).name, id } };
        Make(name, n, values);
        EXPECT_EQ("String " + id, Elements(name));
        // Elements read of elements present: equal numbers mean that reading the array form left
        // nothing over.
        EXPECT_EQ("13/13: String " + id, ProbeText("RequestCommandProbe", "ReadBack", { String(name), String(name + " read") }));
        // The server reads the text strictly: escapes in its hex case, only letters, digits and
        // "-", "." and "_" unescaped, a space as "+".
        Probe("RequestCommandProbe", "Send", { String(name + " read") });
        EXPECT_EQ(name + " read failed=False response=True", Callbacks(1));
        const std::vector<json> received = ReceivedRequests();
        ASSERT_EQ(1u, received.size());
        EXPECT_EQ(values, OwnValues(m_Commands.at(n), received[0]["values"]));

        // Nil in the array form reads as the empty text, which is refused.
        const std::string nils = "nil" + std::to_string(n);
        // The probe reports the name and the text it read, and nothing follows the equals sign
        // because nil became the empty text.
        EXPECT_EQ(m_Commands.at(n).params.at(0).name + "=", ProbeText("RequestCommandProbe", "MakeFromNils", { String(nils), &n }));
        Probe("RequestCommandProbe", "Send", { String(nils) });
        EXPECT_TRUE(FramesUntil([&]() { return Dialog() != "<none>"; }));
        EXPECT_EQ(kConnectionFailure, Dialog());
        Probe("QueueProbe", "CloseDialog");
        EXPECT_EQ(nils + " failed=True response=False", ProbeText("RequestCommandProbe", "TakeCallbacks"));
        // Lets the change to the fallback scene finish before the next command is sent.
        Frames(6, 0.1);
        EXPECT_EQ("", ReceivedCommands());
    }
    for (int n = 83; n <= 89; ++n)
    {
        SCOPED_TRACE(n);
        const std::string name = "player" + std::to_string(n);
        // Nothing is filled in. Here 0 lies within the limits, so the request goes out with user 0
        // instead of being refused.
        Make(name, n);
        EXPECT_EQ("UInt32 0", Elements(name));
        EXPECT_EQ("13/13: UInt32 0", ProbeText("RequestCommandProbe", "ReadBack", { String(name), String(name + " read") }));
        Probe("RequestCommandProbe", "Send", { String(name) });
        EXPECT_EQ(name + " failed=False response=True", Callbacks(1));
        const std::vector<json> received = ReceivedRequests();
        ASSERT_EQ(1u, received.size());
        EXPECT_EQ(json({ { "target_user_id", 0 } }), OwnValues(m_Commands.at(n), received[0]["values"]));
    }
    m_Game.ExpectNoViolations();
}

// Sends the commands with a hook one at a time, with and without the data the hook reads, and
// compares the counters directly after Send. At the end the remaining commands are sent to show
// that they change none of it.
TEST_F(RequestCommandTest, EachHookChangesExactlyItsCountersInsideSendAndTheRequestStillGoes)
{
    LoadCounters();
    // Each table is given as id:value rows. Command 31 uses the first, 91 the second and 52 the
    // third. The row with id -3 is there for the target 4294967293, which has the same 32 bits but
    // must not find it.
    Probe("RequestCommandProbe", "SetTable", { String("MasterTable271"), String("3:5,4:0,-3:9") });
    Probe("RequestCommandProbe", "SetTable", { String("MasterTable279"), String("6:7,8:0") });
    Probe("RequestCommandProbe", "SetTable", { String("MasterTable325"), String("9:11,10:0") });
    // What is taken away before the request is sent; kAll takes away nothing.
    enum Setup
    {
        kAll,
        kNoTable,
        kNoLoader,
        kNoCounters,
        kNoProducts
    };
    // The additions are relative to the counters read just before the send, but the products are
    // the whole expected list. That list carries over from row to row, so the order of the rows
    // matters: product 12 is new at 400, then counts 2 and later 3.
    const struct
    {
        const char* label;
        int command;
        json values;
        Setup setup;
        std::map<int, int64_t> added;
        const char* products;
    } cases[] = {
        { "placed", 39, { { "object_id", 9 } }, kAll, { { 11, 1 }, { 12, 1 } }, "5:2:100:200" },
        { "moved", 44, { { "object_id", 9 } }, kAll, { { 9, 1 }, { 10, 1 } }, "5:2:100:200" },
        { "spoiled", 50, { { "product_id", 5 } }, kAll, { { 7, 1 }, { 8, 1 } }, "5:2:100:200" },
        { "collected", 48, { { "product_id", 5 }, { "time", 300 } }, kAll, { { 3, 1 }, { 4, 1 } }, "5:3:100:300" },
        { "new product", 48, { { "product_id", 12 }, { "time", 400 } }, kAll, { { 3, 1 }, { 4, 1 } }, "5:3:100:300,12:1:400:400" },
        // The time's bit pattern, not an overflow.
        { "again", 48, { { "product_id", 12 }, { "time", 4294967295LL } }, kAll, { { 3, 1 }, { 4, 1 } }, "5:3:100:300,12:2:400:-1" },
        { "income", 52, { { "object_id", 9 } }, kAll, { { 13, 1 }, { 14, 1 }, { 15, 11 }, { 16, 11 } }, "5:3:100:300,12:2:400:-1" },
        { "income without a row", 52, { { "object_id", 11 } }, kAll, { { 13, 1 }, { 14, 1 } }, "5:3:100:300,12:2:400:-1" },
        { "income of a row of 0", 52, { { "object_id", 10 } }, kAll, { { 13, 1 }, { 14, 1 } }, "5:3:100:300,12:2:400:-1" },
        { "income without the table", 52, { { "object_id", 9 } }, kNoTable, { { 13, 1 }, { 14, 1 } }, "5:3:100:300,12:2:400:-1" },
        { "income without the loader", 52, { { "object_id", 9 } }, kNoLoader, { { 13, 1 }, { 14, 1 } }, "5:3:100:300,12:2:400:-1" },
        { "tap", 31, { { "target_id", 3 } }, kAll, { { 21, 5 }, { 22, 5 } }, "5:3:100:300,12:2:400:-1" },
        { "tap of 0", 31, { { "target_id", 4 } }, kAll, {}, "5:3:100:300,12:2:400:-1" },
        { "tap of no row", 31, { { "target_id", 99 } }, kAll, {}, "5:3:100:300,12:2:400:-1" },
        { "tap of no row above the ids", 31, { { "target_id", 4294967293LL } }, kAll, {}, "5:3:100:300,12:2:400:-1" },
        { "tap without the table", 31, { { "target_id", 3 } }, kNoTable, {}, "5:3:100:300,12:2:400:-1" },
        { "tap without the loader", 31, { { "target_id", 3 } }, kNoLoader, {}, "5:3:100:300,12:2:400:-1" },
        { "friend tap", 91, { { "target_user_id", 77 }, { "item_id", 6 } }, kAll, { { 23, 1 }, { 24, 1 }, { 25, 7 }, { 26, 7 } },
          "5:3:100:300,12:2:400:-1" },
        { "friend tap of 0", 91, { { "item_id", 8 } }, kAll, { { 23, 1 }, { 24, 1 } }, "5:3:100:300,12:2:400:-1" },
        { "friend tap without the table", 91, { { "item_id", 6 } }, kNoTable, { { 23, 1 }, { 24, 1 } }, "5:3:100:300,12:2:400:-1" },
        { "friend tap without the loader", 91, { { "item_id", 6 } }, kNoLoader, { { 23, 1 }, { 24, 1 } }, "5:3:100:300,12:2:400:-1" },
        { "tap, no counters", 31, { { "target_id", 3 } }, kNoCounters, {}, "5:3:100:300,12:2:400:-1" },
        { "placed, no counters", 39, json::object(), kNoCounters, {}, "5:3:100:300,12:2:400:-1" },
        { "moved, no counters", 44, json::object(), kNoCounters, {}, "5:3:100:300,12:2:400:-1" },
        { "collected, no counters", 48, { { "product_id", 12 }, { "time", 600 } }, kNoCounters, {}, "5:3:100:300,12:3:400:600" },
        { "spoiled, no counters", 50, json::object(), kNoCounters, {}, "5:3:100:300,12:3:400:600" },
        { "income, no counters", 52, { { "object_id", 9 } }, kNoCounters, {}, "5:3:100:300,12:3:400:600" },
        { "friend tap, no counters", 91, { { "item_id", 6 } }, kNoCounters, {}, "5:3:100:300,12:3:400:600" },
        { "collected, no products", 48, { { "product_id", 5 } }, kNoProducts, { { 3, 1 }, { 4, 1 } }, "<none>" },
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.label);
        // Only the table that this command's hook reads is removed.
        if (entry.setup == kNoTable)
            Probe("RequestCommandProbe", "RemoveTable", { String(entry.command == 31 ? "MasterTable271" : entry.command == 91 ? "MasterTable279" : "MasterTable325") });
        if (entry.setup == kNoLoader)
            Probe("RequestCommandProbe", "RemoveLoader");
        if (entry.setup == kNoCounters)
            Probe("RequestCommandProbe", "DropCounters");
        if (entry.setup == kNoProducts)
            Probe("RequestCommandProbe", "DropProductCounts");
        const std::string before = Counters();
        Send(entry.label, entry.command, entry.values);
        // Applied inside Send: before any frame, while the request waits in the queue.
        const std::string applied = Counters();
        EXPECT_EQ(entry.setup == kNoCounters ? "<none>" : ExpectedCounters(entry.added, before), applied);
        EXPECT_EQ(entry.products, Products());
        // The request is queued and nothing is on its way yet, so the change just read cannot come
        // from a reply.
        EXPECT_EQ("main=" + std::to_string(entry.command) + " pending= busy=False", Queue());
        EXPECT_EQ(std::string(entry.label) + " failed=False response=True", Callbacks(1));
        EXPECT_EQ(applied, Counters()) << "the reply changes nothing more";
        const std::vector<json> received = ReceivedRequests();
        ASSERT_EQ(1u, received.size()) << "still sent";
        EXPECT_EQ(OnTheWire(entry.command, entry.values), OwnValues(m_Commands.at(entry.command), received[0]["values"]));
        Connections();
        // Back to the full set-up: the records of the store, all three tables.
        Probe("RequestCommandProbe", "RefreshUserData");
        Probe("RequestCommandProbe", "SetTable", { String("MasterTable271"), String("3:5,4:0,-3:9") });
        Probe("RequestCommandProbe", "SetTable", { String("MasterTable279"), String("6:7,8:0") });
        Probe("RequestCommandProbe", "SetTable", { String("MasterTable325"), String("9:11,10:0") });
    }

    // The friend tap's array form reads back.
    Make("tap form", 91, { { "target_user_id", 4294967295LL }, { "item_id", 6 } });
    // 12 common elements and the command's two.
    EXPECT_EQ("14/14: UInt32 4294967295 | UInt32 6", ProbeText("RequestCommandProbe", "ReadBack", { String("tap form"), String("tap read") }));

    // Every other command of both ranges leaves every counter and the product list alone.
    const std::string before = Counters();
    const std::string products = Products();
    std::vector<std::pair<int, json>> others;
    for (int n : CommandsUnderTest())
    {
        // Leaves out the seven commands whose hooks the cases above cover; 114 remain.
        if (n != 31 && n != 39 && n != 44 && n != 48 && n != 50 && n != 52 && n != 91)
            others.emplace_back(n, Values(m_Commands.at(n), Fill::Distinct));
    }
    // Needed by SendAndCheck, which writes and reads the queue file.
    Probe("QueueProbe", "SetSaveEnabled", { &kRequestYes });
    SendAndCheck(others);
    EXPECT_EQ(before, Counters());
    EXPECT_EQ(products, Products());
    m_Game.ExpectNoViolations();
}

// Counter 9 and counter 10 go up by one for each move sent. The retry is the same request going
// out again, so it must not add to them, although its callback comes a second time.
TEST_F(RequestCommandTest, ADroppedBackgroundReportWaitsMergesBehindTheNextForegroundRequestAndRunsItsHookOnce)
{
    LoadCounters();
    // Takes the values at the edge of their types, the lowest signed cell and the highest unsigned
    // time.
    const json first = { { "object_id", 1441792 }, { "from_cell", 0x1002003 }, { "to_cell", -2147483648LL }, { "direction", 1 }, { "time", 4294967295LL } };
    const json second = { { "object_id", 4 }, { "from_cell", 5 }, { "to_cell", 6 }, { "direction", 0 }, { "time", 8 } };
    // The server holds the first POST a while, then answers.
    Scenario({ Fault(44, { { "kind", "stall" }, { "seconds", 1 } }), Fault(44, "no_answer") });
    Send("held", 44, first);
    EXPECT_EQ(ExpectedCounters({ { 9, 1 }, { 10, 1 } }), Counters()) << "applied inside Send";
    // Waits until the server has the request. Reading the commands also takes them, so the next
    // check of the server starts empty.
    EXPECT_TRUE(FramesUntil([&]() { return ReceivedCommands() == "44"; }));
    EXPECT_EQ("", ProbeText("RequestCommandProbe", "TakeCallbacks")) << "the server still holds it";
    EXPECT_EQ(ExpectedCounters({ { 9, 1 }, { 10, 1 } }), Counters());
    // Little game time a frame: the connection gives up after 25 seconds of it without progress.
    EXPECT_EQ("held failed=False response=True", Callbacks(1, 0.005));

    // The next one is closed without an answer: it waits in the pending list, its change kept.
    Send("dropped", 44, second);
    EXPECT_EQ("dropped failed=True response=False", Callbacks(1));
    EXPECT_EQ("44", ReceivedCommands());
    // The failed report has left the main list and no longer keeps the queue busy.
    EXPECT_EQ("main= pending=44 busy=False", Queue());
    EXPECT_EQ(ExpectedCounters({ { 9, 2 }, { 10, 2 } }), Counters());
    Frames(10);
    EXPECT_EQ("", ReceivedCommands()) << "no foreground request, no interval: it waits";

    // New settings meanwhile: the retry carries the current versions, the report first.
    Scenario({}, 21);
    int versions = 21;
    Probe("RequestCommandProbe", "SetVersions", { &versions });
    Send("presents", 67);
    // "dropped" reports again, this time with a response, and ahead of the foreground request that
    // set the queue going.
    EXPECT_EQ("dropped failed=False response=True\npresents failed=False response=True", Callbacks(2));
    const std::vector<json> received = ReceivedRequests();
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ(44, received[0]["command"].get<int>());
    EXPECT_EQ(second, OwnValues(m_Commands.at(44), received[0]["values"]));
    for (int key = 0; key < 8; ++key)
        EXPECT_EQ(21 + key, received[0]["values"]["setting_" + std::to_string(key)].get<int>()) << key;
    EXPECT_EQ(67, received[1]["command"].get<int>());
    EXPECT_EQ("main= pending= busy=False", Queue());
    EXPECT_EQ(ExpectedCounters({ { 9, 2 }, { 10, 2 } }), Counters()) << "once per 44, not again for the retry";
    m_Game.ExpectNoViolations();
}

// Takes one report through a pause in the main list, a resume, a failed POST, a second pause and a
// new queue object. Its hook has run in the first Send, and none of the later steps may run it
// again.
TEST_F(RequestCommandTest, APauseSavesTheDroppedReportAloneAndTheNextStartSendsItOnceWithoutItsHook)
{
    LoadCounters();
    Probe("QueueProbe", "SetSaveEnabled", { &kRequestYes });
    const json move = { { "object_id", 7 }, { "from_cell", 0x1002003 }, { "to_cell", 0x2004005 }, { "direction", 1 }, { "time", 123456 } };
    // A load on the wire keeps everything after it waiting; the report is then closed unanswered.
    Scenario({ Fault(13, { { "kind", "stall" }, { "seconds", 1 } }), Fault(44, "no_answer") });
    Send("load", 13);
    // The load must be on the wire before anything else is queued, since it is what holds the
    // others in the main list.
    EXPECT_TRUE(FramesUntil([&]() { return ReceivedCommands() == "13"; }));
    Send("move", 44, move);
    // Every foreground command of the data loading, tutorial, screen, present and quest groups.
    std::vector<int> foreground;
    for (int n = 11; n <= 70; ++n)
    {
        if (!IsBackground(n))
            foreground.push_back(n);
    }
    // The 60 numbers from 11 to 70 less the 32 background ones.
    EXPECT_EQ(28u, foreground.size());
    for (int n : foreground)
        Send("c" + std::to_string(n), n, Values(m_Commands.at(n), Fill::Lowest));
    // The move alone has changed the counters, and it did so while still waiting.
    EXPECT_EQ(ExpectedCounters({ { 9, 1 }, { 10, 1 } }), Counters());

    // Waiting in the main list, only the report goes into the file.
    Probe("QueueProbe", "Pause", { &kRequestYes });
    json saved = SavedQueue();
    ASSERT_EQ(1u, saved.size()) << saved.dump();
    EXPECT_EQ(44, saved[0]["command"].get<int>());
    EXPECT_EQ(move, OwnValues(m_Commands.at(44), saved[0]["values"]));
    Probe("QueueProbe", "Pause", { &kRequestNo });
    EXPECT_EQ("<none>", ProbeText("StartFlowProbe", "SavedQueue")) << "resumed: the file goes";

    // The report fails, every other one goes; paused again, the pending report is the file.
    // Little game time a frame: the connection gives up after 25 seconds of it without progress.
    Callbacks(2 + foreground.size(), 0.005);
    EXPECT_EQ("main= pending=44 busy=False", Queue());
    std::string expected;
    for (int n : foreground)
        expected += (expected.empty() ? "" : ",") + std::to_string(n);
    // The 13 of the load was taken earlier. The move reached the server ahead of the others
    // although it got no answer.
    EXPECT_EQ("44," + expected, ReceivedCommands());
    Probe("QueueProbe", "Pause", { &kRequestYes });
    saved = SavedQueue();
    ASSERT_EQ(1u, saved.size()) << saved.dump();
    EXPECT_EQ(move, OwnValues(m_Commands.at(44), saved[0]["values"]));

    // The next start restores it, merges it at once and sends it once; its hook does not run.
    Probe("QueueProbe", "CloseConnections");
    // The queue's object is destroyed and made anew, so what it held in memory is gone and the
    // report can come from the file alone.
    StopRoutinesAndDestroy({ "LumRequestManager" });
    AddGameBehaviour("LumRequestManager", "LumRequestManager");
    // One frame for the new object to start before it is used.
    Frame();
    // Set again, as this is a new object.
    Probe("QueueProbe", "SetSaveEnabled", { &kRequestYes });
    EXPECT_EQ("True", ProbeText("StartFlowProbe", "LoadSavedQueue"));
    EXPECT_EQ("44#0/1000/u0", ProbeText("StartFlowProbe", "Pending"));
    int64_t zero = 0;
    // With the last stamp at 0 the waiting interval counts as over, so the report goes out without
    // a foreground request to take it along.
    Probe("QueueProbe", "SetLastStamp", { &zero });
    EXPECT_TRUE(FramesUntil([&]() { return Queue() == "main= pending= busy=False"; }));
    // Ten more frames, in which a report sent a second time would still reach the server.
    Frames(10);
    const std::vector<json> received = ReceivedRequests();
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(44, received[0]["command"].get<int>());
    EXPECT_EQ(move, OwnValues(m_Commands.at(44), received[0]["values"]));
    EXPECT_EQ(ExpectedCounters({ { 9, 1 }, { 10, 1 } }), Counters()) << "once per 44";
    EXPECT_EQ("", ProbeText("RequestCommandProbe", "TakeCallbacks")) << "a restored request has no callback";
    m_Game.ExpectNoViolations();
}

// The probe plays the list and logs a line when a command is sent and another when its reply
// comes. Comparing the whole log shows the order and also that no command was sent early.
TEST_F(RequestCommandTest, TheCommandListSendsItsNineteenCommandsInOrderEachAfterTheReplyToTheOneBefore)
{
    const std::string list = "13,25,37,36,32,33,35,34,61,62,63,66,38,94,95,71,72,131,23";
    Probe("RequestCommandProbe", "PlayCommandList", { String(list) });
    std::string log;
    EXPECT_TRUE(FramesUntil([&]() {
        // Taking the log empties it, so the pieces are put together here. A frame that logged
        // nothing adds a blank line, which is removed before the comparison.
        log += ProbeText("RequestCommandProbe", "TakeListLog") + "\n";
        return log.find("done") != std::string::npos;
    }, 60.0));
    std::string expected;
    for (size_t start = 0; start < list.size();)
    {
        // find gives npos after the last number, and min turns that into the end of the list. The
        // start then moves past the end and the loop stops.
        const size_t end = std::min(list.find(',', start), list.size());
        const std::string n = list.substr(start, end - start);
        // Alone in the queue when sent: the one before has had its reply.
        expected += n + " queued=1\n" + n + " failed=False\n";
        start = end + 1;
    }
    std::string lines;
    for (size_t start = 0; start < log.size();)
    {
        // Each piece was added with a newline, so one is found for every start within the log.
        const size_t end = log.find('\n', start);
        if (end > start)
            lines += log.substr(start, end - start) + "\n";
        start = end + 1;
    }
    // 19 commands with two lines each, then "done".
    EXPECT_EQ(expected + "done\n", lines);
    // The server takes the parameterless ones with the 12 common pairs alone, 33 with its one.
    const std::vector<json> received = ReceivedRequests();
    std::string commands;
    for (const json& request : received)
    {
        const int n = request["command"];
        commands += (commands.empty() ? "" : ",") + std::to_string(n);
        if (n == 33)
        {
            EXPECT_EQ(0, request["values"]["mode_flag"].get<int>());
        }
    }
    EXPECT_EQ(list, commands);
    // The list reports through its own log, so the callbacks that the other tests read stay empty.
    EXPECT_EQ("", ProbeText("RequestCommandProbe", "TakeCallbacks"));
    m_Game.ExpectNoViolations();
}
