#pragma once

// The two memory transfers, reading every channel from the radio and writing every filled
// row to it, each on a worker thread of its own.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TForm1;

namespace memory {

// A worker that walks the memory channels. Everything it needs of the window (the model,
// the grid, the port) is reached through a hand-over to the user-interface thread, so it
// always sees whole rows and the port is only ever written from that thread.
class MemoryTransferThread : public QThread {
    Q_OBJECT
public:
    explicit MemoryTransferThread(TForm1& form);
    // From the user-interface thread only: the worker ends at its next pause or hand-over.
    void requestStop();
    bool stopRequested() const { return m_handOver->stop.load(); }
    // After the thread has ended: what raised in it, empty when nothing did.
    QString failure() const { return m_failure; }
    // The completion step, on the user-interface thread once the worker has ended.
    virtual void Finish() = 0;
    // How the transfer is named in a warning.
    virtual QString transferName() const = 0;

protected:
    void run() final;
    virtual void Execute() = 0;
    // Runs `fn` on the user-interface thread and waits for it; false, without running it,
    // once a stop is requested. What `fn` raises is raised here.
    bool onUiThread(const std::function<void()>& fn);
    bool send(const QString& text);
    // Pauses through the program's sleeper; false when the worker is to stop.
    bool pause(int ms);
    void showProgress(int position);
    void warn(const QString& text);

    TForm1& m_form;

private:
    struct HandOver {
        std::mutex mutex;
        std::condition_variable cv;
        std::atomic<bool> stop{false};
        quint64 issued = 0;  // worker side: the last hand-over posted
        quint64 done = 0;    // user-interface side: the last hand-over run
        std::exception_ptr error;
    };
    std::shared_ptr<HandOver> m_handOver = std::make_shared<HandOver>();
    QString m_failure;
};

// Reads all 117 channels: selects each and asks for its record (and tag); the answers come
// back through the receive path.
class TGetRadioMem final : public MemoryTransferThread {
    Q_OBJECT
public:
    using MemoryTransferThread::MemoryTransferThread;
    void Finish() override { FinishFetch(); }
    QString transferName() const override { return QStringLiteral("Memory fetch"); }
    void FinishFetch();

protected:
    void Execute() override;
};

// Writes every row whose frequency is not "000000000".
class TWriteRadioMem final : public MemoryTransferThread {
    Q_OBJECT
public:
    using MemoryTransferThread::MemoryTransferThread;
    void Finish() override { FinishWriteAll(); }
    QString transferName() const override { return QStringLiteral("Memory write-all"); }
    void FinishWriteAll();

protected:
    void Execute() override;

private:
    // One row as the window held it at one moment.
    struct RowSnapshot {
        int modelId = 0;
        QStringList cells;  // empty when the grid has no such row
    };
    // Selects the channel and writes it, pausing after each text; false when the worker is
    // to stop.
    bool WriteMemoryRow(int row, RowSnapshot snapshot);
};

// The one transfer that may run at a time, and its end: the completion step runs once on
// the user-interface thread when the worker ends, whether it finished, raised or was stopped.
class MemoryTransfer : public QObject {
    Q_OBJECT
public:
    explicit MemoryTransfer(TForm1& form) : m_form(form) {}
    // The window is going away: the worker is stopped and awaited, without a completion step.
    ~MemoryTransfer() override;
    bool running() const { return m_thread != nullptr; }
    void start(std::unique_ptr<MemoryTransferThread> thread);
    // Stops the worker at its next pause, waits for it and runs its completion step now.
    void stopAndFinish();

private:
    void complete();

    TForm1& m_form;
    std::unique_ptr<MemoryTransferThread> m_thread;
};

}  // namespace memory
