#pragma once

#include "calc/calc_sheet.h"
#include "ui_main_window.h"
#include "windows/accessibility/result_announcer.h"

#include <QPointer>
#include <QWidget>

class Form2;
class OmbrixHelp;

// The main window: the entries, the room type, the result and the buttons.
// It only binds its controls to a CalcSheet and runs the calculation's
// commands on it.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);

    // The values of the bound controls, and showing such values in them.
    calc::CalcSheet sheet() const;
    void showSheet(const calc::CalcSheet &sheet);

protected:
    // Closing the main window ends the program like Exit, so that no help or
    // hidden About window is left running on without it.
    void closeEvent(QCloseEvent *event) override;

private:
    // Runs Calculate or Reset on the controls' values, shows what it wrote
    // and tells a screen reader the result.
    void run(void (*command)(calc::CalcSheet &));
    QString resultAnnouncement() const;
    void showHelp();
    void showAbout();

    Ui::Form1 ui;
    ResultAnnouncer announcer{this};
    QPointer<OmbrixHelp> help; // destroyed by its own Close
    Form2 *about = nullptr;    // kept, hidden, once made
};
