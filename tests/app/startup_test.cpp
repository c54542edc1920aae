/*
 * Tests the startup state of the main form: the CAT query tables, the tabs, status panels and
 * timers after `createForm`, the reset controls and banner log, and how the map API key grid is
 * filled. Keys come from a per-user `API_Key` file in `dataDir()`, with `API_Key_default` in
 * `workDir()` as the fallback. Key-loading tests call `constructForm` and expect its log to hold
 * only the key-file warnings, while `createForm` also logs the four-line banner. The `Startup`
 * fixture adds a file writer and a null-tolerant grid cell reader.
 */
#include "app/globals.h"
#include "cat/cat_tables.h"
#include "platform/instruments.h"
#include "support/form_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLCDNumber>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <sys/stat.h>

using testsupport::FormTest;

// Pins the table sizes and sampled entries, so any insertion or reordering of queries shows up
// here.
TEST(CatTables, StartupQueriesAndPostWriteCommands) {
    ASSERT_EQ(CatStartupQueries.size(), 44u);
    EXPECT_EQ(CatStartupQueries[0], "AC;");
    EXPECT_EQ(CatStartupQueries[2], "AI1;");
    EXPECT_EQ(CatStartupQueries[11], "ID;");
    EXPECT_EQ(CatStartupQueries[34], "PS;");
    EXPECT_EQ(CatStartupQueries[43], "VX;");
    // The failing query is streamed into the message, so a missing terminator names its entry.
    for (auto q : CatStartupQueries) EXPECT_TRUE(q.ends_with(';')) << q;
    ASSERT_EQ(PostMemoryWriteCommands.size(), 12u);
    EXPECT_EQ(PostMemoryWriteCommands[10], "ML0;");
    // The post-write table's final slot is asserted empty.
    EXPECT_TRUE(PostMemoryWriteCommands[11].empty());
}

class Startup : public FormTest {
protected:
    // Opening with `WriteOnly` truncates an existing file. A failed `ASSERT` here returns only
    // from this helper, so the calling test keeps running. The `QFile` closes and flushes when it
    // goes out of scope.
    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A cell with no item yields an empty string, so comparing with "" passes both for an absent
    // item and for empty text.
    QString keyCell(int row, int col) const {
        auto* item = form->KeyGrid->item(row, col);
        return item ? item->text() : QString();
    }
};

TEST_F(Startup, WindowHasItsTabsStatusBarAndTimers) {
    createForm();
    const QStringList tabs = {"Radio Control", "Presets",        "Meters",     "Serial Comms", "Memory",
                              "Voice Mem",     "CW Settings",    "Mic Settings", "Operation Info", "POTA Spots",
                              "Log Book",      "Maps",           "Spectrum Scope"};
    // The count is asserted first so that the indexed loop below cannot run past the real tabs.
    ASSERT_EQ(form->PageControl1->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(form->PageControl1->tabText(i), tabs[i]);
    // The form opens on Operation Info, the ninth tab, not the first.
    EXPECT_EQ(form->PageControl1->currentWidget(), form->OperationInfoTab);

    const QStringList panels = {"Yaesu: Inactive", "EXT: Inactive",    "SDR: Inactive",
                                "GPS: Inactive",   "Time Sync Status", "Time Sync Count"};
    ASSERT_EQ(form->StatusBar1->panelCount(), panels.size());
    for (int i = 0; i < panels.size(); ++i) EXPECT_EQ(form->StatusBar1->panelText(i), panels[i]);

    // Each entry holds a timer, its interval in ms and whether it runs right after startup. Only
    // `PwrUpTimer` and `TimeSyncIntvlTimer` are expected active.
    const std::tuple<QTimer*, int, bool> timers[] = {
        {form->PwrUpTimer, 100, true},      {form->UpdateRadioStatus_Timer, 1000, false},
        {form->CatPollTimer, 100, false},   {form->UpDnTimer, 50, false},
        {form->LedTimer, 250, false},       {form->TimeSyncIntvlTimer, 1000, true},
        {form->SdrPollTimer, 150, false},   {form->MemWrTimer, 150, false},
        {form->CwBeaconTimer, 60000, false}};
    for (const auto& [timer, interval, active] : timers) {
        EXPECT_EQ(timer->interval(), interval);
        // The interval identifies the failing timer in the message, though 100 and 1000 each occur
        // twice.
        EXPECT_EQ(timer->isActive(), active) << interval;
    }
}

TEST_F(Startup, BannerCaptionAndResetControls) {
    createForm();
    EXPECT_EQ(form->windowTitle(), "VEXO Control - v1.0.0.1");
    // The last banner line is "SYS |" followed by 40 dashes. Any key-file warning would add a
    // fifth line.
    EXPECT_EQ(logTexts(), QStringList({"SYS |VEXO Control Application", "SYS |APP VERSION: 1.0.0.1",
                                       "SYS |PROD VERSION: 1.0.0.1", "SYS |" + QString(40, '-')}))
        << "a fresh machine without key files starts without a warning";
    for (QLineEdit* e : {form->AF_GainEdit, form->RF_GainEdit, form->RF_PwrLvlEdit, form->PrcLvlEdit,
                         form->MicGainEdit, form->SQ_LvlEdit, form->MonLvlEdit, form->KyrPitchEdit, form->KyrSpdEdit})
        EXPECT_EQ(e->text(), "0");
    for (QWidget* w : std::initializer_list<QWidget*>{form->PwrButton, form->VoxButton, form->TnrButton,
                                                      form->TuneButton, form->TransmitOnButton, form->OperModeGrp,
                                                      form->GroupBox2, form->MeterValEdit, form->MeterSelCombo})
        EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(form->VDD_Gauge->value(), 10.0);
    EXPECT_EQ(form->SWR_Gauge->value(), 1.0);
    EXPECT_EQ(form->PO_Meter->position(), 0);
    EXPECT_EQ(VfoAFrequencyText, "000");
    EXPECT_EQ(form->FreqSrcLabel->text(), "UNK");
    // Twelve spaces, not an empty label.
    EXPECT_EQ(form->MemChanLabel->text(), QString(12, ' '));
    EXPECT_FALSE(ProgramFolder.isEmpty());
    EXPECT_TRUE(ProgramFolder.endsWith('/'));
    EXPECT_TRUE(form->cbxVclStyles->count() > 0);
    EXPECT_GE(form->cbxVclStyles->currentIndex(), 0);
    ASSERT_NE(form->CwKeyerMemGrid->cellWidget(3, 2), nullptr);
}

TEST_F(Startup, WithoutAnyKeyFileTheServicesStartWithEmptyKeys) {
    constructForm();
    EXPECT_TRUE(logTexts().isEmpty()) << "the normal first state: " << logTexts().join('\n').toStdString();
    // Row 0 is the header, so the nine service rows match the nine map services in the combo.
    ASSERT_EQ(form->KeyGrid->rowCount(), 10);
    EXPECT_EQ(keyCell(0, 0), "Service");
    EXPECT_EQ(keyCell(0, 1), "Api Key");
    EXPECT_EQ(keyCell(7, 0), "OpenLayers");
    EXPECT_EQ(keyCell(7, 1), "");
    EXPECT_EQ(form->MapServiceCombo->count(), 9);
    EXPECT_EQ(form->MapServiceCombo->currentText(), "OpenLayers");
}

// The file holds a header plus 12 entries, but the grid stops at 10 rows: the header and Svc0 to
// Svc8. So row 2 is Svc1 (key1) and row 9 is Svc8. The default file is ignored because the user
// file exists, and no warning is logged.
TEST_F(Startup, UserKeyFileIsReadUpToTenLines) {
    ASSERT_TRUE(QDir().mkpath(dataDir()));
    QByteArray file = "Service,Api Key\r\n";
    for (int i = 0; i < 12; ++i) file += QByteArray("Svc") + QByteArray::number(i) + ",key" + QByteArray::number(i) + "\r\n";
    writeFile(dataDir() + "/API_Key", file);
    writeFile(workDir() + "/API_Key_default", "Service,Api Key\r\nGoogle,fallback\r\n");
    constructForm();
    EXPECT_EQ(form->KeyGrid->rowCount(), 10);
    EXPECT_EQ(keyCell(2, 1), "key1");
    EXPECT_EQ(keyCell(9, 0), "Svc8");
    EXPECT_FALSE(logTexts().join('\n').contains("Map API keys"));
}

// A 64 KiB key pushes the user file past the accepted size, so row 1 takes the default's
// "fallback". After `FormClose` the user file must still hold exactly its original bytes.
TEST_F(Startup, OversizedUserKeyFileIsNeitherReadNorReplaced) {
    ASSERT_TRUE(QDir().mkpath(dataDir()));
    const QByteArray huge = "Service,Api Key\r\nGoogle," + QByteArray(64 * 1024, 'k') + "\r\n";
    writeFile(dataDir() + "/API_Key", huge);
    writeFile(workDir() + "/API_Key_default", "Service,Api Key\r\nGoogle,fallback\r\n");
    createForm();
    EXPECT_EQ(keyCell(1, 1), "fallback");
    form->FormClose();
    QFile f(dataDir() + "/API_Key");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), huge);
}

TEST_F(Startup, AKeyFileThatIsThereButCannotBeReadIsReported) {
    const QString userKeys = dataDir() + "/API_Key";
    const QString defaultKeys = workDir() + "/API_Key_default";
    const QByteArray good = "Service,Api Key\r\nGoogle,g-key\r\n";
    const QByteArray huge = "Service,Api Key\r\nGoogle," + QByteArray(64 * 1024, 'k') + "\r\n";
    // Describes one scenario: a label for the trace, a setup step run on a clean folder, and the
    // expected warnings.
    struct Case {
        const char* name;
        std::function<void()> make;
        QStringList unreadable;  // the files reported, in this order
    };
    // An empty file counts as a readable first-run file and is not reported. A folder, a FIFO, a
    // link to an endless device and an oversized file are each reported. When both files are too
    // large, the user file is reported before the default.
    const Case cases[] = {
        {"neither file", [] {}, {}},
        {"an empty key file: nobody's keys", [&] { writeFile(userKeys, ""); }, {}},
        {"the user's file is a folder", [&] { ASSERT_TRUE(QDir().mkpath(userKeys)); }, {userKeys}},
        // No size, but no first run's empty file either: neither read nor replaced.
        {"the user's file is a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(userKeys).constData(), 0600), 0); },
         {userKeys}},
        {"the user's file a link to /dev/zero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", userKeys)); }, {userKeys}},
        {"the user's file too large, the default read",
         [&] {
             writeFile(userKeys, huge);
             writeFile(defaultKeys, good);
         },
         {userKeys}},
        {"no user's file, the default too large", [&] { writeFile(defaultKeys, huge); }, {defaultKeys}},
        {"both too large",
         [&] {
             writeFile(userKeys, huge);
             writeFile(defaultKeys, huge);
         },
         {userKeys, defaultKeys}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder case must be removed recursively, while a plain file, FIFO or link is removed
        // with `QFile::remove`. Both calls run so that every case starts from nothing.
        QDir(userKeys).removeRecursively();
        QFile::remove(userKeys);
        QFile::remove(defaultKeys);
        // Recreates the data folder that the setups write into.
        ASSERT_TRUE(QDir().mkpath(dataDir()));
        c.make();
        // Clears `Form1` and destroys the previous case's form, so `constructForm` builds a fresh
        // form that reads the files again.
        Form1 = nullptr;
        form.reset();
        constructForm();
        const QStringList warnings = logTexts();
        // The count is asserted first, with every warning dumped, before the messages are matched
        // by index.
        ASSERT_EQ(warnings.size(), c.unreadable.size()) << warnings.join('\n').toStdString();
        for (int i = 0; i < warnings.size(); ++i) {
            // Only the prefix up to the path is fixed; the text after "could not be read: " varies
            // with the cause.
            EXPECT_TRUE(warnings[i].startsWith("SYS |Map API keys: " + c.unreadable[i] + " could not be read: "))
                << warnings[i].toStdString();
            // The raw log line carries the " ** SYS  | " marker, which shows the entry is a
            // warning and not plain information.
            EXPECT_TRUE(logLines()[i].contains(" ** SYS  | ")) << "a warning";
        }
    }
}

// With no user file, the default is read instead: its header plus two entries give 3 rows.
TEST_F(Startup, DefaultKeyFileFromWorkingFolderWhenTheUserHasNone) {
    writeFile(workDir() + "/API_Key_default", "Service,Api Key\r\nGoogle,g-key\r\nHere,h-key\r\n");
    constructForm();
    EXPECT_EQ(keyCell(1, 1), "g-key");
    EXPECT_EQ(keyCell(2, 1), "h-key");
    EXPECT_EQ(form->KeyGrid->rowCount(), 3);
}
