#pragma once

// The student projects: the written works teachers give learners, by school
// year, term, group, learner and discipline.

#include "xpLookFormUnit.h"

class QComboBox;
class QPushButton;
class TcxComboBox;

// The courses of a group's qualification demand (disciplines, practices and
// the attestation's disciplines), by title; "Все" (0) first when asked.
void FillStudentProjectCourses(QComboBox *Combo, qint32 GroupId, bool WithAll);
// The combo's items replaced by the query's; the previous key kept when
// the new list has it, otherwise the first item.
void RefillKeepingKey(QComboBox *Combo, const QString &SQL, bool WithAll);

class TxpStudentProjectLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpStudentProjectLookForm(QObject *Owner = nullptr);
    ~TxpStudentProjectLookForm() override;

    TcxComboBox *cbSchoolYear = nullptr;
    TcxComboBox *cbTerms = nullptr;
    TcxComboBox *cbGroups = nullptr;
    TcxComboBox *cbStudents = nullptr;
    TcxComboBox *cbCourses = nullptr;
    QPushButton *RefreshButton = nullptr;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Работы/проекты обучающегося"); }
    void FormCreate() override;
    void FormShow() override;
    void OnDoShow() override;
    void GetSQL(QString &SQL) override;
    void EditFormCreated(QObject *Sender, TxpForm *Form) override;

    void cbSchoolYearcxComboBoxPropertiesChange();
    void cbTermscxComboBoxPropertiesChange();
    void cbGroupscxComboBoxPropertiesChange();
    void RefreshButtonClick();
    void FillProjectGroups();
    void FillProjectCourses();
    void FillProjectStudents();

private:
    void buildUi();
};
