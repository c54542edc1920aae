// The VFO, keyer, keyer-memory, beacon and voice-memory keys against the simulated radio over
// a pseudo-terminal: the radio takes each text, and the window follows its answers without
// writing them back.
#include "app/globals.h"
#include "platform/radio_group.h"
#include "support/simulator_fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>

#ifdef SIMRADIO_PATH

namespace {

class PanelKeysOnSimulatedRadio : public testsupport::SimulatedRadio {
protected:
    void connectTo(int model) {
        ASSERT_TRUE(openOnSimulator(model));
        // The set-up is over when the last keyer memory of the sweep is in.
        ASSERT_TRUE(waitFor([&] {
            return ConfiguredModelId == model && !form->UpdateRadioStatus_Timer->isActive() &&
                   memoryText(5) == QLatin1String("QRZ");
        }));
    }
    QString memoryText(int row) const {
        const QTableWidgetItem* item = form->CwKeyerMemGrid->item(row, 0);
        return item ? item->text() : QString();
    }
    QPushButton* memoryKey(int row, int col) const {
        return qobject_cast<QPushButton*>(form->CwKeyerMemGrid->cellWidget(row, col));
    }
};

TEST_F(PanelKeysOnSimulatedRadio, Ft891KeysReachTheRadioAndTheWindowFollows) {
    connectTo(650);
    EXPECT_EQ(memoryText(1), "CQ TEST") << "the sweep read the memories";

    const QString before = form->VFO_A_Field->text();
    form->VfoSwapButton->click();
    ASSERT_TRUE(waitFor([&] { return form->VFO_A_Field->text() != before; }));

    // Stored, then read back through an empty cell's Save.
    form->CwKeyerMemGrid->setItem(1, 0, new QTableWidgetItem("CQ SOTA"));
    memoryKey(1, 1)->click();
    form->CwKeyerMemGrid->setItem(1, 0, new QTableWidgetItem(""));
    memoryKey(1, 1)->click();
    ASSERT_TRUE(waitFor([&] { return memoryText(1) == QLatin1String("CQ SOTA"); }));
    // Refused: nothing reaches the radio, the log says why.
    form->CwKeyerMemGrid->setItem(2, 0, new QTableWidgetItem("CQ;TX1"));
    memoryKey(2, 1)->click();
    EXPECT_EQ(loggedLines(" -> RADIO | KM2CQ;TX1;"), 0);
    EXPECT_EQ(logTexts().filter("Keyer memory 2 not saved").size(), 1);

    memoryKey(3, 2)->click();
    form->CwBeaconGroup->setItemIndex(4);
    form->CwBeaconCheckBox->setChecked(true);
    ASSERT_TRUE(QMetaObject::invokeMethod(form->CwBeaconTimer, "timeout"));
    form->CwBeaconCheckBox->setChecked(false);

    form->KyrPolarityButton->click();
    ASSERT_TRUE(waitFor([&] { return form->KyrPolarityButton->text() == QLatin1String("KYR REV"); }));
    form->BrkInButton->click();
    ASSERT_TRUE(waitFor([&] { return form->BrkInButton->text() == QLatin1String("BK-IN ON"); }));

    form->RadioGroup1->button(2)->setChecked(true);
    form->MainMsgButton[2]->click();
    form->QmbSaveButton->click();
    form->QmbRecallButton->click();
    form->ZinButton->click();
    form->MemChanUpButton->click();
    ASSERT_TRUE(settle());

    for (const char* sent : {"SV;", "KM1CQ SOTA;", "KM1;", "KY8;", "KYA;", "EX04021;", "BI1;", "PB03;", "QI;",
                             "QR;", "ZI;", "CH0;"})
        EXPECT_GE(loggedLines(QStringLiteral(" -> RADIO | ") + sent), 1) << sent;
    EXPECT_EQ(loggedLines(" <- RADIO | ?;"), 0) << "the radio took every text";
    // Auto-information echoes (KM, BI, EX) are shown, never written back.
    EXPECT_EQ(loggedLines(" -> RADIO | KM1CQ SOTA;"), 1);
    EXPECT_EQ(loggedLines(" -> RADIO | EX04021;"), 1);
}

TEST_F(PanelKeysOnSimulatedRadio, Ft710PlaysAndZeroesInWithItsSelector) {
    connectTo(800);
    memoryKey(5, 2)->click();
    form->CwZinButton->click();
    form->VfoAtoB_Button->click();
    ASSERT_TRUE(settle());
    for (const char* sent : {"KY05;", "ZI0;", "AB;"}) EXPECT_EQ(loggedLines(QStringLiteral(" -> RADIO | ") + sent), 1) << sent;
    EXPECT_EQ(loggedLines(" <- RADIO | ?;"), 0);
}

}  // namespace

#endif
