#pragma once

#include "app/globals.h"
#include "support/form_fixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

#ifdef SIMRADIO_PATH

namespace testsupport {

// The real window and the simulated radio as a process of its own on a pseudo-terminal.
class SimulatedRadio : public FormTest {
protected:
    void TearDown() override {
        form.reset();
        sim.terminate();
        sim.waitForFinished(3000);
        FormTest::TearDown();
    }
    // Starts the simulated radio with any further options of its own; returns the path of
    // its port (empty when it did not start).
    QString startSimulator(int model, const QStringList& options = {}) {
        sim.start(QStringLiteral(SIMRADIO_PATH), QStringList{"--model", QString::number(model)} + options);
        if (!sim.waitForStarted(3000) || !sim.waitForReadyRead(3000)) return {};
        return QString::fromLocal8Bit(sim.readLine()).trimmed();
    }
    // Starts the simulated radio and the window (with the program's width lists and the
    // radio's traffic logged) and opens the radio port on it; false when either failed.
    // `beforeOpen` prepares the window once it exists, before the radio port opens.
    bool openOnSimulator(int model, const QStringList& options = {}, const std::function<void()>& beforeOpen = {}) {
        const QString path = startSimulator(model, options);
        if (path.isEmpty()) return false;
        createForm();
        ProgramFolder = WIDTH_LIST_DIR;
        if (beforeOpen) beforeOpen();
        form->DbgYaesuLogCheckBox->setChecked(true);
        form->SerialComPortCombo->setPortText(path);
        form->OpenRadioPort();
        return form->SerComm->isOpen();
    }
    bool waitFor(const std::function<bool()>& done, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QTest::qWait(10);
        return done();
    }
    // The window is laid out for the model, and the start-up sweep and the radio's settings
    // queries that end it have gone out.
    bool waitForSetUp(int model, int ms = 5000) {
        return waitFor(
            [&] {
                return ConfiguredModelId == model && !form->UpdateRadioStatus_Timer->isActive() &&
                       logTexts().contains("SYS | ... End InitRadioSettings()");
            },
            ms);
    }
    // Traffic-log lines that end in `text` (" -> RADIO | FA;", " <- RADIO | ?;").
    qsizetype loggedLines(const QString& text) const {
        qsizetype n = 0;
        for (const QString& line : logLines())
            if (line.endsWith(text)) ++n;
        return n;
    }
    // Asks the radio who it is and waits for the answer: everything sent before has then
    // been answered too.
    bool settle() {
        const QString identity = QStringLiteral(" <- RADIO | ID%1;").arg(ConfiguredModelId, 4, 10, QLatin1Char('0'));
        const qsizetype before = loggedLines(identity);
        form->SendCatCommand(QStringLiteral("ID;"));
        return waitFor([&] { return loggedLines(identity) > before; });
    }
    QProcess sim;
};

}  // namespace testsupport

#endif
