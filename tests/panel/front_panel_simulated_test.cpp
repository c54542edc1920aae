// The band, mode, sideband and frequency keys against the simulated radio over a real
// pseudo-terminal: a click moves the radio, and the window follows its reports.
#include "app/globals.h"
#include "app/secondary_windows.h"
#include "panel/keypad_dialogs.h"
#include "support/simulator_fixture.h"

#include <QLabel>
#include <QLineEdit>

#ifdef SIMRADIO_PATH

namespace colors = platform::colors;

class FrontPanelOnSimulatedRadio : public testsupport::SimulatedRadio {
protected:
    void TearDown() override {
        // The window owns both keypads.
        OKRightDlg = nullptr;
        OKRightDlg2 = nullptr;
        SimulatedRadio::TearDown();
    }
    // Starts the simulator and the window with its keypads on it, and waits until the radio
    // is laid out.
    bool startOn(int model) {
        const bool open = openOnSimulator(model, {}, [&] {
            OKRightDlg = new TOKRightDlg(form.get());
            OKRightDlg2 = new TOKRightDlg2(form.get());
        });
        return open && waitForSetUp(model);
    }
};

TEST_F(FrontPanelOnSimulatedRadio, KeysMoveTheRadioAndTheWindowFollows) {
    ASSERT_TRUE(startOn(650));
    ASSERT_TRUE(waitFor([&] { return form->VFO_A_Field->text() == "14.074.000"; }));

    form->Band40M_Button->click();
    EXPECT_TRUE(waitFor([&] { return form->VFO_A_Field->text() == "7.074.000"; }));
    form->AdvSmoothToggleButton3->click();  // band up
    EXPECT_TRUE(waitFor([&] { return form->VFO_A_Field->text() == "10.136.000"; }));

    form->OM_CwButton->click();
    EXPECT_TRUE(waitFor([&] { return form->OM_CwButton->color() == colors::Green; }));
    // With CW lit, LSB sets CW's sideband item; the radio moves to CW-L and reports it.
    form->SSB_LsbButton->click();
    EXPECT_TRUE(waitFor([&] { return form->SSB_LsbButton->color() == colors::Green; }));
    EXPECT_TRUE(waitFor([&] { return logTexts().contains("RADIO |MD07;"); }));
    EXPECT_EQ(form->OM_CwButton->color(), colors::Green);

    // Button keypad.
    form->SetFreqButton->click();
    for (QPushButton* key : {OKRightDlg2->SevenButton, OKRightDlg2->DecimalButton, OKRightDlg2->ZeroButton,
                             OKRightDlg2->ThreeButton, OKRightDlg2->ZeroButton})
        key->click();
    OKRightDlg2->EnterButton->click();
    EXPECT_TRUE(waitFor([&] { return form->VFO_A_Field->text() == "7.030.000"; }));

    // Touch keypad, opened from the VFO A display.
    QTest::mouseDClick(form->VFO_A_Field, Qt::LeftButton);
    ASSERT_TRUE(OKRightDlg->isVisible());
    for (int index : {1, 4, 10, 2}) OKRightDlg->AdvSmoothTouchKeyBoard1->key(index)->click();
    OKRightDlg->EnterButton->click();
    EXPECT_TRUE(waitFor([&] { return form->VFO_A_Field->text() == "14.200.000"; }));

    EXPECT_EQ(logTexts().filter("RADIO |?;").size(), 0) << "the radio took every command";

    // A refused entry sends nothing at all.
    form->CatPollTimer->stop();
    clearLog();
    form->SetAndSendFrequency(".");
    QTest::qWait(100);
    EXPECT_TRUE(logTexts().contains("SYS |Frequency not sent: \".\" is not a number"));
    EXPECT_EQ(logLines().filter(" -> RADIO"), QStringList());
    EXPECT_EQ(form->VFO_A_Field->text(), "14.200.000");
}

#endif
