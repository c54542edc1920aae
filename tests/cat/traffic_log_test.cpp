#include "cat/traffic_log.h"
#include "platform/exception_guard.h"
#include "support/file_size_limit.h"
#include "support/form_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimeZone>

using testsupport::FormTest;

TEST(TrafficLogFormat, EveryTagAndArrow) {
    const QDateTime t(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    struct Case {
        int source, kind;
        QString line;
    };
    const Case cases[] = {
        {LogRadio, LogSent, "20260102_03:04:05.006 Z  VEXO  -> RADIO | FA;"},
        {LogExt, LogReceived, "20260102_03:04:05.006 Z  VEXO  <- EXT  | FA;"},
        {LogGps, LogInfo, "20260102_03:04:05.006 Z  VEXO  -- GPS  | FA;"},
        {LogSdr, LogWarning, "20260102_03:04:05.006 Z  VEXO  ** SDR  | FA;"},
        {LogSys, 9, "20260102_03:04:05.006 Z  VEXO  ?? SYS  | FA;"},
        {7, LogInfo, "20260102_03:04:05.006 Z  VEXO  -- UNK  | FA;"},
    };
    for (const Case& c : cases) EXPECT_EQ(trafficlog::formatLine(t, c.source, c.kind, "FA;"), c.line);
    EXPECT_TRUE(trafficlog::formatLine(t, LogSys, LogInfo, "").endsWith(" | "));
}

TEST(TrafficLogFormat, TimeStampIsUtcWhateverTheZone) {
    const QDateTime local(QDate(2026, 12, 31), QTime(23, 30, 0, 999), QTimeZone(-5 * 3600));
    EXPECT_EQ(trafficlog::timeStamp(local), "20270101_04:30:00.999 Z ");
}

class TrafficLogWindow : public FormTest {};

TEST_F(TrafficLogWindow, PortLinesOnlyWhileTheirBoxIsTicked) {
    createForm();
    clearLog();
    const std::pair<int, QCheckBox*> ports[] = {{LogRadio, form->DbgYaesuLogCheckBox},
                                                {LogExt, form->DbgWsjtxLogCheckBox},
                                                {LogGps, form->DbgGpsLogCheckBox},
                                                {LogSdr, form->DbgSdrLogCheckBox}};
    for (const auto& [source, box] : ports) {
        EXPECT_FALSE(box->isChecked()) << "boxes start unticked";
        form->WriteTrafficLogLine(source, LogSent, "hidden");
        box->setChecked(true);
        form->WriteTrafficLogLine(source, LogSent, "shown");
        box->setChecked(false);
    }
    form->WriteTrafficLogLine(LogSys, LogWarning, "always");
    form->WriteTrafficLogLine(12, LogInfo, "unknown source always");
    EXPECT_EQ(logTexts(), QStringList({"RADIO |shown", "EXT |shown", "GPS |shown", "SDR |shown", "SYS |always",
                                       "UNK |unknown source always"}));
    EXPECT_EQ(logLines()[4], "20260307_09:05:02.007 Z  VEXO  ** SYS  | always");
}

TEST_F(TrafficLogWindow, KeepsTheNewestLinesOnlyAndSavesWhatItKeeps) {
    createForm();
    const int written = trafficlog::MaxLines + 10;
    for (int i = 0; i < written; ++i) form->WriteTrafficLogLine(LogSys, LogWarning, QString::number(i));
    QPlainTextEdit* log = form->CommLog;
    ASSERT_EQ(log->blockCount(), trafficlog::MaxLines);
    // The design line, the banner and the first lines have dropped off the top.
    const int firstKept = written - trafficlog::MaxLines;
    EXPECT_TRUE(log->document()->firstBlock().text().endsWith(QStringLiteral("| %1").arg(firstKept)));
    EXPECT_TRUE(log->document()->lastBlock().text().endsWith(QStringLiteral("| %1").arg(written - 1)));

    dialogs->nextSavePath = workDir() + QStringLiteral("/traffic.txt");
    form->SaveLogButtonClick();
    QFile saved(dialogs->nextSavePath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    EXPECT_EQ(lines.size(), trafficlog::MaxLines + 1) << "one line end after each line";
    EXPECT_TRUE(lines.front().endsWith("| " + QByteArray::number(firstKept)));
}

TEST_F(TrafficLogWindow, SaveLogOnAFullDiskKeepsTheLogAndTheFileItWouldReplace) {
    createForm();
    const QString path = workDir() + QStringLiteral("/traffic.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier save\n");
    }
    for (int i = 0; i < 100; ++i) form->WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("line %1").arg(i));
    const QString shownBefore = form->CommLog->toPlainText();
    dialogs->nextSavePath = path;
    const std::optional<QStringList> after = testsupport::underFileSizeLimit(1024, [&] {
        platform::guarded([&] { form->SaveLogButtonClick(); });
        return dialogs->exceptions << form->CommLog->toPlainText();
    });
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*after, QStringList({"Cannot write file \"" + path + "\". File too large", shownBefore}))
        << "said, and the log still holds every line";
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "an earlier save\n");
}
