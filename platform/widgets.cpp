#include "platform/widgets.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QPainter>
#include <QTimer>
#include <QtMath>
#include <algorithm>

namespace platform {

QColor toQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

ToggleButton::ToggleButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

void ToggleButton::setColor(TColor c) {
    if (c == m_color) return;
    m_color = c;
    update();
}

void ToggleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool enabled = isEnabled();
    QColor face = enabled ? toQColor(m_color) : QColor(200, 200, 200);
    if (isDown()) face = face.darker(130);
    p.setPen(QPen(enabled ? QColor(48, 48, 48) : QColor(160, 160, 160), isDown() ? 2 : 1));
    p.setBrush(face);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(!enabled ? QColor(144, 144, 144) : face.lightness() > 140 ? Qt::black : Qt::white);
    p.drawText(r, Qt::AlignCenter, text());
}

namespace {
class VisibilityFollower : public QObject {
public:
    VisibilityFollower(QWidget* caption, QWidget* control) : QObject(control), m_caption(caption) {
        caption->setVisible(!control->isHidden());
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ShowToParent) m_caption->setVisible(true);
        else if (e->type() == QEvent::HideToParent) m_caption->setVisible(false);
        return false;
    }

private:
    QPointer<QWidget> m_caption;
};
}  // namespace

void captionFollowsVisibility(QWidget* caption, QWidget* control) { new VisibilityFollower(caption, control); }

void setVisibleAll(std::initializer_list<QWidget*> widgets, bool visible) {
    for (QWidget* w : widgets) w->setVisible(visible);
}

void setTextColor(QWidget* w, TColor c) {
    QPalette pal = w->palette();
    const QColor q = toQColor(c);
    if (pal.color(QPalette::WindowText) == q) return;
    pal.setColor(QPalette::WindowText, q);
    w->setPalette(pal);
}

TColor textColor(const QWidget* w) {
    const QColor q = w->palette().color(QPalette::WindowText);
    return TColor(q.red()) | (TColor(q.green()) << 8) | (TColor(q.blue()) << 16);
}

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(true); }

StatusPanel::StatusPanel(const QString& text, QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFullText(text);
}

void StatusPanel::setFullText(const QString& text) {
    m_fullText = text;
    setAccessibleName(text);
    updateGeometry();
    showFittingText();
}

// QLabel sets a framed text in by half an "x" unless told otherwise.
int StatusPanel::textIndent() const {
    if (indent() >= 0) return indent();
    return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

QSize StatusPanel::sizeHint() const {
    // The text's exact width, rounded up: the eliding measures it to the fraction of a pixel,
    // and the rounded width of the integer metrics falls short of it by up to half a pixel,
    // enough to cut a short port name such as "/dev/ttyUSB0" in its middle.
    const QMargins m = contentsMargins();
    const int text = qCeil(QFontMetricsF(font()).horizontalAdvance(m_fullText)) + 1;
    return {text + textIndent() + 2 * margin() + m.left() + m.right(), QLabel::sizeHint().height()};
}

void StatusPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showFittingText();
}

void StatusPanel::showFittingText() {
    const int room = contentsRect().width() - textIndent() - 2 * margin();
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, std::max(room, 0));
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

void PanelStatusBar::addPanel(const QString& text, int width) {
    auto* panel = new StatusPanel(text, this);
    panel->setMinimumWidth(width);
    addWidget(panel);
    m_panels.push_back(panel);
}

void PanelStatusBar::setPanelText(int index, const QString& text) {
    if (index >= 0 && index < m_panels.size()) m_panels[index]->setFullText(text);
}

QString PanelStatusBar::panelText(int index) const {
    return index >= 0 && index < m_panels.size() ? m_panels[index]->fullText() : QString();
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
    // Enter (the field still has the focus) always tries: a typed path, such as a
    // pseudo-terminal that never shows in the list, must be retried after a failed open or
    // reopened after a close. Leaving the field acts only on a new text.
    if (!isEnabled()) return;
    if (!lineEdit()->hasFocus() && currentText() == m_settled) return;
    // One key press can finish the editing twice (the line edit and the box both report it).
    if (m_acting) return;
    m_acting = true;
    QTimer::singleShot(0, this, [this] { m_acting = false; });
    m_settled = currentText();
    emit portChosen();
}

}  // namespace platform

namespace platform {

Lamp::Lamp(QWidget* parent) : QWidget(parent) { setFixedSize(sizeHint()); }

void Lamp::setColor(TColor c) {
    if (c == m_color) return;
    m_color = c;
    update();
}

void Lamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(toQColor(m_color));
    p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

}  // namespace platform
