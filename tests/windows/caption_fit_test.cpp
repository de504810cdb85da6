// Every caption of every window must fit its box in the fonts the program
// really gets: no clipping, no running into the next control, and no wrapping
// where the box holds a single line. Run also with decoy fonts installed
// under every family name the program might otherwise take from the system.
#include "windows/about_window.h"
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "window_testing.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <memory>

namespace {

using namespace testing_windows;

// Where a control's caption is laid out, and the caption.
struct CaptionBox {
    QRectF box;
    QString text;
    bool wraps;
};

CaptionBox captionBox(const QWidget *widget)
{
    if (auto label = qobject_cast<const QLabel *>(widget))
        return {label->contentsRect(), label->text(), label->wordWrap()};
    if (auto box = qobject_cast<const QGroupBox *>(widget)) {
        // The caption stands in a gap in the top line, indented from both corners.
        return {QRectF(widget->rect()).adjusted(8, 0, -8, 0), box->title(), false};
    }
    if (auto button = qobject_cast<const QAbstractButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<const QRadioButton *>(button) != nullptr;
        const QRect contents = widget->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents, &option, widget);
        return {contents, button->text(), false};
    }
    return {};
}

void expectCaptionFits(const QWidget *widget, const QString &text)
{
    const CaptionBox caption = captionBox(widget);
    const QFontMetricsF metrics(widget->font());
    const int flags = caption.wraps ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, caption.box.width(), 1e6), flags, text);
    EXPECT_LE(needed.width(), caption.box.width())
        << qPrintable(widget->objectName()) << " \"" << qPrintable(text) << "\" is clipped at the side";
    EXPECT_LE(needed.height(), caption.box.height())
        << qPrintable(widget->objectName()) << " \"" << qPrintable(text) << "\" needs more lines than it has";
}

class CaptionFit : public testing::TestWithParam<WindowCase> {};

TEST_P(CaptionFit, EveryCaptionFitsItsBox)
{
    const std::unique_ptr<QWidget> window = GetParam().make();
    int checked = 0;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        const CaptionBox caption = captionBox(widget);
        if (caption.text.trimmed().isEmpty())
            continue;
        SCOPED_TRACE(widget->objectName().toStdString());
        expectCaptionFits(widget, caption.text);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    AllWindows, CaptionFit,
    testing::ValuesIn(kWindows), windowName);

TEST(CaptionFit, LongestResultsFitTheResultField)
{
    Form1 form;
    const QWidget *result = child(&form, "lblLoad");
    for (const char *text : {"Overflow", "-999999999999999"}) {
        SCOPED_TRACE(text);
        expectCaptionFits(result, QString::fromLatin1(text));
    }
}

} // namespace
