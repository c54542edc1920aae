#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVector>
#include <QWidget>
#include <initializer_list>

namespace platform {

// A colour as the front panel keeps it: 0x00BBGGRR. Toggle buttons hold their state in it.
using TColor = quint32;
namespace colors {
constexpr TColor Gray = 0x808080;
constexpr TColor Green = 0x008000;
constexpr TColor Magenta = 0xFF00FF;
constexpr TColor Red = 0x0000FF;
constexpr TColor Lime = 0x00FF00;
constexpr TColor Aqua = 0xFFFF00;
constexpr TColor White = 0xFFFFFF;
}  // namespace colors
QColor toQColor(TColor c);

// A push button whose state is its colour; handlers read the colour to choose the command.
class ToggleButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(quint32 color READ color WRITE setColor)
public:
    explicit ToggleButton(const QString& caption, QWidget* parent = nullptr);
    TColor color() const { return m_color; }
    // Replies set colours many times a second: a repaint, never a style sheet.
    void setColor(TColor c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TColor m_color = colors::Gray;
};

// A round lamp whose colour is its state (the GPS lamp blinks green or red per sentence).
class Lamp : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint32 color READ color WRITE setColor)
public:
    explicit Lamp(QWidget* parent = nullptr);
    TColor color() const { return m_color; }
    void setColor(TColor c);
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TColor m_color = colors::White;
};

// Shows or hides controls that belong together.
void setVisibleAll(std::initializer_list<QWidget*> widgets, bool visible);

// Keeps `caption` shown exactly while `control` is: for a caption that the layout adds to a
// control whose visibility the radio's replies switch, so no caption stands beside nothing.
void captionFollowsVisibility(QWidget* caption, QWidget* control);

// The text colour of a label (the VFO labels carry state in it).
void setTextColor(QWidget* w, TColor c);
TColor textColor(const QWidget* w);

// One panel of a status bar. When the bar has less room for it than its text needs, the
// middle of the text gives way ("..."), so both ends stay in sight: a long port path must
// not push the port's state ("Active") out of the panel. The whole text is its tool tip.
class StatusPanel : public QLabel {
    Q_OBJECT
public:
    StatusPanel(const QString& text, QWidget* parent = nullptr);
    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    // The room the whole text would take.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int textIndent() const;
    void showFittingText();
    QString m_fullText;
};

// The main window's status bar with its fixed panels, addressed by index.
class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit PanelStatusBar(QWidget* parent = nullptr);
    void addPanel(const QString& text, int width);
    void setPanelText(int index, const QString& text);
    // The panel's whole text, whatever of it fits on screen.
    QString panelText(int index) const;
    const StatusPanel* panel(int index) const { return m_panels.value(index); }
    int panelCount() const { return m_panels.size(); }

private:
    QVector<StatusPanel*> m_panels;
};

// An editable port-name box. Its choice is made when the user picks an entry or finishes
// typing (Enter, or leaving the field); half-typed names such as "/dev/ttyUSB1" on the way
// to "/dev/ttyUSB10" are never acted on.
class PortNameCombo : public QComboBox {
    Q_OBJECT
public:
    explicit PortNameCombo(QWidget* parent = nullptr);
    // Sets the text from code; it counts as settled, so leaving the field does not act on it.
    void setPortText(const QString& text);
    // Replaces the list of names, keeping the text in the box.
    void setPortList(const QStringList& names);
    void showPopup() override;

signals:
    void aboutToDropDown();
    void portChosen();

private:
    void finishTyping();
    QString m_settled;
    bool m_acting = false;
};

}  // namespace platform
