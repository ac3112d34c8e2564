/*
 * Shows the grades and lesson facts of all groups taught together in one period, in two linked
 * grids. The year, date, period and teacher filters narrow one another through SQL lists, and
 * nothing is loaded into the grids until the refresh handler calls LoadJournal. That call empties
 * both grids, works out the week and rights, then adds per group a band, a column, a learner
 * branch and a fact row. Each lesson column and fact row points at a record owned by the form, so
 * those pointers must be cleared before the records are freed. Access levels read at creation
 * decide what can be edited.
 */
#include "StreamJournalFormUnit.h"

#include "AdvGlowButton.h"
#include "BufDataset.h"
#include "Clock.h"
#include "Field.h"
#include "Format.h"
#include "JournalDisplay.h"
#include "JournalRangeLocks.h"
#include "ModuleContract.h"
#include "ProgramMessages.h"
#include "TImageList.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Section and object names passed to GetAccess in FormCreate. The second object is the
// administrator's variant of the same journal, and its level widens which lessons are listed and
// which may be edited.
const QString kModesSection = QStringLiteral("Режимы");
const QString kStreamJournalObject = QStringLiteral("Журнал учета учебных занятий потоков");
const QString kStreamJournalAdminObject = QStringLiteral("Журнал учета учебных занятий потоков. Администратор");

// Without user info the result is 0, and the teacher filters then compare against 0 instead of a
// real person.
qint32 streamUser()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

// SQL NULL becomes an empty string. The label queries count on this: string_agg over no rows
// returns NULL, which simply blanks the label.
QString streamString(const QString &sql)
{
    QVariant v;
    xpDataModule()->GetValueFromSQL(v, sql);
    return v.isNull() ? QString() : v.toString();
}

// NULL becomes 0, which the callers read as "nothing found", as NeighbourLesson does for a lesson
// without a neighbour.
qint32 streamInt(const QString &sql)
{
    QVariant v;
    xpDataModule()->GetValueFromSQL(v, sql);
    return v.isNull() ? 0 : v.toInt();
}

// The field is used without a check, so the name has to match a column alias of the query that
// filled the data set.
QString streamField(TBufDataset &ds, const char *name)
{
    TField *f = ds.FieldByName(QString::fromLatin1(name));
    return f->IsNull() ? QString() : f->AsString();
}

qint32 streamIntField(TBufDataset &ds, const char *name)
{
    TField *f = ds.FieldByName(QString::fromLatin1(name));
    return f->IsNull() ? 0 : f->AsInteger();
}

// A list refilled without firing its change handlers; nothing chosen.
void fillSilently(TcxComboBox *combo, const QString &sql)
{
    // The lock covers only the refill. A caller that picks an item afterwards does so with events
    // unlocked, which is how LoadPeriods can pass its choice on to the teacher list.
    combo->SetEventsLocked(true, false);
    xpDataModule()->SetComboItemsFromSQL(combo, sql, false, false);
    combo->SetEventsLocked(false, false);
}

// The name given here is the key by which GridLoaded and cxGridRightPartLoaded find the column
// again, so a rename has to be made in both places.
TcxTreeListColumn *streamColumn(TxpTreeList *grid, TcxTreeListBand *band, const char *name, const QString &caption,
                                const char *valueType = "String")
{
    TcxTreeListColumn *c = grid->CreateColumn(band);
    c->setName(QString::fromLatin1(name));
    c->Caption()->setText(caption);
    c->DataBinding()->setValueType(QString::fromLatin1(valueType));
    // Check box cells carry real booleans, the same kind of value AddFactRow stores from the
    // "passed" field.
    if (QByteArray(valueType) == "Boolean") {
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
        c->Properties()->setTrueValue(true);
        c->Properties()->setFalseValue(false);
    }
    return c;
}

} // namespace

// Kept outside the unnamed namespace because Q_INIT_RESOURCE can't be used inside one. The static
// local makes the initialisation run once, however many journals are opened.
static void streamInitResources()
{
    // The pictures live in this static library's resources.
    static const bool done = [] {
        Q_INIT_RESOURCE(journal);
        return true;
    }();
    (void)done;
}

// The widgets and column pointers are built before FinishCreate, so the creation steps it runs
// find them in place.
TStreamJournalForm::TStreamJournalForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    streamInitResources();
    buildUi();
    FinishCreate();
}

// FormDestroy may have run already by this point; its m_destroyed flag turns the second call into
// a no-op.
TStreamJournalForm::~TStreamJournalForm()
{
    FormDestroy();
}

// Builds the filter row, the grades grid on the left and the fact grid on the right, and connects
// the handlers last, so that no handler of this form runs while half of the widgets are still
// missing.
void TStreamJournalForm::buildUi()
{
    setObjectName(QStringLiteral("StreamJournalForm"));
    setWindowTitle(QStringLiteral("Журнал учебных занятий потоков"));
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(2, 2, 2, 2);

    FilterPanel = new QWidget(ClientArea());
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    auto *filters = new QHBoxLayout(FilterPanel);
    auto label = [this, filters](const char *name, const QString &text) {
        auto *l = new QLabel(text, FilterPanel);
        l->setObjectName(QString::fromLatin1(name));
        filters->addWidget(l);
        return l;
    };
    auto combo = [this, filters](const char *name, int width) {
        auto *c = new TcxComboBox(FilterPanel);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(width);
        filters->addWidget(c);
        return c;
    };
    Label1 = label("Label1", QStringLiteral("Учебный год"));
    cbYear = combo("cbYear", 120);
    Label2 = label("Label2", QStringLiteral("Дата"));
    edtDate = new TcxDateEdit(FilterPanel);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    filters->addWidget(edtDate);
    Label3 = label("Label3", QStringLiteral("Номер занятия"));
    cbPair = combo("cbPair", 120);
    cxLabel1 = label("cxLabel1", QStringLiteral("Преподаватель"));
    cbTeacher = combo("cbTeacher", 220);
    RefreshButton = new TAdvGlowButton(FilterPanel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setCaption(QStringLiteral("Обновить"));
    filters->addWidget(RefreshButton);
    filters->addStretch(1);
    root->addWidget(FilterPanel);

    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    {
        TcxStyle *dz = cxStyleRepository1->Styles().Add();
        // The fact grid picks this style for its headers by name, so the text must match the one
        // given to setHeader further down.
        dz->setName(QStringLiteral("cxDZStyle"));
        dz->setColor(clBtnFace);
        dz->setTextColor(clBlack);
        dz->setAssignedValues({TcxStyleValue::svColor, TcxStyleValue::svFont, TcxStyleValue::svTextColor});
        QFont font(QStringLiteral("PT Astra Sans"));
        font.setBold(true);
        dz->setFont(font);
    }
    // The 36 by 36 size agrees with the 36 that AddFactRow passes when it asks for a lesson type
    // picture.
    ImageList1 = new TImageList(this, 36, 36);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    GradesPopup = new QMenu(this);
    GradesPopup->setObjectName(QStringLiteral("GradesPopup"));

    auto *split = new QSplitter(Qt::Horizontal, ClientArea());
    split->setObjectName(QStringLiteral("Splitter1"));
    root->addWidget(split, 1);
    PageControl1 = new TcxPageControl(split);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Оценки"));
    auto *gradesLayout = new QVBoxLayout(TabSheet1);
    lbCourses = new QLabel(TabSheet1);
    lbCourses->setObjectName(QStringLiteral("lbCourses"));
    lbCourses->setWordWrap(true);
    gradesLayout->addWidget(lbCourses);
    Grid = new TxpTreeList(TabSheet1);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->OptionsView()->setBands(true);
    gradesLayout->addWidget(Grid, 1);
    {
        // Bands 0 and 1 are permanent. ClearJournal deletes bands down to a count of two, so
        // another permanent band would also need that limit raised.
        TcxTreeListBand *fixed = Grid->Bands().Add();
        // The hidden column holds a learner's id on child rows but the group's id on a top row, so
        // a search for a learner must look at children only.
        streamColumn(Grid, fixed, "IDColumn", QString(), "Integer")->setVisible(false);
        streamColumn(Grid, fixed, "NumColumn", QStringLiteral("№ п/п"), "Integer");
        streamColumn(Grid, fixed, "StudentColumn", QStringLiteral("Фамилия И.О."))->setWidth(200);
        TcxTreeListBand *totals = Grid->Bands().Add();
        totals->Caption()->setText(QStringLiteral("Итоги"));
        totals->setVisible(false);
        streamColumn(Grid, totals, "DopuskColumn", QStringLiteral("Допуск"), "Boolean");
        // Only the lesson columns made at load open an editor.
        Grid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        Grid->ApplyBands(0);
    }
    // Must follow the creation of the columns, since it looks them up by name.
    GridLoaded();

    Panel1 = new QWidget(split);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *factLayout = new QVBoxLayout(Panel1);
    lbGroups = new QLabel(Panel1);
    lbGroups->setObjectName(QStringLiteral("lbGroups"));
    lbGroups->setWordWrap(true);
    factLayout->addWidget(lbGroups);
    cxGridRightPart = new TxpTreeList(Panel1);
    cxGridRightPart->setObjectName(QStringLiteral("cxGridRightPart"));
    cxGridRightPart->setStyleRepository(cxStyleRepository1);
    cxGridRightPart->Styles()->setHeader(QStringLiteral("cxDZStyle"));
    cxGridRightPart->setImages(ImageList1);
    {
        TGridOptions options = cxGridRightPart->Options();
        options.include(TGridOption::goRowSelect);
        options.include(TGridOption::goAlwaysShowEditor);
        cxGridRightPart->setOptions(options);
    }
    factLayout->addWidget(cxGridRightPart, 1);
    {
        TcxTreeListBand *band = cxGridRightPart->Bands().Add();
        streamColumn(cxGridRightPart, band, "RecordIDColumn", QString(), "Integer")->setVisible(false);
        streamColumn(cxGridRightPart, band, "PassedColumn", QStringLiteral("Проведён"), "Boolean");
        streamColumn(cxGridRightPart, band, "GroupNameColumn", QStringLiteral("Группа"));
        streamColumn(cxGridRightPart, band, "EvTypeColumn", QStringLiteral("Вид"));
        streamColumn(cxGridRightPart, band, "ShModFactColumn", QStringLiteral("Пройдено"))->setWidth(200);
        streamColumn(cxGridRightPart, band, "HWColumn", QStringLiteral("Самост. работа"))->setWidth(160);
        streamColumn(cxGridRightPart, band, "TeacherCommentColumn", QStringLiteral("Заметки"))->setWidth(160);
        streamColumn(cxGridRightPart, band, "EvTypeColumnIndex", QString(), "Integer")->setVisible(false);
        cxGridRightPart->ApplyBands(0);
    }
    // Has to run before the next two statements, which already use the pointers it sets.
    cxGridRightPartLoaded();
    // Only the check box and the note open an editor (and only when allowed).
    PassedColumn->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    TeacherCommentColumn->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    // Handlers, by the names the form binds.
    auto guarded = [this](const char *label, void (TStreamJournalForm::*handler)()) {
        return [this, label, handler](QObject *) {
            Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); });
        };
    };
    cbYear->Properties()->setOnChange(guarded("cbYearChange", &TStreamJournalForm::cbYearChange));
    cbPair->Properties()->setOnChange(guarded("cbPairChange", &TStreamJournalForm::cbPairChange));
    cbTeacher->Properties()->setOnChange(guarded("cbTeacherChange", &TStreamJournalForm::cbTeacherChange));
    // Reacts to each change of the text, so a date typed by hand can run the handler several times
    // before it is complete.
    connect(edtDate, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("edtDateChange"), [this] { edtDateChange(); }); });
    connect(RefreshButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    Grid->setOnCustomDrawHeaderCell([this](TcxCustomTreeList *, QPainter &p, TcxTreeListHeaderCellViewInfo *v, bool &d) {
        Guard(QStringLiteral("GridCustomDrawHeaderCell"), [&] { GridCustomDrawHeaderCell(p, v, d); });
    });
    // The style is passed by reference: leaving it untouched keeps whatever the grid had chosen
    // for the cell.
    Grid->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *c, TcxTreeListNode *n, TcxStyle *&st) {
        Guard(QStringLiteral("GridcxTreeListStylesGetContentStyle"), [&] { GridcxTreeListStylesGetContentStyle(c, n, st); });
    });
    cxGridRightPart->setOnCustomDrawDataCell(
        [this](TcxCustomTreeList *, QPainter &p, TcxTreeListEditCellViewInfo *v, bool &d) {
            Guard(QStringLiteral("cxGridRightPartCustomDrawDataCell"), [&] { cxGridRightPartCustomDrawDataCell(p, v, d); });
        });
    cxGridRightPart->setOnClick(
        [this](QObject *) { Guard(QStringLiteral("cxGridRightPartClick"), [this] { cxGridRightPartClick(); }); });
    // The grades and the lesson facts.
    Grid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &allow) {
        Guard(QStringLiteral("GridEditing"), [this, c, &allow] { GridEditing(c, allow); });
    });
    Grid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("GridEditValueChanged"), [this, c] { GridEditValueChanged(c); });
    });
    connect(GradesPopup, &QMenu::aboutToShow, this,
            [this] { Guard(QStringLiteral("GradesPopupPopup"), [this] { GradesPopupPopup(); }); });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // LoadJournal sets this pointer to null when the lessons are read-only, and the right
        // click then opens nothing.
        if (FGridPopupMenu)
            FGridPopupMenu->popup(Grid->mapToGlobal(p));
    });
    cxGridRightPart->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &a) {
        Guard(QStringLiteral("cxGridRightPartEditing"), [&] { cxGridRightPartEditing(c, a); });
    });
    cxGridRightPart->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("cxGridRightPartEditValueChanged"), [&] { cxGridRightPartEditValueChanged(c); });
    });
    cxGridRightPart->setOnDblClick(
        [this](QObject *) { Guard(QStringLiteral("cxGridRightPartDblClick"), [this] { cxGridRightPartDblClick(); }); });
}

// Caches the fixed columns. The rest of the form reads and writes cells through their
// GetItemIndex, not through fixed positions.
void TStreamJournalForm::GridLoaded()
{
    IDColumn = Grid->ColumnByName(QStringLiteral("IDColumn"));
    NumColumn = Grid->ColumnByName(QStringLiteral("NumColumn"));
    StudentColumn = Grid->ColumnByName(QStringLiteral("StudentColumn"));
    DopuskColumn = Grid->ColumnByName(QStringLiteral("DopuskColumn"));
}

void TStreamJournalForm::cxGridRightPartLoaded()
{
    RecordIDColumn = cxGridRightPart->ColumnByName(QStringLiteral("RecordIDColumn"));
    PassedColumn = cxGridRightPart->ColumnByName(QStringLiteral("PassedColumn"));
    GroupNameColumn = cxGridRightPart->ColumnByName(QStringLiteral("GroupNameColumn"));
    EvTypeColumn = cxGridRightPart->ColumnByName(QStringLiteral("EvTypeColumn"));
    ShModFactColumn = cxGridRightPart->ColumnByName(QStringLiteral("ShModFactColumn"));
    HWColumn = cxGridRightPart->ColumnByName(QStringLiteral("HWColumn"));
    TeacherCommentColumn = cxGridRightPart->ColumnByName(QStringLiteral("TeacherCommentColumn"));
    EvTypeColumnIndex = cxGridRightPart->ColumnByName(QStringLiteral("EvTypeColumnIndex"));
}

// FGrayStyle stays null if the object isn't a style repository;
// GridcxTreeListStylesGetContentStyle then leaves cells unshaded.
void TStreamJournalForm::cxGrayHeaderStyleRepLoaded()
{
    auto *repository = qobject_cast<TcxStyleRepository *>(cxGrayHeaderStyleRep);
    FGrayStyle = repository ? repository->Styles().FindByName(QStringLiteral("GrayHeader")) : nullptr;
}

// The column's data slot holds the record's address as an integer. The column doesn't own it:
// m_columnInfos does. A column whose slot is 0, such as a fixed one, gives null, which is how
// other methods tell lesson columns apart.
TStreamJournalForm::TcxColumnInfo *TStreamJournalForm::ColumnInfo(const TcxTreeListColumn *Column) const
{
    return Column ? reinterpret_cast<TcxColumnInfo *>(Column->Data()) : nullptr;
}

// Null for a missing row and for a row whose data was cleared. The record belongs to m_factInfos,
// so the pointer must not be deleted or kept past ClearJournal.
TStreamJournalForm::TqdmRigtPartJournalNodeInfo *TStreamJournalForm::RightPartInfo(const TcxTreeListNode *Node)
{
    return Node ? static_cast<TqdmRigtPartJournalNodeInfo *>(Node->Data()) : nullptr;
}

// --- TxpForm ---------------------------------------------------------------------------

void TStreamJournalForm::SetAccess()
{
    // Full access (level 2) to either object is enough. For example, section level 1 with
    // administrator level 2 gives ReadOnly = false, while levels 1 and 1 give true.
    ReadOnly = !(FSectionAccess == 2 || FAdminAccess == 2);
    // The current options are read, changed and written back, so only the editing flag moves and
    // the others survive.
    TcxTreeDataOptions data = cxGridRightPart->OptionsData();
    if (ReadOnly)
        data.exclude(TcxTreeDataOption::tlEditing);
    else
        data.include(TcxTreeDataOption::tlEditing);
    cxGridRightPart->setOptionsData(data);
}

void TStreamJournalForm::Reconnect()
{
    RefreshButtonClick();
}

void TStreamJournalForm::FormCreate()
{
    TxpForm::FormCreate();
    UnitName = QStringLiteral("StreamJournalFormUnit");
    cxGrayHeaderStyleRepLoaded();
    // LoadJournal and LoadGroupLessons use the locks without a null check, so this object has to
    // exist before the first load.
    FLocks = std::make_unique<TJournalRangeLocks>(this);
    // Both levels are kept as numbers because they answer different questions: SetAccess wants a 2
    // in either, while the SQL filters only ask whether the administrator level is above 0.
    FSectionAccess = AccessLevel(GetAccess(kModesSection, kStreamJournalObject));
    FAdminAccess = AccessLevel(GetAccess(kModesSection, kStreamJournalAdminObject));
    LoadJournalOptions();
    // The signs come back as one text joined by line breaks and are split here. With no matching
    // rows the text is empty, and skipping empty parts yields an empty list, not a list with one
    // blank sign.
    FAbsenceSigns = streamString(QStringLiteral("SELECT string_agg(value, E'\\n') FROM schedule_grades_values "
                                                "WHERE absent_sign <> 0 AND trim(value) <> ''"))
                        .split(u'\n', Qt::SkipEmptyParts);
    FBlockMessageTick = 0;
}

void TStreamJournalForm::FormShow()
{
    TxpForm::FormShow();
    // The year has to be chosen first, because the current period below is searched within that
    // year.
    LoadYears();
    BuildGradesPopup();
    edtDate->setDate(xp::today());
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    // Period times are compared as minutes since midnight on the database clock: at 10:30 the
    // expression is 10 * 60 + 30 = 630, so a period from 600 to 645 matches. Outside all periods
    // the result is 0.
    const qint32 current = streamInt(xp::format(
        QStringLiteral("select coalesce(min(p.lid), 0) from periods p where p.s_year_id = %d "
                       "and (extract(hour from localtime) * 60 + extract(minute from localtime)) "
                       "between p.starttime and p.stoptime"),
        {year}));
    SelectComboByKey(cbPair, current);
    // Cleared after the period is chosen, since that choice may run the change handlers, which can
    // fill these labels.
    lbCourses->clear();
    lbGroups->clear();
    FUniteLessons = streamString(QStringLiteral("select coalesce(read_option('unite_lessons_in_journal'),'0') ")) == u"1";
    // Whether setting the date fired its handler or not, the first load
    // must not write with the week of no date.
    ComputeDateState(year, edtDate->Date());
}

void TStreamJournalForm::FormDestroy()
{
    if (m_destroyed)
        return;
    // Set before the cleanup starts, so a nested or later call returns at once.
    m_destroyed = true;
    // Both registrations of the range locks go with them.
    FLocks.reset();
    // Needs both grids and the image list alive, so it belongs here and not in the destruction of
    // the members.
    ClearJournal();
    FAbsenceSigns.clear();
}

void TStreamJournalForm::FormClose()
{
    // Nobody else frees a journal the main window only shows.
    setAttribute(Qt::WA_DeleteOnClose, true);
}

void TStreamJournalForm::closeEvent(QCloseEvent *e)
{
    // The base class decides whether the window may close. Only an accepted event leads to
    // FormClose, so a refused close leaves the form without the delete flag.
    TxpForm::closeEvent(e);
    if (e->isAccepted())
        Guard(QStringLiteral("FormClose"), [this] { FormClose(); });
}

// Maps the access text to 0 (none or unknown), 1 (read) or 2 (full), ignoring case. The number is
// the position in the list plus one, so the order of the two words carries meaning and the
// comparisons with 2 depend on it.
qint32 TStreamJournalForm::AccessLevel(const QString &Access)
{
    const QStringList levels{QStringLiteral("чтение"), QStringLiteral("полный")};
    for (int i = 0; i < levels.size(); ++i)
        if (Access.compare(levels[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// --- filters ---------------------------------------------------------------------------

void TStreamJournalForm::LoadYears()
{
    fillSilently(cbYear, QStringLiteral("select xp_key,name from school_year order by begdate desc"));
    const qint32 current = streamInt(QStringLiteral("select xp_fget_cur_school_year(current_date)"));
    SelectComboByKey(cbYear, current);
    // Called directly because the list was filled silently; the periods are then right whether or
    // not selecting the year ran cbYearChange.
    LoadPeriods(qint32(GetSelectedKey(cbYear, 0)), edtDate->Date());
}

// Without administrator access only lessons the user teaches count; any administrator level,
// reading included, opens all lessons that have teachers. The fragment starts with "and" and uses
// alias s, so it must follow a condition in a query where s is vw_schedule.
QString TStreamJournalForm::LessonTeacherFilter() const
{
    if (FAdminAccess == 0)
        return xp::format(QStringLiteral(" and %d=any(s.teacher_mid) "), {streamUser()});
    return QStringLiteral(" and s.teacher_mid is not null");
}

// Needed on top of LessonTeacherFilter because a shared lesson lists all its teachers. If user 5
// teaches a lesson with teachers {5, 9}, the lesson passes the first filter and yields both, and
// this one leaves only 5. Alias p must be the people table.
QString TStreamJournalForm::TeacherListFilter() const
{
    if (FAdminAccess != 0)
        return QString();
    return xp::format(QStringLiteral(" and %d=p.mid "), {streamUser()});
}

// Lists the periods that hold at least one suitable lesson on the date. A type without a summary
// group counts as 0 and stays in, while groups 2, 3 and 6 are left out, the same rule the loading
// queries use. The teacher filter is added inside the subquery, before its closing bracket.
QString TStreamJournalForm::PeriodsSQL(qint32 Year, const QDate &Date) const
{
    return xp::format(QStringLiteral("select p.lid, p.name from periods p where p.s_year_id = %d and p.lid in ("
                                     "select s.period from vw_schedule s join qdm_schedule q on q.sheid = s.sheid "
                                     "join eventtools e on e.typeid = q.pair_type_id "
                                     "join processes pr on pr.pid = e.processtypeid "
                                     "where s.school_year = %d and s.lesson_date = %s "
                                     "and coalesce(pr.summary_group, 0) not in (2, 3, 6)"),
                      {Year, Year, SqlDateLiteral(Date)})
           + LessonTeacherFilter() + QStringLiteral(") order by p.starttime, p.lid");
}

void TStreamJournalForm::LoadPeriods(qint32 Year, const QDate &Date)
{
    fillSilently(cbPair, PeriodsSQL(Year, Date));
    // A lone period is chosen at once, with events unlocked, so its change handler can list the
    // teachers. With several periods the choice is left to the user.
    if (cbPair->count() == 1)
        cbPair->setCurrentIndex(0);
}

// A lesson counts for the period if it is its main one or appears among its extra ones, which is
// why Period is passed twice. The left joins keep lessons without a type. "order by 2, 1" sorts by
// name, then by id, so namesakes keep a stable order.
QString TStreamJournalForm::TeachersSQL(qint32 Year, qint32 Period, const QDate &Date) const
{
    return xp::format(QStringLiteral("select p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) as name "
                                     "from people p where p.mid in (select unnest(s.teacher_mid) from vw_schedule s "
                                     "join qdm_schedule q on q.sheid = s.sheid "
                                     "left join eventtools e on e.typeid = q.pair_type_id "
                                     "left join processes pr on pr.pid = e.processtypeid "
                                     "where s.school_year = %d and s.lesson_date = %s "
                                     "and (s.period = %d or %d = any(s.extra_periods)) "
                                     "and coalesce(pr.summary_group, 0) not in (2, 3, 6)"),
                      {Year, SqlDateLiteral(Date), Period, Period})
           + LessonTeacherFilter() + QStringLiteral(")") + TeacherListFilter() + QStringLiteral(" order by 2, 1");
}

void TStreamJournalForm::LoadTeachers(qint32 Year, qint32 Period, const QDate &Date)
{
    // Read before the refill, which replaces the items, so that the same teacher can be picked
    // again if still listed for the new period.
    const qint64 before = GetSelectedKey(cbTeacher, 0);
    fillSilently(cbTeacher, TeachersSQL(Year, Period, Date));
    if (before > 0 && SelectComboByKey(cbTeacher, before))
        return;
    if (cbTeacher->count() > 1)
        cbTeacher->setCurrentIndex(0);
}

void TStreamJournalForm::LoadJournalOptions()
{
    FGradeBlockDays = GetOptionInt(QStringLiteral("JournalGradeBlockDays"), 0);
    // The database is asked for the date, not this computer's clock; the callback supplies it when
    // serverToday needs it.
    FServerDate = xp::serverToday([] {
        QVariant today;
        xpDataModule()->GetValueFromSQL(today, QStringLiteral("SELECT NOW()::date; "));
        return today.toDate();
    });
    FPeriodEnd = GetOption(QStringLiteral("educ_periodend"), QStringLiteral("01.01.2000"));
    // Ensures that FPeriodEnd can always be parsed as dd.MM.yyyy when LessonClosed receives it. A
    // missing option gives the first default, and a text that is no date, such as "abc", gives the
    // second.
    if (!QDate::fromString(FPeriodEnd, QStringLiteral("dd.MM.yyyy")).isValid())
        FPeriodEnd = QStringLiteral("01.01.1900");
}

void TStreamJournalForm::ComputeDateState(qint32 Year, const QDate &Date)
{
    // Reset first, so that an invalid date leaves 0 in both instead of the week and term of the
    // date before.
    FWeekID = 0;
    FTermID = 0;
    if (Date.isValid()) {
        // Both ends of the week are inclusive. The min with coalesce makes the query return one
        // row even when no week matches, so the two fields are then written as 0.
        xpDataModule()->GetRowFromSQL(
            xp::format(QStringLiteral("select coalesce(min(w.week_id), 0), coalesce(min(t.trmid), 0) from qdm_weeks w "
                                      "join term_weeks tw on tw.week_id = w.week_id join terms t on t.trmid = tw.trmid "
                                      "where t.year = %d and %s between w.wstart_date and w.wend_date"),
                       {Year, SqlDateLiteral(Date)}),
            {&FWeekID, &FTermID});
    }
    // Decided here once per date; the header drawing only reads the flag.
    FPeriodClosed = journal_display::LessonClosed(Date, FPeriodEnd);
}

void TStreamJournalForm::cbYearChange()
{
    // The week and term aren't touched here, because LoadJournal computes them again from the year
    // it is given.
    LoadPeriods(qint32(GetSelectedKey(cbYear, 0)), edtDate->Date());
}

void TStreamJournalForm::edtDateChange()
{
    // The teachers of the old date go before the periods are listed, so
    // that a period chosen by the list itself keeps its teachers.
    cbTeacher->SetEventsLocked(true, false);
    // Done with events locked, so emptying the list doesn't run cbTeacherChange against a
    // half-changed filter.
    cbTeacher->clear();
    cbTeacher->setEditText(QString());
    cbTeacher->SetEventsLocked(false, false);
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    LoadPeriods(year, edtDate->Date());
    // Comes after the periods are listed and uses the same year, so week, term and closed flag
    // belong to the date now shown.
    ComputeDateState(year, edtDate->Date());
}

void TStreamJournalForm::cbPairChange()
{
    // A combo with nothing chosen gives key 0, which is passed on as period 0.
    LoadTeachers(qint32(GetSelectedKey(cbYear, 0)), qint32(GetSelectedKey(cbPair, 0)), edtDate->Date());
}

// Refreshes only the two captions, courses and groups. The grids keep their former content until
// the refresh button is pressed.
void TStreamJournalForm::cbTeacherChange()
{
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    // Shared by both caption queries, so each must call vw_schedule s and must not have a where of
    // its own.
    const QString where =
        xp::format(QStringLiteral(" where s.school_year = %d and s.lesson_date = %s and s.period = %d "
                                  "and %d = any(s.teacher_mid)"),
                   {year, SqlDateLiteral(edtDate->Date()), qint32(GetSelectedKey(cbPair, 0)),
                    qint32(GetSelectedKey(cbTeacher, 0))});
    // The name of the linked meta course wins over the course's own title. "distinct" sits in the
    // inner query, so two lessons of one course give the title once.
    lbCourses->setText(streamString(QStringLiteral("select string_agg(x.title, ', ' order by x.title) from ("
                                                   "select distinct coalesce(mc.name, c.title) as title "
                                                   "from vw_schedule s join courses c on c.cid = s.cid "
                                                   "left join meta_course mc on mc.id = c.meta_course")
                                    + where + QStringLiteral(") x")));
    // A subgroup is shown as owner/subgroup, for example "10A/1", using the owner's name for that
    // school year if history has one. LoadStreamGroups builds the same pair the other way round,
    // "1/10A", so the two texts can't be compared directly.
    lbGroups->setText(streamString(
        xp::format(QStringLiteral("select string_agg(x.name, ', ' order by x.name) from ("
                                  "select distinct case when coalesce(g.owner_gid, 0) <> 0 "
                                  "then coalesce(oh.name, og.name) || '/' || g.name "
                                  "else coalesce(gh.name, g.name) end as name "
                                  "from vw_schedule s join groupname g on g.gid = s.gid "
                                  "left join groupname og on og.gid = g.owner_gid "
                                  "left join group_history oh on oh.gid = g.owner_gid and oh.school_year = %d "
                                  "left join group_history gh on gh.gid = s.gid and gh.school_year = %d"),
                   {year, year})
        + where + QStringLiteral(") x")));
}

void TStreamJournalForm::RefreshButtonClick()
{
    LoadJournal(qint32(GetSelectedKey(cbYear, 0)), qint32(GetSelectedKey(cbPair, 0)),
                qint32(GetSelectedKey(cbTeacher, 0)), edtDate->Date());
}

// --- loading ---------------------------------------------------------------------------

void TStreamJournalForm::ClearJournal()
{
    // The columns let go of their records before m_columnInfos is emptied; in the other order a
    // repaint or event in between could follow a dangling address through ColumnInfo.
    for (int i = 0; i < Grid->GetColumnCount(); ++i)
        if (ColumnInfo(Grid->Columns().GetColumn(i)))
            Grid->Columns().GetColumn(i)->setData(0);
    m_columnInfos.clear();
    // Deletes from the end, so the indexes of the bands still to go don't shift, and stops at the
    // two permanent ones.
    while (Grid->Bands().Count() > 2)
        Grid->Bands().Delete(Grid->Bands().Count() - 1);
    Grid->ApplyBands(0);
    // Walking the top-level rows is enough, because AddFactRow never adds children in this grid.
    for (TcxTreeListNode *n = cxGridRightPart->GetFirstNode(); n; n = n->GetNextSibling())
        n->setData(nullptr);
    m_factInfos.clear();
    cxGridRightPart->Clear();
    // Emptied together with the fact rows, whose hidden column stores indexes into this list.
    ImageList1->Clear();
    Grid->Clear();
}

// Takes the alias of a qdm_schedule table in the calling query and adds aliases e and pr, which
// the caller must not define itself. Both are inner joins, so a lesson without a known type or
// process drops out of the result.
QString TStreamJournalForm::ProcessJoinSQL(const char *Lesson)
{
    const QString q = QString::fromLatin1(Lesson);
    return QStringLiteral(" join eventtools e on e.typeid = ") + q
           + QStringLiteral(".pair_type_id join processes pr on pr.pid = e.processtypeid ");
}

void TStreamJournalForm::LoadJournal(qint32 Year, qint32 Period, qint32 Teacher, const QDate &Date)
{
    // Comes first, because the old columns, rows and records refer to one another and must go as a
    // whole.
    ClearJournal();
    // AddFactRow looks up the fact by FWeekID, so the week must be known before the loop below.
    ComputeDateState(Year, Date);
    // Anyone but a full administrator may edit only lessons opened under their own name. With
    // administrator level 1 and another teacher chosen, the journal is read-only even if section
    // access is full.
    FReadOnlyLessons = ReadOnly || (FAdminAccess < 2 && Teacher != streamUser());
    FGridPopupMenu = FReadOnlyLessons ? nullptr : GradesPopup;
    // Called before the loop, in which LoadGroupLessons registers lessons with the same object.
    FLocks->BeforeLoad();
    FLockedByOthers = false;

    const std::vector<TStreamGroup> groups = LoadStreamGroups(Year, Period, Teacher, Date);
    for (const TStreamGroup &group : groups) {
        TcxTreeListBand *band = Grid->Bands().Add();
        band->Caption()->setAlignHorz(taCenter);
        TcxTreeListColumn *column = Grid->CreateColumn(band);
        // Built from the group id, so group 17 gets "g17". LoadStreamGroups can return a gid twice
        // only under two different names, so the column names normally stay unique.
        column->setName(QStringLiteral("g") + QString::number(group.Gid));
        column->Caption()->setText(group.Name);
        column->Caption()->setAlignHorz(taCenter);
        column->DataBinding()->setValueType(QStringLiteral("String"));
        column->Properties()->Alignment()->setHorz(taCenter);
        column->setWidth(36);
        column->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        column->setOnHeaderClick([this](TcxTreeListColumn *c) {
            Guard(QStringLiteral("LessonHeaderClick"), [this, c] { LessonHeaderClick(c); });
        });
        // The band has a single column, so a click on its caption is treated as a click on that
        // column's header.
        band->setOnHeaderClick([this](TcxTreeListBand *b) {
            Guard(QStringLiteral("LessonHeaderClick"), [this, b] { LessonHeaderClick(b->getColumn(0)); });
        });
        column->Properties()->setOnValidate(
            [this](TcxTreeListColumn *c, QWidget *e, QVariant &v, QString &t, bool &err) {
                GradeColumnValidate(c, e, v, t, err);
            });
        column->Properties()->setOnInitEditor([this](TcxTreeListNode *n, TcxTreeListColumn *c, IcxTreeColumnInterface *e) {
            Guard(QStringLiteral("GradeEditorInit"), [&] { GradeEditorInit(n, c, e); });
        });
        LoadBandEventType(band, Year, Period, group.Gid, Teacher, Date);

        // Filled step by step before it is attached: LoadGroupLearners supplies the branch of
        // rows, LoadGroupLessons the lesson ids.
        auto info = std::make_unique<TcxColumnInfo>();
        info->GroupID = group.Gid;
        info->GroupNode = LoadGroupLearners(group.Gid, group.Name, Date);
        LoadGroupLessons(*info, Year, Period, group.Gid, Teacher, Date);
        // AddFactRow and LoadGrades fetch the record through the column, so it must be attached
        // before they run. Moving the unique_ptr into the vector afterwards doesn't move the
        // record itself, so the stored address stays valid.
        column->setData(reinterpret_cast<qintptr>(info.get()));
        m_columnInfos.push_back(std::move(info));
        AddFactRow(column, group.Name);
        LoadGrades(column, Year, Date);
    }
    Grid->ApplyBands(0);
    Grid->FullExpand();
    Grid->FullRefresh();
    if (!groups.empty()) {
        // Runs after the loop, when the lessons of all groups have been registered. With no groups
        // there is nothing to check, and FLockedByOthers keeps the false set above.
        const TRangeLockCheck check = FLocks->AfterLoad(true, &program_messages::Information);
        FLockedByOthers = check.LockedByOthers;
    }
}

// Returns one entry per group and name, sorted by name and then id, which fixes the left-to-right
// order of the bands. The first two Year arguments feed the history joins and the third the lesson
// condition, so the argument list must follow the order of the placeholders.
std::vector<TStreamJournalForm::TStreamGroup> TStreamJournalForm::LoadStreamGroups(qint32 Year, qint32 Period,
                                                                                     qint32 Teacher, const QDate &Date)
{
    std::vector<TStreamGroup> out;
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("select x.gid, x.name from (select distinct s.gid, case when coalesce(g.owner_gid, 0) <> 0 "
                       "then g.name || '/' || coalesce(oh.name, og.name) else coalesce(gh.name, g.name) end as name "
                       "from vw_schedule s join qdm_schedule q on q.sheid = s.sheid join courses c on c.cid = s.cid "
                       "join groupname g on g.gid = s.gid left join groupname og on og.gid = g.owner_gid "
                       "left join group_history oh on oh.gid = g.owner_gid and oh.school_year = %d "
                       "left join group_history gh on gh.gid = s.gid and gh.school_year = %d")
            + ProcessJoinSQL("q")
            + QStringLiteral("where s.school_year = %d and s.period = %d and s.lesson_date = %s "
                             "and %d = any(s.teacher_mid) and coalesce(pr.summary_group, 0) not in (2, 3, 6)) x "
                             "order by x.name, x.gid"),
        {Year, Year, Year, Period, SqlDateLiteral(Date), Teacher}));
    for (; !q->Eof(); q->Next())
        out.push_back({streamIntField(*q, "gid"), streamField(*q, "name")});
    return out;
}

// Captions the band from the group's first lesson by id. A type set for that week overrides the
// timetable's, and 0 counts as unset: with event_type 0 and pair_type_id 4 the band shows type 4.
// If no lesson is found, the band keeps an empty caption.
void TStreamJournalForm::LoadBandEventType(TcxTreeListBand *Band, qint32 Year, qint32 Period, qint32 Group,
                                           qint32 Teacher, const QDate &Date)
{
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("select e.typeid, e.typename from vw_schedule s join qdm_schedule q on q.sheid = s.sheid "
                       "left join qdm_schedule_modules m on m.sheid = s.sheid and m.week_id = s.week_id "
                       "join eventtools e on e.typeid = coalesce(nullif(m.event_type, 0), q.pair_type_id) "
                       "where s.school_year = %d and s.period = %d and s.gid = %d and s.lesson_date = %s "
                       "and %d = any(s.teacher_mid) order by s.sheid limit 1"),
        {Year, Period, Group, SqlDateLiteral(Date), Teacher}));
    if (q->Eof())
        return;
    Band->Caption()->setText(streamField(*q, "typename"));
    Band->Caption()->setGlyph(LoadEventTypeIcon(36, streamIntField(*q, "typeid")));
}

TcxTreeListNode *TStreamJournalForm::LoadGroupLearners(qint32 Group, const QString &GroupName, const QDate &Date)
{
    // Fills groupuser_period for this group, with the date as both start and end (%0:s is used
    // twice). The query below has no group or date condition and relies on this call, so the two
    // must stay together and in this order.
    xpDataModule()->ExecuteSQL(
        xp::format(QStringLiteral("select xp_fill_groupuser_period(%0:s,%0:s,%1:d)"), {SqlDateLiteral(Date), Group}));
    TcxTreeListNode *groupNode = Grid->Add();
    // The top row stands for the group and carries its gid; the learners become its children,
    // which IsGrayCell and LoadGrades depend on.
    groupNode->setValue(IDColumn->GetItemIndex(), Group);
    groupNode->setValue(StudentColumn->GetItemIndex(), GroupName);
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("select x.mid, x.fio from (select distinct gp.mid, "
                       "xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) as fio "
                       "from groupuser_period gp join people p on p.mid = gp.mid) x order by x.fio, x.mid"));
    int number = 0;
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = groupNode->AddChild();
        n->setValue(IDColumn->GetItemIndex(), streamIntField(*q, "mid"));
        // Numbering starts at 1 again in each group.
        n->setValue(NumColumn->GetItemIndex(), ++number);
        n->setValue(StudentColumn->GetItemIndex(), streamField(*q, "fio"));
    }
    return groupNode;
}

// Finds the same lesson in another period: equal in timetable variant, weekday, course, group,
// type and the other compared fields, with at least one room id in common (&& tests for array
// overlap) and the given teacher. "is not distinct from" lets two NULLs match, where "=" would
// reject them. Several matches give the lowest id, none gives 0.
qint32 TStreamJournalForm::NeighbourLesson(qint32 Sheid, qint32 Period, qint32 Teacher)
{
    return streamInt(xp::format(
        QStringLiteral("select coalesce((select s2.sheid from qdm_schedule s1 join qdm_schedule s2 "
                       "on s2.sh_var_id is not distinct from s1.sh_var_id "
                       "and s2.day_of_week is not distinct from s1.day_of_week "
                       "and s2.cid is not distinct from s1.cid and s2.gid is not distinct from s1.gid "
                       "and s2.pair_type_id is not distinct from s1.pair_type_id "
                       "and s2.f_organizations is not distinct from s1.f_organizations "
                       "and s2.lesson_num is not distinct from s1.lesson_num "
                       "and s2.course_tema_detail_id is not distinct from s1.course_tema_detail_id "
                       "and s2.rid && s1.rid and %d = any(s2.teacher_mid) "
                       "where s1.sheid = %d and s2.period = %d order by s2.sheid limit 1), 0)"),
        {Teacher, Sheid, Period}));
}

void TStreamJournalForm::LoadGroupLessons(TcxColumnInfo &Info, qint32 Year, qint32 Period, qint32 Group,
                                          qint32 Teacher, const QDate &Date)
{
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("select s.sheid, coalesce(m.module_id, q.f_organizations, 0) as oid, "
                       "coalesce(nullif(m.event_type, 0), q.pair_type_id, 0) as typeid, "
                       "coalesce(pe.typename, e.typename) as ltype, c.title as predmet, h.text as homework "
                       "from vw_schedule s join qdm_schedule q on q.sheid = s.sheid "
                       "left join courses c on c.cid = s.cid "
                       "left join qdm_schedule_modules m on m.sheid = s.sheid and m.week_id = s.week_id "
                       "left join eventtools pe on pe.typeid = nullif(m.event_type, 0) "
                       "left join qdm_homework h on h.sheid = s.sheid and h.week_id = s.week_id")
            + ProcessJoinSQL("q")
            + QStringLiteral("where s.school_year = %d and s.period = %d and s.gid = %d and s.lesson_date = %s "
                             "and %d = any(s.teacher_mid) and coalesce(pr.summary_group, 0) not in (2, 3, 6) "
                             "order by s.sheid"),
        {Year, Period, Group, SqlDateLiteral(Date), Teacher}));
    // The periods around P, nearest first.
    QList<qint32> later;
    QList<qint32> earlier;
    if (FUniteLessons && !q->Eof()) {
        // Later periods sort by start time. Earlier ones get NULL in the first sort key, which
        // PostgreSQL puts last, and then sort by end time descending. With period 3 of 1 to 5
        // opened, later becomes 4, 5 and earlier becomes 2, 1.
        const std::unique_ptr<TqdmQuery> p = xpDataModule()->CreateDataSetFromSQL(xp::format(
            QStringLiteral("select o.lid, case when o.starttime > c.starttime then 1 else 0 end as later "
                           "from periods o, periods c where c.lid = %d and o.s_year_id = %d and o.lid <> c.lid "
                           "and (o.starttime > c.starttime or o.stoptime < c.stoptime) "
                           "order by case when o.starttime > c.starttime then o.starttime end, o.stoptime desc, o.lid"),
            {Period, Year}));
        for (; !p->Eof(); p->Next())
            (streamIntField(*p, "later") ? later : earlier).append(streamIntField(*p, "lid"));
    }
    qint32 joinedEarlier = 0;
    for (; !q->Eof(); q->Next()) {
        const qint32 sheid = streamIntField(*q, "sheid");
        // Each id is appended with a comma in front, and LoadGrades puts the text straight into an
        // "in (...)" list. LessonIDs must therefore already start with a value before the first
        // append.
        Info.LessonIDs += u',' + QString::number(sheid);
        FLocks->AddLesson(sheid);
        if (FUniteLessons) {
            // Stops at the first gap, so only an unbroken run is joined. If period 3 is open and
            // the lesson is also held in 4 and 6, the lesson in 4 is added, 5 returns 0, and 6 is
            // never asked for.
            for (qint32 lid : later) {
                const qint32 next = NeighbourLesson(sheid, lid, Teacher);
                if (!next)
                    break;
                Info.LessonIDs += u',' + QString::number(next);
            }
            for (qint32 lid : earlier) {
                const qint32 prev = NeighbourLesson(sheid, lid, Teacher);
                if (!prev)
                    break;
                Info.LessonIDs += u',' + QString::number(prev);
                // As the list runs from nearest to farthest, the last value kept is the earliest
                // lesson of the run.
                joinedEarlier = prev;
            }
        }
        // If the group has several lessons here, these fields keep the values of the last one by
        // id, while LessonIDs collects them all.
        Info.LessonID = sheid;
        Info.EventTypeID = streamIntField(*q, "typeid");
        Info.ModuleID = streamIntField(*q, "oid");
        Info.EventTypeName = streamField(*q, "ltype");
        Info.Subject = streamField(*q, "predmet");
        Info.Homework = streamField(*q, "homework");
    }
    // Grades of a joined lesson go to its first period.
    if (joinedEarlier)
        Info.LessonID = joinedEarlier;
}

// Returns one row for each row of LessonSQL, even when no fact exists: the lateral joins are left
// joins limited to one row, so a lesson without a fact gives id 0 and passed = false. DefaultType
// is inserted as SQL, so it may be a number or a column of x. The topic is the fact's own text,
// then the thematic plan's, then the module title.
QString TStreamJournalForm::FactRowSQL(const QString &LessonSQL, qint32 Sheid, qint32 Week, const QString &DefaultType)
{
    return QStringLiteral("select coalesce(f.sh_mod_fact_id, 0) as sh_mod_fact_id, "
                          "(f.sh_mod_fact_id is not null) as passed, coalesce(f.event_type, 0) as event_type, "
                          "e.alias as typename, coalesce(nullif(f.tema, ''), nullif(d.tema, ''), o.title) as facttheme, "
                          "hf.text as hw_text, f.teacher_comments, coalesce(hf.hwid, 0) as homefactid from (")
           + LessonSQL
           + xp::format(QStringLiteral(") x left join lateral (select * from qdm_sh_module_fact mf "
                                       "where mf.sheid = %d and mf.week_id = %d order by mf.sh_mod_fact_id limit 1) f on true "
                                       "left join lateral (select h.hwid, h.text from qdm_homework_fact h "
                                       "where h.sheid = %d and h.week_id = %d order by h.hwid limit 1) hf on true "
                                       "left join eventtools e on e.typeid = coalesce(nullif(f.event_type, 0), "),
                        {Sheid, Week, Sheid, Week})
           + DefaultType
           + QStringLiteral(") left join organizations o on o.oid = f.module_id "
                            "left join course_tema_detail d on d.id = f.course_tema_detail");
}

// For a lesson whose type the caller already knows. The result is empty only if qdm_schedule has
// no such lesson.
QString TStreamJournalForm::FactRowSQL(qint32 Sheid, qint32 Week, qint32 DefaultType)
{
    return FactRowSQL(xp::format(QStringLiteral("select q.sheid from qdm_schedule q where q.sheid = %d"), {Sheid}), Sheid,
                      Week, QString::number(DefaultType));
}

// Takes the default type from the timetable, which is why its inner query also selects
// pair_type_id. Gives no row if the lesson isn't held in that week.
QString TStreamJournalForm::TimetableFactRowSQL(qint32 Sheid, qint32 Week)
{
    return FactRowSQL(xp::format(QStringLiteral("select s.sheid, q.pair_type_id from vw_schedule s "
                                                "join qdm_schedule q on q.sheid = s.sheid and q.sh_var_id = s.sh_var_id "
                                                "where s.sheid = %d and s.week_id = %d"),
                                 {Sheid, Week}),
                      Sheid, Week, QStringLiteral("x.pair_type_id"));
}

// Requires the column's record to be attached and LessonID to be set. When the query finds no
// lesson, no row is added and FactNode isn't assigned.
void TStreamJournalForm::AddFactRow(TcxTreeListColumn *Column, const QString &GroupName)
{
    TcxColumnInfo *info = ColumnInfo(Column);
    const std::unique_ptr<TqdmQuery> q =
        xpDataModule()->CreateDataSetFromSQL(FactRowSQL(info->LessonID, FWeekID, info->EventTypeID));
    if (q->Eof())
        return;
    TcxTreeListNode *row = cxGridRightPart->Add();
    const qint32 factId = streamIntField(*q, "sh_mod_fact_id");
    row->setValue(RecordIDColumn->GetItemIndex(), factId);
    row->setValue(GroupNameColumn->GetItemIndex(), GroupName);
    row->setValue(PassedColumn->GetItemIndex(), q->FieldByName(u"passed")->AsBoolean());
    const qint32 type = streamIntField(*q, "event_type");
    // The cell stores the picture's index in ImageList1, as returned by Add, and not the type id.
    row->setValue(EvTypeColumnIndex->GetItemIndex(), ImageList1->Add(LoadEventTypeIcon(36, type)));
    row->setValue(EvTypeColumn->GetItemIndex(), streamField(*q, "typename"));
    row->setValue(ShModFactColumn->GetItemIndex(), streamField(*q, "facttheme"));
    row->setValue(HWColumn->GetItemIndex(), streamField(*q, "hw_text"));
    row->setValue(TeacherCommentColumn->GetItemIndex(), streamField(*q, "teacher_comments"));
    auto data = std::make_unique<TqdmRigtPartJournalNodeInfo>();
    data->FactID = factId;
    data->HomeworkFactID = streamIntField(*q, "homefactid");
    // Lets a click on the fact row find its column in the grades grid; FactNode below is the link
    // in the other direction.
    data->Column = Column;
    // The row gets a plain pointer while m_factInfos takes ownership, so the record lives until
    // ClearJournal.
    row->setData(data.get());
    m_factInfos.push_back(std::move(data));
    info->FactNode = row;
}

// Places stored grades in the group's cells. It needs the learner rows and LessonIDs, so it runs
// last for each group.
void TStreamJournalForm::LoadGrades(TcxTreeListColumn *Column, qint32 Year, const QDate &Date)
{
    const TcxColumnInfo *info = ColumnInfo(Column);
    // The lesson's date is rebuilt from its week: date_trunc gives the Monday, and day_of_week 3
    // adds 3 - 1 = 2 days, which is Wednesday. Only grades whose rebuilt date equals Date are
    // taken, so LessonIDs alone doesn't decide the match.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("select g.student_mid, g.grade from qdm_sh_grades g join qdm_weeks w on w.week_id = g.week_id "
                       "join qdm_schedule q on q.sheid = g.sheid")
            + ProcessJoinSQL("q")
            + QStringLiteral("join term_weeks tw on tw.week_id = w.week_id "
                             "and coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id) = q.sh_var_id "
                             "join terms t on t.trmid = tw.trmid "
                             "where t.year = %d and coalesce(pr.summary_group, 0) not in (2, 3, 6) "
                             "and g.sheid in (%s) "
                             "and date_trunc('week', w.wstart_date)::date + q.day_of_week - 1 = %s "
                             "order by g.student_mid, g.id_sh_grade"),
        {Year, info->LessonIDs, SqlDateLiteral(Date)}));
    for (; !q->Eof(); q->Next()) {
        const qint32 mid = streamIntField(*q, "student_mid");
        // Searches the group's own children only. A grade of someone no longer listed for that day
        // is passed over, and if a learner has several grades, the one with the highest id is
        // written last and stays visible.
        for (TcxTreeListNode *n = info->GroupNode->GetFirstChild(); n; n = n->GetNextSibling())
            if (n->getValue(IDColumn->GetItemIndex()).toInt() == mid) {
                n->setValue(Column->GetItemIndex(), streamField(*q, "grade"));
                break;
            }
    }
}

QPixmap TStreamJournalForm::LoadEventTypeIcon(int Size, qint32 EventType)
{
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT  bmp FROM EventTools where typeid=%d"), {EventType}));
    // A missing type and a type without a picture both end up as empty bytes; LessonTypePicture
    // decides what to draw for them.
    const QByteArray stored = !q->Eof() && !q->FieldByName(u"bmp")->IsNull() ? q->FieldByName(u"bmp")->AsBytes()
                                                                             : QByteArray();
    return journal_display::LessonTypePicture(stored, Size);
}

// Gives name and id pairs in the order of the grid rows, or an empty list if the column has no
// learner branch.
QList<QPair<QString, qint32>> TStreamJournalForm::ColumnLearners(const TcxColumnInfo &Info) const
{
    QList<QPair<QString, qint32>> out;
    if (!Info.GroupNode)
        return out;
    for (TcxTreeListNode *n = Info.GroupNode->GetFirstChild(); n; n = n->GetNextSibling())
        out.append({n->getValue(StudentColumn->GetItemIndex()).toString(), n->getValue(IDColumn->GetItemIndex()).toInt()});
    return out;
}

// --- drawing ---------------------------------------------------------------------------

namespace stream_journal {

// In the focused row all cells but the focused one turn blue with white text; the focused cell
// keeps the normal colours and so stands out from its row.
journal_display::TCanvasColors FactCellColors(bool FocusedRow, bool FocusedCell)
{
    journal_display::TCanvasColors c;
    if (FocusedRow && !FocusedCell) {
        c.setBackground(journal_display::kFocusedBlue);
        c.setText(clWhite);
    } else {
        c.setBackground(kFactBackground);
        c.setText(clBlack);
    }
    return c;
}

} // namespace stream_journal

void TStreamJournalForm::GridCustomDrawHeaderCell(QPainter &Canvas, TcxTreeListHeaderCellViewInfo *ViewInfo, bool &)
{
    // Header parts without a column keep their default colours.
    if (!ViewInfo || !ViewInfo->Column)
        return;
    // Only the canvas colours are set. The unnamed flag isn't touched, so the grid goes on to draw
    // the cell itself.
    journal_display::ApplyCanvasColors(
        Canvas, journal_display::GradeHeaderColors(FPeriodClosed, ViewInfo->Column == Grid->GetFocusedColumn(),
                                                   journal_display::GridContentColor(Grid, true)));
}

// In a lesson column only the learners of that column's own group stay unshaded; group rows and
// learners of other groups are gray. The final parent test matters when GroupNode is null, since a
// top row's null parent would otherwise equal it. Fixed columns have no record and are never gray.
bool TStreamJournalForm::IsGrayCell(const TcxTreeListColumn *Column, const TcxTreeListNode *Node) const
{
    const TcxColumnInfo *info = ColumnInfo(Column);
    return info && Node && (Node->HasChildren() || Node->Parent() != info->GroupNode || !Node->Parent());
}

void TStreamJournalForm::GridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node,
                                                             TcxStyle *&Style)
{
    if (FGrayStyle && IsGrayCell(Column, Node))
        Style = FGrayStyle;
}

void TStreamJournalForm::cxGridRightPartCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo,
                                                           bool &)
{
    if (!ViewInfo)
        return;
    const bool focusedRow = ViewInfo->Node && ViewInfo->Node == cxGridRightPart->GetFocusedNode();
    // A cell counts as focused only together with its row, so the other rows of the focused column
    // keep normal colours.
    const bool focusedCell = focusedRow && ViewInfo->Column == cxGridRightPart->GetFocusedColumn();
    journal_display::ApplyCanvasColors(Canvas, stream_journal::FactCellColors(focusedRow, focusedCell));
}

void TStreamJournalForm::cxGridRightPartClick()
{
    // Choosing a group's fact row moves the focus in the grades grid to that group's column. An
    // empty grid or a row without a record changes nothing.
    if (TqdmRigtPartJournalNodeInfo *data = RightPartInfo(cxGridRightPart->GetFocusedNode()); data && data->Column)
        Grid->SetFocusedColumn(data->Column);
}

// --- registration ----------------------------------------------------------------------

void registerStreamJournalForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    // Runs on each request and returns a new form, so several journals can be open side by side.
    // FormClose sets the flag that deletes each one when it is closed.
    entry.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TStreamJournalForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TStreamJournalForm"), entry);
}
