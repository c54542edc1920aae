#include "support/form_fixture.h"
#include "support/pty.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace std::chrono_literals;
using testsupport::FormTest;
using testsupport::PtyPair;

class AuxPorts : public FormTest {};

TEST_F(AuxPorts, OpenAndCloseShowTheirStateAndTheAuxLinksUnkeyTheRadio) {
    createForm();
    PtyPair radio, ext, gps, sdr;
    openQuietRadio(radio);

    struct Port {
        const char* tag;
        int panel;
        platform::PortNameCombo* combo;
        QComboBox* baud;
        QPushButton* reset;
        void (TForm1::*open)();
        void (TForm1::*resetClick)();
        PtyPair* pty;
        const char* closedText;
        bool unkeys;
    };
    const Port ports[] = {
        {"EXT", 1, form->ExtCatSerPortCombo, form->ExtSerBaudRateCombo, form->ExtSerResetButton, &TForm1::OpenExtPort,
         &TForm1::ExtSerResetButtonClick, &ext, "EXT:  Inactive", true},
        {"GPS", 3, form->GpsSerPortCombo, form->GpsSerBaudRateCombo, form->GpsSerResetButton, &TForm1::OpenGpsPort,
         &TForm1::GpsSerResetButtonClick, &gps, "GPS: Inactive", false},
        {"SDR", 2, form->SdrCatSerPortCombo, form->SdrSerBaudRateCombo, form->SdrSerResetButton, &TForm1::OpenSdrPort,
         &TForm1::SdrSerResetButtonClick, &sdr, "SDR:  Inactive", true},
    };
    for (const Port& p : ports) {
        SCOPED_TRACE(p.tag);
        const QString path = p.pty->slavePath();
        p.combo->setPortText(path);
        clearLog();
        (form.get()->*p.open)();
        EXPECT_EQ(form->StatusBar1->panelText(p.panel), QString(p.tag) + ": " + path + " Active");
        EXPECT_TRUE(p.reset->isEnabled());
        EXPECT_FALSE(p.combo->isEnabled());
        EXPECT_FALSE(p.baud->isEnabled());
        (form.get()->*p.resetClick)();
        EXPECT_EQ(form->StatusBar1->panelText(p.panel), p.closedText);
        EXPECT_FALSE(p.reset->isEnabled());
        EXPECT_TRUE(p.combo->isEnabled());
        EXPECT_TRUE(p.baud->isEnabled());
        EXPECT_EQ(radio.readFor(30ms), p.unkeys ? QByteArray("TX0;") : QByteArray());
        QStringList expected = {"SYS |" + QString(p.tag) + ": " + path + " opened."};
        if (p.unkeys) expected << "SYS |Fail safe:  Unkey TX";
        expected << "SYS |" + QString(p.tag) + ": " + path + " closed.";
        EXPECT_EQ(logTexts(), expected);
    }
}

TEST_F(AuxPorts, GpsShowsItsTimeAndLocatorAndSdrPollsOnlyWhileOpen) {
    createForm();
    PtyPair gps, sdr;
    form->GpsSerPortCombo->setPortText(gps.slavePath());
    form->OpenGpsPort();
    EXPECT_FALSE(form->GpsTimeLabel->isHidden());
    EXPECT_FALSE(form->GridSqGroup->isHidden());
    form->GpsSerResetButtonClick();
    EXPECT_TRUE(form->GpsTimeLabel->isHidden());
    EXPECT_TRUE(form->GridSqGroup->isHidden());

    form->SdrCatSerPortCombo->setPortText(sdr.slavePath());
    form->OpenSdrPort();
    EXPECT_TRUE(form->SdrPollTimer->isActive());
    form->SdrSerResetButtonClick();
    EXPECT_FALSE(form->SdrPollTimer->isActive());
}

TEST_F(AuxPorts, SyncIntervalIsAtLeastTenMinutes) {
    createForm();
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "600"}, {"599", "600"}, {"", "600"}, {"-5", "600"}, {"600", "600"}, {"3600", "3600"}};
    for (const auto& [typed, kept] : cases) {
        form->SyncIntervalEdit->setText(typed);
        EXPECT_EQ(form->SyncIntervalEdit->text(), kept) << typed;
    }
}
