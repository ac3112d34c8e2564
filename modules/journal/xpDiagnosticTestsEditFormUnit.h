/*
 * Declares the edit form of a diagnostic test together with the plain row structs it works on.
 * Variants, questions and learners live in three vectors of unique_ptr owned by the form, while
 * methods and accessors pass raw pointers into those vectors. A question row refers to its variant
 * by pointer as well as by key. The click and change methods are public, so the form can be driven
 * from code as well as from its widgets.
 */
#pragma once

#include "VirtualStringTree.h"
#include "xpEditFormUnit.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <random>
#include <vector>

// These classes appear here as pointers alone, so the forward declarations are enough to compile
// this header. Code that calls a member of one of the widgets has to include that widget's own
// header.
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QRadioButton;
class TAdvGlowButton;
class TcxCheckComboBox;
class TcxComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxPageControl;
class TcxSpinEdit;
class TcxTabSheet;
class TcxTextEdit;

// Counts, sums and keys start at 0, so a fresh row is well defined before any field is filled. Two
// fresh rows both carry dtvid 0 and cannot be told apart by that key.
struct DiagnosticVariantRow
{
    qint32 dtvid = 0;
    qint32 number = 0;
    QString title;
    qint32 questionCount = 0;
    qint32 scoreSum = 0;
};

struct DiagnosticQuestionRow
{
    // Not owned: it must point to a variant row that is still alive. Unlike dtvid below, the
    // pointer tells two variants apart even while both keys are 0, so an owner that removes a
    // variant has to deal with the questions pointing to it first.
    DiagnosticVariantRow *variant = nullptr;
    qint32 dtqid = 0;
    qint32 dtvid = 0;
    qint32 eqid = 0;
    qint32 number = 0;
    QString description;
    QString question;
    QString discipline;
    QString competences;
    QString indicators;
    qint32 score = 0;
};

struct AssignmentLearnerRow
{
    qint32 mid = 0;
    QString fio;
    QString groupName;
    qint32 groupId = 0;
    qint32 dtvid = 0;
    QString variantTitle;
    // Three independent flags, all false at the start; nothing in the struct ties one to another,
    // so code that sets one has to keep the others consistent itself.
    bool selected = false;
    bool assigned = false;
    bool closed = false;
};

// "Диагностическая работа": the test with its year, level and curriculum,
// its variants of bank questions, and (once saved) their assignment to the
// learners of the groups that study the curriculum in that year.
class TxpDiagnosticTestsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDiagnosticTestsEditForm(QObject *Owner = nullptr);
    ~TxpDiagnosticTestsEditForm() override;

    // The pickers: SQL, table, key field, caption, several choices; the
    // chosen keys as a comma list. SelectValues unless a caller replaces it.
    using TPicker = std::function<bool(const QString &SQL, const QString &Table, const QString &Key,
                                       const QString &Caption, bool Multi, QString &Result)>;
    // Result is passed by reference and the outcome by the return value. Calling an empty
    // std::function throws std::bad_function_call, so an emptied Picker has to be tested before
    // the call.
    TPicker Picker;
    // The generator of the random distribution; seeded from the clock at
    // each distribution unless RandomSeed is set.
    std::function<unsigned()> RandomSeed;

    // --- page "Главная"
    TcxPageControl *PageControl = nullptr;
    // The widget pointers below start as null, so code that may run before the pages are built
    // must not dereference them.
    TcxTabSheet *tsMain = nullptr;
    TcxTabSheet *tsVariants = nullptr;
    TcxTabSheet *tsAssignment = nullptr;
    TcxDBTextEdit *cxTitle = nullptr;
    TcxComboBox *cxSchoolYear = nullptr;
    TcxComboBox *cxLevel = nullptr;
    TcxTextEdit *cxCurriculum = nullptr;
    TAdvGlowButton *sbCurriculum = nullptr;
    TcxDBMemo *cxGoal = nullptr;
    QLabel *lVariantsCnt = nullptr;
    QLabel *lQuestionsCnt = nullptr;
    QLabel *lAssigmentsCnt = nullptr;
    TAdvGlowButton *ApplyButton = nullptr;

    // --- page "Варианты"
    QWidget *pVariantButtons = nullptr;
    TAdvGlowButton *bVariantAdd = nullptr;
    TAdvGlowButton *bVatiantEdit = nullptr;
    TAdvGlowButton *bVariantDelete = nullptr;
    TAdvGlowButton *bVariantUp = nullptr;
    TAdvGlowButton *bVariantDown = nullptr;
    TVirtualStringTree *GridVariants = nullptr;
    QWidget *pQuetionButtons = nullptr;
    TAdvGlowButton *bQuestionAdd = nullptr;
    TAdvGlowButton *bQuaestionReplace = nullptr;
    TAdvGlowButton *bQuestionDelete = nullptr;
    TAdvGlowButton *bQuestionUp = nullptr;
    TAdvGlowButton *bQuestionDown = nullptr;
    TVirtualStringTree *GridQuestions = nullptr;

    // --- page "Назначение"
    TcxCheckComboBox *cbGroup = nullptr;
    TAdvGlowButton *bRefreshStudents = nullptr;
    TcxComboBox *cxVariantSelector = nullptr;
    TAdvGlowButton *bAssignSelected = nullptr;
    QDateTimeEdit *dtpStartDateTime = nullptr;
    QDateTimeEdit *dtpEndDateTime = nullptr;
    TcxSpinEdit *cxAttempts = nullptr;
    TcxSpinEdit *cxTimeLimit = nullptr;
    QCheckBox *cxShuffle = nullptr;
    QGroupBox *rgDistribution = nullptr;
    QRadioButton *rgDistributionEven = nullptr;
    QRadioButton *rgDistributionRandom = nullptr;
    TAdvGlowButton *bDistribute = nullptr;
    QCheckBox *cxSelectAll = nullptr;
    TVirtualStringTree *GridAssignment = nullptr;

    // --- overrides
    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void FormShow() override;

    // --- 10.122
    void sbCurriculumClick();
    void bVariantAddClick();
    void bVatiantEditClick();
    void bVariantDeleteClick();
    void bVariantUpClick();
    void bVariantDownClick();
    void bQuestionAddClick();
    void bQuaestionReplaceClick();
    void bQuestionDeleteClick();
    void bQuestionUpClick();
    void bQuestionDownClick();
    void GridVariantsChange();
    void ApplyButtonClick();
    void PickQuestions(bool Replace);
    void RenumberQuestions();
    bool IsVariantAssigned(const DiagnosticVariantRow &Variant) const;
    void LoadVariants();
    void LoadQuestions();
    void SaveVariants();
    void SaveQuestions();

    // --- 10.166
    void FillVariantSelector();
    void FillGroupBox();
    void LoadAssignmentParams();
    void SetDefaultAssignmentParams();
    void LoadLearners();
    void UpdateSelectAllBox();
    void cxSelectAllClick();
    void cbGroupItemChange();
    void bRefreshStudentsClick();
    // A click on the row in the column (the mouse's place).
    void GridAssignmentClick(PVirtualNode Node, TColumnIndex Column);
    void bAssignSelectedClick();
    void bDistributeClick();
    // Both vectors are const, but the rows they point to are not, so a distribution can write its
    // outcome straight into the learner rows. The pointers are borrowed: the rows have to stay
    // alive for the whole call.
    void DistributeEvenly(const std::vector<AssignmentLearnerRow *> &Learners,
                          const std::vector<DiagnosticVariantRow *> &Variants);
    void DistributeRandomly(const std::vector<AssignmentLearnerRow *> &Learners,
                            const std::vector<DiagnosticVariantRow *> &Variants);
    void rgDistributionClick();
    void dtpStartDateTimeChange();
    void SaveAssignments();

    // --- the rows, for the form and its callers
    qint32 TestKey() const;
    qint32 CurriculumKey() const;
    // These three accessors return the live vector, not a copy. A caller cannot add or remove rows
    // through it, yet the constness does not reach through unique_ptr, so the fields of a row can
    // be changed. Iterators into the vector become invalid when it grows; pointers to the rows
    // themselves do not.
    const std::vector<std::unique_ptr<DiagnosticVariantRow>> &Variants() const { return m_variants; }
    const std::vector<std::unique_ptr<DiagnosticQuestionRow>> &Questions() const { return m_questions; }
    const std::vector<std::unique_ptr<AssignmentLearnerRow>> &Learners() const { return m_learners; }
    // Hands out a borrowed row; the caller must not delete it or keep it longer than the form
    // keeps the row.
    DiagnosticVariantRow *FocusedVariant() const;
    DiagnosticQuestionRow *FocusedQuestion() const;
    void FocusVariant(DiagnosticVariantRow *Variant);
    void FocusQuestion(DiagnosticQuestionRow *Question);
    // The variants in grid order (by number).
    std::vector<DiagnosticVariantRow *> VariantsInOrder() const;
    // The questions of a variant in grid order.
    std::vector<DiagnosticQuestionRow *> QuestionsOf(const DiagnosticVariantRow *Variant) const;
    PVirtualNode LearnerNode(const AssignmentLearnerRow *Row) const;

private:
    void buildUi();
    void buildAssignmentPage();
    void ShowVariants();
    void ShowQuestions();
    void SortQuestions();
    void RecountVariant(DiagnosticVariantRow *Variant);
    void UpdateCounters();
    void ShowLearners();
    qint32 diagFieldKeyOf(const char16_t *Name) const;
    bool pick(const QString &SQL, const QString &Table, const QString &Key, const QString &Caption, bool Multi,
              QString &Result);

    // Rows sit behind unique_ptr so that their addresses survive growing and sorting of the
    // vector, which the raw pointers used across the form depend on. Members are destroyed in
    // reverse order, learners, questions, then variants, so no question outlives the variant it
    // points to. Keep m_variants declared before m_questions.
    std::vector<std::unique_ptr<DiagnosticVariantRow>> m_variants;
    std::vector<std::unique_ptr<DiagnosticQuestionRow>> m_questions;
    std::vector<std::unique_ptr<AssignmentLearnerRow>> m_learners;
    bool m_assignmentChanged = false;
    bool m_selectAllWorking = false;
    bool m_fillingGroups = false;
    bool m_showingVariants = false;
};
