#include "windows/help_window.h"

#include "windows/look/design.h"

OmbrixHelp::OmbrixHelp(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    ui.setupUi(this);
    design::apply(this);
    // Closed by its button or its frame, the window is gone; the next Help
    // builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    ui.cmdExit->setFocus();
    connect(ui.cmdExit, &QPushButton::clicked, this, &QWidget::close);
}
