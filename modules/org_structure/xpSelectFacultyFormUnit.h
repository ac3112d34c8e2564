#pragma once

#include "xpFormUnit.h"

#include <QList>
#include <QString>

class QFont;
class QPushButton;
class QScrollArea;
class TAdvGlowButton;

// The faculty picker: one large button per faculty and one for all of them,
// asked before a per-faculty module opens.
class TxpSelectFacultyForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpSelectFacultyForm(QObject *Owner = nullptr);

    // A faculty key, 0 for all faculties, -1 when closed without a choice.
    static int Execute();

    // The buttons' rows: the all-faculties row first, then by the number a
    // name begins with, then by name.
    static QString PickerSQL();
    // The longest leading part of Name that fits into Width in Font.
    static QString FittedCaption(const QString &Name, const QFont &Font, int Width);

    QScrollArea *ScrollBox = nullptr;
    QWidget *ButtonPanel = nullptr;
    QPushButton *btnExit = nullptr;
    QList<TAdvGlowButton *> Buttons;
    // The pressed button's key; -1 until one is pressed.
    int FResult = -1;

    void FormShow() override;

private:
    void buildUi();
};
