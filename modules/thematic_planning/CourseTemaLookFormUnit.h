#pragma once

// The list of thematic plans of disciplines with its filters, the plans
// made for a curriculum, copying, deleting with the table rules of
// course_tema_plan, the rollback of the data version and the print.

#include "TableEvents.h"
#include "xpLookFormUnit.h"

#include <QStringList>

class QAction;
class QCheckBox;
class QLabel;
class TcxComboBox;

class TCourseTemaLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TCourseTemaLookForm(QObject *Owner = nullptr);

    QWidget *pnlFilter = nullptr;
    TcxComboBox *cbStudyYears = nullptr;
    TcxComboBox *edCathedra = nullptr;
    TcxComboBox *cbCurriculum = nullptr;
    TcxComboBox *cbMetaCourse = nullptr;
    TcxComboBox *cbCourse = nullptr;
    QLabel *MilitaryProfession = nullptr;
    QWidget *pnlSelfIds = nullptr;
    QCheckBox *cbSelfIds = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *btnProduce = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    QCheckBox *cbCathedra = nullptr;
    QCheckBox *cbNoHW = nullptr;
    TAdvGlowButton *MakeCTPButton = nullptr;
    QAction *MenuItem1 = nullptr;

    QString AdminLevel;
    bool FiltersReady = false;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void Refresh() override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    // The plan opened from the list starts from the list's filters.
    void EditFormCreated(QObject *Sender, TxpForm *Form) override;

    // The plans of the user's disciplines, as an SQL text of their ids.
    static QString OwnPlansSql();
    bool IsOwnPlan(qint32 Plan) const;
    void FillCurricula();
    void FillMetaCourses();
    void FillCourses();
    void ShowMilitaryProfession();

    // --- handlers
    void RefreshButtonClick();
    void btnProduceClick();
    void CloneButtonClick();
    void DeleteButtonClick();
    void MenuItem1Click();
    void PrintButtonClick();
    void MakeCTPButtonClick();
    void UpdateRollbackItem();

private:
    qint64 key(const TcxComboBox *Combo) const;
};

// The table rules of course_tema_plan: what blocks a delete, what goes
// with it, and the copy of a plan with its files and lessons.
class TxpTableEvents_course_tema_plan : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;

    // Set during a multiple delete: the refusals are collected, not shown.
    QStringList *Refusals = nullptr;

    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    QString DeleteSQLBefore(int Id) override;
    bool CanCopy(int Id) override;
    QString CopySelectList(int Id, const TCopyFields &Fields) override;
    void AfterCopy(int NewId, int OldId) override;
    bool CollectDependents(int Id, TxpDependentList &Dependents) override;

    // Copies the files of one folder of the store and their rows.
    static void CopyFolder(const QString &From, const QString &To);

private:
    void refuse(const QString &Text);
    bool m_copyLessons = false;
    qint32 m_targetCid = 0;
    qint32 m_targetProgramme = 0;
    QString m_name;
    QString m_mapping;
};
