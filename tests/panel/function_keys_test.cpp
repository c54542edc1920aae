// The function keys on the real window: what each click sends, by model and by what the
// key shows.
#include "app/globals.h"
#include "radio/radio_state.h"
#include "support/form_fixture.h"
#include "support/scripted_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>

namespace colors = platform::colors;
using Key = platform::ToggleButton* TForm1::*;

// identify picks the model, port->feed hands the window a radio reply, and each written() call is
// expected to hold only what was sent since the previous call.
class FunctionKeys : public testsupport::RadioFormTest {};

TEST_F(FunctionKeys, ColourKeysSendByModelAndNeverRecolour) {
    struct Case {
        int model;
        Key key;
        platform::TColor shown;
        const char* sends;
    };
    // Only exact grey counts as off, so the click sends the model's "on" text; any other colour,
    // even 0x808081, sends the "off" text. For TNR, VOX, PRC, MEQ, notch, NB and DNR a query
    // follows the set, which model 800 leaves out except on NB and DNR. Models 0 and 123 send no
    // split command.
    const Case cases[] = {
        // The on/off family: the FT-710 is not asked back, except for NB and DNR.
        {570, &TForm1::TnrButton, colors::Gray, "AC001;AC;"},
        {800, &TForm1::TnrButton, colors::Green, "AC000;"},
        {570, &TForm1::VoxButton, colors::Magenta, "VX0;VX;"},
        {800, &TForm1::VoxButton, colors::Magenta, "VX0;"},
        {570, &TForm1::VoxButton, 0x808081, "VX0;VX;"},  // only exact grey is off
        {310, &TForm1::PrcButton, colors::Gray, "PR01;PR0;"},
        {800, &TForm1::PrcButton, colors::Green, "PR00;"},
        {761, &TForm1::MeqButton, colors::Gray, "PR11;PR1;"},
        {462, &TForm1::NotchFilterButton, colors::Gray, "BP00001;BP01;"},
        {800, &TForm1::NotchFilterButton, colors::Green, "BP00000;"},
        {800, &TForm1::NbButton, colors::Gray, "NB01;NB0;"},
        {800, &TForm1::NbButton, colors::Green, "NB00;NB0;"},
        {800, &TForm1::DnrButton, colors::Green, "NR00;NR0;"},
        {570, &TForm1::MonButton, colors::Gray, "ML0001;"},
        {570, &TForm1::MonButton, colors::Green, "ML0000;"},
        {570, &TForm1::TransmitOnButton, colors::Gray, "TX1;"},
        {570, &TForm1::TransmitOnButton, colors::Red, "TX0;"},
        // Contour: the short form on the two older radios.
        {310, &TForm1::ContourFilterButton, colors::Gray, "CO0001;"},
        {462, &TForm1::ContourFilterButton, colors::Green, "CO0000;"},
        {570, &TForm1::ContourFilterButton, colors::Gray, "CO000001;"},
        {0, &TForm1::ContourFilterButton, colors::Green, "CO000000;"},
        // Fast: the FT DX-3000's own codes, FN on the newer radios.
        {462, &TForm1::FstButton, colors::Gray, "FS7;"},
        {462, &TForm1::FstButton, colors::Green, "FS4;"},
        {761, &TForm1::FstButton, colors::Gray, "FN1;"},
        {800, &TForm1::FstButton, colors::Green, "FN0;"},
        {570, &TForm1::FstButton, colors::Gray, "FS1;FS;"},
        {0, &TForm1::FstButton, colors::Green, "FS0;FS;"},
        // Split: FT on the FT-950 (as its band change sends), FT DX-3000, FT-991 and FT-991A.
        {650, &TForm1::SplButton, colors::Green, "ST0;"},
        {570, &TForm1::SplButton, colors::Green, "FT2;"},
        {310, &TForm1::SplButton, colors::Gray, "FT3;"},
        {670, &TForm1::SplButton, colors::Gray, "FT3;"},
        {462, &TForm1::SplButton, colors::Green, "FT2;"},
        {761, &TForm1::SplButton, colors::Gray, "ST1;"},
        {800, &TForm1::SplButton, colors::Gray, "ST1;"},
        {0, &TForm1::SplButton, colors::Gray, ""},
        {123, &TForm1::SplButton, colors::Green, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.sends);
        identify(c.model);
        // Picks this case's key out of the current window through the member pointer.
        platform::ToggleButton* key = form.get()->*c.key;
        key->setColor(c.shown);
        // The colour set here plays the part of a reply, so the click reads it as the key's
        // present state.
        key->click();
        EXPECT_EQ(written(), c.sends);
        EXPECT_EQ(key->color(), c.shown) << "the reply recolours, not the click";
    }
}

TEST_F(FunctionKeys, PreampAndAttenuatorStepByTheReportedState) {
    struct Case {
        int model;
        bool attenuator;
        int state;
        const char* sends;
    };
    // The next preamp step follows the stored state: 0 asks for 1, 1 for 2, 2 wraps to 0, but
    // models 650 and 0 wrap from 1. Attenuator state 1 moves to 2 on models 761, 462 and 800 and
    // to 0 elsewhere. An out-of-range state sends only the query, or nothing on model 800.
    const Case cases[] = {
        {570, false, 0, "PA01;PA0;"},  {650, false, 1, "PA00;PA0;"}, {310, false, 1, "PA02;PA0;"},
        {0, false, 1, "PA00;PA0;"},    {570, false, 2, "PA00;PA0;"}, {800, false, 1, "PA02;"},
        {570, false, 3, "PA0;"},       {800, false, -1, ""},
        {761, true, 1, "RA02;RA0;"},   {570, true, 1, "RA00;RA0;"},  {800, true, 1, "RA02;"},
        {462, true, 2, "RA03;RA0;"},   {310, true, 3, "RA00;RA0;"},  {0, true, 1, "RA00;RA0;"},
        {650, true, 0, "RA01;RA0;"},   {570, true, 4, "RA0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.sends);
        identify(c.model);
        (c.attenuator ? AttenuatorState : PreampState) = c.state;
        (c.attenuator ? form->AttButton : form->IpoButton)->click();
        EXPECT_EQ(written(), c.sends);
    }
}

TEST_F(FunctionKeys, LockAsksAndLeavesTheCaptionToTheReply) {
    struct Case {
        int model;
        const char* caption;
        const char* sends;
    };
    // A LOCK caption sends the lock code (LK7 on model 462, LK1 elsewhere), and UNLOCK sends the
    // release (LK4 or LK0). Model 800 skips the query, and the caption waits for the reply.
    const Case cases[] = {{462, "LOCK", "LK7;LK;"},  {462, "UNLOCK", "LK4;LK;"}, {570, "LOCK", "LK1;LK;"},
                          {0, "UNLOCK", "LK0;LK;"}, {800, "LOCK", "LK1;"},       {800, "UNLOCK", "LK0;"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.caption);
        identify(c.model);
        form->LockButton->setText(c.caption);
        form->LockButton->click();
        EXPECT_EQ(written(), c.sends);
        EXPECT_EQ(form->LockButton->text(), c.caption);
    }
    identify(570);
    form->ShowDialUnlocked();
    form->LockButton->click();
    // The fed reply, not the click, sets the caption, and a locked dial also disables the step
    // key.
    port->feed("LK1;");
    EXPECT_EQ(form->LockButton->text(), "UNLOCK");
    EXPECT_FALSE(form->StepUpButton->isEnabled());
}

TEST_F(FunctionKeys, TuneShowsTheTunerOnAtOnce) {
    identify(800);
    form->TuneButton->click();
    EXPECT_EQ(written(), "AC003;");
    // Unlike the other keys, tuning lights the tuner key at once without waiting for a report:
    // model 800 sends AC003; and model 570 sends AC002;.
    EXPECT_EQ(form->TnrButton->color(), colors::Green);
    identify(570);
    form->TnrButton->setColor(colors::Gray);
    form->TuneButton->click();
    EXPECT_EQ(written(), "AC002;");
    EXPECT_EQ(form->TnrButton->color(), colors::Green);
}

TEST_F(FunctionKeys, NarrowSendsFourCommandsWithPausesBetween) {
    identify(650);
    form->NarButton->click();
    EXPECT_EQ(written(), "NA01;SH0000;SH0;NA0;");
    // Each of the four commands is followed by a pause of 5 recorded by the sleeper; a green key
    // sends NA00; where a grey one sends NA01;.
    EXPECT_EQ(sleeper->sleeps(), (std::vector<int>{5, 5, 5, 5}));
    sleeper->clear();
    form->NarButton->setColor(colors::Green);
    form->NarButton->click();
    EXPECT_EQ(written(), "NA00;SH0000;SH0;NA0;");
    EXPECT_EQ(sleeper->sleeps(), (std::vector<int>{5, 5, 5, 5}));
}

TEST_F(FunctionKeys, AgcByTheChosenItem) {
    EXPECT_EQ(form->AdvComboBox3->currentIndex(), -1) << "no AGC shown before the radio reports one";
    for (int i : {0, 1, 2, 3, 4, -1}) {
        form->AdvComboBox3->setCurrentIndex(i);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits
        // it itself to act as a pick; index -1 sends GT00;.
        emit form->AdvComboBox3->activated(i);
        EXPECT_EQ(written(), QStringLiteral("GT0%1;").arg(i < 0 ? 0 : i)) << i;
    }
    form->AdvComboBox3->setCurrentIndex(3);  // a reply's selection sends nothing
    EXPECT_EQ(written(), "");
}

TEST_F(FunctionKeys, ScanCaptionNamesWhatWasAskedFor) {
    EXPECT_EQ(form->ScanButton->text(), "SCAN OFF");
    // The caption turns with the click itself, unlike the lock key, and names the state just asked
    // for.
    form->ScanButton->click();
    EXPECT_EQ(written(), "SC1;");
    EXPECT_EQ(form->ScanButton->text(), "SCAN ON");
    form->ScanButton->click();
    EXPECT_EQ(written(), "SC0;");
    EXPECT_EQ(form->ScanButton->text(), "SCAN OFF");
}

TEST_F(FunctionKeys, MuteRemembersTheVolumeAndSendsItBack) {
    identify(570);
    // The level set by code is what the mute remembers and the unmute sends back.
    form->VolumeSlider->setValue(120);
    EXPECT_EQ(written(), "") << "a volume set by code is not sent";
    form->AudioMuteButton->click();
    EXPECT_EQ(written(), "AG0000;");
    EXPECT_EQ(form->VolumeSlider->value(), 0);
    // Muting zeroes and disables the slider, and the caption becomes AUDIO ON for the next click.
    EXPECT_FALSE(form->VolumeSlider->isEnabled());
    EXPECT_EQ(form->AudioMuteButton->text(), "AUDIO ON");
    form->AudioMuteButton->click();
    EXPECT_EQ(written(), "AG0120;");
    EXPECT_EQ(form->VolumeSlider->value(), 120);
    EXPECT_TRUE(form->VolumeSlider->isEnabled());
    EXPECT_EQ(form->AudioMuteButton->text(), "MUTE");

    // Muting at volume 0 keeps the level remembered before.
    form->VolumeSlider->setValue(0);
    form->AudioMuteButton->click();
    form->AudioMuteButton->click();
    EXPECT_EQ(written(), "AG0000;AG0120;");
    EXPECT_EQ(form->VolumeSlider->value(), 120);

    // Only the exact captions MUTE and AUDIO ON act; "Mute" neither sends nor touches the slider.
    form->AudioMuteButton->setText("Mute");  // any other caption: nothing
    form->AudioMuteButton->click();
    EXPECT_EQ(written(), "");
    EXPECT_TRUE(form->VolumeSlider->isEnabled());
}

TEST_F(FunctionKeys, UnmuteWithNothingRememberedRestoresZero) {
    form->VolumeSlider->setValue(0);
    // In a fresh window the remembered volume starts at 0, so muting at 0 and then unmuting both
    // send AG0000;.
    form->AudioMuteButton->click();
    form->AudioMuteButton->click();
    EXPECT_EQ(written(), "AG0000;AG0000;");
    EXPECT_EQ(form->MutedVolumePosition, 0);
}

TEST_F(FunctionKeys, MuteOnTransmitFollowsTheTxReplies) {
    identify(570);
    form->VolumeSlider->setValue(77);
    // Each TX reply is followed by an AC; query. With the box ticked, TX1; mutes first and TX0;
    // restores the volume held before.
    port->feed("TX1;");
    EXPECT_EQ(written(), "AC;") << "unticked: the audio stays";
    form->MuteOnTxCheckBox->setChecked(true);
    port->feed("TX1;");
    EXPECT_EQ(written(), "AG0000;AC;");
    EXPECT_EQ(form->AudioMuteButton->text(), "AUDIO ON");
    port->feed("TX0;");
    EXPECT_EQ(written(), "AG0077;AC;");
    EXPECT_EQ(form->VolumeSlider->value(), 77);
}

TEST_F(FunctionKeys, SquelchOffRemembersTheLevel) {
    form->SquelchSlider->setValue(40);
    form->SqOffButton->click();
    EXPECT_EQ(written(), "SQ0000;");
    EXPECT_EQ(form->SquelchSlider->value(), 0);
    EXPECT_FALSE(form->SquelchSlider->isEnabled());
    EXPECT_EQ(form->SqOffButton->text(), "SQ OFF");
    form->SqOffButton->click();
    EXPECT_EQ(written(), "SQ0040;");
    EXPECT_EQ(form->SquelchSlider->value(), 40);
    EXPECT_TRUE(form->SquelchSlider->isEnabled());
    EXPECT_EQ(form->SqOffButton->text(), "SQ EN");

    // Off at 0 remembers 0, unlike the mute.
    form->SquelchSlider->setValue(0);
    form->SqOffButton->click();
    form->SqOffButton->click();
    EXPECT_EQ(written(), "SQ0000;SQ0000;");
    EXPECT_EQ(form->SqOffButton->text(), "SQ EN");
    // SQ is neither of the two captions that act, so the click sends nothing.
    form->SqOffButton->setText("SQ");
    form->SqOffButton->click();
    EXPECT_EQ(written(), "");
}

// Every model, every level the radio can report: the reply shows the level on the key, and
// the next click asks for the level after it. The captions and colours are the same on every
// radio except the attenuator's first step, which the FT-DX10 and FT-710 name by its depth.
TEST_F(FunctionKeys, PreampAndAttenuatorOnEveryModelAtEveryLevel) {
    struct Row {
        int model;
        const char* preamp[3];      // sent from IPO, AMP-1, AMP-2
        const char* attenuator[4];  // sent from off, first step, 12 dB, 18 dB
        const char* firstAttenuatorStep;
    };
    // Models 650 and 0 have one amplifier step, so from AMP-1 they send PA00;. From the first
    // attenuator step, models 462, 761 and 800 ask for 12 dB, while the others return to off.
    const Row rows[] = {
        {310, {"PA01;PA0;", "PA02;PA0;", "PA00;PA0;"}, {"RA01;RA0;", "RA00;RA0;", "RA03;RA0;", "RA00;RA0;"}, "ATT ON"},
        {462, {"PA01;PA0;", "PA02;PA0;", "PA00;PA0;"}, {"RA01;RA0;", "RA02;RA0;", "RA03;RA0;", "RA00;RA0;"}, "ATT ON"},
        {570, {"PA01;PA0;", "PA02;PA0;", "PA00;PA0;"}, {"RA01;RA0;", "RA00;RA0;", "RA03;RA0;", "RA00;RA0;"}, "ATT ON"},
        {650, {"PA01;PA0;", "PA00;PA0;", "PA00;PA0;"}, {"RA01;RA0;", "RA00;RA0;", "RA03;RA0;", "RA00;RA0;"}, "ATT ON"},
        {670, {"PA01;PA0;", "PA02;PA0;", "PA00;PA0;"}, {"RA01;RA0;", "RA00;RA0;", "RA03;RA0;", "RA00;RA0;"}, "ATT ON"},
        {761, {"PA01;PA0;", "PA02;PA0;", "PA00;PA0;"}, {"RA01;RA0;", "RA02;RA0;", "RA03;RA0;", "RA00;RA0;"}, "ATT 6dB"},
        {800, {"PA01;", "PA02;", "PA00;"}, {"RA01;", "RA02;", "RA03;", "RA00;"}, "ATT 6dB"},
        {0, {"PA01;PA0;", "PA00;PA0;", "PA00;PA0;"}, {"RA01;RA0;", "RA00;RA0;", "RA03;RA0;", "RA00;RA0;"}, "ATT ON"},
    };
    const QString preampCaptions[] = {"IPO", "AMP-1", "AMP-2"};
    const platform::TColor preampColours[] = {colors::Gray, colors::Green, colors::Magenta};
    const platform::TColor attenuatorColours[] = {colors::Gray, colors::Green, colors::Magenta, colors::Red};
    // Each level as the radio reports it ("PA01;"), then the click from there.
    const auto levels = [&](platform::ToggleButton* key, const char* prefix, const int& state, int count,
                            const QString* captions, const platform::TColor* colours, const char* const* sends) {
        for (int level = 0; level < count; ++level) {
            SCOPED_TRACE(testing::Message() << prefix << " level " << level);
            // Builds the report from prefix and level: PA0 and 2 give PA02;.
            port->feed(QStringLiteral("%1%2;").arg(QLatin1String(prefix)).arg(level).toLatin1());
            EXPECT_EQ(state, level);
            EXPECT_EQ(key->text(), captions[level]);
            EXPECT_EQ(key->color(), colours[level]);
            key->click();
            EXPECT_EQ(written(), sends[level]);
        }
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model);
        identify(r.model);
        // Only the first attenuator step's caption differs by model, so this array is built for
        // each row.
        const QString attenuatorCaptions[] = {"ATT OFF", r.firstAttenuatorStep, "ATT 12dB", "ATT 18dB"};
        levels(form->IpoButton, "PA0", PreampState, 3, preampCaptions, preampColours, r.preamp);
        levels(form->AttButton, "RA0", AttenuatorState, 4, attenuatorCaptions, attenuatorColours, r.attenuator);
    }
}

// Every model: a click from off sends the model's "on" text, the radio's echo of it turns the
// key on (the fast key's caption names the radio's kind of step), a click from on sends the
// "off" text and its echo turns the key grey again.
TEST_F(FunctionKeys, ContourFastAndSplitOnEveryModel) {
    struct Texts {
        const char* on;
        const char* off;
    };
    struct Row {
        int model;
        Texts contour, fast, split;
        const char* fastCaption;
    };
    // Model 0 has no split command, so its split texts are empty; models 761 and 800 use FN codes
    // and name the fast step FINE.
    const Row rows[] = {
        {310, {"CO0001;", "CO0000;"}, {"FS1;FS;", "FS0;FS;"}, {"FT3;", "FT2;"}, "FAST"},
        {462, {"CO0001;", "CO0000;"}, {"FS7;", "FS4;"}, {"FT3;", "FT2;"}, "FAST"},
        {570, {"CO000001;", "CO000000;"}, {"FS1;FS;", "FS0;FS;"}, {"FT3;", "FT2;"}, "FAST"},
        {650, {"CO000001;", "CO000000;"}, {"FS1;FS;", "FS0;FS;"}, {"ST1;", "ST0;"}, "FAST"},
        {670, {"CO000001;", "CO000000;"}, {"FS1;FS;", "FS0;FS;"}, {"FT3;", "FT2;"}, "FAST"},
        {761, {"CO000001;", "CO000000;"}, {"FN1;", "FN0;"}, {"ST1;", "ST0;"}, "FINE"},
        {800, {"CO000001;", "CO000000;"}, {"FN1;", "FN0;"}, {"ST1;", "ST0;"}, "FINE"},
        {0, {"CO000001;", "CO000000;"}, {"FS1;FS;", "FS0;FS;"}, {"", ""}, "FAST"},
    };
    struct Key {
        platform::ToggleButton* TForm1::*button;
        // Member pointers let one loop take each key's button and its texts from any row.
        Texts Row::*texts;
    };
    const Key keys[] = {{&TForm1::ContourFilterButton, &Row::contour},
                        {&TForm1::FstButton, &Row::fast},
                        {&TForm1::SplButton, &Row::split}};
    // The radio reports a change in the form of the set command.
    const auto echo = [&](const QString& sent) {
        // Only the first command is echoed, so "FS1;FS;" comes back as FS1;, and nothing is fed
        // when nothing was sent.
        if (!sent.isEmpty()) port->feed(sent.left(sent.indexOf(QLatin1Char(';')) + 1).toLatin1());
    };
    for (const Row& r : rows) {
        identify(r.model);
        for (const Key& k : keys) {
            platform::ToggleButton* key = form.get()->*k.button;
            const Texts& texts = r.*k.texts;
            SCOPED_TRACE(testing::Message() << r.model << " " << key->text().toStdString());
            key->setColor(colors::Gray);
            key->click();
            const QString on = written();
            EXPECT_EQ(on, texts.on);
            echo(on);
            // Model 0's split sends nothing, so the key is turned on by hand before its off click
            // is tested.
            if (on.isEmpty())
                key->setColor(colors::Green);  // nothing to echo: shown on by hand
            else
                EXPECT_EQ(key->color(), colors::Green);
            // The fast caption is checked only after the echo has turned the key on.
            if (k.button == &TForm1::FstButton) {
                EXPECT_EQ(key->text(), r.fastCaption);
            }
            key->click();
            const QString off = written();
            EXPECT_EQ(off, texts.off);
            echo(off);
            // An empty "off" text leaves nothing to echo, so the grey check is skipped.
            if (!off.isEmpty()) {
                EXPECT_EQ(key->color(), colors::Gray);
            }
        }
    }
}
