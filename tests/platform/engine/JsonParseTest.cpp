/*
 * Checks how JSON text and JSON values are turned into results or errors. ParseJson gives an empty
 * optional and fills in a problem text when the input is faulty, in a quoting form and in a
 * place-only form. ReadJsonOf runs a callable that takes values out of a parsed document and turns
 * the library's exceptions into an AssetError that starts with the file's name.
 */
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
        std::string problem;
        EXPECT_FALSE(engine::ParseJson(c.text, problem).has_value());
        EXPECT_NE(problem.find(c.quoted), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        // Cleared so that the checks below cannot pass on the text left by the first call.
        problem.clear();
        // Uses the ordered document type as well, so both kinds of document go through the fault
        // handling.
        EXPECT_FALSE(
            engine::ParseJson<nlohmann::ordered_json>(c.text, problem, engine::JsonQuoting::PlaceOnly));
        EXPECT_NE(problem.find(c.placeOnly), std::string::npos) << problem;
        // The unquoted word in {"key": secret} is what breaks the syntax, so a message that quoted
        // the offending text would show it. The next check does the same for numbers such as
        // 1e999.
        EXPECT_EQ(problem.find("secret"), std::string::npos) << problem;
        EXPECT_EQ(problem.find("1e"), std::string::npos) << problem;
    }
}

// Nesting is refused past its limit before the library sees the text (a parsed document of
// 100 000 levels overflows the stack when it is written back or copied); brackets inside
// strings do not count.
TEST(JsonParseTest, DocumentsNestedPastTheLimitAreRefusedAndBracketsInTextsDoNotCount) {
    const auto nested = [](int depth, const std::string& inner) {
        // A depth of 2 around "1" gives [[1]].
        return std::string(depth, '[') + inner + std::string(depth, ']');
    };
    std::string problem;
    EXPECT_TRUE(engine::ParseJson(nested(engine::MaxJsonDepth, "1"), problem).has_value()) << problem;
    EXPECT_TRUE(engine::ParseJson(nested(10, R"("[[[[ \" {{{{")"), problem).has_value()) << problem;
    // Both depths expect the same place: the first 512 brackets are allowed, and the fault is the
    // bracket at byte 513, however many follow it.
    for (int depth : {engine::MaxJsonDepth + 1, 100'000}) {
        SCOPED_TRACE(depth);
        problem.clear();
        EXPECT_FALSE(engine::ParseJson<nlohmann::ordered_json>(nested(depth, "1"), problem).has_value());
        EXPECT_NE(problem.find("nested more than 512 deep (at byte 513)"), std::string::npos) << problem;
    }
}

TEST(JsonParseTest, NumbersAtTheEdgeOfADoubleAreRead) {
    std::string problem;
    // Overflow is a fault but underflow is not: 1e-999 rounds to 0. The last number is 2 to the
    // power of 64, one more than the largest unsigned 64-bit integer.
    const auto document =
        engine::ParseJson("[1.7976931348623157e308, 4.9e-324, 1e-999, 18446744073709551616]", problem);
    ASSERT_TRUE(document.has_value()) << problem;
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
