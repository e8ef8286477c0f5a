#include "MovaraApplication.h"

#include <QApplication>
#include <QMainWindow>

namespace movara {

int runMovara(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Movara"));
    QCoreApplication::setApplicationName(QStringLiteral("Movara"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Movara"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}

} // namespace movara
