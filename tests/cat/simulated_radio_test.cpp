// The program against the simulated radio over a real pseudo-terminal.
#include "app/globals.h"
#include "cat/cat_tables.h"
#include "support/form_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QTest>

using testsupport::FormTest;

#ifdef SIMRADIO_PATH

class SimulatedRadio : public FormTest {
protected:
    void TearDown() override {
        form.reset();
        sim.terminate();
        sim.waitForFinished(3000);
        FormTest::TearDown();
    }
    QString startSimulator(int model) {
        sim.start(QStringLiteral(SIMRADIO_PATH), {"--model", QString::number(model)});
        if (!sim.waitForStarted(3000) || !sim.waitForReadyRead(3000)) return {};
        return QString::fromLocal8Bit(sim.readLine()).trimmed();
    }
    bool waitFor(const std::function<bool()>& done, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QTest::qWait(10);
        return done();
    }
    QProcess sim;
};

TEST_F(SimulatedRadio, PowersOnSweepsAndKeepsPolling) {
    const QString path = startSimulator(670);
    ASSERT_FALSE(path.isEmpty());
    createForm();
    form->DbgYaesuLogCheckBox->setChecked(true);
    form->SerialComPortCombo->setPortText(path);
    form->OpenRadioPort();
    ASSERT_TRUE(form->SerComm->isOpen());
    ASSERT_TRUE(waitFor([&] { return logTexts().contains("SYS | ... End InitRadioSettings()"); }));
    ASSERT_TRUE(waitFor([&] { return logTexts().contains("RADIO |VX0;"); }));

    const QStringList log = logTexts();
    EXPECT_GE(log.count("RADIO |PS1;"), 4) << "three sent at power-on, at least one answer";
    // Every sweep query went out once, in order, and the radio answered the identity.
    qsizetype at = 0;
    for (auto q : CatStartupQueries) {
        const QString line = "RADIO |" + QString::fromLatin1(q.data(), q.size());
        const qsizetype found = log.indexOf(line, at);
        EXPECT_GE(found, 0) << line.toStdString();
        if (found >= 0) at = found;
    }
    EXPECT_TRUE(log.contains("RADIO |ID0670;"));
    EXPECT_TRUE(log.contains("RADIO |FA014074000;"));
    EXPECT_FALSE(AwaitingFirstReply);
    EXPECT_FALSE(StatusSweepPending);
    // The identified radio's set-up puts the poll into its regular mode.
    EXPECT_TRUE(waitFor([&] { return form->CatPollTimer->interval() == 100; }));
    EXPECT_TRUE(form->CatPollTimer->isActive());
    EXPECT_TRUE(form->windowTitle().endsWith("  [FT-991a]"));
}

#endif
