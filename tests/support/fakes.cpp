/*
 * Modal dialogs answered without a modal loop, and a start-up message that also asks the program
 * to quit.
 */
#include "support/fakes.h"

#include "platform/quit_signals.h"

#include <QDialog>

namespace testsupport {

int RecordingDialogs::execModal(QDialog& dialog) {
    modalDialogs << &dialog;
    dialog.show();
    const int result = answerModal ? answerModal(dialog) : int(QDialog::Rejected);
    dialog.hide();
    // Stored in the dialog too, so code reading dialog.result() sees the same answer.
    dialog.setResult(result);
    return result;
}

void QuittingDialogs::showMessage(const QString& text) {
    RecordingDialogs::showMessage(text);
    platform::requestQuit();
}

}  // namespace testsupport
