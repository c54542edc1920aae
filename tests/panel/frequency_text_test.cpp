/*
 * Checks that frequency text is read with a decimal point even when every locale layer uses a
 * comma. The fixture puts a comma facet in the global C++ locale, makes German Qt's default and
 * sets the C library's numbers to German. TearDown restores the saved C++ and Qt locales and sets
 * the C category to "C". One test reads loose text into a double; the other turns text and a model
 * number into a command, or into a refusal that says why.
 */
#include "panel/frequency_text.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <locale>

namespace {

// A regional setting with a decimal comma, for the C++ streams and Qt alike.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class GermanNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldQt = QLocale();
        m_oldStd = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // setlocale returns null when this locale is not installed, and the result is not checked,
        // so the test still runs with the other two layers switched.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(m_oldQt);
        std::locale::global(m_oldStd);
    }
    QLocale m_oldQt;
    std::locale m_oldStd;
};

}  // namespace

TEST_F(GermanNumbers, TextToDoubleReadsAPointWhateverTheLocale) {
    // Reading skips leading blanks and stops at the first character that cannot continue a number:
    // "14,074" gives 14, "14.07.4" gives 14.07 and "1e" gives 1. Text with no number, such as
    // "inf" or "+-3", gives 0.
    const std::pair<const char*, double> cases[] = {
        {" 7.1", 7.1},    {"+3.5", 3.5},  {"1e1", 10.0},     {"14,074", 14.0}, {"abc", 0.0},
        {"", 0.0},        {"14.07.4", 14.07}, {"-0.001", -0.001}, {".5", 0.5}, {"\t432.256 MHz", 432.256},
        {".", 0.0},       {"+-3", 0.0},   {"inf", 0.0},      {"1e", 1.0},      {"7.", 7.0},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(TextToDouble(QString::fromLatin1(text)), value) << text;
}

TEST_F(GermanNumbers, TypedFrequencyBecomesTheModelsCommandOrNothing) {
    struct Case {
        const char* text;
        int model;
        const char* command;  // nullptr: refused
    };
    // Hertz are megahertz times a million, zero-padded to nine digits, or to eight on models 310
    // and 462: 14.074 becomes FA014074000; or FA14074000;. Blanks around the text pass, but
    // trailing words do not, unlike TextToDouble. Refused: anything under one hertz, and anything
    // wider than the model's digits, such as 100 on model 310.
    const Case cases[] = {
        {"14.074", 650, "FA014074000;"},
        {"2.002", 650, "FA002002000;"},  // 2.002 * 1e6 is a hair under 2002000: the margin keeps the hertz
        {"2.002", 462, "FA02002000;"},
        {"14.074", 310, "FA14074000;"},
        {"14.074", 462, "FA14074000;"},
        {"432.256", 570, "FA432256000;"},
        {"7.0", 761, "FA007000000;"},
        {"7.0", 462, "FA07000000;"},
        {"0.000001", 650, "FA000000001;"},
        {" 7.1 ", 0, "FA007100000;"},
        {"1e1", 800, "FA010000000;"},
        {"99.999999", 310, "FA99999999;"},
        {"999.9", 670, "FA999900000;"},
        {"999.999999", 670, nullptr},  // a hair under 1000 MHz: the factor carries it over
        {".", 650, nullptr},
        {"..", 650, nullptr},
        {"", 650, nullptr},
        {"14.07.4", 650, nullptr},
        {"14,074", 650, nullptr},
        {"-0.001", 650, nullptr},
        {"0", 650, nullptr},
        {"0.0000001", 650, nullptr},  // less than one hertz
        {"2200", 650, nullptr},       // beyond 32-bit hertz
        {"1000", 570, nullptr},
        {"100", 310, nullptr},  // nine digits on an eight-digit radio
        {"1e300", 650, nullptr},
        {"nan", 650, nullptr},
        {"7 MHz", 650, nullptr},
    };
    for (const Case& c : cases) {
        const UserFrequency got = userFrequencyCommand(QString::fromLatin1(c.text), c.model);
        if (c.command) EXPECT_EQ(got.command, std::optional<QString>(QString::fromLatin1(c.command))) << c.text << " " << c.model;
        else EXPECT_EQ(got.command, std::nullopt) << c.text << " " << c.model;
        EXPECT_EQ(got.refusal.isEmpty(), c.command != nullptr) << "a refusal, and only a refusal, says why: " << c.text;
    }
}
