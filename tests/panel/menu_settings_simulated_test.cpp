// The menu, dimmer and scope controls against the simulated radio over a pseudo-terminal:
// each change reaches the radio in its own numbering, and the radio's report of it is shown
// without being written back.
#include "app/globals.h"
#include "support/simulator_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

#ifdef SIMRADIO_PATH

namespace {

class PanelOnSimulatedRadio : public testsupport::SimulatedRadio {
protected:
    // Starts the simulator, opens the window on it and waits until the model's set-up is
    // over.
    void connectTo(int model) {
        ASSERT_TRUE(openOnSimulator(model));
        ASSERT_TRUE(waitForSetUp(model));
    }
    // After the user's change: the text went out once, the radio reported it back, and by
    // the time the answer to a later query is in, that report has been handled without
    // the window writing the value again.
    void expectTakenOnce(const QString& text) {
        EXPECT_TRUE(waitFor([&] { return loggedLines(" <- RADIO | " + text) > 0; })) << text.toStdString();
        EXPECT_TRUE(settle());
        EXPECT_EQ(loggedLines(" -> RADIO | " + text), 1) << text.toStdString();
    }
};

TEST_F(PanelOnSimulatedRadio, Ftdx10TakesEachSettingInItsNumbering) {
    connectTo(761);
    // The processor's EQ3 width answer ("01") is the last of the set-up's equaliser replies.
    ASSERT_TRUE(waitFor([&] { return form->P_Eq3BwCombo->currentIndex() == 0; }));

    form->Eq1LvlCombo->setCurrentIndex(30);
    emit form->Eq1LvlCombo->activated(30);
    expectTakenOnce("EX030303+10;");
    EXPECT_EQ(form->Eq1LvlCombo->currentText(), "+10");

    form->ContourLevel->setValue(-20);
    expectTakenOnce("EX030202-20;");
    form->TxTotSlider->setValue(5);
    expectTakenOnce("EX03011605;");
    EXPECT_EQ(form->TxTotEdit->text(), "05");  // as the radio reports it
    form->DataOutSlider->setValue(77);
    expectTakenOnce("EX010413077;");

    form->TftBrightSlider->setValue(12);
    expectTakenOnce("DA00011200;");
    EXPECT_EQ(form->DimmerEdit->text(), "DA00011200;");

    form->SpanCombo->setCurrentIndex(9);
    emit form->SpanCombo->activated(9);
    expectTakenOnce("SS0590000;");
    form->ColorSlider->setValue(11);
    expectTakenOnce("SS03B0000;");

    EXPECT_EQ(loggedLines(" <- RADIO | ?;"), 0) << logLines().join('\n').toStdString();
}

TEST_F(PanelOnSimulatedRadio, Ft891TunerChoiceWritesAtasWithIt) {
    connectTo(650);
    ASSERT_TRUE(waitFor([&] { return form->TnrSelComboBox->currentIndex() == 0; }));
    form->TnrSelComboBox->setCurrentIndex(2);
    emit form->TnrSelComboBox->activated(2);
    EXPECT_TRUE(waitFor([&] { return loggedLines(" <- RADIO | EX05121;") > 0; }));
    EXPECT_EQ(loggedLines(" -> RADIO | EX16152;EX05121;"), 1);
    // The radio's answers select ATAS, which hides both tune keys.
    EXPECT_TRUE(waitFor([&] { return form->TuneButton->isHidden() && form->TnrButton->isHidden(); }));
    EXPECT_EQ(form->TnrSelComboBox->currentIndex(), 2);
    EXPECT_EQ(loggedLines(" <- RADIO | ?;"), 0) << logLines().join('\n').toStdString();
}

}  // namespace

#endif
