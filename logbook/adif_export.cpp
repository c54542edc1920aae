// "Export ADIF": every contact to an ADIF file, a CSV copy beside it, then an empty log book.
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "logbook/adif.h"
#include "logbook/log_file.h"
#include "logbook/log_grid.h"
#include "platform/data_folder.h"
#include "platform/exception_guard.h"
#include "platform/services.h"
#include "version.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Keeps vexo.log as it is under a second name before the export empties it: the log book
// is the only store of contacts, and a same-day export replaces the earlier ADIF file.
// A hard link, so the contacts are never copied and a failed save still leaves vexo.log;
// it is made to the file a link named vexo.log leads to (a link to the link would lead to
// the emptied file). Where no hard link can be made there (another file system), a copy.
QString keepLogBookCopy(const QString& logPath, const QDateTime& utc) {
    if (!QFileInfo::exists(logPath)) return {};
    const QString copy = QFileInfo(logPath).path() + QStringLiteral("/vexo-") +
                         utc.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".log");
#ifdef Q_OS_UNIX
    if (::linkat(AT_FDCWD, QFile::encodeName(logPath).constData(), AT_FDCWD, QFile::encodeName(copy).constData(),
                 AT_SYMLINK_FOLLOW) == 0)
        return copy;
#endif
    if (QFileInfo::exists(copy))
        throw logbook::LogFileError(
            QStringLiteral("Cannot keep a copy of %1 as %2: it exists").arg(logPath, copy).toLocal8Bit().toStdString());
    logbook::replaceFile(copy, logbook::readWholeFile(logPath));
    return copy;
}

}  // namespace

void TForm1::ExportAdifButtonClick() {
    AdifMemo.clear();
    AutoLogButton->setEnabled(false);
    SaveDialog1.Title = QStringLiteral("Export ADIF");
    SaveDialog1.DefaultExt = QStringLiteral("adi");

    const logbook::LogTable& table = LogGrid->table();
    QList<QStringList> rows;
    rows.reserve(table.rowCount());
    for (int r = 1; r < table.rowCount(); ++r) rows << table.rowTexts(r);
    logbook::AdifStation station;
    station.operatorCall = OperatorEdit->text();
    station.state = MyStateEdit->text();
    station.rig = RigEdit->text();
    station.antenna = AntennaEdit->text();
    station.county = MyCountyEdit->text();
    station.potaActive = PotaActiveCkBox->isChecked();
    station.parkNumber = PotaParkNumEdit->text();
    const logbook::AdifText adif =
        logbook::BuildAdifText(rows, station, QStringLiteral(VEXO_PRODUCT_VERSION), platform::nowUtc());
    AdifMemo = adif.bytes.split('\n');
    if (!AdifMemo.isEmpty() && AdifMemo.last().isEmpty()) AdifMemo.removeLast();
    for (QByteArray& line : AdifMemo) line.chop(line.endsWith('\r') ? 1 : 0);

    SaveDialog1.FileName =
        logbook::ProposedAdifFileName(LogBookMyCallEdit->text(), station, platform::nowUtc().toUTC().date());
    if (!SaveDialog1.Execute()) {
        StationCallEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString path = SaveDialog1.FileName;

    // The log book is emptied only after the ADIF file and the CSV copy are both on disk
    // and a copy of vexo.log is kept: any failure before that leaves every contact where it was.
    QString backup;
    try {
        logbook::replaceFile(path, adif.bytes);
        SaveLogGridCsv(path);
        if (m_logBookLoaded && m_unreadableLogBook.isEmpty())
            backup = keepLogBookCopy(platform::dataFolderPath() + QStringLiteral("/vexo.log"), platform::nowUtc().toUTC());
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("ADIF export failed, the log book is unchanged: ") +
                             QString::fromLocal8Bit(e.what());
        WriteTrafficLogLine(LogSys, LogWarning, text);
        platform::services().dialogs->showMessage(text);
        StationCallEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (const QString warning = logbook::AdifExportWarning(adif); !warning.isEmpty())
        WriteTrafficLogLine(LogSys, LogWarning, warning);

    // Row 1 stays as the empty entry row; the rows after it go. The log book on screen stays
    // what vexo.log holds: emptied on screen alone, the next contact would replace the file
    // that still holds every contact with that one contact.
    const logbook::LogTable before = LogGrid->table();
    const logbook::UnsavedContacts unsavedBefore = m_unsaved;
    const int nextRowBefore = NextLogRow;
    LogGrid->logModel()->clearRow(1);
    NextLogRow = 1;
    LogGrid->setRowCount(2);
    if (const std::optional<QString> failure = platform::failureOf([this] { SaveLogBookFile(); })) {
        LogGrid->showTable(before);
        NextLogRow = nextRowBefore;
        m_unsaved = unsavedBefore;
        // The copy is vexo.log itself while vexo.log still holds every contact.
        if (!backup.isEmpty()) QFile::remove(backup);
        reportSaveFailure(QStringLiteral("The ADIF file %1 was written, but the log book was not emptied: %2. Its "
                                         "contacts are still in the log book, and the next export exports them again.")
                              .arg(path, *failure));
        StationCallEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    InitLogGrid();
    LoggedQsoCount = 0;
    LoggedQSOsEdit->setText(QString::number(LoggedQsoCount));
    QsoCountEdit->setText(QString::number(LoggedQsoCount));
    StationCallEdit->setFocus(Qt::OtherFocusReason);
}
