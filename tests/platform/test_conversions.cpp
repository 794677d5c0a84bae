/*
 * Checks the conversion helpers against fixed tables: reading the number at the start of a text,
 * rounding to a 16-bit integer with its overflow error, and writing single-precision values in
 * short text form. The text-form tests depend on the process-wide default QLocale, so each sets it
 * first, and the German test puts C back afterwards.
 */
#include "platform/RuntimeError.h"
#include "platform/VbConvert.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One row: the text given to leadingNumber and the number it must yield; name becomes the test's
// suffix.
struct NumberCase {
    const char* name;
    const char* text;
    double expected;
};

class LeadingNumber : public ::testing::TestWithParam<NumberCase> {};

// Guards the "number at the start of the text" rule that zoom boxes, intervals and window
// places are read with.
TEST_P(LeadingNumber, ReadsTheNumberAtTheStart) {
    EXPECT_DOUBLE_EQ(platform::leadingNumber(QString::fromUtf8(GetParam().text)),
                     GetParam().expected);
}

// The lambda names each instance after its row, so the names must be unique and use only letters,
// digits and underscores, hence "lead_blanks".
INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingNumber,
    ::testing::Values(NumberCase{"plain", "150", 150}, NumberCase{"percent", "150%", 150},
                      NumberCase{"empty", "", 0}, NumberCase{"letters", "abc", 0},
                      NumberCase{"lead_blanks", "  42", 42},
                      NumberCase{"inner_blanks", "1 2 3", 123},
                      NumberCase{"decimal", "12.5kg", 12.5}, NumberCase{"negative", "-7", -7},
                      NumberCase{"exponent", "1E3", 1000}, NumberCase{"dangling_exponent", "7e", 7},
                      NumberCase{"second_point_stops", "1.2.3", 1.2},
                      NumberCase{"hex", "&HFF", 255}, NumberCase{"octal", "&O17", 15},
                      NumberCase{"sign_only", "-", 0}),
    [](const auto& row) { return std::string(row.param.name); });

// A half goes to the even neighbour; beyond 16 bits is error 6 "Overflow".
TEST(ToInteger16, RoundsHalfToEvenAndOverflowsBeyond16Bits) {
    // 2.5 and -2.5 land on the even 2 and -2, while 2.6 and 32767.4 round the usual way.
    const std::pair<double, int> cases[] = {{0.5, 0},         {1.5, 2},          {2.5, 2},
                                            {-2.5, -2},       {2.4999, 2},       {2.6, 3},
                                            {32767.4, 32767}, {-32768.0, -32768}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(platform::toInteger16(value), expected) << value;

    // 32767.5 and -32768.6 round to 32768 and -32769, just outside the range; NaN must overflow
    // too.
    for (const double value : {32767.5, 32768.0, -32768.6, 1e9, std::nan("")}) {
        try {
            platform::toInteger16(value);
            // Reached only when nothing was thrown; the loop goes on with the other values.
            ADD_FAILURE() << "no overflow for " << value;
        } catch (const platform::RuntimeError& error) {
            EXPECT_EQ(error.number(), 6);
            EXPECT_EQ(error.description(), QStringLiteral("Overflow"));
        }
    }
}

// The short general form of single-precision sizes ("1536.5KB", "1024KB").
TEST(SingleText, WritesTheShortGeneralForm) {
    QLocale::setDefault(QLocale::c());
    // At most seven significant digits: 12345678 needs eight, so it takes exponent form with a
    // two-digit exponent, as 0.00001 does.
    const std::pair<float, const char*> cases[] = {{1024.0f, "1024"},
                                                   {1536.5f, "1536.5"},
                                                   {0.0f, "0"},
                                                   {-3.25f, "-3.25"},
                                                   {0.1f, "0.1"},
                                                   {1234567.0f, "1234567"},
                                                   {12345678.0f, "1.234568E+07"},
                                                   {0.0001f, "0.0001"},
                                                   {0.00001f, "1E-05"},
                                                   {5120.5f, "5120.5"}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(platform::singleText(value), QLatin1String(expected)) << expected;
}

TEST(SingleText, UsesTheRegionalDecimalSeparator) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(platform::singleText(1536.5f), QStringLiteral("1536,5"));
    // Restores the C locale so later tests do not inherit the comma.
    QLocale::setDefault(QLocale::c());
}

} // namespace
