#include <gtest/gtest.h>

#include <limits>

#include "foundation/strings.h"

using namespace foundation;

TEST(Strings, FloatValueReadsTheLeadingDecimalNumber) {
    EXPECT_DOUBLE_EQ(floatValue("4.0.2"), 4.0);
    EXPECT_DOUBLE_EQ(floatValue("3.1.3"), 3.1);
    EXPECT_DOUBLE_EQ(floatValue("5"), 5.0);
    EXPECT_DOUBLE_EQ(floatValue("  -2.5x"), -2.5);
    EXPECT_DOUBLE_EQ(floatValue("+.5"), 0.5);
    EXPECT_DOUBLE_EQ(floatValue("6."), 6.0);
    EXPECT_DOUBLE_EQ(floatValue("1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(floatValue("2e"), 2.0);
}

TEST(Strings, FloatValueOfNonNumbersIsZero) {
    for (const char* text : {"", "abc", ".", "-", "inf", "nan", "0x10", " x4.0"}) {
        EXPECT_DOUBLE_EQ(floatValue(text), 0.0) << text;
    }
}

TEST(Strings, IntegerValueReadsTheLeadingInteger) {
    EXPECT_EQ(integerValue("02"), 2);
    EXPECT_EQ(integerValue("1abc"), 1);
    EXPECT_EQ(integerValue("abc"), 0);
    EXPECT_EQ(integerValue(""), 0);
    EXPECT_EQ(integerValue(" \t-17"), -17);
    EXPECT_EQ(integerValue("1.9"), 1);
    EXPECT_EQ(integerValue("(\n    a\n)"), 0);
}

TEST(Strings, IntegerValueSaturates) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    EXPECT_EQ(integerValue("9223372036854775807"), kMax);
    EXPECT_EQ(integerValue("9223372036854775808"), kMax);
    EXPECT_EQ(integerValue("99999999999999999999999"), kMax);
    EXPECT_EQ(integerValue("-9223372036854775808"), kMin);
    EXPECT_EQ(integerValue("-9223372036854775809"), kMin);
}

TEST(Strings, PrefixAndSuffix) {
    EXPECT_TRUE(hasSuffix("Wifi.png", ".png"));
    EXPECT_FALSE(hasSuffix("png", ".png"));
    EXPECT_TRUE(hasPrefix("com.togglepane.enablewifi", "com.togglepane."));
    EXPECT_TRUE(hasPrefix("x", ""));
}
