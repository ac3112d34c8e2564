#pragma once

#include <QVariantMap>

// "План контроля учебных занятий": the planned inspections of lessons with
// the year, term, cathedra and month filters, deletion under the plan's
// rights and the done marking from the inspection journal. In management
// mode the managers' section governs it.

#include "xpLookFormUnit.h"

class QDate;
class QPushButton;
class TAdvGlowButton;
class TcxComboBox;

class TxpStudyCtrlGraphLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpStudyCtrlGraphLookForm(QObject *Owner = nullptr);
    ~TxpStudyCtrlGraphLookForm() override;

    TAdvGlowButton *Control_AdvGlowButton = nullptr;
    TAdvGlowButton *Print_AdvGlowButton = nullptr;
    TAdvGlowButton *btnPrintCtrlGraph = nullptr;
    TAdvGlowButton *CheckGraph = nullptr;
    TAdvGlowButton *btnFillType = nullptr;
    TcxComboBox *edtLessonType = nullptr;
    TcxComboBox *f_school_year_cxComboBox = nullptr;
    TcxComboBox *f_terms_cxComboBox = nullptr;
    TcxComboBox *f_cathedras_cxComboBox = nullptr;
    TcxComboBox *cbMonth = nullptr;
    QPushButton *RefreshButton = nullptr;

    // Fixed at creation.
    bool ManagementMode = false;
    // Read at show from the option control_plan_manager.
    bool ManagerList = false;
    // Given by an opener: the keys "SchoolYear", "Term" and "Cathedra" the
    // filters take at show.
    QVariantMap Presets;

    void FillTermsAndMonths();
    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void FormShow() override;

    void RefreshButtonClick();
    void DeleteButtonClick();
    void Control_AdvGlowButtonClick();
    void btnFillTypeClick();
    void Print_AdvGlowButtonClick();
    void btnPrintCtrlGraphClick();
    void CheckGraphClick();
    void f_school_year_cxComboBoxPropertiesEditValueChanged();
    void f_terms_cxComboBoxChange();

    // The statements the prints fill their temporary tables with.
    QString PlanPrintSQL() const;
    static QString YearPlanSQL(qint32 Cathedra, const QDate &Begin, const QDate &End);
    static QString StaffReportSQL(qint32 Term, qint32 Cathedra, int CountFilter, qint32 Employee,
                                  const QString &Positions);

private:
    void buildUi();
    // The term, else year, and month conditions on g."date".
    void periodConditions(QStringList &Where) const;
    // The calendar year of the chosen month within the school year.
    QString monthYearText() const;
    void openRecord(qint32 Id);
    // The inspected teacher's key of the current row; 0 without one.
    qint32 currentTeacher();
    // The keys of the marked rows, else of the current row, joined by commas.
    QString selectedKeys();
};

TxpStudyCtrlGraphLookForm *CreateStudyCtrlGraphLookForm(const QString &TableName, const QString &KeyField,
                                                        QObject *Owner, bool ManagementMode);
