#include "app/globals.h"
#include "radio/radio_state.h"
#include "platform/last_unkey.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

using testsupport::FormTest;
namespace colors = platform::colors;

class FunctionReplies : public testsupport::RadioFormTest {
protected:
    static QString colorOf(const QLabel* l) { return platform::toQColor(platform::textColor(l)).name(); }
};

TEST_F(FunctionReplies, TransmitStates) {
    struct Case {
        const char* reply;
        platform::TColor button;
        const char* vfoColor;
        bool transmitting;
    };
    const Case cases[] = {
        {"TX0;", colors::Gray, "#00ff00", false}, {"TX1;", colors::Magenta, "#ff00ff", true},
        {"TX2;", colors::Red, "#ff0000", true},   {"TX3;", colors::Magenta, "#ff00ff", true},
        {"TX5;", colors::Gray, "#00ff00", false}, {"TXx;", colors::Gray, "#00ff00", false},
    };
    for (const Case& c : cases) {
        form->CatPollTimer->stop();
        port->feed(c.reply);
        EXPECT_EQ(form->TransmitOnButton->color(), c.button) << c.reply;
        EXPECT_EQ(colorOf(form->VfoA_Label), c.vfoColor) << c.reply;
        EXPECT_EQ(TransmitActive, c.transmitting) << c.reply;
        // What a last "TX0;" goes by where the close cannot run.
        EXPECT_EQ(platform::radioLinkState().transmitting.load(), c.transmitting) << c.reply;
        EXPECT_EQ(form->CatPollTimer->isActive(), c.transmitting) << c.reply;
        EXPECT_EQ(written(), "AC;") << c.reply;
    }
    form->HandleTxReply("");  // a state that is not there: the receive look
    EXPECT_EQ(form->TransmitOnButton->color(), colors::Gray);
    EXPECT_EQ(written(), "AC;");
    form->LockButton->setText("UNLOCK");  // the dial is locked: receive look in aqua
    port->feed("TX0;");
    EXPECT_EQ(colorOf(form->VfoA_Label), "#00ffff");
}

TEST_F(FunctionReplies, PowerVfoSelectAndTuner) {
    port->feed("PS1;");
    EXPECT_EQ(form->PwrButton->color(), colors::Green);
    EXPECT_EQ(written(), "ID;");
    port->feed("PS1;");
    EXPECT_EQ(written(), "ID;") << "every power-on report asks for the model";
    port->feed("PS0;");
    EXPECT_EQ(form->PwrButton->color(), colors::Gray);
    port->feed("VS1;VS0;VS2;");
    EXPECT_EQ(written(), "IF;OI;");
    const std::pair<const char*, platform::TColor> tuner[] = {
        {"AC001;", colors::Green}, {"AC000;", colors::Gray}, {"AC002;", colors::Green}, {"AC00x;", colors::Green}};
    for (const auto& [reply, color] : tuner) {
        port->feed(reply);
        EXPECT_EQ(form->TnrButton->color(), color) << reply;
    }
    EXPECT_EQ(written(), "");
}

TEST_F(FunctionReplies, OnOffFunctions) {
    struct Case {
        const char* reply;
        platform::ToggleButton* TForm1::*button;
        platform::TColor color;
    };
    const Case cases[] = {
        {"VX1;", &TForm1::VoxButton, colors::Magenta}, {"VX0;", &TForm1::VoxButton, colors::Gray},
        {"FT3;", &TForm1::SplButton, colors::Green},   {"ST2;", &TForm1::SplButton, colors::Gray},
        {"FT1;", &TForm1::SplButton, colors::Green},   {"FTx;", &TForm1::SplButton, colors::Green},
        {"FS7;", &TForm1::FstButton, colors::Green},   {"FS4;", &TForm1::FstButton, colors::Gray},
        {"FN1;", &TForm1::FstButton, colors::Green},   {"NA01;", &TForm1::NarButton, colors::Green},
        {"NB01;", &TForm1::NbButton, colors::Green},   {"NR01;", &TForm1::DnrButton, colors::Green},
        {"PR01;", &TForm1::PrcButton, colors::Green},  {"PR11;", &TForm1::MeqButton, colors::Green},
        {"PR00;", &TForm1::PrcButton, colors::Gray},   {"PR10;", &TForm1::MeqButton, colors::Gray},
    };
    for (const Case& c : cases) {
        port->feed(c.reply);
        EXPECT_EQ((form.get()->*c.button)->color(), c.color) << c.reply;
    }
    EXPECT_EQ(form->FstButton->text(), "FINE");
    EXPECT_TRUE(NarrowFilterOn);
    EXPECT_TRUE(NoiseBlankerOn);
    EXPECT_FALSE(form->NB_Slider->isHidden());
    // The slider's caption comes and goes with it: no "DNR" beside an empty space.
    QLabel* dnrCaption = nullptr;
    for (QLabel* l : form->DnrFilterSlider->parentWidget()->findChildren<QLabel*>())
        if (l->text() == "DNR") dnrCaption = l;
    ASSERT_NE(dnrCaption, nullptr);
    EXPECT_FALSE(form->DnrFilterSlider->isHidden());
    EXPECT_FALSE(dnrCaption->isHidden());
    EXPECT_TRUE(form->PrcSlider->isHidden());
    port->feed("NA00;NB00;NR00;PR01;");
    EXPECT_FALSE(NarrowFilterOn);
    EXPECT_FALSE(NoiseBlankerOn);
    EXPECT_TRUE(form->NB_LvlEdit->isHidden());
    EXPECT_TRUE(form->DnrFilterSlider->isHidden());
    EXPECT_TRUE(dnrCaption->isHidden());
    EXPECT_FALSE(form->PrcLvlEdit->isHidden());
    EXPECT_EQ(written(), "");
}

TEST_F(FunctionReplies, PreampAndAttenuatorPerModel) {
    port->feed("PA02;");
    EXPECT_EQ(form->IpoButton->text(), "AMP-2");
    EXPECT_EQ(form->IpoButton->color(), colors::Magenta);
    port->feed("PA05;");
    EXPECT_EQ(PreampState, 5);
    EXPECT_EQ(form->IpoButton->text(), "AMP-2") << "an unknown state keeps the look";
    const std::tuple<int, const char*, const char*, platform::TColor> att[] = {
        {570, "RA01;", "ATT ON", colors::Green},   {761, "RA01;", "ATT 6dB", colors::Green},
        {800, "RA01;", "ATT 6dB", colors::Green},  {800, "RA02;", "ATT 12dB", colors::Magenta},
        {800, "RA03;", "ATT 18dB", colors::Red},   {800, "RA00;", "ATT OFF", colors::Gray}};
    for (const auto& [model, reply, caption, color] : att) {
        identify(model);
        port->feed(reply);
        EXPECT_EQ(form->AttButton->text(), caption) << model << reply;
        EXPECT_EQ(form->AttButton->color(), color) << model << reply;
    }
    EXPECT_EQ(AttenuatorState, 0);
}

TEST_F(FunctionReplies, AgcCaptionsAndSelection) {
    clearLog();
    const std::tuple<const char*, const char*, int> cases[] = {
        {"GT00;", "AGC OFF:", 0},        {"GT03;", "AGC SLOW:", 3},      {"GT04;", "AGC AUTO FAST:", 4},
        {"GT05;", "AGC AUTO MED:", 4},   {"GT06;", "AGC AUTO SLOW:", 4}, {"GT01;", "AGC FAST:", 1},
        {"GT0x;", "AGC UNKNOWN VALUE (x):", 1}, {"GT07;", "AGC UNKNOWN VALUE (7):", 1}};
    for (const auto& [reply, caption, index] : cases) {
        port->feed(reply);
        EXPECT_EQ(form->Label6->text(), caption) << reply;
        EXPECT_EQ(form->AdvComboBox3->currentIndex(), index) << reply;
    }
    form->HandleGtReply("0");  // no second character at all
    EXPECT_EQ(form->Label6->text(), "AGC UNKNOWN VALUE ():");
    EXPECT_EQ(logTexts(), QStringList({"SYS |Not a valid Integer: x"}));
    EXPECT_EQ(written(), "");
}

TEST_F(FunctionReplies, RiIndicators) {
    identify(570);
    form->SplButton->setColor(colors::Green);
    port->feed("RIA1;");
    EXPECT_EQ(colorOf(form->VfoB_Label), "#ff0000") << "in split VFO B transmits";
    port->feed("RI01;");
    EXPECT_FALSE(form->HiVswrLabel->isHidden());
    port->feed("RIB1;");
    EXPECT_EQ(colorOf(form->VfoB_Label), "#ff0000");
    form->TuneButton->setColor(colors::Green);
    port->feed("RIA0;RI00;");
    EXPECT_EQ(form->TuneButton->color(), colors::Gray);
    EXPECT_EQ(colorOf(form->VfoA_Label), "#00ff00");
    EXPECT_TRUE(form->HiVswrLabel->isHidden());

    identify(800);
    form->SplButton->setColor(colors::Gray);
    port->feed("RI0101000;");
    EXPECT_FALSE(form->HiVswrLabel->isHidden());
    EXPECT_EQ(colorOf(form->VfoA_Label), "#ff0000");
    form->TuneButton->setText("TUNING");
    port->feed("RI0000000;");
    EXPECT_EQ(form->TuneButton->text(), "TUNE");
    EXPECT_TRUE(form->HiVswrLabel->isHidden());
    EXPECT_EQ(colorOf(form->VfoB_Label), "#00ff00");
}
