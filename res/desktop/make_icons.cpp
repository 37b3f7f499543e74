// Writes the program's icon into a hicolor theme tree, FOLDER/hicolor/NxN/apps/quillmere.png, for
// every size a desktop asks for; run at build time, so the installed icons are the program's own.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

#include "dialog_templates.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons FOLDER\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder) || !application_icon_tile(size).save(folder + "/quillmere.png", "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s/quillmere.png\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
