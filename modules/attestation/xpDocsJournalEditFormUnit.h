#pragma once

// The record form of one issued education document: the register data, the
// commission's decision, the programme data printed on the document, the
// recipient chosen from the persons of a category, and the scans.

#include "xpEditFormUnit.h"

#include <QList>
#include <QPair>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TAdvGlowButton;
class TDataSource;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TqdmQuery;
class TxpFilesFrame;
class TcxTreeList;
class TcxTreeListColumn;
class TVirtualStringTree;
class QPushButton;
class QTreeWidgetItem;

// A row of the practice tree: a fixed group (negative id) or a chosen
// meta-course item under it. -1 stands for a missing number or grade.
struct TDocsJournalPracticeRec
{
    qint32 Id = 0;
    QString Name;
    qint32 Credits = -1;
    qint32 Hours = -1;
    QString GradeText;
    qint32 GradeId = -1;
    QString Place;
    QString Means;
};

class TxpDocsJournalEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDocsJournalEditForm(QObject *Owner = nullptr);
    ~TxpDocsJournalEditForm() override;

    // The document of a file-store path "People\<person>\Documents\<djid>\".
    static int MatchRecordPath(const QString &Path);
    // A period-of-study box's unit word for its text (Which: 'y', 'm', 'w').
    static QString PeriodUnit(char Which, const QString &Text);
    // Whether a kind's name allows the manual entry of disciplines.
    static bool AllowsManualEntry(const QString &KindName);

    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsFiles = nullptr;
    TcxDBTextEdit *edRegistrNr = nullptr, *edSeries = nullptr, *edNr = nullptr, *edNumProtocol = nullptr,
                  *edChiefGak = nullptr, *edSecretary = nullptr, *edComment = nullptr, *edSupplementSeries = nullptr,
                  *edSupplementNr = nullptr, *edDepartSeries = nullptr, *edDepartNumber = nullptr,
                  *edRepresentative = nullptr, *edGraduationCertificate = nullptr, *edTrainingQualif = nullptr,
                  *edBossFIO = nullptr;
    TcxDBTextEdit *cxDBSpinEdMasteringY = nullptr, *cxDBSpinEdMasteringM = nullptr, *cxDBSpinEdMasteringW = nullptr;
    QLabel *lblMasteringY = nullptr, *lblMasteringM = nullptr, *lblMasteringW = nullptr;
    TcxDBLookupComboBox *cbxOwnerKind = nullptr, *cbxDocKinds = nullptr;
    TcxDBCombobox *cbxEducationLevel = nullptr, *cbxTrainingDirect = nullptr;
    TcxRxDBDateEdit *edDateIssued = nullptr, *edDateGAK = nullptr;
    TcxDBMemo *mAdditionalInf = nullptr;
    QLineEdit *eFIO = nullptr, *eCurriculum = nullptr, *eMilProf = nullptr;
    TAdvGlowButton *sbSelectPeople = nullptr;
    QCheckBox *cbPerfect = nullptr, *cbDuplicate = nullptr, *cbManualyOrders = nullptr;
    TxpFilesFrame *Files = nullptr;

    // The supplement lists, shown while manual entry is on.
    QWidget *tsDisciplines = nullptr, *tsPractics = nullptr, *tsCoursWorks = nullptr;
    QWidget *pnlDisciplineButtons = nullptr, *pnlPracticButtons = nullptr, *pnlCourseWorkButtons = nullptr;
    TcxTreeList *tlDisciplines = nullptr, *tlCoursWorks = nullptr;
    TcxTreeListColumn *tcDisciplineId = nullptr, *tcDisciplineName = nullptr, *tcDisciplineCredits = nullptr,
                      *tcDisciplineQuantity = nullptr, *tcDisciplineGrade = nullptr, *tcDisciplineCourse = nullptr,
                      *tcDisciplineSemestr = nullptr;
    TcxTreeListColumn *tcCourseWorkId = nullptr, *tcCourseWorkName = nullptr, *tcCourseWorkGrade = nullptr,
                      *tcNullVal = nullptr;
    // The practice tree: group rows on top, the chosen items under them.
    TVirtualStringTree *Grid = nullptr;
    QPushButton *AddButton = nullptr, *DeleteButton = nullptr, *AddButtonCourseWork = nullptr,
                *DeleteButtonCourseWork = nullptr, *AddButtonPractic = nullptr, *DeleteButtonPractic = nullptr;

    QString CourseListSQL;
    bool IsNewDocument = false;
    QString ProgramLevelTitle;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormCreate() override;
    void FormShow() override;
    void OnDoShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SetAccess() override;

    void sbSelectPeopleClick();
    void cbxOwnerKindPropertiesChange();
    void cbxDocKindsPropertiesChange();
    void MasteringChange(char Which);
    void MasteringEditingDone(char Which);
    // The picker of the persons of a category: the chosen mid, 0 for none.
    virtual qint32 ShowGraduatesPicker(qint32 Category);
    void cbManualyOrdersPropertiesChange();

    // --- the supplement lists
    void FillGradeLists();
    // The group rows of the layout: the two practices of the military
    // secondary level, else one "Практики"; then the three others.
    void BuildPracticeGroups();
    void LoadLists(qint32 Djid);
    void SaveLists(qint32 Djid);
    // The statements that write one list, for SaveLists to run together.
    QStringList SaveTreeListRows(qint32 Djid, qint32 Type, TcxTreeList *List, TcxTreeListColumn *Id, TcxTreeListColumn *Name,
                                 TcxTreeListColumn *Credits, TcxTreeListColumn *Hours, TcxTreeListColumn *Grade,
                                 TcxTreeListColumn *Course, TcxTreeListColumn *Semestr);
    QStringList SavePracticeTree(qint32 Djid);
    QString CourseNameByID(qint32 Id) const;
    QString GradeTextByID(qint32 Id) const;
    // The ValID of a grade text of the lists; -1 for none.
    qint32 GradeIdByText(const QString &Text) const;
    void AddFromPicker(TcxTreeList *List, TcxTreeListColumn *Id, TcxTreeListColumn *Name);
    void ReplaceFromPicker(TcxTreeList *List, TcxTreeListColumn *Id, TcxTreeListColumn *Name);
    // No item row of the tree has the id.
    bool PracticeNotListed(qint32 Id) const;
    // The meta-course picker of the lists: the chosen id, 0 for none.
    virtual qint32 PickCourse();
    // The practice details asked for a practice of the military layout;
    // false when cancelled.
    virtual bool AskPracticeDetails(QString &Means, QString &Place);

    void AddButtonClick();
    void DeleteButtonClick();
    void tcDisciplineNamePropertiesButtonClick();
    void AddButtonCourseWorkClick();
    void DeleteButtonCourseWorkClick();
    void tcCourseWorkNamePropertiesButtonClick();
    void AddButtonPracticClick();
    void DeleteButtonPracticClick();
    // Credits and hours of the discipline list: digits only, at most 32767.
    void tlDisciplinesEdited(TcxTreeListColumn *Column);

    bool GridEditing(QTreeWidgetItem *Node, int Column) const;
    void GridNewText(QTreeWidgetItem *Node, int Column, const QString &Text);
    void GridEdited(QTreeWidgetItem *Node, int Column);
    void GridBtnEdited(QTreeWidgetItem *Node, qint32 Id);
    void GridComboEdited(QTreeWidgetItem *Node, qint32 GradeId);
    QString GridText(QTreeWidgetItem *Node, int Column) const;
    TDocsJournalPracticeRec *PracticeRec(QTreeWidgetItem *Node) const;
    // The group row of a row (itself for a group row).
    QTreeWidgetItem *PracticeGroup(QTreeWidgetItem *Node) const;
    bool MilitaryLayout() const { return FMilitaryLayout; }

private:
    TcxDBTextEdit *masteringBox(char Which) const;
    void buildLists();
    void BuildPracticeGroups(bool Military);
    QList<QPair<qint32, QString>> FGrades;
    bool FMilitaryLayout = false;
    std::unique_ptr<TqdmQuery> m_ownerKinds, m_docKinds;
};
