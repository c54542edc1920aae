// The controls that show the radio's menu settings: equaliser, keyer type, data output,
// transmit time-out and band-pass choices.
#include "app/form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

QWidget* TForm1::buildMicSettingsTab() {
    auto* tab = new QWidget(PageControl1);
    auto* outer = new QHBoxLayout(tab);
    MicSettingsGroupBox = new QGroupBox(QStringLiteral("Microphone Equaliser"), tab);
    MicSettingsGroupBox->setMinimumSize(420, 200);
    outer->addWidget(MicSettingsGroupBox);
    auto* tx = new QGroupBox(QStringLiteral("TX Settings"), tab);
    auto* tf = new QFormLayout(tx);
    Label46 = new QLabel(QStringLiteral("AMC REL TIME:"), tx);
    AmcRelTimeCkBox = new QComboBox(tx);
    tf->addRow(Label46, AmcRelTimeCkBox);
    Label65 = new QLabel(QStringLiteral("AM:"), tx);
    TxBpf_AM_Combo = new QComboBox(tx);
    tf->addRow(Label65, TxBpf_AM_Combo);
    Label66 = new QLabel(QStringLiteral("DATA/PSK:"), tx);
    TxBpf_DataPkt_Combo = new QComboBox(tx);
    tf->addRow(Label66, TxBpf_DataPkt_Combo);
    outer->addWidget(tx, 0, Qt::AlignTop);
    outer->addStretch();
    return tab;
}

QGroupBox* TForm1::buildMenuSettingsGroup(QWidget* parent) {
    auto* g = new QGroupBox(QStringLiteral("Menu Settings"), parent);
    new QFormLayout(g);
    return g;
}

QGroupBox* TForm1::buildKeyerMenuGroup(QWidget* parent) {
    auto* g = new QGroupBox(QStringLiteral("Keyer Settings"), parent);
    new QFormLayout(g);
    return g;
}
