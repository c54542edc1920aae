#include "platform/exception_guard.h"
#include "support/fakes.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(ExceptionGuard, EscapedExceptionIsShownAndTheSignalSourceLivesOn) {
    auto dialogs = std::make_shared<testsupport::RecordingDialogs>();
    platform::services().dialogs = dialogs;
    QLineEdit edit;
    int calls = 0;
    platform::connectGuarded(&edit, &QLineEdit::textChanged, &edit, [&](const QString&) {
        if (++calls == 1) throw std::runtime_error("Not a valid Integer");
        throw 42;  // no message: shown with an empty one
    });
    edit.setText("a");
    edit.setText("b");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dialogs->exceptions, QStringList({"Not a valid Integer", ""}));
    platform::resetServices();
}
