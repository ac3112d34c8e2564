#pragma once

// The study groups of one education level: filters by status, school year
// and foreign groups, the groups without a confirmed curriculum marked, and
// a course chief or officer given to several marked groups at once.

#include "xpGroupLevelSource.h"
#include "xpLookFormUnit.h"

class QCheckBox;
class QColor;
class TAdvGlowButton;
class TcxComboBox;

class TxpGroupsUserHSLookForm : public TxpLookForm, public IxpGroupLevelSource
{
    Q_OBJECT
public:
    explicit TxpGroupsUserHSLookForm(QObject *Owner = nullptr);

    TcxComboBox *cbStatus = nullptr, *cbYear = nullptr;
    QCheckBox *cbforeigngroup = nullptr;
    TAdvGlowButton *NextButton = nullptr, *SetCourseLeaderBtn = nullptr, *SetCourseOfficerBtn = nullptr;

    // 1 higher, 2 secondary professional, 3 additional, 4 certification; 0 elsewhere.
    qint32 EducationLevel = 0;
    qint32 GroupEducationLevel() const override { return EducationLevel; }

    // The list's query for a level, a status (0 current, 1 graduated, 2 all),
    // a school year (0 all) and the foreign-groups box.
    static QString ListSQL(qint32 Level, int Status, qint32 SchoolYear, bool Foreign);
    // The chosen school year's key, 0 for "Все".
    qint32 ChosenYear() const;

    void FormCreate() override;
    void FormShow() override;
    void OnDoShow() override;
    void GetSQL(QString &SQL) override;
    void EditFormCreated(QObject *Sender, TxpForm *Form) override;
    void DataGridGetCellParams(TColumnEh *Column, int Record, QColor &Background);
    void NextButtonClick();
    void SetCourseLeaderBtnClick();
    void SetCourseOfficerBtnClick();

private:
    void buildUi();
    void Assign(const QString &Column, const QString &Done);
};
