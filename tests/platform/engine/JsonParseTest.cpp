#include <gtest/gtest.h>

#include "platform/engine/JsonParse.h"

namespace {

// Every fault the JSON library can find in a text comes back as a one-line problem, never as an
// exception; the place-only form quotes nothing of the text.
TEST(JsonParseTest, EveryFaultOfTheTextIsAProblemNotAnException) {
    struct Case {
        const char* what;
        std::string text;
        const char* quoted;     // in the library's message
        const char* placeOnly;  // the message without the text
    };
    const Case cases[] = {
        {"syntax", R"({"key": secret})", "syntax error", "a syntax error at byte"},
        {"truncated", R"({"key": "secret)", "syntax error", "a syntax error at byte"},
        {"empty", "", "syntax error", "a syntax error at byte 1"},
        {"number beyond a double", R"({"key": 1e999})", "number overflow parsing '1e999'",
         "a number beyond the range of a double"},
        {"negative number beyond a double", "[-1e400]", "number overflow",
         "a number beyond the range of a double"},
        {"invalid UTF-8", "[\"secret\xff\"]", "ill-formed UTF-8", "a syntax error at byte"},
        {"lone surrogate", R"(["\ud800"])", "surrogate", "a syntax error at byte"},
        {"two documents", "{} {}", "syntax error", "a syntax error at byte 4"},
        {"line break in a text", "[\"secret\nmore\"]", "control character", "a syntax error at byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto quoted = engine::ParseJson(c.text);
        std::string problem = quoted.Reason();
        EXPECT_FALSE(quoted.has_value());
        EXPECT_NE(problem.find(c.quoted), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        const auto placed = engine::ParseJson<nlohmann::ordered_json>(c.text, engine::JsonQuoting::PlaceOnly);
        problem = placed.Reason();
        EXPECT_FALSE(placed);
        EXPECT_TRUE(placed.Path().empty()) << "text in memory names no file";
        EXPECT_NE(problem.find(c.placeOnly), std::string::npos) << problem;
        EXPECT_EQ(problem.find("secret"), std::string::npos) << problem;
        EXPECT_EQ(problem.find("1e"), std::string::npos) << problem;
    }
}

// Nesting is refused past its limit before the library sees the text (a parsed document of
// 100 000 levels overflows the stack when it is written back or copied); brackets inside
// strings do not count.
TEST(JsonParseTest, DocumentsNestedPastTheLimitAreRefusedAndBracketsInTextsDoNotCount) {
    const auto nested = [](int depth, const std::string& inner) {
        return std::string(depth, '[') + inner + std::string(depth, ']');
    };
    for (const std::string& text : {nested(engine::MaxJsonDepth, "1"), nested(10, R"("[[[[ \" {{{{")")}) {
        const auto parsed = engine::ParseJson(text);
        EXPECT_TRUE(parsed.has_value()) << parsed.Message();
    }
    for (int depth : {engine::MaxJsonDepth + 1, 100'000}) {
        SCOPED_TRACE(depth);
        const auto parsed = engine::ParseJson<nlohmann::ordered_json>(nested(depth, "1"));
        const std::string problem = parsed.Reason();
        EXPECT_FALSE(parsed.has_value());
        EXPECT_NE(problem.find("nested more than 512 deep (at byte 513)"), std::string::npos) << problem;
    }
}

TEST(JsonParseTest, NumbersAtTheEdgeOfADoubleAreRead) {
    const auto document =
        engine::ParseJson("[1.7976931348623157e308, 4.9e-324, 1e-999, 18446744073709551616]");
    ASSERT_TRUE(document.has_value()) << document.Message();
    EXPECT_EQ((*document)[0].get<double>(), 1.7976931348623157e308);
    EXPECT_EQ((*document)[2].get<double>(), 0.0) << "too small to tell from 0";
    EXPECT_TRUE((*document)[3].is_number_float()) << "beyond 64 bits, a whole number is read as a double";
}

TEST(JsonParseTest, AValueTakenAsTheWrongKindBecomesAnAssetErrorNamingTheFile) {
    const nlohmann::json document = nlohmann::json::parse(R"({"name": 5})");
    try {
        engine::ReadJsonOf("data/x.json", [&] { return document.at("name").get<std::string>(); });
        FAIL() << "no error";
    } catch (const engine::AssetError& e) {
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with check: the path comes first, then the library's own message.
        EXPECT_EQ(std::string(e.what()).rfind("data/x.json: [json.exception.type_error.302]", 0), 0u)
            << e.what();
    }
    // A missing key makes the library throw another exception type than a wrong kind does, and
    // both have to arrive as AssetError.
    EXPECT_THROW(engine::ReadJsonOf("data/x.json", [&] { return document.at("other").get<int>(); }),
                 engine::AssetError);
    EXPECT_EQ(engine::ReadJsonOf("data/x.json", [&] { return document.at("name").get<int>(); }), 5);
}

}  // namespace
