/*
 * Declares an edit form that keeps part of its data in plain structures beside the widgets.
 * Loading and saving hang on the overridden TxpEditForm hooks, with separate load and save methods
 * for the grades and for the lesson classes. The two script builders are static and work from a
 * level and plain entries alone, so they can run without a form instance.
 */
#pragma once

// A level of educational programme: its duration, place and classifier
// level, the grade criteria, the lesson classes its curricula distribute
// hours over, its files and its programmes.

#include "xpEditFormUnit.h"

#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TDataSource;
class TcxComboBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmButtonEdit;
class TqdmQuery;
class TxpFilesFrame;

class TxpPreparationStructureEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpPreparationStructureEditForm(QObject *Owner = nullptr);
    // The destructor has to be defined where TqdmQuery is a complete type: the lookups hold it in
    // std::unique_ptr, and here it is only forward-declared. An inline or defaulted body in this
    // header would not compile.
    ~TxpPreparationStructureEditForm() override;

    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsActual = nullptr, *tsPrograms = nullptr, *tsFiles = nullptr, *tsGrades = nullptr,
            *tsLessons = nullptr;
    TcxDBTextEdit *edName = nullptr, *edAbbreviation = nullptr, *edYears = nullptr, *edMonth = nullptr, *edWeek = nullptr;
    TcxDBLookupComboBox *lcbCategory = nullptr, *edtEducationLevel = nullptr, *lcbPreparationLevel = nullptr;
    TqdmButtonEdit *PlaceEdit = nullptr;
    TcxDBCombobox *cbOkin = nullptr;
    TcxComboBox *cbgrades = nullptr;
    QPlainTextEdit *mCurrent = nullptr, *mTerm = nullptr, *mFinal = nullptr;
    QListWidget *LCList = nullptr;
    QPushButton *LessonUpButton = nullptr, *LessonDownButton = nullptr;
    TcxTreeList *Grid = nullptr;
    TcxTreeListColumn *IDColumn = nullptr, *QDIDColumn = nullptr;
    QTreeWidget *ActualProgramGrid = nullptr;
    QPushButton *bAddFGOS = nullptr, *ShowCompentence = nullptr, *SaveAndContinue = nullptr;
    TxpFilesFrame *FilesFrame = nullptr;

    // One grade value with its criteria; RowId 0 while it has no row.
    struct TGradeEntry
    {
        qint32 RowId = 0;
        qint32 Valid = 0;
        QString Current, Term, Final;
    };
    // The form has one set of text boxes, mCurrent, mTerm and mFinal, for all grade values, so the
    // texts of the grades that are not on screen have to live here.
    std::vector<TGradeEntry> Grades;
    // An index into Grades. The initial -1 lies outside the vector, so test it before indexing.
    int ShownGrade = -1;
    bool LessonClassesChanged = false;

    static int MatchRecordPath(const QString &Path);

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void LoadGrades();
    void SaveGrades();
    void LoadLessonClasses();
    void SaveLessonClasses();
    void LoadActualPrograms();
    bool IsDpoLevel();
    void LoadStandards();

    void PageControlChange();
    void edtEducationLevelcxLookupComboBoxPropertiesChange();
    void PlaceEditButtonClick();
    void cbgradesPropertiesEditValueChanged();
    void LCListClickCheck(int Row);
    void LessonUpButtonClick();
    void LessonDownButtonClick();
    void GridLoaded();
    void bAddFGOSClick();
    void ShowCompentenceClick();
    void SaveAndContinueClick();

    // The scripts of the grade entries and of the lesson-class lines.
    static QString GradesScript(qint32 Level, const std::vector<TGradeEntry> &Entries);
    // A plain copy of one line's ids and tick, which lets LessonClassesScript work without
    // touching LCList.
    struct TLessonLine
    {
        qint32 TypeId = 0, ActiveId = 0, InactiveId = 0;
        bool Ticked = false;
    };
    static QString LessonClassesScript(qint32 Level, const std::vector<TLessonLine> &Lines);
    std::vector<TLessonLine> LessonLines() const;

private:
    void buildUi();
    qint32 key() const;
    void storeShownGrade();
    void showGrade(int Index);
    void moveLesson(int From, int To);
    void updateStandardButtons();
    // The query is owned and is freed together with the form. Source is a raw pointer that this
    // struct does not delete.
    struct TLookup
    {
        std::unique_ptr<TqdmQuery> Query;
        TDataSource *Source = nullptr;
    };
    TLookup m_categories, m_levels, m_prepLevels;
    bool m_movingLessons = false;
};
