#pragma once

// Every file the program writes goes through here. A write either reaches the disk whole or
// leaves the old file exactly as it was and says why: on a full disk a buffered write can
// fail after the caller was told it succeeded, and a file renamed over the old one would
// then hold nothing (Qt 6.4's QSaveFile::commit() returns true after its write failed).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/types.h>
#endif

namespace platform {

// What a file is at one moment, cheap enough to take at every save: told apart from a later
// one, it shows that another program wrote the file or put another file in its place. A link
// is followed. Taken where the file system keeps its time in ticks of a few milliseconds, two
// writes of the same size within one tick differ only in their bytes: the last ones are part
// of it, so a change near the end, where other programs add their lines, is seen all the same.
struct FileStamp {
    bool exists = false;
    bool regular = false;  // a plain file, not a folder, a device or a pipe
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;  // since the epoch
    QByteArray tail;        // the last bytes of a plain file
    bool operator==(const FileStamp&) const = default;
};

struct DiskWrite {
    // The system's reason ("No space left on device"); empty when the bytes are on the disk.
    QString error;
    bool ok() const { return error.isEmpty(); }
    // createFileDurably(): the name was taken already, so nothing was written.
    bool nameTaken = false;
    // appendInPlace(): the file is not the one the caller last left (another program wrote
    // it or put another file in its place), so nothing was written.
    bool changed = false;
    // replaceFileDurably() and appendInPlace(), once the bytes are on the disk: the stamp of
    // the file this write made, from its own descriptor and its own bytes. What the name
    // holds a moment later may be another program's already, so it is never stamped instead.
    FileStamp stamp{};
    // replaceFileDurably() told what the old file holds (ReplacedFile): the file the new one
    // took the place of held something else (another program changed it while the new file
    // was written) and was kept beside it, or could not be (the copy's error). Empty path and
    // error: nothing was kept.
    struct Kept {
        QString path;
        QString error;
    } displaced{};
};

// What replaceFileDurably() is to find in the file it replaces. Another program may change
// the file until the very moment the new one takes its place: the old file is then looked at
// once it has lost its name, and kept beside the new one when it is not what is expected.
struct ReplacedFile {
    FileStamp stamp;                  // the file as last stamped
    std::optional<QByteArray> bytes;  // what it held when it was last read, if it was
    // Whether bytes found in the old file's place that are not those lose nothing when they
    // are replaced (a file only cut short, or holding nothing the new bytes do not write back).
    std::function<bool(const QByteArray& found)> losesNothing;
    // How a copy is named, as keepCopyBeside() names it.
    QString mark;
    QDateTime utc;
};

enum class FileAccess : quint8 {
    // A replaced file keeps its permissions, and its owner and group where the system lets
    // it; a new one gets what the umask gives.
    AsBefore,
    // Readable and writable by the owner only, from the new file's first byte on (secrets:
    // the map services' API keys, the settings with the QRZ log-in).
    OwnerOnly,
};

#ifdef Q_OS_UNIX
// The system calls the writer makes, so that a test can fail any one of them.
struct FileSystemCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, void* data, size_t size, off_t offset)> pread;
    std::function<ssize_t(int fd, const void* data, size_t size, off_t offset)> pwrite;
    std::function<int(int fd, off_t size)> ftruncate;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    // renameat2() on the current folder: RENAME_EXCHANGE swaps the two names' files.
    std::function<int(const char* from, const char* to, unsigned flags)> renameat2;
    std::function<int(int fromFolder, const char* from, int toFolder, const char* to, int flags)> linkat;
    std::function<int(int fd, uid_t owner, gid_t group)> fchown;
};
const FileSystemCalls& systemFileCalls();
// The calls the program's own writes make: services().fileSystemCalls, or the system's.
const FileSystemCalls& fileCalls();
#endif

// Replaces the file at `path` with `bytes`: they go to a new file beside it (made for this
// write alone), which takes the old file's name only once every byte is synced to the disk.
// Where the file system allows, the new file has no name at all until then, so a write cut
// short by a crash leaves nothing behind; elsewhere, and for the moment between naming it
// and renaming it, it is "<file name>.vexo-tmp-XXXXXX". A link is followed: the file it
// leads to is replaced and the link stays. On any failure the new file is removed and the
// old one is untouched.
[[nodiscard]] DiskWrite replaceFileDurably(const QString& path, const QByteArray& bytes,
                                           FileAccess access = FileAccess::AsBefore);
// The same, for a file another program may write too (a log file): the new file swaps places
// with the old one in one step (renameat2's RENAME_EXCHANGE), so whatever was added to the
// old file up to that step is still in it, and the old file is kept beside the new one under
// a copy's name when it is not what `old` says it holds (`displaced`). A file system that
// cannot swap gets the old file a second name just before the rename instead; one that has
// no second names either is renamed over, as by the call above, with what the old file
// held read just before.
[[nodiscard]] DiskWrite replaceFileDurably(const QString& path, const QByteArray& bytes, const ReplacedFile& old);

// Adds `tail` at the end of the file, which is as `was` stamped it (the last write's stamp),
// and then writes `head` over its first bytes (the same number of bytes as they replace;
// none: the file is synced once), each synced before the next step. A file that is not as
// `was` says, looked at through the descriptor the bytes would go through, is not written
// (`changed`): a line another program added since would be written over. Between that look
// and the write another program may still add a line or cut the file short: the tail goes
// where the file ends at the moment it is written (O_APPEND), after such a line and never
// past the end (no gap of NUL bytes), and the stamp returned, being that of the bytes this
// write expected, shows the change at the next write. On any failure the file is put back
// as it was: cut back to its old size (never made longer), with its first bytes as they were.
[[nodiscard]] DiskWrite appendInPlace(const QString& path, const FileStamp& was, const QByteArray& tail,
                                      const QByteArray& head);

// Removes the new files of writes that a crash or a power loss cut short: the regular files
// in `folder` itself named "<file name>.vexo-tmp-XXXXXX". Nothing else is touched, a link
// not even when it bears such a name. Only for a folder no other process is writing in.
// The names removed.
QStringList removeLeftOverTemporaryFiles(const QString& folder);

// The stamp of what the name holds now.
FileStamp stampFile(const QString& path);

struct StampedBytes {
    QByteArray bytes;
    FileStamp stamp;  // taken through the descriptor the bytes were read through, before they were
    QString error;    // why the file could not be read (the system's reason); empty when it was
};
// The whole content of the regular file at `path` and its stamp, both of one file whatever
// takes the name meanwhile. What was added while it was read may be in the bytes, never in the
// stamp, so the next look at the file sees it.
StampedBytes readStamped(const QString& path);

struct KeptCopy {
    QString path;   // where the copy is
    QString error;  // why none could be made; empty when it was
    bool ok() const { return error.isEmpty(); }
};

// Keeps `bytes` (what the file at `path` holds) as a new file beside it, under a name no file
// has: "<path><mark><yyyyMMdd-HHmmss of utc>", or with "-2", "-3" ... "-1000" added while that
// is taken; no file is ever replaced.
[[nodiscard]] KeptCopy keepCopyBeside(const QString& path, const QString& mark, const QByteArray& bytes,
                                      const QDateTime& utc, FileAccess access = FileAccess::AsBefore);

#ifdef Q_OS_UNIX
// Writes `bytes` to a new file at `path`, a name no file has yet: a file of that name, made
// by anyone at any moment, is never touched (the result then has nameTaken). The bytes and
// the folder's entry for them are synced to the disk before it returns; on any failure
// nothing is left under that name. A crash while it writes may leave the file short: for
// copies whose original stays where it was until they are whole.
[[nodiscard]] DiskWrite createFileDurably(const QString& path, const QByteArray& bytes,
                                          FileAccess access = FileAccess::AsBefore);

[[nodiscard]] DiskWrite createFileDurably(const QString& path, const QByteArray& bytes, FileAccess access,
                                          const FileSystemCalls& calls);
[[nodiscard]] DiskWrite replaceFileDurably(const QString& path, const QByteArray& bytes, FileAccess access,
                                           const FileSystemCalls& calls, const ReplacedFile* old = nullptr);
[[nodiscard]] DiskWrite appendInPlace(const QString& path, const FileStamp& was, const QByteArray& tail,
                                      const QByteArray& head, const FileSystemCalls& calls);
#endif

}  // namespace platform
