// What a real desktop does to the windows: a compositor or window manager
// maximizing them, showing them full screen, minimizing and restoring them;
// a dark desktop theme; a window manager rounding their sizes on a screen
// scaled by a fraction. These tests run offscreen with the rest, and again
// under weston, under Xvfb with a window manager at several scales, and
// under dark desktop themes (see CMakeLists.txt).
#include "calc/calc_sheet.h"
#include "windows/about_window.h"
#include "windows/look/design.h"
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "window_testing.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <QtMath>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <memory>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef OMBRIX_TESTS_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

namespace {

using namespace testing_windows;

// Where each control sits, to see that nothing moves when the window does.
QList<QRect> controlGeometries(const QWidget *window)
{
    QList<QRect> geometries;
    for (const QWidget *widget : window->findChildren<QWidget *>())
        geometries.append(widget->geometry());
    return geometries;
}

bool waitForState(QWidget *window, Qt::WindowStates state)
{
    return QTest::qWaitFor([&] { return window->windowState() == state; }, 5000);
}

// The size of the window as the window system has it, in device pixels,
// where it can be asked apart from Qt: the X server's.
std::optional<QSize> nativeSize(QWidget *window)
{
#ifdef OMBRIX_TESTS_XCB
    if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection()) {
        xcb_connection_t *connection = x11->connection();
        const xcb_get_geometry_cookie_t cookie = xcb_get_geometry(connection, xcb_window_t(window->winId()));
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
            xcb_get_geometry_reply(connection, cookie, nullptr), &std::free);
        if (reply)
            return QSize(reply->width, reply->height);
    }
#else
    Q_UNUSED(window);
#endif
    return std::nullopt;
}

// Whether the window's size is the one the window system gave it, where
// that can be asked (the X server; a window manager may round it to its
// steps); elsewhere, true.
bool tookNativeSize(QWidget *window)
{
    const std::optional<QSize> given = nativeSize(window);
    if (!given)
        return true;
    const QSize taken = window->size() * window->devicePixelRatio();
    return std::abs(taken.width() - given->width()) <= 1 && std::abs(taken.height() - given->height()) <= 1;
}

bool waitForNativeSize(QWidget *window)
{
    return QTest::qWaitFor([&] { return tookNativeSize(window); }, 5000);
}

// The desktop gives the size after the state. Maximized or full screen, a
// window that can be resized is given a new size (the screen's, its work
// area's), and has it once Qt has it as the window system does; a window of
// fixed size keeps its own (an X11 window manager offers it no maximize).
// Back to normal, the window has its designed size. Minimized, no size is
// given. False when the desktop did not answer in 5 s.
bool waitForAnswer(QWidget *window, Qt::WindowState state, QSize before, QSize designSize)
{
    return QTest::qWaitFor([&] {
        if (state == Qt::WindowNoState && window->size() != designSize)
            return false;
        const bool fixed = window->minimumSize() == window->maximumSize();
        if ((state == Qt::WindowMaximized || state == Qt::WindowFullScreen) && !fixed && window->size() == before)
            return false;
        return tookNativeSize(window);
    }, 5000);
}

// The window painted at the size it has, and what it painted is on the
// screen (the X server has the backing store's flush before any later
// request, such as reading the screen back).
class PaintedAtItsSize : public QObject
{
public:
    explicit PaintedAtItsSize(QWidget *window) : window(window) { window->installEventFilter(this); }
    bool wait()
    {
        return QTest::qWaitFor([&] { return painted == window->size() && tookNativeSize(window); }, 5000);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Paint)
            painted = window->size();
        return false;
    }

private:
    QWidget *window;
    QSize painted;
};

// --- Requests from the desktop ---------------------------------------------

struct Imposed {
    const char *name;
    void (QWidget::*show)();
    Qt::WindowState state;
};

void PrintTo(const Imposed &row, std::ostream *os) { *os << row.name; }

class DesktopRequests : public testing::TestWithParam<std::tuple<WindowCase, Imposed>> {};

// Maximized or full screen, a window takes the size it is given (a Wayland
// compositor ends the program otherwise) and leaves its contents where the
// design puts them; back to normal it has its designed size again, and the
// main window is fixed again so its edges cannot be dragged.
TEST_P(DesktopRequests, WindowTakesTheSizeKeepsItsContentsAndComesBack)
{
    const auto &[windowCase, imposed] = GetParam();
    const std::unique_ptr<QWidget> window = windowCase.make();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(waitForNativeSize(window.get()));
    const QSize designSize = window->size();
    const QSize designMinimum = window->minimumSize();
    const QSize designMaximum = window->maximumSize();
    const QList<QRect> designLayout = controlGeometries(window.get());

    (window.get()->*imposed.show)();
    ASSERT_TRUE(waitForState(window.get(), imposed.state));
    // Where the window system gives no size, or another than the window
    // takes, the checks below say so.
    waitForAnswer(window.get(), imposed.state, designSize, designSize);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controlGeometries(window.get()), designLayout);
    // What the window system gave is what the window has: its own size where
    // the window manager offers a fixed window no maximize, else the screen.
    // (A Wayland compositor checks this itself, and ends a program that
    // does not take the size it gives.)
    if (const std::optional<QSize> given = nativeSize(window.get())) {
        const QSize taken = window->size() * window->devicePixelRatio();
        EXPECT_LE(std::abs(taken.width() - given->width()), 1) << "given " << given->width() << " wide, took " << taken.width();
        EXPECT_LE(std::abs(taken.height() - given->height()), 1) << "given " << given->height() << " high, took " << taken.height();
    }

    window->showNormal();
    ASSERT_TRUE(waitForState(window.get(), Qt::WindowNoState));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == designSize; }, 5000))
        << "back to " << window->width() << "x" << window->height();
    EXPECT_EQ(window->minimumSize(), designMinimum);
    EXPECT_EQ(window->maximumSize(), designMaximum);
    EXPECT_EQ(controlGeometries(window.get()), designLayout);
}

const Imposed kImposed[] = {
    {"Maximized", &QWidget::showMaximized, Qt::WindowMaximized},
    {"FullScreen", &QWidget::showFullScreen, Qt::WindowFullScreen},
};

INSTANTIATE_TEST_SUITE_P(
    EveryWindow, DesktopRequests, testing::Combine(testing::ValuesIn(kWindows), testing::ValuesIn(kImposed)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// Whether the window system takes one state after another. Wine (8.0, under
// openbox) does not: a minimized window stays minimized, and a window
// maximized and restored does not go full screen, whatever Qt asks next, so
// Qt's state falls back to the one Wine keeps. Each state alone is checked
// for every window above. Windows and the Linux desktops take them all.
bool takesStatesInTurn()
{
#ifdef Q_OS_WIN
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
#else
    return true;
#endif
}

// Maximized, minimized and full screen, and brought back: the main window
// still calculates, and is fixed at its size at the end.
TEST(DesktopRequests, MainWindowStillCalculatesAfterEveryRequest)
{
    Form1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(waitForNativeSize(&form));
    const QSize designSize = form.size();
    std::vector<std::pair<void (QWidget::*)(), Qt::WindowState>> requests = {
        {&QWidget::showMaximized, Qt::WindowMaximized}, {&QWidget::showNormal, Qt::WindowNoState},
        {&QWidget::showMinimized, Qt::WindowMinimized}, {&QWidget::showFullScreen, Qt::WindowFullScreen},
        {&QWidget::showNormal, Qt::WindowNoState}};
    if (!takesStatesInTurn())
        requests.resize(2);
    for (const auto &[request, state] : requests) {
        const QSize before = form.size();
        (form.*request)();
        ASSERT_TRUE(waitForState(&form, state)) << "asked for " << state << ", has " << form.windowState() << " (was " << before.width() << "x" << before.height() << ")";
        ASSERT_TRUE(waitForAnswer(&form, state, before, designSize))
            << "after state " << state << ": " << form.width() << "x" << form.height();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.size() == designSize; }, 5000));
    EXPECT_EQ(form.maximumSize(), designSize);

    for (const auto &[name, text] : {std::pair{"txtLength", "1"}, {"txtWidth", "1"}, {"txtHeight", "1"}})
        child<QLineEdit>(&form, name)->setText(QString::fromLatin1(text));
    child<QRadioButton>(&form, "optGalley")->click();
    child<QPushButton>(&form, "cmdCalcLoad")->click();
    EXPECT_EQ(child<QLabel>(&form, "lblLoad")->text(), "706");
}

// --- Desktop themes ----------------------------------------------------------

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The roles a control's text is drawn in, and on.
struct TextRoles {
    QPalette::ColorRole text, back;
};

std::optional<TextRoles> textRoles(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget))
        return TextRoles{QPalette::Text, QPalette::Base};
    if (qobject_cast<const QPushButton *>(widget))
        return TextRoles{QPalette::ButtonText, QPalette::Button};
    if (qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget)
        || qobject_cast<const QGroupBox *>(widget))
        return TextRoles{QPalette::WindowText, QPalette::Window};
    return std::nullopt;
}

class DesktopTheme : public testing::TestWithParam<WindowCase> {};

// The program draws its windows in its own light palette, so every text
// keeps at least the 4.5:1 contrast of WCAG's level AA, on the window and on
// the designed back colours, whatever the desktop's theme.
TEST_P(DesktopTheme, EveryTextIsLegibleOnItsBackground)
{
    const std::unique_ptr<QWidget> window = GetParam().make();
    // The result field as it shows a figure, on yellow.
    if (auto *form = qobject_cast<Form1 *>(window.get())) {
        child<QLineEdit>(form, "txtLength")->setText("1");
        child<QPushButton>(form, "cmdCalcLoad")->click();
    }
    int checked = 0;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        const std::optional<TextRoles> roles = textRoles(widget);
        if (!roles)
            continue;
        const QPalette &palette = widget->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor text = palette.color(group, roles->text);
            const QColor back = palette.color(group, roles->back);
            EXPECT_GE(contrast(text, back), 4.5)
                << qPrintable(widget->objectName()) << ": " << qPrintable(text.name()) << " on " << qPrintable(back.name());
        }
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

// What the screen shows, not only what the palette says: the window's own
// colour and the designed back colours of the entries and the result.
TEST_P(DesktopTheme, DesignedColoursArePainted)
{
    const std::unique_ptr<QWidget> window = GetParam().make();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QImage image = window->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const auto pixelAt = [&](const QPoint &point) { return QColor(image.pixel((QPointF(point) * scale).toPoint())); };
    EXPECT_EQ(pixelAt(QPoint(2, window->height() - 3)), QColor(0xef, 0xef, 0xef)) << "the window's colour";

    if (!qobject_cast<Form1 *>(window.get()))
        return;
    const std::pair<const char *, QColor> designed[] = {
        {"txtTempInside", design::toQColor(0x00FFFF80)},
        {"txtTempOutside", design::toQColor(0x008080FF)},
        {"lblLoad", design::toQColor(calc::kWhite)},
        {"txtLength", Qt::white},
    };
    for (const auto &[name, colour] : designed) {
        const QWidget *control = child(window.get(), name);
        // Inside the frame, left of any centred text.
        const QPoint inside = control->mapTo(window.get(), QPoint(5, control->height() / 2));
        EXPECT_EQ(pixelAt(inside).name(), colour.name()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, DesktopTheme, testing::ValuesIn(kWindows), windowName);

// A dark-theme run must really have a dark desktop under it, or it proves
// nothing.
TEST(DesktopTheme, RunsOnTheDesktopItWasAskedFor)
{
    const QByteArray expected = qgetenv("OMBRIX_EXPECT_DESKTOP");
    if (expected.isEmpty())
        GTEST_SKIP() << "no particular desktop asked for";
    const QColor desktopWindow = desktopPalette().color(QPalette::Window);
    if (expected == "dark") {
        EXPECT_LT(desktopWindow.lightness(), 128) << qPrintable(desktopWindow.name());
    }
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xef, 0xef, 0xef));
}

// --- Scaled screens --------------------------------------------------------

// A run at a given display scale proves nothing unless Qt took it: the
// scale, in thousandths, that the run was set up with.
TEST(ScreenScale, IsTheOneTheDesktopWasSetTo)
{
    Form1 form;
    showActive(&form);
    const qreal scale = form.windowHandle()->devicePixelRatio();
    std::cout << "devicePixelRatio " << scale << '\n';
    RecordProperty("devicePixelRatio", std::to_string(scale));
    const QByteArray expected = qgetenv("OMBRIX_EXPECT_SCALE");
    if (expected.isEmpty())
        GTEST_SKIP() << "no particular scale asked for";
    EXPECT_DOUBLE_EQ(scale, expected.toInt() / 1000.0);
    // The window covers the design's size in device pixels, scaled.
    EXPECT_EQ(form.grab().size(), (QSizeF(435, 556) * scale).toSize());
}

// Whether every pixel of a row (or, across, a column) is black.
bool lineIsBlack(const QImage &image, int index, Qt::Orientation orientation)
{
    const bool row = orientation == Qt::Horizontal;
    for (int i = 0; i < (row ? image.width() : image.height()); ++i)
        if (image.pixel(row ? i : index, row ? index : i) != 0xff000000)
            return false;
    return true;
}

class WindowPaint : public testing::TestWithParam<WindowCase> {};

// The window as the screen shows it, every device pixel of it: a window
// manager rounding the size Qt asked for must not leave an edge unpainted.
TEST_P(WindowPaint, NoRowOrColumnIsLeftUnpainted)
{
    // Wayland lets no client read the screen, and sizes windows as asked.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        GTEST_SKIP() << "no screen to read";
    const std::unique_ptr<QWidget> window = GetParam().make();
    PaintedAtItsSize painted(window.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(painted.wait());
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    ASSERT_FALSE(shown.isNull());
    for (int edge = 0; edge < 2; ++edge) {
        const int bottom = shown.height() - 1 - edge, right = shown.width() - 1 - edge;
        EXPECT_FALSE(lineIsBlack(shown, edge, Qt::Horizontal)) << "row " << edge;
        EXPECT_FALSE(lineIsBlack(shown, bottom, Qt::Horizontal)) << "row " << bottom;
        EXPECT_FALSE(lineIsBlack(shown, edge, Qt::Vertical)) << "column " << edge;
        EXPECT_FALSE(lineIsBlack(shown, right, Qt::Vertical)) << "column " << right;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowPaint, testing::ValuesIn(kWindows), windowName);

// Along a line of the window, given in device-independent pixels, whether
// every device pixel across it has a pixel of the line's colour: on a screen
// scaled by a fraction, a line must not break into dashes or vanish.
struct LineCheck {
    QImage image;
    qreal scale;

    template <typename IsLine>
    std::optional<int> firstGap(QPoint from, QPoint to, int width, IsLine isLine) const
    {
        const bool across = from.y() == to.y(); // a horizontal line
        const int start = qCeil((across ? from.x() : from.y()) * scale);
        const int end = qFloor((across ? to.x() : to.y()) * scale);
        const int low = qFloor((across ? from.y() : from.x()) * scale);
        const int high = qCeil(((across ? from.y() : from.x()) + width) * scale);
        for (int along = start; along < end; ++along) {
            bool found = false;
            for (int side = low; side < high && !found; ++side)
                found = isLine(QColor(across ? image.pixel(along, side) : image.pixel(side, along)));
            if (!found)
                return along;
        }
        return std::nullopt;
    }
};

TEST(WindowPaint, BlueLinesAndFrameLinesAreDrawnWhole)
{
    Form1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(waitForNativeSize(&form));
    // Drawn as Qt draws it for the screen, in device pixels.
    const LineCheck shown{form.grab().toImage(), form.windowHandle()->devicePixelRatio()};
    ASSERT_EQ(shown.image.size(), (QSizeF(435, 556) * shown.scale).toSize());

    const auto blue = [](const QColor &c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; };
    for (const char *name : {"Line1", "Line2", "Line3", "Line4"}) {
        const QRect line = child(&form, name)->geometry();
        const bool across = line.width() > line.height();
        const QPoint to = across ? QPoint(line.right(), line.top()) : QPoint(line.left(), line.bottom());
        const std::optional<int> gap = shown.firstGap(line.topLeft(), to, 2, blue);
        EXPECT_FALSE(gap) << name << " is broken at device pixel " << *gap;
    }

    // A frame's outer line is drawn in the palette's dark colour.
    const auto dark = [](const QColor &c) { return c.lightness() < 200; };
    for (const QGroupBox *frame : form.findChildren<QGroupBox *>()) {
        const QRect box = frame->geometry();
        const int top = box.top() + frame->fontMetrics().height() / 2;
        const int left = box.left(), right = box.right() - 1, bottom = box.bottom() - 1;
        const struct {
            const char *edge;
            QPoint from, to;
        } edges[] = {{"left", {left, top + 2}, {left, bottom - 1}},
                     {"right", {right, top + 2}, {right, bottom - 1}},
                     {"bottom", {left + 2, bottom}, {right - 1, bottom}}};
        for (const auto &edge : edges) {
            const std::optional<int> gap = shown.firstGap(edge.from, edge.to, 1, dark);
            EXPECT_FALSE(gap) << qPrintable(frame->objectName()) << "'s " << edge.edge
                              << " line is broken at device pixel " << *gap;
        }
    }
}

} // namespace
