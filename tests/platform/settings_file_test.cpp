// The settings file as the program writes it: QSettings' own INI text, every stored value kept.
#include "support/file_bytes.h"
#include "platform/settings_file.h"

#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::readFile;

namespace {

// A value as the program or a hand edit may store it, and what QSettings reads back.
struct Stored {
    const char* key;
    QVariant value;
    QVariant readBack;
};

const QList<Stored>& storedValues() {
    static const QList<Stored> values = {
        {"User_Info/MyCall", QStringLiteral("W1AW"), QStringLiteral("W1AW")},
        {"Radio_Serial/SerCommPort", QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB0")},
        {"Radio_Serial/SerCommBaudrate", -1, QStringLiteral("-1")},
        {"WsjtxUdp/EnableWsjtx", true, QStringLiteral("true")},
        {"User_Info/Comma", QStringLiteral("Smith, John"), QStringLiteral("Smith, John")},
        {"User_Info/Blanks", QStringLiteral("  padded  "), QStringLiteral("  padded  ")},
        {"User_Info/Lead", QStringLiteral(" lead"), QStringLiteral(" lead")},
        {"User_Info/Trail", QStringLiteral("trail "), QStringLiteral("trail ")},
        {"User_Info/Deeper/Value", QStringLiteral("d"), QStringLiteral("d")},
        {"User_Info/Quotes", QStringLiteral("say \"hi\" \\ there"), QStringLiteral("say \"hi\" \\ there")},
        {"User_Info/At", QStringLiteral("@home"), QStringLiteral("@home")},
        {"User_Info/Breaks", QStringLiteral("a\r\nb\tc"), QStringLiteral("a\r\nb\tc")},
        {"User_Info/Nul", QString(QChar(0)) + QStringLiteral("12"), QString(QChar(0)) + QStringLiteral("12")},
        {"User_Info/Escape", QString(QChar(0x1b)) + QStringLiteral("A1"), QString(QChar(0x1b)) + QStringLiteral("A1")},
        {"User_Info/Signs", QStringLiteral("a;b=c#d"), QStringLiteral("a;b=c#d")},
        {"User_Info/Letters", QString::fromUtf8("Grüße 📻"), QString::fromUtf8("Grüße 📻")},
        {"User_Info/Empty", QString(), QString()},
        {"Hand/List", QStringList{"x", "y, z"}, QStringList{"x", "y, z"}},
        {"Hand/Bytes", QByteArray("\x00\x01\xFF" "abc", 6), QByteArray("\x00\x01\xFF" "abc", 6)},
        {"Hand/Invalid", QVariant(), QVariant()},
        {"Hand/Rect", QRect(1, 2, 3, 4), QRect(1, 2, 3, 4)},
        {"Hand/Key with blanks%", QStringLiteral("v"), QStringLiteral("v")},
        {"General/Grouped", QStringLiteral("g"), QStringLiteral("g")},
        {"TopLevel", QStringLiteral("t"), QStringLiteral("t")},
        {"Grüße/k", QStringLiteral("v"), QStringLiteral("v")},
    };
    return values;
}

}  // namespace

TEST(SettingsFile, TheIniTextIsWhatQSettingsWritesAndReadsBackToEveryValue) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<std::pair<QString, QVariant>> values;
    for (const Stored& s : storedValues()) values.append({QString::fromUtf8(s.key), s.value});

    const QString byQt = dir.filePath("qt.conf");
    {
        QSettings qt(byQt, QSettings::IniFormat);
        for (const auto& [key, value] : values) qt.setValue(key, value);
    }
    const QByteArray ours = platform::settingsIniText(values);
    EXPECT_EQ(ours, readFile(byQt));

    const QString path = dir.filePath("ours.conf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ours);
    }
    QSettings read(path, QSettings::IniFormat);
    EXPECT_EQ(read.status(), QSettings::NoError);
    EXPECT_EQ(read.allKeys().size(), values.size());
    for (const Stored& s : storedValues()) EXPECT_EQ(read.value(QString::fromUtf8(s.key)), s.readBack) << s.key;
}

TEST(SettingsFile, AWriterChangesWhatItSetsAndKeepsEveryOtherStoredValue) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    {
        auto s = platform::openSettings();
        s->setValue("User_Info/MyCall", "K1ABC");
        s->setValue("PotaSpots/ColSize", "80,90,222");
        s->setValue("Unknown/Kept", QStringList{"a", "b"});
    }
    const QString path = platform::openSettings()->fileName();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);

    platform::SettingsWriter writer;
    writer.beginGroup("User_Info");
    writer.setValue("MyCall", "W1AW");
    writer.beginGroup("Deeper");
    EXPECT_EQ(writer.group(), "User_Info/Deeper");
    writer.setValue("Value", 7);
    writer.endGroup();
    writer.endGroup();
    writer.setValue("FormInfo/Top", 10);
    ASSERT_TRUE(writer.save().ok());

    const auto s = platform::openSettings();
    EXPECT_EQ(s->value("User_Info/MyCall").toString(), "W1AW");
    EXPECT_EQ(s->value("User_Info/Deeper/Value").toString(), "7");
    EXPECT_EQ(s->value("FormInfo/Top").toString(), "10");
    EXPECT_EQ(s->value("PotaSpots/ColSize").toString(), "80,90,222");
    EXPECT_EQ(s->value("Unknown/Kept").toStringList(), QStringList({"a", "b"}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "it holds the QRZ log-in";
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
