/*
 * Pins down the JSON layer: the exact text that WriteJson produces, what ParseJson accepts, and
 * how the field readers treat values of the wrong kind or range. ParseJson reports a bad text
 * through an empty result, so tests assert on the result before they dereference it. The readers
 * return a success flag and write to an output argument, which has to stay as it was on failure.
 * Most tests are tables of cases, with the case's name or key printed when one fails.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/base/json.h"

using platform::Json;

namespace {

// Nested(2) gives "[[]]", which is valid JSON, so a refusal can only be due to its depth.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

}  // namespace

TEST(JsonTest, WriteIsOneLineInDeclarationOrder) {
    Json record = Json::object();
    record["zeta"] = 1;
    record["alpha"] = Json::array({true, nullptr, "x"});
    record["mid"] = {{"b", 2}, {"a", 0.5}};
    EXPECT_EQ(platform::WriteJson(record), R"({"zeta":1,"alpha":[true,null,"x"],"mid":{"b":2,"a":0.5}})");
}

TEST(JsonTest, WritesNumbersInShortestForm) {
    struct Case {
        Json value;
        const char* text;
    };
    // A float is written with the fewest digits that identify it as a float: widened to double,
    // 0.7f would come out as 0.699999988079071. The sum 0.1 + 0.2 is a double and needs all its 17
    // digits. NaN has no JSON form and becomes null.
    const Case cases[] = {
        {0.7f, "0.7"},
        {0.1, "0.1"},
        {1.0f, "1.0"},
        {-0.0f, "-0.0"},
        {1e-45f, "1e-45"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {0.1 + 0.2, "0.30000000000000004"},
        {std::nan(""), "null"},
        {-7, "-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WriteJson(c.value), c.text) << c.text;
}

TEST(JsonTest, FloatsRoundTripExactly) {
    // These are values that lose bits easily: 1/3, the smallest and largest magnitudes, and the
    // float just above 1. 16777217 is 2^24 + 1, which a float cannot hold, so the literal is
    // already 16777216 before it is written.
    const float values[] = {0.7f,
                            1.0f / 3.0f,
                            -123.456f,
                            16777217.0f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::nextafter(1.0f, 2.0f)};
    for (float v : values) {
        Json record = {{"v", v}};
        const auto parsed = platform::ParseJson(platform::WriteJson(record));
        ASSERT_TRUE(parsed) << v;
        // None of the values is zero, so a reader that reports success without writing is caught.
        float out = 0;
        ASSERT_TRUE(platform::ReadFloat(*parsed, "v", out)) << v;
        EXPECT_EQ(out, v);
    }
}

TEST(JsonTest, InvalidUtf8IsReplacedNotThrown) {
    // The byte 0xFF never occurs in UTF-8. It is written as the three bytes EF BF BD, the
    // replacement character U+FFFD.
    EXPECT_EQ(platform::WriteJson(Json("a\xff")), "\"a\xef\xbf\xbd\"");
}

TEST(JsonTest, ParseRejectsBadTexts) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Besides plain syntax errors, the table holds texts that some readers let through, such as
    // comments and NaN. 1e400 is beyond the largest double, about 1.8e308. The last text is two
    // characters over the size limit because of its quotes.
    const Case cases[] = {
        {"empty", ""},
        {"whitespace", "  \n"},
        {"syntax", "{\"a\" 1}"},
        {"trailing comma", "[1,2,]"},
        {"truncated", "{\"tiles\":[{\"id\":1},"},
        {"unterminated string", "\"abc"},
        {"trailing garbage", "{} x"},
        {"single quotes", "{'a':1}"},
        {"comment", "// c\n{}"},
        {"NaN", "{\"v\":NaN}"},
        {"Infinity", "[Infinity]"},
        {"negative Infinity", "[-Infinity]"},
        {"overflowing number", "[1e400]"},
        {"leading zero", "[01]"},
        {"too deep", Nested(platform::kMaxJsonDepth + 1)},
        {"far too deep", Nested(100000)},
        {"absurd length", "\"" + std::string(platform::kMaxJsonTextSize, 'a') + "\""},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(platform::ParseJson(c.text)) << c.name;
}

TEST(JsonTest, ParseAcceptsValidTextsAtTheLimits) {
    EXPECT_TRUE(platform::ParseJson(Nested(platform::kMaxJsonDepth)));
    // Brackets inside strings, escaped quotes included, are no nesting.
    const std::string brackets(200, '[');
    // The second string is an escaped quote, four braces and an escaped backslash, and the quote
    // after that backslash really ends it. A depth check that skips escapes wrongly would lose
    // track of where strings end.
    EXPECT_TRUE(platform::ParseJson(R"({"a":")" + brackets + R"(","b":"\"{{{{\\"})"));
    EXPECT_TRUE(platform::ParseJson(R"(["\")" + brackets + R"("])"));
    EXPECT_TRUE(platform::ParseJson(" 5 "));
    const auto parsed = platform::ParseJson(R"({"b":1,"a":2})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->begin().key(), "b");
}

// Objects small and large, nested, with keys repeated at their start, middle and end, read as the
// library's own reader reads them: members in the order read, a repeated key in its first place with
// its last value.
TEST(JsonTest, ParseKeepsTheKeyOrderAndTheLastValueOfARepeatedKey) {
    // Keys in no sorted order, all different below 1000 keys.
    const auto key = [](int keys, int i) { return (keys - i) * 7919 % 1000; };
    // Writes the numbered members, then repeats each repeatEvery-th key with a text value, then
    // adds "last", which also takes care of the trailing comma. With 15 keys and a step of 5, the
    // members 0, 5 and 10 are repeated.
    const auto object = [&](int keys, int repeatEvery) {
        std::string text = "{";
        for (int i = 0; i < keys; ++i)
            text += fmt::format(R"("k{}":{},)", key(keys, i), i);
        // A step of 0 stands for no repeats and has to be ruled out here, since the loop would
        // never advance.
        for (int i = 0; repeatEvery > 0 && i < keys; i += repeatEvery)
            text += fmt::format(R"("k{}":"again {}",)", key(keys, i), i);
        return text + R"("last":[{"b":1,"a":2}]})";
    };
    for (const int keys : {1, 15, 16, 17, 600})
        for (const int repeatEvery : {0, 1, 5}) {
            SCOPED_TRACE(fmt::format("{} keys, every {} repeated", keys, repeatEvery));
            const std::string inner = object(keys, repeatEvery);
            const std::string text = R"({"outer":)" + inner + R"(,"list":[)" + inner + "," + inner + "]}";
            const auto parsed = platform::ParseJson(text);
            ASSERT_TRUE(parsed);
            const Json expected = Json::parse(text);
            EXPECT_EQ(*parsed, expected);
            // Comparing the written text pins the member order, whatever the comparison of values
            // takes into account.
            EXPECT_EQ(parsed->dump(), expected.dump());
        }
}

TEST(JsonTest, FieldReadersFailOnMissingWrongOrOutOfRange) {
    const auto record = platform::ParseJson(R"({
        "int": 7, "negative": -2147483648, "big": 2147483648, "huge": 123456789012345678901234567890,
        "fraction": 1.5, "float": 0.25, "max": 3.4028235e38, "beyondMax": 3.4028236e38, "wide": 1e39, "bool": true, "string": "s", "null": null
    })");
    ASSERT_TRUE(record);

    struct IntCase {
        const char* key;
        bool ok;
        int value;
    };
    const IntCase ints[] = {{"int", true, 7},       {"negative", true, std::numeric_limits<int>::min()},
                            {"big", false, 0},      {"huge", false, 0},
                            {"fraction", false, 0}, {"bool", false, 0},
                            {"string", false, 0},   {"null", false, 0},
                            {"missing", false, 0}};
    for (const auto& c : ints) {
        // The -1 shows whether a failed read left the output alone. The value in a failing row is
        // not used.
        int out = -1;
        EXPECT_EQ(platform::ReadInt(*record, c.key, out), c.ok) << c.key;
        EXPECT_EQ(out, c.ok ? c.value : -1) << c.key;
    }

    struct FloatCase {
        const char* key;
        bool ok;
        float value;
    };
    // The text of "max" is slightly above the largest float but rounds to it, so it is accepted,
    // while "beyondMax" is past the halfway point to 2^128 and would round to infinity. A range
    // check against the exact maximum, made before rounding, would refuse both.
    const FloatCase floats[] = {{"float", true, 0.25f},
                                {"int", true, 7.0f},
                                {"huge", true, static_cast<float>(1.2345678901234568e29)},
                                {"max", true, std::numeric_limits<float>::max()},
                                {"beyondMax", false, 0},
                                {"wide", false, 0},
                                {"string", false, 0},
                                {"null", false, 0},
                                {"missing", false, 0}};
    for (const auto& c : floats) {
        float out = -1;
        EXPECT_EQ(platform::ReadFloat(*record, c.key, out), c.ok) << c.key;
        EXPECT_EQ(out, c.ok ? c.value : -1) << c.key;
    }

    bool flag = false;
    EXPECT_TRUE(platform::ReadBool(*record, "bool", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(platform::ReadBool(*record, "int", flag));
    std::string text;
    EXPECT_TRUE(platform::ReadString(*record, "string", text));
    EXPECT_EQ(text, "s");
    EXPECT_FALSE(platform::ReadString(*record, "null", text));
    int unused = 0;
    // A record that is not an object at all fails like a missing key.
    EXPECT_FALSE(platform::ReadInt(Json::array({1}), "int", unused));
}

TEST(JsonTest, ReadArrayChecksLengthAndEveryElement) {
    const auto record = platform::ParseJson(R"({"ids":[1,2,3],"mixed":[1,"2"],"notArray":{"0":1}})");
    ASSERT_TRUE(record);
    const auto readInt = [](const Json& v, int& out) { return platform::ReadInt(v, out); };
    // The 9 must survive the four failures. "mixed" fails at its second element, after the 1 was
    // read, so partial results must not reach the caller's vector.
    std::vector<int> ids = {9};
    EXPECT_FALSE(platform::ReadArray(*record, "ids", 2, ids, readInt));
    EXPECT_FALSE(platform::ReadArray(*record, "mixed", 10, ids, readInt));
    EXPECT_FALSE(platform::ReadArray(*record, "notArray", 10, ids, readInt));
    EXPECT_FALSE(platform::ReadArray(*record, "missing", 10, ids, readInt));
    EXPECT_EQ(ids, std::vector<int>{9});
    // The limit is inclusive, as three elements pass with 3 and failed with 2. Success replaces
    // the old content instead of appending to it.
    EXPECT_TRUE(platform::ReadArray(*record, "ids", 3, ids, readInt));
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
}
