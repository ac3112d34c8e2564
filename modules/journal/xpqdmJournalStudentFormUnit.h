#pragma once

#include "xpFormUnit.h"

#include <QDate>
#include <QString>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpTreeList;

namespace xp {
class TModuleRegistry;
}

// "Электронная зачетка": the grades of one learner, a summary per discipline
// with the day columns and the final grades of the term, and the lessons of
// one discipline; printed as the stored report of the same name.
class TxpqdmJournalStudentForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpqdmJournalStudentForm(QObject *Owner = nullptr);

    // Set by the opener before showing: the learner's person key.
    qint32 StudentMid = 0;

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QComboBox *YearEdit = nullptr;
    QComboBox *TrimestrEdit = nullptr;
    QComboBox *ToMonthEdit = nullptr;
    QSpinBox *ToYearEdit = nullptr;
    QComboBox *ClassNameEdit = nullptr;
    QComboBox *StudentEdit = nullptr;
    QComboBox *PredmetEdit = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *Page1 = nullptr;
    QWidget *Page2 = nullptr;
    QLabel *pnInfo = nullptr;
    QLabel *pnInfo2 = nullptr;
    TxpTreeList *Grid = nullptr;
    TxpTreeList *Grid2 = nullptr;

    TcxTreeListColumn *StudentColumn = nullptr;
    TcxTreeListColumn *ExamColumn = nullptr;
    TcxTreeListColumn *TrimestrColumn = nullptr;
    TcxTreeListColumn *YearColumn = nullptr;
    TcxTreeListColumn *ItogColumn = nullptr;
    TcxTreeListColumn *IconColumn = nullptr;
    TcxTreeListColumn *NameColumn = nullptr;
    TcxTreeListColumn *DateColumn = nullptr;
    TcxTreeListColumn *GradeColumn = nullptr;
    TcxTreeListColumn *HomeWorkColumn = nullptr;
    TcxTreeListColumn *CommentColumn = nullptr;

    void FormCreate() override;
    void FormShow() override;

    void FillYears();
    void FillTerms();
    void FillGroups();
    void FillStudents();
    void FillDisciplines();
    void RefreshData();
    void LoadSummary();
    void LoadDetail();
    void ShowFinalGradeColumns(qint64 TermKey);
    void GridDblClick();
    // The comment hint of the cell under the point (grid coordinates).
    void GridMouseMove(int X, int Y);
    void PrintButtonClick();
    void FormKeyDown(QKeyEvent *Event);

    bool Loaded() const { return m_loaded; }
    const QString &JournalAdminAccess() const { return m_journalAdminAccess; }
    bool IsLearnerUser() const { return m_isLearnerUser; }
    qint32 EduPeriodTypeId() const { return m_eduPeriodTypeId; }

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void ClassNameChanged();
    void TrimestrChanged();
    void MonthChanged();
    bool TermMode() const;
    QDate MonthStart() const;
    QString MonthStartLiteral() const;
    QString MonthEndLiteral() const;
    QString PeriodName() const;
    // The term key for loading; false after the warning of a missing term.
    bool TakeTermKey(qint64 &TermKey);
    qint32 UserMid() const;
    void SetFinalBandVisible();
    TcxTreeListNode *FindOrAddDisciplineRow(const QVariant &Cid, const QString &Title);
    TcxTreeListColumn *FindOrAddDateColumn(qint64 Day, const QString &Caption, TcxTreeListColumn *&Comment);

    QString m_groupYear;
    qint64 m_schoolYearKey = 0;
    bool m_loaded = false;
    // The learner the summary was loaded for: the print shows the same one.
    qint64 m_loadedStudent = 0;
    QString m_journalAdminAccess;
    bool m_isLearnerUser = false;
    qint32 m_eduPeriodTypeId = 0;
};

void registerJournalStudentForm(xp::TModuleRegistry &Registry);
