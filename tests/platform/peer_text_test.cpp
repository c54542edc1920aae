#include "platform/peer_text.h"

#include <gtest/gtest.h>

TEST(PeerText, Utf8WhenValidElseLatin1) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
        bool utf8;
    };
    const Case cases[] = {
        {"ASCII", "K1ABC 73", QStringLiteral("K1ABC 73"), true},
        {"UTF-8", "Caf\xC3\xA9 J\xC3\xBCrgen", QStringLiteral("Café Jürgen"), true},
        {"Latin-1", "Caf\xE9 J\xFCrgen", QStringLiteral("Café Jürgen"), false},
        // One byte that is no UTF-8 decides for the whole text: no letter is half of each.
        {"UTF-8 and one Latin-1 byte", "Caf\xC3\xA9 J\xFCrgen", QStringLiteral("CafÃ© Jürgen"), false},
        {"a UTF-8 sequence cut short at the end", "Caf\xC3", QStringLiteral("CafÃ"), false},
        {"an encoded surrogate is no UTF-8", "\xED\xA0\x80", QString::fromLatin1("\xED\xA0\x80"), false},
        {"empty", "", QString(), true},
    };
    for (const Case& c : cases) {
        bool utf8 = !c.utf8;
        EXPECT_EQ(platform::utf8OrLatin1(c.bytes, &utf8), c.text) << c.name;
        EXPECT_EQ(utf8, c.utf8) << c.name;
        EXPECT_FALSE(platform::utf8OrLatin1(c.bytes).contains(QChar::ReplacementCharacter)) << c.name;
    }
}

TEST(PeerText, ControlCharactersAndLineSeparatorsBecomeBlanks) {
    struct Case {
        const char* name;
        QString text;
        QString blanked;
    };
    const Case cases[] = {
        {"CR LF", QStringLiteral("one\r\ntwo"), QStringLiteral("one  two")},
        {"lone CR", QStringLiteral("\r"), QStringLiteral(" ")},
        {"TAB, NUL and the other C0 characters", QString::fromLatin1("a\tb\0c\x01\x1F", 7), QStringLiteral("a b c  ")},
        {"DEL", QStringLiteral("x\x7F"), QStringLiteral("x ")},
        {"C1, NEL among them", QString(QChar(0x85)) + QChar(0x9F), QStringLiteral("  ")},
        {"line and paragraph separators", QString(QChar(0x2028)) + QChar(0x2029), QStringLiteral("  ")},
        {"letters and a no-break space stay", QStringLiteral("Café\u00A0Jürgen ±"), QStringLiteral("Café\u00A0Jürgen ±")},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::blankControlCharacters(c.text), c.blanked) << c.name;
}

TEST(PeerText, ControlCharactersAreFoundAndShownInHexadecimal) {
    struct Case {
        const char* name;
        QString text;
        bool holds;
        QString shown;
    };
    const Case cases[] = {
        {"a device path", QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2105-if00-port0"), false,
         QStringLiteral("/dev/serial/by-id/usb-Silicon_Labs_CP2105-if00-port0")},
        {"NUL", QString::fromLatin1("q\0z", 3), true, QStringLiteral("q<00>z")},
        {"TAB and LF", QStringLiteral("a\tb\n"), true, QStringLiteral("a<09>b<0A>")},
        {"ESC", QStringLiteral("\x1B[0m"), true, QStringLiteral("<1B>[0m")},
        {"DEL", QStringLiteral("x\x7F"), true, QStringLiteral("x<7F>")},
        {"C1", QString(QChar(0x9B)) + QStringLiteral("a"), true, QStringLiteral("<9B>a")},
        {"letters, blanks and a line separator are no control characters", QStringLiteral("Jürgen ±\u2028"), false,
         QStringLiteral("Jürgen ±\u2028")},
        {"empty", QString(), false, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::holdsControlCharacter(c.text), c.holds) << c.name;
        EXPECT_EQ(platform::showControlCharacters(c.text), c.shown) << c.name;
    }
}
