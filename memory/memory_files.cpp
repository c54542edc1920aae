// Saving the memory grid to CSV files and loading it back.
#include "app/form1.h"
#include "app/globals.h"
#include "memory/memory_channels.h"
#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "platform/grid_csv.h"
#include "platform/small_files.h"

#include <QFileInfo>
#include <QTableWidget>

namespace {

const QString kLoadTitle = QStringLiteral("Load Yaesu Memory file...");
const QString kSaveTitle = QStringLiteral("Save Yaesu Memory file...");
const QString kMemoryFileExt = QStringLiteral(".csv");

QString defaultMemoryFilePath() {
    return platform::dataFolderPath() + QLatin1Char('/') + memory::defaultMemoryFileName(RadioModelId);
}

// Nothing is read or written when the data folder cannot be had.
void ensureMemoryFolder() {
    if (!platform::ensureDataFolder()) throw memory::MemoryFileError("Cannot create VEXO directory");
}

void writeMemoryFile(const QString& path, const QByteArray& bytes) {
    // A crash or a full disk mid-write leaves the user's channels as they were.
    const platform::DiskWrite written = platform::replaceFileDurably(path, bytes);
    if (!written.ok())
        throw memory::MemoryFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, written.error).toStdString());
}

QByteArray readMemoryFile(const QString& path) {
    // A channel file is a few kilobytes: a much larger one is not read at all.
    platform::SmallFile file = platform::readSmallFile(path);
    if (!file.ok()) throw memory::MemoryFileError(file.error.toStdString());
    return file.bytes;
}

}  // namespace

void TForm1::LoadMemoryGridCsv(bool askUser) {
    QString path;
    OpenDialog1.Title = kLoadTitle;
    if (askUser) {
        if (!OpenDialog1.Execute()) return;
        path = OpenDialog1.FileName;
    } else {
        // "Load From File" then proposes the model's default file.
        path = defaultMemoryFilePath();
        OpenDialog1.FileName = path;
        ensureMemoryFolder();
        // A model seen for the first time starts its file from the grid just reset for it.
        if (!QFileInfo::exists(path)) SaveMemoryGridCsv(false);
    }
    // Everything is read and parsed before the grid is touched, so a failure leaves the
    // grid as it was.
    const QList<QStringList> rows = platform::readGridCsv(readMemoryFile(path), memory::MemoryGridRows);
    if (rows.isEmpty()) return;  // an empty file changes nothing
    platform::loadRowsIntoGrid(MemoryGrid, rows);
    // A short file must not take channels away: replies, clicks and writes address all 117
    // rows. Rows the file does not reach become blank channels of the current model.
    const int lines = MemoryGrid->rowCount();
    MemoryGrid->setRowCount(memory::MemoryGridRows);
    for (int row = lines; row < memory::MemoryGridRows; ++row) ResetMemoryRow(row);
}

void TForm1::SaveMemoryGridCsv(bool askUser) {
    QString path;
    if (askUser) {
        // The dialog asks before replacing a file; the default save replaces its own file.
        // Until a file is chosen here, the radio identified last names the default file.
        m_memorySaveDialog.Title = kSaveTitle;
        m_memorySaveDialog.DefaultExt = kMemoryFileExt;
        m_memorySaveDialog.FileName = m_memorySavePath.isEmpty() ? defaultMemoryFilePath() : m_memorySavePath;
        if (!m_memorySaveDialog.Execute()) return;
        path = m_memorySaveDialog.FileName;
        m_memorySavePath = path;
    } else {
        path = defaultMemoryFilePath();
        ensureMemoryFolder();
    }
    writeMemoryFile(path, platform::writeGridCsv(platform::gridRows(MemoryGrid)));
}

void TForm1::LoadMemFromFileButtonClick() { LoadMemoryGridCsv(true); }

void TForm1::SaveMemToFileButtonClick() { SaveMemoryGridCsv(true); }
