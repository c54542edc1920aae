#include "platform/alert_tone_module.h"

#include "platform/services.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <cstdio>

namespace platform {

AlertToneFunction loadAlertToneModule(const QString& folder, QString* error) {
    QLibrary module(QDir(folder).filePath(QString::fromLatin1(kAlertToneModuleName)));
    // Never unloaded: a tone may still be sounding on the module's thread at exit.
    module.setLoadHints(QLibrary::PreventUnloadHint);
    auto play = reinterpret_cast<AlertToneFunction>(module.resolve(kAlertToneSymbol));
    if (!play && error) *error = module.errorString();
    return play;
}

void playAlertTone(int frequencyHz, int durationMs) {
    static bool tried = false;
    static AlertToneFunction play = nullptr;
    if (!tried) {
        tried = true;
        QString error;
        play = loadAlertToneModule(QCoreApplication::applicationDirPath(), &error);
        // Said once; every alert still rings the bell.
        if (!play) std::fprintf(stderr, "Alert tone: no sound module, the bell rings instead: %s\n", qPrintable(error));
    }
    if (play)
        play(frequencyHz, durationMs);
    else
        services().bell();
}

}  // namespace platform
