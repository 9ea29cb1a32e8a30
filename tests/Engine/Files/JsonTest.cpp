// JSON helpers: parse failures carry the parser's message and the line; writing is compact
// or indented and never fails on bad text.
#include "Engine/Files/Json.h"

#include <gtest/gtest.h>

using Engine::ErrorCode;
using Engine::Json;

// Feeds literal texts to Json::Parse and nlohmann values to Json::Write, then checks text, error
// code and failure details. One round trip goes value, indented text, value, so the layout must
// not change the data.
TEST(Json, ParsesAndWritesCompactOrIndented) {
    nlohmann::json value;
    ASSERT_EQ(Json::Parse(R"({"EXP": 12, "Records": {"0": {"HighestScore": "1234"}}, "Name": "Zug 列車"})", value),
              ErrorCode::Ok);
    EXPECT_EQ(value["Records"]["0"]["HighestScore"], "1234");
    const std::string compact = Json::Write(value);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    EXPECT_EQ(compact.find(": "), std::string::npos);
    const std::string indented = Json::Write(value, 2);
    EXPECT_NE(indented.find("\n  \"EXP\": 12"), std::string::npos) << indented;
    nlohmann::json back;
    ASSERT_EQ(Json::Parse(indented, back), ErrorCode::Ok);
    EXPECT_EQ(back, value);
}

TEST(Json, ParseErrorsGiveMessageAndLine) {
    struct Case {
        const char* text;
        int line;
    };
    // The line counts from 1 and is where parsing stopped: the fourth text ends after three
    // newlines, hence 4.
    for (const Case& c : {Case{"{\n\"a\": 1,\n\"b\": }\n", 3}, Case{"", 1}, Case{"{\"a\": 1}\n\n[", 3},
                          Case{"{\"a\":\n\n\n", 4}}) {
        // Starts as a number so that the null check below proves a failed parse clears the old
        // value.
        nlohmann::json value = 5;
        Json::ParseFailure failure;
        EXPECT_EQ(Json::Parse(c.text, value, &failure), ErrorCode::ParseError) << c.text;
        EXPECT_EQ(failure.line, c.line) << c.text;
        EXPECT_FALSE(failure.message.empty());
        EXPECT_EQ(failure.message.find("[json.exception"), std::string::npos);
        EXPECT_TRUE(value.is_null());
    }
    nlohmann::json value;
    EXPECT_EQ(Json::Parse("{} trailing", value), ErrorCode::ParseError);
}

TEST(Json, WritingBadUtf8DoesNotThrow) {
    // 0xC3 opens a two-byte sequence but a space follows, so U+FFFD (EF BF BD) takes its place.
    const nlohmann::json value = std::string("broken \xC3 text");
    EXPECT_EQ(Json::Write(value), "\"broken \xEF\xBF\xBD text\"");
}
