/*
 * Declares an edit form with pages for the main data, the cathedras and the resources of one
 * discipline, plus the record behind a node of its cathedra tree. The form overrides the create,
 * show, access, load, save and validate steps of TxpEditForm. The cathedra links have their own
 * load and save methods beside those of the record, and CathedrasChangeMark tells how far they
 * have changed.
 */
#pragma once

// The record of one discipline of the work programmes: names and index,
// its groups, directory discipline and module, status, own preparation
// days before exams and tests, and its cathedras with the main one.

#include "VirtualStringTree.h"
#include "xpEditFormUnit.h"

#include <QVariant>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class TDataSource;
class TcxCheckComboBox;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TqdmButtonEdit;
class TqdmQuery;
class TxpDisciplineResourcesFrame;

// One node of the cathedra tree.
struct TCourseCathedraNode
{
    QString Name;
    qint32 CathedraId = 0;
    // The struct does not tie Linked, Main and LinkId together, so code that changes one of them
    // must update the others itself.
    bool Linked = false;
    bool Main = false;
    // course2cathedra.c2cid; 0 when not linked.
    qint32 LinkId = 0;
    bool Active = false;
};

// The widget pointers start as nullptr, so a method that uses one relies on the form having been
// built first.
class TxpCourseEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpCourseEditForm(QObject *Owner = nullptr);
    // Defined in the source file because TqdmQuery is only declared here, and deleting it through
    // the unique_ptr members needs the complete type.
    ~TxpCourseEditForm() override;

    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsCathedras = nullptr;
    QWidget *tsResources = nullptr;
    TcxDBTextEdit *edtTitle = nullptr;
    TcxDBCombobox *cbAlias = nullptr;
    TcxDBTextEdit *edtTitleCurriculum = nullptr;
    TcxDBTextEdit *edtIndex = nullptr;
    TcxDBMemo *mmDescription = nullptr;
    TcxDBTextEdit *SortEdit = nullptr;
    TcxDBLookupComboBox *lcProfile = nullptr;
    TcxDBLookupComboBox *lcModule = nullptr;
    TcxDBTextEdit *edtMGroup = nullptr;
    TcxDBCheckBox *cbIsService = nullptr;
    TqdmButtonEdit *cbPredmet = nullptr;
    QPushButton *DelPredmetButton = nullptr;
    TcxCheckComboBox *cbDisGroup = nullptr;
    QLineEdit *edtBlock = nullptr;
    TcxComboBox *cbStatus = nullptr;
    QGroupBox *gbDays = nullptr;
    // "особое" and the days before an exam and before a test.
    QCheckBox *cbScheduleBeforeExam = nullptr;
    TcxComboBox *cbDaysBeforeExam = nullptr;
    QCheckBox *cbScheduleBeforeTest = nullptr;
    TcxComboBox *cbDaysBeforeTest = nullptr;
    TVirtualStringTree *GridCathedras = nullptr;
    TxpDisciplineResourcesFrame *Resources = nullptr;

    // Both defaults start at -1, which cannot be mistaken for a default of zero days.
    qint32 DefaultDaysBeforeExam = -1;
    qint32 DefaultDaysBeforeTest = -1;
    // 0 unchanged, 1 links changed, 2 the directory discipline changed.
    qint32 CathedrasChangeMark = 0;

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void LoadCourseCathedras();
    void SaveCourseCathedras();
    void UpdateBlockText();
    void ApplyExamDaysState();
    void ApplyTestDaysState();
    void cbPredmetButtonClick();
    void DelPredmetButtonClick();
    void cbDisGroupChange();
    void GridCathedrasChecked(PVirtualNode Node);
    void GridCathedrasNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text);
    void GridCathedrasFocusChanged(PVirtualNode Node, TColumnIndex Column);
    void GridCathedrasGetText(PVirtualNode Node, TColumnIndex Column, QString &Text);
    void GridCathedrasChange();
    // Typing digits and backspace only.
    static bool SortEditKeyPress(int Key, const QString &Text);

protected:
    // Sees only the events of objects on which this form was installed as a filter. Returning true
    // stops the event there, so keys that are not handled must be passed on.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void setField(const QString &Name, const QVariant &Value);
    QVariant fieldValue(const QString &Name) const;
    qint32 recordKey() const;
    void fillGroups(const QString &Used);
    void showPredmet(qint32 Key);
    void openModules();
    QString daysValue(QCheckBox *Special, TcxComboBox *Days) const;
    bool refuse(QWidget *Page, QWidget *Focus, const QString &Text);

    std::unique_ptr<TqdmQuery> m_profiles, m_modules;
    TDataSource *m_profilesSource = nullptr;
    TDataSource *m_modulesSource = nullptr;
};
