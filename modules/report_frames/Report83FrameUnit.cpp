/*
 * Lists learners or applicants with check boxes and hands the ids of the checked ones to a
 * database function when the report is built. A change of mode or year starts a short timer, whose
 * handler ends in LoadList; that refills the grid, sorts it, drops collected ids and refills the
 * groups. A change of group only hides rows and leaves their check marks alone. The year combo has
 * to be filled before the list is loaded, because the year key is read back from it. CanShowReport
 * refuses an empty list or one without a check mark, and BuildData then collects the ids.
 */
#include "Report83FrameUnit.h"

#include "Format.h"
#include "ProgramMessages.h"
#include "ReportGridFrameParts.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

const char16_t *const kReport83Caption = u"Фото (оборотная сторона)";

// The learners of the school year: the latest transfer of each person into
// a group of the year dated by the group's term start, without those who
// left after it.
const char *const kLearnersSql =
    "WITH groups AS (SELECT gid, name, kurs, term_begin FROM vw_group_terms WHERE school_year = %0:d), "
    "last_transfers AS (SELECT DISTINCT ON (gt.mid) gt.mid, gt.group_to, gt.xp_key, g.name, g.kurs "
    "FROM groupuser_transfer gt JOIN groups g ON g.gid = gt.group_to WHERE gt.xp_date <= g.term_begin "
    "ORDER BY gt.mid, gt.xp_key DESC), "
    "last_out AS (SELECT lt.mid FROM last_transfers lt JOIN groupuser_transfer gt ON gt.mid = lt.mid "
    "AND gt.xp_key > lt.xp_key JOIN xp_status s ON s.xp_key = gt.xp_status WHERE s.type_id = 2) "
    "SELECT lt.mid AS id, lt.group_to AS gid, xp_f_get_mid_fio(lt.mid, 0) AS fio, lt.name AS group_name, "
    "lt.kurs AS year FROM last_transfers lt WHERE lt.mid NOT IN (SELECT mid FROM last_out) ORDER BY 3, 2";
// The aliases id, gid, fio, group_name and year match those of the learners' query, because
// LoadList reads either result by these names. ORDER BY 3, 2 means full name, then group.
const char *const kApplicantsSql =
    "SELECT xp_key AS id, group_nr AS gid, CONCAT_WS(' ', child_lastname, child_firstname, child_midname) AS fio, "
    "group_nr AS group_name, NULL AS year FROM xp_applicant WHERE studyyear = %0:d ORDER BY 3, 2";
// The groups persons last moved into (no later transfer of another kind
// than "next course"), not graduated.
const char *const kLearnerGroupsSql =
    "SELECT DISTINCT vgt.gid, vgt.name FROM (SELECT DISTINCT ON (gt1.mid) gt1.mid, gt1.group_to, gt1.xp_key "
    "FROM groupuser_transfer gt1 WHERE gt1.group_to > 0 ORDER BY gt1.mid, gt1.xp_key DESC) lt "
    "JOIN vw_group_terms vgt ON vgt.gid = lt.group_to AND school_year = %0:d "
    "JOIN groupname gn ON gn.gid = vgt.gid AND gn.yeargraduation = 0 "
    "WHERE NOT EXISTS (SELECT 1 FROM groupuser_transfer gt2 JOIN xp_status s ON s.xp_key = gt2.xp_status "
    "WHERE gt2.mid = lt.mid AND gt2.xp_key > lt.xp_key AND s.type_id <> 1) ORDER BY vgt.name";
// Missing and zero group numbers are dropped here, since cxGroupsChange takes key 0 to mean no
// group filter.
const char *const kApplicantGroupsSql =
    "SELECT DISTINCT group_nr AS gid, group_nr AS group_name FROM xp_applicant WHERE studyyear = %0:d "
    "AND COALESCE(group_nr, 0) > 0 ORDER BY 1";

// Pixels for name, group and course. The first is only a starting value, as the constructor then
// lets column 0 stretch.
const int kColumnWidths[] = {582, 100, 100};

// Display, sorting and the type-ahead search all take their text from here, so a row is sorted and
// found by what the grid shows. An unknown column gives an empty string.
QString columnText(const TReport83Row &Row, int Column)
{
    switch (Column) {
    case 0:
        return Row.FullName;
    case 1:
        return Row.GroupName;
    case 2:
        return Row.Course;
    default:
        return QString();
    }
}

// An open list means the user is still choosing, so the timer handlers wait instead of loading.
bool droppedDown(const QComboBox *Combo)
{
    return Combo->view() && Combo->view()->isVisible();
}

// Each call moves the timeout a full interval away, which merges quick changes into one load. With
// 300 ms, changes at 0 and 200 ms give a single timeout at 500 ms.
void restart(QTimer *Timer)
{
    Timer->stop();
    Timer->start();
}

// Text that is empty or not a number gives 0, which FillYears treats as having no current year.
int intSql(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text.trimmed().toInt();
}

} // namespace

TReport83Frame::TReport83Frame(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption)
    : TReportFrame(Owner, AReportNumber, ARowNumber, ACaption)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    cxMode = NewReportCombo(this, "cxMode", 200);
    // The order of these two items must follow TMode, because Mode() compares the combo's index
    // with its values.
    cxMode->addItem(QStringLiteral("Переменный состав"));
    cxMode->addItem(QStringLiteral("Кандидаты"));
    cxYears = NewReportCombo(this, "cxYears", 200);
    cxGroups = NewReportCombo(this, "cxGroups", 140);
    cxSize = NewReportCombo(this, "cxSize", 110);
    // BuildData computes the photo size from the item's index, so the entries must stay in steps
    // of one beginning with 4: index 0 is "4 x 3" and index 8 is "12 x 9".
    cxSize->addItems({QStringLiteral("4 x 3"), QStringLiteral("5 x 3,75"), QStringLiteral("6 x 4,5"),
                      QStringLiteral("7 x 5,25"), QStringLiteral("8 x 6"), QStringLiteral("9 x 6,75"),
                      QStringLiteral("10 x 7,5"), QStringLiteral("11 x 8,25"), QStringLiteral("12 x 9")});
    lYears = NewReportCaption(this, QStringLiteral("Учебный год"), cxYears);
    lYears->setObjectName(QStringLiteral("lYears"));
    lGroups = NewReportCaption(this, QStringLiteral("Группа"), cxGroups);
    lGroups->setObjectName(QStringLiteral("lGroups"));
    lSize = NewReportCaption(this, QStringLiteral("Размер фото"), cxSize);
    lSize->setObjectName(QStringLiteral("lSize"));
    top->addWidget(cxMode, 0, 0, 1, 2);
    top->addWidget(lYears, 1, 0);
    top->addWidget(cxYears, 1, 1);
    top->addWidget(lGroups, 2, 0);
    top->addWidget(cxGroups, 2, 1);
    top->addWidget(lSize, 3, 0);
    top->addWidget(cxSize, 3, 1);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);

    Grid = new TVirtualStringTree(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(3);
    Grid->setHeaderLabels({QStringLiteral("ФИО"), QStringLiteral("Группа"), QStringLiteral("Курс")});
    for (int c = 0; c < 3; ++c)
        Grid->setColumnWidth(c, kColumnWidths[c]);
    Grid->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grid->header()->setStretchLastSection(false);
    // The header only reports clicks and shows the arrow; the ordering itself is done by sortList.
    Grid->header()->setSectionsClickable(true);
    Grid->header()->setSortIndicatorShown(true);
    Grid->header()->setSortIndicator(0, Qt::AscendingOrder);
    Grid->setRootIsDecorated(false);
    Grid->setUniformRowHeights(true);
    Grid->setMinimumHeight(200);
    layout->addWidget(Grid, 1);

    // Rows start unchecked, so a reload, which creates new rows, also drops the user's marks.
    Grid->OnInitNode = [](TVirtualStringTree *Tree, PVirtualNode Node) {
        Tree->SetCheckType(Node, TCheckType::ctCheckBox);
        Tree->SetCheckState(Node, TCheckState::csUncheckedNormal);
    };
    Grid->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        if (const TReport83Row *r = Row(Node))
            Text = columnText(*r, Column);
    };
    // GridKeyPress stands on the left so that it runs even when Handled is already true, and an
    // earlier true is kept.
    Grid->OnKeyPress = [this](TVirtualStringTree *, QKeyEvent *Event, bool &Handled) {
        Handled = GridKeyPress(Event) || Handled;
    };
    connect(Grid->header(), &QHeaderView::sectionClicked, this, [this](int Column) { GridHeaderClick(Column); });

    // These are repeating timers, so each handler has to stop its own timer or it would fire
    // again.
    ModeTimer = new QTimer(this);
    ModeTimer->setInterval(300);
    YearTimer = new QTimer(this);
    YearTimer->setInterval(300);
    SearchTimer = new QTimer(this);
    SearchTimer->setInterval(1000);
    connect(ModeTimer, &QTimer::timeout, this, [this] { ModeTimerTimer(); });
    connect(YearTimer, &QTimer::timeout, this, [this] { YearTimerTimer(); });
    connect(SearchTimer, &QTimer::timeout, this, [this] { SearchTimerTimer(); });

    // The two current keys come from different tables: school_year.xp_key for learners and
    // studyyears.syid for applicants. They cannot stand in for each other, even for the same year.
    CurrentSchoolYear =
        intSql(QStringLiteral("SELECT xp_key FROM school_year WHERE NOW() BETWEEN begdate AND enddate LIMIT 1"));
    CurrentAdmissionYear = intSql(QStringLiteral("SELECT syid FROM studyyears sty JOIN school_year sy ON sy.xp_key = "
                                                 "sty.school_year WHERE NOW() BETWEEN sy.begdate AND sy.enddate LIMIT 1"));
    // The first choices are made before the change handlers are attached, so building the frame
    // does not start ModeTimer.
    SetComboIndex(cxMode, 0, true);
    SetComboIndex(cxSize, 0, true);

    cxMode->Properties()->setOnChange([this](QObject *) { cxModeChange(); });
    cxYears->Properties()->setOnChange([this](QObject *) { cxYearsChange(); });
    cxGroups->Properties()->setOnChange([this](QObject *) { cxGroupsChange(); });
}

TReport83Row *TReport83Frame::Row(PVirtualNode Node)
{
    return TVirtualStringTree::GetNodeData<TReport83Row>(Node);
}

// An index other than rmApplicants, including -1 for no choice, counts as learners.
int TReport83Frame::Mode() const
{
    return cxMode->currentIndex() == rmApplicants ? rmApplicants : rmLearners;
}

int TReport83Frame::chosenYear() const
{
    return ChosenKey(cxYears);
}

// The years are filled first because chosenYear() reads the combo. The fixed rmLearners agrees
// with index 0 set in the constructor; it has to, since UpdateCourseColumn asks Mode() and not the
// argument.
void TReport83Frame::Init(int AReportNumber)
{
    TReportFrame::Init(AReportNumber);
    SetReady(true);
    FillYears(rmLearners);
    LoadList(rmLearners, chosenYear());
}

// The frame always counts as ready; whether there is anything to print is decided in
// CanShowReport.
void TReport83Frame::UpdateReadyState()
{
    SetReady(true);
}

void TReport83Frame::cxModeChange()
{
    restart(ModeTimer);
}

void TReport83Frame::cxYearsChange()
{
    restart(YearTimer);
}

// While the mode list is still open the timer is armed again, so the check repeats every 300 ms
// until the list closes. Only then are the years and rows replaced.
void TReport83Frame::ModeTimerTimer()
{
    ModeTimer->stop();
    if (droppedDown(cxMode)) {
        ModeTimer->start();
        return;
    }
    FillYears(Mode());
    LoadList(Mode(), chosenYear());
}

void TReport83Frame::YearTimerTimer()
{
    YearTimer->stop();
    if (droppedDown(cxYears)) {
        YearTimer->start();
        return;
    }
    LoadList(Mode(), chosenYear());
}

// After a second without typing, the next key begins a new search word.
void TReport83Frame::SearchTimerTimer()
{
    SearchText.clear();
    SearchTimer->stop();
}

// The keys put into cxYears belong to a different table in each mode, so a year read from the
// combo is only meaningful together with the mode it was filled for.
void TReport83Frame::FillYears(int AMode)
{
    TxpDataModule &dm = dataModule();
    int current = 0;
    if (AMode == rmApplicants) {
        dm.FillComboFromSQL(cxYears,
                            QStringLiteral("SELECT sty.syid, sty.name FROM studyyears sty JOIN school_year sy ON "
                                           "sy.xp_key = sty.school_year ORDER BY sy.begdate DESC"),
                            false, false);
        lYears->setText(QStringLiteral("Год набора"));
        current = CurrentAdmissionYear;
    } else {
        dm.FillComboFromSQL(cxYears, QStringLiteral("SELECT xp_key, name FROM school_year ORDER BY begdate DESC"), false,
                            false);
        lYears->setText(QStringLiteral("Учебный год"));
        current = CurrentSchoolYear;
    }
    // With no current year the combo is left without a choice, at index -1.
    SetComboIndex(cxYears, current > 0 ? IndexOfItemId(*cxYears, current, -1) : -1, true);
}

void TReport83Frame::FillGroups(int AMode, int Year)
{
    dataModule().FillComboFromSQL(
        cxGroups,
        xp::format(QString::fromLatin1(AMode == rmApplicants ? kApplicantGroupsSql : kLearnerGroupsSql), {Year}), true,
        false);
    SetComboIndex(cxGroups, 0, true);
}

// Replaces all rows for the mode and year. The collected ids are cleared because they belong to
// the old rows, and the groups are refilled because they depend on the same two values.
void TReport83Frame::LoadList(int AMode, int Year)
{
    Grid->BeginUpdate();
    Grid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QString::fromLatin1(AMode == rmApplicants ? kApplicantsSql : kLearnersSql), {Year}));
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode node = Grid->AddChild(nullptr);
        TReport83Row *r = Row(node);
        r->Id = q->FieldByName(u"id")->AsInteger();
        r->Group = q->FieldByName(u"gid")->AsInteger();
        r->FullName = q->FieldByName(u"fio")->AsString();
        r->GroupName = q->FieldByName(u"group_name")->AsString();
        r->Course = q->FieldByName(u"year")->AsString();
    }
    Grid->EndUpdate();
    UpdateCourseColumn();
    CheckedIds.clear();
    FillGroups(AMode, Year);
}

// Applicants have no course, so column 2 is hidden for them. Sorting here brings freshly loaded
// rows into the order last chosen in the header, which is kept across reloads.
void TReport83Frame::UpdateCourseColumn()
{
    Grid->setColumnHidden(2, Mode() != rmLearners);
    sortList();
}

void TReport83Frame::sortList()
{
    QList<QTreeWidgetItem *> nodes;
    QList<bool> hidden;
    while (Grid->topLevelItemCount() > 0) {
        // The hidden flag is held by the tree and not by the item, so it must be read before the
        // item is taken out and set again after it is back.
        hidden.append(Grid->topLevelItem(0)->isHidden());
        nodes.append(Grid->takeTopLevelItem(0));
    }
    // Sorting positions instead of items keeps both lists paired: an order of 2, 0, 1 puts back
    // item 2 with flag 2 first.
    QList<int> order(nodes.size());
    std::iota(order.begin(), order.end(), 0);
    const int column = m_sortColumn;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // Exact byte order of the texts, as the list was sorted on the server's side.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const TReport83Row *ra = Row(nodes.at(a));
        const TReport83Row *rb = Row(nodes.at(b));
        // UTF-8 bytes follow the code points, so capitals precede small letters: "Я" (D0 AF) comes
        // before "а" (D0 B0).
        const QByteArray ta = columnText(*ra, column).toUtf8();
        const QByteArray tb = columnText(*rb, column).toUtf8();
        // Descending swaps the operands instead of negating the result. A negated test would call
        // equal texts smaller both ways, which std::stable_sort does not allow. Equal texts keep
        // their previous order, so sorting by name and then by group leaves the names ordered
        // within each group.
        return ascending ? ta < tb : tb < ta;
    });
    for (int i : order) {
        Grid->addTopLevelItem(nodes.at(i));
        nodes.at(i)->setHidden(hidden.at(i));
    }
    Grid->header()->setSortIndicator(column, m_sortOrder);
}

// A second click on the same column reverses the direction; another column starts ascending.
void TReport83Frame::GridHeaderClick(int Column)
{
    if (Column == m_sortColumn)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else {
        m_sortColumn = Column;
        m_sortOrder = Qt::AscendingOrder;
    }
    sortList();
}

// Rows are hidden, not removed, so marks set under one group remain when another is chosen. Key 0
// shows every row.
void TReport83Frame::cxGroupsChange()
{
    const int group = ChosenKey(cxGroups);
    for (int i = 0; i < Grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = Grid->topLevelItem(i);
        node->setHidden(group != 0 && Row(node)->Group != group);
    }
    if (PVirtualNode first = Grid->GetFirst()) {
        Grid->SetFocusedNode(first, 0);
        Grid->SetSelected(first, true);
    }
}

// Appends without clearing and includes checked rows that the group filter hides. BuildData and
// LoadList empty the list, otherwise ids would pile up from one build to the next.
void TReport83Frame::CollectCheckedIds()
{
    for (int i = 0; i < Grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = Grid->topLevelItem(i);
        if (Grid->Checked(node))
            CheckedIds.append(QString::number(Row(node)->Id));
    }
}

bool TReport83Frame::GridKeyPress(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_A && (Event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+A works as a switch: with 2 of 3 rows checked all become checked, and pressing it
        // again unchecks all. An empty list counts as not all checked.
        bool all = Grid->topLevelItemCount() > 0;
        for (int i = 0; i < Grid->topLevelItemCount() && all; ++i)
            all = Grid->Checked(Grid->topLevelItem(i));
        for (int i = 0; i < Grid->topLevelItemCount(); ++i)
            Grid->SetCheckState(Grid->topLevelItem(i),
                                all ? TCheckState::csUncheckedNormal : TCheckState::csCheckedNormal);
        return true;
    }
    // Other Ctrl and Alt combinations are not used here and are left to the grid.
    if (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = Event->text();
    // Keys such as Backspace (8), Enter (13) and Escape (27) carry control characters as text and
    // must not enter the search word. A space (32) passes, so a search can run on from the last
    // name into the first name.
    if (text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 31 || c.unicode() == 127; }))
        return false;
    typeAhead(text);
    return true;
}

// Each key extends the word and the search starts again from the top row, taking the first visible
// row whose text begins with it, ignoring case. Typing "и" and then "в" looks for "ив" and finds
// "Иванов". Without a match the focus stays where it was.
void TReport83Frame::typeAhead(const QString &Chars)
{
    restart(SearchTimer);
    SearchText += Chars;
    const int n = int(SearchText.size());
    // A negative focused column falls back to the name column.
    const int column = std::max(0, Grid->FocusedColumn());
    for (int i = 0; i < Grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = Grid->topLevelItem(i);
        if (node->isHidden())
            continue;
        if (columnText(*Row(node), column).left(n).compare(SearchText, Qt::CaseInsensitive) == 0) {
            Grid->SetFocusedNode(node, column);
            Grid->SetSelected(node, true);
            Grid->ScrollIntoView(node);
            return;
        }
    }
}

void TReport83Frame::BuildData(int AReportNumber, TxpMemParamManager &Variables)
{
    TReportFrame::BuildData(AReportNumber, Variables);
    // Index 2, "6 x 4,5", gives 6.
    Variables.SetParam(QStringLiteral("PhotoHeight"), cxSize->currentIndex() + 4);
    CollectCheckedIds();
    if (!CheckedIds.isEmpty()) {
        // The ids are the list's own integers, never a row's text.
        QList<int> ids;
        for (const QString &id : std::as_const(CheckedIds))
            ids.append(id.toInt());
        // The flag is 1 for learners and 0 for applicants, the reverse of the TMode values, so the
        // mode cannot be passed directly. For learners 12 and 15 the call receives 1 and the array
        // literal '{12,15}'.
        dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_83(%0:d,'{%1:s}'); "),
                                           {Mode() == rmLearners ? 1 : 0, IntArrayToCsv(ids)}));
    }
    CheckedIds.clear();
}

// The base class's own checks come first. After that an empty list and a list without a check mark
// each get their own message.
bool TReport83Frame::CanShowReport()
{
    if (!TReportFrame::CanShowReport())
        return false;
    if (Grid->topLevelItemCount() == 0) {
        program_messages::Information(QStringLiteral("Нет данных"));
        return false;
    }
    for (int i = 0; i < Grid->topLevelItemCount(); ++i)
        if (Grid->Checked(Grid->topLevelItem(i)))
            return true;
    program_messages::Information(QStringLiteral("Не выделена ни одна запись"));
    return false;
}

void RegisterReport83Frame()
{
    TReportSystem::RegisterReport(QString::fromUtf16(kReport83Caption), 83, TReportFrameClass::of<TReport83Frame>());
}
