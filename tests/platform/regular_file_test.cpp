// What the program reads is a regular file or nothing: a FIFO would hold the start in its
// open() until a writer came, a device such as /dev/zero would be read until the memory ran out.
#include "logbook/log_file.h"
#include "platform/regular_file.h"
#include "platform/small_files.h"
#include "support/child_process.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the helper says of `path`, from a child: a helper that waits on the name fails the
// test when the child is killed, instead of holding the whole run.
QStringList openedInChild(const QString& path) {
    const testsupport::ChildEnd end = testsupport::inChildProcess([&] {
        QFile file;
        const platform::FileOpening opened = platform::openRegularFile(file, path);
        return QStringList{opened.error, opened.missing ? "missing" : "", QString::fromLatin1(file.readAll())};
    });
    return end.answer.value_or(QStringList{"no answer: the child was killed or crashed"});
}

}  // namespace

TEST(RegularFile, OnlyARegularFileIsOpenedAndAnythingElseIsRefusedAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("file"), fifo = dir.filePath("fifo");
    testsupport::writeFile(file, "bytes");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(dir.filePath("folder")));
    const struct {
        const char* name;
        QString linkTo;  // the name is a link to this; empty: the name itself
        QString path;
        QStringList said;  // error, "missing", bytes read
    } cases[] = {
        {"a regular file", {}, file, {"", "", "bytes"}},
        {"a link to a regular file", file, {}, {"", "", "bytes"}},
        {"nothing", {}, dir.filePath("none"), {qt_error_string(ENOENT), "missing", ""}},
        {"a link to nothing", dir.filePath("none"), {}, {qt_error_string(ENOENT), "missing", ""}},
        // A file where a folder should be is a fault to say, not a file that is not there yet.
        {"a name under a regular file", {}, file + "/vexo.log", {qt_error_string(ENOTDIR), "", ""}},
        {"a folder", {}, dir.filePath("folder"), {qt_error_string(EISDIR), "", ""}},
        {"a FIFO", {}, fifo, {"Not a regular file (a FIFO)", "", ""}},
        {"a link to a FIFO", fifo, {}, {"Not a regular file (a FIFO, " + QFileInfo(fifo).canonicalFilePath() + ")", "", ""}},
        {"a link to /dev/zero", "/dev/zero", {}, {"Not a regular file (a character device, /dev/zero)", "", ""}},
        {"a link to /dev/urandom", "/dev/urandom", {}, {"Not a regular file (a character device, /dev/urandom)", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString path = c.path;
        if (!c.linkTo.isEmpty()) {
            path = dir.filePath("link");
            QFile::remove(path);
            ASSERT_TRUE(QFile::link(c.linkTo, path));
        }
        EXPECT_EQ(openedInChild(path), c.said);
    }
}

// The readers of the log files and of the small files (API keys, memory channels, IF widths)
// go through it: a link to /dev/zero is refused, not read until the memory runs out.
TEST(RegularFile, TheFileReadersRefuseADeviceAndAFifo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zero = dir.filePath("WSJT.log"), fifo = dir.filePath("API_Key");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const testsupport::ChildEnd end = testsupport::inChildProcess([&] {
        QStringList said;
        for (const QString& path : {zero, fifo}) {
            try {
                logbook::readWholeFile(path);
                said << "read";
            } catch (const std::exception& e) {
                said << QString::fromLocal8Bit(e.what());
            }
            said << platform::readSmallFile(path).error;
        }
        return said;
    });
    ASSERT_TRUE(end.answer.has_value()) << "the child was killed or crashed";
    EXPECT_EQ(*end.answer, QStringList({"Not a regular file (a character device, /dev/zero)",
                                        "Cannot open file \"" + zero +
                                            "\". Not a regular file (a character device, /dev/zero)",
                                        "Not a regular file (a FIFO)",
                                        "Cannot open file \"" + fifo + "\". Not a regular file (a FIFO)"}));
}
