/*
 * Checks how the error handler formats and stores text: messages get a level prefix and go to one
 * static list, thrown errors go to another without it.
 */
#include <velmora/ErrorHandler.h>

#include <gtest/gtest.h>

#include <string>

using Corvane::Helx7100::Native::ErrorHandler;
using Corvane::Helx7100::Native::LogLevel;

namespace {

// Both lists are static and outlive a test, so they are emptied before each one; otherwise the
// size checks would depend on test order.
class ErrorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorHandler::messages_.clear();
        ErrorHandler::exceptions_.clear();
    }
};

TEST_F(ErrorHandlerTest, MessageLinesCarryTheLevelPrefix) {
    struct Case {
        int level;
        std::string text;
        int line;
        std::string expected;
    };
    // Levels 0, -1 and -2 map to INFO, WARNING and ERROR, and the unlisted 5 falls back to ERROR.
    // Empty text and a negative line number are printed as given.
    const Case cases[] = {
        {0, "ready", 12, "INFO: In src/velmora/Unit on line 12: ready"},
        {-1, "careful", 7, "WARNING: In src/velmora/Unit on line 7: careful"},
        {-2, "Invalid System Duplex.  Must be TDD, FDD or TDM_FDD.", 135,
         "ERROR: In src/velmora/Unit on line 135: Invalid System Duplex.  Must be TDD, FDD or TDM_FDD."},
        {5, "odd level", 1, "ERROR: In src/velmora/Unit on line 1: odd level"},
        {-2, "", 0, "ERROR: In src/velmora/Unit on line 0: "},
        {-2, "negative", -42, "ERROR: In src/velmora/Unit on line -42: negative"},
    };
    for (const Case& c : cases) {
        ErrorHandler::Message(static_cast<LogLevel>(c.level), c.text, "src/velmora/Unit", c.line);
    }
    // Must stop the test on a mismatch, because the loop below indexes messages_ by case.
    ASSERT_EQ(ErrorHandler::messages_.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ErrorHandler::messages_[i], cases[i].expected);
    EXPECT_TRUE(ErrorHandler::exceptions_.empty());
}

TEST_F(ErrorHandlerTest, ThrownErrorIsStoredWithoutPrefix) {
    const std::string expected = "In src/velmora/Blueprint on line 730: Error: File not found.";
    try {
        ErrorHandler::CacheAndThrowError("Error: File not found.", "src/velmora/Blueprint", 730);
        // Reached only if the call returns normally.
        FAIL() << "no throw";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), expected);
    }
    ASSERT_EQ(ErrorHandler::exceptions_.size(), 1u);
    EXPECT_EQ(ErrorHandler::exceptions_[0].what(), expected);
    EXPECT_TRUE(ErrorHandler::messages_.empty());
}

}  // namespace
