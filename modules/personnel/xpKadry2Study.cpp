// The staff file's learning history: the person's own movements between
// study groups and between the subgroups of disciplines, the rules for
// deleting them, the current place of study and the grade book.
#include "xpKadry2EditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// A column name that the grid lacks is skipped without an error, so a misspelt entry in the column
// tables below shows up as an empty cell.
void kadryStudySet(TcxTreeList *Grid, TcxTreeListNode *Node, const char *Column, const QVariant &Value)
{
    if (TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Column)))
        Node->setValue(c->ItemIndex(), Value);
}

// Gives 0 for a missing column, a null node or a value that is no number. EditGroupTransfer and
// EditSubgroupTransfer take a zero key as a request for a new movement, so a row must carry its
// key to be edited.
qint32 kadryStudyKey(TcxTreeList *Grid, TcxTreeListNode *Node, const char *Column)
{
    TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Column));
    return c && Node ? VarToIntDef(Node->getValue(c->ItemIndex()), 0) : 0;
}

// A null field stays an invalid QVariant, which leaves the cell empty instead of showing some
// default date. The time of day is dropped.
QVariant kadryStudyDate(const TField *Field)
{
    return Field->IsNull() ? QVariant() : QVariant(Field->AsDateTime().date());
}

// A history grid's columns and the query fields they show; a field the query
// lacks leaves its column as it is.
struct TKadryStudyColumn
{
    // Column is looked up by name in the grid and Field by alias in the query; Date sends the
    // value through kadryStudyDate, the other values are copied as they are.
    const char *Column;
    const char16_t *Field;
    bool Date;
};
// Serves two queries, the full list in LoadGroupHistory and the one-row read-back in
// kadryGroupMovementColumns, so an alias renamed in one must be renamed in the other and here.
// transfer_year comes from the full list alone.
const TKadryStudyColumn kadryGroupColumns[] = {
    {"EduLerningIDColumn", u"xp_key", false}, {"EduYearColumn", u"xp_date", true},
    {"TransYearColumn", u"transfer_year", false}, {"EduResultColumn", u"status", false},
    {"EduPrikazColumn", u"prikaz", false}, {"EduGroupColumn", u"g_from", false},
    {"EduGroupToColumn", u"g_to", false}, {"EduGroupToIDColumn", u"g_to_id", false},
    {"EduGroupIDColumn", u"g_from_id", false}};
// The aliases must match both LoadSubgroupHistory and kadrySubgroupMovementColumns.
const TKadryStudyColumn kadrySubgroupColumns[] = {
    {"EduLerningIDColumn2", u"xp_key", false}, {"EduYearColumn2", u"xp_date", true},
    {"EduCourseColumn2", u"title", false}, {"EduCIDColumn2", u"cid", false},
    {"EduGroupColumn2", u"g_from", false}, {"EduGroupToColumn2", u"g_to", false},
    {"EduClassColumn2", u"class_from", false}, {"EduClassToColumn2", u"class_to", false},
    {"EduGroupToIDColumn2", u"g_to_id", false}};

// N is deduced from the array, so a column is added by extending the table alone. Both the list
// loaders and the read-back after editing fill their rows here, which keeps a row looking the same
// whichever way it arrived.
template<size_t N>
void kadryStudyRow(TcxTreeList *Grid, TcxTreeListNode *Node, TqdmQuery &Row, const TKadryStudyColumn (&Columns)[N])
{
    for (const TKadryStudyColumn &c : Columns)
        if (const TField *f = Row.FindField(c.Field))
            kadryStudySet(Grid, Node, c.Column, c.Date ? kadryStudyDate(f) : f->AsVariant());
}

// The group history's columns without the school year: the read-back of one row.
const char *const kadryGroupMovementColumns =
    "select gut.xp_key, xp_date, xp_status.name status, gut.prikaz, "
    "(case when coalesce(group_from_text,'') <> '' then coalesce(group_from_text,'') else g_from.name end) g_from, "
    "(case when coalesce(group_to_text,'') <> '' then coalesce(group_to_text,'') else g_to.name end) g_to, "
    "gut.group_to g_to_id, gut.group_from g_from_id from groupuser_transfer gut "
    "left outer join xp_status on xp_status.xp_key = gut.xp_status "
    "left outer join groupname g_from on g_from.gid = gut.group_from "
    "left outer join groupname g_to on g_to.gid = gut.group_to where gut.xp_key = %d";

// Text stored with the movement wins over the group's current name; null and '' both fall back to
// the name. class_from and class_to are the names of the owning groups in the school year that
// contains the movement's date. The joins are outer, so a movement outside all school years still
// returns its row.
const char *const kadrySubgroupMovementColumns =
    "select gut.xp_key, xp_date, c.title, c.cid, "
    "(case when coalesce(group_from_text,'') <> '' then coalesce(group_from_text,'') else g_from.name end) g_from, "
    "(case when coalesce(group_to_text,'') <> '' then coalesce(group_to_text,'') else g_to.name end) g_to, "
    "xp_fget_group_name(g_from.owner_gid, sy.xp_key) class_from, xp_fget_group_name(g_to.owner_gid, sy.xp_key) class_to, "
    "gut.group_to g_to_id from groupuser_transfer gut left outer join courses c on c.cid = gut.cid "
    "left outer join groupname g_from on g_from.gid = gut.group_from "
    "left outer join groupname g_to on g_to.gid = gut.group_to "
    "left outer join school_year sy on sy.main is null and gut.xp_date between sy.BegDate and sy.EndDate "
    "where gut.xp_key = %d";

// A lesson's date from its week: the week's start plus the lesson's day
// less the week's first day.
const char *const kadryLessonDate = "(w.wstart_date + (s.day_of_week - 1 - coalesce(w.day_start, 1)))";

} // namespace

// Rebuilds the study tab at run time: moves the two grids onto pages, adds the fields for the
// current place of study and connects the handlers. Without a form layout on the sheet it returns
// before EduLerningPageControl and the edtCur fields are created, and the other study methods use
// those pointers unchecked, so the layout is a precondition for them.
void TxpKadry2EditForm::BindStudyHandlers()
{
    auto *form = qobject_cast<QFormLayout *>(cxEduSheet->layout());
    if (!form)
        return;
    // The two histories on pages of their own.
    form->takeRow(EduLerningGrid);
    // takeRow removes the row but, unlike removeRow, leaves the grid alive, so the same object can
    // be given a new parent below.
    form->takeRow(EduLerningGrid2);
    EduLerningPageControl = new QTabWidget(cxEduSheet);
    EduLerningPageControl->setObjectName(QStringLiteral("EduLerningPageControl"));
    // The returned page is kept because the handlers tell groups from subgroups by comparing
    // currentWidget() with EduClassPage, not by tab index or caption.
    const auto page = [this](const char *Name, const QString &Caption, QWidget *Grid) {
        auto *p = new QWidget(EduLerningPageControl);
        p->setObjectName(QString::fromLatin1(Name));
        auto *l = new QVBoxLayout(p);
        Grid->setParent(p);
        l->addWidget(Grid);
        EduLerningPageControl->addTab(p, Caption);
        return p;
    };
    EduClassPage = page("EduClassPage", QStringLiteral("Группы"), EduLerningGrid);
    EduSubGroupPage = page("EduSubGroupPage", QStringLiteral("Подгруппы"), EduLerningGrid2);
    form->insertRow(0, EduLerningPageControl);
    EduJournalButton->setText(QStringLiteral("Зачетная книжка"));
    // These boxes have no data source: LoadCurrentStudy fills them from queries, so they are
    // read-only and nothing typed could reach the table.
    const auto text = [this](const char *Name) {
        auto *e = new TcxTextEdit(cxEduSheet);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(true);
        return e;
    };
    edtCurFaculty = text("edtCurFaculty");
    edtCurCathedra = text("edtCurCathedra");
    edtCurGroup = text("edtCurGroup");
    edtCurEduProgram = text("edtCurEduProgram");
    edtCurTraining = text("edtCurTraining");
    edtCurMilitaryProf = text("edtCurMilitaryProf");
    form->addRow(QStringLiteral("Факультет"), edtCurFaculty);
    form->addRow(QStringLiteral("Кафедра"), edtCurCathedra);
    form->addRow(QStringLiteral("Группа"), edtCurGroup);
    form->addRow(QStringLiteral("Уровень образования"), edtCurEduProgram);
    form->addRow(QStringLiteral("Направление подготовки (специальность)"), edtCurTraining);
    form->addRow(QStringLiteral("Военная специальность"), edtCurMilitaryProf);
    // The category lookup is made with the tab; its clear button beside it.
    ClearTrainCategory = new TAdvGlowButton(cxEduSheet);
    ClearTrainCategory->setObjectName(QStringLiteral("ClearTrainCategory"));
    ClearTrainCategory->setText(QStringLiteral("Очистить"));
    ClearTrainCategory->setAutoDefault(false);
    form->addRow(ClearTrainCategory);
    // Connected after both pages exist. QTabWidget emits currentChanged when its first page is
    // added, and the handler would then run while the tab is still being built.
    connect(EduLerningPageControl, &QTabWidget::currentChanged, this, [this] {
        Guard(QStringLiteral("EduLerningPageControlChange"), [this] { EduLerningPageControlChange(); });
    });
    connect(ClearTrainCategory, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ClearTrainCategoryClick"), [this] { ClearTrainCategoryClick(); }); });
    EduLerningGrid->setOnDblClick(
        [this](QObject *) { Guard(QStringLiteral("EduLerningGridDblClick"), [this] { EduLerningGridDblClick(); }); });
    EduLerningGrid2->setOnDblClick(
        [this](QObject *) { Guard(QStringLiteral("EduLerningGrid2DblClick"), [this] { EduLerningGrid2DblClick(); }); });
}

// The add, edit and delete buttons are shared by both pages, but each page has its own access
// object, so the rights are worked out again at each page change. Editing needs a writable table
// and level 2 for the page's object; with ApplyTabRights set, level 1 on the tab switches the
// buttons off again. For example, page level 2 with tab level 1 gives disabled buttons.
void TxpKadry2EditForm::EduLerningPageControlChange()
{
    const bool groups = EduLerningPageControl->currentWidget() == EduClassPage;
    const QString object = groups ? QStringLiteral("Распределение по группам") : QStringLiteral("Распределение по подгруппам");
    bool allowed = !Table->ReadOnly && AccessLevelIndex(GetAccess(QStringLiteral("Режимы"), object)) == 2;
    // A tab the user may only read keeps its buttons off (its controls were
    // disabled by the tab's right before this runs).
    if (allowed && ApplyTabRights) {
        const QString tab = PageControl->tabText(PageControl->indexOf(cxEduSheet));
        // The tab's visible caption is part of the access object's name, so changing the caption
        // also changes which right is looked up.
        allowed = AccessLevelIndex(AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Постоянный состав. ") + tab)) != 1;
    }
    EduLerningAddButton->setEnabled(allowed);
    EduLerningEditButton->setEnabled(allowed);
    EduLerningDeleteButton->setEnabled(allowed);
}

// Going through the button makes a double click obey the rights set in EduLerningPageControlChange
// and run whatever the button's click runs.
void TxpKadry2EditForm::EduLerningGridDblClick()
{
    if (EduLerningEditButton->isEnabled())
        EduLerningEditButton->click();
}

// Needs no grid of its own to be passed on: EduLerningEditButtonClick picks the grid from the
// current page.
void TxpKadry2EditForm::EduLerningGrid2DblClick()
{
    if (EduLerningEditButton->isEnabled())
        EduLerningEditButton->click();
}

// The dataset must be in edit or insert state before a field is changed, hence the switch to
// Edit() first. An insert in progress is kept as it is.
void TxpKadry2EditForm::ClearTrainCategoryClick()
{
    if (Table->ReadOnly || !Table->Active())
        return;
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(u"category")->Clear();
    MarkChanged();
}

// Rows with cid = -1 are movements between study groups; the others belong to disciplines. A
// transfer_year of 0 or null is replaced by the school year containing the movement's date, the
// lowest key winning if several do: with years 7 and 9 both matching, 7 is shown. Statuses with a
// negative type_id show no year. The condition mid > 0 gives an empty list for a person without a
// positive key.
void TxpKadry2EditForm::LoadGroupHistory()
{
    EduLerningGrid->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral(
            "select gut.xp_key, xp_date, xp_status.name status, gut.prikaz,  case when xp_status.type_id<0 then null "
            "else sy.name end as transfer_year, \r\n(case when coalesce(group_from_text,'') <> '' then "
            "coalesce(group_from_text,'') else g_from.name end) g_from, (case when coalesce(group_to_text,'') <> '' "
            "then coalesce(group_to_text,'') else g_to.name end) g_to,    gut.group_to g_to_id, gut.group_from "
            "g_from_id from groupuser_transfer gut  left join school_year sy on "
            "sy.xp_key=coalesce(nullif(gut.transfer_year,0),(select min(xp_key) from school_year where gut.xp_date "
            "between begdate and enddate)) \r\nleft outer join xp_status on xp_status.xp_key = gut.xp_status left "
            "outer join groupname g_from on g_from.gid = gut.group_from left outer join groupname g_to on g_to.gid = "
            "gut.group_to where mid > 0 AND mid = ")
        + QString::number(TabPersonKey()) + QStringLiteral("      and gut.cid = -1  order by gut.xp_date desc "));
    for (q->First(); !q->Eof(); q->Next()) {
        kadryStudyRow(EduLerningGrid, EduLerningGrid->Add(), *q, kadryGroupColumns);
    }
}

// Takes the movements whose cid names a discipline, newest first. The add and edit handlers do not
// call this, so after those the page relies on the single row that EditSubgroupTransfer writes.
void TxpKadry2EditForm::LoadSubgroupHistory()
{
    EduLerningGrid2->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral(
            "select gut.xp_key, xp_date, c.title, c.cid, (case when coalesce(group_from_text,'') <> '' then "
            "coalesce(group_from_text,'') else g_from.name end) g_from, (case when coalesce(group_to_text,'') <> '' "
            "then coalesce(group_to_text,'') else g_to.name end) g_to, xp_fget_group_name(g_from.owner_gid, "
            "sy.xp_key) class_from, xp_fget_group_name(g_to.owner_gid, sy.xp_key) class_to, gut.group_to g_to_id "
            "from groupuser_transfer gut left outer join courses c on c.cid = gut.cid left outer join groupname "
            "g_from on g_from.gid = gut.group_from left outer join groupname g_to on g_to.gid = gut.group_to left "
            "outer join school_year sy on sy.main is null and gut.xp_date between sy.BegDate and sy.EndDate where "
            "mid = ")
        + QString::number(TabPersonKey()) + QStringLiteral("      and gut.cid <> -1  order by gut.xp_date desc "));
    for (q->First(); !q->Eof(); q->Next()) {
        kadryStudyRow(EduLerningGrid2, EduLerningGrid2->Add(), *q, kadrySubgroupColumns);
    }
}

// Goes from the person to the group and from the group to everything else. The boxes are cleared
// first so that an early return, for a person in no group, leaves blanks and not the values of the
// previous place.
void TxpKadry2EditForm::LoadCurrentStudy()
{
    for (TcxTextEdit *e : {edtCurFaculty, edtCurCathedra, edtCurGroup, edtCurEduProgram, edtCurTraining,
                           edtCurMilitaryProf})
        e->clear();
    TxpDataModule &dm = dataModule();
    QVariant gid;
    // The group itself: the person's subgroups of disciplines are members'
    // rows too (cid not -1).
    dm.GetValueFromSQLDef(gid, QStringLiteral("SELECT gid FROM groupuser WHERE mid = ") + QString::number(TabPersonKey())
                                   + QStringLiteral(" AND coalesce(cid, -1) = -1;"),
                          QVariant());
    // No row, a null and a zero or negative gid all mean that there is no current group.
    if (xp::varIsEmptyOrNull(gid) || VarToIntDef(gid, 0) <= 0)
        return;
    const qint32 group = VarToIntDef(gid, 0);
    QString name;
    dm.GetStringFromSQL(name, QStringLiteral("SELECT name FROM groupname WHERE gid = ") + QString::number(group));
    edtCurGroup->setText(name);
    // The group's own faculty wins and the cathedra's faculty fills in when it is missing. Level
    // and training are reached through a chain: group, military profession, direction, then level
    // and training direction, so a group without a profession has neither. Outer joins keep the
    // group's row when a link is absent. concat_ws yields an empty string and not null in that
    // case, so the two has_ flags test the joined keys instead.
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT c.\"ShortName\" AS cathedra, coalesce(f.\"ShortName\", cf.\"ShortName\") AS faculty,\r\n"
                       "  concat_ws(' ', mp.code, mp.name) AS profession, ps.name AS level,\r\n"
                       "  concat_ws(' ', td.training_index, td.training_direct) AS training,\r\n"
                       "  mp.mpid IS NOT NULL AS has_profession, td.training_direct_id IS NOT NULL AS has_training\r\n"
                       "FROM groupname g\r\n"
                       "LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra\r\n"
                       "LEFT JOIN faculty f ON f.idfaculty = g.idfaculty\r\n"
                       "LEFT JOIN faculty cf ON cf.idfaculty = c.faculty\r\n"
                       "LEFT JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession\r\n"
                       "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id\r\n"
                       "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level\r\n"
                       "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id\r\n"
                       "WHERE g.gid = %d"),
        {group}));
    if (q->Eof())
        return;
    edtCurCathedra->setText(q->FieldByName(u"cathedra")->AsString());
    edtCurFaculty->setText(q->FieldByName(u"faculty")->AsString());
    if (q->FieldByName(u"has_profession")->AsBoolean())
        edtCurMilitaryProf->setText(q->FieldByName(u"profession")->AsString());
    edtCurEduProgram->setText(q->FieldByName(u"level")->AsString());
    if (q->FieldByName(u"has_training")->AsBoolean())
        edtCurTraining->setText(q->FieldByName(u"training")->AsString());
}

// The status is asked for as of the end of 2099, so a graduation dated in the future blocks new
// movements too, on both pages.
void TxpKadry2EditForm::EduLerningAddButtonClick()
{
    QString status;
    dataModule().GetStringFromSQL(status, QStringLiteral("select xp_fget_student_statustype_to_date(")
                                              + QString::number(personKey())
                                              + QStringLiteral(",to_date('2099-12-31', 'YYYY-MM-DD')) as F;"));
    if (status == u"Выпуск") {
        ShowWarning(QStringLiteral("Существуют запись со статусом \"Выпуск\". Новые записи нельзя создавать."));
    } else if (EduLerningPageControl->currentWidget() == EduClassPage) {
        EditGroupTransfer(0);
    } else {
        EditSubgroupTransfer(0);
    }
    // EditGroupTransfer has already added its row, but its read-back has no school year; the full
    // reload fills that column and restores the date order. It runs after a refusal or a cancel as
    // well.
    LoadGroupHistory();
    LoadCurrentStudy();
}

// With no focused row no form opens, though the group history and the current place are still
// reloaded.
void TxpKadry2EditForm::EduLerningEditButtonClick()
{
    if (EduLerningPageControl->currentWidget() == EduClassPage) {
        if (TcxTreeListNode *node = EduLerningGrid->GetFocusedNode())
            EditGroupTransfer(kadryStudyKey(EduLerningGrid, node, "EduLerningIDColumn"));
    } else if (TcxTreeListNode *node = EduLerningGrid2->GetFocusedNode()) {
        EditSubgroupTransfer(kadryStudyKey(EduLerningGrid2, node, "EduLerningIDColumn2"));
    }
    LoadGroupHistory();
    LoadCurrentStudy();
}

namespace {

// The movement form of the learners' module, made through the shell by its
// registered name (that module builds on this one and is not linked here):
// its key, person, earliest date and enrolment mark; nullptr, with the
// module-missing warning, when no module registered it.
std::unique_ptr<TxpEditForm> kadryMovementForm(QWidget *Owner, const QString &Name, qint32 Key, qint32 Person)
{
    xp::TModuleShell *shell = xp::moduleShell();
    // No warning here: the message about a missing module is shown by the shell itself, and there
    // is none.
    if (!shell)
        return nullptr;
    xp::TFormRequest request;
    request.Name = Name;
    request.Owner = Owner;
    request.KeyValue = Key;
    request.PersonId = Person;
    // Both an unregistered name and a null result leave this pointer empty; qobject_cast then
    // gives null, so they end in the same warning as a widget of another type. Such a widget is
    // destroyed with this pointer on return.
    std::unique_ptr<QWidget> made(shell->HasForm(Name) ? shell->CreateForm(request) : nullptr);
    auto *form = qobject_cast<TxpEditForm *>(made.get());
    if (!form) {
        shell->ModuleMissing(Name);
        return nullptr;
    }
    // Ownership is let go after the cast has succeeded and is taken up by the returned pointer, so
    // the form has one owner at the end.
    made.release();
    // ID goes in as the record's key, and after an accepted edit the callers read the saved key
    // back from it.
    form->ID = QVariant(Key);
    return std::unique_ptr<TxpEditForm>(form);
}

} // namespace

// A Key of 0 makes a new movement, any other edits that record. The form does the saving; this
// method then reads the one saved record back and puts it in the grid.
void TxpKadry2EditForm::EditGroupTransfer(qint32 Key)
{
    const std::unique_ptr<TxpEditForm> form =
        kadryMovementForm(this, QStringLiteral("TxpGroupUserTransferEditForm"), Key, personKey());
    if (!form)
        return;
    const TField *born = Table->FindField(u"Birthday");
    // Values go across as named properties because the form's class is not known here. A missing
    // or empty birthday is passed as an invalid QVariant, that is, with no earliest date.
    form->setProperty("EarliestDate", born && !born->IsNull() ? QVariant(born->AsDateTime().date()) : QVariant());
    form->setProperty("PersonId", personKey());
    form->setProperty("EnrolmentFirst", false);
    form->ShowModal();
    if (!form->Accepted)
        return;
    // A new movement gets its key from the form; if ID holds no number, the key passed in is used.
    const qint32 saved = VarToIntDef(form->ID, Key);
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(kadryGroupMovementColumns), {saved}));
    if (q->Eof())
        return;
    // The row is added after the form was accepted and the record found, so a cancel leaves no
    // blank row behind. An edit rewrites the focused row, which is the one whose key the edit
    // button passed.
    TcxTreeListNode *node = Key == 0 ? EduLerningGrid->Add() : EduLerningGrid->GetFocusedNode();
    if (!node)
        return;
    kadryStudyRow(EduLerningGrid, node, *q, kadryGroupColumns);
    if (Key == 0)
        node->SetFocused();
}

// Works like EditGroupTransfer on the second grid, but hands over the person without the earliest
// date and the enrolment mark.
void TxpKadry2EditForm::EditSubgroupTransfer(qint32 Key)
{
    const std::unique_ptr<TxpEditForm> form =
        kadryMovementForm(this, QStringLiteral("TxpGroupUserTransfer2EditForm"), Key, personKey());
    if (!form)
        return;
    form->setProperty("PersonId", personKey());
    form->ShowModal();
    if (!form->Accepted)
        return;
    const qint32 saved = VarToIntDef(form->ID, Key);
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(kadrySubgroupMovementColumns), {saved}));
    if (q->Eof())
        return;
    TcxTreeListNode *node = Key == 0 ? EduLerningGrid2->Add() : EduLerningGrid2->GetFocusedNode();
    if (!node)
        return;
    kadryStudyRow(EduLerningGrid2, node, *q, kadrySubgroupColumns);
    if (Key == 0)
        node->SetFocused();
}

// Returns the text of the first obstacle to deleting a group movement, or an empty string when
// deletion is allowed. The order matters: later movements, then subgroup movements, then grades,
// and the checks after the last early return apply to an enrolment alone. It changes nothing in
// the database.
QString TxpKadry2EditForm::GroupMovementRefusal(qint32 Key)
{
    TxpDataModule &dm = dataModule();
    const qint32 person = personKey();
    // The movement's date is embedded as a subquery, so the database compares its own date values
    // and no date passes through text here.
    const QString x = xp::format(QStringLiteral("(select xp_date from groupuser_transfer where xp_key = %d)"), {Key});
    const auto count = [&dm](const QString &SQL) {
        QVariant n;
        dm.GetValueFromSQLDef(n, SQL, QVariant(0));
        return VarToIntDef(n, 0);
    };
    // An absent value means no row was found, while an empty title still means an obstacle. The
    // queries turn a null title into '' so that a grade without a known course also blocks the
    // deletion.
    const auto title = [&dm](const QString &SQL) {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(SQL);
        return q->Eof() ? std::optional<QString>() : std::optional<QString>(q->Fields()[0]->AsString());
    };
    // Strictly later: a movement on the same day does not block. With movements on 1 September and
    // 1 February, the September one is refused until the February one is gone.
    if (count(xp::format(QStringLiteral("select count(*) from groupuser_transfer where mid = %d and cid = -1 and "
                                        "xp_date > %s"),
                         {person, x}))
        > 0)
        return QStringLiteral("Существуют записи с более поздней датой. Удалить можно только запись с последней датой.");
    QVariant to, from;
    dm.GetValueFromSQLDef(to, xp::format(QStringLiteral("select coalesce(group_to, 0) from groupuser_transfer where "
                                                        "xp_key = %d"),
                                         {Key}),
                          QVariant(0));
    dm.GetValueFromSQLDef(from, xp::format(QStringLiteral("select coalesce(group_from, 0) from groupuser_transfer "
                                                          "where xp_key = %d"),
                                           {Key}),
                          QVariant(0));
    const qint32 group = VarToIntDef(to, 0);
    // Subgroups point to their group through owner_gid. Movements into them from this date on, the
    // day itself included, depend on the membership being deleted.
    if (group > 0
        && count(xp::format(QStringLiteral("select count(*) from groupuser_transfer t join groupname g on g.gid = "
                                           "t.group_to where t.mid = %d and t.cid <> -1 and g.owner_gid = %d and "
                                           "t.xp_date >= %s"),
                            {person, group, x}))
               > 0)
        return QStringLiteral("Существуют записи по подгруппам по этой группе. Удалите сначала их.");
    // A movement that leads into no group has no lessons or grades to protect, so the checks made
    // so far are enough.
    if (group <= 0)
        return QString();
    // Looks at lessons of the group and of the subgroups directly under it, dated on or after the
    // movement. One title is enough for the message, the first in sort order.
    if (const auto t = title(xp::format(
            QStringLiteral("select coalesce(c.title, '') from qdm_sh_grades gr join qdm_schedule s on s.sheid = "
                           "gr.sheid join qdm_weeks w on w.week_id = gr.week_id left join courses c on c.cid = s.cid "
                           "where gr.student_mid = %d and (s.gid = %d or s.gid in (select gid from groupname where "
                           "owner_gid = %d)) and %s >= %s order by 1 limit 1"),
            {person, group, group, QString::fromLatin1(kadryLessonDate), x})))
        return QStringLiteral("Удаление запрещено! Существуют текущие оценки по этой группе (") + *t
               + QStringLiteral(").");
    // A final grade blocks when its term ends on or after the movement's date. For a movement on 1
    // February, a term ending 31 December does not count and one ending 31 May does.
    if (const auto t = title(xp::format(
            QStringLiteral("select coalesce(c.title, '') from term_grades tg join terms t on t.trmid = tg.trmid left "
                           "join courses c on c.cid = tg.cid where tg.mid = %d and %s <= to_date(t.term_end, "
                           "'dd.mm.yyyy') order by 1 limit 1"),
            {person, x})))
        return QStringLiteral("Удаление запрещено! Существуют итоговые оценки по этой группе (") + *t
               + QStringLiteral(").");
    // A previous group means a transfer, and the remaining checks are skipped. Without one the
    // movement is where the person's study begins.
    if (VarToIntDef(from, 0) > 0)
        return QString();
    // An enrolment: the individual timetable and the groups of additional education too.
    if (const auto t = title(xp::format(
            QStringLiteral("select coalesce(c.title, '') from qdm_ind_sh_grades gr join qdm_schedule_students s on "
                           "s.sheid = gr.sheid join qdm_weeks w on w.week_id = gr.week_id left join courses c on c.cid "
                           "= s.cid where gr.student_mid = %d and %s >= %s order by 1 limit 1"),
            {person, QString::fromLatin1(kadryLessonDate), x})))
        return QStringLiteral("Удаление запрещено! Существуют оценки по инд. расписанию по этой группе (") + *t
               + QStringLiteral(").");
    if (const auto t = title(xp::format(
            QStringLiteral("select coalesce(c.title, '') from qdm_ind_term_grades tg join terms t on t.trmid = "
                           "tg.trmid left join courses c on c.cid = tg.cid where tg.mid = %d and %s <= "
                           "to_date(t.term_end, 'dd.mm.yyyy') order by 1 limit 1"),
            {person, x})))
        return QStringLiteral("Удаление запрещено! Существуют итоговые оценки по инд. расписанию по этой группе (") + *t
               + QStringLiteral(").");
    // Movements in additional education on the same day count as well, unlike the check for later
    // group movements above.
    if (count(xp::format(QStringLiteral("select count(*) from xp_group_transfer where mid = %d and xp_date >= %s"),
                         {person, x}))
        > 0)
        return QStringLiteral("Удаление запрещено! Существуют зачисления в группах по Доп. образованию");
    return QString();
}

// Same contract as GroupMovementRefusal, with an empty string meaning allowed. The later-date
// check is limited to the movement's own discipline, so newer movements in other disciplines do
// not block.
QString TxpKadry2EditForm::SubgroupMovementRefusal(qint32 Key)
{
    TxpDataModule &dm = dataModule();
    const qint32 person = personKey();
    const QString x = xp::format(QStringLiteral("(select xp_date from groupuser_transfer where xp_key = %d)"), {Key});
    QVariant later;
    dm.GetValueFromSQLDef(
        later,
        xp::format(QStringLiteral("select count(*) from groupuser_transfer where mid = %d and cid = (select cid from "
                                  "groupuser_transfer where xp_key = %d) and xp_date > %s"),
                   {person, Key, x}),
        QVariant(0));
    if (VarToIntDef(later, 0) > 0)
        return QStringLiteral(
            "Существуют записи с более поздней датой по этому предмету. Удалить можно только запись с последней датой.");
    // Grades count when their lesson has the same discipline and exactly the target subgroup, on
    // or after the movement's date. A movement with no target subgroup finds no rows here and may
    // be deleted.
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select coalesce(c.title, '') from groupuser_transfer gut join qdm_schedule s on s.cid = gut.cid "
                       "and s.gid = gut.group_to join qdm_sh_grades gr on gr.sheid = s.sheid and gr.student_mid = %d "
                       "join qdm_weeks w on w.week_id = gr.week_id left join courses c on c.cid = s.cid where "
                       "gut.xp_key = %d and coalesce(gut.group_to, 0) > 0 and %s >= gut.xp_date order by 1 limit 1"),
        {person, Key, QString::fromLatin1(kadryLessonDate)}));
    if (!q->Eof())
        return QStringLiteral("Удаление запрещено! Существуют текущие оценки с более поздней датой (")
               + q->Fields()[0]->AsString() + QStringLiteral(").");
    return QString();
}

void TxpKadry2EditForm::EduLerningDeleteButtonClick()
{
    const bool groups = EduLerningPageControl->currentWidget() == EduClassPage;
    TcxTreeList *grid = groups ? EduLerningGrid : EduLerningGrid2;
    TcxTreeListNode *node = grid->GetFocusedNode();
    // The question comes last in the condition, so it is not asked without a focused row or on a
    // read-only record.
    if (node && !Table->ReadOnly && ConfirmYesNo(QStringLiteral("Удалить запись?"))) {
        const qint32 key = kadryStudyKey(grid, node, groups ? "EduLerningIDColumn" : "EduLerningIDColumn2");
        // The rules are checked before the DELETE, which itself tests nothing but the key. A
        // refusal returns at once, since nothing has changed.
        const QString refusal = groups ? GroupMovementRefusal(key) : SubgroupMovementRefusal(key);
        if (!refusal.isEmpty()) {
            ShowWarning(refusal);
            return;
        }
        dataModule().ExecuteSQL(QStringLiteral("DELETE FROM groupuser_transfer WHERE xp_key = ") + QString::number(key));
        // The row leaves the grid after the statement, so an exception from the database leaves it
        // visible.
        node->Delete();
    }
    // Deleting a movement can change the current group, so the place of study is read again; this
    // also runs when the answer was no.
    LoadCurrentStudy();
}

// The grade book is opened by name through the shell, for the person being edited; without a shell
// the button does nothing.
void TxpKadry2EditForm::EduJournalButtonClick()
{
    xp::TModuleShell *shell = xp::moduleShell();
    if (!shell)
        return;
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpqdmJournalStudentForm");
    request.Owner = this;
    request.PersonId = personKey();
    shell->OpenForm(request, u'M');
}
