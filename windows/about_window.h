#pragma once

#include "ui_about_window.h"

#include <QWidget>

// The About window: name, version, sales address and logo. Its Close button
// only hides it, so the next About shows this same window.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    explicit Form2(QWidget *parent = nullptr);

private:
    Ui::Form2 ui;
};
