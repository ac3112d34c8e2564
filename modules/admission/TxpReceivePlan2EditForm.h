#pragma once

#include "xpEditFormUnit.h"

#include <QList>
#include <QString>

#include <functional>

class QGroupBox;
class QTabWidget;
class QWidget;
class TcxComboBox;
class TcxDateEdit;
class TcxSpinEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

// The record form of one campaign plan: its year, level, direction,
// profession, period, funding and places, and its entrance disciplines in
// four blocks of which the level shows two.
class TxpReceivePlan2EditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpReceivePlan2EditForm(QObject *Owner = nullptr);
    ~TxpReceivePlan2EditForm() override;

    // One block of entrance disciplines.
    struct TBlock
    {
        int Code = 0;
        QGroupBox *Box = nullptr;
        TcxTreeList *Grid = nullptr;
        TcxTreeListColumn *Name = nullptr;
        TcxTreeListColumn *Min = nullptr;
        TcxTreeListColumn *Profile = nullptr;
        TcxTreeListColumn *CodeCol = nullptr;
        TAdvGlowButton *Add = nullptr;
        TAdvGlowButton *Del = nullptr;
    };

    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsDisciplines = nullptr;
    TcxComboBox *cbEduLevel = nullptr;
    TcxComboBox *cbEduForm = nullptr;
    TcxComboBox *cbEduDirect = nullptr;
    TcxComboBox *cbMilProf = nullptr;
    TcxDateEdit *edDateFrom = nullptr;
    TcxDateEdit *edDateTo = nullptr;
    TcxComboBox *cbStudyYear = nullptr;
    TcxComboBox *cbEduFunde = nullptr;
    TcxSpinEdit *edtTotalCnt = nullptr;
    TcxSpinEdit *edtQuotaCnt = nullptr;
    TBlock gbEGE, gbDVI, gbComplexTheoretical, gbComplexPractical;

    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SaveButtonClick() override;

    void cbEduLevelChange();
    void ReloadDirections();
    void ReloadMilProfs();
    void cbEduFormcxComboBoxPropertiesChange();
    void cbEduDirectcxComboBoxPropertiesChange();
    void cbMilProfcxComboBoxPropertiesChange();
    void SyncFromDirection(qint64 Direction);
    bool IsComplexTaskLevel(qint64 Level);
    bool CheckPlanConflicts();
    bool ValidateDisciplines();
    void LoadDisciplines();
    void SaveDisciplines();
    static QString DisciplineName(qint64 Code);

    // Block 100 and the blocks of disciplines: add and the cell button.
    void AddExamSubjects();
    void ChangeExamSubject();
    void AddEntranceCourses(TBlock &Block);
    void ChangeEntranceCourse(TBlock &Block);
    // The state-exam subject dialog: the codes chosen, joined by commas;
    // empty when cancelled.
    QString ChooseExamSubjects(bool Multi, const QList<qint64> &Exclude);
    QString EntranceCoursesSQL(const TBlock &Block, bool WithoutFocused) const;

    // The picker of entrance disciplines; tests replace it.
    using TPicker = std::function<bool(const QString &SQL, bool Multi, QString &Result)>;
    TPicker PickValues;

    QList<TBlock *> Blocks() { return {&gbEGE, &gbDVI, &gbComplexTheoretical, &gbComplexPractical}; }
    // 0 no level, 1 a complex-task level, 2 another level.
    int ShownKind() const { return m_kind; }
    void appendDiscipline(TBlock &Block, const QString &Name, int Min, bool Profile, qint64 Code);
    static QList<qint64> Codes(const TBlock &Block, const TcxTreeListNode *Without = nullptr);

private:
    void buildUi();
    void buildBlock(TBlock &Block, int Code, const char *Name, const QString &Caption, const char *GridName,
                    const char *AddName, const char *DelName, bool Profile, QWidget *Parent);
    void showBlocks(int Kind);
    bool anyDisciplines();
    void emptyGrids();
    bool warnOn(QWidget *Control, const QString &Text, bool Page = true);

    qint64 m_level = 0;
    int m_kind = 0;
    bool m_loading = false;
    bool m_syncing = false;
};
