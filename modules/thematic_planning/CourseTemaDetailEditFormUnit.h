/*
 * Declares an edit form on top of TxpEditForm, which supplies the LoadData, SaveData, SetAccess
 * and FormShow hooks overridden here. Two plain row types sit between the widgets and the
 * database: TLessonPartNode for rows of the plan tree, looked up from a tree item by PartOf, and
 * TBooksPPZ for literature rows, held by number in BooksMap. The thematic plan form creates this
 * form through the registry, sets PlanApproved and SingleNumber by property name, shows it modally
 * and then reads Accepted, so those two names are a contract between the forms.
 */
#pragma once

// The record form of one lesson of a thematic plan: the lesson's fields, its
// plan table (lesson_parts), the literature of the lesson plan
// (ppz_literature, soft-deleted), its three file folders, the lessons held
// and the two prints.

#include "xpEditFormUnit.h"

#include <QString>
#include <QStringList>

#include <map>

// Forward declarations are enough here because the class holds these types by pointer; a source
// file that calls into one of them has to include its full header.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTreeWidgetItem;
class QWidget;
class TAdvGlowButton;
class TFilesInfoFrame;
class TVirtualStringTree;
class TcxTreeList;

// One row of the plan table.
struct TLessonPartNode
{
    qint32 Id = 0;
    qint32 Lesson = 0;
    qint32 Part = 0;
    qint32 Num = 0;
    // Minutes is text, not a number, so code that adds minutes up has to convert it and decide
    // what a blank or a non-number counts as.
    QString Minutes;
    QString Name;
    QString Content;
    QString Questions;
};

// One ppz_literature row shown in a lesson book list.
struct TBooksPPZ
{
    enum State { Unchanged = 0, Added = 1, Removed = 2 };
    qint32 Id = 0;
    qint32 Link = 0;
    QString Title;
    QString Note;
    qint32 DisplayOrder = 0;
    qint32 LiteratureType = 1;
    // Inside the struct this field hides the enum of the same name. The type then has to be
    // written as enum TBooksPPZ::State, while the values stay reachable as TBooksPPZ::Added and so
    // on. The field itself is a plain qint32, so no compiler check limits it to the three values.
    qint32 State = Unchanged;
    qint32 Own = 0;
};
using TBooksMap = std::map<qint32, TBooksPPZ>;

class TCourseTemaDetailEditForm : public TxpEditForm
{
    Q_OBJECT
    // Set by the plan editor before the show; false from the registry.
    Q_PROPERTY(bool PlanApproved MEMBER PlanApproved)
    Q_PROPERTY(bool SingleNumber MEMBER SingleNumber)
public:
    explicit TCourseTemaDetailEditForm(QObject *Owner = nullptr);
    ~TCourseTemaDetailEditForm() override;

    // The opener sets both flags through setProperty after the form has been created and before
    // ShowModal. Code that runs in the constructor therefore still sees false, and renaming a
    // property breaks the opener without a compile error, since it is looked up by its text name
    // at run time.
    bool PlanApproved = false;
    bool SingleNumber = false;

    // --- left tabs
    QTabWidget *PageControl1 = nullptr;
    QWidget *MainTab = nullptr;
    QWidget *BooksTab = nullptr;
    QWidget *EquipmentTab = nullptr;
    QWidget *HomeworkTab = nullptr;
    QWidget *RecommendationsTab = nullptr;
    QWidget *PlanTableTab = nullptr;
    QWidget *FilesTab = nullptr;
    QWidget *HistoryTab = nullptr;
    QLineEdit *edtTitle = nullptr;
    QLineEdit *cxDBTextEdit1 = nullptr;
    QPlainTextEdit *edtQuestions = nullptr;
    QPlainTextEdit *cxDBMemo1 = nullptr;
    QPlainTextEdit *cxDBMemo7 = nullptr;
    QComboBox *cxDBLookupComboBox5 = nullptr;
    QLineEdit *cxDBTextEdit3 = nullptr;
    QCheckBox *cbcontrol = nullptr;
    // literature
    QTabWidget *PageControl3 = nullptr;
    QPlainTextEdit *MainBooks = nullptr;
    QCheckBox *cbPrintBooks3 = nullptr;
    QPlainTextEdit *ExtraBooks = nullptr;
    QCheckBox *cbPrintBooks2 = nullptr;
    QPlainTextEdit *cxDBMemo9 = nullptr;
    QListWidget *BooksList1 = nullptr;
    QListWidget *BooksList2 = nullptr;
    QWidget *BooksHeader1 = nullptr;
    QWidget *BooksHeader2 = nullptr;
    QWidget *BooksButtons1 = nullptr;
    QWidget *BooksButtons2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QListWidget *MainBooksList = nullptr;
    QListWidget *ExtraBooksList = nullptr;
    TAdvGlowButton *AddMainBook = nullptr;
    TAdvGlowButton *AddMainBook1 = nullptr;
    TAdvGlowButton *RemoveMainBook = nullptr;
    TAdvGlowButton *RemoveMainBook1 = nullptr;
    // teaching aids, homework, recommendations
    QPlainTextEdit *cxDBMemo2 = nullptr;
    QPlainTextEdit *cxDBMemo6 = nullptr;
    QPlainTextEdit *cxDBMemo4 = nullptr;
    QPlainTextEdit *cxDBMemo5 = nullptr;
    QPlainTextEdit *cxDBMemo3 = nullptr;
    QDoubleSpinBox *cxDBSpinEdit3 = nullptr;
    QPlainTextEdit *cxDBMemo10 = nullptr;
    QPlainTextEdit *cxDBMemo11 = nullptr;
    QPlainTextEdit *cxDBMemo12 = nullptr;
    // plan table
    TVirtualStringTree *vtPlanGrid = nullptr;
    TAdvGlowButton *bPlanTableAdd = nullptr;
    TAdvGlowButton *bPlanTableAddsub = nullptr;
    TAdvGlowButton *bPlanTableDelete = nullptr;
    TAdvGlowButton *bPlanTableUp = nullptr;
    TAdvGlowButton *bPlanTableDown = nullptr;
    TAdvGlowButton *AdvGlowButton2 = nullptr;
    QPlainTextEdit *pContent = nullptr;
    QPlainTextEdit *pQuestion = nullptr;
    // files
    QWidget *FilesLeftPanel = nullptr;
    TFilesInfoFrame *fifTeacher = nullptr;
    TFilesInfoFrame *fifStudents = nullptr;
    TFilesInfoFrame *fifPlanTable = nullptr;
    // lessons held
    TcxTreeList *HistoryGrid = nullptr;

    // --- right tabs
    QTabWidget *PageControl2 = nullptr;
    QWidget *Panel7 = nullptr;
    QWidget *PrintTab = nullptr;
    QComboBox *cbCathedra = nullptr;
    QLineEdit *cbterm = nullptr;
    QLineEdit *maintema = nullptr;
    QLineEdit *cxDBLookupComboBox3 = nullptr;
    QDoubleSpinBox *cxDBSpinEdit2 = nullptr;
    QLineEdit *cxDBTextEdit2 = nullptr;
    QComboBox *edtLessonType = nullptr;
    QLineEdit *cxDBLookupComboBox4 = nullptr;
    QLineEdit *roTermNum = nullptr;
    QLineEdit *roLTNum = nullptr;
    // print tab
    QCheckBox *cxDBCheckBox1 = nullptr;
    QComboBox *cbBoss = nullptr;
    QComboBox *cbPosition = nullptr;
    QDateEdit *cxDBDateEdit2 = nullptr;
    QLineEdit *edtprotokol = nullptr;
    QRadioButton *rbCathedra = nullptr;
    QRadioButton *rbPMK = nullptr;
    QLineEdit *edtPMK = nullptr;
    QDateEdit *cxDBDateEdit1 = nullptr;
    QComboBox *cbAuthor = nullptr;
    QCheckBox *AllAuthors = nullptr;
    QComboBox *cbTemplateText = nullptr;
    QComboBox *cbTemplatePLan = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *AdvGlowButton1 = nullptr;
    QLabel *WhoChangeLabel = nullptr;

    // The map iterates by its qint32 key and not by DisplayOrder, so showing the rows in their
    // display order takes a sort of its own.
    TBooksMap BooksMap;
    bool PlanTableChanged = false;
    // Index 0 is a real row of a list, so -1 stands for no hovered row.
    int HoveredItem = -1;
    bool HoverOnIcon = false;

    // --- overrides
    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void LoadData() override;
    void SaveData() override;
    // Static, so a path can be matched without a form instance.
    static int MatchRecordPath(const QString &Path);
    void FormShow() override;

    // --- parts of loading and saving
    qint32 LessonId() const;
    qint32 PlanProgramme() const;
    void ShowWhoChanged();
    void ShowLessonNumbers();
    void FillCathedras();
    void cbCathedraPropertiesChange();
    void cbBossChangeData();
    void AllAuthorsClick();
    void FillLessonKinds();
    void edtLessonTypeChange();
    void LoadProgrammeBooks(int Type);
    void LoadLessonBooks(int Type);
    void LoadHistory();
    void SaveBooksPPZ(int Type);

    // --- plan table
    static TLessonPartNode *PartOf(QTreeWidgetItem *Node);
    QTreeWidgetItem *TotalNode() const;
    bool IsTotal(QTreeWidgetItem *Node) const;
    void LoadPlanTable();
    void SavePlanTable();
    void CalcSums();
    void Renumber();
    void MarkPlanChanged();
    void bPlanTableAddClick();
    void bPlanTableAddsubClick();
    void bPlanTableDeleteClick();
    void bPlanTableUpClick();
    void bPlanTableDownClick();
    void AdvGlowButton2Click();
    // Allowed is passed by reference: the handler refuses an edit by setting it to false.
    void vtPlanGridEditing(QTreeWidgetItem *Node, int Column, bool &Allowed);
    void vtPlanGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text);
    void vtPlanGridFocusChanged(QTreeWidgetItem *Node);
    void pContentChange();
    void pQuestionChange();
    // The plan table as "part.num name minutes" per row, for a look.
    QStringList PlanRows() const;

    // --- literature
    void AddBooks(int Type);
    void RemoveBook(int Type);
    void EditBookNote(QListWidgetItem *Item, int Type);
    void UndoBooks();
    // A programme item is shown as present when a lesson item begins with it.
    bool BookInLesson(int Type, const QString &Text) const;
    void CancelButtonClick();

    // --- printing
    void PrintButtonClick(int Tag);
    QString ReportName(int Tag);

    // --- small handlers
    void rbProtocolClick();
    void FilesTabResize();
    void FillContentMenu(QMenu *Menu, bool AllFrames, QPlainTextEdit *Target);

protected:
    // Qt calls this for the objects the form is installed on as a filter. Returning true swallows
    // the event, so events that are not handled here have to go on to the base class.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    // These two turn the Type number, which the literature methods share, into a list widget, so
    // one method body can serve more than one list.
    QListWidget *programmeList(int Type) const;
    QListWidget *lessonList(int Type) const;
    void runBooksStatement(const QString &Statement);
    qint32 findBookRow(qint32 Link, int Type, bool LiveOnly);
    void moveRow(bool Up);
    // Both flags are plain bools and not counters: a nested set and clear would end the guarded
    // stretch early, and an exit that skips the clear leaves it on.
    bool m_loadingPlan = false;
    bool m_syncingMemo = false;
};
