// The fetch, the write-all and the single-channel write against a scripted radio port, with
// the worker's pauses recorded in one journal with the texts written.
#include "app/globals.h"
#include "memory/memory_channels.h"
#include "platform/instruments.h"
#include "platform/grid_csv.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <mutex>
#include <stdexcept>

namespace {

// Texts written to the radio and pauses ("~50"), in the order they happened; the pauses
// come from the worker thread.
class Journal {
public:
    void add(const QString& entry) {
        std::lock_guard lock(m_mutex);
        m_entries << entry;
    }
    QStringList entries() const {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

class JournalPort : public testsupport::ScriptedSerialPort {
public:
    JournalPort(QObject* parent, std::shared_ptr<Journal> journal)
        : ScriptedSerialPort(parent), m_journal(std::move(journal)) {}
    void write(const QByteArray& bytes) override {
        ScriptedSerialPort::write(bytes);
        if (bytes.isEmpty()) return;  // nothing reaches the wire
        m_journal->add(QString::fromLatin1(bytes));
    }
    void close() override {
        if (isOpen()) m_journal->add(QStringLiteral("<port closed>"));
        ScriptedSerialPort::close();
    }

private:
    std::shared_ptr<Journal> m_journal;
};

class JournalSleeper : public platform::Sleeper {
public:
    explicit JournalSleeper(std::shared_ptr<Journal> journal) : m_journal(std::move(journal)) {}
    void sleepMs(int ms) override {
        if (--m_callsBeforeFailure == 0) throw std::runtime_error("sleeper failed");
        m_journal->add(QStringLiteral("~%1").arg(ms));
    }
    std::atomic<int> m_callsBeforeFailure{-1};  // raises on that call; -1 never

private:
    std::shared_ptr<Journal> m_journal;
};

QString blanks(int n) { return QString(n, ' '); }

}  // namespace

class MemoryTransfers : public testsupport::RadioFormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        platform::services().makeSerialPort = [this, n = 0](QObject* parent) mutable -> platform::SerialPort* {
            return n++ == 0 ? new JournalPort(parent, journal) : new platform::SerialPort(parent);
        };
        createForm();
        form->SerComm->open();
        stopRadioTimers();
        port = radioPort();
        platform::services().sleeper = journalSleeper;
        journal->clear();
    }
    void identifyRadio(int id) {
        identify(id);
        journal->clear();
    }
    void setRow(int r, const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c) form->MemoryGrid->item(r, c)->setText(cells[c]);
    }
    QStringList row(int r) const { return platform::gridRows(form->MemoryGrid)[r]; }
    bool waitForTransferEnd() {
        return QTest::qWaitFor([&] { return !form->MemoryTransferRunning(); }, 120000);
    }
    bool waitForEntry(const QString& entry) {
        return QTest::qWaitFor([&] { return journal->entries().contains(entry); }, 60000);
    }
    // The journal without the texts of the poll, which runs again after a transfer.
    QStringList transferJournal() const {
        QStringList out;
        for (const QString& e : journal->entries())
            if (!e.startsWith("RM") && e != "TX;" && e != "FA;FB;" && e != "PS;") out << e;
        return out;
    }
    QStringList warnings() const {
        QStringList out;
        for (const QString& t : logTexts())
            if (t.startsWith("SYS ")) out << t;
        return out;
    }
    QList<QWidget*> transferControls() const {
        return {form->Mem_FetchRadioMemChButton, form->Mem_WriteAllToRadioButton, form->WriteMemChanButton,
                form->LoadMemFromFileButton, form->SaveMemToFileButton, form->MemoryGrid};
    }
    bool allEnabled(bool enabled) const {
        for (QWidget* w : transferControls())
            if (w->isEnabled() != enabled) return false;
        return true;
    }
    // The window as a finished transfer leaves it.
    void expectIdleAgain(int pollInterval) {
        EXPECT_TRUE(form->CatPollTimer->isActive());
        EXPECT_EQ(form->CatPollTimer->interval(), pollInterval);
        EXPECT_TRUE(allEnabled(true));
        EXPECT_TRUE(form->AdvCircularProgress1->isHidden());
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<JournalSleeper> journalSleeper = std::make_shared<JournalSleeper>(journal);
};

struct FetchCase {
    const char* name;
    int model;
    const char* groupOff;
    bool asksTag;
    const char* rfGain;  // empty: none
    const char* lastCode;
};

void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }

class MemoryFetch : public MemoryTransfers, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(MemoryFetch, SendsEachChannelsQueriesPacedAndRestoresTheRadio) {
    const FetchCase& c = GetParam();
    if (c.model) identifyRadio(c.model);
    const int pollInterval = form->CatPollTimer->interval();
    form->CatPollTimer->start();
    setRow(7, {"007", "014074000", "+0000", "0", "0", "2", "0", "0", "0", "OLD         "});

    form->Mem_FetchRadioMemChButton->click();
    EXPECT_TRUE(allEnabled(false));
    EXPECT_FALSE(form->CatPollTimer->isActive());
    EXPECT_FALSE(form->AdvCircularProgress1->isHidden());
    EXPECT_EQ(row(7)[1], "000000000") << "the grid is reset before the first query";
    ASSERT_TRUE(waitForTransferEnd());

    QStringList expected = {"SC0;", c.groupOff, "RG0000;"};
    for (int n = 1; n <= 117; ++n) {
        const QString code = memory::memoryChannelCode(c.model, n);
        expected << "MC" + code + ";" << "~50" << "MR" + code + ";" << "~50";
        if (c.asksTag) expected << "MT" + code + ";" << "~50";
    }
    if (*c.rfGain) expected << c.rfGain;
    EXPECT_EQ(transferJournal(), expected);
    EXPECT_TRUE(expected.contains(QString("MC%1;").arg(c.lastCode)));
    expectIdleAgain(pollInterval);
    EXPECT_EQ(form->AdvCircularProgress1->position(), 117);
}

INSTANTIATE_TEST_SUITE_P(
    Models, MemoryFetch,
    ::testing::Values(FetchCase{"FT950", 310, "EX0290;", false, "RG0255;", "117"},
                      FetchCase{"FTDX3000", 462, "EX0410;", false, "RG0255;", "117"},
                      FetchCase{"FT991", 570, "EX0340;", true, "RG0255;", "117"},
                      FetchCase{"FT891", 650, "EX05090;", true, "RG0030;", "P9U"},
                      FetchCase{"FT991A", 670, "EX0340;", true, "RG0255;", "117"},
                      FetchCase{"FTDX10", 761, "EX0301120;", true, "RG0255;", "P9U"},
                      FetchCase{"FT710", 800, "EX0301140;", true, "RG0255;", "P9U"},
                      FetchCase{"NoRadio", 0, "ID;", true, "", "UNK"}),
    [](const ::testing::TestParamInfo<FetchCase>& info) { return std::string(info.param.name); });

TEST_F(MemoryTransfers, RepliesArrivingDuringTheFetchFillTheirRows) {
    identifyRadio(570);
    form->Mem_FetchRadioMemChButton->click();
    ASSERT_TRUE(waitForEntry("MT005;"));
    EXPECT_TRUE(form->MemoryTransferRunning());
    EXPECT_TRUE(allEnabled(false)) << "no second transfer or file load while this one runs";
    port->feed("MT001014074000+0000002000000FT8 20M     ;MT005007030000+0000003000000QRP CW      ;");
    ASSERT_TRUE(waitForTransferEnd());
    EXPECT_EQ(row(1), QStringList({"001", "014074000", "+0000", "0", "0", "2", "0", "0", "0", "FT8 20M     "}));
    EXPECT_EQ(row(5), QStringList({"005", "007030000", "+0000", "0", "0", "3", "0", "0", "0", "QRP CW      "}));
    EXPECT_EQ(row(2)[1], "000000000");
}

TEST_F(MemoryTransfers, FetchWorkerThatRaisesStillRestoresRfGainAndPoll) {
    identifyRadio(650);
    const int pollInterval = form->CatPollTimer->interval();
    journalSleeper->m_callsBeforeFailure = 10;
    form->Mem_FetchRadioMemChButton->click();
    ASSERT_TRUE(waitForTransferEnd());
    const QStringList j = transferJournal();
    EXPECT_EQ(j.count("~50"), 9);
    EXPECT_EQ(j.last(), "RG0030;");
    expectIdleAgain(pollInterval);
    EXPECT_TRUE(warnings().contains("SYS |Memory fetch stopped: sleeper failed"));
}

TEST_F(MemoryTransfers, ClosingTheWindowMidFetchRestoresRfGainBeforeThePortCloses) {
    identifyRadio(570);
    form->Mem_FetchRadioMemChButton->click();
    ASSERT_TRUE(waitForEntry("MC005;"));
    form->FormClose();
    EXPECT_FALSE(form->MemoryTransferRunning());
    const QStringList j = transferJournal();
    ASSERT_GE(j.size(), 2);
    EXPECT_EQ(j.mid(j.size() - 2), QStringList({"RG0255;", "<port closed>"}));
    EXPECT_LT(j.count("~50"), 117) << "the worker stopped at a pause";
    EXPECT_FALSE(j.contains("MC117;"));
}

TEST_F(MemoryTransfers, WriteAllSendsFilledRowsPacedAndRestoresTheRadio) {
    identifyRadio(570);
    const int pollInterval = form->CatPollTimer->interval();
    const QString row1 = "MT001014074000+0000002000000" + blanks(12) + ";";
    const QString row5 = "MT005007030000-0250103100020QRP CW      ;";
    setRow(1, {"001", "014074000", "+0000", "0", "0", "2", "0", "0", "0", blanks(12)});
    setRow(5, {"005", "007030000", "-0250", "1", "0", "3", "1", "0", "2", "QRP CW      "});

    form->Mem_WriteAllToRadioButton->click();
    EXPECT_TRUE(allEnabled(false));
    EXPECT_FALSE(form->CatPollTimer->isActive());
    EXPECT_FALSE(form->AdvCircularProgress1->isHidden());
    ASSERT_TRUE(waitForTransferEnd());

    QStringList expected = {"RG0000;", "MC001;", "~50", row1, "~50", "~50"};
    for (int n = 2; n <= 4; ++n) expected << "~50";
    expected << "MC005;" << "~50" << row5 << "~50" << "~50";
    for (int n = 6; n <= 117; ++n) expected << "~50";
    expected << "RG0255;";
    EXPECT_EQ(transferJournal(), expected);
    EXPECT_EQ(expected.count("~50") * 50, 6050);
    expectIdleAgain(pollInterval);
}

TEST_F(MemoryTransfers, WriteAllUsesEachModelsLayout) {
    struct Case {
        int model;
        QStringList cells;
        QStringList texts;  // written for the row, in order
    };
    const QStringList ft8 = {"001", "014074000", "+0000", "0", "0", "2", "7", "0", "0", "FT8 20M     "};
    const Case cases[] = {
        {462, ft8, {"MC001;", "MW00114074000+000000200000;", "RG0255;"}},
        {800, ft8, {"MC001;", "MW001014074000+000000210000;MT0011FT8 20M     ;", "RG0255;"}},
        // No radio: every channel is "UNK", and no RF gain is set at the end.
        {0, QStringList(ft8).replaceInStrings("001", "UNK"), {"MCUNK;", "MTUNK014074000+0000002700000FT8 20M     ;"}},
    };
    for (const Case& c : cases) {
        identifyRadio(c.model);
        if (c.model == 0) {
            RadioModelId = 0;
            form->InitMemoryGrid();
        }
        setRow(1, c.cells);
        form->Mem_WriteAllToRadioButton->click();
        ASSERT_TRUE(waitForTransferEnd());
        QStringList texts = transferJournal();
        texts.removeAll("~50");
        EXPECT_EQ(texts, QStringList{"RG0000;"} + c.texts) << "model " << c.model;
        form->CatPollTimer->stop();
        journal->clear();
    }
}

TEST_F(MemoryTransfers, WriteAllSkipsRowsThatFailTheShapeCheckAndWarns) {
    identifyRadio(570);
    setRow(2, {"002", "14074000", "+0000", "0", "0", "2", "0", "0", "0", blanks(12)});
    setRow(3, {"003", "014074000", "+0000", "0", "0", "2", "0", "0", "0", "AB;TX1;"});
    setRow(4, {"004", "", "+0000", "0", "0", "2", "0", "0", "0", blanks(12)});
    setRow(6, {"006", "014074000", "+0000", "0", "0", "2", "0", "0", "0", "OK"});
    clearLog();
    form->Mem_WriteAllToRadioButton->click();
    ASSERT_TRUE(waitForTransferEnd());
    QStringList texts = transferJournal();
    texts.removeAll("~50");
    EXPECT_EQ(texts, QStringList({"RG0000;", "MC006;", "MT006014074000+0000002000000OK          ;", "RG0255;"}));
    EXPECT_EQ(warnings(), QStringList({
                              "SYS |Memory row 2 not written: column 1 (VFO A) does not fit the radio's record",
                              "SYS |Memory row 3 not written: column 9 (TAG) does not fit the radio's record",
                              "SYS |Memory row 4 not written: column 1 (VFO A) does not fit the radio's record",
                          }));
    EXPECT_EQ(transferJournal().count("~50"), 117 + 2);
}

TEST_F(MemoryTransfers, WriteAllSelectsAndWritesTheRowsOwnChannelWhateverColumnZeroSays) {
    identifyRadio(650);
    // A row of a file from a radio that numbers its channels past 99.
    setRow(100, {"100", "014000000", "+0000", "0", "0", "3", "0", "0", "0", "20M CW EDGE "});
    clearLog();
    form->Mem_WriteAllToRadioButton->click();
    ASSERT_TRUE(waitForTransferEnd());
    QStringList texts = transferJournal();
    texts.removeAll("~50");
    EXPECT_EQ(texts, QStringList({"RG0000;", "MCP1L;", "MTP1L014000000+0000003000000" "20M CW EDGE ;", "RG0030;"}));
    EXPECT_EQ(warnings(), QStringList({"SYS |Memory row 100: CH \"100\" is not this radio's channel P1L; written to P1L"}));
}

TEST_F(MemoryTransfers, ClosingTheWindowMidWriteAllRestoresRfGainBeforeThePortCloses) {
    identifyRadio(800);
    for (int r = 1; r <= 117; ++r)
        setRow(r, {memory::memoryChannelCode(800, r), "014074000", "+0000", "0", "0", "2", "1", "0", "0", blanks(12)});
    form->Mem_WriteAllToRadioButton->click();
    ASSERT_TRUE(waitForEntry("MC010;"));
    form->FormClose();
    const QStringList j = transferJournal();
    EXPECT_EQ(j.mid(j.size() - 2), QStringList({"RG0255;", "<port closed>"}));
    EXPECT_FALSE(j.contains("MCP9U;"));
}

class SingleChannelWrite : public MemoryTransfers {
protected:
    void loadRow5() {
        setRow(5, {"005", "014074000", "+0000", "0", "0", "2", "0", "0", "0", "FT8 20M     "});
        form->MemoryGridClickCell(5, 3);
    }
};

TEST_F(SingleChannelWrite, WritesAtOnceThenTheTwelveTicksOfThePostWriteSequence) {
    identifyRadio(650);
    loadRow5();
    form->Mem_VfoFreqEdit->setText("007074000");
    form->ClarDirCkBox->setChecked(true);
    form->ClarFreqEdit->setText("0120");
    form->Mem_ModeCombo->setCurrentIndex(11);  // C - DATA-USB
    form->Mem_CtcssCombo->setCurrentIndex(1);
    form->CtcssToneComboBox->setCurrentIndex(12);
    form->Mem_UsrTagEdit->setText("DATA");

    for (int round = 0; round < 2; ++round) {
        form->WriteMemChanButton->click();
        EXPECT_EQ(journal->entries(),
                  QStringList({"CN00012;", "MC005;", "MT005007074000-012000C010000DATA        ;"}))
            << "round " << round;
        EXPECT_EQ(row(5), QStringList({"005", "007074000", "-0120", "0", "0", "C", "0", "1", "0", "DATA        "}));
        EXPECT_TRUE(form->MemWrTimer->isActive());
        EXPECT_EQ(form->MemWrTimer->interval(), 150);
        journal->clear();
        QStringList ticks;
        for (int tick = 1; tick <= 12; ++tick) {
            form->MemWrTimerTimer();
            const QStringList sent = journal->entries();
            ticks << (sent.isEmpty() ? QString("(nothing)") : sent.join(""));
            journal->clear();
        }
        EXPECT_EQ(ticks, QStringList({"RA00;", "NB00;", "BP00000;", "CO000000;", "CO010010;", "BC00;", "NA00;",
                                      "CN01000;", "NR00;", "PA00;", "ML0;", "(nothing)"}));
        EXPECT_FALSE(form->MemWrTimer->isActive());
        EXPECT_EQ(form->PostWriteStep, 0);
    }
}

// A memory file of another model names the row's channel as that model does; the write goes
// to this radio's channel of the row, as the write-all's does, and the row keeps that code.
TEST_F(SingleChannelWrite, WritesTheRowToThisRadiosChannelWhateverTheFileCalledIt) {
    struct Case {
        const char* name;
        int model;
        int row;
        QString fileCode;
        QStringList sent;
        QString warning;
    };
    const Case cases[] = {
        {"an FT-991 file on an FT-891", 650, 100, "100",
         {"MCP1L;", "MTP1L014074000+0000002000000FT8 20M     ;"},
         "SYS |Memory row 100: CH \"100\" is not this radio's channel P1L; written to P1L"},
        {"an FT-891 file on an FT-991A", 670, 117, "P9U",
         {"MC117;", "MT117014074000+0000002000000FT8 20M     ;"},
         "SYS |Memory row 117: CH \"P9U\" is not this radio's channel 117; written to 117"},
        {"an FT DX-3000 file on an FT-710", 800, 104, "104",
         {"MCP3L;", "MWP3L014074000+000000210000;MTP3L1FT8 20M     ;"},
         "SYS |Memory row 104: CH \"104\" is not this radio's channel P3L; written to P3L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        identifyRadio(c.model);
        setRow(c.row, {c.fileCode, "014074000", "+0000", "0", "0", "2", "0", "0", "0", "FT8 20M     "});
        form->MemoryGridClickCell(c.row, 0);
        EXPECT_EQ(form->Mem_ChanEdit->text(), c.fileCode);
        clearLog();
        journal->clear();
        form->WriteMemChanButton->click();
        EXPECT_EQ(journal->entries(), c.sent);
        EXPECT_EQ(warnings(), QStringList{c.warning});
        EXPECT_EQ(row(c.row).value(0), c.sent[0].mid(2, 3));
        form->MemWrTimer->stop();
        form->PostWriteStep = 0;
    }
}

TEST_F(SingleChannelWrite, ASecondWriteWhileTheSequenceRunsDoesNotRestartIt) {
    identifyRadio(570);
    loadRow5();
    form->WriteMemChanButton->click();
    form->MemWrTimerTimer();
    form->MemWrTimerTimer();
    form->WriteMemChanButton->click();
    EXPECT_EQ(form->PostWriteStep, 2);
    journal->clear();
    for (int tick = 3; tick <= 12; ++tick) form->MemWrTimerTimer();
    EXPECT_EQ(journal->entries().first(), "BP00000;");
    EXPECT_FALSE(form->MemWrTimer->isActive());
}

TEST_F(SingleChannelWrite, RefusedWithoutALoadedRowAnEmptySelectorOrAMalformedField) {
    identifyRadio(570);
    clearLog();
    form->WriteMemChanButton->click();
    EXPECT_EQ(warnings(), QStringList({"SYS |Write MEM Channel: no memory channel loaded into the editor; nothing written"}));

    struct Case {
        const char* name;
        std::function<void()> edit;
        QString warning;
    };
    const Case cases[] = {
        {"no mode", [&] { form->Mem_ModeCombo->setCurrentIndex(-1); },
         "SYS |Write MEM Channel: nothing selected in MODE; nothing written"},
        {"no tone mode", [&] { form->Mem_CtcssCombo->setCurrentIndex(-1); },
         "SYS |Write MEM Channel: nothing selected in CTCSS; nothing written"},
        {"no shift", [&] { form->Mem_RptrOffsetCombo->setCurrentIndex(-1); },
         "SYS |Write MEM Channel: nothing selected in Rptr Offset; nothing written"},
        {"short frequency", [&] { form->Mem_VfoFreqEdit->setText("7074000"); },
         "SYS |Memory row 5 not written: column 1 (VFO A) does not fit the radio's record"},
        {"tag with a semicolon", [&] { form->Mem_UsrTagEdit->setText("A;TX1;"); },
         "SYS |Memory row 5 not written: column 9 (TAG) does not fit the radio's record"},
    };
    for (const Case& c : cases) {
        loadRow5();
        const QStringList before = row(5);
        c.edit();
        clearLog();
        journal->clear();
        form->WriteMemChanButton->click();
        EXPECT_EQ(warnings(), QStringList{c.warning}) << c.name;
        EXPECT_TRUE(journal->entries().isEmpty()) << c.name;
        EXPECT_EQ(row(5), before) << c.name;
        EXPECT_FALSE(form->MemWrTimer->isActive()) << c.name;
    }
}
