/*
 * Puts the replies beside one fixed settings row and gives the server the result as JSON text.
 */
#include "Tests/Support/GameSessionTestFixture.h"

#include <nlohmann/json.hpp>

void GameSessionTest::Scenario(nlohmann::json replies)
{
    const nlohmann::json row = { 30, 17, "", "", "", "", 11, 12, 13, 14, 15, 16, 18, 0, 0 };
    const nlohmann::json scenario = { { "settings", { { "rows", { row } } } }, { "replies", replies } };
    // A refusal ends this method alone; the calling test runs on unless it checks HasFatalFailure.
    ASSERT_TRUE(m_Game.SetScenario(scenario.dump()));
}
