#pragma once

#include <QProxyStyle>

// Fusion, with frames drawn as the design draws them: a plain etched
// rectangle over the whole frame, its top line running through the middle of
// the caption, which sits near the left on the window's background. Drawing
// it here also spares Fusion's frame image, whose loading would make Qt load
// every image plugin before the first window.
class FrameStyle : public QProxyStyle
{
public:
    FrameStyle();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override;
};
