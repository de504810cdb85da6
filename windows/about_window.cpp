#include "windows/about_window.h"

#include "windows/look/design.h"

#include <QPixmap>

namespace {

// The logo is drawn at 300 x 131 and at twice that, for screens scaled by
// more than one, where it is shown at the same size but with every pixel.
QPixmap logo(qreal devicePixelRatio)
{
    const bool doubled = devicePixelRatio > 1.0;
    QPixmap pixmap(doubled ? QStringLiteral(":/images/logo@2x.jpg") : QStringLiteral(":/images/logo.jpg"));
    pixmap.setDevicePixelRatio(doubled ? 2.0 : 1.0);
    return pixmap;
}

} // namespace

Form2::Form2(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    ui.setupUi(this);
    design::apply(this);
    ui.Picture1->setPixmap(logo(devicePixelRatioF()));
    ui.cmdExit->setFocus();
    connect(ui.cmdExit, &QPushButton::clicked, this, &QWidget::hide);
}
