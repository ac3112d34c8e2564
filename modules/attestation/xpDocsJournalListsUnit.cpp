// The supplement lists of the issued-document record: the disciplines, the
// practices with the final attestation and the programme volume, and the
// course works, each with credits, hours and grade.
#include "xpDocsJournalEditFormUnit.h"

#include "ModuleSql.h"
#include "VirtualStringTree.h"
#include "cxTreeList.h"
#include "xpDblClickTreeList.h"
#include "qdmButtonEdit.h"
#include "xpVSTButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Compared for exact equality with ProgramLevelTitle in BuildPracticeGroups(), so a title that
// differs by one character gets the plain layout.
const QString kMilitaryLevel = QStringLiteral("Средняя военно-специальная подготовка");
// The two practice names serve as group captions and as keys: GridEditing, AddButtonPracticClick
// and GridBtnEdited recognise a practice group by comparing its Name with them. A caption changed
// in one place alone would close the means and place cells.
const QString kStudyPractice = QStringLiteral("Учебная практика");
const QString kWorkPractice = QStringLiteral("Производственная практика");

// A hidden column still holds values and has an item index, which is how the lists carry the id of
// a row beside its visible name.
TcxTreeListColumn *docsColumn(TcxTreeList *List, const char *Name, const QString &Caption, int Width, bool Visible = true)
{
    TcxTreeListColumn *c = List->CreateColumn();
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->setWidth(Width);
    c->setVisible(Visible);
    return c;
}

// Replaces the choices of a column, so FillGradeLists can call it again after the grades were
// re-read.
void docsCombo(TcxTreeListColumn *Column, const QStringList &Items)
{
    Column->Properties()->setColumnEditorClass(TColumnEditorClass::ceComboBox);
    TStringList list;
    for (const QString &i : Items)
        list.Add(i);
    Column->Properties()->setItems(list);
}

// A null Column yields an empty text rather than an access through it, so callers may pass nullptr
// for a column their list lacks.
QString cellText(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    return Column ? Node->getValue(Column->GetItemIndex()).toString().trimmed() : QString();
}

// Turns a cell into the number that is stored: a blank cell, a non-numeric text or a null column
// gives -1, the table's mark for a missing value. "12" gives 12, "" gives -1.
qint32 cellInt(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    bool ok = false;
    const qint32 v = cellText(Node, Column).toInt(&ok);
    return ok ? v : -1;
}

// A stored number: shown when 0 or above.
QString storedNumber(TBufDataset &Q, const char *Field)
{
    bool ok = false;
    const int v = xp::fieldText(Q, Field).trimmed().toInt(&ok);
    // A stored -1 becomes a blank cell, and cellInt turns the blank back into -1 on saving, so a
    // missing number survives the round trip. A stored 0 is a real value and is shown as "0".
    return ok && v >= 0 ? QString::number(v) : QString();
}

// The same display rule for the practice records, which keep numbers instead of cell texts: -1 is
// blank, 0 is "0".
QString numberText(qint32 V)
{
    return V >= 0 ? QString::number(V) : QString();
}

// The result is a finished piece of SQL, quotes included, and goes into a statement through a %s
// placeholder. Quoting it again would turn NULL into a text.
QString literalOrNull(const QString &Text)
{
    return Text.isEmpty() ? QStringLiteral("NULL") : SqlStringLiteral(Text);
}

} // namespace

// Creates the three supplement pages on PageControl, which must already exist, and connects their
// events. The grade combos stay without items here; FillGradeLists fills them once the columns
// exist. Button and double-click handlers run through Guard, as do the editors' completion
// handlers.
void TxpDocsJournalEditForm::buildLists()
{
    using namespace xp::record_form;
    tsDisciplines = AddPage(PageControl, "tsDisciplines", QStringLiteral("Дисциплины"));
    tsPractics = AddPage(PageControl, "tsPractics", QStringLiteral("Практики"));
    tsCoursWorks = AddPage(PageControl, "tsCoursWorks", QStringLiteral("Курсовые"));
    // Add and Del are references to the form's own pointer fields, so one call both builds a
    // button row and sets the two members that are connected further down.
    const auto panel = [](QWidget *Page, const char *Name, QPushButton *&Add, const char *AddName, QPushButton *&Del,
                              const char *DelName) {
        auto *p = new QWidget(Page);
        p->setObjectName(QString::fromLatin1(Name));
        auto *h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        Add = new QPushButton(QStringLiteral("Добавить"), p);
        Add->setObjectName(QString::fromLatin1(AddName));
        Del = new QPushButton(QStringLiteral("Удалить"), p);
        Del->setObjectName(QString::fromLatin1(DelName));
        for (QPushButton *b : {Add, Del}) {
            // Qt makes push buttons in a dialog auto-default, and Enter pressed in an edit could
            // then press one of them. Turning it off keeps Enter from adding or deleting rows.
            b->setAutoDefault(false);
            h->addWidget(b);
        }
        h->addStretch(1);
        return p;
    };
    // The choices for course and semester: courses 1 to 6 and terms 1 to 12, two terms to a
    // course.
    QStringList courses, terms;
    for (int i = 1; i <= 6; ++i)
        courses << QString::number(i);
    for (int i = 1; i <= 12; ++i)
        terms << QString::number(i);

    auto *dl = new QVBoxLayout(tsDisciplines);
    pnlDisciplineButtons = panel(tsDisciplines, "pnlDisciplineButtons", AddButton, "AddButton", DeleteButton, "DeleteButton");
    dl->addWidget(pnlDisciplineButtons);
    // Kept in a local of its real type because OnDouble is set through it below, while the
    // tlDisciplines field has the base type.
    auto *disciplines = new TDblClickTreeList(tsDisciplines);
    tlDisciplines = disciplines;
    tlDisciplines->setObjectName(QStringLiteral("tlDisciplines"));
    tcDisciplineId = docsColumn(tlDisciplines, "tcDisciplineId", QStringLiteral("id"), 40, false);
    tcDisciplineName = docsColumn(tlDisciplines, "tcDisciplineName", QStringLiteral("Наименование дисциплин (модулей) программы"), 300);
    tcDisciplineCredits = docsColumn(tlDisciplines, "tcDisciplineCredits", QStringLiteral("Количество зачетных единиц"), 90);
    tcDisciplineQuantity = docsColumn(tlDisciplines, "tcDisciplineQuantity", QStringLiteral("Количество академических часов"), 90);
    tcDisciplineGrade = docsColumn(tlDisciplines, "tcDisciplineGrade", QStringLiteral("Оценка"), 110);
    tcDisciplineCourse = docsColumn(tlDisciplines, "tcDisciplineCourse", QStringLiteral("Курс"), 50);
    tcDisciplineSemestr = docsColumn(tlDisciplines, "tcDisciplineSemestr", QStringLiteral("Семестр"), 60);
    // The name is changed through the picker, which writes the id and the name together. Free
    // typing would leave a name that no longer belongs to the hidden id.
    tcDisciplineName->Properties()->setReadOnly(true);
    docsCombo(tcDisciplineCourse, courses);
    docsCombo(tcDisciplineSemestr, terms);
    tlDisciplines->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    tlDisciplines->ApplyBands(0);
    dl->addWidget(tlDisciplines, 1);

    auto *pl = new QVBoxLayout(tsPractics);
    pnlPracticButtons =
        panel(tsPractics, "pnlPracticButtons", AddButtonPractic, "AddButtonPractic", DeleteButtonPractic, "DeleteButtonPractic");
    pl->addWidget(pnlPracticButtons);
    Grid = new TVirtualStringTree(tsPractics);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHeaderLabels({QStringLiteral("Вид практики"), QStringLiteral("Количество зачетных единиц"),
                           QStringLiteral("Количество академических часов"), QStringLiteral("Оценка"),
                           QStringLiteral("Средства обучения"), QStringLiteral("Место прохождения")});
    pl->addWidget(Grid, 1);

    auto *cl = new QVBoxLayout(tsCoursWorks);
    pnlCourseWorkButtons = panel(tsCoursWorks, "pnlCourseWorkButtons", AddButtonCourseWork, "AddButtonCourseWork",
                                 DeleteButtonCourseWork, "DeleteButtonCourseWork");
    cl->addWidget(pnlCourseWorkButtons);
    auto *works = new TDblClickTreeList(tsCoursWorks);
    tlCoursWorks = works;
    tlCoursWorks->setObjectName(QStringLiteral("tlCoursWorks"));
    tcCourseWorkId = docsColumn(tlCoursWorks, "tcCourseWorkId", QStringLiteral("id"), 40, false);
    tcCourseWorkName = docsColumn(tlCoursWorks, "tcCourseWorkName", QStringLiteral("Курсовые работы (проекты)"), 400);
    tcCourseWorkGrade = docsColumn(tlCoursWorks, "tcCourseWorkGrade", QStringLiteral("Оценка"), 110);
    // Nothing writes to this hidden column. SaveLists passes it for the credits, hours, course and
    // semester that course works do not have, and its blank cells are stored as -1.
    tcNullVal = docsColumn(tlCoursWorks, "tcNullVal", QString(), 10, false);
    tcCourseWorkName->Properties()->setReadOnly(true);
    tlCoursWorks->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    tlCoursWorks->ApplyBands(0);
    cl->addWidget(tlCoursWorks, 1);

    // The lambda keeps Name as a bare pointer until the click comes, so it has to be a string
    // literal, as it is in the calls below. A temporary buffer would be gone by then.
    const auto click = [this](QPushButton *B, const char *Name, void (TxpDocsJournalEditForm::*Handler)()) {
        connect(B, &QPushButton::clicked, this, [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    click(AddButton, "AddButtonClick", &TxpDocsJournalEditForm::AddButtonClick);
    click(DeleteButton, "DeleteButtonClick", &TxpDocsJournalEditForm::DeleteButtonClick);
    click(AddButtonCourseWork, "AddButtonCourseWorkClick", &TxpDocsJournalEditForm::AddButtonCourseWorkClick);
    click(DeleteButtonCourseWork, "DeleteButtonCourseWorkClick", &TxpDocsJournalEditForm::DeleteButtonCourseWorkClick);
    click(AddButtonPractic, "AddButtonPracticClick", &TxpDocsJournalEditForm::AddButtonPracticClick);
    click(DeleteButtonPractic, "DeleteButtonPracticClick", &TxpDocsJournalEditForm::DeleteButtonPracticClick);
    // A double click on the name column replaces the item.
    disciplines->OnDouble = [this] {
        if (tlDisciplines->GetFocusedColumn() == tcDisciplineName)
            Guard(QStringLiteral("tlDisciplinesDblClick"), [this] { tcDisciplineNamePropertiesButtonClick(); });
    };
    works->OnDouble = [this] {
        if (tlCoursWorks->GetFocusedColumn() == tcCourseWorkName)
            Guard(QStringLiteral("tlCoursWorksDblClick"), [this] { tcCourseWorkNamePropertiesButtonClick(); });
    };
    // Credits and hours are cleaned after the edit has ended, not while typing;
    // tlDisciplinesEdited ignores the other columns.
    tlDisciplines->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *Column) {
        Guard(QStringLiteral("tlDisciplinesEdited"), [this, Column] { tlDisciplinesEdited(Column); });
    });

    // The cell texts come from the TDocsJournalPracticeRec of the node and typed texts go back
    // into it. The record is the one place the saving code reads, so a new column needs a case in
    // both GridText and GridNewText.
    Grid->OnGetText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        Text = GridText(Node, Column);
    };
    Grid->OnEditing = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, bool &Allowed) {
        Allowed = GridEditing(Node, Column);
    };
    Grid->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        GridNewText(Node, Column, Text);
    };
    Grid->OnEdited = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column) { GridEdited(Node, Column); };
    // Moving the focus to an editable cell opens its editor at once. GridEditing is asked first,
    // so group rows and a read-only record merely take the focus.
    Grid->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column) {
        if (Node && GridEditing(Node, Column))
            Grid->EditNode(Node, Column);
    };
    // The item's name through the meta-course lookup, the grade from its
    // list, the other cells as text.
    Grid->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column) -> std::shared_ptr<IVTEditLink> {
        if (Column == 0) {
            auto *edit = new TqdmButtonEdit;
            edit->setConnection(dataModule().qdmConnection());
            edit->setDBTableName(QStringLiteral("meta_course"));
            edit->setDBKeyFieldName(QStringLiteral("id"));
            edit->setDBFields(QStringLiteral("name::character varying(254) AS \"Название\""));
            edit->setDBLookFieldName(QStringLiteral("\"Название\""));
            edit->setDBLookUpCaption(QStringLiteral("Выбор значения"));
            // The editor starts with the id and name the row has now. If the user closes it
            // without choosing, GridBtnEdited gets the same id back and leaves the item as it was.
            if (const TDocsJournalPracticeRec *r = PracticeRec(Node)) {
                edit->setKeyValue(r->Id);
                edit->setText(r->Name);
            }
            return std::make_shared<TStringEditButtonEditLink>(
                edit, [this, edit](QWidget *, TVirtualStringTree *, PVirtualNode N, TColumnIndex) {
                    Guard(QStringLiteral("GridBtnEdited"), [this, edit, N] { GridBtnEdited(N, edit->KeyValue()); });
                });
        }
        if (Column == 3) {
            auto *combo = new QComboBox;
            // The blank first entry carries -1, the value for no grade, so choosing it clears the
            // grade.
            combo->addItem(QString(), -1);
            for (const auto &g : FGrades)
                combo->addItem(g.second, g.first);
            // findData returns -1 for a grade that is not in the list, and the max turns that into
            // index 0, the blank entry. Without it the combo would show no current entry at all.
            if (const TDocsJournalPracticeRec *r = PracticeRec(Node))
                combo->setCurrentIndex(std::max(0, combo->findData(r->GradeId)));
            return std::make_shared<TStringEditLink>(combo, [this, combo](QWidget *, TVirtualStringTree *, PVirtualNode N, TColumnIndex) {
                // The ValID is handed over rather than the shown text, so two grades with the same
                // text remain distinct here.
                Guard(QStringLiteral("GridComboEdited"), [this, combo, N] { GridComboEdited(N, combo->currentData().toInt()); });
            });
        }
        // Credits, hours, means and place are plain texts without an id behind them, so no
        // completion handler is given.
        auto *line = new QLineEdit;
        line->setText(GridText(Node, Column));
        return std::make_shared<TStringEditLink>(line, TVTEditedEvent());
    };
    // Resetting the record releases the strings it holds before the node goes away.
    Grid->OnFreeNode = [](TVirtualStringTree *, PVirtualNode Node) {
        if (TDocsJournalPracticeRec *r = TVirtualStringTree::GetNodeData<TDocsJournalPracticeRec>(Node))
            *r = TDocsJournalPracticeRec{};
    };
}

// Shows or hides the three pages and nothing more. The rows in the lists stay, so switching manual
// entry off and on again loses nothing the user typed.
void TxpDocsJournalEditForm::cbManualyOrdersPropertiesChange()
{
    const bool on = cbManualyOrders->isChecked();
    for (QWidget *page : {tsDisciplines, tsPractics, tsCoursWorks})
        PageControl->setTabVisible(PageControl->indexOf(page), on);
}

// Reads the grades into FGrades and offers their texts in both grade columns. It has to run before
// SaveLists: with FGrades empty, GradeIdByText finds nothing and discipline and course work grades
// would be stored as -1.
void TxpDocsJournalEditForm::FillGradeLists()
{
    FGrades.clear();
    QStringList texts;
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("select sg.ValID, sg.value from schedule_grades_values sg "));
    for (; q && !q->Eof(); q->Next()) {
        // PostgreSQL folds unquoted names to lower case, so the column selected as ValID arrives
        // as "valid".
        FGrades.append({xp::fieldInt(*q, "valid"), xp::fieldText(*q, "value")});
        texts << FGrades.last().second;
    }
    docsCombo(tcDisciplineGrade, texts);
    docsCombo(tcCourseWorkGrade, texts);
}

// The match is exact, and when two grades share a text the first one read wins. A text that is not
// in FGrades counts as no grade.
qint32 TxpDocsJournalEditForm::GradeIdByText(const QString &Text) const
{
    if (Text.isEmpty())
        return -1;
    for (const auto &g : FGrades)
        if (g.second == Text)
            return g.first;
    return -1;
}

// The layout by programme level, for a document that has no stored practices to tell it.
void TxpDocsJournalEditForm::BuildPracticeGroups()
{
    BuildPracticeGroups(ProgramLevelTitle == kMilitaryLevel);
}

// Rebuilds the tree from nothing, so practices already entered are dropped; call it before loading
// or entering rows. The negative ids are stored as discipline_id and LoadLists tells the saved
// layout by -8, -9 and -10, so changing them would detach existing records.
void TxpDocsJournalEditForm::BuildPracticeGroups(bool Military)
{
    FMilitaryLayout = Military;
    Grid->Clear();
    QList<QPair<qint32, QString>> groups;
    if (Military)
        groups << qMakePair(-8, kStudyPractice) << qMakePair(-9, kWorkPractice);
    else
        groups << qMakePair(-10, QStringLiteral("Практики"));
    // The order of the groups is part of the storage format, as a group's position gives its type:
    // 20 plus the position from 1. In the military layout -8, -9, -11, -12, -13 get 21 to 25; in
    // the plain one -10, -11, -12, -13 get 21 to 24. A group inserted in the middle would shift
    // the types of those after it.
    groups << qMakePair(-11, QStringLiteral("Государственная итоговая аттестация"))
           << qMakePair(-12, QStringLiteral("Объем образовательной программы"))
           << qMakePair(-13, QStringLiteral("в том числе объем работы во взаимодействии с преподавателем"));
    for (const auto &g : groups) {
        // A null parent makes a top-level row. Having no parent is what marks a group row for
        // GridEditing, DeleteButtonPracticClick and PracticeGroup.
        PVirtualNode n = Grid->AddChild(nullptr);
        TDocsJournalPracticeRec *r = PracticeRec(n);
        r->Id = g.first;
        r->Name = g.second;
    }
    Grid->expandAll();
}

// The record belongs to the node, so the pointer must not be kept past the deletion of the node or
// a Clear of the tree.
TDocsJournalPracticeRec *TxpDocsJournalEditForm::PracticeRec(QTreeWidgetItem *Node) const
{
    return Node ? TVirtualStringTree::GetNodeData<TDocsJournalPracticeRec>(Node) : nullptr;
}

// The tree has two levels, so the parent of an item is its group. A null node comes back as null,
// which AddButtonPracticClick uses to detect that nothing is focused.
QTreeWidgetItem *TxpDocsJournalEditForm::PracticeGroup(QTreeWidgetItem *Node) const
{
    return Node && Node->parent() ? Node->parent() : Node;
}

// Looks the name up afresh with one query per call, and gives an empty string when the id has no
// row. LoadLists uses it in place of the stored discipline_name, so a renamed course appears under
// its present name.
QString TxpDocsJournalEditForm::CourseNameByID(qint32 Id) const
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT mc.id,   mc.name FROM meta_course mc ")
                                                                      + QStringLiteral(" WHERE mc.id = ") + QString::number(Id));
    return q && !q->Eof() ? xp::fieldText(*q, "name") : QString();
}

// Asks the table and not FGrades, so it works before FillGradeLists has run and also for a grade
// that list does not hold. An unknown id gives an empty string.
QString TxpDocsJournalEditForm::GradeTextByID(qint32 Id) const
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT sg.ValID, sg.value FROM schedule_grades_values sg ") + QStringLiteral(" WHERE sg.ValID = ")
        + QString::number(Id));
    return q && !q->Eof() ? xp::fieldText(*q, "value") : QString();
}

// Fills the three lists from one table, where type tells them apart: 1 for disciplines, 3 for
// course works, 21 and up for the practice groups. The practice groups must have been built
// beforehand, because they are rebuilt here only if the document has stored ones.
void TxpDocsJournalEditForm::LoadLists(qint32 Djid)
{
    // Rows come back in the order of discipline_id, not in the order they were entered.
    const auto rows = [Djid](qint32 Type) {
        return dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM docs_journal_disciplines WHERE type = ")
                                                 + QString::number(Type) + QStringLiteral(" AND djid = ")
                                                 + QString::number(Djid) + QStringLiteral(" ORDER BY discipline_id"));
    };
    // The numeric twin of storedNumber, for the practice records: a blank, non-numeric or negative
    // field becomes -1.
    const auto number = [](TBufDataset &Q, const char *Field) {
        bool ok = false;
        const int v = xp::fieldText(Q, Field).trimmed().toInt(&ok);
        return ok && v >= 0 ? v : -1;
    };
    // The flat lists: id, name and the numbers of 0 and above.
    const auto flat = [&](qint32 Type, TcxTreeList *List, TcxTreeListColumn *Id, TcxTreeListColumn *Name,
                          TcxTreeListColumn *Credits, TcxTreeListColumn *Hours, TcxTreeListColumn *Grade,
                          TcxTreeListColumn *Course, TcxTreeListColumn *Semestr) {
        List->Clear();
        for (std::unique_ptr<TqdmQuery> q = rows(Type); q && !q->Eof(); q->Next()) {
            TcxTreeListNode *n = List->Add();
            const qint32 id = xp::fieldInt(*q, "discipline_id");
            n->setValue(Id->GetItemIndex(), id);
            n->setValue(Name->GetItemIndex(), CourseNameByID(id));
            // A null column is skipped. Course works are loaded with nullptr for these four, as
            // their list has just a name and a grade.
            for (const auto &[column, field] : {std::pair{Credits, "discipline_credits"}, std::pair{Hours, "discipline_quantity"},
                                                std::pair{Course, "discipline_course"}, std::pair{Semestr, "discipline_semestr"}})
                if (column)
                    n->setValue(column->GetItemIndex(), storedNumber(*q, field));
            // The cell receives the grade's text, not its id; SaveTreeListRows finds the id again
            // through GradeIdByText. Without a grade the cell stays unset.
            const int grade = number(*q, "discipline_grade");
            if (grade >= 0)
                n->setValue(Grade->GetItemIndex(), GradeTextByID(grade));
        }
    };
    flat(1, tlDisciplines, tcDisciplineId, tcDisciplineName, tcDisciplineCredits, tcDisciplineQuantity, tcDisciplineGrade,
         tcDisciplineCourse, tcDisciplineSemestr);

    // The layout the practices were saved under, told by their stored group
    // rows; the programme level decides only when none is stored, so that
    // each row comes back under the group it was saved under.
    const qint32 stored = xp::sqlInt(
        xp::format(QStringLiteral("SELECT coalesce(min(discipline_id), 0) FROM docs_journal_disciplines WHERE djid = %0:d AND "
                                  "type > 20 AND discipline_id IN (-8, -9, -10)"),
                   {Djid}));
    // The query gives the smallest stored group id, or 0 when there is none. A military document
    // holds -8 and -9, so stored is -9 and the military layout is built; a plain one gives -10.
    // With 0 the groups already in the tree remain.
    if (stored == -8 || stored == -9 || stored == -10)
        BuildPracticeGroups(stored != -10);
    // Counts the groups from 1 in tree order, the same way SavePracticeTree does, so the first
    // group reads type 21 and the second 22. Both loops must keep the same count.
    int position = 0;
    for (QTreeWidgetItem *g = Grid->GetFirst(); g; g = Grid->GetNextSibling(g)) {
        ++position;
        TDocsJournalPracticeRec *group = PracticeRec(g);
        for (std::unique_ptr<TqdmQuery> q = rows(20 + position); q && !q->Eof(); q->Next()) {
            const qint32 id = xp::fieldInt(*q, "discipline_id");
            // A positive id is a chosen course and becomes a child row. Any other id is the
            // group's own stored row, which fills the group record instead of adding a node.
            if (id > 0) {
                TDocsJournalPracticeRec *r = PracticeRec(Grid->AddChild(g));
                r->Id = id;
                r->Name = CourseNameByID(id);
                r->Credits = number(*q, "discipline_credits");
                r->Hours = number(*q, "discipline_quantity");
                r->GradeId = number(*q, "discipline_grade");
                r->GradeText = r->GradeId >= 0 ? GradeTextByID(r->GradeId) : QString();
                r->Place = xp::fieldText(*q, "place_training");
                r->Means = xp::fieldText(*q, "means_education");
            } else {
                group->Id = id;
                // Group rows cannot be edited, but their stored credits and hours are kept in the
                // record so that the next save writes them back and does not reset them to -1.
                group->Credits = number(*q, "discipline_credits");
                group->Hours = number(*q, "discipline_quantity");
            }
        }
    }
    Grid->expandAll();
    flat(3, tlCoursWorks, tcCourseWorkId, tcCourseWorkName, nullptr, nullptr, tcCourseWorkGrade, nullptr, nullptr);
}

// Gathers the statements of the three lists first and writes nothing until RunBatch. The helpers
// do read the table while gathering, so what they compare with is the state before any of these
// changes.
void TxpDocsJournalEditForm::SaveLists(qint32 Djid)
{
    // All three lists are written together: a refused statement must not
    // leave one of them half-saved.
    QStringList statements = SaveTreeListRows(Djid, 1, tlDisciplines, tcDisciplineId, tcDisciplineName, tcDisciplineCredits,
                                              tcDisciplineQuantity, tcDisciplineGrade, tcDisciplineCourse, tcDisciplineSemestr);
    statements << SavePracticeTree(Djid);
    // tcNullVal stands in for the columns this list lacks; its cells read as -1, so these fields
    // are stored as missing.
    statements << SaveTreeListRows(Djid, 3, tlCoursWorks, tcCourseWorkId, tcCourseWorkName, tcNullVal, tcNullVal, tcCourseWorkGrade,
                                   tcNullVal, tcNullVal);
    TxpTransaction::RunBatch(dataModule(), statements);
}

// Compares the list with the stored rows and returns the difference as statements. With 5 and 7
// stored and 7 and 9 in the list, it deletes 5, inserts 9 and updates 7. Rows are matched by
// discipline_id, so an item may stand in the list once; AddFromPicker and ReplaceFromPicker see to
// that.
QStringList TxpDocsJournalEditForm::SaveTreeListRows(qint32 Djid, qint32 Type, TcxTreeList *List, TcxTreeListColumn *Id,
                                                     TcxTreeListColumn *Name, TcxTreeListColumn *Credits,
                                                     TcxTreeListColumn *Hours, TcxTreeListColumn *Grade,
                                                     TcxTreeListColumn *Course, TcxTreeListColumn *Semestr)
{
    TxpDataModule &dm = dataModule();
    QSet<qint32> stored;
    for (std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
             QStringLiteral("SELECT id, discipline_id FROM docs_journal_disciplines WHERE djid = ") + QString::number(Djid)
             + QStringLiteral(" AND type in( ") + QString::number(Type) + QStringLiteral(")"));
         q && !q->Eof(); q->Next())
        stored.insert(xp::fieldInt(*q, "discipline_id"));
    // The leading 0 keeps the NOT IN list from being empty, which would be invalid SQL. An emptied
    // list gives NOT IN (0), and the rows of this type with another id are deleted.
    QStringList keep{QStringLiteral("0")};
    QStringList values;
    QStringList updates;
    for (TcxTreeListNode *n = List->GetFirstNode(); n; n = n->GetNextSibling()) {
        const qint32 id = cellInt(n, Id);
        keep << QString::number(id);
        const QString gradeText = cellText(n, Grade);
        // The cell holds a text, so the id is looked up in FGrades; a blank cell gives -1.
        const qint32 grade = GradeIdByText(gradeText);
        if (!stored.contains(id)) {
            // The values follow the column list of the INSERT below, position by position, so both
            // have to be changed together. A row without a grade gets -1 as its number and the
            // text '-1' as its grade name.
            values << xp::format(QStringLiteral("(%0:d, %1:d, %2:d, %3:d, %4:d, %5:d, %6:s, %7:s, %8:d, %9:d)"),
                                 {Djid, Type, id, cellInt(n, Credits), cellInt(n, Hours), grade, SqlStringLiteral(CourseNameByID(id)),
                                  grade >= 0 ? SqlStringLiteral(GradeTextByID(grade)) : SqlStringLiteral(QStringLiteral("-1")),
                                  cellInt(n, Course), cellInt(n, Semestr)});
        } else {
            updates << xp::format(
                QStringLiteral("UPDATE docs_journal_disciplines SET discipline_credits = %0:d, discipline_quantity = %1:d, "
                               "discipline_grade = %2:d, discipline_name = %3:s, discipline_grade_name = %4:s, "
                               "discipline_course = %5:d, discipline_semestr = %6:d WHERE djid = %7:d AND discipline_id = %8:d AND "
                               "type = %9:d; "),
                {cellInt(n, Credits), cellInt(n, Hours), grade, SqlStringLiteral(cellText(n, Name)),
                 gradeText.isEmpty() ? SqlStringLiteral(QStringLiteral("-1")) : SqlStringLiteral(gradeText), cellInt(n, Course),
                 cellInt(n, Semestr), Djid, id, Type});
        }
    }
    QStringList statements{xp::format(QStringLiteral("DELETE FROM docs_journal_disciplines WHERE djid = %0:d AND type = %1:d AND "
                                                     "discipline_id NOT IN (%2:s)"),
                                      {Djid, Type, keep.join(u',')})};
    // New rows go in as one multi-row INSERT. With none the statement is left out, since VALUES
    // needs at least one row.
    if (!values.isEmpty())
        statements << QStringLiteral("INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_credits, "
                                     "discipline_quantity, discipline_grade, discipline_name, discipline_grade_name, "
                                     "discipline_course, discipline_semestr) VALUES")
                          + values.join(u',');
    return statements + updates;
}

// The same comparison as in SaveTreeListRows, but over the types of all groups at once. An item is
// matched by its id whatever group it was stored under, and the UPDATE sets type as well, so an
// item now under another group moves there instead of being stored twice.
QStringList TxpDocsJournalEditForm::SavePracticeTree(qint32 Djid)
{
    TxpDataModule &dm = dataModule();
    // The number of groups bounds the types handled: 4 groups cover 21 to 24, 5 groups cover 21 to
    // 25.
    const int groups = Grid->topLevelItemCount();
    QSet<qint32> stored;
    for (std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
             xp::format(QStringLiteral("SELECT id, discipline_id FROM docs_journal_disciplines WHERE djid = %0:d AND type BETWEEN "
                                       "21 AND %1:d"),
                        {Djid, 20 + groups}));
         q && !q->Eof(); q->Next())
        stored.insert(xp::fieldInt(*q, "discipline_id"));
    // Needs no leading 0 as in SaveTreeListRows, because the group rows put their own ids in. This
    // relies on the groups having been built before saving.
    QStringList keep;
    QStringList values;
    QStringList updates;
    // A group row has no meta-course name: it is stored under its own, as
    // its later updates write it.
    const auto write = [&](const TDocsJournalPracticeRec &r, qint32 Type) {
        keep << QString::number(r.Id);
        const QString gradeName = r.GradeId >= 0 ? SqlStringLiteral(GradeTextByID(r.GradeId)) : SqlStringLiteral(QStringLiteral("-1"));
        const qint32 grade = r.GradeText.isEmpty() ? -1 : r.GradeId;
        if (!stored.contains(r.Id))
            values << xp::format(QStringLiteral("(%0:d, %1:d, %2:d, %3:d, %4:d, %5:d, %6:s, %7:s, -1, -1, %8:s, %9:s)"),
                                 {Djid, Type, r.Id, r.Credits, r.Hours, grade, SqlStringLiteral(r.Id > 0 ? CourseNameByID(r.Id) : r.Name),
                                  gradeName, literalOrNull(r.Means), literalOrNull(r.Place)});
        else
            updates << xp::format(
                QStringLiteral("UPDATE docs_journal_disciplines SET type = %0:d, discipline_credits = %1:d, discipline_quantity = "
                               "%2:d, discipline_grade = %3:d, discipline_name = %4:s, discipline_grade_name = %5:s, "
                               "discipline_course = -1, discipline_semestr = -1, means_education = %6:s, place_training = %7:s "
                               "WHERE djid = %8:d AND discipline_id = %9:d AND type BETWEEN 21 AND %10:d; "),
                {Type, r.Credits, r.Hours, grade, SqlStringLiteral(r.Name),
                 r.GradeText.isEmpty() ? SqlStringLiteral(QStringLiteral("-1")) : SqlStringLiteral(r.GradeText),
                 literalOrNull(r.Means), literalOrNull(r.Place), Djid, r.Id, 20 + groups});
    };
    int position = 0;
    // GetFirst and GetNextSibling walk the group rows; the inner loop takes the items of one
    // group. Group and items share a type, and LoadLists later separates them by the sign of the
    // id.
    for (QTreeWidgetItem *g = Grid->GetFirst(); g; g = Grid->GetNextSibling(g)) {
        const qint32 type = 20 + ++position;
        write(*PracticeRec(g), type);
        for (QTreeWidgetItem *c = Grid->GetFirstChild(g); c; c = Grid->GetNextSibling(c))
            write(*PracticeRec(c), type);
    }
    // The ids of groups and items are in keep, so what goes is the rows no longer in the tree,
    // wherever in this range of types they were stored.
    QStringList statements{xp::format(QStringLiteral("DELETE FROM docs_journal_disciplines WHERE djid = %0:d AND type BETWEEN 21 "
                                                     "AND %1:d AND discipline_id NOT IN (%2:s)"),
                                      {Djid, 20 + groups, keep.join(u',')})};
    if (!values.isEmpty())
        statements << QStringLiteral("INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_credits, "
                                     "discipline_quantity, discipline_grade, discipline_name, discipline_grade_name, "
                                     "discipline_course, discipline_semestr, means_education, place_training) VALUES")
                          + values.join(u',');
    return statements + updates;
}

// CourseListSQL has to be set before a pick, as it supplies the rows to choose from.
qint32 TxpDocsJournalEditForm::PickCourse()
{
    QString chosen;
    if (!SelectValues(CourseListSQL, QStringLiteral("meta_course"), QStringLiteral("id"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор значения"), false, false, 0, QString(), QString(), QString(), false, false))
        return 0;
    // toInt gives 0 for a text that is not a number, which callers treat like a cancelled choice.
    return chosen.trimmed().toInt();
}

// The answers come back in the order of the prompts, means first and place second. On cancel both
// arguments keep what they held.
bool TxpDocsJournalEditForm::AskPracticeDetails(QString &Means, QString &Place)
{
    QStringList values{QString(), QString()};
    if (!InputMemoText(QStringLiteral("Информация о прохождении практики."),
                       {QStringLiteral("Укажите использованные средства обучения и воспитания, включая оборудование, программное "
                                       "обеспечение,технологии и другое при наличии:"),
                        QStringLiteral("Укажите место прохождения практической подготовки:")},
                       values))
        return false;
    Means = values.value(0);
    Place = values.value(1);
    return true;
}

namespace {

// A row with a blank id reads as -1 and cannot match, since the callers look for ids above 0.
bool listHasId(TcxTreeList *List, TcxTreeListColumn *Id, qint32 Key)
{
    for (TcxTreeListNode *n = List->GetFirstNode(); n; n = n->GetNextSibling())
        if (cellInt(n, Id) == Key)
            return true;
    return false;
}

} // namespace

// A cancelled choice or a duplicate returns before anything is written, so the form is marked
// modified only when a row was really added.
void TxpDocsJournalEditForm::AddFromPicker(TcxTreeList *List, TcxTreeListColumn *Id, TcxTreeListColumn *Name)
{
    const qint32 id = PickCourse();
    if (id <= 0)
        return;
    // Rows are saved by their item: a second row of it would share the first one's values.
    if (listHasId(List, Id, id)) {
        ShowWarning(QStringLiteral("Запись уже добавлена"));
        return;
    }
    TcxTreeListNode *n = List->Add();
    n->setValue(Id->GetItemIndex(), id);
    n->setValue(Name->GetItemIndex(), CourseNameByID(id));
    List->SetFocusedNode(n);
    MarkModified();
}

// Exchanges the item of the focused row and leaves its credits, hours and grade in place. On
// saving, a stored row of the old item is deleted and the new one inserted with those numbers.
// Picking the item the row already has counts as a duplicate too, because the search includes the
// focused row.
void TxpDocsJournalEditForm::ReplaceFromPicker(TcxTreeList *List, TcxTreeListColumn *Id, TcxTreeListColumn *Name)
{
    // Taken before the picker opens, so the choice applies to the row the user started from; the
    // focus is put back on it at the end.
    TcxTreeListNode *focused = List->GetFocusedNode();
    if (!focused)
        return;
    const qint32 id = PickCourse();
    if (id <= 0)
        return;
    if (listHasId(List, Id, id)) {
        ShowWarning(QStringLiteral("Запись уже добавлена"));
    } else {
        focused->setValue(Id->GetItemIndex(), id);
        focused->setValue(Name->GetItemIndex(), CourseNameByID(id));
        MarkModified();
    }
    List->SetFocusedNode(focused);
}

void TxpDocsJournalEditForm::AddButtonClick()
{
    AddFromPicker(tlDisciplines, tcDisciplineId, tcDisciplineName);
}

// Removes the row from the list alone. Its stored record goes at the next save, when its id is
// missing from the list of ids to keep.
void TxpDocsJournalEditForm::DeleteButtonClick()
{
    if (TcxTreeListNode *n = tlDisciplines->GetFocusedNode()) {
        n->Delete();
        MarkModified();
    }
}

// Reached by a double click on the name column; without a focused row nothing happens and no
// picker opens.
void TxpDocsJournalEditForm::tcDisciplineNamePropertiesButtonClick()
{
    ReplaceFromPicker(tlDisciplines, tcDisciplineId, tcDisciplineName);
}

void TxpDocsJournalEditForm::AddButtonCourseWorkClick()
{
    AddFromPicker(tlCoursWorks, tcCourseWorkId, tcCourseWorkName);
}

// As with the disciplines, the stored row is deleted when the lists are saved.
void TxpDocsJournalEditForm::DeleteButtonCourseWorkClick()
{
    if (TcxTreeListNode *n = tlCoursWorks->GetFocusedNode()) {
        n->Delete();
        MarkModified();
    }
}

void TxpDocsJournalEditForm::tcCourseWorkNamePropertiesButtonClick()
{
    ReplaceFromPicker(tlCoursWorks, tcCourseWorkId, tcCourseWorkName);
}

// Works on the focused row, taking it for the one just edited. "1a2" becomes 12, "-5" becomes 5
// and "40000" becomes 32767.
void TxpDocsJournalEditForm::tlDisciplinesEdited(TcxTreeListColumn *Column)
{
    TcxTreeListNode *n = tlDisciplines->GetFocusedNode();
    if (!n || (Column != tcDisciplineCredits && Column != tcDisciplineQuantity))
        return;
    QString digits;
    for (QChar c : n->getValue(Column->GetItemIndex()).toString())
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (!digits.isEmpty() && digits.toLongLong() > 32767)
        digits = QStringLiteral("32767");
    // A text without digits leaves the cell blank, which cellInt later stores as -1, a missing
    // number and not 0.
    n->setValue(Column->GetItemIndex(), digits);
}

// Searches the items of every group, not just the current one. SavePracticeTree finds a stored
// item by its id without regard to the group, so one item under two groups would end up sharing a
// stored row.
bool TxpDocsJournalEditForm::PracticeNotListed(qint32 Id) const
{
    for (QTreeWidgetItem *g = Grid->GetFirst(); g; g = Grid->GetNextSibling(g))
        for (QTreeWidgetItem *c = Grid->GetFirstChild(g); c; c = Grid->GetNextSibling(c))
            if (PracticeRec(c)->Id == Id)
                return false;
    return true;
}

void TxpDocsJournalEditForm::AddButtonPracticClick()
{
    // The focus may be on a group or on one of its items; either way the new row goes into that
    // group. With nothing focused there is no group to choose, and the click is ignored.
    QTreeWidgetItem *group = PracticeGroup(Grid->FocusedNode());
    if (!group)
        return;
    const qint32 id = PickCourse();
    if (id <= 0)
        return;
    QString means, place;
    const QString groupName = PracticeRec(group)->Name;
    // Means and place are asked for in the two practice groups of the military layout. Cancelling
    // this question does not cancel the addition: the practice is added with both left empty.
    if (FMilitaryLayout && (groupName == kStudyPractice || groupName == kWorkPractice) && !AskPracticeDetails(means, place)) {
        means.clear();
        place.clear();
    }
    const QString name = CourseNameByID(id);
    // The duplicate check covers the whole tree, so an item listed under another group is refused
    // as well.
    if (!PracticeNotListed(id)) {
        ShowWarning(QStringLiteral("Запись %1 уже добавлена").arg(name));
        return;
    }
    QTreeWidgetItem *n = Grid->AddChild(group);
    TDocsJournalPracticeRec *r = PracticeRec(n);
    r->Id = id;
    r->Name = name;
    // A new item starts with 0 credits and hours, which are shown as "0", whereas the record's
    // default of -1 would leave the cells blank.
    r->Credits = 0;
    r->Hours = 0;
    // Cut to 500 characters, the limit GridEdited applies to the same two columns when they are
    // typed in the grid.
    r->Means = means.left(500);
    r->Place = place.left(500);
    // A collapsed group would hide the row just added.
    group->setExpanded(true);
    MarkModified();
}

// Group rows have no parent and are not deleted: their number and order give the types under which
// the tree is stored.
void TxpDocsJournalEditForm::DeleteButtonPracticClick()
{
    QTreeWidgetItem *n = Grid->FocusedNode();
    if (n && n->parent()) {
        Grid->DeleteNode(n);
        MarkModified();
    }
}

QString TxpDocsJournalEditForm::GridText(QTreeWidgetItem *Node, int Column) const
{
    const TDocsJournalPracticeRec *r = PracticeRec(Node);
    if (!r)
        return QString();
    // The column numbers follow the header labels set in buildLists; GridNewText, GridEditing,
    // GridEdited and the editor factory count on the same order.
    switch (Column) {
    case 0: return r->Name;
    case 1: return numberText(r->Credits);
    case 2: return numberText(r->Hours);
    case 3: return r->GradeText;
    case 4: return r->Means;
    case 5: return r->Place;
    default: return QString();
    }
}

// Group rows and a read-only table are closed to editing. Means and place open under the two
// practice groups alone, and since those groups exist only in the military layout, it needs no
// separate test.
bool TxpDocsJournalEditForm::GridEditing(QTreeWidgetItem *Node, int Column) const
{
    if (!Node || !Node->parent() || Table->ReadOnly)
        return false;
    if (Column == 4 || Column == 5) {
        const QString group = PracticeRec(Node->parent())->Name;
        return group == kStudyPractice || group == kWorkPractice;
    }
    return Column >= 0 && Column <= 3;
}

void TxpDocsJournalEditForm::GridNewText(QTreeWidgetItem *Node, int Column, const QString &Text)
{
    TDocsJournalPracticeRec *r = PracticeRec(Node);
    if (!r)
        return;
    bool ok = false;
    switch (Column) {
    case 0: r->Name = Text; break;
    case 1:
    case 2: {
        // A text that is not a whole number, a blank one included, leaves the earlier value: with
        // 12 stored, "abc" keeps 12 and " 15 " sets 15.
        const qint32 v = Text.trimmed().toInt(&ok);
        if (ok)
            (Column == 1 ? r->Credits : r->Hours) = v;
        break;
    }
    case 3: r->GradeText = Text; break;
    case 4: r->Means = Text; break;
    case 5: r->Place = Text; break;
    default: break;
    }
    MarkModified();
}

// Limits the length after the edit: 10 characters for the numbers, 500 for means and place, and 0
// means no limit. A place of 620 characters goes back through GridNewText as its first 500.
void TxpDocsJournalEditForm::GridEdited(QTreeWidgetItem *Node, int Column)
{
    const int limit = Column == 1 || Column == 2 ? 10 : Column == 4 || Column == 5 ? 500 : 0;
    const QString shown = GridText(Node, Column);
    if (limit > 0 && shown.size() > limit)
        GridNewText(Node, Column, shown.left(limit));
}

// Completes a choice in the name editor. An id of 0 or the row's present id changes no item, but
// in the military practice groups the details are asked for even then, so reopening the name is
// also a way to enter them again.
void TxpDocsJournalEditForm::GridBtnEdited(QTreeWidgetItem *Node, qint32 Id)
{
    TDocsJournalPracticeRec *r = PracticeRec(Node);
    if (!r || !Node->parent())
        return;
    if (Id > 0 && Id != r->Id) {
        if (PracticeNotListed(Id)) {
            r->Id = Id;
            r->Name = CourseNameByID(Id);
            MarkModified();
        } else {
            ShowWarning(QStringLiteral("Запись уже имеется."));
            // The item is refused but the record's name may already hold the text from the editor,
            // so it is set again from the id that was kept.
            r->Name = CourseNameByID(r->Id);
        }
    }
    const QString group = PracticeRec(Node->parent())->Name;
    if (FMilitaryLayout && (group == kStudyPractice || group == kWorkPractice)) {
        QString means, place;
        // On cancel the means and place the row had before stay as they were.
        if (AskPracticeDetails(means, place)) {
            r->Means = means.left(500);
            r->Place = place.left(500);
        }
    }
    // The record was written directly and not through the tree item, so the node has to be told
    // about the change.
    if (auto *n = dynamic_cast<TVirtualNode *>(Node))
        n->Changed();
}

// Id and text are set together because the saving code reads both: the number comes from GradeId,
// and an empty text makes it count as no grade. The blank entry arrives as -1 and clears the two.
void TxpDocsJournalEditForm::GridComboEdited(QTreeWidgetItem *Node, qint32 GradeId)
{
    TDocsJournalPracticeRec *r = PracticeRec(Node);
    if (!r)
        return;
    r->GradeId = GradeId;
    r->GradeText = GradeId >= 0 ? GradeTextByID(GradeId) : QString();
    MarkModified();
}
