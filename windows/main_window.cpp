#include "windows/main_window.h"

#include "calc/calc_load.h"
#include "windows/about_window.h"
#include "windows/look/design.h"
#include "windows/look/design_size.h"
#include "windows/help_window.h"
#include "windows/accessibility/option_group_keys.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <array>

namespace {

using calc::CalcSheet;

struct TextBinding {
    QLineEdit *Ui::Form1::*control;
    std::string CalcSheet::*field;
};

constexpr std::array<TextBinding, 5> kTextBindings{{
    {&Ui::Form1::txtLength, &CalcSheet::txtLength},
    {&Ui::Form1::txtWidth, &CalcSheet::txtWidth},
    {&Ui::Form1::txtHeight, &CalcSheet::txtHeight},
    {&Ui::Form1::txtTempOutside, &CalcSheet::txtTempOutside},
    {&Ui::Form1::txtTempInside, &CalcSheet::txtTempInside},
}};

struct FlagBinding {
    QRadioButton *Ui::Form1::*control;
    bool CalcSheet::*field;
};

constexpr std::array<FlagBinding, 5> kFlagBindings{{
    {&Ui::Form1::optPilothouse, &CalcSheet::optPilothouse},
    {&Ui::Form1::optGalley, &CalcSheet::optGalley},
    {&Ui::Form1::optUpperDeck, &CalcSheet::optUpperDeck},
    {&Ui::Form1::optMidDeck, &CalcSheet::optMidDeck},
    {&Ui::Form1::optLowerDeck, &CalcSheet::optLowerDeck},
}};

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
    for (const FlagBinding &binding : kFlagBindings)
        rooms.append(ui.*binding.control);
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
    for (const TextBinding &binding : kTextBindings)
        sheet.*binding.field = (ui.*binding.control)->text().toStdString();
    for (const FlagBinding &binding : kFlagBindings)
        sheet.*binding.field = (ui.*binding.control)->isChecked();
    sheet.lblLoadCaption = ui.lblLoad->text().toStdString();
    sheet.lblLoadBackColour = design::toColour(design::backColour(ui.lblLoad));
    return sheet;
}

void Form1::showSheet(const CalcSheet &sheet)
{
    for (const TextBinding &binding : kTextBindings) {
        // Rewriting an unchanged text would still move the cursor and clear undo.
        QLineEdit *entry = ui.*binding.control;
        const QString text = toQString(sheet.*binding.field);
        if (entry->text() != text)
            entry->setText(text);
    }
    for (const FlagBinding &binding : kFlagBindings)
        setSelected(ui.*binding.control, sheet.*binding.field);
    design::setBackColour(ui.lblLoad, design::toQColor(sheet.lblLoadBackColour));
    ui.lblLoad->setText(toQString(sheet.lblLoadCaption));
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
