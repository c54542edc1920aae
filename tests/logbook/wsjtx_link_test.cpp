#include "platform/exception_guard.h"
#include "logbook/log_grid.h"
#include "platform/quit_signals.h"
#include "platform/settings_file.h"
#include "radio/reply_fields.h"
#include "support/file_bytes.h"
#include "support/form_fixture.h"
#include "support/wsjtx_datagram.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStringEncoder>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

using testsupport::FormTest;

using testsupport::readFile;
using testsupport::writeFile;

namespace {

QByteArray utf16le(const QString& text) {
    QByteArray out("\xFF\xFE");
    for (const QChar c : text) out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return out;
}

// A port nothing listens on right now.
quint16 freePort() {
    QUdpSocket probe;
    EXPECT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    return probe.localPort();
}

}  // namespace

class WsjtLog : public FormTest {
protected:
    QString wsjtPath() const { return dataDir() + QStringLiteral("/WSJT.log"); }
};

TEST_F(WsjtLog, AMissingLogIsCreatedAndThenKeptAsPlainLines) {
    constructForm();
    clearLog();
    form->LoadWsjtLogFile();
    ASSERT_TRUE(QFileInfo(wsjtPath()).isFile());
    EXPECT_EQ(readFile(wsjtPath()), "");
    EXPECT_TRUE(logTexts().isEmpty());

    form->WsjtLogLines << QStringLiteral("<call:5>K1ABC <gridsquare:4>FN42 <eor>") << QStringLiteral("<call:6>DL1XYZ <eor>");
    form->SaveWsjtLogFile();
    EXPECT_EQ(readFile(wsjtPath()), "<call:5>K1ABC <gridsquare:4>FN42 <eor>\r\n<call:6>DL1XYZ <eor>\r\n");
}

TEST_F(WsjtLog, AnExistingLogIsLoadedAndWrittenBackInItsEncoding) {
    // UTF-16 little-endian with its mark, as some editors save it.
    auto utf16le = [](const QString& text) {
        QByteArray out("\xFF\xFE");
        for (const QChar c : text) {
            out.append(char(c.unicode() & 0xFF));
            out.append(char(c.unicode() >> 8));
        }
        return out;
    };
    writeFile(wsjtPath(), utf16le(QStringLiteral("<call:5>K1ABC <eor>\r\n<call:4>F5ZZ <comment:5>merci <eor>\r\n")));
    constructForm();
    form->LoadWsjtLogFile();
    EXPECT_EQ(form->WsjtLogLines.texts(), (QStringList{"<call:5>K1ABC <eor>", "<call:4>F5ZZ <comment:5>merci <eor>"}));

    form->WsjtLogLines << QStringLiteral("<call:5>JA1AA <eor>");
    form->SaveWsjtLogFile();
    EXPECT_EQ(readFile(wsjtPath()),
              utf16le(QStringLiteral("<call:5>K1ABC <eor>\r\n<call:4>F5ZZ <comment:5>merci <eor>\r\n"
                                     "<call:5>JA1AA <eor>\r\n")));
}

TEST_F(WsjtLog, ALogThatCannotBeReadIsNeverWrittenOver) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"a directory of that name", QByteArray()},
        {"bytes that are not UTF-8", "\xEF\xBB\xBF<call:5>K1ABC <eor>\r\n<call:3>\xFF\xFE\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QDir(wsjtPath()).removeRecursively();
        QFile::remove(wsjtPath());
        const bool directory = bytes.isEmpty();
        if (directory)
            ASSERT_TRUE(QDir().mkpath(wsjtPath() + QStringLiteral("/inside")));
        else
            writeFile(wsjtPath(), bytes);
        Form1 = nullptr;
        form.reset();
        constructForm();
        clearLog();
        EXPECT_NO_THROW(form->LoadWsjtLogFile()) << "the start-up goes on";
        EXPECT_TRUE(form->WsjtLogLines.isEmpty());

        form->WsjtLogLines << QStringLiteral("<call:5>K9NEW <eor>");
        const std::optional<QString> failure = platform::failureOf([&] { form->SaveWsjtLogFile(); });
        ASSERT_TRUE(failure) << "the caller must not take the line as saved";
        EXPECT_TRUE(failure->startsWith(QStringLiteral("WSJT.log not saved: %1 could not be read (").arg(wsjtPath())))
            << failure->toStdString();
        EXPECT_TRUE(failure->endsWith(QStringLiteral(") and is left as it is"))) << failure->toStdString();
        if (directory)
            EXPECT_TRUE(QFileInfo(wsjtPath()).isDir());
        else
            EXPECT_EQ(readFile(wsjtPath()), bytes);
    }
}

// A WSJT.log that cannot be read at start-up is never written over. Its trouble is said at
// start, each contact's line it misses is counted, and the close reads it once more: when it
// reads then, the lines join it; when not, the close says how many contacts it lacks.
TEST_F(WsjtLog, AnUnreadableLogIsSaidAtStartAndItsMissedContactsAtTheClose) {
    const QString earlier = QStringLiteral("<call:4>F5ZZ <name:4>Jean <eor>\r\n");
    // UTF-16 cut off in its last character: an odd byte count.
    const QByteArray damaged = utf16le(earlier) + "<";
    // The last name is one Latin-1 cannot hold.
    const QByteArray records[] = {
        "<call:5>DL1AA <name:5>Berta <eor>", "<call:5>DL2BB <name:5>Carla <eor>",
        "<call:5>DL3CC <name:7>\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9 <eor>"};
    const QByteArray run = records[0] + "\r\n" + records[1] + "\r\n" + records[2] + "\r\n";
    const struct {
        const char* name;
        QByteArray beforeTheClose;  // what the file is replaced by; empty: left damaged
        QByteArray afterTheClose;
    } cases[] = {
        {"still unreadable at the close", {}, damaged},
        {"readable again at the close", damaged.chopped(1), utf16le(earlier + QString::fromUtf8(run))},
        // Every character of this run's lines is kept: the file becomes UTF-8.
        {"replaced by a Latin-1 file before the close", "<call:4>F5ZZ <name:4>Ren\xE9 <eor>\r\n",
         "<call:4>F5ZZ <name:4>Ren\xC3\xA9 <eor>\r\n" + run},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dataDir() + "/vexo.log");
        writeFile(wsjtPath(), damaged);
        Form1 = nullptr;
        form.reset();
        dialogs->messages.clear();
        createForm();
        ASSERT_EQ(dialogs->messages.size(), 1) << dialogs->messages.join('\n').toStdString();
        const QString start = dialogs->messages[0];
        EXPECT_EQ(start, QStringLiteral("The WSJT-X contact log %1 could not be read: the text is not valid UTF-16. It "
                                        "is left as it is. Contacts from WSJT-X still go into the log book, but their "
                                        "WSJT.log lines (the only copy of what the log book has no column for, such "
                                        "as the name) are kept on screen only; the close tries the file once more.")
                             .arg(wsjtPath()));
        EXPECT_EQ(logTexts().filter(start).size(), 1) << "and in the traffic log";

        for (const QByteArray& record : records) form->ipwMCast1DataIn(testsupport::loggedAdifDatagram(record));
        EXPECT_EQ(readFile(wsjtPath()), damaged);
        const QByteArray book = readFile(dataDir() + "/vexo.log");
        for (const char* call : {",DL1AA\r\n", ",DL2BB\r\n", ",DL3CC\r\n"}) EXPECT_TRUE(book.contains(call)) << call;
        EXPECT_EQ(dialogs->messages.filter("but WSJT.log could not be saved: WSJT.log not saved").size(), 3);

        if (!c.beforeTheClose.isEmpty()) writeFile(wsjtPath(), c.beforeTheClose);
        dialogs->messages.clear();
        form->FormClose();
        EXPECT_EQ(readFile(wsjtPath()), c.afterTheClose);
        if (!c.beforeTheClose.isEmpty()) {
            EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('\n').toStdString();
        } else {
            ASSERT_EQ(dialogs->messages.size(), 1) << dialogs->messages.join('\n').toStdString();
            EXPECT_EQ(dialogs->messages[0],
                      QStringLiteral("Closing without saving everything: what these files lack is lost with the "
                                     "window.\nWSJT.log: 3 contacts only on screen. WSJT.log not saved: %1 could not "
                                     "be read (the text is not valid UTF-16) and is left as it is")
                          .arg(wsjtPath()));
        }
    }
}

// Whatever a record holds, it stays one line of WSJT.log with every character, and a line the
// file already holds stays one line when the file is written whole.
TEST_F(WsjtLog, EveryRecordStaysOneLineWithEveryCharacter) {
    const struct {
        const char* name;
        QByteArray before;  // WSJT.log at the start
        QByteArray record;  // the contact's record, as WSJT-X sends it (UTF-8)
        QByteArray after;   // WSJT.log once the contact is saved
    } cases[] = {
        {"non-characters in a name", "<call:4>F5ZZ <eor>\r\n", "<call:5>K1ABC <name:3>A\xEF\xB7\x90" "B\xEF\xB7\x91" "C <eor>",
         "<call:4>F5ZZ <eor>\r\n<call:5>K1ABC <name:3>A\xEF\xB7\x90" "B\xEF\xB7\x91" "C <eor>\r\n"},
        // Without a line end at its close the file is written whole.
        {"a paragraph separator in a line of the file", "<call:4>F5ZZ <name:3>A\xE2\x80\xA9" "B <eor>\r\n<call:4>G4XX <eor>",
         "<call:5>K1ABC <eor>",
         "<call:4>F5ZZ <name:3>A\xE2\x80\xA9" "B <eor>\r\n<call:4>G4XX <eor>\r\n<call:5>K1ABC <eor>\r\n"},
        {"a Latin-1 file and a name Latin-1 cannot hold: UTF-8 from then on", "<call:4>F5ZZ <name:4>Ren\xE9 <eor>\r\n",
         "<call:5>DL1AA <name:14>J\xC3\xBCrgen \xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9 <eor>",
         "<call:4>F5ZZ <name:4>Ren\xC3\xA9 <eor>\r\n"
         "<call:5>DL1AA <name:14>J\xC3\xBCrgen \xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9 <eor>\r\n"},
        {"a Latin-1 file and a name it holds: Latin-1 still", "<call:4>F5ZZ <name:4>Ren\xE9 <eor>\r\n",
         "<call:5>DL1AA <name:6>J\xC3\xBCrgen <eor>", "<call:4>F5ZZ <name:4>Ren\xE9 <eor>\r\n<call:5>DL1AA <name:6>J\xFCrgen <eor>\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(wsjtPath(), c.before);
        Form1 = nullptr;
        form.reset();
        createForm();
        form->ipwMCast1DataIn(testsupport::loggedAdifDatagram(c.record));
        EXPECT_EQ(readFile(wsjtPath()), c.after);
        // Another contact after it goes into the file as it now is.
        form->ipwMCast1DataIn(testsupport::loggedAdifDatagram("<call:4>W1AW <eor>"));
        EXPECT_EQ(readFile(wsjtPath()), c.after + "<call:4>W1AW <eor>\r\n");
    }
}

// A file of UTF-8 and Latin-1 lines (one typed in another program) keeps every line's bytes
// until a record needs UTF-8; then only its Latin-1 lines are converted. A file whose encoding
// cannot be told for sure is left as it is and said, as an unreadable one is.
TEST_F(WsjtLog, MixedEncodingsKeepTheirBytesAndAnEncodingThatCannotBeToldIsLeftAsItIs) {
    const QByteArray mixed = "<call:4>F5ZZ <name:4>Jos\xC3\xA9 <eor>\r\n<call:4>F6YY <name:4>Ren\xE9 <eor>\r\n";
    // Records as WSJT-X sends them, in UTF-8.
    const QByteArray cyrillic = "<call:5>DL1AA <name:7>\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9 <eor>";
    const QByteArray accented = "<call:5>DL2BB <name:6>J\xC3\xBCrgen <eor>";
    const QByteArray tokyo = "<call:5>JA1AA <name:2>\xE6\x9D\xB1\xE4\xBA\xAC <eor>";
    const QString text = QStringLiteral("<call:4>F5ZZ <eor>\r\n<call:4>G4XX <eor>\r\n");
    auto encoded = [&](QStringEncoder::Encoding encoding) { return QByteArray(QStringEncoder(encoding)(text)); };
    const QString noMark = QStringLiteral("it holds NUL bytes, as UTF-16 or UTF-32 text without a byte-order mark "
                                          "does, and its encoding cannot be told for sure");
    const QString utf32Mark = QStringLiteral("it starts with a UTF-32 byte-order mark, and its encoding cannot be "
                                             "told for sure");
    const struct {
        const char* name;
        QByteArray before;  // WSJT.log at the start
        QByteArray record;
        QByteArray after;  // after the contact and the close; empty: as before
        QString unreadable;  // why the start says it cannot be read; empty: it can
    } cases[] = {
        {"UTF-8 and Latin-1 lines, a record Latin-1 cannot hold", mixed, cyrillic,
         "<call:4>F5ZZ <name:4>Jos\xC3\xA9 <eor>\r\n<call:4>F6YY <name:4>Ren\xC3\xA9 <eor>\r\n" + cyrillic + "\r\n",
         {}},
        // Converted or kept, each line keeps its own line end; the record's line ends in CR LF.
        {"UTF-8 and Latin-1 lines ending in LF, a record Latin-1 cannot hold",
         "<call:4>F6YY <name:4>Ren\xE9 <eor>\n<call:4>F5ZZ <name:4>Jos\xC3\xA9 <eor>\n", tokyo,
         "<call:4>F6YY <name:4>Ren\xC3\xA9 <eor>\n<call:4>F5ZZ <name:4>Jos\xC3\xA9 <eor>\n" + tokyo + "\r\n", {}},
        {"UTF-8 and Latin-1 lines, a record Latin-1 holds", mixed, accented,
         mixed + "<call:5>DL2BB <name:6>J\xFCrgen <eor>\r\n", {}},
        // Written in Latin-1, the record's bytes would read back as UTF-8: "é", not "Ã©".
        {"a Latin-1 file and a record whose Latin-1 bytes are UTF-8", "<call:4>F6YY <name:4>Ren\xE9 <eor>\r\n",
         "<call:5>DL3CC <name:2>\xC3\x83\xC2\xA9 <eor>",
         "<call:4>F6YY <name:4>Ren\xC3\xA9 <eor>\r\n<call:5>DL3CC <name:2>\xC3\x83\xC2\xA9 <eor>\r\n", {}},
        // The mark begins the file once, not each contact's line.
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + text.toLatin1(), accented,
         "\xEF\xBB\xBF" + text.toLatin1() + accented + "\r\n", {}},
        {"UTF-16LE without a byte-order mark", encoded(QStringEncoder::Utf16LE), cyrillic, {}, noMark},
        {"UTF-16BE without a byte-order mark", encoded(QStringEncoder::Utf16BE), cyrillic, {}, noMark},
        {"UTF-32LE with its byte-order mark", QByteArray("\xFF\xFE\0\0", 4) + encoded(QStringEncoder::Utf32LE),
         cyrillic, {}, utf32Mark},
        {"UTF-32BE with its byte-order mark", QByteArray("\0\0\xFE\xFF", 4) + encoded(QStringEncoder::Utf32BE),
         cyrillic, {}, utf32Mark},
        {"UTF-32LE without a byte-order mark", encoded(QStringEncoder::Utf32LE), cyrillic, {}, noMark},
        {"UTF-32BE without a byte-order mark", encoded(QStringEncoder::Utf32BE), cyrillic, {}, noMark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dataDir() + "/vexo.log");
        writeFile(wsjtPath(), c.before);
        Form1 = nullptr;
        form.reset();
        dialogs->messages.clear();
        createForm();
        if (c.unreadable.isEmpty()) {
            EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('\n').toStdString();
        } else {
            ASSERT_EQ(dialogs->messages.size(), 1);
            EXPECT_TRUE(dialogs->messages[0].startsWith(
                QStringLiteral("The WSJT-X contact log %1 could not be read: %2. It is left as it is. ")
                    .arg(wsjtPath(), c.unreadable)))
                << dialogs->messages[0].toStdString();
        }
        form->ipwMCast1DataIn(testsupport::loggedAdifDatagram(c.record));
        form->FormClose();
        EXPECT_EQ(readFile(wsjtPath()), c.after.isEmpty() ? c.before : c.after);
    }
}

class WsjtListener : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        constructForm();
    }
    // Sets the box as the user does and runs its handler once, whether or not the box's
    // signal is wired yet.
    void setEnabledBox(bool on) {
        {
            QSignalBlocker quiet(form->WsjtEnableCheckBox);
            form->WsjtEnableCheckBox->setChecked(on);
        }
        form->WsjtEnableCheckBoxClick();
    }
    bool editsEnabled() const { return form->WsjtxPortEdit->isEnabled() && form->AdvIPEdit1->isEnabled(); }
    bool editsDisabled() const { return !form->WsjtxPortEdit->isEnabled() && !form->AdvIPEdit1->isEnabled(); }
    bool listening() const {
        return form->WsjtxListener && form->WsjtxListener->state() == QAbstractSocket::BoundState;
    }
    // Whether a datagram waits on the listener, found without running the event loop (which
    // would hand it to the data handler).
    bool waitUntilPending() const {
        QElapsedTimer t;
        t.start();
        while (!form->WsjtxListener->hasPendingDatagrams() && t.elapsed() < 5000) QThread::msleep(5);
        return form->WsjtxListener->hasPendingDatagrams();
    }
    // A datagram sent to the listener's port arrives there.
    void expectDelivery(const QHostAddress& to, quint16 port, const QNetworkInterface& via = {}) {
        QUdpSocket sender;
        ASSERT_TRUE(sender.bind(QHostAddress::AnyIPv4, 0));
        if (via.isValid()) sender.setMulticastInterface(via);
        ASSERT_EQ(sender.writeDatagram(QByteArray("\xAD\xBC\xCB\xDA", 4), to, port), 4);
        ASSERT_TRUE(form->WsjtxListener->waitForReadyRead(5000));
        EXPECT_EQ(form->WsjtxListener->receiveDatagram().data(), QByteArray("\xAD\xBC\xCB\xDA", 4));
    }
};

TEST_F(WsjtListener, ListensOnLoopbackWhileTickedAndLocksItsSettings) {
    const quint16 port = freePort();
    form->WsjtxPortEdit->setText(QString::number(port));
    form->AdvIPEdit1->setText(QStringLiteral("127.0.0.1"));
    setEnabledBox(true);
    ASSERT_TRUE(listening());
    EXPECT_EQ(form->WsjtxListener->localPort(), port);
    EXPECT_EQ(form->WsjtxListener->localAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_TRUE(editsDisabled());
    expectDelivery(QHostAddress::LocalHost, port);

    // At start-up the stored setting ticks the box and the start-up sets it up once more,
    // with the same port and address: the listener stays, and what waits on it is kept.
    QUdpSocket sender;
    ASSERT_EQ(sender.writeDatagram(QByteArray("queued"), QHostAddress::LocalHost, port), 6);
    ASSERT_TRUE(waitUntilPending()) << "queued before the second set-up";
    form->SetupWsjtxMulticast();
    ASSERT_TRUE(listening());
    EXPECT_EQ(form->WsjtxListener->localPort(), port);
    EXPECT_TRUE(editsDisabled());
    ASSERT_TRUE(form->WsjtxListener->hasPendingDatagrams());
    EXPECT_EQ(form->WsjtxListener->receiveDatagram().data(), "queued");
    expectDelivery(QHostAddress::LocalHost, port);

    setEnabledBox(false);
    EXPECT_FALSE(listening());
    EXPECT_TRUE(editsEnabled());
}

TEST_F(WsjtListener, AMulticastGroupIsJoinedOnLoopbackAndTakesNothingSentToThisMachinesAddresses) {
    QNetworkInterface loopback;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack)) loopback = i;
    ASSERT_TRUE(loopback.isValid());
    const quint16 port = freePort();
    const QHostAddress group(QStringLiteral("239.255.77.1"));
    form->WsjtxPortEdit->setText(QString::number(port));
    form->AdvIPEdit1->setText(group.toString());
    setEnabledBox(true);
    ASSERT_TRUE(listening());
    EXPECT_EQ(form->WsjtxListener->localPort(), port);
    EXPECT_TRUE(editsDisabled());
    expectDelivery(group, port, loopback);

    // A datagram to one of this machine's own addresses, from here or from another host on
    // the network, is no contact. Each is sent before a last datagram to the group, which
    // must then arrive alone.
    QList<QHostAddress> own{QHostAddress(QHostAddress::LocalHost)};
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) own << a;
    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(QHostAddress::AnyIPv4, 0));
    sender.setMulticastInterface(loopback);
    for (const QHostAddress& to : own) {
        const QByteArray unicast = "to " + to.toString().toLatin1();
        ASSERT_EQ(sender.writeDatagram(unicast, to, port), unicast.size()) << to.toString().toStdString();
    }
    ASSERT_EQ(sender.writeDatagram("to the group", group, port), 12);
    QList<QByteArray> received;
    while (!received.contains("to the group")) {
        ASSERT_TRUE(form->WsjtxListener->waitForReadyRead(5000)) << "the group's datagram never came";
        while (form->WsjtxListener->hasPendingDatagrams()) received << form->WsjtxListener->receiveDatagram().data();
    }
    EXPECT_EQ(received, QList<QByteArray>{"to the group"});
    if (own.size() == 1) GTEST_SKIP() << "this machine has no address but loopback: only 127.0.0.1 was tried";
}

TEST_F(WsjtListener, RefusedSettingsLeaveItOffWithTheSettingsOpen) {
    QUdpSocket occupant;  // binds without sharing, so nobody else may
    ASSERT_TRUE(occupant.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const std::pair<QString, QString> cases[] = {
        {QString::number(occupant.localPort()), QStringLiteral("127.0.0.1")},
        {QStringLiteral("70000"), QStringLiteral("127.0.0.1")},
        {QString::number(freePort()), QStringLiteral("wsjt.local")},
        {QString::number(freePort()), QStringLiteral("")},
        {QString::number(freePort()), QStringLiteral("192.0.2.1")},  // not this machine's
    };
    for (const auto& [port, address] : cases) {
        SCOPED_TRACE((port + " " + address).toStdString());
        form->WsjtxPortEdit->setText(port);
        form->AdvIPEdit1->setText(address);
        {
            QSignalBlocker quiet(form->WsjtEnableCheckBox);
            form->WsjtEnableCheckBox->setChecked(true);
        }
        EXPECT_THROW(form->WsjtEnableCheckBoxClick(), std::runtime_error);
        EXPECT_FALSE(listening());
        EXPECT_TRUE(editsEnabled());
        setEnabledBox(false);
    }
}

TEST_F(WsjtListener, APortThatIsNoNumberStopsBeforeAnythingChanges) {
    const quint16 port = freePort();
    form->WsjtxPortEdit->setText(QString::number(port));
    setEnabledBox(true);
    ASSERT_TRUE(listening());
    for (const char* text : {"", "13x", " "}) {
        form->WsjtxPortEdit->setText(QString::fromLatin1(text));
        EXPECT_THROW(form->SetupWsjtxMulticast(), ConversionError) << text;
        EXPECT_TRUE(listening()) << "still on its old port";
        EXPECT_EQ(form->WsjtxListener->localPort(), port);
        EXPECT_TRUE(editsDisabled());
    }
    {
        QSignalBlocker quiet(form->WsjtEnableCheckBox);
        form->WsjtEnableCheckBox->setChecked(false);
    }
    EXPECT_THROW(form->WsjtEnableCheckBoxClick(), ConversionError);
    EXPECT_TRUE(listening()) << "unticking with a bad port stops nothing either";
    EXPECT_TRUE(editsDisabled());
}

TEST_F(WsjtListener, StoredSettingTicksTheBoxAndStartsTheListenerAtStartUp) {
    const quint16 port = freePort();
    {
        auto s = platform::openSettings();
        s->setValue("WsjtxUdp/LocalPort", port);
        s->setValue("WsjtxUdp/RemoteIP", "127.0.0.1");
        s->setValue("WsjtxUdp/EnableWsjtx", true);
    }
    form.reset();
    createForm();
    ASSERT_TRUE(listening());
    EXPECT_EQ(form->WsjtxListener->localPort(), port);
    EXPECT_TRUE(editsDisabled());
    form->WsjtEnableCheckBox->setChecked(false);  // the user unticks it
    EXPECT_FALSE(listening());
}

TEST_F(WsjtListener, ALogNeverLoadedIsNeverWritten) {
    writeFile(dataDir() + "/WSJT.log", "<call:4>K1AB <eor>\n<call:4>K2CD <eor>\n");
    // A quit signal while the log book loads stops the start-up before the WSJT log loads.
    form.reset();
    constructForm();
    platform::requestQuit();
    form->FormCreate();
    EXPECT_TRUE(platform::failureOf([&] { form->SaveWsjtLogFile(); }));
    QFile after(dataDir() + "/WSJT.log");
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("<call:4>K1AB <eor>\n<call:4>K2CD <eor>\n"));
}

// The listener starts while the settings load, and a message box of the start-up lets its
// datagrams in: WSJT.log is loaded by then, so such a contact joins what the file holds. The
// box of a log book that could not be loaded comes after the listener too; the log book is
// read-only then, and the contact's failed save is counted, not put in a second box.
TEST_F(WsjtListener, AContactInAStartUpMessageBoxReachesBothLogs) {
    const quint16 port = freePort();
    const QByteArray damaged = "\xEF\xBB\xBFnot a log book\r\n";
    const struct {
        const char* name;
        bool damagedLogBook;  // else a stored GPS port that cannot be opened
    } cases[] = {{"a port that cannot be opened", false}, {"a log book that could not be loaded", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dataDir() + "/WSJT.log", "<call:4>K1AB <eor>\r\n");
        if (c.damagedLogBook) writeFile(dataDir() + "/vexo.log", damaged);
        else QFile::remove(dataDir() + "/vexo.log");
        {
            auto s = platform::openSettings();
            s->setValue("WsjtxUdp/LocalPort", port);
            s->setValue("WsjtxUdp/RemoteIP", "127.0.0.1");
            s->setValue("WsjtxUdp/EnableWsjtx", true);
            s->setValue("GPS_Serial/GpsSerCommPort", c.damagedLogBook ? "" : "/nonexistent/ttyGPS");
        }
        // The box runs the event loop, as a real one does, with a contact on the way.
        struct ContactInTheBox : testsupport::RecordingDialogs {
            quint16 port = 0;
            TForm1* form = nullptr;
            void showMessage(const QString& text) override {
                RecordingDialogs::showMessage(text);
                QUdpSocket sender;
                const QByteArray contact = testsupport::loggedAdifDatagram("<call:5>DL6KL <gridsquare:4>JO62 <eor>");
                ASSERT_EQ(sender.writeDatagram(contact, QHostAddress::LocalHost, port), contact.size());
                ASSERT_TRUE(QTest::qWaitFor([&] { return form->LoggedQsoCount >= 1; }, 5000));
            }
        };
        auto box = std::make_shared<ContactInTheBox>();
        box->port = port;
        platform::services().dialogs = box;
        form.reset();
        constructForm();
        box->form = form.get();
        clearLog();
        form->FormCreate();
        ASSERT_EQ(box->messages.size(), 1) << box->messages.join('\n').toStdString();
        EXPECT_EQ(box->messages[0].contains("could not be loaded"), c.damagedLogBook);
        EXPECT_EQ(readFile(dataDir() + "/WSJT.log"), "<call:4>K1AB <eor>\r\n<call:5>DL6KL <gridsquare:4>JO62 <eor>\r\n");
        EXPECT_EQ(form->WsjtLogLines.texts(),
                  (QStringList{"<call:4>K1AB <eor>", "<call:5>DL6KL <gridsquare:4>JO62 <eor>"}))
            << "the contact stays in the lines the start-up loaded";
        EXPECT_EQ(form->LogGrid->cell(2, form->NextLogRow - 1), "DL6KL");
        EXPECT_TRUE(logTexts().filter("WSJT-x log").isEmpty()) << logTexts().join('\n').toStdString();
        if (c.damagedLogBook) {
            EXPECT_EQ(readFile(dataDir() + "/vexo.log"), damaged) << "read-only for the run";
            EXPECT_EQ(logTexts().filter("Log book not saved").size(), 1) << logTexts().join('\n').toStdString();
        } else {
            EXPECT_TRUE(readFile(dataDir() + "/vexo.log").contains("2,1,DL6KL\r\n"));
        }
    }
}
