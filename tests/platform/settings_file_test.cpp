// The settings file as the program writes it: QSettings' own INI text, every stored value kept.
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "platform/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <functional>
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

// A settings file is read only as this program writes it: whatever its writer stores, and what
// a hand edit in a text editor leaves (a UTF-8 mark, CR LF lines, comments, blanks around "=").
// A file in another encoding, with a NUL, or with a name that no writer of ours makes is not.
TEST(SettingsFile, AFileIsReadableOnlyAsThisProgramWritesIt) {
    QList<std::pair<QString, QVariant>> values;
    for (const Stored& s : storedValues()) values.append({QString::fromUtf8(s.key), s.value});
    EXPECT_EQ(platform::unreadableSettingsReason(platform::settingsIniText(values)), "");

    const std::pair<QByteArray, const char*> cases[] = {
        {"", ""},
        {"\xEF\xBB\xBF[User_Info]\r\nMyCall=W1AW\r\n", ""},
        {"; a comment \x01\n# another\x02\n[User_Info]\n  MyCall\t= W1AW\n\n", ""},
        {"[User_Info]\nMyCall=W1\x01" "AW\n", ""},  // a value's bytes are the value's business
        {"[User_Info]\rMyCall=W1AW\r", ""},
        {"[Gr%FC%DFe]\nk%U00FC=v\n", ""},
        {QByteArray("\xFF\xFE[\0U\0", 6), "it begins with the byte-order mark of UTF-16 (little-endian)"},
        {QByteArray("\xFE\xFF\0[\0U", 6), "it begins with the byte-order mark of UTF-16 (big-endian)"},
        {QByteArray("\xFF\xFE\0\0[\0\0\0", 8), "it begins with the byte-order mark of UTF-32 (little-endian)"},
        {QByteArray("\0\0\xFE\xFF\0\0\0[", 8), "it begins with the byte-order mark of UTF-32 (big-endian)"},
        {"+/v8-[User_Info]\n", "it begins with the byte-order mark of UTF-7"},
        {"\x84\x31\x95\x33[User_Info]\n", "it begins with the byte-order mark of GB 18030"},
        {QByteArray("[User_Info]\nMyCall=W1AW\n[Radio\0_Serial]\n", 40), "it holds a NUL byte (byte 31)"},
        {QByteArray("[User_Info]\nMyCall=W1\0AW\n", 25), "it holds a NUL byte (byte 22)"},
        {"[User_Info]\nMyCall=W1AW\n[Radio\x1b_Serial]\n", "the group name on line 3 holds a control character"},
        {"[User_Info]\nMy\x7f" "Call=W1AW\n", "the key name on line 2 holds a control character"},
        {"[User_Info]\nMy\xC2\x85" "Call=W1AW\n", "the key name on line 2 holds a control character"},
        {"[User_Info]\r\n\r\nMy\xFF" "Call=W1AW\r\n", "the key name on line 3 is not UTF-8"},
        {"[J\xFCrgen]\n", "the group name on line 1 is not UTF-8"},
        {"[User%01Info]\n", "the group name on line 1 holds an escaped control character"},
        {"[User_Info]\nMy%U001BCall=1\n", "the key name on line 2 holds an escaped control character"},
        {"[User_Info]\nMy\x01\n", "the key name on line 2 holds a control character"},
        // A value typed in an editor set to Latin-1: read, it would lose its letter.
        {"[User_Info]\nOperator=Jos\xC3\xA9\n", ""},
        {"; Jos\xE9\n[User_Info]\n", ""},
        {"[User_Info]\nMyCall=W1AW\r\nOperator=Jos\xE9\r\n", "the value on line 3 is not UTF-8"},
        {"[User_Info]\nAntenna=\"Yagi, 3 \xB0\"\n", "the value on line 2 is not UTF-8"},
    };
    for (const auto& [bytes, reason] : cases)
        EXPECT_EQ(platform::unreadableSettingsReason(bytes), QString::fromLatin1(reason))
            << bytes.toPercentEncoding().constData();
}

// The copy of an unreadable file never replaces another, an earlier copy of the same second
// included; until a copy is kept, the file is not replaced, and once it is, the new file
// carries none of the junk read from the old one.
TEST(SettingsFile, AnUnreadableFileIsReplacedOnlyOnceACopyOfItIsKept) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QString path = platform::openSettings()->fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) +
                             QByteArray(reinterpret_cast<const char*>(u"[User_Info]\r\nMyCall=W1AW\r\n"), 50);
    testsupport::writeFile(path, utf16);

    auto writeMyCall = [] {
        platform::SettingsWriter writer;
        writer.setValue("User_Info/MyCall", "K1ABC");
        return writer.save();
    };
    const platform::DiskWrite refused = writeMyCall();
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains("no copy of it has been kept")) << refused.error.toStdString();
    EXPECT_EQ(readFile(path), utf16);

    const QDateTime utc(QDate(2026, 3, 7), QTime(9, 5, 2), Qt::UTC);
    const QString first = path + ".unreadable-20260307-090502";
    testsupport::writeFile(first, "an earlier copy");
    const platform::KeptSettingsCopy kept = platform::keepUnreadableSettingsFile(path, utf16, utc);
    ASSERT_TRUE(kept.ok()) << kept.error.toStdString();
    EXPECT_EQ(kept.path, first + "-2");
    EXPECT_EQ(readFile(kept.path), utf16);
    EXPECT_EQ(readFile(first), "an earlier copy");

    ASSERT_TRUE(writeMyCall().ok());
    EXPECT_EQ(readFile(path), "[User_Info]\nMyCall=K1ABC\n");
    EXPECT_EQ(readFile(kept.path), utf16);
    // Another unreadable file at the same place later in the run is no file kept.
    testsupport::writeFile(path, QByteArray("[A\0]\n", 5));
    EXPECT_FALSE(writeMyCall().ok());
    EXPECT_EQ(readFile(path), QByteArray("[A\0]\n", 5));
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

// Whatever is at the settings file's name that is no regular file is neither read (a FIFO
// would hold the start, a link to /dev/zero would fill the memory) nor replaced by a save.
TEST(SettingsFile, WhatIsNoRegularFileIsNeitherReadNorReplaced) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QString path = platform::settingsFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    const struct {
        const char* name;
        std::function<bool()> make;
        QString reason;
    } cases[] = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, "Not a regular file (a FIFO)"},
        {"a link to /dev/zero", [&] { return QFile::link("/dev/zero", path); },
         "Not a regular file (a character device, /dev/zero)"},
        {"a folder", [&] { return QDir().mkdir(path); }, qt_error_string(EISDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        const QFileInfo before(path);
        // In a child: a read that waits on the FIFO fails the test instead of holding it.
        const testsupport::ChildEnd end = testsupport::inChildProcess([&] {
            const platform::SettingsFileBytes read = platform::readSettingsFile(path);
            platform::SettingsWriter writer;
            writer.setValue("User_Info/MyCall", "K1ABC");
            return QStringList{read.error, read.exists ? "there" : "", platform::openSettings()->allKeys().join(','),
                               writer.save().error};
        });
        EXPECT_EQ(end.answer, QStringList({c.reason, "there", "",
                                           "the file there cannot be read (" + c.reason + "), so it is left as it is"}));
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isFile(), false);
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"VEXO.conf"});
        if (after.isDir() && !after.isSymLink()) QDir().rmdir(path);
        else QFile::remove(path);
    }
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
