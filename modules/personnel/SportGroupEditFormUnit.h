/*
 * Declares an edit form that pairs controls for the statement's own fields with a tree list of its
 * participants. The overridden steps plug into the sequence that TxpEditForm defines for creating,
 * filling, checking and saving a record, while the click and value-changed handlers each answer to
 * one control. Pointers start null, so nothing may touch a control before it has been built.
 */
#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class QLabel;
class QTabWidget;
class QWidget;
class TDataSource;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmQuery;

// A physical-fitness statement: one test on one date with its number,
// tester and exercises, and its participants, whose results follow the
// statement when it is saved.
class TSportGroupEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TSportGroupEditForm(QObject *Owner = nullptr);
    // Has no body here because TqdmQuery is only forward-declared: unique_ptr needs the complete
    // type to delete a query, so an inline destructor would not compile in a file that includes
    // this header alone.
    ~TSportGroupEditForm() override;

    QTabWidget *PageControl = nullptr;
    QWidget *MainPage = nullptr;
    QWidget *PeoplePage = nullptr;
    TcxDBTextEdit *edtCert = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox1 = nullptr;
    TcxRxDBDateEdit *edtDate = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox2 = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox3 = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox4 = nullptr;
    QLabel *lblEx1 = nullptr;
    QLabel *lblEx2 = nullptr;
    QLabel *lblEx3 = nullptr;
    TcxDBMemo *cxDBMemo1 = nullptr;
    TcxTreeList *PeopleGrid = nullptr;
    TcxTreeListColumn *PeopleGridIDcolumn = nullptr;
    TcxTreeListColumn *PeopleGridMidColumn = nullptr;
    TcxTreeListColumn *PeopleGridFIOColumn = nullptr;
    TcxTreeListColumn *PeopleGridBall1Column = nullptr;
    TcxTreeListColumn *PeopleGridBall2Column = nullptr;
    TcxTreeListColumn *PeopleGridBall3Column = nullptr;
    TcxTreeListColumn *PeopleGridGradeColumn = nullptr;
    TcxTreeListColumn *PeopleGridTotalColumn = nullptr;
    TAdvGlowButton *AddSport = nullptr;
    TAdvGlowButton *EditSport = nullptr;
    TAdvGlowButton *DeleteSport = nullptr;
    // The form owns both lookup queries through these pointers, so they are released with it and
    // must not be deleted by hand or kept by code that outlives the form.
    std::unique_ptr<TqdmQuery> qryTests;
    std::unique_ptr<TqdmQuery> qryTeachers;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void cxDBLookupComboBox2cxLookupComboBoxPropertiesEditValueChanged();
    void cxDBLookupComboBox3cxLookupComboBoxPropertiesEditValueChanged();
    void cxDBLookupComboBox4cxLookupComboBoxPropertiesEditValueChanged();
    void AddSportClick();
    void EditSportClick();
    void DeleteSportClick();
    void PeopleGridLoaded();
    // Fills the participant grid from the statement's results.
    void LoadPeople();

    // The name of exercise Key; empty for 0.
    static QString ExerciseName(qint32 Key);

private:
    void buildUi();
    qint32 statementKey() const;
    qint32 fieldInt(const char *Name) const;
    void showExercise(QLabel *Label, const char *Field, TcxDBLookupComboBox *Combo);
    TDataSource *m_testsSource = nullptr;
    TDataSource *m_teachersSource = nullptr;
};
