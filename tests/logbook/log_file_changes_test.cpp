// vexo.log or WSJT.log changed by another program while the program runs: the next contact
// writes the file whole, and what the other program wrote is kept beside it and said.
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/form_fixture.h"
#include "support/wsjtx_datagram.h"
#include "platform/durable_file.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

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

// An edit in place that leaves the size and, put back, the time as they were: only the last
// bytes tell it, the letter before the last line end.
void changeLastLetterKeepingTime(const QString& path, const QByteArray&) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    QByteArray bytes = readFile(path);
    ASSERT_GT(bytes.size(), 64) << "longer than the stamp's last bytes: a stamp of the first ones would miss it";
    char& letter = bytes[bytes.size() - 3];
    letter = letter == 'Q' ? 'R' : 'Q';
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
}

const QByteArray kFirst = "<call:5>DL1AA <gridsquare:4>JO62 <eor>";
const QByteArray kSecond = "<call:4>F5ZZ <gridsquare:4>JN18 <eor>";
const QString kCopyName = QStringLiteral("%1.changed-20260307-090502");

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

    // A new window on an empty data folder, or one with only WSJT.log holding `wsjtLog`.
    void restart(const QByteArray& wsjtLog = {}) {
        Form1 = nullptr;
        form.reset();
        ASSERT_TRUE(QDir(dataDir()).removeRecursively());
        if (!wsjtLog.isEmpty()) writeFile(dataDir() + "/WSJT.log", wsjtLog);
        dialogs->messages.clear();
        box->saved.clear();
        createForm();
        clearLog();
    }
    void logContact(const QByteArray& record) { form->ipwMCast1DataIn(testsupport::loggedAdifDatagram(record)); }

    // `changed`, the file at `path` as another program left it, is kept beside it and said,
    // once, in a box that came after the save, in the traffic log and on the error output.
    void expectKeptAndSaid(const QString& path, const QByteArray& changed, const std::string& stderrText) {
        const QString name = QFileInfo(path).fileName();
        const QString copy = dataDir() + '/' + kCopyName.arg(name);
        QStringList expected{"WSJT.log", "vexo.log", kCopyName.arg(name)};
        expected.sort();
        EXPECT_EQ(QDir(dataDir()).entryList({"*.log*"}, QDir::Files, QDir::Name), expected);
        EXPECT_EQ(readFile(copy), changed);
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
    void expectBothContactsAsTheProgramHoldsThem() {
        for (const char* file : {"vexo.log", "WSJT.log"}) {
            const QByteArray bytes = readFile(dataDir() + '/' + file);
            EXPECT_TRUE(bytes.contains("DL1AA")) << file;
            EXPECT_TRUE(bytes.contains("F5ZZ")) << file;
            EXPECT_FALSE(bytes.contains("W9OTH") || bytes.contains("DL1EDIT")) << file;
        }
    }
};

TEST_F(LogFileChange, AFileChangedUnderTheProgramIsKeptBesideItAndSaid) {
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
        {"vexo.log's last letter changed in place, its time put back", "vexo.log", "", changeLastLetterKeepingTime,
         true},
        {"vexo.log cut short", "vexo.log", "", [](const QString& p, const QByteArray&) { truncateTo(p, 100); }, false},
        {"WSJT.log cut short", "WSJT.log", "", [](const QString& p, const QByteArray&) { truncateTo(p, 10); }, false},
        {"vexo.log emptied", "vexo.log", "", [](const QString& p, const QByteArray&) { truncateTo(p, 0); }, false},
        {"WSJT.log deleted", "WSJT.log", "", [](const QString& p, const QByteArray&) { QFile::remove(p); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const QString path = dataDir() + '/' + c.file;
        logContact(kFirst);
        c.change(path, c.line);
        const QByteArray changed = readFile(path);
        testing::internal::CaptureStderr();
        logContact(kSecond);
        const std::string stderrText = testing::internal::GetCapturedStderr();
        QTest::qWait(0);  // the box comes once the save is over
        form->FormClose();

        if (!c.kept) {
            EXPECT_EQ(QDir(dataDir()).entryList({"*.log*"}, QDir::Files, QDir::Name),
                      QStringList({"WSJT.log", "vexo.log"}));
            EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('\n').toStdString();
        } else {
            EXPECT_TRUE(changed.contains(c.line)) << "the other program's line is in the copy";
            expectKeptAndSaid(path, changed, stderrText);
        }
        expectBothContactsAsTheProgramHoldsThem();
    }
}

// Another program writes the file while the program's own save of it is under way: after the
// contact's bytes went in and before they are synced, or right after a whole rewrite took the
// file's place. The save takes the stamp of what it wrote itself, never of what the name holds
// afterwards, so the next contact sees the change, keeps it beside the file and says so.
TEST_F(LogFileChange, AChangeMadeWhileTheProgramSavesIsKeptBesideItAndSaid) {
    // Without a line end at its end, WSJT.log is written whole at the next contact.
    const QByteArray cutShort = "<call:4>G4XX <eor>";
    const struct {
        const char* name;
        const char* file;
        QByteArray line;
        Change change;
        QByteArray wsjtLogAtStart;
    } cases[] = {
        {"a line added to vexo.log", "vexo.log", "2,1,W9OTHER\r\n", appendLine, {}},
        {"a line added to WSJT.log", "WSJT.log", "<call:6>W9OTHR <eor>\r\n", appendLine, {}},
        {"vexo.log saved by an editor's rename", "vexo.log", "DL1EDIT", saveByRename, {}},
        {"WSJT.log saved by an editor's rename", "WSJT.log", "DL1EDIT", saveByRename, {}},
        {"a line added to WSJT.log written whole", "WSJT.log", "<call:6>W9OTHR <eor>\r\n", appendLine, cutShort},
        {"WSJT.log written whole, then saved by an editor's rename", "WSJT.log", "DL1EDIT", saveByRename, cutShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.wsjtLogAtStart);
        const QString path = dataDir() + '/' + c.file;
        QByteArray changed;
        // The first sync that finds the contact in the file: the save is under way.
        platform::services().beforeDiskSync = [&] {
            if (changed.isEmpty() && QFileInfo::exists(path) && readFile(path).contains("DL1AA")) {
                c.change(path, c.line);
                changed = readFile(path);
            }
        };
        logContact(kFirst);
        platform::services().beforeDiskSync = nullptr;
        ASSERT_TRUE(changed.contains(c.line)) << "changed while the contact was saved";
        // With the rest of the save's bytes (the count line) where it went on writing.
        const QByteArray found = readFile(path);
        ASSERT_TRUE(found.contains(c.line));
        testing::internal::CaptureStderr();
        logContact(kSecond);
        const std::string stderrText = testing::internal::GetCapturedStderr();
        QTest::qWait(0);
        form->FormClose();
        expectKeptAndSaid(path, found, stderrText);
        expectBothContactsAsTheProgramHoldsThem();
    }
}

// No copy can be made (every name a copy may take is taken): the file is not written, as it
// is, and the refusal is said.
TEST_F(LogFileChange, AFileThatCannotBeKeptIsLeftAsItIsAndSaid) {
    for (const char* file : {"vexo.log", "WSJT.log"}) {
        SCOPED_TRACE(file);
        restart();
        const QString path = dataDir() + '/' + file;
        logContact(kFirst);
        appendLine(path, "2,1,W9OTHER\r\n");
        const QByteArray changed = readFile(path);
        const QString base = dataDir() + '/' + kCopyName.arg(QLatin1String(file));
        writeFile(base, "taken");
        for (int n = 2; n <= 1000; ++n) writeFile(base + QStringLiteral("-%1").arg(n), "taken");
        logContact(kSecond);
        EXPECT_EQ(readFile(path), changed);
        const QString refusal = QStringLiteral("Cannot write %1: it was changed by another program since VEXO last "
                                               "read or wrote it, and no copy of it could be made (every name from "
                                               "%2 to %2-1000 is taken), so it is left as it is")
                                    .arg(path, base);
        EXPECT_EQ(dialogs->messages.filter(refusal).size(), 1) << dialogs->messages.join('\n').toStdString();
        EXPECT_EQ(readFile(base), "taken");
        EXPECT_EQ(readFile(base + "-1000"), "taken");
        form->FormClose();
    }
}

// The copy is made, then the rewrite fails (no room for it): the next contact writes the file
// whole without keeping it a second time, and without adding to what the other program left.
TEST_F(LogFileChange, ARewriteThatFailsAfterItsCopyKeepsNoSecondCopy) {
    restart();
    const QString path = dataDir() + "/vexo.log";
    logContact(kFirst);
    appendLine(path, "2,1,X\r\n");
    const QByteArray changed = readFile(path);
    // Room for a copy of the file as it is, none for the rewrite, which holds one row more.
    const std::optional<QStringList> said = testsupport::underFileSizeLimit(changed.size(), [&] {
        logContact(kSecond);
        const QString failed = readFile(path) == changed ? "the rewrite failed" : "written";
        testsupport::liftFileSizeLimit();
        logContact("<call:5>K1ABC <eor>");
        form->FormClose();
        return QDir(dataDir()).entryList({"*.log*"}, QDir::Files, QDir::Name)
               << failed << QString::fromLatin1(readFile(path));
    });
    ASSERT_TRUE(said.has_value());
    ASSERT_EQ(said->size(), 5) << said->join('\n').toStdString();
    EXPECT_EQ(said->mid(0, 4), QStringList({"WSJT.log", "vexo.log", kCopyName.arg("vexo.log"), "the rewrite failed"}));
    const QString book = said->at(4);
    for (const char* call : {"DL1AA", "F5ZZ", "K1ABC"}) EXPECT_TRUE(book.contains(call)) << call;
    EXPECT_FALSE(book.contains("2,1,X\r\n")) << "the other program's line is only in the copy";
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

// An editor loaded the file before the last contact and saves its buffer, one call sign
// fixed, after it; the program is closed before another contact. The close writes the file
// anew with every contact and keeps the editor's version beside it, and says so in its box,
// on the error output and in the traffic log.
TEST_F(LogFileChange, AnOutsideSaveBeforeTheCloseIsKeptAndTheContactWrittenBack) {
    // The editor's save of `buffer`: a new file renamed over the old one, or the old one
    // written over from its start.
    using Save = std::function<void(const QString& path, const QByteArray& buffer)>;
    const Save byRename = [](const QString& path, const QByteArray& buffer) {
        writeFile(path + ".editor-tmp", buffer);
        ASSERT_EQ(::rename(QFile::encodeName(path + ".editor-tmp").constData(), QFile::encodeName(path).constData()),
                  0);
    };
    const Save inPlace = [](const QString& path, const QByteArray& buffer) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(buffer), buffer.size());
    };
    const struct {
        const char* file;
        const char* how;
        Save save;
    } cases[] = {
        {"vexo.log", "by rename", byRename},
        {"vexo.log", "in place", inPlace},
        {"WSJT.log", "by rename", byRename},
        {"WSJT.log", "in place", inPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " saved " + c.how);
        restart();
        const QString path = dataDir() + '/' + c.file;
        logContact(kFirst);
        const QByteArray buffer = readFile(path).replace("DL1AA", "DL1EDIT");
        logContact(kSecond);
        ASSERT_TRUE(readFile(path).contains("F5ZZ"));
        c.save(path, buffer);
        QTest::qWait(0);
        testing::internal::CaptureStderr();
        form->FormClose();
        const std::string stderrText = testing::internal::GetCapturedStderr();
        QTest::qWait(0);

        const QString copy = dataDir() + '/' + kCopyName.arg(c.file);
        EXPECT_EQ(readFile(copy), buffer) << "the editor's version, kept as it saved it";
        expectBothContactsAsTheProgramHoldsThem();
        const QString text = QStringLiteral("%1 was changed by another program since VEXO last read or wrote it. "
                                            "That version is kept unchanged as %2; %1 is written anew from what "
                                            "VEXO holds, so the other program's changes are only in the copy.")
                                 .arg(path, copy);
        ASSERT_EQ(dialogs->messages.size(), 1) << dialogs->messages.join('\n').toStdString();
        EXPECT_TRUE(dialogs->messages[0].contains(text)) << dialogs->messages[0].toStdString();
        EXPECT_EQ(logTexts().filter(text).size(), 1) << logTexts().join('\n').toStdString();
        EXPECT_EQ(QString::fromLocal8Bit(stderrText), text + '\n');
    }
}

namespace {

// What the descriptor is open on, as /proc names it ("... (deleted)" for a file without a name).
QString openedName(int fd) {
    char name[4096];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), name, sizeof name);
    return n > 0 ? QString::fromLocal8Bit(name, int(n)) : QString();
}

// The steps of a whole rewrite at which another program steps in.
enum class Moment : quint8 { CopysSync, NewFilesSync, BeforeTheSwap, AfterTheSwap };

}  // namespace

// A file changed by another program is written whole; while that rewrite is under way (as its
// copy of the change is synced, as the new file is synced, just before or right after the new
// file takes the file's place) the other program adds a line or renames an edited copy over
// it. Nothing of it is lost: every line is in the file or in a copy that is said, and the
// file holds every contact.
TEST_F(LogFileChange, AChangeDuringAWholeRewriteIsKeptAndSaid) {
    const struct {
        const char* name;
        Moment moment;
    } moments[] = {
        {"as the copy is synced", Moment::CopysSync},
        {"as the new file is synced", Moment::NewFilesSync},
        {"just before the swap", Moment::BeforeTheSwap},
        {"right after the swap", Moment::AfterTheSwap},
    };
    const struct {
        const char* file;
        QByteArray first;  // the change that makes the contact write the file whole
        QByteArray late;   // the line added during the rewrite
    } files[] = {
        {"vexo.log", "2,1,W9OTHER\r\n", "2,1,W9LATE\r\n"},
        {"WSJT.log", "<call:6>W9OTHR <eor>\r\n", "<call:6>W9LATE <eor>\r\n"},
    };
    // The late change: a line added, or an editor's save by rename of a buffer loaded before
    // the last contact, with a call sign fixed.
    const struct {
        const char* name;
        bool rename;
    } changes[] = {{"a line added", false}, {"an edited copy renamed over", true}};
    for (const auto& f : files) {
        for (const auto& m : moments) {
            for (const auto& c : changes) {
                SCOPED_TRACE(std::string(f.file) + ", " + c.name + " " + m.name);
                restart();
                const QString path = dataDir() + '/' + f.file;
                logContact(kFirst);
                const QByteArray buffer = readFile(path).replace("DL1AA", "DL1EDIT");
                appendLine(path, f.first);
                bool done = false;
                const auto change = [&] {
                    if (std::exchange(done, true)) return;
                    if (!c.rename) {
                        appendLine(path, f.late);
                        return;
                    }
                    writeFile(path + ".editor-tmp", buffer);
                    ASSERT_EQ(::rename(QFile::encodeName(path + ".editor-tmp").constData(),
                                       QFile::encodeName(path).constData()),
                              0);
                };
                auto calls = std::make_shared<platform::FileSystemCalls>(platform::systemFileCalls());
                calls->fsync = [&, real = calls->fsync](int fd) {
                    const QString name = openedName(fd);
                    const bool copy = name.contains(".changed-");
                    const bool newFile = !copy && (name.endsWith(" (deleted)") || name.contains(".vexo-tmp-"));
                    if ((m.moment == Moment::CopysSync && copy) || (m.moment == Moment::NewFilesSync && newFile))
                        change();
                    return real(fd);
                };
                // The new file takes the name by a swap, or, where the file system has none, a rename.
                const auto around = [&](const std::function<int()>& takeName) {
                    if (m.moment == Moment::BeforeTheSwap) change();
                    const int taken = takeName();
                    if (m.moment == Moment::AfterTheSwap && taken == 0) change();
                    return taken;
                };
                calls->renameat2 = [&, real = calls->renameat2](const char* from, const char* to, unsigned flags) {
                    return around([&] { return real(from, to, flags); });
                };
                calls->rename = [&, real = calls->rename](const char* from, const char* to) {
                    return around([&] { return real(from, to); });
                };
                platform::services().fileSystemCalls = calls;
                testing::internal::CaptureStderr();
                logContact(kSecond);
                platform::services().fileSystemCalls = nullptr;
                EXPECT_TRUE(done) << "the rewrite came to that step";
                // A change right after the swap is met at the next contact.
                logContact("<call:5>K1ABC <eor>");
                const QStringList said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr())
                                             .split('\n', Qt::SkipEmptyParts);
                QTest::qWait(0);
                form->FormClose();

                const QByteArray written = readFile(path);
                for (const char* call : {"DL1AA", "F5ZZ", "K1ABC"}) EXPECT_TRUE(written.contains(call)) << call;
                // The late change and the first one, each in the file or in a copy that is said.
                const QByteArray late = c.rename ? QByteArray("DL1EDIT") : f.late;
                for (const QByteArray& mark : {late, f.first}) {
                    SCOPED_TRACE(mark.toStdString());
                    QStringList holding;
                    for (const QString& copy : QDir(dataDir()).entryList({QString(f.file) + ".changed-*"}, QDir::Files))
                        if (readFile(dataDir() + '/' + copy).contains(mark)) holding << dataDir() + '/' + copy;
                    if (written.contains(mark)) continue;
                    if (holding.isEmpty()) {
                        ADD_FAILURE() << "in no file";
                        continue;
                    }
                    const QString text =
                        QStringLiteral("%1 was changed by another program since VEXO last read or wrote it. That "
                                       "version is kept unchanged as %2;")
                            .arg(path, holding.last());
                    EXPECT_EQ(said.filter(text).size(), 1) << said.join('\n').toStdString();
                    EXPECT_EQ(logTexts().filter(text).size(), 1);
                    EXPECT_EQ(dialogs->messages.filter(text).size(), 1) << dialogs->messages.join('\n').toStdString();
                }
            }
        }
    }
}
