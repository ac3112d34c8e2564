#pragma once

// One move of a learner between the subgroups of a discipline: from his
// current subgroup of it (if any) to another one, or out of them ("<нет>").

#include "xpEditFormUnit.h"

#include <QDate>

class QLabel;
class TcxComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;

class TxpGroupUserTransfer2EditForm : public TxpEditForm
{
    Q_OBJECT
    // The learner, by name as well (the staff file hands PersonId).
    Q_PROPERTY(int Mid MEMBER Mid)
    Q_PROPERTY(int PersonId MEMBER Mid)
public:
    explicit TxpGroupUserTransfer2EditForm(QObject *Owner = nullptr);

    // --- controls
    QLabel *Label1 = nullptr;
    TcxComboBox *CourseEdit = nullptr;
    QLabel *Label2 = nullptr;
    TcxRxDBDateEdit *DateEdit = nullptr;
    QLabel *Label3 = nullptr;
    TcxComboBox *GroupFromEdit = nullptr;
    TcxDBTextEdit *GroupFromTextEdit = nullptr;
    QLabel *Label4 = nullptr;
    TcxComboBox *GroupToEdit = nullptr;
    TcxDBTextEdit *GroupToTextEdit = nullptr;

    // --- state
    // The learner; set by the caller.
    qint32 Mid = 0;
    // The school year that holds the date (0 when none).
    qint32 SchoolYear = 0;
    // The learner's study group on the date (0 when none).
    qint32 LearnerGroup = 0;
    qint32 CourseId = 0;

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void FillCourses();
    void FillSubgroups();
    void DateEditPropertiesEditValueChanged();
    void CourseEditPropertiesEditValueChanged();

    // The date in the date editor; invalid when none.
    QDate MoveDate() const;

private:
    void buildUi();
};
