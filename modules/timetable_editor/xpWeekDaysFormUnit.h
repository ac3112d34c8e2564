#pragma once

#include "TableEvents.h"
#include "xpLookFormUnit.h"

#include <QString>
#include <QVariant>

class QLabel;
class QWidget;
class TcxComboBox;

// "Справочник недель": the study weeks of a school year or of one of its
// study periods, with the variant that serves each week and the number of
// its lessons in the week; weeks are generated, edited and bound to
// timetable variants here.
class TxpWeekDaysForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpWeekDaysForm(QObject *Owner = nullptr);

    QWidget *pnlWeekFilter = nullptr;
    QLabel *lbSchoolYear = nullptr;
    TcxComboBox *cxcbxSchoolYears = nullptr;
    QLabel *lbTrimestr = nullptr;
    TcxComboBox *cxcbxTerms = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *advbtWeekGen = nullptr;
    QLabel *lblLessonCount = nullptr;
    TAdvGlowButton *SelectVarBtn = nullptr;

    // The selected school year and study period; 0 without a selection.
    qint32 YearKey() const;
    qint32 PeriodKey() const;

    void UpdateLessonCount();

    void GetSQL(QString &SQL) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void SetAccess() override;

    // --- handlers
    void FormShow() override;
    void cxcbxSchoolYearsPropertiesChange();
    void RefreshButtonClick();
    void advbtWeekGenClick();
    void SelectVarBtnClick();

private:
    // The week record form for Id with the two defaults; true after a save.
    bool OpenWeekForm(qint32 Id, qint32 TrimestrID);
};

// A new directory over the table, not shown; the school year is the latest
// one begun.
TxpWeekDaysForm *CreateWeekDaysForm(const QString &TableName, const QString &KeyField, QObject *Owner);

// Moves one week of the main timetable from its current variant (Null or
// empty: none) to NewVariant: the check that a variant serves one week, the
// questions of the week's variant change, then the server's carry-over and
// the week's new variant in one transaction. Message names the week and, on
// failure, why; it is empty when the user declined.
void MoveWeekToVariant(qint32 WeekId, qint32 NewVariant, const QVariant &CurrentVariant, bool &Success,
                       QString &Message);

// The deletion rules of the weeks: a week still referred to stays; its study
// period rows go with it.
class TxpTableEvents_qdm_weeks : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    QString DeleteSQLAfter(int Id) override;
};
