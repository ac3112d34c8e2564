// The teacher and group pages of the timetable settings: teachers'
// disciplines, group difficulty, teachers' wishes for pairs and teachers'
// hours per group and term.
#include "xpSchedulingOptionsFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "Field.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "qdmDataSet.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>

namespace {

// Indexed from 0 for Monday, while the data numbers its days from 1. The captions are UTF-8 bytes
// and need fromUtf8 on their way into a QString.
const char *const WeekdayNames[] = {"пн", "вт", "ср", "чт", "пт", "сб", "вс"};

// Day 1 reads element 0 and day 7 element 6. A number outside 1..7 comes back as plain digits, so
// an odd value in the data still gets a column caption instead of reading past the array.
QString weekdayCaption(int Day)
{
    return Day >= 1 && Day <= 7 ? QString::fromUtf8(WeekdayNames[Day - 1]) : QString::number(Day);
}

// A cell holds a value when it reads as a number other than 0.
bool cellNumber(const QVariant &Value, double &Number)
{
    // Number stays untouched on a null cell, which is why the callers set it to 0 first. Text is
    // trimmed, so " 3 " gives 3, while blank text, "abc" and "0" all return false. The save
    // routines rely on this to treat a blank cell and a typed 0 alike: neither gets an INSERT.
    if (Value.isNull())
        return false;
    bool ok = false;
    Number = Value.toString().trimmed().toDouble(&ok);
    return ok && Number != 0;
}

QString sqlNumber(double Value)
{
    // QString::number writes a decimal point whatever the locale is, so the result can go straight
    // into an SQL statement. Fifteen significant digits keep 2.5 as "2.5" and 12 as "12", without
    // the binary tail of a double.
    return QString::number(Value, 'g', 15);
}

// A number read from the data service as it shows in a cell: whole
// numbers without a fraction.
QVariant cellValue(double Value)
{
    // The bound of 2e9 keeps the cast inside the range of qint32, which ends at 2147483647. So
    // 34.0 becomes the integer 34, while 2.5 and very large values stay doubles.
    if (std::floor(Value) == Value && std::fabs(Value) < 2e9)
        return QVariant(qint32(Value));
    return QVariant(Value);
}

QLabel *filterLabel(const QString &Text, QWidget *Parent)
{
    auto *label = new QLabel(Text, Parent);
    return label;
}

} // namespace

// --- layout

void TxpSchedulingOptionsForm::buildTeacherPages()
{
    // The cast is unchecked: each page passed here must already have a QVBoxLayout, so the pages
    // are to be built before this method runs.
    auto pageLayout = [](QWidget *Page) { return static_cast<QVBoxLayout *>(Page->layout()); };

    // The teacher-discipline page: the cycle filter above the grid.
    auto *cycle = new QWidget(TabSheet1);
    auto *cycleRow = new QHBoxLayout(cycle);
    cycleRow->setContentsMargins(0, 0, 0, 0);
    R1CicleEdit = new TcxComboBox(cycle);
    R1CicleEdit->setObjectName(QStringLiteral("R1CicleEdit"));
    R1CicleEdit->setStyle(TComboBoxStyle::csDropDownList);
    cycleRow->addWidget(filterLabel(QStringLiteral("Цикл"), cycle));
    cycleRow->addWidget(R1CicleEdit, 1);
    // Position 0 puts the filter row above what the page layout already holds. The hours page does
    // the same with its row.
    pageLayout(TabSheet1)->insertWidget(0, cycle);

    // The hours page: term, teacher and the refresh button.
    auto *filters = new QWidget(TabSheet5);
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 0, 0, 0);
    TrimestrEdit = new TcxComboBox(filters);
    TrimestrEdit->setObjectName(QStringLiteral("TrimestrEdit"));
    PrepodEdit = new TcxComboBox(filters);
    PrepodEdit->setObjectName(QStringLiteral("PrepodEdit"));
    AdvGlowButton3 = new TAdvGlowButton(filters);
    AdvGlowButton3->setObjectName(QStringLiteral("AdvGlowButton3"));
    AdvGlowButton3->setText(QStringLiteral("Обновить"));
    // In a Qt dialog a push button is auto-default unless told otherwise, and Enter may press it.
    // With this off, Enter elsewhere on the form does not start a reload of the hours.
    AdvGlowButton3->setAutoDefault(false);
    row->addWidget(filterLabel(QStringLiteral("Учебный период"), filters));
    row->addWidget(TrimestrEdit, 1);
    row->addWidget(filterLabel(QStringLiteral("Преподаватель"), filters));
    row->addWidget(PrepodEdit, 1);
    row->addWidget(AdvGlowButton3);
    pageLayout(TabSheet5)->insertWidget(0, filters);

    // These columns keep tag 0. clearGrid recognises the columns of a load by their tag, so the
    // design columns survive every reload and their pointers can be used by the load and save
    // routines.
    Name1Column = xp::addTreeListColumn(Grid1, "Name1Column", QStringLiteral("Преподаватель"), "String", 200);
    Name3Column = xp::addTreeListColumn(Grid3, "Name3Column", QStringLiteral("Дисциплина"), "String", 250);
    Name4Column = xp::addTreeListColumn(Grid4, "Name4Column", QStringLiteral("Преподаватель"), "String", 200);
    Kolvo4Column = xp::addTreeListColumn(Grid4, "Kolvo4Column", QStringLiteral("Кол-во вых. кроме вс"), "Integer", 80);
    Kolvo4Column->setOptions({TcxTreeDataOption::tlEditing});
    CourseColumn = xp::addTreeListColumn(Grid5, "CourseColumn", QStringLiteral("Дисциплина"), "String", 250);
    // Cell editing and cell selection are switched on for the whole grid here; which cells really
    // open is decided one by one in the OnEditing handlers set below.
    for (TcxTreeList *g : {Grid3, Grid4, Grid5}) {
        g->setOptionsData({TcxTreeDataOption::tlEditing});
        g->setOptionsSelection({TcxTreeSelectionOption::CellSelect});
    }

    // After a grid reports that it was loaded, the column pointers are looked up again by name, so
    // the members refer to the columns the grid holds then.
    Grid1->setOnLoaded([this](QObject *) { Grid1Loaded(); });
    Grid3->setOnLoaded([this](QObject *) { Grid3Loaded(); });
    Grid4->setOnLoaded([this](QObject *) { Grid4Loaded(); });
    Grid5->setOnLoaded([this](QObject *) { Grid5Loaded(); });

    // This also fires when code changes the index, as FillFilterLists does, so the two filter
    // handlers test for themselves whether they should act.
    R1CicleEdit->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("R1CicleEditPropertiesChange"), [this] { R1CicleEditPropertiesChange(); });
    });
    PrepodEdit->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("PrepodEditPropertiesChange"), [this] { PrepodEditPropertiesChange(); });
    });
    connect(AdvGlowButton3, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AdvGlowButton3Click"), [this] { AdvGlowButton3Click(); }); });
    connect(Ok1Button, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Ok1ButtonClick"), [this] { Ok1ButtonClick(); }); });
    connect(Ok3Button, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Ok3ButtonClick"), [this] { Ok3ButtonClick(); }); });
    connect(Ok4Button, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("Ok4ButtonClickClick"), [this] { Ok4ButtonClickClick(); }); });
    connect(SaveButton5, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButton5Click"), [this] { SaveButton5Click(); }); });

    Grid3->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) { Grid3Editing(Column, Allow); });
    Grid3->setOnEditValueChanged(
        [this](TcxCustomTreeList *Sender, TcxTreeListColumn *Column) { Grid3EditValueChanged(Sender, Column); });
    Grid3->setOnKeyDown([this](QObject *Sender, int &Key, Qt::KeyboardModifiers) { Grid3KeyDown(Sender, Key); });
    Grid4->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) { Grid4Editing(Column, Allow); });
    // The wishes grid shares the Enter handling of the difficulty grid, which works on the sender
    // and not on a fixed grid.
    Grid4->setOnKeyDown([this](QObject *Sender, int &Key, Qt::KeyboardModifiers) { Grid3KeyDown(Sender, Key); });
    Grid4->setOnDblClick([this](QObject *) { Guard(QStringLiteral("Grid4DblClick"), [this] { Grid4DblClick(); }); });
    Grid4->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &Canvas, TcxTreeListEditCellViewInfo *Info, bool &Done) {
        Grid4CustomDrawDataCell(Canvas, Info, Done);
    });
    // This is a design column and outlives the reloads, so its check is attached once. The columns
    // made by a load get theirs in addLoadedColumn each time they are created.
    Kolvo4Column->Properties()->setOnValidate(
        [this](TcxTreeListColumn *Column, QWidget *, QVariant &Value, QString &ErrorText, bool &Error) {
            Grid4Validate(Column, Value, ErrorText, Error);
        });
    Grid5->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) { Grid5Editing(Column, Allow); });
    // The hours grid shares this handler with the difficulty grid; the sender tells it which save
    // button to enable.
    Grid5->setOnEditValueChanged(
        [this](TcxCustomTreeList *Sender, TcxTreeListColumn *Column) { Grid3EditValueChanged(Sender, Column); });
    Grid5->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &Canvas, TcxTreeListEditCellViewInfo *Info, bool &Done) {
        Grid5CustomDrawDataCell(Canvas, Info, Done);
    });
}

void TxpSchedulingOptionsForm::Grid1Loaded()
{
    Name1Column = Grid1->ColumnByName(QStringLiteral("Name1Column"));
}

void TxpSchedulingOptionsForm::Grid3Loaded()
{
    Name3Column = Grid3->ColumnByName(QStringLiteral("Name3Column"));
}

void TxpSchedulingOptionsForm::Grid4Loaded()
{
    Name4Column = Grid4->ColumnByName(QStringLiteral("Name4Column"));
    Kolvo4Column = Grid4->ColumnByName(QStringLiteral("Kolvo4Column"));
}

void TxpSchedulingOptionsForm::Grid5Loaded()
{
    CourseColumn = Grid5->ColumnByName(QStringLiteral("CourseColumn"));
}

// --- filters

void TxpSchedulingOptionsForm::FillFilterLists()
{
    TrimestrEdit->clear();
    // The dates are stored as text in day.month.year form, hence to_date in the ordering: as text
    // "01.09.2024" would come before "15.01.2024". The item shows the title with both dates, and
    // the item data carries trmid, which hoursSelection reads back.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT trmid, concat(title, ' (', term_begin, '-', term_end, ')') AS title FROM terms "
                       "ORDER BY to_date(term_begin, 'dd.mm.yyyy'), trmid"));
    for (q->First(); !q->Eof(); q->Next())
        TrimestrEdit->addItem(q->FieldByName(u"title")->AsString(), q->FieldByName(u"trmid")->AsInteger());
    // The list runs from the earliest start to the latest, so the last item is the term that
    // starts last. With no terms the index becomes -1 and hoursSelection later asks for a term.
    TrimestrEdit->setCurrentIndex(TrimestrEdit->count() - 1);

    dataModule().FillComboFromSQL(
        PrepodEdit,
        QStringLiteral("SELECT p.mid, concat(p.lastname, ' ', p.firstname, ' ', p.patronymic) AS fio FROM people p "
                       "JOIN teachers t ON t.mid = p.mid JOIN xp_personal_file pf ON pf.mid = p.mid "
                       "WHERE t.cid > 0 AND coalesce(p.lastname, '') <> '' AND pf.workstatus = 'Работает' "
                       "GROUP BY p.mid, p.lastname, p.firstname, p.patronymic ORDER BY 2"),
        false, false);
    // No teacher is chosen at first. The change handler leaves at once on a negative index, so
    // clearing the choice loads nothing.
    PrepodEdit->setCurrentIndex(-1);

    dataModule().FillComboFromSQL(
        R1CicleEdit,
        QStringLiteral("SELECT d.did, d.name FROM departments d WHERE coalesce(d.is_cycle, 0) <> 0 "
                       "AND EXISTS (SELECT 1 FROM departments_courses dc WHERE dc.did = d.did) ORDER BY d.name, d.did"),
        true, false);
    R1CicleEdit->setCurrentIndex(0);
}

// --- shared grid work

void TxpSchedulingOptionsForm::clearGrid(TcxTreeList *Grid)
{
    // Rows go first, then the columns a load has added. On the hours grid the tag of such a column
    // is its group id, so any tag above 0 marks it; the other grids use the one fixed tag.
    Grid->BeginUpdate();
    Grid->Clear();
    // Counting down matters because a deletion shifts the later columns: going up, deleting column
    // 2 would move column 3 into its place and the loop would step over it.
    for (int i = Grid->GetColumnCount() - 1; i >= 0; --i) {
        TcxTreeListColumn *column = Grid->Columns().GetColumn(i);
        if (Grid == Grid5 ? column->Tag() > 0 : column->Tag() == LoadedColumnTag)
            Grid->Columns().DeleteColumn(column);
    }
    Grid->ApplyBands(36);
    Grid->EndUpdate();
}

TcxTreeListColumn *TxpSchedulingOptionsForm::addLoadedColumn(TcxTreeList *Grid, const QString &Name, const QString &Caption,
                                                             qint64 Tag, int Width)
{
    // The name and the tag carry the key that a save needs. A difficulty column is named "e" plus
    // the group id, a wishes column "z" day "z" period, and an hours column has the group id as
    // its tag. Changing one of these forms means changing the matching save routine too.
    TcxTreeListColumn *column = Grid->CreateColumn();
    column->setName(Name);
    column->Caption()->setText(Caption);
    column->setTag(Tag);
    column->setWidth(Width);
    column->setOptions({TcxTreeDataOption::tlEditing});
    // Difficulty and hours cells take whole numbers, wishes cells the short list in Grid4Validate.
    // The check has to be set here because these columns are deleted and made again with each
    // load.
    if (Grid == Grid3 || Grid == Grid5)
        column->Properties()->setOnValidate([this](TcxTreeListColumn *, QWidget *, QVariant &Value, QString &ErrorText, bool &Error) {
            WholeNumberValidate(Value, ErrorText, Error);
        });
    else if (Grid == Grid4)
        column->Properties()->setOnValidate(
            [this](TcxTreeListColumn *Column, QWidget *, QVariant &Value, QString &ErrorText, bool &Error) {
                Grid4Validate(Column, Value, ErrorText, Error);
            });
    return column;
}

void TxpSchedulingOptionsForm::finishGrid(TcxTreeList *Grid)
{
    // Runs after the rows and columns are filled, since the best fit measures what the grid holds
    // at that moment.
    Grid->FullExpand();
    Grid->ApplyBands(36);
    Grid->ApplyBestFit();
}

qint32 TxpSchedulingOptionsForm::NodeKey(const TcxTreeListNode *Node)
{
    // The data pointer of a row holds the id itself and not an address: it must not be
    // dereferenced, and there is nothing to free. A null node gives 0. The difficulty grid sets no
    // key, as its rows are known by their name.
    return Node ? qint32(reinterpret_cast<std::intptr_t>(Node->Data())) : 0;
}

void TxpSchedulingOptionsForm::WholeNumberValidate(QVariant &Value, QString &ErrorText, bool &Error)
{
    // Blank text passes, which is how a user clears a cell. "2.5" and "abc" are refused, and so is
    // "3000000000", because toInt also fails on a number outside the int range. Negative whole
    // numbers pass here.
    const QString text = Value.toString().trimmed();
    bool ok = true;
    if (!text.isEmpty())
        text.toInt(&ok);
    if (!ok) {
        ErrorText = QStringLiteral("Введите целое число.");
        Error = true;
    }
}

void TxpSchedulingOptionsForm::Grid3KeyDown(QObject *Sender, int &Key)
{
    // Enter accepts the value and moves one row down in the same grid. Other keys are left as they
    // are, so the grid handles them itself.
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    auto *grid = qobject_cast<TcxTreeList *>(Sender);
    if (!grid)
        return;
    // A refused value keeps the editor open on its cell.
    if (grid->EditorVisible() && !grid->EditorGetValue()) {
        // Setting the key to 0 marks it as used up, here and at the end of the method, so that the
        // grid does not act on the same Enter again.
        Key = 0;
        return;
    }
    // The editor is closed before the focus moves, so it does not stay open over a row that is no
    // longer focused. On the last row GetNext gives null and the focus stays where it is.
    grid->EditorHide();
    if (TcxTreeListNode *node = grid->GetFocusedNode())
        if (TcxTreeListNode *next = node->GetNext())
            grid->SetFocusedNode(next);
    Key = 0;
}

void TxpSchedulingOptionsForm::Grid3EditValueChanged(TcxCustomTreeList *Sender, TcxTreeListColumn *)
{
    // The wishes grid is not connected to this handler; its save button is enabled when a cell
    // opens or is double-clicked.
    if (ReadOnly)
        return;
    if (Sender == Grid5) {
        m_hoursUnsaved = true;
        SaveButton5->setEnabled(true);
    } else if (Sender == Grid3) {
        Ok3Button->setEnabled(true);
    }
}

// --- teacher-discipline page

void TxpSchedulingOptionsForm::R1CicleEditPropertiesChange()
{
    // The filter also changes while the form is being set up, and it may change while another page
    // is in front. In both cases no load is started from here.
    if (m_initialising || PageControl->currentWidget() != TabSheet1)
        return;
    runPageLoad([this](TxpFindIndicatorForm *f) { LoadTeacherCourses(f); });
    Ok1Button->setEnabled(false);
}

// The page is prepared without its rows: a load leaves it empty.
void TxpSchedulingOptionsForm::LoadTeacherCourses(TxpFindIndicatorForm *)
{
    clearGrid(Grid1);
}

void TxpSchedulingOptionsForm::SaveTeacherCourses()
{
    Ok1Button->setEnabled(false);
}

void TxpSchedulingOptionsForm::Ok1ButtonClick()
{
    Ok1Button->setFocus();
    SaveTeacherCourses();
    ShowInformation(QStringLiteral("Выполнено."));
}

// --- group difficulty

void TxpSchedulingOptionsForm::LoadGroupDifficulty(TxpFindIndicatorForm *)
{
    // Builds a table of disciplines by groups: first a row for each discipline title, then a
    // column for each group, filled from the stored values. Rows and values are matched by the
    // text of the name, because the stored values carry no discipline id.
    Grid3->BeginUpdate();
    try {
        clearGrid(Grid3);
        const std::unique_ptr<TqdmQuery> courses = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "SELECT xp_Replace_Digit(title) AS name FROM courses WHERE status = 2 ORDER BY xp_sort DESC, cid DESC"));
        // Descending rows, each put before the last: ascending on screen.
        TcxTreeListNode *previous = nullptr;
        for (courses->First(); !courses->Eof(); courses->Next()) {
            TcxTreeListNode *node = previous ? Grid3->Insert(previous) : Grid3->Add();
            node->setValue(Name3Column->ItemIndex(), courses->FieldByName(u"name")->AsString());
            previous = node;
        }
        // The left join returns a group without stored values once, with an empty name and value
        // 0, so that it still gets its column. Ordering by gid first keeps the rows of one group
        // together, which the column change below depends on.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "SELECT g.gid, g.name, coalesce(gc.coursename, '') AS coursename, coalesce(gc.value, 0) AS value "
            "FROM groupname g LEFT JOIN xp_groups2course gc ON gc.gid = g.gid "
            "WHERE g.cid = -1 AND coalesce(g.yeargraduation, 0) = 0 AND coalesce(xp_fget_group_fullname(g.gid, 0), '') <> '' "
            "ORDER BY g.gid, g.year, g.liter, xp_Subject_Order(gc.coursename)"));
        qint32 lastGid = 0;
        TcxTreeListColumn *column = nullptr;
        for (q->First(); !q->Eof(); q->Next()) {
            const qint32 gid = q->FieldByName(u"gid")->AsInteger();
            // The null test makes the first row create a column whatever its gid is, even 0, the
            // starting value of lastGid. From then on a new column begins when the gid differs
            // from the row before.
            if (!column || gid != lastGid) {
                column = addLoadedColumn(Grid3, QStringLiteral("e") + QString::number(gid), q->FieldByName(u"name")->AsString(),
                                         LoadedColumnTag, 35);
                lastGid = gid;
            }
            const QString name = q->FieldByName(u"coursename")->AsString();
            TcxTreeListNode *node = nullptr;
            for (int i = 0; i < Grid3->GetRowsCount() && !node; ++i)
                if (Grid3->getItem(i)->getValue(Name3Column->ItemIndex()).toString() == name)
                    node = Grid3->getItem(i);
            // A stored name that matches no listed discipline gets a row of its own at the end, so
            // its value is visible and can be edited. The search above runs over the grown grid,
            // so the next group with that name finds this row and adds no second one. An empty
            // name adds nothing.
            if (!node && !name.trimmed().isEmpty()) {
                node = Grid3->Add();
                node->setValue(Name3Column->ItemIndex(), name);
            }
            const qint32 value = q->FieldByName(u"value")->AsInteger();
            // A value of 0 is left as a blank cell. Saving treats both alike, so a load followed
            // by a save does not change its meaning.
            if (node && value != 0)
                node->setValue(column->ItemIndex(), value);
        }
        finishGrid(Grid3);
    } catch (...) {
        // EndUpdate has to answer BeginUpdate on the failing path as well, or the grid would stay
        // locked against repainting. The exception then goes on to the caller.
        Grid3->EndUpdate();
        throw;
    }
    Grid3->EndUpdate();
}

void TxpSchedulingOptionsForm::Grid3Editing(TcxTreeListColumn *Column, bool &Allow)
{
    // The name column is the key that the save matches on, so it cannot be edited. Opening another
    // cell is enough to enable the save button, even if its value is then left alone.
    if (ReadOnly || !Column || Column == Name3Column) {
        Allow = false;
        return;
    }
    Ok3Button->setEnabled(true);
}

void TxpSchedulingOptionsForm::SaveGroupDifficulty()
{
    // Rows of one name share their stored values: one delete per name before
    // every insert, each (group, name) inserted once, from its first row.
    QStringList deletes, inserts;
    // Two rows may both be called "A". If group 12 has 3 in the first and 5 in the second, 3 is
    // stored. If the first cell is blank, nothing is recorded for the pair there, and the 5 of the
    // second row is stored.
    QSet<QString> deleted;
    QSet<QPair<qint32, QString>> inserted;
    const int nameIndex = Name3Column->ItemIndex();
    for (int i = 0; i < Grid3->GetRowsCount(); ++i) {
        TcxTreeListNode *node = Grid3->getItem(i);
        const QString name = node->getValue(nameIndex).toString();
        if (!deleted.contains(name)) {
            deleted.insert(name);
            deletes << QStringLiteral("DELETE FROM xp_groups2course WHERE coursename = ") + SqlStringLiteral(name);
        }
        for (int c = 0; c < Grid3->GetColumnCount(); ++c) {
            TcxTreeListColumn *column = Grid3->Columns().GetColumn(c);
            double value = 0;
            // Blank cells and zeros are passed over without an INSERT. As the DELETE for the name
            // has gone before, clearing a cell removes its stored value.
            if (column->Tag() != LoadedColumnTag || !cellNumber(node->getValue(column->ItemIndex()), value))
                continue;
            // Reads the group id back from the column name given by LoadGroupDifficulty: "e123"
            // without its first letter is 123.
            const qint32 gid = column->Name().mid(1).toInt();
            if (inserted.contains({gid, name}))
                continue;
            inserted.insert({gid, name});
            inserts << xp::format(QStringLiteral("INSERT INTO xp_groups2course (gid, coursename, value) VALUES (%d, %s, %s)"),
                                  {gid, SqlStringLiteral(name), sqlNumber(value)});
        }
    }
    // The deletes stand before the inserts in the one batch, so no later delete can take away a
    // row just written. An empty grid sends nothing.
    if (!deletes.isEmpty())
        TxpTransaction::RunBatch(dataModule(), deletes + inserts);
    // Reached only when the batch did not throw; after a failure the button stays enabled and the
    // user can try again.
    Ok3Button->setEnabled(false);
}

void TxpSchedulingOptionsForm::Ok3ButtonClick()
{
    // The focus is taken from the grid before the save reads its cells. The wishes and hours
    // buttons start the same way.
    Ok3Button->setFocus();
    SaveGroupDifficulty();
    ShowInformation(QStringLiteral("Выполнено."));
}

// --- teachers' wishes

void TxpSchedulingOptionsForm::LoadTeacherPairs(TxpFindIndicatorForm *)
{
    // Builds a table of working teachers by day and period in three steps: the rows, the columns,
    // then the stored wishes in their cells. The third step needs the first two, because it looks
    // up both the row and the column and creates neither.
    Grid4->BeginUpdate();
    try {
        clearGrid(Grid4);
        const std::unique_ptr<TqdmQuery> teachers = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "SELECT p.mid, concat(p.lastname, ' ', left(p.firstname, 1), '.', left(p.patronymic, 1), '.') AS fio, "
            "coalesce(p.xp_DaysOffQuantity, 0) AS days FROM people p "
            "WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid) AND coalesce(p.lastname, '') <> '' "
            "AND EXISTS (SELECT 1 FROM xp_personal_file pf WHERE pf.mid = p.mid AND pf.workstatus = 'Работает') "
            "ORDER BY fio DESC, p.mid DESC"));
        // Maps a teacher id to its row, so that each wish finds its place without a search through
        // the grid.
        QHash<qint32, TcxTreeListNode *> rows;
        TcxTreeListNode *previous = nullptr;
        // The query runs backwards by name and each row is inserted before the previous one, so
        // the grid reads from the first name to the last.
        for (teachers->First(); !teachers->Eof(); teachers->Next()) {
            TcxTreeListNode *node = previous ? Grid4->Insert(previous) : Grid4->Add();
            const qint32 mid = teachers->FieldByName(u"mid")->AsInteger();
            // The id is kept in the row for NodeKey, because two teachers may show the same
            // surname and initials.
            node->setData(reinterpret_cast<void *>(std::intptr_t(mid)));
            node->setValue(Name4Column->ItemIndex(), teachers->FieldByName(u"fio")->AsString());
            const qint32 days = teachers->FieldByName(u"days")->AsInteger();
            // No days off shows as a blank cell, and SaveTeacherPairs writes a blank back as 0.
            node->setValue(Kolvo4Column->ItemIndex(), days != 0 ? QVariant(days) : QVariant());
            rows.insert(mid, node);
            previous = node;
        }
        // The cross join pairs each active period of the current school year with the days 1 to 6,
        // so Sunday has no columns. The order gives all periods of Monday by starting time, then
        // those of Tuesday, and so on.
        const std::unique_ptr<TqdmQuery> periods = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "SELECT d.day, p.lid, coalesce(p.short_name, '') AS short_name FROM periods p CROSS JOIN generate_series(1, 6) d(day) "
            "WHERE p.status = 1 AND p.s_year_id = xp_fget_cur_school_year(now()) "
            "ORDER BY d.day, p.starttime, p.short_name, p.lid"));
        for (periods->First(); !periods->Eof(); periods->Next()) {
            const qint32 day = periods->FieldByName(u"day")->AsInteger();
            const qint32 lid = periods->FieldByName(u"lid")->AsInteger();
            // Day 2 with period id 45 makes the column "z2z45". With the short name "1" its
            // caption is "вт 1"; with an empty short name the trimming leaves just "вт".
            addLoadedColumn(Grid4, QStringLiteral("z%1z%2").arg(day).arg(lid),
                            (weekdayCaption(day) + u' ' + periods->FieldByName(u"short_name")->AsString()).trimmed(),
                            LoadedColumnTag, 35);
        }
        const std::unique_ptr<TqdmQuery> wishes = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "SELECT w.mid, w.dayofweek, w.period, w.value FROM xp_teachers2time w "
            "WHERE w.mid IN (SELECT mid FROM teachers) "
            "AND EXISTS (SELECT 1 FROM xp_personal_file pf WHERE pf.mid = w.mid AND pf.workstatus = 'Работает')"));
        // A wish finds its column by building the same name again from its day and period. If the
        // teacher has no row or the period no column, the wish is not shown.
        for (wishes->First(); !wishes->Eof(); wishes->Next()) {
            TcxTreeListNode *node = rows.value(wishes->FieldByName(u"mid")->AsInteger());
            TcxTreeListColumn *column = Grid4->ColumnByName(QStringLiteral("z%1z%2")
                                                                .arg(wishes->FieldByName(u"dayofweek")->AsInteger())
                                                                .arg(wishes->FieldByName(u"period")->AsInteger()));
            if (node && column)
                node->setValue(column->ItemIndex(), wishes->FieldByName(u"value")->AsInteger());
        }
        finishGrid(Grid4);
    } catch (...) {
        Grid4->EndUpdate();
        throw;
    }
    Grid4->EndUpdate();
}

void TxpSchedulingOptionsForm::Grid4DblClick()
{
    // Double-clicks step the focused wish through a cycle without opening an editor: blank or 0
    // becomes -1, a negative value becomes 1, a positive one becomes 0. So a blank cell runs -1,
    // 1, 0, -1, while -2 goes to 1 and 2 goes to 0. The name and days-off columns are left out by
    // their tag.
    TcxTreeListNode *node = Grid4->GetFocusedNode();
    TcxTreeListColumn *column = Grid4->GetFocusedColumn();
    if (ReadOnly || !node || !column || column->Tag() != LoadedColumnTag)
        return;
    const QVariant value = node->getValue(column->ItemIndex());
    bool number = false;
    const int n = value.toString().trimmed().toInt(&number);
    const int next = !number || n == 0 ? -1 : n < 0 ? 1 : 0;
    node->setValue(column->ItemIndex(), next);
    // The value is set from code and not through an editor, so the cell is asked to repaint and
    // the save button is enabled by hand.
    node->UpdateCell(column);
    Ok4Button->setEnabled(true);
}

void TxpSchedulingOptionsForm::Grid4Editing(TcxTreeListColumn *Column, bool &Allow)
{
    // The days-off column may be edited along with the wishes; only the name is closed.
    if (ReadOnly || !Column || Column == Name4Column) {
        Allow = false;
        return;
    }
    Ok4Button->setEnabled(true);
}

void TxpSchedulingOptionsForm::Grid4Validate(TcxTreeListColumn *Column, QVariant &Value, QString &ErrorText, bool &Error)
{
    // The days off are written as a number: they take whole numbers only.
    if (Column == Kolvo4Column) {
        WholeNumberValidate(Value, ErrorText, Error);
        return;
    }
    // The trimmed text itself is compared, not its number, so "+1", "01" and "1.0" are refused
    // although they equal 1. Blank is accepted and means no wish.
    const QString text = Value.toString().trimmed();
    static const QStringList allowed{QStringLiteral("-2"), QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1"),
                                     QStringLiteral("2")};
    if (!text.isEmpty() && !allowed.contains(text)) {
        ErrorText = QStringLiteral("Недопустимый символ. Можно вводить только: -2, -1, 0, 1, 2");
        Error = true;
    }
}

void TxpSchedulingOptionsForm::Grid4CustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done)
{
    // Only the wishes columns are painted here. For the name and the days off Done keeps its
    // value, and the grid draws them itself.
    if (!ViewInfo || !ViewInfo->Column || !ViewInfo->Node || ViewInfo->Column->Tag() != LoadedColumnTag)
        return;
    // Blank or unreadable text converts to 0 and so gets the neutral background.
    const int value = ViewInfo->Node->getValue(ViewInfo->Column->ItemIndex()).toString().trimmed().toInt();
    const QRect r = ViewInfo->Rect;
    // A TColor keeps red in its lowest byte, so 0x0000FF is red and 0x008000 green. Negative
    // wishes are red and positive ones green; the size does not show, so -1 and -2 look the same.
    if (value < 0)
        Canvas.fillRect(r, xp::tcolorToQColor(0x0000FF));
    else if (value > 0)
        Canvas.fillRect(r, xp::tcolorToQColor(0x008000));
    else
        Canvas.fillRect(r, Canvas.brush());
    // The grey line at the right edge separates neighbouring cells of one colour. Save and restore
    // keep its pen from carrying over to whatever is drawn next.
    Canvas.save();
    Canvas.setPen(xp::tcolorToQColor(0x808080));
    Canvas.drawLine(r.topRight(), r.bottomRight());
    Canvas.restore();
    // Tells the grid that the cell is finished, so it does not paint its own content over the
    // fill.
    Done = true;
}

void TxpSchedulingOptionsForm::SaveTeacherPairs()
{
    // The counterpart of the names made in LoadTeacherPairs: "z2z45" yields day 2 and period 45.
    // It is static so that the pattern is compiled once.
    static const QRegularExpression columnName(QStringLiteral("^z(\\d+)z(\\d+)$"));
    QStringList script;
    for (int i = 0; i < Grid4->GetRowsCount(); ++i) {
        TcxTreeListNode *node = Grid4->getItem(i);
        const qint32 mid = NodeKey(node);
        // For each teacher the script deletes first, then updates the days off, then inserts the
        // cells that hold a wish. The delete has to come before the inserts of the same teacher,
        // or it would remove them again.
        script << xp::format(QStringLiteral("DELETE FROM xp_teachers2time WHERE mid = %d"), {mid});
        double days = 0;
        // A blank or zero cell writes 0 explicitly, so clearing the days off does reach the table.
        const bool hasDays = cellNumber(node->getValue(Kolvo4Column->ItemIndex()), days);
        script << xp::format(QStringLiteral("UPDATE people SET xp_DaysOffQuantity = %s WHERE mid = %d"),
                             {hasDays ? sqlNumber(days) : QStringLiteral("0"), mid});
        for (int c = 0; c < Grid4->GetColumnCount(); ++c) {
            TcxTreeListColumn *column = Grid4->Columns().GetColumn(c);
            double value = 0;
            // The tag test passes over the name and days-off columns. A wish of 0 is not stored,
            // so a cell that was double-clicked round to 0 comes back blank after the next load.
            if (column->Tag() != LoadedColumnTag || !cellNumber(node->getValue(column->ItemIndex()), value))
                continue;
            const QRegularExpressionMatch m = columnName.match(column->Name());
            if (!m.hasMatch())
                continue;
            script << xp::format(QStringLiteral("INSERT INTO xp_teachers2time (mid, dayofweek, period, value) VALUES (%d, %d, %d, %s)"),
                                 {mid, m.captured(1).toInt(), m.captured(2).toInt(), sqlNumber(value)});
        }
    }
    if (!script.isEmpty())
        TxpTransaction::RunBatch(dataModule(), script);
    Ok4Button->setEnabled(false);
}

void TxpSchedulingOptionsForm::Ok4ButtonClickClick()
{
    Ok4Button->setFocus();
    SaveTeacherPairs();
    ShowInformation(QStringLiteral("Выполнено."));
}

// --- teachers' hours per group

bool TxpSchedulingOptionsForm::askHoursUnsaved()
{
    // True means go on. The question appears only when there are unsaved hours; otherwise the left
    // side already decides.
    return !m_hoursUnsaved || ConfirmYesNo(QStringLiteral("Данные не сохранены.\nПродолжить?"));
}

bool TxpSchedulingOptionsForm::hoursSelection(qint32 &Trmid, qint32 &Mid)
{
    // The item is found by the text shown, and both an empty box and a text not in the list are
    // refused. On refusal the focus goes to the box in question and a warning shows. Trmid and Mid
    // are written only on success, so callers must test the result before using them.
    const int term = TrimestrEdit->findText(TrimestrEdit->currentText(), Qt::MatchExactly);
    if (TrimestrEdit->currentText().isEmpty() || term < 0) {
        TrimestrEdit->setFocus();
        // The word for a term can be set for the application; the built-in word serves when that
        // setting is empty.
        const QString word = xpApp().EduPeriod.isEmpty() ? QStringLiteral("Триместр") : xpApp().EduPeriod;
        ShowWarning(QStringLiteral("Укажите ") + word.toLower() + QStringLiteral("."));
        return false;
    }
    const int teacher = PrepodEdit->findText(PrepodEdit->currentText(), Qt::MatchExactly);
    if (PrepodEdit->currentText().isEmpty() || teacher < 0) {
        PrepodEdit->setFocus();
        ShowWarning(QStringLiteral("Укажите преподавателя."));
        return false;
    }
    Trmid = TrimestrEdit->itemData(term).toInt();
    Mid = PrepodEdit->itemData(teacher).toInt();
    return true;
}

void TxpSchedulingOptionsForm::AdvGlowButton3Click()
{
    // The question and the warnings come before the busy window shows.
    if (!askHoursUnsaved())
        return;
    // The user has agreed to drop the edits. The flag must be cleared before the load, because
    // LoadTeacherGroupHours asks the same question and would otherwise put it a second time.
    m_hoursUnsaved = false;
    qint32 trmid = 0, mid = 0;
    if (!hoursSelection(trmid, mid))
        return;
    // The selection above is read just for its warnings; the load routine reads the two filters
    // again itself.
    runPageLoad([this](TxpFindIndicatorForm *f) { LoadTeacherGroupHours(f); });
}

void TxpSchedulingOptionsForm::PrepodEditPropertiesChange()
{
    // Putting the old teacher back below changes the combo box again. Without this test that
    // change would be taken for a new choice by the user.
    if (m_restoringTeacher || m_initialising)
        return;
    const int index = PrepodEdit->currentIndex();
    if (index < 0)
        return;
    // The box has already moved to the new teacher when this runs, so on a refusal the old index
    // has to be restored. The events are locked and the flag is set meanwhile, so that the
    // restoring neither asks again nor loads.
    if (m_hoursUnsaved && index != LastTeacherIndex && !ConfirmYesNo(QStringLiteral("Данные не сохранены.\nПродолжить?"))) {
        m_restoringTeacher = true;
        PrepodEdit->SetEventsLocked(true, false);
        PrepodEdit->setCurrentIndex(LastTeacherIndex);
        PrepodEdit->SetEventsLocked(false, false);
        m_restoringTeacher = false;
        return;
    }
    // Cleared because the question has been answered here; otherwise AdvGlowButton3Click would ask
    // once more.
    m_hoursUnsaved = false;
    AdvGlowButton3Click();
    // Remembered after the load call has returned, as the index to go back to when the next change
    // is refused. If the call throws, the earlier index stays.
    LastTeacherIndex = index;
}

void TxpSchedulingOptionsForm::LoadTeacherGroupHours(TxpFindIndicatorForm *)
{
    // Collects the teacher's disciplines, groups and hours into temporary tables, then turns the
    // result into a grid with a row per discipline and a column per group or subgroup. The
    // question repeats here for callers that do not come through the refresh button.
    if (!askHoursUnsaved())
        return;
    qint32 trmid = 0, mid = 0;
    if (!hoursSelection(trmid, mid))
        return;
    QVariant yearValue;
    // The coalesce around the subquery gives 0 even when the term has no row, so a value always
    // comes back.
    dataModule().GetValueFromSQL(yearValue, xp::format(QStringLiteral("SELECT coalesce((SELECT year FROM terms WHERE trmid = %d), 0)"),
                                                       {trmid}));
    const qint32 year = yearValue.toInt();
    // A piece of SQL with a place for the group id column. The year is already filled in, and each
    // use below puts in its own column, such as g1.gid or g2.gid.
    const QString groupName = QStringLiteral("xp_fget_group_name(%1, ") + QString::number(year) + QStringLiteral(")::varchar(150)");
    QStringList script;
    // Temporary tables last as long as the database session, so those of the previous load may
    // still exist and the CREATE statements would fail on them.
    script << QStringLiteral("DROP TABLE IF EXISTS temp3") << QStringLiteral("DROP TABLE IF EXISTS temp2")
           << QStringLiteral("DROP TABLE IF EXISTS temp1");
    // One row per discipline, main group and subgroup. The disciplines come from the teacher's
    // assignments and from hours already stored for the term, so hours without an assignment still
    // appear. Here l1 holds the hours of the main group and l2 those of the subgroup. A key of 0
    // means that no hours are stored, and gid2 is null when the group has no subgroup for the
    // discipline. The final 8 in the ordering is the eighth column, name2.
    script << xp::format(
        QStringLiteral(
            "CREATE TEMPORARY TABLE temp1 AS "
            "SELECT coalesce(l1.xp_key, 0) AS link_key1, coalesce(l2.xp_key, 0) AS link_key2, c.cid, c.title, g1.gid, "
            "%2:s AS name, g2.gid AS gid2, %3:s AS name2, coalesce(l1.hours, 0)::numeric AS hours, "
            "coalesce(l2.hours, 0)::numeric AS hours2 "
            "FROM (SELECT DISTINCT t.mid, t.cid FROM teachers t WHERE t.mid = %0:d AND t.cid > 0 "
            "UNION SELECT l.mid, l.cid FROM xp_teacher_group_course l WHERE l.mid = %0:d AND l.trmid = %1:d AND l.cid > 0) tc "
            "JOIN courses c ON c.cid = tc.cid "
            "CROSS JOIN groupname g1 "
            "LEFT JOIN groupname g2 ON g2.owner_gid = g1.gid AND g2.cid = tc.cid "
            "LEFT JOIN xp_teacher_group_course l1 ON l1.mid = tc.mid AND l1.cid = tc.cid AND l1.gid = g1.gid AND l1.trmid = %1:d "
            "LEFT JOIN xp_teacher_group_course l2 ON l2.mid = tc.mid AND l2.cid = tc.cid AND l2.gid = g2.gid AND l2.trmid = %1:d "
            "WHERE g1.cid = -1 AND coalesce(xp_fget_group_fullname(g1.gid, %4:d), '') <> '' "
            "AND EXISTS (SELECT 1 FROM xp_personal_file pf WHERE pf.mid = tc.mid AND pf.workstatus = 'Работает') "
            "ORDER BY xp_fget_group_year(g1.gid, %4:d), g1.liter, c.title, 8"),
        {mid, trmid, groupName.arg(QStringLiteral("g1.gid")), groupName.arg(QStringLiteral("g2.gid")), year});
    // Adds the stored links that the first table did not reach, for example of a group whose full
    // name is empty. Main groups fill the first set of columns, subgroups the second with gid 0.
    // The NOT IN tests depend on the keys in temp1 being coalesced to 0: a single null among them
    // would keep the test from ever being true.
    script << xp::format(
        QStringLiteral(
            "CREATE TEMPORARY TABLE temp2 AS "
            "SELECT l.xp_key AS link_key1, 0 AS link_key2, l.cid, c.title, l.gid, %2:s AS name, 0 AS gid2, "
            "''::varchar(150) AS name2, l.hours::numeric AS hours, 0::numeric AS hours2 "
            "FROM xp_teacher_group_course l JOIN courses c ON c.cid = l.cid JOIN groupname g ON g.gid = l.gid AND g.cid = -1 "
            "WHERE l.mid = %0:d AND l.trmid = %1:d AND l.xp_key NOT IN (SELECT link_key1 FROM temp1) "
            "UNION ALL "
            "SELECT 0, l.xp_key, l.cid, c.title, 0, ''::varchar(150), l.gid, %2:s, 0::numeric, l.hours::numeric "
            "FROM xp_teacher_group_course l JOIN courses c ON c.cid = l.cid JOIN groupname g ON g.gid = l.gid AND g.cid <> -1 "
            "WHERE l.mid = %0:d AND l.trmid = %1:d AND l.xp_key NOT IN (SELECT link_key2 FROM temp1)"),
        {mid, trmid, groupName.arg(QStringLiteral("l.gid"))});
    // UNION ALL joins the columns by position, so both tables must list them in the same order
    // with matching types. The casts to varchar(150) and numeric above serve that, and a column
    // added to one table belongs in the other too.
    script << QStringLiteral("CREATE TEMPORARY TABLE temp3 AS SELECT * FROM temp1 UNION ALL SELECT * FROM temp2");
    TxpTransaction::RunBatch(dataModule(), script);

    // On the data module's connection, after the script: the session's temporary tables.
    LinkQuery->Close();
    LinkQuery->SetSQL(QStringLiteral("select * from temp3"));
    LinkQuery->Open();

    Grid5->BeginUpdate();
    try {
        clearGrid(Grid5);
        m_hoursLinks.clear();
        QHash<qint32, TcxTreeListNode *> rows;
        // Finds the column of a group by its tag or creates it at first sight. Id 0, the filler
        // from temp2, matches a design column, whose tag is 0, so it creates no column of its own.
        auto columnOf = [this](qint32 Tag, const QString &Caption) {
            for (int c = 0; c < Grid5->GetColumnCount(); ++c)
                if (Grid5->Columns().GetColumn(c)->Tag() == Tag)
                    return Grid5->Columns().GetColumn(c);
            return addLoadedColumn(Grid5, QStringLiteral("g") + QString::number(Tag), Caption, Tag, 60);
        };
        for (LinkQuery->First(); !LinkQuery->Eof(); LinkQuery->Next()) {
            const qint32 cid = LinkQuery->FieldByName(u"cid")->AsInteger();
            // A discipline appears in many result rows, one for each group, so its grid row is
            // made at the first and reused for the others.
            TcxTreeListNode *node = rows.value(cid);
            if (!node) {
                node = Grid5->Add();
                node->setData(reinterpret_cast<void *>(std::intptr_t(cid)));
                node->setValue(CourseColumn->ItemIndex(), LinkQuery->FieldByName(u"title")->AsString());
                rows.insert(cid, node);
            }
            const qint32 gid = LinkQuery->FieldByName(u"gid")->AsInteger();
            TcxTreeListColumn *column = columnOf(gid, LinkQuery->FieldByName(u"name")->AsString());
            // Recorded even when there are no hours yet: the set says which cells may be filled
            // in, not which are filled. Discipline 5 with group 12 becomes the pair (5, 12), and
            // HoursCellEditable looks for just that.
            m_hoursLinks.insert({cid, gid});
            const double hours = LinkQuery->FieldByName(u"hours")->AsFloat();
            // Zero hours stay blank. A filler row with gid 0 carries 0 hours too, so nothing is
            // written over the discipline title.
            if (hours > 0)
                node->setValue(column->ItemIndex(), cellValue(hours));
            TField *gid2Field = LinkQuery->FieldByName(u"gid2");
            // Null means that the group has no subgroup for this discipline, so there is no second
            // cell to fill.
            if (!gid2Field->IsNull()) {
                const qint32 gid2 = gid2Field->AsInteger();
                TcxTreeListColumn *column2 = columnOf(gid2, LinkQuery->FieldByName(u"name2")->AsString());
                m_hoursLinks.insert({cid, gid2});
                const double hours2 = LinkQuery->FieldByName(u"hours2")->AsFloat();
                if (hours2 > 0)
                    node->setValue(column2->ItemIndex(), cellValue(hours2));
            }
        }
        finishGrid(Grid5);
    } catch (...) {
        Grid5->EndUpdate();
        throw;
    }
    Grid5->EndUpdate();
    // The hours are saved under the term and teacher they were read for.
    m_loadedTrmid = trmid;
    m_loadedMid = mid;
    // Filling the grid is not an edit by the user, so the page starts as saved.
    m_hoursUnsaved = false;
    SaveButton5->setEnabled(false);
}

bool TxpSchedulingOptionsForm::HoursCellEditable(TcxTreeListNode *Node, TcxTreeListColumn *Column) const
{
    // A row and a column can meet where the load found no link, and such a cell stays closed. The
    // tag must be above 0 because the set may also hold pairs with the filler id 0, which would
    // otherwise open the title column.
    return Node && Column && Column->Tag() > 0 && m_hoursLinks.contains({NodeKey(Node), qint32(Column->Tag())});
}

void TxpSchedulingOptionsForm::Grid5Editing(TcxTreeListColumn *Column, bool &Allow)
{
    // Allow is set both ways here, whatever value it came with. The row is the focused one, as the
    // event passes only the column.
    Allow = !ReadOnly && HoursCellEditable(Grid5->GetFocusedNode(), Column);
    // Opening a cell already counts as an edit, but only while the form is on screen.
    if (Allow && isVisible()) {
        m_hoursUnsaved = true;
        SaveButton5->setEnabled(true);
    }
}

void TxpSchedulingOptionsForm::Grid5CustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    if (!ViewInfo || !ViewInfo->Node || !ViewInfo->Column)
        return;
    // The focus colour goes before the tint of editable cells; cells that cannot be edited stay
    // white.
    const bool focused = ViewInfo->Node == Grid5->GetFocusedNode() && ViewInfo->Column == Grid5->GetFocusedColumn();
    QColor color = QColor(255, 255, 255);
    if (focused)
        color = QColor(166, 202, 240);
    else if (HoursCellEditable(ViewInfo->Node, ViewInfo->Column))
        color = QColor(255, 251, 240);
    // Only the brush and the pen are prepared. Done is left alone, unlike in the wishes grid, so
    // the grid goes on to draw the cell and its text with them.
    Canvas.setBrush(color);
    Canvas.setPen(palette().color(QPalette::WindowText));
}

void TxpSchedulingOptionsForm::SaveTeacherGroupHours()
{
    qint32 trmid = 0, mid = 0;
    // Both filters must hold a valid choice even when the loaded pair replaces them just below.
    if (!hoursSelection(trmid, mid))
        return;
    // After a load its own term and teacher count, not what the filters show now. If the hours of
    // term 3 are on screen and the user picks term 4 without refreshing, the save still writes to
    // term 3. Before any load m_loadedMid is 0 and the filters are used.
    if (m_loadedMid > 0) {
        trmid = m_loadedTrmid;
        mid = m_loadedMid;
    }
    QStringList script;
    for (int i = 0; i < Grid5->GetRowsCount(); ++i) {
        TcxTreeListNode *node = Grid5->getItem(i);
        const qint32 cid = NodeKey(node);
        // The hours of each discipline shown are deleted and written anew, limited to this term
        // and teacher, so a cleared cell loses its stored hours.
        script << xp::format(QStringLiteral("DELETE FROM xp_teacher_group_course WHERE trmid = %d AND mid = %d AND cid = %d"),
                             {trmid, mid, cid});
        for (int c = 0; c < Grid5->GetColumnCount(); ++c) {
            TcxTreeListColumn *column = Grid5->Columns().GetColumn(c);
            double hours = 0;
            // The title column falls out by its tag. Blank, zero and negative cells produce no
            // INSERT, so stored hours are above 0.
            if (column->Tag() <= 0 || !cellNumber(node->getValue(column->ItemIndex()), hours) || hours <= 0)
                continue;
            script << xp::format(QStringLiteral("INSERT INTO xp_teacher_group_course (mid, cid, gid, hours, trmid) "
                                                "SELECT %d, %d, %d, %s, %d"),
                                 {mid, cid, qint32(column->Tag()), sqlNumber(hours), trmid});
        }
    }
    if (!script.isEmpty())
        TxpTransaction::RunBatch(dataModule(), script);
    // If the batch throws, these lines are not reached: the edits still count as unsaved and the
    // button stays enabled.
    m_hoursUnsaved = false;
    SaveButton5->setEnabled(false);
}

void TxpSchedulingOptionsForm::SaveButton5Click()
{
    SaveButton5->setFocus();
    SaveTeacherGroupHours();
}
