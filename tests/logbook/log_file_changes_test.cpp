// vexo.log or WSJT.log changed by another program while the program runs: the next contact
// writes the file whole, and what the other program wrote is kept beside it and said.
#include "support/file_bytes.h"
#include "support/form_fixture.h"
#include "support/wsjtx_datagram.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

using testsupport::FormTest;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// What another program does to a file.
using Change = std::function<void(const QString& path, const QByteArray& line)>;

void appendLine(const QString& path, const QByteArray& line) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(line), line.size());
}

// An editor that writes a new file and renames it over the old one.
void saveByRename(const QString& path, const QByteArray& line) {
    const QByteArray edited = readFile(path).replace("DL1AA", line.trimmed());
    writeFile(path + ".editor-tmp", edited);
    ASSERT_EQ(::rename(QFile::encodeName(path + ".editor-tmp").constData(), QFile::encodeName(path).constData()), 0);
}

// An editor that writes the same file over from its start.
void saveInPlace(const QString& path, const QByteArray& line) {
    const QByteArray edited = readFile(path).replace("DL1AA", line.trimmed());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(edited), edited.size());
}

void truncateTo(const QString& path, qint64 size) { ASSERT_TRUE(QFile::resize(path, size)); }

}  // namespace

// Boxes that note whether both files held the last contact when each was shown: a box
// waits for the user, so it comes once the save is over, never between the two files.
struct SavedBeforeTheBox : testsupport::RecordingDialogs {
    QString folder;
    QList<bool> saved;
    void showMessage(const QString& text) override {
        RecordingDialogs::showMessage(text);
        saved << (readFile(folder + "/vexo.log").contains("F5ZZ") && readFile(folder + "/WSJT.log").contains("F5ZZ"));
    }
};

class LogFileChange : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        box->folder = dataDir();
        dialogs = box;
        platform::services().dialogs = box;
    }
    std::shared_ptr<SavedBeforeTheBox> box = std::make_shared<SavedBeforeTheBox>();
};

TEST_F(LogFileChange, AFileChangedUnderTheProgramIsKeptBesideItAndSaid) {
    const QByteArray first = "<call:5>DL1AA <gridsquare:4>JO62 <eor>";
    const QByteArray second = "<call:4>F5ZZ <gridsquare:4>JN18 <eor>";
    const struct {
        const char* name;
        const char* file;
        QByteArray line;  // what the other program puts in
        Change change;
        bool kept;  // else the file is written anew as before, with nothing kept
    } cases[] = {
        {"a line added to vexo.log", "vexo.log", "2,1,W9OTHER\r\n", appendLine, true},
        {"a line added to WSJT.log", "WSJT.log", "<call:6>W9OTHR <eor>\r\n", appendLine, true},
        {"vexo.log saved by an editor's rename", "vexo.log", "DL1EDIT", saveByRename, true},
        {"WSJT.log saved by an editor's rename", "WSJT.log", "DL1EDIT", saveByRename, true},
        {"vexo.log saved in place", "vexo.log", "DL1EDIT", saveInPlace, true},
        {"WSJT.log saved in place", "WSJT.log", "DL1EDIT", saveInPlace, true},
        {"vexo.log cut short", "vexo.log", "", [](const QString& p, const QByteArray&) { truncateTo(p, 100); }, false},
        {"WSJT.log cut short", "WSJT.log", "", [](const QString& p, const QByteArray&) { truncateTo(p, 10); }, false},
        {"vexo.log emptied", "vexo.log", "", [](const QString& p, const QByteArray&) { truncateTo(p, 0); }, false},
        {"WSJT.log deleted", "WSJT.log", "", [](const QString& p, const QByteArray&) { QFile::remove(p); }, false},
    };
    const QString copyName = QStringLiteral("%1.changed-20260307-090502");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form1 = nullptr;
        form.reset();
        ASSERT_TRUE(QDir(dataDir()).removeRecursively());
        dialogs->messages.clear();
        box->saved.clear();
        createForm();
        clearLog();
        const QString path = dataDir() + '/' + c.file;
        form->ipwMCast1DataIn(testsupport::loggedAdifDatagram(first));
        c.change(path, c.line);
        const QByteArray changed = readFile(path);
        testing::internal::CaptureStderr();
        form->ipwMCast1DataIn(testsupport::loggedAdifDatagram(second));
        const std::string stderrText = testing::internal::GetCapturedStderr();
        QTest::qWait(0);  // the box comes once the save is over
        form->FormClose();

        const QStringList files = QDir(dataDir()).entryList({"*.log*"}, QDir::Files, QDir::Name);
        const QString copy = dataDir() + '/' + copyName.arg(QLatin1String(c.file));
        if (!c.kept) {
            EXPECT_EQ(files, QStringList({"WSJT.log", "vexo.log"}));
            EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('\n').toStdString();
        } else {
            QStringList expected{"WSJT.log", "vexo.log", copyName.arg(QLatin1String(c.file))};
            expected.sort();
            EXPECT_EQ(files, expected);
            EXPECT_EQ(readFile(copy), changed);
            EXPECT_TRUE(changed.contains(c.line)) << "the other program's line is in the copy";
            const QString text = QStringLiteral("%1 was changed by another program since VEXO last read or wrote it. "
                                                "That version is kept unchanged as %2; %1 is written anew from what "
                                                "VEXO holds, so the other program's changes are only in the copy.")
                                     .arg(path, copy);
            EXPECT_EQ(dialogs->messages, QStringList{text});
            EXPECT_EQ(box->saved, QList<bool>{true}) << "the box came before the save was over";
            EXPECT_EQ(logTexts().filter(text).size(), 1) << logTexts().join('\n').toStdString();
            EXPECT_EQ(QString::fromLocal8Bit(stderrText), text + '\n');
        }
        // Both files hold both contacts, written by the program as it holds them.
        for (const char* file : {"vexo.log", "WSJT.log"}) {
            const QByteArray bytes = readFile(dataDir() + '/' + file);
            EXPECT_TRUE(bytes.contains("DL1AA")) << file;
            EXPECT_TRUE(bytes.contains("F5ZZ")) << file;
            EXPECT_FALSE(bytes.contains("W9OTH") || bytes.contains("DL1EDIT")) << file;
        }
    }
}

// A copy kept just before the window closes, before its box could come: the close's box
// says it, once.
TEST_F(LogFileChange, ACopyKeptRightBeforeTheCloseIsSaidInTheClosesBox) {
    createForm();
    const QString path = dataDir() + "/WSJT.log";
    form->ipwMCast1DataIn(testsupport::loggedAdifDatagram("<call:5>DL1AA <eor>"));
    appendLine(path, "<call:6>W9OTHR <eor>\r\n");
    form->ipwMCast1DataIn(testsupport::loggedAdifDatagram("<call:4>F5ZZ <eor>"));
    form->FormClose();
    QTest::qWait(0);
    const QString copy = path + ".changed-20260307-090502";
    ASSERT_EQ(dialogs->messages.size(), 1) << dialogs->messages.join('\n').toStdString();
    EXPECT_TRUE(dialogs->messages[0].startsWith(path + " was changed by another program"));
    EXPECT_TRUE(dialogs->messages[0].contains(copy));
    EXPECT_EQ(readFile(copy), "<call:5>DL1AA <eor>\r\n<call:6>W9OTHR <eor>\r\n");
}
