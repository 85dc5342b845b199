/*
 * Checks how whole numbers are grouped with a chosen separator and which separator a named locale
 * supplies.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/base/locale.h"

using platform::Locale;

namespace {

class LocaleTest : public ::testing::Test {
  protected:
    // The separator is static state, so each test hands it back to the environment for the next
    // one.
    void TearDown() override { Locale::UseEnvironment(); }
};

TEST_F(LocaleTest, GroupsWholeNumbersByThousandsWithTheSeparatorSet) {
    struct Case {
        const char* separator;
        long long value;
        const char* text;
    };
    const Case cases[] = {
        {",", 0, "0"},
        {",", 999, "999"},
        {",", 1500, "1,500"},
        {",", 1234567, "1,234,567"},
        {",", -1500, "-1,500"},
        {",", LLONG_MIN, "-9,223,372,036,854,775,808"},
        {"\u202f", 100000, "100\u202f000"},
        {"", 1234567, "1234567"},
    };
    for (const auto& c : cases) {
        Locale::SetThousandsSeparator(c.separator);
        EXPECT_EQ(Locale::GroupThousands(c.value), c.text) << c.value;
    }
}

TEST_F(LocaleTest, ALocaleTheSystemLacksOrOneWithoutGroupingGroupsNothing) {
    EXPECT_EQ(Locale::SeparatorOf("C"), "");
    EXPECT_EQ(Locale::SeparatorOf("xx_NOWHERE.UTF-8"), "");
    Locale::UseEnvironment();
    EXPECT_EQ(Locale::ThousandsSeparator(), Locale::SeparatorOf(""));
}

}  // namespace
