/*
 * Specialises the restriction form for teachers: Mid picks the person, and the protected overrides
 * pass that key between opener, picker and record, while the other restriction fields are
 * inherited.
 */
#pragma once

#include "xpScheduleRestrictionEditFormUnit.h"

class TqdmButtonEdit;

// "Ограничения по преподавателю": when a teacher is not available.
class TxpScheduleTeacherEditForm : public TxpScheduleRestrictionEditForm
{
    Q_OBJECT
public:
    explicit TxpScheduleTeacherEditForm(QObject *Owner = nullptr);
    ~TxpScheduleTeacherEditForm() override;

    TqdmButtonEdit *Mid = nullptr;

    QString GetAccessSection() const override;
    void FormCreate() override;
    void SetAccess() override;

protected:
    void NewSubject(IxpScheduleRestrictionList *List) override;
    void LoadSubject() override;
    bool ValidateSubject() override;
    void StoreSubject() override;

private:
    void buildUi();
};
