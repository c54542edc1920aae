#include "platform/widgets.h"

#include <QLineEdit>

namespace platform {

QColor toQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

ToggleButton::ToggleButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setColor(colors::Gray);
}

void ToggleButton::setColor(TColor c) {
    m_color = c;
    const QColor q = toQColor(c);
    const QString text = q.lightness() > 140 ? QStringLiteral("black") : QStringLiteral("white");
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #303030;"
                                 " border-radius: 3px; padding: 3px 6px; font-weight: bold; }"
                                 "QPushButton:pressed { border: 2px solid #101010; }"
                                 "QPushButton:disabled { background-color: #c8c8c8; color: #909090;"
                                 " border: 1px solid #a0a0a0; }")
                      .arg(q.name(), text));
}

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(true); }

void PanelStatusBar::addPanel(const QString& text, int width) {
    auto* label = new QLabel(text, this);
    label->setMinimumWidth(width);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    addWidget(label);
    m_panels.push_back(label);
}

void PanelStatusBar::setPanelText(int index, const QString& text) {
    if (index >= 0 && index < m_panels.size()) m_panels[index]->setText(text);
}

QString PanelStatusBar::panelText(int index) const {
    return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

PortNameCombo::PortNameCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(12);
    connect(this, &QComboBox::activated, this, [this](int) {
        m_settled = currentText();
        emit portChosen();
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, &PortNameCombo::finishTyping);
}

void PortNameCombo::setPortText(const QString& text) {
    setEditText(text);
    m_settled = text;
}

void PortNameCombo::setPortList(const QStringList& names) {
    const QString text = currentText();
    clear();
    addItems(names);
    setPortText(text);
}

void PortNameCombo::showPopup() {
    emit aboutToDropDown();
    QComboBox::showPopup();
}

void PortNameCombo::finishTyping() {
    // editingFinished comes on Enter and again on leaving the field; act once per new text.
    if (!isEnabled() || currentText() == m_settled) return;
    m_settled = currentText();
    emit portChosen();
}

}  // namespace platform
