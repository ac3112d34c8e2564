#pragma once

// The search over learners and staff by words of the name; opens the found
// person's staff or learner personal file.

#include "xpLookFormUnit.h"

class QLineEdit;
class TAdvGlowButton;

class TxpAllFindForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpAllFindForm(QObject *Owner = nullptr);

    QLineEdit *eFind = nullptr;
    TAdvGlowButton *NextButton = nullptr, *bOpenAsTeacher = nullptr, *bOpenAsStudent = nullptr;

    // The list for a search text (sent as one literal).
    static QString FindSQL(const QString &Text);

    void SetAccess() override;
    void GetSQL(QString &SQL) override;
    void NextButtonClick();
    void bOpenAsTeacherClick();
    void bOpenAsStudentClick();

private:
    void buildControls();
    // The current row's value of the column, null without a row or column.
    QVariant currentValue(const QString &Title) const;
    bool hasColumn(const QString &Title) const;
};
