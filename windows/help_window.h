#pragma once

#include "ui_help_window.h"

#include <QWidget>

// The help window: four instructions and a Close button that destroys it.
class OmbrixHelp : public QWidget
{
    Q_OBJECT

public:
    explicit OmbrixHelp(QWidget *parent = nullptr);

private:
    Ui::OmbrixHelp ui;
};
