#include "windows/main_window.h"

#include "calc/calc_load.h"
#include "calc/sheet_fields.h"
#include "windows/about_window.h"
#include "windows/look/design.h"
#include "windows/look/design_size.h"
#include "windows/help_window.h"
#include "windows/accessibility/option_group_keys.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace {

using calc::CalcSheet;

// A control of the form by the name the sheet's field is bound to.
template <typename Control>
Control *control(const QWidget *window, const char *name)
{
    return window->findChild<Control *>(QLatin1String(name), Qt::FindChildrenRecursively);
}

// An auto-exclusive button refuses to uncheck itself, which would leave a
// room type chosen after Reset; lift the exclusivity for the change.
void setSelected(QRadioButton *option, bool selected)
{
    if (option->isChecked() == selected)
        return;
    option->setAutoExclusive(false);
    option->setChecked(selected);
    option->setAutoExclusive(true);
}

QString toQString(const std::string &text) { return QString::fromStdString(text); }

void bringToFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    design::apply(this);
    design::holdDesignSize(this);
    showSheet(CalcSheet{});
    ui.txtLength->setFocus();

    QList<QAbstractButton *> rooms;
    for (const sheet_fields::Room &room : sheet_fields::kRooms)
        rooms.append(control<QRadioButton>(this, room.control));
    option_group_keys::chooseAsFocusMoves(rooms);

    connect(ui.cmdCalcLoad, &QPushButton::clicked, this, [this] { run(calc::CalcLoad); });
    connect(ui.cmdReset, &QPushButton::clicked, this, [this] { run(calc::ResetSheet); });
    connect(ui.cmdExit, &QPushButton::clicked, qApp, [] { QCoreApplication::exit(0); });
    connect(ui.cmdHelp, &QPushButton::clicked, this, &Form1::showHelp);
    connect(ui.cmdAbout, &QPushButton::clicked, this, &Form1::showAbout);
}

CalcSheet Form1::sheet() const
{
    CalcSheet sheet;
    for (const sheet_fields::TextField &text : sheet_fields::kTexts) {
        if (const QLineEdit *entry = control<QLineEdit>(this, text.control))
            sheet.*text.field = entry->text().toStdString();
        else
            sheet.*text.field = control<QLabel>(this, text.control)->text().toStdString();
    }
    for (const sheet_fields::Room &room : sheet_fields::kRooms)
        sheet.*room.field = control<QRadioButton>(this, room.control)->isChecked();
    sheet.lblLoadBackColour = design::toColour(design::backColour(ui.lblLoad));
    return sheet;
}

void Form1::showSheet(const CalcSheet &sheet)
{
    for (const sheet_fields::TextField &text : sheet_fields::kTexts) {
        // Rewriting an unchanged text would still move the cursor and clear undo.
        QLineEdit *entry = control<QLineEdit>(this, text.control);
        const QString shown = toQString(sheet.*text.field);
        if (entry && entry->text() != shown)
            entry->setText(shown);
    }
    for (const sheet_fields::Room &room : sheet_fields::kRooms)
        setSelected(control<QRadioButton>(this, room.control), sheet.*room.field);
    // The result's colour, then its caption, which is what is announced.
    design::setBackColour(ui.lblLoad, design::toQColor(sheet.lblLoadBackColour));
    for (const sheet_fields::TextField &text : sheet_fields::kTexts) {
        if (QLabel *label = control<QLabel>(this, text.control))
            label->setText(toQString(sheet.*text.field));
    }
}

void Form1::run(void (*command)(CalcSheet &))
{
    CalcSheet values = sheet();
    command(values);
    showSheet(values);
    announcer.announce(resultAnnouncement());
}

// The result's meaning, then the figure, "Overflow", or "blank" when Reset
// has emptied it.
QString Form1::resultAnnouncement() const
{
    const QString figure = ui.lblLoad->text().trimmed();
    return ui.lblLoad->accessibleDescription() + QLatin1String(": ")
        + (figure.isEmpty() ? tr("blank") : figure);
}

void Form1::showHelp()
{
    if (!help)
        help = new OmbrixHelp(this);
    bringToFront(help);
}

void Form1::showAbout()
{
    if (!about)
        about = new Form2(this);
    bringToFront(about);
}

void Form1::closeEvent(QCloseEvent *event)
{
    event->accept();
    QCoreApplication::exit(0);
}
