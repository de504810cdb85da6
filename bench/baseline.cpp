// The floor: the fastest window showing one label that Qt Widgets can make,
// the size of the main window. The start-up benchmark measures the program
// against it.
//
// A top-level label, not a plain widget holding a label: one widget to
// create, polish and paint instead of two. The style is set before the
// application exists, as the program sets its own, so that Qt does not look
// through the style plugins for the desktop's. Measured on X11 against it:
// a plain widget with a child label, 1.01 to 1.11 times as long to its first
// frame; without the style set first, 1.02 to 1.04.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Required Capacity in BTU/H"));
    label.setFixedSize(435, 556);
    label.show();
    return app.exec();
}
