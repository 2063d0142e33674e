// The yardstick of the start-up benchmark: a bare Qt Widgets window, the size
// of the viewer's strip, shown the plainest way. Run by bench_startup; it
// reports its first map (FirstMap.h) and ends.
#include "FirstMap.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    FirstMap::stage("main");
    QApplication app(argc, argv);
    FirstMap::watch();
    FirstMap::stage("application object");
    QWidget window;
    window.resize(599, 94);
    window.show();
    return app.exec();
}
