#pragma once

#include "xpEditFormUnit.h"

#include <QColor>

class QFrame;
class TColorPalette;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBTextEdit;

// A type of the educational process: its kind decides how the timetable and
// the sessions treat it, its colour marks it in the calendar.
class TxpProcessesTypesEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpProcessesTypesEditForm(QObject *Owner = nullptr);

    // The kinds of process in the order of summary_group.
    static QStringList Kinds();

    TcxDBTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtShortName = nullptr;
    TcxComboBox *cbKind = nullptr;
    TcxDBCheckBox *chkOutSchedule = nullptr;
    TcxDBCheckBox *chkOnCalendar = nullptr;
    QFrame *PanelColor = nullptr;
    TColorPalette *ColorPalette1 = nullptr;
    TcxDBCheckBox *chkIsExam = nullptr;
    TcxDBCheckBox *chkOnSessions = nullptr;
    TcxDBCheckBox *chkIsIndependent = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void PanelColorClick();
    void ColorPalette1Click();
    QColor PanelColour() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void setPanelColour(const QColor &Colour);
};
