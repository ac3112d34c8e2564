#pragma once

#include "xpFormUnit.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QFileDialog;
class QKeyEvent;
class QMenu;
class QRadioButton;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;
class TcxDateEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpFilesFrame;
class TxpTreeList;
class TTableApplication;
class TxpFindIndicatorForm;

// The class journal has global classes of the same names: these stay here.
namespace attestation {

// What a sheet column of the grid stands for; fixed columns have none.
struct TColumnInfo
{
    // 666 for a sheet column.
    qint32 Tag = 0;
    bool Editable = false;
    QDate LessonDate;
    qint32 Cid = 0;
    // 0 or less while the lesson has no sheet yet.
    qint32 Jcid = 0;
    qint32 Trmtid = 0;
    qint32 TypeId = 0;
    qint32 Sheid = 0;
    qint32 WeekId = 0;
    bool Closed = false;
    qint32 Retake = 0;
    TcxTreeListColumn *Predecessor = nullptr;
};

// One cell of a grid row.
struct TqdmJournalCellInfo
{
    bool Closed = false;
    bool Admitted = false;
    qint32 GradeMid = 0;
    QDate GradeDate;
    QDate PeriodBegin;
    QDate PeriodEnd;
};

// The data of a grid row: a learner, or a summary row (kind -99999 count,
// -999999 mean, -9999999 absent).
class TqdmJournalNodeInfo
{
public:
    qint32 Mid = 0;
    qint32 Kind = 0;
    // Set on the summary rows the form adds itself.
    bool Summary = false;
    // Appends zeroed records or drops records from the end.
    void SetCellCount(int Count);
    // nullptr outside the list.
    TqdmJournalCellInfo *GetCell(int Index);

private:
    std::vector<TqdmJournalCellInfo> m_cells;
};

} // namespace attestation

// The window of intermediate (mode 2) and final (mode 3) attestation: the
// filters that lead to a group and discipline of a period, the sheet grid
// and the commands on its sheets.
class TxpqdmJournalCertForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpqdmJournalCertForm(QObject *Owner = nullptr);
    ~TxpqdmJournalCertForm() override;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void UpdateAccess() override;
    void SetAccess() override;
    void FormCreate() override;
    void FormShow() override;

    // --- state
    int FMode = 2;
    QString FCaptionBase;
    QString FAdminAccess;
    bool FIsAdmin = false;
    QDate FCurrentDate;
    // Day, month, year as the server wrote it.
    QString FServerDate;
    int FBlockDays = 0;
    QStringList FGradeValues;
    QString FTermKeyText;
    QString FTermText;
    QString FDateLiteral;
    QString FCourseKeyText;
    QString FGroupKeyText;
    QString FGroupName;
    QList<QPair<qint32, qint32>> FEarlySheetLearners;
    TcxTreeListNode *FPopupNode = nullptr;
    TcxTreeListColumn *FPopupColumn = nullptr;
    QDate FLastWarnedLessonDate;
    // How often the group list was filled (for the cascade's callers).
    int FGroupFillCount = 0;

    // --- controls
    QWidget *Panel3 = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *pnlRight = nullptr;
    QRadioButton *JournalRadioButton1 = nullptr;
    QRadioButton *JournalRadioButton2 = nullptr;
    TcxComboBox *YearEdit = nullptr;
    TcxComboBox *TrimestrEdit = nullptr;
    TcxDateEdit *BegDateEdit = nullptr;
    TcxComboBox *cxCbxFacult = nullptr;
    TcxComboBox *cxCbxCath = nullptr;
    TcxComboBox *cbKurs = nullptr;
    TcxComboBox *ClassNameEdit = nullptr;
    TcxComboBox *PredmetEdit = nullptr;
    TcxComboBox *ExamTypeEdit = nullptr;
    QCheckBox *cbSeparateRetakes = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *PrintJournalButton = nullptr;
    TAdvGlowButton *AdvGlowButton2 = nullptr;
    TAdvGlowButton *XLSImport = nullptr;
    TAdvGlowButton *MembersButton = nullptr;
    TAdvGlowButton *CloseJournalButton = nullptr;
    TAdvGlowButton *AdmissionButton = nullptr;
    TAdvGlowButton *PECButton = nullptr;
    TAdvGlowButton *OkButton = nullptr;
    TAdvGlowButton *AddStudentsButton = nullptr;
    TxpFilesFrame *xpFilesFrame1 = nullptr;
    TxpTreeList *Grid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QFileDialog *SaveDialog = nullptr;

    // --- filters
    void LoadFilters();
    void FillTerms();
    void FillCourses();
    void FillCathedras();
    void FillGroups();
    void FillDisciplines();
    // The chosen lesson kind, or with "Все" every kind of the box.
    QString ExamTypesList() const;
    // Restricted to the user's own teaching (see TeacherFilter).
    bool TeacherRestricted() const;
    // The condition on the lesson's teachers or the group's class teachers,
    // lesson alias s, group alias Group; empty when not restricted.
    QString TeacherFilter(const QString &Group) const;
    bool DateMode() const;

    // The grades of the scale as the grade menu's items.
    void BuildGradeMenu();
    void UpdateButtons();
    void UpdateAdmissionButton();
    // The sheet column data of a column, nullptr for the fixed ones.
    attestation::TColumnInfo *ColumnInfo(TcxTreeListColumn *Column) const;
    static attestation::TqdmJournalNodeInfo *NodeInfo(const TcxTreeListNode *Node);
    // Whether the user may enter grades in the column's sheet.
    bool SheetEditable(const attestation::TColumnInfo *Info) const;
    void GridFocusedColumnChanged();

    // --- the sheet grid
    void LoadJournal();
    // The load's refusals, in their order; false when one was shown.
    bool CheckSelection();
    void ClearGrid();
    void FreeRowData();
    void RemoveSheetColumns();
    QList<TcxTreeListColumn *> SheetColumns() const;
    TcxTreeListNode *FindOrAddLearnerRow(qint32 Mid, const QString &Card, const QString &Name, const QString &ClassName);
    void UpdateColumnSummary(TcxTreeListColumn *Column);
    void UpdateLearnerAverage(TcxTreeListNode *Row);
    // "." and "," both become the locale's separator.
    static QString NormalizeDecimalSeparator(const QString &Value);
    void GridDeletion(TcxTreeListNode *Node);
    bool IsEarlySheetLearner(qint32 MainSheet, qint32 Mid) const;
    // The styles of the grid by name, and which one a header or a cell gets.
    void CreateStyles();
    QString HeaderStyleName(TcxTreeListColumn *Column) const;
    QString CellStyleName(TcxTreeListColumn *Column, TcxTreeListNode *Row) const;

    // --- grade entry
    void ValidateGradeValue(QVariant &Value, QString &ErrorText, bool &Error);
    bool IsEarlySheetLearner(TcxTreeListColumn *Column, TcxTreeListNode *Row) const;
    bool WasInGroupOnLessonDate(TcxTreeListNode *Row, TcxTreeListColumn *Column) const;
    // The block of sheets dated too far ahead, with its notice once per date.
    bool DateBlocked(const attestation::TColumnInfo *Info);
    // The rules of a typed edit, with their messages.
    bool MayEditCell(TcxTreeListNode *Row, TcxTreeListColumn *Column);
    void GridEditing(TcxTreeListColumn *Column, bool &Allow);
    void GridEditValueChanged(TcxTreeListColumn *Column);
    void GridEdited(TcxTreeListColumn *Column);
    qint32 CreateSheet(qint32 Cid, qint32 Gid, qint32 Sheid, qint32 WeekId, const QDate &Date);
    void SaveGrade(TcxTreeListColumn *Column, const QString &Grade, const QString &Mid, const QString &Comment);
    void CloseJournalButtonClick();
    // Delete: clears the focused grade after the edit rules and a question.
    void ClearFocusedGrade();
    void GradeMenuItemClick(QAction *Item);
    // The grid's in-place editor is shown on that cell.
    bool EditorOpenOn(TcxTreeListNode *Row, TcxTreeListColumn *Column) const;
    // A menu grade picked while the editor is open: validated there, written
    // into the cell and the editor closed, or the stored value put back;
    // false when no editor is open on the popup cell.
    bool CommitGradeEditor(const QString &Value);
    // The rules of the grade menu on a mouse release over a cell, with
    // their messages; true when the menu opens.
    bool GradeMenuAllowed(TcxTreeListNode *Row, TcxTreeListColumn *Column, Qt::MouseButton Button);
    void GridMouseUp(Qt::MouseButton Button, int X, int Y);
    // Tab and Shift+Tab down and up the column, wrapping to the next or
    // previous column; true when the key was consumed.
    bool GridKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // --- grade import
    void XLSImportClick();
    void ImportGrades(const QString &FileName, const QString &Sheet, int FirstRow, int FirstCol);
    // The grades of the selected sheet of the reader; the problems go to
    // Errors. Returns the number of grades saved.
    int ImportSheetGrades(TTableApplication &Reader, QStringList &Errors, TxpFindIndicatorForm *Progress, int FirstCol,
                          int FirstRow);
    TcxTreeListNode *FindLearnerRowByName(const QString &Name);
    // The latest sheet column of the discipline (and form of control).
    TcxTreeListColumn *FindSheetColumn(const QString &Discipline, const QString &Control);
    // The lesson is dated beyond the block (CertGradeBlockDays), no notice.
    bool LessonDateBlocked(const attestation::TColumnInfo *Info) const;
    // --- prints
    void PrintButtonClick();
    void PrintJournalButtonClick();
    void RefreshButtonClick();
    void CancelButtonClick();
    void AdvGlowButton2Click();
    void MembersButtonClick();
    void AdmissionButtonClick();
    void PECButtonClick();
    void FormClose();

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildUi();
    void FormDestroy();

    std::vector<std::unique_ptr<attestation::TColumnInfo>> m_columnInfos;
    bool m_filling = false;
    QSet<qint32> m_serverSummaries;
    TcxStyleRepository *m_styleRepository = nullptr;
    QHash<QString, TcxStyle *> m_styles;
    int m_rowCounter = 0;
    // The filler's statement of the last load, for the journal print.
    QString m_fillCall;
};

// Prints one exam or credit sheet after the signing dialog (also the sheet
// list's print); the caller is not used.
void PrintExamSheet(qint32 Jcid, const QDate &SheetDate, const QString &TermText, const QString &GroupText, qint32 GroupKey,
                    QObject *Caller);

// The key of the attestation form's local settings (the class journal's).
QString JournalCertLocalSettingsKey();
