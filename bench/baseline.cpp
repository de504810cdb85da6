// The least a Qt Widgets program can do to show a window like the main
// window: one of the same size holding one label. The start-up benchmark
// measures the program against it.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(435, 556);
    QLabel label(QStringLiteral("Required Capacity in BTU/H"), &window);
    label.move(112, 344);
    window.show();
    return app.exec();
}
