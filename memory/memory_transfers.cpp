// Reading the radio's memory channels into the grid, writing the edited channel, and writing
// every filled row back; the two whole-memory transfers run on worker threads.
#include "memory/memory_transfers.h"

#include "app/form1.h"
#include "app/globals.h"
#include "cat/cat_tables.h"
#include "cat/traffic_log.h"
#include "memory/memory_channels.h"
#include "memory/memory_write.h"
#include "platform/exception_guard.h"
#include "platform/instruments.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using platform::connectGuarded;

namespace memory {

namespace {

constexpr int kChannelRows = 117;
constexpr int kPauseMs = 50;
const QString kEmptyFrequency = QStringLiteral("000000000");

}  // namespace

MemoryTransferThread::MemoryTransferThread(TForm1& form) : m_form(form) {}

void MemoryTransferThread::requestStop() {
    {
        std::lock_guard lock(m_handOver->mutex);
        m_handOver->stop = true;
    }
    m_handOver->cv.notify_all();
}

void MemoryTransferThread::run() {
    try {
        Execute();
    } catch (const std::exception& e) {
        m_failure = QString::fromLocal8Bit(e.what());
        if (m_failure.isEmpty()) m_failure = QStringLiteral("unknown error");
    } catch (...) {
        m_failure = QStringLiteral("unknown error");
    }
}

bool MemoryTransferThread::onUiThread(const std::function<void()>& fn) {
    const std::shared_ptr<HandOver> h = m_handOver;
    quint64 ticket = 0;
    {
        std::lock_guard lock(h->mutex);
        if (h->stop) return false;
        ticket = ++h->issued;
    }
    // A stop is only ever requested on the user-interface thread, so once this runs
    // without one, the worker is still waiting and `fn`'s references are alive.
    QMetaObject::invokeMethod(
        &m_form,
        [h, fn, ticket] {
            if (h->stop) return;
            std::exception_ptr error;
            try {
                fn();
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(h->mutex);
                h->done = ticket;
                h->error = error;
            }
            h->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(h->mutex);
    h->cv.wait(lock, [&] { return h->stop || h->done >= ticket; });
    if (h->done < ticket) return false;
    if (h->error) std::rethrow_exception(std::exchange(h->error, nullptr));
    return true;
}

bool MemoryTransferThread::send(const QString& text) {
    return onUiThread([this, &text] { m_form.SendCatCommand(text); });
}

bool MemoryTransferThread::pause(int ms) {
    if (stopRequested()) return false;
    platform::sleepMs(ms);
    return !stopRequested();
}

void MemoryTransferThread::showProgress(int position) {
    // Not awaited: the display may lag the worker by a row.
    QMetaObject::invokeMethod(
        &m_form, [f = &m_form, position] { f->AdvCircularProgress1->setPosition(position); }, Qt::QueuedConnection);
}

void MemoryTransferThread::warn(const QString& text) {
    onUiThread([this, &text] { m_form.WriteTrafficLogLine(LogSys, LogWarning, text); });
}

void TGetRadioMem::Execute() {
    for (int n = 1; n <= kChannelRows; ++n) {
        showProgress(n);
        QString code;
        bool tags = false;
        if (!onUiThread([&] {
                code = m_form.MemoryChannelCode(n);
                tags = m_form.ModelHasMemoryTags();
            }))
            return;
        const QString tail = code + QLatin1Char(';');
        if (!send(QStringLiteral("MC") + tail) || !pause(kPauseMs)) return;
        if (!send(QStringLiteral("MR") + tail) || !pause(kPauseMs)) return;
        if (tags && (!send(QStringLiteral("MT") + tail) || !pause(kPauseMs))) return;
    }
}

void TGetRadioMem::FinishFetch() {
    m_form.RestoreRfGainAfterMemTransfer();
    m_form.SetMemoryTransferButtonsEnabled(true);
    m_form.MemoryGrid->setEnabled(true);
    m_form.AdvCircularProgress1->hide();
    m_form.CatPollTimer->start();
}

void TWriteRadioMem::Execute() {
    for (int row = 1; row <= kChannelRows; ++row) {
        showProgress(row);
        RowSnapshot snapshot;
        if (!onUiThread([&] {
                snapshot.modelId = RadioModelId;
                snapshot.cells = m_form.MemoryRowCells(row);
            }))
            return;
        // A row the grid does not hold (a shorter file was loaded) counts as empty.
        if (snapshot.cells.size() > 1 && snapshot.cells[1] != kEmptyFrequency) {
            if (!WriteMemoryRow(row, std::move(snapshot))) return;
        }
        if (!pause(kPauseMs)) return;
    }
}

bool TWriteRadioMem::WriteMemoryRow(int row, RowSnapshot snapshot) {
    const MemoryRowWrite write = buildMemoryRowWrite(snapshot.modelId, row, std::move(snapshot.cells));
    for (const QString& w : write.warnings) warn(w);
    if (!write.ok()) return true;
    return send(write.select) && pause(kPauseMs) && send(write.text) && pause(kPauseMs);
}

void TWriteRadioMem::FinishWriteAll() {
    m_form.SetMemoryTransferButtonsEnabled(true);
    m_form.MemoryGrid->setEnabled(true);
    m_form.AdvCircularProgress1->hide();
    m_form.CatPollTimer->start();
    m_form.RestoreRfGainAfterMemTransfer();
}

MemoryTransfer::~MemoryTransfer() {
    if (!m_thread) return;
    m_thread->requestStop();
    m_thread->wait();
}

void MemoryTransfer::start(std::unique_ptr<MemoryTransferThread> thread) {
    m_thread = std::move(thread);
    connect(m_thread.get(), &QThread::finished, this, [this] { platform::guarded([this] { complete(); }); },
            Qt::QueuedConnection);
    m_thread->start();
}

void MemoryTransfer::stopAndFinish() {
    if (!m_thread) return;
    m_thread->requestStop();
    complete();
}

void MemoryTransfer::complete() {
    if (!m_thread) return;
    m_thread->wait();
    const std::unique_ptr<MemoryTransferThread> thread = std::move(m_thread);
    // Whatever stopped the worker, the radio gets its RF gain back and the poll runs again.
    if (!thread->failure().isEmpty())
        m_form.WriteTrafficLogLine(LogSys, LogWarning,
                                   thread->transferName() + QStringLiteral(" stopped: ") + thread->failure());
    thread->Finish();
}

}  // namespace memory

void TForm1::wireMemoryTransferHandlers() {
    m_memoryTransfer = std::make_shared<memory::MemoryTransfer>(*this);
    connectGuarded(Mem_FetchRadioMemChButton, &QPushButton::clicked, this, [this] { Mem_FetchRadioMemChButtonClick(); });
    connectGuarded(Mem_WriteAllToRadioButton, &QPushButton::clicked, this,
                   [this] { Mem_WriteAllToRadioButtonClick(); });
    connectGuarded(WriteMemChanButton, &QPushButton::clicked, this, [this] { WriteMemChanButtonClick(); });
    connectGuarded(MemWrTimer, &QTimer::timeout, this, [this] { MemWrTimerTimer(); });
}

bool TForm1::MemoryTransferRunning() const { return m_memoryTransfer && m_memoryTransfer->running(); }

void TForm1::StopMemoryTransfer() {
    if (m_memoryTransfer) m_memoryTransfer->stopAndFinish();
}

QStringList TForm1::MemoryRowCells(int row) const {
    if (!isMemoryChannelRow(row)) return {};
    QStringList cells;
    for (int col = 0; col < MemoryGrid->columnCount(); ++col) cells << memoryCell(row, col);
    return cells;
}

void TForm1::SetMemoryTransferButtonsEnabled(bool enabled) {
    // No second transfer, channel write or file load may put its channel selections between
    // a running transfer's.
    for (QPushButton* b : {Mem_FetchRadioMemChButton, Mem_WriteAllToRadioButton, WriteMemChanButton,
                           LoadMemFromFileButton, SaveMemToFileButton})
        b->setEnabled(enabled);
}

void TForm1::RestoreRfGainAfterMemTransfer() {
    const QString command = QString::fromLatin1(memory::memoryModel(RadioModelId).rfGainAfterTransfer);
    if (!command.isEmpty()) SendCatCommand(command);
}

void TForm1::Mem_FetchRadioMemChButtonClick() {
    if (MemoryTransferRunning()) return;
    SetMemoryTransferButtonsEnabled(false);
    InitMemoryGrid();
    SendCatCommand(QStringLiteral("SC0;"));
    MemoryGroupOff();
    AdvCircularProgress1->setPosition(0);
    AdvCircularProgress1->show();
    MemoryGrid->setEnabled(false);
    CatPollTimer->stop();
    SendCatCommand(QStringLiteral("RG0000;"));
    m_memoryTransfer->start(std::make_unique<memory::TGetRadioMem>(*this));
}

void TForm1::Mem_WriteAllToRadioButtonClick() {
    if (MemoryTransferRunning()) return;
    SetMemoryTransferButtonsEnabled(false);
    MemoryGrid->setEnabled(false);
    AdvCircularProgress1->setPosition(0);
    AdvCircularProgress1->show();
    CatPollTimer->stop();
    SendCatCommand(QStringLiteral("RG0000;"));
    m_memoryTransfer->start(std::make_unique<memory::TWriteRadioMem>(*this));
}

void TForm1::WriteMemChanButtonClick() {
    const int row = ParseIntField(MemChSelEdit->text());
    if (!MemEditorRowLoaded || !isMemoryChannelRow(row)) {
        WriteTrafficLogLine(LogSys, LogWarning,
                            QStringLiteral("Write MEM Channel: no memory channel loaded into the editor; nothing written"));
        return;
    }
    for (const auto& [combo, name] : {std::pair{Mem_ModeCombo, "MODE"}, std::pair{Mem_CtcssCombo, "CTCSS"},
                                      std::pair{Mem_RptrOffsetCombo, "Rptr Offset"}}) {
        if (combo->currentIndex() < 0) {
            WriteTrafficLogLine(LogSys, LogWarning,
                                QStringLiteral("Write MEM Channel: nothing selected in %1; nothing written")
                                    .arg(QLatin1String(name)));
            return;
        }
    }
    const memory::MemoryRowWrite write = memory::buildMemoryRowWrite(
        RadioModelId, row,
        {
            Mem_ChanEdit->text(),
            Mem_VfoFreqEdit->text(),
            QLatin1String(ClarDirCkBox->isChecked() ? "-" : "+") + ClarFreqEdit->text(),
            QLatin1String(ClarRxEnCkBox->isChecked() ? "1" : "0"),
            QLatin1String(ClarTxEnCkBox->isChecked() ? "1" : "0"),
            QString::number(Mem_ModeCombo->currentIndex() + 1, 16).toUpper(),
            memory::editorMemoryCharacter(RadioModelId),
            QString::number(Mem_CtcssCombo->currentIndex()),
            QString::number(Mem_RptrOffsetCombo->currentIndex()),
            memory::paddedMemoryTag(Mem_UsrTagEdit->text()),
        });
    for (const QString& w : write.warnings) WriteTrafficLogLine(LogSys, LogWarning, w);
    // Refused before anything is sent or stored: a malformed field would shift the record.
    if (!write.ok()) return;
    SendCtcssTone();
    // A write while the sequence runs lets it run on to its end rather than restart it.
    if (!MemWrTimer->isActive()) MemWrTimer->start();
    // The row keeps the channel it was written to.
    for (int col = 0; col < write.cells.size(); ++col) setMemoryCell(row, col, write.cells[col]);
    SendCatCommand(write.select);
    SendCatCommand(write.text);
}

void TForm1::MemWrTimerTimer() {
    MemWrTimer->stop();
    if (PostWriteStep < static_cast<int>(PostMemoryWriteCommands.size())) {
        const std::string_view command = PostMemoryWriteCommands[static_cast<std::size_t>(PostWriteStep)];
        SendCatCommand(QString::fromLatin1(command.data(), static_cast<qsizetype>(command.size())));
        ++PostWriteStep;
    }
    if (PostWriteStep < static_cast<int>(PostMemoryWriteCommands.size())) MemWrTimer->start();
    else PostWriteStep = 0;
}
