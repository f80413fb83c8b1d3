/*
 * Tests the protocol server helper against the real child process, with requests built from the
 * shared literals file. The helpers compose a body in steps: common pairs, then a command's own
 * pairs, then a signature over the whole text. The broken-request cases alter that text before
 * signing, so that one rule at a time is violated. The last tests use LoopbackServerProcess
 * directly, because LoopbackProtocolServer fetches violations in its destructor and would hide the
 * exit status they check.
 */
#include "Tests/Support/LoopbackProtocolServer.h"
#include "Classes/Duroz/ComputeMD5.h"
#include <gtest/gtest-spi.h>
#include <nlohmann/json.hpp>
#include <fstream>

namespace
{
    nlohmann::json ProtocolLiterals()
    {
        std::ifstream file(LoopbackProtocolServer::LiteralsFile());
        // A missing or malformed file gives a discarded value and no exception; tests assert on
        // that before using the literals.
        return nlohmann::json::parse(file, nullptr, false);
    }

    std::string CommandPath(const nlohmann::json& literals, int command)
    {
        return literals["path_prefix"].get<std::string>() + literals["api_names"][command].get<std::string>() +
               literals["path_suffix"].get<std::string>();
    }

    LoopbackProtocolServer::Headers Identification(const nlohmann::json& literals)
    {
        const nlohmann::json& header = literals["identification_header"];
        return { { header["name"].get<std::string>(), header["prefix"].get<std::string>() + "30" +
                                                          header["separator"].get<std::string>() + "Linux" +
                                                          header["suffix"].get<std::string>() } };
    }

    // The common pairs as a fresh client sends them, then the given own pairs.
    std::string ParameterText(const nlohmann::json& literals, const std::string& ownPairs)
    {
        std::string text;
        for (const auto& literal : literals["common_literals"])
        {
            const std::string name = literal.get<std::string>();
            // The literal at index 8 gets the value 3011 and the others 0. Values are appended
            // directly, so each literal has to bring its own separator and equals sign.
            text += name + (name == literals["common_literals"][8].get<std::string>() ? "3011" : "0");
        }
        return ownPairs.empty() ? text : text + "&" + ownPairs;
    }

    // Signed as before any reply: the key with the seed substitute.
    std::string SignedBody(const nlohmann::json& literals, const std::string& text)
    {
        // Only the signed copy is lowered, and only ASCII letters: 'A' (65) becomes 'a' (97),
        // while other bytes stay. The text that is sent keeps its case, so a change of hex case
        // alone leaves the signature valid.
        std::string lower = text;
        for (char& c : lower)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        const std::string signed_text = lower + literals["signature_key"].get<std::string>() +
                                        literals["seed_substitute"].get<std::string>() +
                                        literals["signature_suffix"].get<std::string>();
        return text + literals["signature_literal"].get<std::string>() +
               ComputeMD5Hex(signed_text.data(), signed_text.size()).c_str();
    }

    // Command 3's two texts, one of them needing every kind of escape.
    std::string AccountCheckPairs(const nlohmann::json& literals, const std::string& firstValue)
    {
        // firstValue goes in as it is, so the caller must pass it already escaped.
        const nlohmann::json& pairs = literals["pair_names"];
        return pairs["game_center_id"].get<std::string>() + "=" + firstValue + "&" + pairs["device_id"].get<std::string>() + "=d";
    }

    std::string Replaced(std::string text, const std::string& from, const std::string& to)
    {
        // Only the first occurrence changes. If nothing matches, the text comes back intact, and a
        // broken-request case built from it would fail its check for status 400.
        const size_t at = text.find(from);
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }
}

TEST(LoopbackProtocolServerTest, StartsOnLoopbackAndAnswersItsControlCalls)
{
    LoopbackProtocolServer server;
    ASSERT_TRUE(server.IsRunning());
    EXPECT_GT(server.GetPort(), 0);
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(server.GetPort()), server.ServerUrl());
    EXPECT_TRUE(server.SetScenario("{\"default_reply\": {\"header\": {\"seed\": 5}}}"));
    EXPECT_TRUE(server.SetClock(1700000000));
    EXPECT_TRUE(server.ClearStore());
    const LoopbackProtocolServer::Reply log = server.Control("log");
    EXPECT_EQ(200, log.status);
    // The control log leaves out control calls, while the request log read by Requests() holds
    // them. The 4 below are scenario, clock, clear_store and log, so a further control call before
    // that line would change the count.
    EXPECT_EQ("{\"requests\": []}", log.body);
    EXPECT_EQ(4u, server.Requests().size());
    EXPECT_TRUE(server.FetchViolations().empty());
}

TEST(LoopbackProtocolServerTest, AValidRequestIsAnsweredWithAReplyBody)
{
    const nlohmann::json literals = ProtocolLiterals();
    ASSERT_FALSE(literals.is_discarded());
    LoopbackProtocolServer server;
    ASSERT_TRUE(server.IsRunning());
    // The value stands for "a b&é~": the space as +, the ampersand as %26, the two UTF-8 bytes of
    // é as %c3%a9 and the tilde as %7e.
    const std::string body = SignedBody(literals, ParameterText(literals, AccountCheckPairs(literals, "a+b%26%c3%a9%7e")));
    const LoopbackProtocolServer::Reply reply = server.Send("POST", CommandPath(literals, 3), body, Identification(literals));
    EXPECT_EQ(200, reply.status) << reply.body;
    EXPECT_FALSE(reply.body.empty());
    EXPECT_TRUE(server.FetchViolations().empty());
}

// Each broken body is answered 400 and recorded, and the teardown of the server fails the test.
TEST(LoopbackProtocolServerTest, BrokenRequestsAreRefusedAndFailTheTeardown)
{
    const nlohmann::json literals = ProtocolLiterals();
    ASSERT_FALSE(literals.is_discarded());
    const std::string own = AccountCheckPairs(literals, "a+b%26%c3%a9%7e");
    const std::string text = ParameterText(literals, own);
    const std::string good = SignedBody(literals, text);
    const std::string firstTwo = literals["common_literals"][0].get<std::string>() + "0" +
                                 literals["common_literals"][1].get<std::string>() + "0";
    // substr(1) drops the separator that the second literal starts with, and "0&" puts one between
    // the pairs. With literals "x=" and "&y=", "x=0&y=0" would become "y=0&x=0".
    const std::string swappedTwo = literals["common_literals"][1].get<std::string>().substr(1) + "0&" +
                                   literals["common_literals"][0].get<std::string>() + "0";
    // violation is a fragment expected both in the 400 answer and in the failure raised at
    // teardown.
    struct Case
    {
        const char* name;
        std::string body;
        const char* violation;
    };
    // Altered texts are signed again, so the signature stays right and only the intended rule
    // breaks. The signature case instead changes the last digit of a good body: '0' becomes '1'
    // and anything else becomes '0', so it always differs. The leading zero goes into the first
    // pair, since Replaced stops at the first "=0".
    const Case cases[] = {
        { "two pairs swapped", SignedBody(literals, Replaced(text, firstTwo, swappedTwo)), "pairs" },
        { "a %20 for a space", SignedBody(literals, Replaced(text, "a+b", "a%20b")), "escapes a byte" },
        { "a kept ~", SignedBody(literals, Replaced(text, "%7e", "~")), "unescaped" },
        { "the other hex case", SignedBody(literals, Replaced(text, "%c3%a9", "%C3%A9")), "hex case" },
        { "a wrong signature", good.substr(0, good.size() - 1) + (good.back() == '0' ? "1" : "0"), "signature" },
        { "a leading zero", SignedBody(literals, Replaced(text, firstTwo, Replaced(firstTwo, "=0", "=00"))), "canonical" },
    };
    for (const Case& c : cases)
    {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            // Declared after the reporter so that it is destroyed first: its destructor then
            // raises the failure while the reporter still intercepts. In the other order the
            // failure would reach the real test.
            LoopbackProtocolServer server;
            const LoopbackProtocolServer::Reply reply =
                server.Send("POST", CommandPath(literals, 3), c.body, Identification(literals));
            // Failures of these two checks are intercepted as well. They are not lost: they raise
            // the count above the single failure expected below.
            EXPECT_EQ(400, reply.status);
            EXPECT_NE(std::string::npos, reply.body.find(c.violation)) << reply.body;
        }
        // Exactly one failure also shows that the server exited with 0 once its violation had been
        // fetched; otherwise the exit status check would add a second.
        ASSERT_EQ(1, failures.size()) << c.name;
        EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed()) << c.name;
        EXPECT_NE(std::string::npos, std::string(failures.GetTestPartResult(0).message()).find("protocol violation")) << c.name;
        EXPECT_NE(std::string::npos, std::string(failures.GetTestPartResult(0).message()).find(c.violation)) << c.name;
    }
}

TEST(LoopbackProtocolServerTest, FetchedViolationsLeaveTheTeardownClean)
{
    LoopbackProtocolServer server;
    EXPECT_EQ(404, server.Send("GET", "/nowhere").status);
    const std::vector<std::string> violations = server.FetchViolations();
    ASSERT_EQ(1u, violations.size());
    EXPECT_NE(std::string::npos, violations[0].find("GET /nowhere"));
    // The first fetch moved m_Fetched past the entry, so neither this call nor the destructor
    // reports it again.
    EXPECT_TRUE(server.FetchViolations().empty());
}

TEST(LoopbackProtocolServerTest, UnfetchedViolationsMakeTheServerExitWithFailure)
{
    LoopbackServerProcess quiet("loopback_protocol_server.py", {});
    ASSERT_TRUE(quiet.IsRunning());
    EXPECT_EQ(200, LoopbackProtocolServer::SendTo(quiet.GetPort(), "GET", "/__control/log").status);
    EXPECT_EQ(0, quiet.Stop());

    LoopbackServerProcess violated("loopback_protocol_server.py", {});
    ASSERT_TRUE(violated.IsRunning());
    // This request leaves a violation that nobody fetches, which turns the exit status into 1. The
    // port has to be read before Stop, which resets it to 0.
    EXPECT_EQ(404, LoopbackProtocolServer::SendTo(violated.GetPort(), "GET", "/nowhere").status);
    EXPECT_EQ(1, violated.Stop());
}

TEST(LoopbackProtocolServerTest, AShutdownRequestEndsIt)
{
    LoopbackServerProcess process("loopback_protocol_server.py", {});
    ASSERT_TRUE(process.IsRunning());
    EXPECT_EQ(200, LoopbackProtocolServer::SendTo(process.GetPort(), "POST", "/__control/shutdown").status);
    // GetPort still gives the old port, because only Stop clears it. Status 0 here means that no
    // answer came from there any more.
    EXPECT_EQ(0, LoopbackProtocolServer::SendTo(process.GetPort(), "GET", "/__control/log").status);
    // The child has already ended by itself, but its exit status is still waiting to be collected,
    // so Stop returns 0 and not -1.
    EXPECT_EQ(0, process.Stop());
}
