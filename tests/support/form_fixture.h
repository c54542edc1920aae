#pragma once

#include "app/form1.h"
#include "support/fakes.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class ScriptedSerialPort;

// The real main window, offscreen, with its own settings and data folders, a fixed clock,
// recorded sleeps and recorded dialogs.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window (constructor only); createForm() also runs the start-up sequence.
    void constructForm();
    void createForm();

    // The traffic log's lines after the first ("VEXO Communications Log").
    QStringList logLines() const;
    // Only the part after " | " of each line, with its tag, e.g. "SYS |Yaesu: x opened.".
    QStringList logTexts() const;
    void clearLog();
    void tickAllLogBoxes();
    // Opens the radio port on the pty and quiets the power-up watch and the poll, so a test
    // sees only the bytes it causes; the power-on bytes and sleeps are drained.
    void openQuietRadio(class PtyPair& pty);
    // Stops the timers that talk to the radio by themselves (the power-up watch, the poll and
    // the status sweep), so a slow machine cannot put their bytes into what a test checks.
    void stopRadioTimers();

    QString dataDir() const { return m_home.path() + QStringLiteral("/data/VEXO"); }
    QString workDir() const { return m_work.path(); }

    // Makes the window's radio port a scripted one (call before constructing the form).
    void useScriptedRadioPort();
    class ScriptedSerialPort* radioPort() const;

    QTemporaryDir m_home;
    QTemporaryDir m_work;
    QString m_oldCwd;
    std::shared_ptr<FixedClock> clock;
    std::shared_ptr<RecordingSleeper> sleeper;
    std::shared_ptr<RecordingDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

// The window with a scripted radio port, open, and the timers that talk to the radio
// stopped, so each test drives the ticks itself.
class RadioFormTest : public FormTest {
protected:
    void SetUp() override;
    // Lays the window out for a model, then forgets what the set-up sent and slept.
    void identify(int id);
    // What the program wrote to the radio since the last call.
    QString written();

    ScriptedSerialPort* port = nullptr;
};

}  // namespace testsupport
