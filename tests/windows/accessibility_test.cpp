// What a screen reader is told about each window.
#include "calc/sheet_fields.h"
#include "windows/about_window.h"
#include "windows/help_window.h"
#include "windows/main_window.h"
#include "windows/accessibility/accessibility.h"
#include "windows/accessibility/entry_accessible.h"
#include "windows/accessibility/result_announcer.h"
#include "window_testing.h"

#include <QAccessible>
#include <QAccessibleBridge>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

using namespace testing_windows;

QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QStringLiteral("<no accessible interface>");
}

// Each control's name and role, from which Qt's bridges make what screen
// readers read: on Windows, UI Automation's name and control type (editable
// text an Edit, a radio button a RadioButton, a button a Button, static text
// a Text); on Linux, AT-SPI's. The windows themselves are read from another
// process under Wine by windows_uia_client.cpp.
struct NameRow {
    const char *window;
    const char *control;
    const char *name;
    QAccessible::Role role;
};

void PrintTo(const NameRow &row, std::ostream *os) { *os << row.window << "_" << row.control; }

class ControlNames : public testing::TestWithParam<NameRow> {};

TEST_P(ControlNames, ControlIsNamedByItsCaptionInItsRole)
{
    const NameRow &row = GetParam();
    std::unique_ptr<QWidget> window;
    for (const WindowCase &candidate : kWindows) {
        if (std::string(candidate.name) == row.window)
            window = candidate.make();
    }
    ASSERT_NE(window, nullptr);
    if (auto *form = qobject_cast<Form1 *>(window.get()))
        calculateGalleyCube(form); // the result as read after a calculation
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(child(window.get(), row.control));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), row.name);
    EXPECT_EQ(face->role(), row.role);
    EXPECT_FALSE(face->state().disabled);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlNames,
    testing::Values(NameRow{"MainWindow", "txtLength", "Average Length", QAccessible::EditableText},
                    NameRow{"MainWindow", "txtWidth", "Average Width", QAccessible::EditableText},
                    NameRow{"MainWindow", "txtHeight", "Average Height", QAccessible::EditableText},
                    NameRow{"MainWindow", "txtTempInside", "Room Temperature Desired", QAccessible::EditableText},
                    NameRow{"MainWindow", "txtTempOutside", "Maximum Outside Air Temperature",
                            QAccessible::EditableText},
                    NameRow{"MainWindow", "optPilothouse", "Pilothouse", QAccessible::RadioButton},
                    NameRow{"MainWindow", "optGalley", "Galley", QAccessible::RadioButton},
                    NameRow{"MainWindow", "optUpperDeck", "Upper Deck Area", QAccessible::RadioButton},
                    NameRow{"MainWindow", "optMidDeck", "Mid-Deck Area", QAccessible::RadioButton},
                    NameRow{"MainWindow", "optLowerDeck", "Lower Deck Area", QAccessible::RadioButton},
                    NameRow{"MainWindow", "cmdCalcLoad", "Calculate Cooling Load", QAccessible::Button},
                    NameRow{"MainWindow", "cmdReset", "Reset", QAccessible::Button},
                    NameRow{"MainWindow", "cmdAbout", "About", QAccessible::Button},
                    NameRow{"MainWindow", "cmdExit", "Exit", QAccessible::Button},
                    NameRow{"MainWindow", "cmdHelp", "Help", QAccessible::Button},
                    NameRow{"MainWindow", "lblLoad", "706", QAccessible::StaticText},
                    NameRow{"HelpWindow", "Label1", "Instructions for Program Use", QAccessible::StaticText},
                    NameRow{"HelpWindow", "cmdExit", "Close", QAccessible::Button},
                    NameRow{"AboutWindow", "Label2", "email address: sales@kestrova.example",
                            QAccessible::StaticText},
                    NameRow{"AboutWindow", "cmdExit", "Close", QAccessible::Button}),
    [](const auto &info) { return std::string(info.param.window) + "_" + info.param.control; });

TEST(Accessibility, ResultIsReadAsTheFigureWithItsMeaning)
{
    Form1 form;
    showActive(&form);
    calculateGalleyCube(&form);

    QWidget *result = child(&form, "lblLoad");
    EXPECT_EQ(accessibleText(result, QAccessible::Name), "706");
    EXPECT_EQ(accessibleText(result, QAccessible::Description), "Required Capacity in BTU/H");
}

// Orca reads an entry's value by its attribute runs: from empty ones it reads
// "2." for "22". The entries' runs must cover the whole value, whichever
// interface gives them.
TEST(Accessibility, EntryTextIsOneRunCoveringTheWholeValue)
{
    Form1 form;
    for (const char *name : {"txtTempInside", "txtTempOutside", "txtLength"}) {
        SCOPED_TRACE(name);
        auto *entry = child<QLineEdit>(&form, name);
        entry->setText(entry->text().isEmpty() ? QStringLiteral("12.5") : entry->text());
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(entry)->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->characterCount(), entry->text().size());
        EXPECT_EQ(text->text(0, text->characterCount()), entry->text());
        for (int offset = 0; offset < text->characterCount(); ++offset) {
            int start = -1, end = -1;
            text->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0) << "at " << offset;
            EXPECT_EQ(end, entry->text().size()) << "at " << offset;
        }
    }
}

// The entries' own interface is a workaround for Qt's, which reports empty
// attribute runs: it must go once Qt's own reports whole runs.
TEST(Accessibility, EntriesOwnInterfaceIsUsedOnlyWhileQtsOwnFallsShort)
{
    if (!kEntriesNeedOwnInterface)
        GTEST_SKIP() << "Qt " << qVersion() << " gives the entries its own interface";
    accessibility::removeInterfaces();
    QLineEdit entry(QStringLiteral("22"));
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&entry)->textInterface();
    accessibility::installInterfaces();
    ASSERT_NE(text, nullptr);
    int start = -1, end = -1;
    text->attributes(1, &start, &end);
    EXPECT_EQ(end - start, 0) << "Qt " << qVersion() << "'s own line-edit interface now reports the run " << start
                              << "-" << end << ": the entries' own interface is no longer needed";
}

// Each command, and what a screen reader is told after it.
struct Command {
    const char *length;
    const char *button;
    const char *heard;
};

const Command kCommands[] = {
    {"1", "cmdCalcLoad", "Required Capacity in BTU/H: 706"},
    {"1E300", "cmdCalcLoad", "Required Capacity in BTU/H: Overflow"},
    {"1", "cmdReset", "Required Capacity in BTU/H: blank"},
};

void enterGalleyCube(Form1 *form, const char *length)
{
    for (const char *name : {"txtLength", "txtWidth", "txtHeight"})
        child<QLineEdit>(form, name)->setText(length);
    click(child(form, "optGalley"));
}

// After each command the announcer carries the result to a screen reader
// (Orca's own speech of it is tested in screen_reader/orca_test.py), and the
// focus stays on the button.
TEST(Accessibility, CalculateAndResetAnnounceTheResultAndKeepTheFocus)
{
    Form1 form;
    showActive(&form);
    auto *announcer = form.findChild<ResultAnnouncer *>();
    ASSERT_NE(announcer, nullptr);
    QAccessibleInterface *notification = QAccessible::queryAccessibleInterface(announcer);
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->role(), QAccessible::Notification);
    EXPECT_EQ(notification->parent()->object(), &form);

    for (const Command &command : kCommands) {
        SCOPED_TRACE(command.heard);
        enterGalleyCube(&form, command.length);
        QWidget *button = child(&form, command.button);
        click(button);
        EXPECT_EQ(notification->text(QAccessible::Name), command.heard);
        EXPECT_EQ(QApplication::focusWidget(), button);
    }
}

// What UI Automation's Value pattern and AT-SPI's text read: the whole entry.
TEST(Accessibility, EntriesGiveTheirWholeValue)
{
    Form1 form;
    child<QLineEdit>(&form, "txtLength")->setText("12.5");
    for (const auto &[name, value] : {std::pair{"txtLength", "12.5"}, std::pair{"txtTempInside", "22"},
                                      std::pair{"txtTempOutside", "35"}}) {
        QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(child(&form, name));
        EXPECT_EQ(entry->role(), QAccessible::EditableText) << name;
        EXPECT_EQ(entry->text(QAccessible::Value), value) << name;
    }
}

// The room types as a screen reader sees them: radio buttons, the one
// chosen (with the arrow keys here) checked, the others not.
TEST(Accessibility, OptionsReportWhetherTheyAreChosen)
{
    Form1 form;
    showActive(&form);
    for (const sheet_fields::Room &row : sheet_fields::kRooms) {
        const char *room = row.control;
        QAccessibleInterface *option = QAccessible::queryAccessibleInterface(child(&form, room));
        EXPECT_EQ(option->role(), QAccessible::RadioButton) << room;
        EXPECT_TRUE(option->state().checkable) << room;
        EXPECT_FALSE(option->state().checked) << room;
    }
    child(&form, "optPilothouse")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    for (const sheet_fields::Room &row : sheet_fields::kRooms) {
        const char *room = row.control;
        QAccessibleInterface *option = QAccessible::queryAccessibleInterface(child(&form, room));
        EXPECT_EQ(bool(option->state().checked), room == std::string("optGalley")) << room;
        EXPECT_EQ(bool(option->state().focused), room == std::string("optGalley")) << room;
    }
}

// What the platform's bridge is handed after each command, with the same
// words on every Qt: from Qt 6.8, Qt's own announcement, polite; before, on
// Windows a value change carrying the words, which Qt 6.4's UI Automation
// bridge raises as a notification, elsewhere the notification object shown,
// named with them. Exactly one per command: a second would be spoken twice.
struct Announced {
    QAccessible::Event type;
    QString words;
    QString politeness; // Qt's announcements only
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
constexpr QAccessible::Event kAnnouncementType = QAccessible::Announcement;
constexpr const char *kPoliteness = "polite";
#elif defined(Q_OS_WIN)
constexpr QAccessible::Event kAnnouncementType = QAccessible::ValueChanged;
constexpr const char *kPoliteness = "";
#else
constexpr QAccessible::Event kAnnouncementType = QAccessible::ObjectShow;
constexpr const char *kPoliteness = "";
#endif

QList<Announced> &announced()
{
    static QList<Announced> events;
    return events;
}

void recordAnnouncement(QAccessibleEvent *event)
{
    if (!qobject_cast<ResultAnnouncer *>(event->object()))
        return;
    Announced heard{event->type(), {}, {}};
    switch (event->type()) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    case QAccessible::Announcement: {
        auto *announcement = static_cast<QAccessibleAnnouncementEvent *>(event);
        heard.words = announcement->message();
        heard.politeness = announcement->politeness() == QAccessible::AnnouncementPoliteness::Polite
                               ? QStringLiteral("polite")
                               : QStringLiteral("assertive");
        break;
    }
#endif
    case QAccessible::ValueChanged:
        heard.words = static_cast<QAccessibleValueChangeEvent *>(event)->value().toString();
        break;
    default:
        if (QAccessibleInterface *face = event->accessibleInterface())
            heard.words = face->text(QAccessible::Name);
    }
    announced().append(heard);
}

// The platform's bridge takes events only while a screen reader may be
// listening: on Windows, once a client has asked a window for its UI
// Automation root; on Linux, with the accessibility bus up and enabled.
// Offscreen, the recording bridge below takes them all.
bool bridgeListens(QWidget *window)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
#ifdef Q_OS_WIN
    constexpr LPARAM uiaRootObjectId = -25; // UiaRootObjectId
    SendMessageW(reinterpret_cast<HWND>(window->winId()), WM_GETOBJECT, 0, uiaRootObjectId);
#else
    Q_UNUSED(window);
#endif
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
}

TEST(AccessibilityEvents, EachCommandAnnouncesTheResultOnce)
{
    Form1 form;
    showActive(&form);
    if (!bridgeListens(&form)) {
        if (qEnvironmentVariableIntValue("OMBRIX_EXPECT_ACCESSIBILITY"))
            FAIL() << "the platform's accessibility bridge never became active";
        GTEST_SKIP() << "no screen reader's bus on this desktop";
    }
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(recordAnnouncement);
    for (const Command &command : kCommands) {
        SCOPED_TRACE(command.heard);
        enterGalleyCube(&form, command.length);
        announced().clear();
        click(child(&form, command.button));
        ASSERT_EQ(announced().size(), 1);
        EXPECT_EQ(announced().first().type, kAnnouncementType);
        EXPECT_EQ(announced().first().words, command.heard);
        EXPECT_EQ(announced().first().politeness, kPoliteness);
    }
    QAccessible::installUpdateHandler(previous);
}

TEST(Accessibility, HelpAndAboutAreDialogs)
{
    OmbrixHelp help;
    Form2 about;
    for (QWidget *window : {static_cast<QWidget *>(&help), static_cast<QWidget *>(&about)})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::Dialog)
            << qPrintable(window->objectName());
}

TEST(Accessibility, HelpAndAboutTextsAreRead)
{
    OmbrixHelp help;
    for (QLabel *label : help.findChildren<QLabel *>())
        EXPECT_EQ(accessibleText(label, QAccessible::Name), label->text()) << qPrintable(label->objectName());

    Form2 about;
    // Three words, so that a screen reader counts it as a text of the dialog.
    EXPECT_EQ(accessibleText(child(&about, "Label2"), QAccessible::Name), "email address: sales@kestrova.example");
    EXPECT_TRUE(accessibleText(child(&about, "Label1"), QAccessible::Name).startsWith("Kestrova Cooling"));
    EXPECT_EQ(accessibleText(child(&about, "Picture1"), QAccessible::Name), "Kestrova logo");
    EXPECT_EQ(accessibleText(child(&about, "cmdExit"), QAccessible::Name), "Close");
}

} // namespace

// Offscreen there is no screen reader's bridge, and Qt 6.4 calls an update
// handler only while one is active; but Qt's plain platform accessibility,
// which the offscreen platform has, hands every event to the bridges that
// plugins add. This one, built into the tests, hands them to the recorder,
// so that what a screen reader's bridge would be handed is checked on every
// Qt the package is built with, headless.
class RecordingBridge : public QAccessibleBridge
{
public:
    void setRootObject(QAccessibleInterface *) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent *event) override { recordAnnouncement(event); }
};

class RecordingBridgePlugin : public QAccessibleBridgePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "recording_bridge.json")

public:
    QAccessibleBridge *create(const QString &) override { return new RecordingBridge; }
};

Q_IMPORT_PLUGIN(RecordingBridgePlugin)

#include "accessibility_test.moc"
