// What the program makes of the toolkit's own messages.
#include "app/program_entry.h"

#include <gtest/gtest.h>

// The toolkit ends the process right after saying the display is gone; only those words, as
// a warning, start the close that unkeys the radio and saves.
TEST(ToolkitMessages, OnlyTheDisplayPluginsWarningsThatTheDisplayIsGoneAreTakenAsSuch) {
    const struct {
        const char* name;
        QtMsgType type;
        const char* text;
        bool gone;
    } cases[] = {
        {"the X server ended", QtWarningMsg, "The X11 connection broke (error 1). Did the X11 server die?", true},
        {"the X connection failed", QtWarningMsg, "The X11 connection broke: I/O error (code 1)", true},
        {"the Wayland compositor ended", QtWarningMsg, "The Wayland connection broke. Did the Wayland compositor die?",
         true},
        {"another warning", QtWarningMsg, "QWidget::setMinimumSize: (TForm1) Negative sizes (-1,-1) are not possible",
         false},
        {"the words inside another warning", QtWarningMsg, "Retrying after: The X11 connection broke", false},
        {"the X11 words as a debug message", QtDebugMsg, "The X11 connection broke (error 1). Did the X11 server die?",
         false},
        {"the Wayland words as an information", QtInfoMsg,
         "The Wayland connection broke. Did the Wayland compositor die?", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saysTheDisplayIsGone(c.type, QString::fromLatin1(c.text)), c.gone) << c.name;
}
