#pragma once

// The record form of one thematic plan of a discipline: its header, the
// lesson tree of terms, sections, topics and lessons with the operations on
// the lessons, the programme's literature and the plan's files.

#include "UmkDescriptionCard.h"
#include "CourseTemaLessonsUnit.h"
#include "xpEditFormUnit.h"

#include <QColor>
#include <QString>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidgetItem;
class QWidget;
class TAdvGlowButton;
class TVirtualStringTree;
class TcxComboBox;
class TxpFilesFrame;

// The user's plans: the plans of the user's disciplines, as an IN list text.
QString GetUserCathedraPlansFilter();

// Prints the plan as the report "Тематические планы" after the signing
// dialog: Term 0 for all terms.
void PrintThematicPlan(qint32 Plan, qint32 Term, bool WithCathedra, bool WithoutSelfStudy);

class TCourseTemaEditForm : public TxpEditForm, public UmkDescriptionCard
{
    Q_OBJECT
    // The teaching-kit editor cannot include this header: it sets the kit
    // through the property and calls the two description operations by name.
    Q_PROPERTY(int KitId MEMBER KitId)
public:
    explicit TCourseTemaEditForm(QObject *Owner = nullptr);
    ~TCourseTemaEditForm() override;

    // --- pages
    QTabWidget *PageControl1 = nullptr;
    QWidget *MainPage = nullptr;
    QWidget *LessonsPage = nullptr;
    QWidget *UmkPage = nullptr;
    QWidget *LiteraturePage = nullptr;
    // main page
    TcxComboBox *cbCurriculum = nullptr;
    TcxComboBox *cbCourse = nullptr;
    TcxComboBox *cbProgram = nullptr;
    QLineEdit *edtPlanName = nullptr;
    TcxComboBox *cbStatus = nullptr;
    QLabel *lblDateApproved = nullptr;
    QDateEdit *dateApproved = nullptr;
    QPlainTextEdit *edtMethodical = nullptr;
    // lessons page
    TVirtualStringTree *DetailGrid = nullptr;
    QWidget *LessonsBar = nullptr;
    TAdvGlowButton *UpButton = nullptr;
    TAdvGlowButton *DownButton = nullptr;
    TAdvGlowButton *EditButton = nullptr;
    TAdvGlowButton *SplitButton = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;
    TcxComboBox *SplitValue = nullptr;
    QCheckBox *cbOneNumber = nullptr;
    TAdvGlowButton *ReNumberingButton = nullptr;
    TAdvGlowButton *FillProgram = nullptr;
    TAdvGlowButton *UpdateControl = nullptr;
    QCheckBox *cxEndToEndNumbering = nullptr;
    TAdvGlowButton *bShowNumbering = nullptr;
    QWidget *pNumbering = nullptr;
    QLineEdit *cxStartThemeNum = nullptr;
    TAdvGlowButton *bNumbering = nullptr;
    TAdvGlowButton *bClear = nullptr;
    TAdvGlowButton *bClearAll = nullptr;
    TAdvGlowButton *bHideNumbering = nullptr;
    // teaching-kit page
    QPlainTextEdit *edtUMK = nullptr;
    // literature page
    QTabWidget *PageControl2 = nullptr;
    QWidget *BooksPanel1 = nullptr;
    QWidget *BooksPanel2 = nullptr;
    QListWidget *lbBooks1 = nullptr;
    QListWidget *lbBooks2 = nullptr;
    QPlainTextEdit *edtLiterature = nullptr;
    QPlainTextEdit *edtExtraLiterature = nullptr;
    TVirtualStringTree *GridBook1 = nullptr;
    TVirtualStringTree *GridBook2 = nullptr;
    QCheckBox *cbShowBooksAsOld = nullptr;
    QPlainTextEdit *edtOfficialEdition = nullptr;
    TxpFilesFrame *Files = nullptr;
    // bottom bar
    TAdvGlowButton *SaveAndWorkButton = nullptr;
    QCheckBox *cbCathedra = nullptr;
    QCheckBox *cbNoHW = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    QLabel *WhoChangeLabel = nullptr;

    // --- state the opener presets
    qint32 PresetStudyYears = 0;
    qint32 PresetCurriculum = 0;
    qint32 PresetCourse = 0;
    // The discipline's main cathedra: the cathedra of generated lessons.
    qint32 MainCathedra = 0;
    int KitId = 0;
    bool KitMode = false;
    // The plan's curricula, joined by ", ".
    QString CurriculaNames;
    bool Reloading = false;

    // --- operations
    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    // The kit's description of the plan: loading shows the "УМК" page and
    // makes it the active one; saving writes the memo back.
    Q_INVOKABLE void LoadUmkDescription() override;
    Q_INVOKABLE void SaveUmkDescription() override;
    void SetUmkKey(qint32 Kit) override { KitId = Kit; }
    qint32 UmkKey() const override { return KitId; }
    void SetUmkDescriptionReadOnly(bool ReadOnly) override;
    bool UmkCardModified() const override;

    qint32 PlanId() const;
    qint32 ProgrammeId() const;
    // The plan's folder of files, and the folder of files kept before.
    static QString PlanFilesFolder(qint32 Plan);
    static QString OldPlanFilesFolder(qint32 Plan);
    // The user filter of the lists; empty for a full administrator.
    QString UserCoursesFilter();
    void FillCurricula();
    void FillCourses();
    void FillPrograms();
    qint32 MainCathedraOf(qint32 Course);
    void ShowWhoChanged();
    void LoadTree();
    void LoadBooks();
    TPlanNode *Node(QTreeWidgetItem *Item) const;
    QTreeWidgetItem *FindNode(int Kind, int Id) const;
    QString CellText(QTreeWidgetItem *Item, int Column) const;
    QColor RowColor(QTreeWidgetItem *Item) const;
    bool CheckLessonsUnused(QTreeWidgetItem *Item);
    xp::thematic::TLessonContext LessonContext() const;
    xp::thematic::TNumbering NumberingOptions() const;
    int LessonLength() const;
    bool StatusApproved() const;
    void ApplyStatusRule();
    void ApplyPageRule();

    // --- handlers
    void cbCurriculumPropertiesEditValueChanged();
    void cbCurriculumRestoreText();
    void cbCoursePropertiesChange();
    void cbStatusPropertiesChange();
    void cbCathedraClick();
    void PageControl1Change();
    void EditButtonClick();
    void UpButtonClick();
    void DownButtonClick();
    void DeleteButtonClick();
    void UpdateControlClick();
    void SplitButtonClick();
    void FillProgramClick();
    void ReNumberingButtonClick();
    void bNumberingClick();
    void bClearClick();
    void bClearAllClick();
    void bShowNumberingClick();
    void bHideNumberingClick();
    void SaveAndWorkButtonClick();
    void PrintButtonClick();
    void cbShowBooksAsOldChange();

    void FormShow() override;

private:
    void buildUi();
    void move(bool Up);
    void reloadAndFocus(int Kind, int Id);
    bool m_inStatusChange = false;
};
