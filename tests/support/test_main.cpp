#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    // Window tests run without a display, on a screen the size of an ordinary desktop: the
    // offscreen platform's own (800 x 800) is smaller than the main window, which would be
    // moved and cut to it whenever its stored place and size are restored.
    QTemporaryDir screenDir;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString config = screenDir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    }
    // No test may reach a real tile server: the map's requests go to a closed local port
    // unless a test serves tiles itself, and its cache stays out of the user's.
    qputenv("VEXO_MAP_TILE_BASE", "http://127.0.0.1:1");
    // Likewise the call-sign services: a test that forgets its fixture gets a refused connection.
    qputenv("VEXO_HAMDB_BASE", "http://127.0.0.1:1");
    qputenv("VEXO_QRZ_BASE", "http://127.0.0.1:1");
    qputenv("VEXO_POTA_BASE", "http://127.0.0.1:1");
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
