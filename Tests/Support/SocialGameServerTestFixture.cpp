/*
 * Translates between the test's short strings and the JSON of the protocol server. ApplyScenario
 * rebuilds the whole scenario from the stored answers, friends and user lists, so each setter can
 * simply call it again. Sent goes the other way, turning the server's request log into text and
 * remembering how far it has read.
 */
#include "Tests/Support/SocialGameServerTestFixture.h"
#include <nlohmann/json.hpp>

std::string SocialGameServerTest::Sent()
{
    const nlohmann::json log = nlohmann::json::parse(m_Game.Control("log").body);
    std::string sent;
    const nlohmann::json& requests = log["requests"];
    for (size_t i = m_SentSeen; i < requests.size(); ++i)
    {
        const nlohmann::json& values = requests[i]["values"];
        std::string parameter;
        // There is no break, so when a request carries several of these values the last name in
        // the list wins.
        for (const char* name : { "facebook_user_id", "facebook_friend_ids", "twitter_user_id", "twitter_friend_ids",
                                  "game_center_friend_ids", "target_user_id" })
        {
            if (values.contains(name))
                parameter = values[name].is_string() ? values[name].get<std::string>() : values[name].dump();
        }
        // Command 112 with the value "abc" reads "112:abc"; a request with none of the names keeps
        // an empty part after the colon.
        sent += (sent.empty() ? "" : ";") + std::to_string(requests[i]["command"].get<int>()) + ":" + parameter;
    }
    m_SentSeen = requests.size();
    return sent;
}

void SocialGameServerTest::ApplyScenario()
{
    nlohmann::json defaults = nlohmann::json::object();
    nlohmann::json friends = nlohmann::json::array();
    nlohmann::json round = nlohmann::json::array();
    // The added semicolon ends the last entry, so the loop needs no special case for it; an empty
    // list gives one empty entry, which has no colon and is skipped.
    const std::string entries = m_FriendEntries + ";";
    for (size_t start = 0, end; (end = entries.find(';', start)) != std::string::npos; start = end + 1)
    {
        const std::string entry = entries.substr(start, end - start);
        const size_t colon = entry.find(':');
        if (colon == std::string::npos)
            continue;
        const int id = std::stoi(entry.substr(0, colon));
        friends.push_back({ id, entry.substr(colon + 1) });
        // The own user stays in the friend list but gets no user reply.
        if (id == m_OwnUserId)
            continue;
        // The commas on both sides make the match whole: 2 is not found in ",12,".
        if (m_FailingUsers.find("," + std::to_string(id) + ",") != std::string::npos)
            round.push_back({ { "command", 83 }, { "header", { { "position", kRefusedPosition } } } });
        else if (m_RecordlessUsers.find("," + std::to_string(id) + ",") != std::string::npos)
            round.push_back({ { "command", 83 } });
        else
            round.push_back({ { "command", 83 }, { "records", { { 9, 0, "User" + std::to_string(id), id % 100, 0, 0, 0, 0 } } } });
    }
    nlohmann::json replies = nlohmann::json::array();
    // The round is repeated in order: friends 5 and 6 give replies for 5, 6, 5, 6 and so on.
    for (int i = 0; i < kUserRounds; ++i)
        replies.insert(replies.end(), round.begin(), round.end());
    for (const auto& answer : m_Answers)
    {
        // "ok" adds no default here, which leaves a friend search free to get its list below.
        if (answer.second == "bare")
            defaults[std::to_string(answer.first)] = nlohmann::json::object();
        else if (answer.second != "ok")
            defaults[std::to_string(answer.first)] = { { "header", { { "position", std::stoi(answer.second) } } } };
    }
    // The three friend searches.
    for (const char* search : { "112", "113", "114" })
    {
        // An answer the test named is kept, so this must follow the loop over the answers.
        if (!defaults.contains(search))
            defaults[search] = { { "records", { { 22, friends } } } };
    }
    const nlohmann::json row = { 30, 17, "", "", "", "", 11, 12, 13, 14, 15, 16, 18, 0, 0 };
    const nlohmann::json scenario = { { "settings", { { "rows", { row } } } }, { "default_replies", defaults },
                                      { "replies", replies }, { "users", { m_OwnUserId } } };
    ASSERT_TRUE(m_Game.SetScenario(scenario.dump()));
}
