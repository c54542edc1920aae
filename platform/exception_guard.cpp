#include "platform/exception_guard.h"

#include "platform/services.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGuard, "vexo.platform.guard")

namespace platform {

void reportEscapedException(const QString& message) {
    qCWarning(lcGuard) << "exception reached an event handler's guard:" << message;
    services().dialogs->showException(message);
}

}  // namespace platform
