#pragma once

#include "platform/serial_port.h"
#include "platform/services.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {

class FixedClock : public platform::Clock {
public:
    explicit FixedClock(QDateTime t) : m_time(std::move(t)) {}
    QDateTime nowUtc() const override { return m_time; }
    void set(const QDateTime& t) { m_time = t; }

private:
    QDateTime m_time;
};

// Records pauses instead of waiting.
class RecordingSleeper : public platform::Sleeper {
public:
    void sleepMs(int ms) override {
        std::lock_guard lock(m_mutex);
        m_sleeps.push_back(ms);
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_sleeps.clear();
    }
    std::vector<int> sleeps() const {
        std::lock_guard lock(m_mutex);
        return m_sleeps;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_sleeps;
};

class RecordingDialogs : public platform::DialogService {
public:
    void showMessage(const QString& text) override { messages << text; }
    void showException(const QString& text) override { exceptions << text; }
    // Answers the next save dialog with this path (empty: the user cancels).
    QString getSaveFileName(const QString& title, const QString& proposed, const QString& defaultExt) override {
        saveTitles << title;
        saveProposals << proposed;
        saveExtensions << defaultExt;
        return nextSavePath;
    }
    // Answers the next open dialog likewise.
    QString getOpenFileName(const QString& title, const QString& proposed) override {
        openTitles << title;
        openProposals << proposed;
        return nextOpenPath;
    }
    // Shows the dialog (its show-time steps run), lets `answerModal` fill it in and give the
    // result (none: the user cancels), and hides it again, all without a modal loop.
    int execModal(QDialog& dialog) override;
    std::function<int(QDialog&)> answerModal;
    QList<QDialog*> modalDialogs;
    QString nextSavePath;
    QStringList saveTitles;
    QStringList saveProposals;  // the name each save dialog proposed
    QStringList saveExtensions;
    QString nextOpenPath;
    QStringList openTitles;
    QStringList openProposals;
    QStringList messages;
    QStringList exceptions;
};

// A quit signal while a start-up message box is open: the box returns at once, as after OK.
class QuittingDialogs : public RecordingDialogs {
public:
    void showMessage(const QString& text) override;
};

// A port whose writes fail, for the paths that must survive a refused write.
class FailingWritePort : public platform::SerialPort {
public:
    using platform::SerialPort::SerialPort;
    void write(const QByteArray&) override { throw platform::PortError("Write error (5), Input/output error"); }
};

}  // namespace testsupport
