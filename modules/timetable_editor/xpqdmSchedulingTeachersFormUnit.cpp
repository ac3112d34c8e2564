// The timetable of a variant by teachers, opened by the weekly editor.

#include "xpqdmSchedulingTeachersFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "Field.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include "data_exchange/office/treelistexporthelperunit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace {

// Monday is at index 0. GridCustomDrawDataCell recognises a day by these same texts at the start
// of a column caption, so a change here must be repeated there.
const char16_t *const TeachersWeekDays[] = {u"пн", u"вт", u"ср", u"чт", u"пт", u"сб", u"вс"};

TAdvGlowButton *teachersButton(QWidget *Parent, QHBoxLayout *Row, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setText(Caption);
    b->setAutoDefault(false);
    Row->addWidget(b);
    return b;
}

// Creates a column in band 0, the band whose columns LoadGrid keeps on a reload. The name matters:
// GridLoaded finds the column by it.
TcxTreeListColumn *teachersFixedColumn(TcxTreeList *Grid, const char *Name, const QString &Caption)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Grid->Bands().GetItem(0));
    c->setName(QLatin1String(Name));
    c->Caption()->setText(Caption);
    c->DataBinding()->setValueType(QStringLiteral("String"));
    return c;
}

QString teachersDayText(const QVariant &Day)
{
    bool ok = false;
    const int d = Day.toInt(&ok);
    // Day 1 gives the first entry and day 7 the last. Anything else, such as 0, 8 or a text, is
    // shown as it came, and null becomes an empty string.
    if (ok && d >= 1 && d <= 7)
        return QString::fromUtf16(TeachersWeekDays[d - 1]);
    return Day.toString();
}

// An empty string counts as empty too, but a number 0 does not, so hours of 0 are regarded as
// already filled in.
bool teachersEmpty(const QVariant &Value)
{
    return xp::varIsEmptyOrNull(Value) || Value.toString().isEmpty();
}

} // namespace

// Works in two passes because the rows need not come in id order: the first finds the smallest id
// for each key, the second compares each row with it. For ids 12, 7 and 9 with the same key the
// smallest is 7 and the result is false, true, false.
std::vector<bool> FirstRowsOfLessons(const std::vector<TSchedulingTeacherLesson> &Rows)
{
    using Key = std::tuple<QString, QString, QString, QString>;
    // A row with one of these values null or empty is left out of the map and always reported as
    // first.
    const auto usable = [](const TSchedulingTeacherLesson &r) {
        return !xp::varIsEmptyOrNull(r.Day) && !xp::varIsEmptyOrNull(r.Period) && !xp::varIsEmptyOrNull(r.Course)
               && !xp::varIsEmptyOrNull(r.Fio);
    };
    // Values are compared as text and exactly, so a difference in case or spacing makes another
    // lesson.
    const auto keyOf = [](const TSchedulingTeacherLesson &r) {
        return Key{r.Day.toString(), r.Period.toString(), r.Course.toString(), r.Fio.toString()};
    };
    std::map<Key, qint32> smallest;
    for (const TSchedulingTeacherLesson &r : Rows) {
        if (!usable(r))
            continue;
        auto [it, added] = smallest.emplace(keyOf(r), r.Id);
        if (!added && r.Id < it->second)
            it->second = r.Id;
    }
    std::vector<bool> first;
    first.reserve(Rows.size());
    // The lookup cannot fail, since the first pass entered the key of each usable row. The result
    // keeps the order and length of the input, which lets the caller index it like its own rows.
    for (const TSchedulingTeacherLesson &r : Rows)
        first.push_back(!usable(r) || smallest.at(keyOf(r)) >= r.Id);
    return first;
}

TxpqdmSchedulingTeachersForm::TxpqdmSchedulingTeachersForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpqdmSchedulingTeachersForm::~TxpqdmSchedulingTeachersForm() = default;

void TxpqdmSchedulingTeachersForm::buildUi()
{
    setObjectName(QStringLiteral("xpqdmSchedulingTeachersForm"));
    setWindowTitle(QStringLiteral("Расписание по преподавателям"));
    resize(1000, 600);
    auto *layout = new QVBoxLayout(ClientArea());
    Grid = new TcxTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    layout->addWidget(Grid, 1);
    // LoadGrid addresses the bands by position: 0 holds the fixed columns, 1 the day columns.
    for (int i = 0; i < 2; ++i) {
        TcxTreeListBand *b = Grid->Bands().Add();
        b->Position()->setColIndex(i);
    }
    // The day band shows only with columns: the grid gives an empty band one of its own.
    Grid->Bands().GetItem(1)->setVisible(false);
    teachersFixedColumn(Grid, "NameColumn", QStringLiteral("Преподаватель"));
    teachersFixedColumn(Grid, "Name2Column", QStringLiteral("Дисциплина"));
    teachersFixedColumn(Grid, "KolVoChasColumn", QStringLiteral("Часы"));
    Grid->OptionsView()->setBands(true);
    Grid->ApplyBands(0);

    BottomPanel = new QWidget(ClientArea());
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *row = new QHBoxLayout(BottomPanel);
    AdvGlowButton1 = teachersButton(BottomPanel, row, "AdvGlowButton1", QStringLiteral("Экспорт в эл. таблицу"));
    row->addStretch(1);
    CancelButton = teachersButton(BottomPanel, row, "CancelButton", QStringLiteral("Закрыть"));
    CancelButton->setProperty("cancel", true);
    layout->addWidget(BottomPanel);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));

    connect(AdvGlowButton1, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AdvGlowButton1Click"), [this] { AdvGlowButton1Click(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    Grid->setOnLoaded([this](QObject *) { Guard(QStringLiteral("GridLoaded"), [this] { GridLoaded(); }); });
    Grid->setOnCustomDrawDataCell(
        [this](TcxCustomTreeList *Sender, QPainter &Canvas, TcxTreeListEditCellViewInfo *Info, bool &Done) {
            GridCustomDrawDataCell(Sender, Canvas, Info, Done);
        });
    // Comes last, when the columns exist and the handlers are set. LoadGrid and the drawing
    // handler depend on the column pointers that GridLoaded looks up.
    Grid->loaded();
}

// One lookup is enough for the life of the form, because LoadGrid deletes only columns outside the
// fixed band and these pointers stay valid.
void TxpqdmSchedulingTeachersForm::GridLoaded()
{
    NameColumn = Grid->ColumnByName(QStringLiteral("NameColumn"));
    Name2Column = Grid->ColumnByName(QStringLiteral("Name2Column"));
    KolVoChasColumn = Grid->ColumnByName(QStringLiteral("KolVoChasColumn"));
}

void TxpqdmSchedulingTeachersForm::FormShow()
{
    TxpForm::FormShow();
    // Each showing rebuilds the grid from the current Mode, VariantId and FacultyId.
    LoadGrid();
}

void TxpqdmSchedulingTeachersForm::LoadGrid()
{
    TxpDataModule &dm = *xpDataModule();
    auto busy = std::make_unique<TxpFindIndicatorForm>(this);
    m_indicator = busy.get();
    // Declared after the window, so it runs before the window is freed, also when a query throws.
    // The member therefore never points at a destroyed window.
    const auto forget = qScopeGuard([this] { m_indicator = nullptr; });
    busy->setWindowTitle(QStringLiteral("Загрузка…"));
    busy->SetTitle(QStringLiteral("Идёт загрузка данных"));
    // The position starts at 1 and moves three times: to 2 after the procedure, 3 after the select
    // and 4 once the grid is filled.
    busy->SetMax(4);
    busy->SetPosition(1);
    busy->show();

    // The procedure has to run before the select below, which reads the table it fills. The
    // faculty plays a part only in the "Main" mode.
    if (Mode == QLatin1String("Main"))
        dm.ExecuteSQL(QStringLiteral("call qdm_fill_SchedulingTeachers(") + QString::number(VariantId) + QStringLiteral(", ")
                      + QString::number(FacultyId) + QStringLiteral(");"));
    else
        dm.ExecuteSQL(QStringLiteral("call qdm_fill_do_SchedulingTeachers(") + QString::number(VariantId) + QStringLiteral(");"));
    busy->StepBy(1);
    // The sort order shapes the grid: day columns are created from left to right as their first
    // row arrives, and teacher rows are appended in the order of their first lesson, not
    // alphabetically.
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
        QStringLiteral("select * from SchedulingTeachers order by dayofweek, starttime, periodname, FIO, coursename, groupname2;"));
    busy->StepBy(1);

    // The rows in reading order; the hours rule looks at all of them.
    struct Row
    {
        TSchedulingTeacherLesson Lesson;
        QVariant PeriodName, TeacherMid, GroupName, Kolvo;
    };
    std::vector<Row> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        const auto value = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name))->AsVariant(); };
        Row r;
        r.Lesson.Id = value("id").toInt();
        r.Lesson.Day = value("dayofweek");
        r.Lesson.Period = value("period");
        r.Lesson.Course = value("coursename");
        r.Lesson.Fio = value("fio");
        r.PeriodName = value("periodname");
        r.TeacherMid = value("teachermid");
        r.GroupName = value("groupname2");
        r.Kolvo = value("kolvo");
        rows.push_back(std::move(r));
    }
    // Built in the same order as rows, so index i means the same record in rows, lessons and
    // firstOfLesson.
    std::vector<TSchedulingTeacherLesson> lessons;
    lessons.reserve(rows.size());
    for (const Row &r : rows)
        lessons.push_back(r.Lesson);
    const std::vector<bool> firstOfLesson = FirstRowsOfLessons(lessons);

    Grid->BeginUpdate();
    {
        // Ends the update when this block is left, also by an exception, and so before the bands
        // and widths are worked out below.
        const auto endUpdate = qScopeGuard([this] { Grid->EndUpdate(); });
        Grid->Clear();
        TcxTreeListBand *fixedBand = Grid->Bands().GetItem(0);
        // Counts down so that a deletion does not shift the columns still to be visited. Columns
        // of the fixed band are spared, since the form holds pointers to them.
        for (int i = Grid->GetColumnCount() - 1; i >= 0; --i) {
            TcxTreeListColumn *c = Grid->Columns().GetColumn(i);
            if (c->Band() != fixedBand)
                c->Delete();
        }
        while (Grid->Bands().Count() > 2)
            Grid->Bands().Delete(Grid->Bands().Count() - 1);
        TcxTreeListBand *dayBand = Grid->Bands().GetItem(1);

        QString columnKey;
        TcxTreeListColumn *column = nullptr;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row &r = rows[i];
            // The letter between the parts keeps different pairs apart: day 1 with period "12"
            // gives "1z12", day 11 with period "2" gives "11z2". Without it both would read "112".
            const QString key = r.Lesson.Day.toString() + QLatin1Char('z') + r.PeriodName.toString();
            // Only the previous key is remembered, so a column is shared by consecutive rows. This
            // relies on the query delivering the rows of one day and period together.
            if (!column || key != columnKey) {
                columnKey = key;
                column = Grid->CreateColumn(dayBand);
                column->Caption()->setText(teachersDayText(r.Lesson.Day) + QLatin1Char(' ') + r.PeriodName.toString());
                column->Caption()->setAlignHorz(taCenter);
                column->Properties()->Alignment()->setHorz(taCenter);
                column->DataBinding()->setValueType(QStringLiteral("String"));
            }
            // A null teacher key becomes 0, so such rows are told apart by discipline alone.
            const qint32 mid = r.TeacherMid.toInt();
            const QString course = r.Lesson.Course.toString();
            TcxTreeListNode *node = nullptr;
            // A row belongs to a teacher key and a discipline, not to a name: two teachers with
            // the same name but different keys get separate rows. The search goes through the
            // top-level nodes, the only ones created here.
            for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
                if (qint32(reinterpret_cast<quintptr>(n->Data())) == mid
                    && n->getValue(Name2Column->ItemIndex()).toString() == course) {
                    node = n;
                    break;
                }
            if (!node) {
                node = Grid->Add();
                // The node's data pointer carries the teacher key as a number. It is not an
                // address and must never be dereferenced or freed.
                node->setData(reinterpret_cast<void *>(quintptr(mid)));
                node->setValue(NameColumn->ItemIndex(), r.Lesson.Fio);
                node->setValue(Name2Column->ItemIndex(), r.Lesson.Course);
            }
            const QString group = r.GroupName.toString();
            const QVariant cell = node->getValue(column->ItemIndex());
            // Group names are stacked in the cell, one per line. With "A" in the cell, another "A"
            // changes nothing, while "B" turns it into "A" and "B" on two lines.
            if (teachersEmpty(cell))
                node->setValue(column->ItemIndex(), group);
            else if (cell.toString() != group)
                node->setValue(column->ItemIndex(), cell.toString() + QStringLiteral("\r\n") + group);
            const QVariant hours = node->getValue(KolVoChasColumn->ItemIndex());
            if (teachersEmpty(hours))
                node->setValue(KolVoChasColumn->ItemIndex(), r.Kolvo.toInt());
            else if (firstOfLesson[i])
                node->setValue(KolVoChasColumn->ItemIndex(), hours.toInt() + r.Kolvo.toInt());
        }
        // After a load without rows no column was created, and the band is hidden again even if an
        // earlier load had shown it.
        dayBand->setVisible(column != nullptr);
        busy->StepBy(1);
        Grid->FullExpand();
    }
    Grid->ApplyBands(0);
    Grid->UpdateView();
    Grid->ApplyBestFit();
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        n->OptimalHeight();
    // Has to follow the best fit, which sets widths by content and could leave this column
    // narrower.
    if (KolVoChasColumn->Width() < 70)
        KolVoChasColumn->setWidth(70);
}

// Only the brush is set, and the Done flag stays as the grid passed it. The three fixed columns
// keep the brush they came with.
void TxpqdmSchedulingTeachersForm::GridCustomDrawDataCell(TcxCustomTreeList *, QPainter &Canvas,
                                                          TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    if (!ViewInfo || !ViewInfo->Column)
        return;
    TcxTreeListColumn *c = ViewInfo->Column;
    if (c == NameColumn || c == Name2Column || c == KolVoChasColumn)
        return;
    const QString caption = c->Caption()->Text();
    bool marked = false;
    // The day is read from the caption that LoadGrid built, for example "ср 2" is marked and "чт
    // 2" is not. All columns of one day thus share a colour, and consecutive days from Monday to
    // Sunday alternate.
    for (const char16_t *day : {u"пн", u"ср", u"пт", u"вс"})
        marked = marked || caption.startsWith(QString::fromUtf16(day));
    Canvas.setBrush(xp::tcolorToQColor(marked ? 15780518 : 12632256));
}

void TxpqdmSchedulingTeachersForm::AdvGlowButton1Click()
{
    // With no rows there is nothing to export, so the file dialog is not even opened.
    if (Grid->Root()->GetCount() == 0)
        return;
    const QString fileName = ChooseSpreadsheetFileName(SaveDialog, windowTitle());
    if (fileName.isEmpty())
        return;
    // Accepts both kinds of separator and takes the later one. For "/tmp/plan.xlsx" the position
    // is 4 and the name passed on is "plan.xlsx". Without a separator it is -1, and adding 1 makes
    // the cut start at 0, which keeps the whole name.
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    TcxTreeListExportHelper exporter(Grid);
    exporter.SaveToFile(fileName.mid(slash + 1), fileName);
}

void TxpqdmSchedulingTeachersForm::CancelButtonClick()
{
    close();
}
