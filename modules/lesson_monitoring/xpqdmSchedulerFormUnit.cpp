/*
 * Shows one week's timetable as a grid of days and periods against groups, with search, a control
 * plan, export and several prints. LoadSchedule has the database fill the work table ScheduleT for
 * the chosen year, week and faculty, trims it by the other choices and builds columns, rows and
 * cells from it. The grid holds plain pointers to objects owned by m_cells and m_rows, so it must
 * be emptied before they are freed. The Loading flag keeps combo, selection and paint events from
 * acting on a half-built grid. The prints fill work tables of their own, trim them in a similar
 * way and pass them to named reports.
 */
#include "xpqdmSchedulerFormUnit.h"

#include "AdvGlowButton.h"
#include "BufDataset.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "SqlText.h"
#include "TextUtils.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "timetable_setup/PrintTextLayoutUnit.h"
#include "timetable_setup/dlgSchedulePrintWeekUnit.h"
#include "timetable_setup/xpPrintGroupScheduleFormUnit.h"
#include "Clock.h"
#include "DateUtils.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMainWindow.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScopeGuard>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Index 0 is Monday, while the database counts days from 1, so BuildRows subtracts 1. The names
// are read with fromUtf8.
const char *const kDayNames[] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};

// Colours as the style repository keeps them: red in the low byte.
constexpr TColor rgb(int R, int G, int B)
{
    // For example, rgb(0xFF, 0xB1, 0x64) gives 0x64B1FF. The parts are not masked, so each must
    // lie in 0 to 255 or it would spill into the next byte.
    return TColor(R | (G << 8) | (B << 16));
}
constexpr TColor clInfoBk = TColor(0x80000018u);

// Takes minutes counted from midnight: 545 gives 9 hours and 5 minutes, written "9:05". Only the
// minutes are padded to two digits.
QString hoursMinutes(int Minutes)
{
    return QStringLiteral("%1:%2").arg(Minutes / 60).arg(Minutes % 60, 2, 10, QLatin1Char('0'));
}

TAdvGlowButton *schedulerButton(QWidget *Parent, QBoxLayout *Layout, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    // In a QDialog an auto-default button can be pressed by the Enter key, which here belongs to
    // the search field, so the property is turned off.
    b->setAutoDefault(false);
    Layout->addWidget(b);
    return b;
}

QLabel *schedulerLabel(QWidget *Parent, QBoxLayout *Layout, const QString &Caption, QWidget *Buddy)
{
    auto *l = new QLabel(Caption, Parent);
    l->setBuddy(Buddy);
    Layout->addWidget(l);
    return l;
}

// Unlike schedulerButton, this does not add the control to a layout. The label needs the combo as
// its buddy but stands before it in the row, so the caller creates the combo, then the label, and
// only then adds the combo.
TcxComboBox *schedulerCombo(QWidget *Parent, const char *Name, int Width)
{
    auto *c = new TcxComboBox(Parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setMinimumWidth(Width);
    return c;
}

// The node carries a plain pointer to an object owned by m_rows, valid until ClearSchedule empties
// that vector. The cast is unchecked, so nothing but a TxpNodeInfo may be stored as the data of a
// grid node.
TxpNodeInfo *nodeInfo(const TcxTreeListNode *Node)
{
    return Node ? static_cast<TxpNodeInfo *>(Node->Data()) : nullptr;
}

const QString kSchedulerGroup = QStringLiteral("Режимы");

} // namespace

// --- lessons

void TLessonDataScheduller::Assign(const TLessonData &Source)
{
    // The base copies the common fields. The texts below are copied only from a source of this
    // same class; with another kind of lesson they keep their old values.
    TLessonData::Assign(Source);
    if (auto *s = dynamic_cast<const TLessonDataScheduller *>(&Source)) {
        RoomNames = s->RoomNames;
        GroupName1 = s->GroupName1;
        CourseName = s->CourseName;
        CourseAlias = s->CourseAlias;
        Theme = s->Theme;
        EventAlias = s->EventAlias;
        TeacherNames = s->TeacherNames;
        TeacherIds = s->TeacherIds;
        RoomIds = s->RoomIds;
    }
}

// Reads only columns that a plain row of ScheduleT has to deliver. The columns LoadSchedule joins
// on, course_title and f_stdyctrlgraph, are not used here, so the query from ReloadSQL can fill
// the same fields.
void TLessonDataScheduller::LoadFromDataSet(TBufDataset &DataSet)
{
    Sheid = xp::fieldInt(DataSet, "sheid");
    SubgroupId = xp::fieldInt(DataSet, "gid1");
    CourseId = xp::fieldInt(DataSet, "sh_cid");
    Part = xp::fieldInt(DataSet, "part");
    Hours = xp::fieldInt(DataSet, "hours");
    StateId = xp::fieldInt(DataSet, "st_state_id");
    StateColor = xp::fieldInt(DataSet, "state_color");
    RoomNames = xp::fieldText(DataSet, "roomnames");
    GroupName1 = xp::fieldText(DataSet, "name1");
    CourseName = xp::fieldText(DataSet, "coursename");
    CourseAlias = xp::fieldText(DataSet, "course_alias");
    Theme = xp::fieldText(DataSet, "theme");
    EventAlias = xp::fieldText(DataSet, "event_alias");
    TeacherNames = xp::fieldText(DataSet, "teachers");
    TeacherIds = xp::fieldText(DataSet, "teachermids");
    RoomIds = xp::fieldText(DataSet, "roomids");
}

void TLessonDataScheduller::ReloadSQL(QString &Text) const
{
    Text = QStringLiteral("SELECT * FROM ScheduleT WHERE tid = ") + QString::number(Tid);
}

bool TLessonDataScheduller::Matches(const QString &Search) const
{
    // An empty string is contained in any text, so without this test an empty search would match
    // every lesson.
    if (Search.isEmpty())
        return false;
    for (const QString *s : {&RoomNames, &CourseName, &CourseAlias, &TeacherNames})
        if (s->contains(Search, Qt::CaseInsensitive))
            return true;
    return false;
}

// --- cells

TxpCellInfoScheduller::TxpCellInfoScheduller(TxpqdmSchedulerForm *Owner) : TxpCellInfo(Owner) {}

TxpqdmSchedulerForm *TxpCellInfoScheduller::form() const
{
    return static_cast<TxpqdmSchedulerForm *>(Owner);
}

std::unique_ptr<TLessonData> TxpCellInfoScheduller::NewLesson() const
{
    // The cell creates its lessons through this factory. PartText casts the lessons to
    // TLessonDataScheduller without a check and relies on their being made here.
    return std::make_unique<TLessonDataScheduller>();
}

void TxpCellInfoScheduller::PrepareCanvas(QPainter &canvas, const TcxStyle *style, bool selected)
{
    // The bold face is set after the base has prepared the canvas, so the base cannot overwrite
    // it. LessonHeight measures controlled cells in bold as well; the two must agree or the text
    // would not fit its row.
    TxpCellInfo::PrepareCanvas(canvas, style, selected);
    if (Controlled) {
        QFont f = canvas.font();
        f.setBold(true);
        canvas.setFont(f);
    }
}

void TxpCellInfoScheduller::Assign(const TxpCellInfo &Source)
{
    // As with lessons, the extra fields are copied only when the source is a cell of this class.
    TxpCellInfo::Assign(Source);
    if (auto *s = dynamic_cast<const TxpCellInfoScheduller *>(&Source)) {
        GroupId = s->GroupId;
        EventText = s->EventText;
        Controlled = s->Controlled;
        FullDay = s->FullDay;
        GroupName = s->GroupName;
        Hours = s->Hours;
        Planned = s->Planned;
    }
}

QString TxpCellInfoScheduller::GetText() const
{
    // The test for a calendar day without active lessons is the same one that Draw and
    // LessonHeight use. Change it in all three places, or the text, the picture and the row height
    // will differ.
    return FullDay && ActiveLessonCount() == 0 ? EventText : TxpCellInfo::GetText();
}

void TxpCellInfoScheduller::Draw(QPainter &canvas, const QRect &rect)
{
    // A day of the calendar shows its kind alone.
    if (FullDay && ActiveLessonCount() == 0)
        DrawCellDataText(canvas, rect, EventText);
    else
        TxpCellInfo::Draw(canvas, rect);
}

bool TxpCellInfoScheduller::Matches(const QString &Search) const
{
    // Placeholder lessons are skipped, so the search cannot stop at a cell where only a
    // placeholder would match.
    for (int i = 0; i < LessonCount(); ++i)
        if (!GetLesson(i)->IsPlaceholder && Lesson(i)->Matches(Search))
            return true;
    return false;
}

// Builds the text of one part of a cell from up to five lines: other group, course, kind with
// theme, rooms and teachers. It also reports the longest line in characters and the number of
// lines, which LessonHeight uses to divide the cell between its parts.
void TxpCellInfoScheduller::PartText(const TLessonList &PartLessons, QString &Text, qint32 &Width, qint32 &LineCount,
                                     qint32 &Color) const
{
    // The results are set before the early return, so an empty part gives no text, width 0, one
    // line and no colour.
    Text.clear();
    Width = 0;
    LineCount = 1;
    Color = CellPartNoColor;
    if (PartLessons.empty())
        return;
    const auto lesson = [&](size_t i) { return static_cast<const TLessonDataScheduller *>(PartLessons[i]); };
    const TxpqdmSchedulerForm *f = form();
    // The search colours the cell by the first lesson that matches: room
    // over course over teacher.
    if (const QString search = f ? f->SearchText() : QString(); !search.isEmpty()) {
        // The loop ends at the first lesson that sets a colour. A style that is null is passed
        // over and the next kind of match is tried.
        for (size_t i = 0; i < PartLessons.size() && Color == CellPartNoColor; ++i) {
            const TLessonDataScheduller *l = lesson(i);
            if (l->RoomNames.contains(search, Qt::CaseInsensitive) && f->StyleFoundRoom)
                Color = f->StyleFoundRoom->Color();
            else if ((l->CourseName.contains(search, Qt::CaseInsensitive)
                      || l->CourseAlias.contains(search, Qt::CaseInsensitive))
                     && f->StyleFoundCourse)
                Color = f->StyleFoundCourse->Color();
            else if (l->TeacherNames.contains(search, Qt::CaseInsensitive) && f->StyleFoundTeacher)
                Color = f->StyleFoundTeacher->Color();
        }
    }
    // Subgroups are shown in the column of their main group, so a lesson's group name is needed
    // only when it differs from the cell's own group. For the cell's own group the result is empty
    // and no line is used.
    const auto otherGroup = [this](const TLessonDataScheduller *l) {
        return l->SubgroupId == GroupId ? QString() : l->GroupName1;
    };
    const auto kind = [](const TLessonDataScheduller *l) { return xp::trim(l->EventAlias + QLatin1Char(' ') + l->Theme); };
    const TLessonDataScheduller *first = lesson(0);
    QString parts[5] = {otherGroup(first), first->CourseAlias, kind(first), first->RoomNames, first->TeacherNames};
    // The state colour is considered only while the search has set none, so a search hit wins over
    // the state. The first lesson with a nonzero state decides.
    for (size_t i = 0; i < PartLessons.size() && Color == CellPartNoColor; ++i)
        if (lesson(i)->StateId != 0)
            Color = lesson(i)->StateColor;
    // Adds the values of the further lessons to the lines of the first, separated by a slash.
    // Rooms 101, 102 and 101 give "101/102": the second differs from the first value and is added,
    // the third equals it and is not.
    for (size_t i = 1; i < PartLessons.size(); ++i) {
        const TLessonDataScheduller *l = lesson(i);
        const QString values[5] = {otherGroup(l), l->CourseAlias, kind(l), l->RoomNames, l->TeacherNames};
        for (int k = 0; k < 5; ++k) {
            // The other-group part compares the lessons of other groups only.
            if (k == 0 && values[0].isEmpty())
                continue;
            // For the group line the first lesson's own value is used, not the text gathered so
            // far. If the first lesson is of the cell's own group, that value is empty, and the
            // first subgroup's name is then added without a slash.
            const QString firstValue = k == 0 ? otherGroup(first) : parts[k].section(QLatin1Char('/'), 0, 0);
            if (values[k] != firstValue)
                parts[k] += (parts[k].isEmpty() ? QString() : QStringLiteral("/")) + values[k];
        }
    }
    // The group line may be missing, so the line count starts at 0 or 1 and grows with each line
    // that is not empty.
    Text = parts[0];
    LineCount = parts[0].isEmpty() ? 0 : 1;
    Width = qint32(parts[0].size());
    for (int k = 1; k < 5; ++k) {
        if (parts[k].isEmpty())
            continue;
        Text += QStringLiteral("\r\n") + parts[k];
        ++LineCount;
        Width = std::max(Width, qint32(parts[k].size()));
    }
    // Without a group line the text starts with a line break, which this removes. A course "MATH"
    // and a room "101" alone become "MATH" and "101" on two lines, with a line count of 2 and a
    // width of 4.
    Text = xp::trim(Text);
}

// --- the grid

TxpSchedulerTreeList::TxpSchedulerTreeList(TxpqdmSchedulerForm *Form, QWidget *Parent) : TcxTreeList(Parent), m_form(Form) {}

void TxpSchedulerTreeList::paintEvent(QPaintEvent *Event)
{
    // The base paints the cells first, and the cell drawing hook set in buildControls collects the
    // day bands meanwhile. Only afterwards are the bands known, and they are drawn over the
    // finished grid.
    TcxTreeList::paintEvent(Event);
    if (m_form->Loading || m_form->DayCaptionBands.empty())
        return;
    QPainter p(viewport());
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.setPen(Qt::white);
    const int width = viewport()->width();
    for (const auto &band : m_form->DayCaptionBands) {
        p.fillRect(QRect(0, band.Top - 2, width, band.Bottom - band.Top + 2), p.brush());
        p.drawLine(0, band.Bottom, width, band.Bottom);
        const int h = p.fontMetrics().height();
        // This form of drawText takes the baseline, so the ascent is added to the top of the text.
        // For a band from 100 to 120 and a font 16 high, the baseline lies at 100 + 2 - 2 +
        // ascent.
        p.drawText(2, band.Top + (band.Bottom - band.Top - h) / 2 - 2 + p.fontMetrics().ascent(), band.Caption);
    }
    // The bands hold viewport positions, which change with scrolling, so the list is emptied and
    // gathered again at the next paint.
    m_form->DayCaptionBands.clear();
}

// --- the form

TxpqdmSchedulerForm::TxpqdmSchedulerForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpqdmSchedulerForm"));
    setWindowTitle(QStringLiteral("Расписание"));
    buildControls();
    // The vocabulary pass over the built controls, then FormCreate.
    FinishCreate();
}

// The grid is a child widget and is destroyed by the base destructor, after the members of this
// class are gone. It is emptied here while the cells and row data it points to still exist.
// Loading is set first so that selection events raised by the clearing are ignored.
TxpqdmSchedulerForm::~TxpqdmSchedulerForm()
{
    Loading = true;
    ClearSchedule();
}

// Builds the widgets by hand and connects their signals at the end, when every control a handler
// touches exists. Controls appear in a row in the order they are added to its layout.
void TxpqdmSchedulerForm::buildControls()
{
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);

    Panel3 = new QWidget(ClientArea());
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *top = new QHBoxLayout(Panel3);
    top->setContentsMargins(4, 2, 4, 2);
    RefreshButton = schedulerButton(Panel3, top, "RefreshButton", QStringLiteral("Обновить"));
    cxcbxSchoolYears = schedulerCombo(Panel3, "cxcbxSchoolYears", 110);
    schedulerLabel(Panel3, top, QStringLiteral("Уч. год"), cxcbxSchoolYears);
    top->addWidget(cxcbxSchoolYears);
    WeekEdit = schedulerCombo(Panel3, "WeekEdit", 260);
    schedulerLabel(Panel3, top, QStringLiteral("Неделя:"), WeekEdit);
    // This button is made before WeekEdit is added to the layout and AdvGlowButton2 after it, so
    // the two arrows stand on either side of the week.
    AdvGlowButton3 = schedulerButton(Panel3, top, "AdvGlowButton3", QStringLiteral("<"));
    top->addWidget(WeekEdit);
    AdvGlowButton2 = schedulerButton(Panel3, top, "AdvGlowButton2", QStringLiteral(">"));
    edtFaculty = schedulerCombo(Panel3, "edtFaculty", 160);
    schedulerLabel(Panel3, top, QStringLiteral("Факультет:"), edtFaculty);
    top->addWidget(edtFaculty);
    cbKurs = schedulerCombo(Panel3, "cbKurs", 60);
    schedulerLabel(Panel3, top, QStringLiteral("Курс"), cbKurs);
    top->addWidget(cbKurs);
    cbStatus0 = new QCheckBox(QStringLiteral("Вкл. периоды самоподготовки"), Panel3);
    cbStatus0->setObjectName(QStringLiteral("cbStatus0"));
    top->addWidget(cbStatus0);
    top->addStretch(1);
    root->addWidget(Panel3);

    pnGrid = new QWidget(ClientArea());
    pnGrid->setObjectName(QStringLiteral("pnGrid"));
    auto *gridLayout = new QVBoxLayout(pnGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The grid panel and the pnInfo label share one layout with equal stretch. ShowScheduleOrInfo
    // makes one of them visible and hides the other.
    pnSheduling = new QWidget(pnGrid);
    pnSheduling->setObjectName(QStringLiteral("pnSheduling"));
    auto *sheduling = new QVBoxLayout(pnSheduling);
    sheduling->setContentsMargins(0, 0, 0, 0);
    Grid = new TxpSchedulerTreeList(this, pnSheduling);
    Grid->setObjectName(QStringLiteral("Grid"));
    sheduling->addWidget(Grid);
    gridLayout->addWidget(pnSheduling, 1);
    pnInfo = new QLabel(QStringLiteral("Нет расписания на выбранный период"), pnGrid);
    pnInfo->setObjectName(QStringLiteral("pnInfo"));
    pnInfo->setAlignment(Qt::AlignCenter);
    pnInfo->setVisible(false);
    gridLayout->addWidget(pnInfo, 1);
    root->addWidget(pnGrid, 1);

    Panel4 = new QWidget(ClientArea());
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *bottom = new QHBoxLayout(Panel4);
    bottom->setContentsMargins(4, 2, 4, 2);
    CancelButton = schedulerButton(Panel4, bottom, "CancelButton", QStringLiteral("Закрыть"));
    AdvGlowButton1 = schedulerButton(Panel4, bottom, "AdvGlowButton1", QStringLiteral("Экспорт в эл.табл."));
    btPrintGroupSchedule = schedulerButton(Panel4, bottom, "btPrintGroupSchedule", QStringLiteral("Печать по группе"));
    btnPrintKursSchedule = schedulerButton(Panel4, bottom, "btnPrintKursSchedule", QStringLiteral("Печать по курсу на месяц"));
    LookFor_cxTextEdit = new QLineEdit(Panel4);
    LookFor_cxTextEdit->setObjectName(QStringLiteral("LookFor_cxTextEdit"));
    LookFor_cxTextEdit->setMinimumWidth(140);
    schedulerLabel(Panel4, bottom, QStringLiteral("Параметр поиска:"), LookFor_cxTextEdit);
    bottom->addWidget(LookFor_cxTextEdit);
    btnFilterBack = schedulerButton(Panel4, bottom, "btnFilterBack", QStringLiteral("<"));
    // The tag tells the search direction: FilterBtnClick goes forward for 1 and backward for
    // anything else.
    btnFilterBack->setProperty("Tag", 2);
    btnFilterNext = schedulerButton(Panel4, bottom, "btnFilterNext", QStringLiteral(">"));
    btnFilterNext->setProperty("Tag", 1);
    bottom->addStretch(1);
    SetControlledButton = schedulerButton(Panel4, bottom, "SetControlledButton", QStringLiteral("В план контроля"));
    PrintButton = schedulerButton(Panel4, bottom, "PrintButton", QStringLiteral("Печать"));
    root->addWidget(Panel4);

    SaveDialog = new QFileDialog(this, QStringLiteral("Сохранить в файл электронной таблицы"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));

    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    const std::pair<const char *, TColor> styles[] = {
        {"StyleFound", rgb(0x80, 0xFF, 0xFF)},       {"StyleEven", clBtnFace},
        {"StyleOdd", clInfoBk},                      {"StyleFoundRoom", rgb(0xBE, 0xFD, 0xB5)},
        {"StyleFoundCourse", rgb(0xFF, 0xB1, 0x64)}, {"StyleFoundTeacher", rgb(0xBE, 0xBE, 0xFF)},
        {"StyleControlled", rgb(0xFF, 0xFF, 0x00)}};
    // This array and the one above are matched by index, so a new style has to be added at the
    // same position in both. The loop runs over the length of the first array.
    TcxStyle **refs[] = {&StyleFound, &StyleEven, &StyleOdd, &StyleFoundRoom, &StyleFoundCourse, &StyleFoundTeacher,
                         &StyleControlled};
    for (size_t i = 0; i < std::size(styles); ++i) {
        TcxStyle *s = cxStyleRepository1->Styles().Add();
        s->setName(QString::fromLatin1(styles[i].first));
        s->setColor(styles[i].second);
        s->setTextColor(clBlack);
        *refs[i] = s;
    }

    Grid->OptionsView()->setBands(true);
    TcxTreeListBand *band0 = Grid->Bands().Add();
    Name2Column = Grid->CreateColumn(band0);
    Name2Column->setName(QStringLiteral("Name2Column"));
    Name3Column = Grid->CreateColumn(band0);
    Name3Column->setName(QStringLiteral("Name3Column"));
    // The second band is left empty here and takes the group columns at each load. ClearSchedule,
    // GroupColumns, LoadSchedule and CellAt all find it by index 1, so the order of the two bands
    // must not change.
    Grid->Bands().Add();
    Grid->setOptionsData({});

    // Wraps a handler so that it runs through Guard under the given name. The name is captured as
    // a plain pointer, so it must be a string literal or something else that outlives the
    // connection.
    const auto on = [this](const char *Label, std::function<void()> F) {
        return [this, Label, F = std::move(F)] { Guard(QString::fromLatin1(Label), F); };
    };
    connect(RefreshButton, &QPushButton::clicked, this, on("RefreshButtonClick", [this] { RefreshButtonClick(); }));
    connect(AdvGlowButton3, &QPushButton::clicked, this, on("AdvGlowButton3Click", [this] { AdvGlowButton3Click(); }));
    connect(AdvGlowButton2, &QPushButton::clicked, this, on("AdvGlowButton2Click", [this] { AdvGlowButton2Click(); }));
    connect(CancelButton, &QPushButton::clicked, this, on("CancelButtonClick", [this] { CancelButtonClick(); }));
    connect(PrintButton, &QPushButton::clicked, this, on("PrintButtonClick", [this] { PrintButtonClick(); }));
    connect(btPrintGroupSchedule, &QPushButton::clicked, this,
            on("btPrintGroupScheduleClick", [this] { btPrintGroupScheduleClick(); }));
    connect(btnPrintKursSchedule, &QPushButton::clicked, this,
            on("btnPrintKursScheduleClick", [this] { btnPrintKursScheduleClick(); }));
    connect(AdvGlowButton1, &QPushButton::clicked, this, on("AdvGlowButton1Click", [this] { AdvGlowButton1Click(); }));
    connect(SetControlledButton, &QPushButton::clicked, this,
            on("SetControlledButtonClick", [this] { SetControlledButtonClick(); }));
    connect(btnFilterNext, &QPushButton::clicked, this, on("FilterBtnClick", [this] { FilterBtnClick(btnFilterNext); }));
    connect(btnFilterBack, &QPushButton::clicked, this, on("FilterBtnClick", [this] { FilterBtnClick(btnFilterBack); }));
    connect(LookFor_cxTextEdit, &QLineEdit::textChanged, this,
            on("LookFor_cxTextEditChange", [this] { LookFor_cxTextEditChange(); }));
    // Qt emits returnPressed for both Return and Enter, so one fixed key code is passed on for
    // either.
    connect(LookFor_cxTextEdit, &QLineEdit::returnPressed, this,
            on("LookFor_cxTextEditKeyPress", [this] { LookFor_cxTextEditKeyPress(Qt::Key_Return); }));
    connect(cxcbxSchoolYears, &QComboBox::currentIndexChanged, this,
            on("cxcbxSchoolYearsPropertiesChange", [this] { cxcbxSchoolYearsPropertiesChange(); }));
    // Week, faculty and course need nothing but a new load, so they share a handler. The school
    // year has its own, because the weeks and courses must be filled again first.
    for (TcxComboBox *c : {WeekEdit, edtFaculty, cbKurs})
        connect(c, &QComboBox::currentIndexChanged, this,
                on("WeekEditPropertiesChange", [this] { WeekEditPropertiesChange(); }));
    // Day rows have children and cannot be selected; only period rows hold lessons.
    Grid->setOnCanSelectNode([](TcxCustomTreeList *, TcxTreeListNode *Node, bool &Allow) {
        Allow = Node && !Node->HasChildren();
    });
    Grid->setOnSelectionChanged([this](QObject *) { Guard(QStringLiteral("GridSelectionChanged"), [this] { GridSelectionChanged(); }); });
    // The background alternates by the parity of the weekday, so neighbouring days stand apart:
    // day 2 gets StyleEven and day 3 StyleOdd.
    Grid->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style) {
        if (const TxpNodeInfo *info = nodeInfo(Node))
            Style = info->DayOfWeek % 2 == 0 ? StyleEven : StyleOdd;
    });
    // Runs for each data cell the grid draws. It notes where the day captions belong, for
    // paintEvent to draw later, and gives controlled and selected cells their look.
    Grid->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &Canvas, TcxTreeListEditCellViewInfo *Info, bool &) {
        TcxTreeListNode *node = Info->Node;
        if (!Loading && node && !node->HasChildren()) {
            const int row = node->Row();
            // A row is drawn cell by cell, and a band can be reached both from the last row of one
            // day and the first row of the next. Comparing captions keeps one band for each day;
            // the first one noted wins.
            const auto addBand = [this](int Top, int Bottom, const TcxTreeListNode *Day) {
                const QString caption = Day ? Day->getValue(Name2Column->ItemIndex()).toString().left(50) : QString();
                for (const auto &b : DayCaptionBands)
                    if (b.Caption == caption)
                        return;
                DayCaptionBands.push_back({Top, Bottom, caption});
            };
            // The first period of a day places the band over the day row just above it. A cell too
            // close to the top of the viewport is left out, as its band would run into the header.
            if (std::find(FirstPeriodRows.begin(), FirstPeriodRows.end(), row) != FirstPeriodRows.end()
                && Info->Rect.top() > Grid->DefaultRowHeight() + 10) {
                const int t = Info->Rect.top() - ScaledRowHeight - 1;
                addBand(t, t + ScaledRowHeight + 1, node->Parent());
            }
            // The last period of a day places the band of the following day below itself. This way
            // the caption appears even when the first period of that day is not drawn.
            if (std::find(LastPeriodRows.begin(), LastPeriodRows.end(), row) != LastPeriodRows.end()) {
                const int t = Info->Rect.bottom() - 1;
                addBand(t, t + ScaledRowHeight + 3, node->Parent() ? node->Parent()->GetNextSibling() : nullptr);
            }
        }
        if (TxpCellInfoScheduller *cell = CellAt(node, Info->Column)) {
            if (cell->Controlled) {
                QFont f = Canvas.font();
                f.setBold(true);
                Canvas.setFont(f);
            }
            // The highlight follows SelectedCells and not the grid's own selection, since several
            // single cells can be chosen with Ctrl.
            if (IsSelected(node, Info->Column)) {
                Canvas.setBrush(QApplication::palette().highlight());
                Canvas.setPen(QApplication::palette().highlightedText().color());
            }
        }
    });
    // Both widgets are watched, because key presses go to the one that has the focus and would not
    // reach the form if that widget used them up.
    Grid->installEventFilter(this);
    LookFor_cxTextEdit->installEventFilter(this);
}

// FinishCreate brings this about from the constructor. Code that creates the form must therefore
// set FacultyId and EduLevel after construction, as values set earlier would be reset to 0 here.
void TxpqdmSchedulerForm::FormCreate()
{
    TxpForm::FormCreate();
    UnitName = QStringLiteral("xpSchedulerFormUnit");
    FacultyId = 0;
    EduLevel = 0;
    m_cells.clear();
    Loading = false;
}

void TxpqdmSchedulerForm::setRights()
{
    // Full access to either of the two objects is enough. The comparison ignores case, and any
    // other access level hides the button.
    const bool full = AccessObjecLocal(kSchedulerGroup, QStringLiteral("План контроля учебных занятий")).compare(
                          QStringLiteral("Полный"), Qt::CaseInsensitive)
                          == 0
                      || AccessObjecLocal(kSchedulerGroup, QStringLiteral("План контроля учебных занятий. Администратор"))
                                 .compare(QStringLiteral("Полный"), Qt::CaseInsensitive)
                             == 0;
    SetControlledButton->setVisible(full);
}

void TxpqdmSchedulerForm::FormShow()
{
    TxpForm::FormShow();
    WeekEdit->setEditable(false);
    pnGrid->setVisible(true);
    FillDivisionsComboBox(edtFaculty, QStringLiteral("faculty"), QStringLiteral("coalesce(nullif(\"ShortName\",''),faculty)"),
                          QString(), 0, true, xpApp().ShowHidenDivisions);
    // A preset faculty is used if the list has it; otherwise the first entry is selected, or none
    // in an empty list.
    if (FacultyId == 0 || !SelectComboByKey(edtFaculty, FacultyId))
        edtFaculty->setCurrentIndex(edtFaculty->count() > 0 ? 0 : -1);
    // The years come after the faculty. When a year is selected, its handler fills the weeks and
    // loads the timetable, and by then the faculty to load is known.
    FillSchoolYearCombo(cxcbxSchoolYears, false);
    setRights();
    // Called last because it measures the rows, which exist only once a timetable is loaded.
    fitHeightToADay();
}

// Makes the window taller, never smaller, until the day with the greatest height fits without
// scrolling. The height of a day is that of its own row plus those of its periods.
void TxpqdmSchedulerForm::fitHeightToADay()
{
    int longest = 0;
    for (TcxTreeListNode *day = Grid->GetFirstNode(); day; day = day->GetNextSibling()) {
        int rows = Grid->RowHeights(day->Row());
        for (TcxTreeListNode *p = day->GetFirstChild(); p; p = p->GetNextSibling())
            rows += Grid->RowHeights(p->Row());
        longest = std::max(longest, rows);
    }
    // With no rows, or with the grid hidden behind the notice, there is nothing to fit.
    if (longest == 0 || !pnSheduling->isVisible())
        return;
    // Columns wider than the viewport bring a horizontal scroll bar, whose height has to be added
    // to what the grid needs.
    const bool sideways = Grid->GridWidth() > Grid->viewport()->width();
    const int need = Grid->FixedHeight() + longest + 2 * Grid->frameWidth()
                     + (sideways ? Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Grid) : 0);
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (need <= Grid->height() || !s)
        return;
    const QMargins frame = xp::windowFrameMargins(this, OwnerWindow());
    const int room = s->availableGeometry().height() - frame.top() - frame.bottom();
    // The window grows by what the grid lacks. With 700 needed, a grid of 500 and a window of 650,
    // the target is 850, cut down to the room the screen leaves after the window frame.
    const int tall = std::min(room, height() + need - Grid->height());
    if (tall > height())
        resize(width(), tall);
}

void TxpqdmSchedulerForm::Reconnect()
{
    TxpForm::Reconnect();
    // The data is read again over the new connection, unless a load is already running.
    if (!Loading)
        LoadSchedule();
}

QString TxpqdmSchedulerForm::SearchText() const
{
    // Spaces alone count as no search. The null test covers calls made before the search field has
    // been built.
    return LookFor_cxTextEdit ? LookFor_cxTextEdit->text().trimmed() : QString();
}

void TxpqdmSchedulerForm::cxcbxSchoolYearsPropertiesChange()
{
    ClearSchedule();
    const qint64 year = GetSelectedKey(cxcbxSchoolYears, 0);
    {
        // The weeks and courses of the year first; one load after them.
        const bool loading = Loading;
        // Filling the combos raises their change events, and each would start a load. The flag
        // suppresses these, so one load follows at the end of the method.
        Loading = true;
        // The earlier value is restored instead of false. If the flag was already set by a caller
        // it stays set, and the LoadSchedule call below then returns at once.
        const auto restore = qScopeGuard([this, loading] { Loading = loading; });
        FillWeekCombo(WeekEdit, year);
        dataModule().FillComboFromSQL(
            cbKurs,
            xp::format(QStringLiteral("SELECT year as id,year as name FROM group_history WHERE school_year=%d GROUP BY "
                                      "year ORDER BY year"),
                       {year}),
            true, false);
        // Index 0 stands for no course filter: LoadSchedule and the prints use the course only
        // when the index is greater than 0.
        cbKurs->setCurrentIndex(cbKurs->count() > 0 ? 0 : -1);
    }
    LoadSchedule();
}

void TxpqdmSchedulerForm::WeekEditPropertiesChange()
{
    if (!Loading)
        LoadSchedule();
}

void TxpqdmSchedulerForm::RefreshButtonClick()
{
    if (!Loading)
        LoadSchedule();
}

void TxpqdmSchedulerForm::AdvGlowButton3Click()
{
    // Changing the index raises currentIndexChanged, whose handler loads the week. No load is
    // needed here, and at the first week nothing happens.
    if (WeekEdit->currentIndex() > 0)
        WeekEdit->setCurrentIndex(WeekEdit->currentIndex() - 1);
}

void TxpqdmSchedulerForm::AdvGlowButton2Click()
{
    // With 10 weeks the last step goes from index 8 to 9. An index of -1, with no week selected,
    // is left alone.
    if (WeekEdit->currentIndex() >= 0 && WeekEdit->currentIndex() < WeekEdit->count() - 1)
        WeekEdit->setCurrentIndex(WeekEdit->currentIndex() + 1);
}

void TxpqdmSchedulerForm::CancelButtonClick()
{
    close();
}

// Takes the timetable out of the grid and then frees the objects behind it. The order matters:
// values, nodes and columns go first, then m_cells and m_rows, so the grid never holds a pointer
// to a freed object.
void TxpqdmSchedulerForm::ClearSchedule()
{
    if (!Grid)
        return;
    // The selected cells and the bands refer to nodes and columns or to their places in the grid,
    // so they go before the nodes do.
    SelectedCells.clear();
    DayCaptionBands.clear();
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext())
        for (int i = 0; i < Grid->GetColumnCount(); ++i)
            n->setValue(i, QVariant());
    Grid->Clear();
    // The group columns are deleted from the last to the first, so the remaining indexes stay
    // valid. The band itself and the two name columns remain for the next load.
    while (Grid->Bands().Count() > 1 && Grid->Bands().GetItem(1)->GetColumnCount() > 0) {
        TcxTreeListBand *band = Grid->Bands().GetItem(1);
        band->getColumn(band->GetColumnCount() - 1)->Delete();
    }
    m_cells.clear();
    m_rows.clear();
}

// Runs in a fixed order: fill and trim the work table, clear the grid, create columns, rows and
// cells, span long lessons, and fit the heights. Each step uses what the ones before it left
// behind.
void TxpqdmSchedulerForm::LoadSchedule()
{
    // The call to processEvents below can deliver clicks and key presses while a load is running.
    // This test turns a nested call away.
    if (Loading)
        return;
    Loading = true;
    FirstPeriodRows.clear();
    LastPeriodRows.clear();
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    // Runs on any way out, including an exception. The indicator may already be closed and reset
    // at the end of the method, hence the null test. Being declared after the indicator, the guard
    // runs before the indicator is destroyed.
    const auto done = qScopeGuard([this, &progress] {
        if (progress)
            progress->close();
        progress.reset();
        Loading = false;
    });
    progress->SetTitle(QStringLiteral("Загрузка..."));
    progress->SetDetail(QStringLiteral("Идет загрузка данных"));
    progress->SetMax(4);
    progress->SetPosition(1);
    progress->show();
    QCoreApplication::processEvents();
    // No week is selected, for example, while the form is shown for the first time and the faculty
    // is picked before the years are filled.
    if (WeekEdit->currentIndex() < 0)
        return;
    const qint64 week = GetSelectedKey(WeekEdit, 0);
    const qint64 year = GetSelectedKey(cxcbxSchoolYears, 0);
    TxpDataModule &dm = dataModule();
    // The database function fills ScheduleT, which the statements below trim and the grid is then
    // built from. Rows must be removed before the columns are created, or groups that are filtered
    // out would get empty columns.
    dm.ExecuteSQL(QStringLiteral("select qdm_fill_schedule_week(%1, %2, %3);")
                      .arg(year)
                      .arg(week)
                      .arg(GetSelectedKey(edtFaculty, 0)));
    // Periods with status 0 are removed unless the check box asks for them. The box has no handler
    // of its own, so a change shows at the next load.
    if (!cbStatus0->isChecked())
        dm.ExecuteSQL(QStringLiteral("delete from ScheduleT where period in (select lid from periods where status = 0);"));
    // Subgroups fold into the column of their main group.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("update ScheduleT t set gid = m.gid, groupname = m.group_name from groupname g "
                       "join vw_week_group_variant s on s.gid = g.gid and s.week_id = %0:d "
                       "join vw_week_group_variant m on m.gid = g.owner_gid and m.week_id = %0:d "
                       "and m.school_year = s.school_year "
                       "where t.gid = g.gid and t.cid = g.cid and coalesce(g.owner_gid, 0) <> 0;"),
        {week}));
    // A level of 0 means no restriction.
    if (EduLevel > 0)
        dm.ExecuteSQL(QStringLiteral("delete from ScheduleT s using groupname g where g.gid = s.gid and g.ideducationlevel <> ")
                      + QString::number(EduLevel) + QStringLiteral(";"));
    // The course is matched in the group history of the chosen school year and of years that name
    // it as their main year. Groups without such a history row are kept, because the delete only
    // touches rows it can join.
    if (const qint64 course = GetSelectedKey(cbKurs, 0); cbKurs->currentIndex() > 0 && course > 0)
        dm.ExecuteSQL(xp::format(QStringLiteral("delete from scheduleT s using group_history g where g.gid = s.gid and "
                                                "g.school_year  in (select xp_key from school_year where %d in "
                                                "(xp_key,main)) and g.year <> %d"),
                                 {year, course}));
    Grid->BeginUpdate();
    // Declared after the guard above, so it runs before it: the grid ends its update while Loading
    // is still set.
    const auto endUpdate = qScopeGuard([this] { Grid->EndUpdate(); });
    ClearSchedule();
    TcxTreeListBand *groups = Grid->Bands().GetItem(1);
    {
        // Each group left in the work table gets one column. ORDER BY sets the order from left to
        // right: by year, then by name.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
            "select t.gid,t.year,t.groupname FROM ScheduleT t GROUP BY t.gid,t.year,t.groupname ORDER BY "
            "year,groupname,gid"));
        for (q->First(); !q->Eof(); q->Next()) {
            const qint32 gid = xp::fieldInt(*q, "gid");
            TcxTreeListColumn *c = Grid->CreateColumn(groups);
            c->DataBinding()->setValueType(QStringLiteral("Object"));
            c->Caption()->setText(xp::fieldText(*q, "groupname"));
            c->Caption()->setAlignHorz(taCenter);
            // The tag holds the negated group id: group 57 gets -57. FindGroupColumn looks for a
            // tag that adds up to 0 with the id, and the group print negates it again.
            c->setTag(-gid);
            c->setName(QStringLiteral("NewClassColumn_%1").arg(gid));
        }
    }
    Grid->ApplyBands(0);
    // The rows must exist before the lessons are read, because FindPeriodRow only looks rows up
    // and does not create them.
    BuildRows();
    // The mark of the control plan comes from a subquery with LIMIT 1. A join would repeat a
    // lesson that stands in the plan for several teachers.
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
        "select t.*,concat_ws(' :: ',crs.alias,crs.title) as course_title, (SELECT f_stdyctrlgraph FROM "
        "f_stdyctrlgraph ctl WHERE t.sheid = ctl.sheid LIMIT 1) AS f_stdyctrlgraph from ScheduleT t LEFT JOIN qdm_schedule s "
        "ON s.sheid = t.sheid LEFT JOIN courses crs ON crs.cid=t.sh_cid ORDER BY "
        "t.day_of_week,t.starttime,t.year,t.groupname"));
    progress->SetPosition(3);
    SelectedCells.clear();
    // Days of the calendar alone are no timetable.
    NoSchedule = true;
    TcxTreeListColumn *previous = nullptr;
    for (q->First(); !q->Eof(); q->Next()) {
        // A sheid of 0 marks a row without a lesson, so a single row with a real sheid is enough
        // to call the week a timetable.
        if (xp::fieldInt(*q, "sheid") > 0)
            NoSchedule = false;
        TcxTreeListNode *row = FindPeriodRow(xp::fieldInt(*q, "day_of_week"), xp::fieldInt(*q, "period"));
        TcxTreeListColumn *column = FindGroupColumn(xp::fieldInt(*q, "gid"), previous);
        // A record whose period has no row or whose group has no column is passed over.
        if (!row || !column)
            continue;
        previous = column;
        // The first record for a period and group creates the cell; further ones add their lessons
        // to it. The fields set in the block below therefore come from the first record.
        TxpCellInfoScheduller *cell = CellAt(row, column);
        if (!cell) {
            // m_cells owns the cell and the grid value only points to it. The address stays the
            // same while the vector grows, because the vector holds pointers to the cells.
            m_cells.push_back(std::make_unique<TxpCellInfoScheduller>(this));
            cell = m_cells.back().get();
            cell->GroupId = xp::fieldInt(*q, "gid");
            cell->WeekId = xp::fieldInt(*q, "week_id");
            cell->VariantId = xp::fieldInt(*q, "sh_var_id");
            cell->DayOfWeek = xp::fieldInt(*q, "day_of_week");
            cell->Period = xp::fieldInt(*q, "period");
            cell->FullDay = q->FieldByName(u"full_day")->AsBoolean();
            // Planned marks a calendar entry: no lesson behind it, but a process.
            // SpanFullDayEvents spreads such cells, and SpanMultiPairLessons leaves them out.
            cell->Planned = xp::fieldInt(*q, "sheid") == 0 && xp::fieldInt(*q, "process_id") >= 1;
            cell->SetHours(xp::fieldInt(*q, "hours"));
            cell->GroupName = xp::fieldText(*q, "groupname");
            cell->Controlled = !q->FieldByName(u"f_stdyctrlgraph")->IsNull();
            QVariant v;
            VarFromCellData(v, cell);
            row->setValue(column->ItemIndex(), v);
        }
        // A full-day record gives the cell its text and adds no lesson. The active lesson count
        // stays 0 for such a cell, and GetText and Draw then show EventText.
        if (cell->FullDay) {
            cell->EventText = xp::fieldText(*q, "event_alias");
        } else {
            TLessonData *lesson = cell->LoadLesson(xp::fieldInt(*q, "tid"), *q);
            lesson->IsPlaceholder = false;
        }
    }
    progress->SetPosition(4);
    Grid->FullExpand();
    // Lessons are spread before events. An event fills only empty rows or rows of the same event,
    // so it leaves the periods a long lesson has taken; in the other order the lesson would stop
    // at the event.
    SpanMultiPairLessons();
    SpanFullDayEvents();
    // Period rows as high as their lessons' lines; the day rows keep the
    // height their caption bands are drawn with.
    for (TcxTreeListNode *day = Grid->GetFirstNode(); day; day = day->GetNextSibling())
        for (TcxTreeListNode *period = day->GetFirstChild(); period; period = period->GetNextSibling())
            period->OptimalHeight();
    // Heights come after the spans, because a lesson's height is divided by the number of rows it
    // covers.
    FitRowsToLessons();
    ShowScheduleOrInfo();
    progress->close();
    progress.reset();
    // Notes the rows next to which day captions are drawn. The node before a day is the last
    // period of the day before it; the first day has none, so it adds no entry to LastPeriodRows.
    for (TcxTreeListNode *day = Grid->GetFirstNode(); day; day = day->GetNextSibling()) {
        if (TcxTreeListNode *before = day->GetPrev())
            LastPeriodRows.push_back(before->Row());
        if (TcxTreeListNode *after = day->GetFirstChild())
            FirstPeriodRows.push_back(after->Row());
    }
    // Scales the default row height from 96 dots per inch to the screen: 20 becomes 25 at 120. A
    // reported resolution of 0 is treated as 96.
    const int ppi = Grid->logicalDpiY() > 0 ? Grid->logicalDpiY() : 96;
    ScaledRowHeight = int(std::lround(Grid->DefaultRowHeight() * ppi / 96.0));
}

// Creates a node for each day and below it one for each period in use. The first half of the query
// takes the periods of real lessons, including their extra ones; the second takes those of
// calendar entries, where sheid is 0. UNION removes periods found by both.
void TxpqdmSchedulerForm::BuildRows()
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "SELECT t.day_of_week, t.lesson_date, p.lid AS period, p.starttime, p.name AS periodname, p.stoptime "
        "FROM ScheduleT t JOIN qdm_schedule sh ON sh.sheid = t.sheid "
        "JOIN periods p ON p.lid = any(sh.extra_periods || sh.period) "
        "GROUP BY t.day_of_week, p.lid, t.lesson_date, p.starttime, p.stoptime, p.name "
        "UNION "
        "SELECT t.day_of_week, t.lesson_date, p.lid, p.starttime, p.name, p.stoptime "
        "FROM ScheduleT t JOIN periods p ON p.lid = t.period WHERE t.sheid = 0 "
        "ORDER BY 1, 4"));
    TcxTreeListNode *day = nullptr;
    int currentDay = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const int d = xp::fieldInt(*q, "day_of_week");
        const int start = xp::fieldInt(*q, "starttime");
        // A new day starts when the day number changes, which works only because the query is
        // sorted by day and then by start time. Unsorted rows would give several nodes for one
        // day.
        if (!day || d != currentDay) {
            currentDay = d;
            day = Grid->Add();
            // The node gets a plain pointer to the object, which m_rows owns. The vector holds
            // unique_ptr, so the address does not change when it grows.
            m_rows.push_back(std::make_unique<TxpNodeInfo>(qint16(d), start));
            day->setData(m_rows.back().get());
            // A number outside 1 to 7 gives an empty name, and the row then shows only the date.
            const QString name = d >= 1 && d <= 7 ? QString::fromUtf8(kDayNames[d - 1]) : QString();
            day->setValue(Name2Column->ItemIndex(),
                          name + QLatin1Char(' ') + q->FieldByName(u"lesson_date")->AsString());
        }
        TcxTreeListNode *period = day->AddChild();
        m_rows.push_back(std::make_unique<TxpNodeInfo>(qint16(d), start));
        // Only period rows get their Period set. FindPeriodRow and the span methods read it from
        // the node data.
        m_rows.back()->Period = xp::fieldInt(*q, "period");
        period->setData(m_rows.back().get());
        period->setValue(Name2Column->ItemIndex(), xp::fieldText(*q, "periodname"));
        // A period from 540 to 630 minutes is shown as "9:00-10:30".
        period->setValue(Name3Column->ItemIndex(),
                         hoursMinutes(start) + QLatin1Char('-') + hoursMinutes(xp::fieldInt(*q, "stoptime")));
    }
}

TcxTreeListNode *TxpqdmSchedulerForm::FindPeriodRow(int Day, int Period) const
{
    for (TcxTreeListNode *day = Grid->GetFirstNode(); day; day = day->GetNextSibling()) {
        if (nodeInfo(day)->DayOfWeek != Day)
            continue;
        for (TcxTreeListNode *p = day->GetFirstChild(); p; p = p->GetNextSibling())
            if (nodeInfo(p)->Period == Period)
                return p;
        // A day has a single node, so a period not found below it is not looked for under the
        // others.
        return nullptr;
    }
    return nullptr;
}

TcxTreeListColumn *TxpqdmSchedulerForm::FindGroupColumn(int Gid, TcxTreeListColumn *Hint) const
{
    // LoadSchedule passes the column it used last, so neighbouring records of one group are found
    // without a search.
    if (Hint && Hint->Tag() + Gid == 0)
        return Hint;
    // Reached when the hint does not fit. A group without a column gives null, and the caller
    // skips the record.
    for (TcxTreeListColumn *c : GroupColumns())
        if (c->Tag() + Gid == 0)
            return c;
    return nullptr;
}

// Gives the columns from left to right, or an empty list when the second band is missing.
// Searching and spanning go by this order.
std::vector<TcxTreeListColumn *> TxpqdmSchedulerForm::GroupColumns() const
{
    std::vector<TcxTreeListColumn *> columns;
    if (Grid->Bands().Count() > 1) {
        TcxTreeListBand *band = Grid->Bands().GetItem(1);
        for (int i = 0; i < band->GetColumnCount(); ++i)
            columns.push_back(band->getColumn(i));
    }
    return columns;
}

// Gives the period rows of all days from top to bottom, without the day rows. FilterBtnClick uses
// the positions in this list to move from row to row.
std::vector<TcxTreeListNode *> TxpqdmSchedulerForm::PeriodRows() const
{
    std::vector<TcxTreeListNode *> rows;
    for (TcxTreeListNode *day = Grid->GetFirstNode(); day; day = day->GetNextSibling())
        for (TcxTreeListNode *p = day->GetFirstChild(); p; p = p->GetNextSibling())
            rows.push_back(p);
    return rows;
}

TxpCellInfoScheduller *TxpqdmSchedulerForm::CellAt(TcxTreeListNode *Row, TcxTreeListColumn *Column) const
{
    // Gives null for a missing row or column and for the name columns, whose values are texts and
    // not cells. Callers can therefore pass in the focused position untested.
    if (!Row || !Column || Column->Band() != (Grid->Bands().Count() > 1 ? Grid->Bands().GetItem(1) : nullptr))
        return nullptr;
    return static_cast<TxpCellInfoScheduller *>(VarToCellData(Row->getValue(Column->ItemIndex())));
}

// Spreads a lesson of more than two hours over the rows that follow it on the same day. One row
// counts for two hours, so a lesson of 6 hours leaves 4 and takes two more rows. The days are
// walked from the last period to the first: a row filled here has already been visited, so a
// spread cell is not spread again from its extra rows.
void TxpqdmSchedulerForm::SpanMultiPairLessons()
{
    for (TcxTreeListColumn *c : GroupColumns())
        for (TcxTreeListNode *day = Grid->GetFirstNode(); day; day = day->GetNextSibling())
            for (TcxTreeListNode *p = day->GetLastChild(); p; p = p->GetPrevSibling()) {
                TxpCellInfoScheduller *cell = CellAt(p, c);
                // Calendar entries are spread by SpanFullDayEvents, and up to two hours fit into
                // one row.
                if (!cell || cell->Planned || cell->Hours <= 2)
                    continue;
                // An odd remainder still takes a row: 3 hours leave 1, which is greater than 0, so
                // one more row is used.
                int remaining = cell->Hours - 2;
                for (TcxTreeListNode *next = p->GetNextSibling(); next && remaining > 0; next = next->GetNextSibling()) {
                    // The spread ends at the first occupied row, even if hours remain, so another
                    // lesson is not covered.
                    if (CellAt(next, c))
                        break;
                    cell->PushExtraPeriod(nodeInfo(next)->Period);
                    QVariant v;
                    // The following row points to the same cell object, not to a copy.
                    // FitRowsToLessons recognises a spread lesson by this shared pointer.
                    VarFromCellData(v, cell);
                    next->setValue(c->ItemIndex(), v);
                    remaining -= 2;
                }
                p->UpdateCell(c);
            }
}

// Spreads a calendar event from its first row down to the end of the day in the group's column.
void TxpqdmSchedulerForm::SpanFullDayEvents()
{
    for (TcxTreeListColumn *c : GroupColumns())
        for (TcxTreeListNode *day = Grid->GetFirstNode(); day; day = day->GetNextSibling())
            for (TcxTreeListNode *p = day->GetFirstChild(); p; p = p->GetNextSibling()) {
                TxpCellInfoScheduller *cell = CellAt(p, c);
                if (!cell || !cell->FullDay || !cell->Planned)
                    continue;
                for (TcxTreeListNode *next = p->GetNextSibling(); next; next = next->GetNextSibling()) {
                    cell->PushExtraPeriod(nodeInfo(next)->Period);
                    const TxpCellInfoScheduller *other = CellAt(next, c);
                    // Empty rows and rows that hold the same event take the shared cell, which
                    // turns repeated records of one event into a single block. Rows with lessons
                    // or other events keep their own cells.
                    if (!other || (other->FullDay && other->Planned && other->EventText == cell->EventText)) {
                        QVariant v;
                        VarFromCellData(v, cell);
                        next->setValue(c->ItemIndex(), v);
                    }
                }
                // The first event found has handled the rest of the day, so the search goes on
                // with the next day.
                break;
            }
}

namespace {

// The height of one part's text drawn in an area Width wide: wrapped as the
// cell text is drawn, with the cell's frame and margins.
int schedulerPartHeight(const QFontMetrics &Metrics, int Width, const QString &Text)
{
    // An empty part takes no height, not even the margins.
    if (Text.isEmpty())
        return 0;
    const int margins = 6;
    const QRect r = Metrics.boundingRect(QRect(0, 0, std::max(1, Width - margins), 1 << 20),
                                         Qt::AlignHCenter | Qt::TextWordWrap, Text);
    return r.height() + margins;
}

} // namespace

// Works out how high a cell must be at the given column width for its texts to fit. The caller
// divides the result among the rows the cell covers.
int TxpqdmSchedulerForm::LessonHeight(const TxpCellInfoScheduller &Cell, int Width) const
{
    QFont font = Grid->font();
    // Controlled cells are drawn in bold, which is wider and may wrap into more lines, so they are
    // measured in bold too.
    if (Cell.Controlled)
        font.setBold(true);
    const QFontMetrics metrics(font, Grid->viewport());
    // Without active lessons only a full-day event has text to measure; other cells need no height
    // of their own.
    if (Cell.ActiveLessonCount() == 0)
        return Cell.FullDay ? schedulerPartHeight(metrics, Width, Cell.EventText) : 0;
    // The parts laid out as the cell draws them: the whole pair beside the
    // halves by their widths, the halves one above the other by their lines.
    TLessonList parts[3];
    // Part 0 holds lessons that take the whole pair, and parts 1 and 2 hold the two halves.
    Cell.SplitByPart(parts);
    QString texts[3];
    qint32 widths[3] = {0, 0, 0};
    // An empty half keeps the count of 1, so it still takes its share of the height beside the
    // other half.
    qint32 lines[3] = {1, 1, 1};
    for (int p = 0; p < 3; ++p) {
        qint32 color = CellPartNoColor;
        if (!parts[p].empty())
            Cell.PartText(parts[p], texts[p], widths[p], lines[p], color);
    }
    const bool whole = !parts[0].empty();
    const bool halves = !parts[1].empty() || !parts[2].empty();
    int wholeWidth = Width;
    int halfWidth = Width;
    if (whole && halves) {
        // The width is divided by the longest lines: with 30 characters for the whole pair, 20 for
        // the wider half and a width of 200, they get 120 and 80. The product is formed in 64 bits
        // against overflow, and a total of 0 splits the width evenly.
        const qint64 total = widths[0] + std::max(widths[1], widths[2]);
        wholeWidth = total == 0 ? Width / 2 : int(qint64(Width) * widths[0] / total);
        halfWidth = Width - wholeWidth;
    }
    int need = whole ? schedulerPartHeight(metrics, wholeWidth, texts[0]) : 0;
    if (halves) {
        // The halves share the height by their line counts, so each one asks for a cell high
        // enough for its own share. A half of 2 lines out of 5 that needs 40 asks for (40 * 5 + 1)
        // / 2 = 100. The larger demand wins.
        const qint64 total = lines[1] + lines[2];
        for (int p : {1, 2}) {
            const qint64 h = schedulerPartHeight(metrics, halfWidth, texts[p]);
            need = std::max(need, int(total == 0 || lines[p] <= 0 ? 2 * h : (h * total + lines[p] - 1) / lines[p]));
        }
    }
    return need;
}

// Raises each period row to the height its fullest cell needs.
void TxpqdmSchedulerForm::FitRowsToLessons()
{
    const std::vector<TcxTreeListColumn *> columns = GroupColumns();
    // A lesson over several rows is measured once and each of its rows takes
    // its share of the height.
    std::map<const TxpCellInfoScheduller *, int> shares;
    for (TcxTreeListNode *day = Grid->GetFirstNode(); day; day = day->GetNextSibling())
        for (TcxTreeListNode *period = day->GetFirstChild(); period; period = period->GetNextSibling()) {
            // Starting from the present height means a row is only raised, never lowered.
            int height = Grid->RowHeights(period->Row());
            for (TcxTreeListColumn *column : columns) {
                const TxpCellInfoScheduller *cell = CellAt(period, column);
                if (!cell)
                    continue;
                auto share = shares.find(cell);
                // The key is the cell's address. A spread lesson is met again in its other rows
                // and takes the stored share instead of being measured anew.
                if (share == shares.end()) {
                    const int rows = 1 + int(cell->ExtraPeriods.size());
                    const int need = LessonHeight(*cell, Grid->ColWidths(column->GridCol()));
                    // Rounded up, so the rows together are never too low: a need of 100 over 3
                    // rows gives 34 each.
                    share = shares.emplace(cell, (need + rows - 1) / rows).first;
                }
                height = std::max(height, share->second);
            }
            Grid->setRowHeights(period->Row(), height);
        }
}

// A week with nothing but calendar entries shows the notice in place of the grid. The export
// button goes with the grid, as there is nothing to export.
void TxpqdmSchedulerForm::ShowScheduleOrInfo()
{
    pnInfo->setVisible(NoSchedule);
    pnSheduling->setVisible(!NoSchedule);
    AdvGlowButton1->setVisible(!NoSchedule);
}

TxpCellInfoScheduller *TxpqdmSchedulerForm::FocusedCell() const
{
    return CellAt(Grid->GetFocusedNode(), Grid->GetFocusedColumn());
}

// A plain search is enough, since GridSelectionChanged keeps the list within MaxSelected. It runs
// for each lesson cell that is drawn.
bool TxpqdmSchedulerForm::IsSelected(TcxTreeListNode *Row, TcxTreeListColumn *Column) const
{
    for (const TSelectedCell &s : SelectedCells)
        if (s.Row == Row && s.Column == Column)
            return true;
    return false;
}

void TxpqdmSchedulerForm::LookFor_cxTextEditChange()
{
    // Typing only asks for a repaint. The full refresh of the grid is left to the Enter key and to
    // changes of focus.
    Grid->viewport()->update();
}

void TxpqdmSchedulerForm::LookFor_cxTextEditFocusChanged()
{
    Grid->FullRefresh();
    Grid->viewport()->update();
}

void TxpqdmSchedulerForm::LookFor_cxTextEditKeyPress(int Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    Grid->FullRefresh();
    const std::vector<TcxTreeListColumn *> columns = GroupColumns();
    const std::vector<TcxTreeListNode *> rows = PeriodRows();
    if (!columns.empty() && !rows.empty()) {
        // Enter moves the focus to the first period of the first group before the search, so the
        // walk does not depend on the cell focused before.
        Grid->SetFocusedNode(rows.front());
        Grid->SetFocusedColumn(columns.front());
    }
    FilterBtnClick(btnFilterNext);
}

// Moves the focus to the next or previous cell whose lessons match. Without a match the focus
// stays where it was.
void TxpqdmSchedulerForm::FilterBtnClick(TAdvGlowButton *Sender)
{
    if (!pnSheduling->isVisible() && !pnSheduling->isVisibleTo(this))
        return;
    TcxTreeListNode *focused = Grid->GetFocusedNode();
    // The walk needs a period row to start from, because day rows are not in the list it steps
    // through.
    if (!focused || focused->HasChildren())
        return;
    const QString search = SearchText();
    const std::vector<TcxTreeListColumn *> columns = GroupColumns();
    const std::vector<TcxTreeListNode *> rows = PeriodRows();
    const auto col = std::find(columns.begin(), columns.end(), Grid->GetFocusedColumn());
    const auto row = std::find(rows.begin(), rows.end(), focused);
    if (row == rows.end())
        return;
    const bool next = Sender && Sender->property("Tag").toInt() == 1;
    // Within the focused column first, then column by column.
    int c = col == columns.end() ? 0 : int(col - columns.begin());
    int r = int(row - rows.begin());
    const int columnCount = int(columns.size());
    const int rowCount = int(rows.size());
    // The number of cells bounds the loop. The walk does not wrap round the grid: beyond the last
    // column, or before the first, it ends.
    for (int step = 0; step < columnCount * rowCount; ++step) {
        // With 5 rows, a step forward from row 4 goes to row 0 of the next column, and a step back
        // from row 0 goes to row 4 of the column before.
        r += next ? 1 : -1;
        if (r >= rowCount) {
            r = 0;
            if (++c >= columnCount)
                return;
        } else if (r < 0) {
            r = rowCount - 1;
            if (--c < 0)
                return;
        }
        const TxpCellInfoScheduller *cell = CellAt(rows[size_t(r)], columns[size_t(c)]);
        // An empty search matches no lesson, so the arrows then leave the focus alone.
        if (cell && cell->Matches(search)) {
            Grid->SetFocusedNode(rows[size_t(r)]);
            Grid->SetFocusedColumn(columns[size_t(c)]);
            return;
        }
    }
}

// Keeps SelectedCells in step with the focus. A plain click makes the focused cell the only one;
// with Ctrl held the cell is added, or removed if it was already chosen.
void TxpqdmSchedulerForm::GridSelectionChanged()
{
    if (Loading)
        return;
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TcxTreeListNode *row = Grid->GetFocusedNode();
    // The name columns cannot be chosen, only cells of the group band.
    if (!column || !row || Grid->Bands().Count() < 2 || column->Band() != Grid->Bands().GetItem(1))
        return;
    Grid->viewport()->update();
    if (!CtrlDown) {
        SelectedCells = {{column, row}};
        return;
    }
    for (auto it = SelectedCells.begin(); it != SelectedCells.end(); ++it)
        if (it->Column == column && it->Row == row) {
            SelectedCells.erase(it);
            return;
        }
    // At the limit the oldest entry makes room for the new one, because the list is kept in the
    // order of choosing.
    if (int(SelectedCells.size()) >= MaxSelected)
        SelectedCells.erase(SelectedCells.begin());
    SelectedCells.push_back({column, row});
}

// Follows the Ctrl key and handles F5 for the grid and the search field. Apart from F5, the events
// go on to the base filter.
bool TxpqdmSchedulerForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Control)
            CtrlDown = Event->type() == QEvent::KeyPress;
        if (Event->type() == QEvent::KeyPress && key->key() == Qt::Key_F5 && key->modifiers() == Qt::NoModifier) {
            RefreshButtonClick();
            // Returning true ends the handling of F5 here. Otherwise it could travel up to
            // keyPressEvent and start a second load.
            return true;
        }
    }
    // The key may have been pressed or released while another widget had the focus, so its state
    // is read afresh at the click, before the selection changes.
    if (Event->type() == QEvent::MouseButtonPress)
        CtrlDown = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    if (Watched == LookFor_cxTextEdit && (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut))
        Guard(QStringLiteral("LookFor_cxTextEditFocusChanged"), [this] { LookFor_cxTextEditFocusChanged(); });
    return TxpForm::eventFilter(Watched, Event);
}

void TxpqdmSchedulerForm::keyPressEvent(QKeyEvent *Event)
{
    // Covers F5 when the focus is on a widget that has no event filter, such as a button.
    if (Event->key() == Qt::Key_F5 && Event->modifiers() == Qt::NoModifier) {
        RefreshButtonClick();
        return;
    }
    TxpForm::keyPressEvent(Event);
}

// Takes pairs of teacher id and lesson id and writes them to the control plan in one batch.
void TxpqdmSchedulerForm::AddToControlPlan(const std::vector<std::pair<qint32, qint32>> &Chosen)
{
    // The teachers chosen together go in together: a refused one adds none.
    const qint64 week = GetSelectedKey(WeekEdit, 0);
    QStringList inserts;
    // The lesson data is taken from vw_schedule by the insert itself, limited to the shown week. A
    // lesson the view does not have in that week adds no row.
    for (const auto &[mid, sheid] : Chosen)
        inserts << xp::format(
            QStringLiteral("INSERT INTO f_stdyctrlgraph (f_people_tchr, f_groupname, f_courses, f_periods, \"date\", sheid) "
                           "SELECT %d, v.gid, v.cid, v.period, v.lesson_date, v.sheid FROM vw_schedule v "
                           "WHERE v.sheid = %d AND v.week_id = %d"),
            {mid, sheid, week});
    TxpTransaction::RunBatch(dataModule(), inserts);
    // The cell is marked here once the batch has gone through, so it turns bold without a new
    // load.
    if (TxpCellInfoScheduller *cell = FocusedCell())
        cell->Controlled = true;
    Grid->viewport()->update();
}

// Runs in place of the picker's own reaction to its select button. One marked teacher with a note
// is enough to refuse the whole choice: the note is shown and the picker stays open for a
// correction.
void TxpqdmSchedulerForm::CheckTeacherSelection(TxpLookupForm *Picker)
{
    const xp::MemTable *t = Picker->DataSource()->MemTable();
    // If the column is missing the index is negative, the texts are empty and no choice is
    // refused.
    const int info = t->indexOfField(u"_information");
    for (int record : Picker->DataGrid->markedRecords()) {
        const QString text = info >= 0 ? t->text(record, info) : QString();
        if (!text.isEmpty()) {
            program_messages::Information(text);
            return;
        }
    }
    Picker->ConfirmSelection();
}

// Finds the teachers of the focused cell's lessons and adds the chosen ones to the control plan. A
// single candidate is added directly; several are offered in a picker.
void TxpqdmSchedulerForm::SetControlledButtonClick()
{
    TxpCellInfoScheduller *cell = FocusedCell();
    if (!cell)
        return;
    const QString keys = cell->ActiveKeysCsv();
    // The keys go into an IN list, and an empty list would be a syntax error in SQL.
    if (keys.isEmpty()) {
        program_messages::Information(QStringLiteral("Не найдена информация о занятиях"));
        return;
    }
    // Asked separately so that lessons without any teacher get a message of their own, apart from
    // teachers who are not found among the staff in the query below.
    const QString teachers = xp::sqlText(
        QStringLiteral("SELECT STRING_AGG(p.mid::text, ',') FROM ScheduleT t JOIN qdm_schedule s ON s.sheid = t.sheid "
                       "JOIN people p ON p.mid = ANY(s.teacher_mid) WHERE t.tid IN (")
        + keys + QStringLiteral(")"));
    if (teachers.isEmpty()) {
        program_messages::Information(QStringLiteral("Не найдена информация о преподавателях"));
        return;
    }
    // The info text is null for a teacher who can be added; otherwise it gives the first reason
    // that applies: no kind of control set, both kinds set, or already planned for this lesson and
    // date. It is selected twice, as a column to read and as _information for the code to test.
    const QString candidates = QStringLiteral(
        "SELECT DISTINCT x.mid, x.\"ФИО\", x.\"В план контроля руководящего состава\", x.\"В план контроля\", "
        "x.info AS \"Информация\", x.info AS _information, x._sheid FROM (SELECT st.mid, xp_f_get_mid_fio(st.mid, 0) AS "
        "\"ФИО\", coalesce(st.is_manager, false) AS \"В план контроля руководящего состава\", coalesce(st.is_teacher, "
        "false) AS \"В план контроля\", CASE WHEN NOT coalesce(st.is_manager, false) AND NOT coalesce(st.is_teacher, "
        "false) THEN 'Не включен в план контроля (для преподавателя в штате подразделения не выставлена настройка у "
        "штатной должности о контроле учебных занятий)' WHEN st.is_manager AND st.is_teacher THEN 'Неправильно указан "
        "вид контроля' WHEN EXISTS (SELECT 1 FROM f_stdyctrlgraph f WHERE f.f_people_tchr = st.mid AND f.sheid = "
        "v.sheid AND f.\"date\" = v.lesson_date) THEN 'Уже в плане контроля на это занятие' END AS info, "
        "v.sheid AS _sheid FROM ScheduleT t JOIN vw_schedule v ON v.sheid = t.sheid AND v.week_id = t.week_id "
        "JOIN qdm_schedule s ON s.sheid = t.sheid JOIN vw_staff st ON st.mid = ANY(s.teacher_mid) AND st.is_main IS TRUE "
        "WHERE t.tid IN (")
        + keys + QStringLiteral(")) x");
    std::vector<std::pair<qint32, qint32>> chosen;
    {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(candidates);
        int count = 0;
        for (q->First(); !q->Eof(); q->Next())
            ++count;
        if (count == 0) {
            program_messages::Information(QStringLiteral("Невозможно добавить преподавателя в план контроля"));
            return;
        }
        // The note of a single candidate is tested here, because CheckTeacherSelection runs only
        // inside the picker.
        if (count == 1) {
            q->First();
            const QString info = xp::fieldText(*q, "_information");
            if (!info.isEmpty()) {
                program_messages::Information(info);
                return;
            }
            AddToControlPlan({{xp::fieldInt(*q, "mid"), xp::fieldInt(*q, "_sheid")}});
            return;
        }
    }
    auto picker = std::make_unique<TxpLookupForm>(this);
    picker->setWindowTitle(QStringLiteral("Выберите преподавателей"));
    picker->SetTableName(QStringLiteral("people"));
    picker->SetKeyField(QStringLiteral("mid"));
    picker->SetSQL(candidates);
    picker->SetMultiSelect(true);
    picker->HiddenButtons |= 1 | 2 | 4;
    picker->AddButton->setVisible(false);
    picker->DeleteButton->setVisible(false);
    picker->EditButton->setVisible(false);
    // The button's existing connections are removed so that a choice goes through
    // CheckTeacherSelection first. With both connected, the picker could close before the notes
    // are tested.
    disconnect(picker->SelectButton, &QPushButton::clicked, nullptr, nullptr);
    TxpLookupForm *p = picker.get();
    // The picker is the context object, so the connection ends with it and the captured pointer is
    // not used after the picker is gone.
    connect(picker->SelectButton, &QPushButton::clicked, picker.get(),
            [this, p] { Guard(QStringLiteral("CheckTeacherSelection"), [this, p] { CheckTeacherSelection(p); }); });
    picker->Refresh();
    picker->ShowModal();
    if (!picker->Accepted)
        return;
    // The marked records are read after the dialog has closed but while the picker object still
    // exists, since the table and the marks belong to it.
    const xp::MemTable *t = picker->DataSource()->MemTable();
    const int mid = t->indexOfField(u"mid");
    const int sheid = t->indexOfField(u"_sheid");
    for (int record : picker->DataGrid->markedRecords())
        chosen.emplace_back(t->value(record, mid).toInt(), t->value(record, sheid).toInt());
    // The picker can be accepted with no record marked, which would leave an empty batch.
    if (chosen.empty()) {
        program_messages::Information(QStringLiteral("Ничего не выбрано"));
        return;
    }
    AddToControlPlan(chosen);
}

void TxpqdmSchedulerForm::AdvGlowButton1Click()
{
    if (Grid->GetRowsCount() == 0)
        return;
    const QString file = ChooseSpreadsheetFileName(SaveDialog, QString());
    // An empty name means no file was chosen.
    if (file.isEmpty())
        return;
    TcxTreeListExportHelper helper(Grid);
    helper.SaveToFile(QFileInfo(file).fileName(), file);
}

// --- prints

namespace {

const QStringList kSchedulerFormats = {QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("A2")};
const QString kSchedulerFormatCaption = QStringLiteral("Выберите формат отчёта");

QString facultyName(qint64 Faculty)
{
    return xp::sqlText(QStringLiteral("select trim(faculty) from faculty where idfaculty = ") + QString::number(Faculty)
                       + QStringLiteral(";"));
}

TDateTime daysOrZero(const QDate &Date)
{
    // A date that is not valid becomes 0, the value passed on to the date texts and SQL literals
    // when no date was given.
    return Date.isValid() ? xp::dateToDays(Date) : 0;
}

} // namespace

// Shortens "2023-2024" to "2023/24". A name that spans two centuries, such as "1999-2000", or has
// another form comes back only trimmed.
QString TxpqdmSchedulerForm::SchoolYearShort(const QString &Name)
{
    static const QRegularExpression twoYears(QStringLiteral("^([1-9][0-9]{3})-([1-9][0-9]{3})$"));
    const QString name = Name.trimmed();
    const QRegularExpressionMatch m = twoYears.match(name);
    if (m.hasMatch() && m.captured(1).left(2) == m.captured(2).left(2))
        return m.captured(1) + QLatin1Char('/') + m.captured(2).right(2);
    return name;
}

QString TxpqdmSchedulerForm::WeekPeriodText(const QString &WeekText, int Template)
{
    // Lower case comes first, since the search below is case-sensitive and the combo text may
    // start with a capital.
    QString text = WeekText.toLower();
    if (Template == 0) {
        const qsizetype at = text.indexOf(QStringLiteral("неделя"));
        // For template 0 the word is put into the genitive: "Неделя 5" becomes "недели 5". The 6
        // is the length of the word that is replaced.
        if (at >= 0)
            text.replace(at, 6, QStringLiteral("недели"));
    }
    return text;
}

// Prints the shown week. The dialog yields the signatures, dates, groups and template; the method
// then fills the work table ScheduleTP, trims it and opens the report.
void TxpqdmSchedulerForm::PrintButtonClick()
{
    if (WeekEdit->currentIndex() < 0)
        return;
    const qint64 year = GetSelectedKey(cxcbxSchoolYears, 0);
    const qint64 week = GetSelectedKey(WeekEdit, 0);
    const qint64 faculty = GetSelectedKey(edtFaculty, 0);
    const qint64 course = cbKurs->currentIndex() > 0 ? GetSelectedKey(cbKurs, 0) : 0;
    TxpMemParamManager params;
    TxpMemParamManager second;
    QString authorFio, authorRank, authorPos, signeeFio, signeeRank, signeePos, groups;
    QDate makeDate, signDate;
    int format = 0;
    // The result is the template number, 0 or 1; any other value ends the print. The arguments
    // that follow the four keys are filled in by the dialog.
    const int mode = ExecuteSchedulePrintWeekDialog(int(year), int(course), int(faculty), int(week), authorFio, authorRank,
                                                    authorPos, makeDate, signeeFio, signeeRank, signeePos, signDate,
                                                    groups, format);
    if (mode != 0 && mode != 1)
        return;
    params.SetParam(QStringLiteral("Fmt"), QString::number(format));
    TxpDataModule &dm = dataModule();
    // Each template has its own procedure to fill ScheduleTP, so the deletes below have to come
    // after this call.
    if (mode == 0)
        dm.ExecuteSQL(QStringLiteral("call qdm_fill_schedule_print_ILU(%1, %2);").arg(year).arg(week));
    else
        dm.ExecuteSQL(QStringLiteral("call qdm_fill_schedule_print(%1);").arg(week));
    if (!cbStatus0->isChecked())
        dm.ExecuteSQL(QStringLiteral("delete from ScheduleTP where period in (select lid from periods where status = 0);"));
    if (course > 0)
        dm.ExecuteSQL(xp::format(QStringLiteral("delete from ScheduleTP s using group_history g where g.gid = s.sgid and "
                                                "g.school_year=%0:d and g.year <> %1:d;"),
                                 {year, course}));
    // The dialog's list holds keys only ("0,4,7").
    QList<int> chosen;
    // The keys are turned into numbers before they go into the SQL text. The list "0,4,7" gives 0,
    // 4 and 7.
    for (const QString &k : groups.split(QLatin1Char(','), Qt::SkipEmptyParts))
        chosen << k.trimmed().toInt();
    // An empty list means no choice by group, so nothing is removed.
    if (!chosen.isEmpty())
        dm.ExecuteSQL(xp::format(QStringLiteral("delete from ScheduleTP where sgid not in (%s);"),
                                 {qdmDataSet::IntArrayToCsvOrZero(chosen)}));
    if (EduLevel > 0)
        dm.ExecuteSQL(QStringLiteral("delete from ScheduleTP s using groupname g where g.gid = s.sgid and "
                                     "g.ideducationlevel <> ")
                      + QString::number(EduLevel) + QStringLiteral(";"));
    // A group belongs to its own faculty or, if that is 0 or null, to the faculty of its
    // department. Faculty 0 keeps every group that exists; rows whose group is not found are
    // removed in either case.
    dm.ExecuteSQL(xp::format(QStringLiteral("delete from ScheduleTP s where not exists (select 1 from groupname g left "
                                            "join cathedras c on c.idcathedra = g.idcathedra where g.gid = s.sgid and "
                                            "(%0:d = 0 or coalesce(nullif(g.idfaculty, 0), c.faculty) = %0:d));"),
                             {faculty}));
    const QString period = WeekPeriodText(WeekEdit->currentText(), mode);
    if (mode == 0) {
        params.SetParam(QStringLiteral("MyFaculty"),
                        faculty > 0 ? facultyName(faculty)
                                    : GetOption(QStringLiteral("GOU_Name1"), GetOption(QStringLiteral("GOU_Name"), QString())));
        params.SetParam(QStringLiteral("MySchoolYear"), course > 0 ? QString::number(course) + QStringLiteral(" курс") : QString());
    }
    QString term;
    {
        // If the week belongs to several terms, the one with the lowest id is used. Without a
        // result the term text stays empty.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT t.title, sy.name FROM qdm_weeks w LEFT JOIN term_weeks tw ON tw.week_id = w.week_id "
                           "LEFT JOIN terms t ON t.trmid = tw.trmid LEFT JOIN school_year sy ON sy.xp_key = t.year "
                           "WHERE w.week_id = %d AND sy.xp_key = %d ORDER BY t.trmid LIMIT 1"),
            {week, year}));
        if (!q->IsEmpty()) {
            q->First();
            const QString yearName = xp::fieldText(*q, "name").trimmed();
            // The long year name is cut out of the title and its short form added behind. "1
            // семестр 2023-2024" becomes "1 семестра 2023/24 учебного года" for template 0 and "1
            // семестр 2023/24 учебный год" for template 1.
            QString title = xp::fieldText(*q, "title");
            if (!yearName.isEmpty())
                title.replace(yearName, QString());
            title = title.trimmed();
            if (mode == 0)
                title.replace(QStringLiteral("еместр"), QStringLiteral("еместра"));
            term = title + QLatin1Char(' ') + SchoolYearShort(yearName)
                   + (mode == 0 ? QStringLiteral(" учебного года") : QStringLiteral(" учебный год"));
        }
    }
    second.SetParam(QStringLiteral("MyPeriod"), period + QStringLiteral("\r\n") + term);
    params.SetParam(QStringLiteral("Author"), authorFio);
    params.SetParam(QStringLiteral("AuthorRank"), authorRank);
    params.SetParam(QStringLiteral("AuthorPos"), authorPos);
    params.SetParam(QStringLiteral("MakeDate"), DocumentDateText(daysOrZero(makeDate)));
    params.SetParam(QStringLiteral("Signee"), signeeFio);
    params.SetParam(QStringLiteral("SigneeRank"), signeeRank);
    params.SetParam(QStringLiteral("SigneePos"), signeePos);
    params.SetParam(QStringLiteral("SignDate"), DocumentDateText(daysOrZero(signDate)));
    xp::ShowReportWithParam(mode == 0 ? QStringLiteral("Расписание (ИЛУ)") : QStringLiteral("Расписание (New)"), params,
                            &second, 0);
}

// The report calls this for its values. Only the two fields with lesson text are laid out for
// print, whatever the case of their names; others pass through unchanged.
void TxpqdmSchedulerForm::LayoutReportValue(QVariant &Result, const QString &, const QString &FieldName,
                                            const QVariant &Value)
{
    if (FieldName.compare(QLatin1String("cell"), Qt::CaseInsensitive) == 0
        || FieldName.compare(QLatin1String("lesson_desc"), Qt::CaseInsensitive) == 0)
        Result = PrintTextLayout(Value.toString(), QChar(36), 12);
    else
        Result = Value;
}

// Suggests the group of the focused cell to the dialog. If the cell is empty, the group comes from
// the column's tag.
void TxpqdmSchedulerForm::btPrintGroupScheduleClick()
{
    if (NoSchedule || WeekEdit->currentIndex() < 0)
        return;
    qint64 group = 0;
    if (const TxpCellInfoScheduller *cell = FocusedCell())
        group = cell->GroupId;
    else if (TcxTreeListColumn *c = Grid->GetFocusedColumn())
        group = -c->Tag();
    int year = int(GetSelectedKey(cxcbxSchoolYears, 0));
    int term = 0;
    int month = 0;
    int faculty = int(GetSelectedKey(edtFaculty, 0));
    int format = 0;
    int week = int(GetSelectedKey(WeekEdit, 0));
    // Only a positive id is a group; otherwise the list starts empty.
    QString groups = group > 0 ? QString::number(group) : QString();
    QString title;
    QDate from, to;
    // The dialog receives the values as starting points and hands back the user's choices in the
    // same variables, so the print below uses what they hold afterwards.
    if (!PrintGroupScheduleByGroup(kSchedulerFormatCaption, kSchedulerFormats, EduLevel,
                                   cbKurs->currentIndex() > 0 ? int(GetSelectedKey(cbKurs, 0)) : 0, year, term, month,
                                   faculty, format, week, groups, title, from, to))
        return;
    PrintGroupList(term, faculty, month, format, week, from, to, groups, title);
}

// Fills the work table for the chosen groups, trims it and shows the report.
void TxpqdmSchedulerForm::PrintGroupList(int Term, int Faculty, int Month, int Format, int Week, const QDate &From,
                                         const QDate &To, const QString &Groups, const QString &Title)
{
    TxpMemParamManager params;
    TxpMemParamManager second;
    {
        auto progress = std::make_unique<TxpFindIndicatorForm>(this);
        // The block around the indicator ends before the report is shown, so the indicator is gone
        // by then, also when a statement throws.
        const auto close = qScopeGuard([&progress] {
            progress->close();
            progress.reset();
        });
        progress->SetTitle(QStringLiteral("Ожидайте..."));
        progress->SetMax(4);
        progress->SetPosition(1);
        progress->show();
        params.SetParam(QStringLiteral("PrintA3"), QString::number(Format));
        params.SetParam(QStringLiteral("month"), Month >= 1 ? MonthNameCase(Month, true, 0) : QString());
        params.SetParam(QStringLiteral("week"), Week >= 1 ? QStringLiteral("1") : QStringLiteral("0"));
        // Dates count only in the range mode.
        const bool range = Month < 0 && Week < 0;
        const QString from = range ? SqlDateLiteral(daysOrZero(From)) : QStringLiteral("null");
        const QString to = range ? SqlDateLiteral(daysOrZero(To)) : QStringLiteral("null");
        QList<int> chosen;
        for (const QString &k : Groups.split(QLatin1Char(','), Qt::SkipEmptyParts))
            chosen << k.trimmed().toInt();
        TxpDataModule &dm = dataModule();
        // With no groups chosen the procedure gets null instead of an array.
        if (chosen.isEmpty())
            dm.ExecuteSQL(xp::format(QStringLiteral("call qdm_fill_group_schedule_list(%d,%d, %s,%s, %d,%d, null ); "),
                                     {Term, Week, from, to, Faculty, 0}));
        else
            dm.ExecuteSQL(xp::format(
                QStringLiteral("call qdm_fill_group_schedule_list(%d,%d, %s,%s, %d,%d, array[%s]::integer[] ); "),
                {Term, Week, from, to, Faculty, 0, qdmDataSet::IntArrayToCsvOrZero(chosen)}));
        // Only a real month, from 1 up, limits the rows; 0 or a negative value leaves them as they
        // are.
        if (Month >= 1)
            dm.ExecuteSQL(QStringLiteral("DELETE FROM tmptable1_qova877 WHERE m_num <> ") + QString::number(Month)
                          + QStringLiteral("; "));
        if (!cbStatus0->isChecked())
            dm.ExecuteSQL(
                QStringLiteral("delete from tmptable1_qova877 where lid in (select lid from periods where status = 0);"));
    }
    params.SetParam(QStringLiteral("Title"), Title);
    xp::ShowReportWithParam(QStringLiteral("Расписание по списку групп"), params, &second, 0, &LayoutReportValue);
}

// Prints a month for one course. The course must be a definite one, so the first entry of cbKurs
// is refused with a warning.
void TxpqdmSchedulerForm::btnPrintKursScheduleClick()
{
    if (NoSchedule)
        return;
    if (cbKurs->currentIndex() <= 0 || GetSelectedKey(cbKurs, 0) <= 0) {
        program_messages::Warning(QStringLiteral("Выберите курс"));
        return;
    }
    const int course = int(GetSelectedKey(cbKurs, 0));
    QDate start;
    {
        // The month suggested is the one in which the shown week starts: a week that begins on 29
        // January suggests January.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT wstart_date FROM qdm_weeks WHERE week_id=%d"), {GetSelectedKey(WeekEdit, 0)}));
        if (!q->IsEmpty()) {
            q->First();
            start = q->FieldByName(u"wstart_date")->AsDateTime().date();
        }
    }
    // Without a start date the current month is suggested, so the range below is always built from
    // a valid date.
    if (!start.isValid())
        start = xp::today();
    QDate from(start.year(), start.month(), 1);
    QDate to(start.year(), start.month(), start.daysInMonth());
    int month = start.month();
    int year = int(GetSelectedKey(cxcbxSchoolYears, 0));
    int faculty = int(GetSelectedKey(edtFaculty, 0));
    int week = int(GetSelectedKey(WeekEdit, 0));
    int term = 0;
    int format = 0;
    QString groups, title;
    bool repeat = false, shortNames = false;
    if (!PrintGroupScheduleByCourse(kSchedulerFormatCaption, kSchedulerFormats, EduLevel, course, year, term, month,
                                    faculty, format, week, groups, title, from, to, repeat, shortNames))
        return;
    PrintCourseMonth(year, faculty, course, month, format, week, from, to, groups, title, repeat, shortNames);
}

// Settles the dates first: a month wins over a week, and a week over the dates passed in. Then it
// fills the work tables, trims them and shows the report.
void TxpqdmSchedulerForm::PrintCourseMonth(int SchoolYear, int Faculty, int Course, int Month, int Format, int Week,
                                           const QDate &From, const QDate &To, const QString &Groups,
                                           const QString &Title, bool RepeatTitle, bool ShortNames)
{
    QDate from = From, to = To;
    if (Month >= 1) {
        QDate begin, end;
        {
            const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
                xp::format(QStringLiteral("select begdate,enddate from school_year where xp_key=%d"), {SchoolYear}));
            if (!q->IsEmpty()) {
                q->First();
                begin = q->FieldByName(u"begdate")->AsDateTime().date();
                end = q->FieldByName(u"enddate")->AsDateTime().date();
            }
        }
        // A school year covers two calendar years, so the year of the month is found by stepping
        // from its start. From 1 September 2023, month 2 is reached in February 2024, and the
        // range becomes 1 to 29 February 2024.
        QDate d = begin.isValid() ? begin : QDate(xp::today().year(), Month, 1);
        // Stepping from the first day of each month avoids trouble with months of different
        // lengths. The search ends after the last day of the school year, if that is known.
        while (d.isValid() && d.month() != Month && (!end.isValid() || d <= end))
            d = QDate(d.year(), d.month(), 1).addMonths(1);
        from = QDate(d.year(), Month, 1);
        to = QDate(d.year(), Month, from.daysInMonth());
    } else if (Week >= 1) {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select wstart_date, wend_date from qdm_weeks where week_id=%d"), {Week}));
        // If the week is not found, the dates passed in stay in force.
        if (!q->IsEmpty()) {
            q->First();
            from = q->FieldByName(u"wstart_date")->AsDateTime().date();
            to = q->FieldByName(u"wend_date")->AsDateTime().date();
        }
    }
    TxpDataModule &dm = dataModule();
    // The function fills tmp_schedule_month and tmp_groups, which the deletes below work on, so it
    // has to run first.
    dm.ExecuteSQL(xp::format(QStringLiteral("SELECT print_schedule_month_sy(%d,%d,%d,%s,%s,%s);"),
                             {SchoolYear, Faculty, Course, SqlDateLiteral(daysOrZero(from)),
                              SqlDateLiteral(daysOrZero(to)), BoolToSqlStr(ShortNames)}));
    if (!cbStatus0->isChecked())
        dm.ExecuteSQL(
            QStringLiteral("delete from tmp_schedule_month where period in (select lid from periods where status = 0);"));
    QList<int> chosen;
    for (const QString &k : Groups.split(QLatin1Char(','), Qt::SkipEmptyParts))
        chosen << k.trimmed().toInt();
    // Both tables are cut down to the chosen groups, so that the list of groups and their lessons
    // agree.
    if (!chosen.isEmpty())
        dm.ExecuteSQL(xp::format(QStringLiteral("delete from tmp_groups where gid not in (%0:s); delete from "
                                                "tmp_schedule_month where gid not in (%0:s); "),
                                 {qdmDataSet::IntArrayToCsvOrZero(chosen)}));
    TxpMemParamManager params;
    TxpMemParamManager second;
    params.SetParam(QStringLiteral("уч. год"), cxcbxSchoolYears->currentText() + QStringLiteral(" учебный год\r\n"));
    params.SetParam(QStringLiteral("курс"), QString::number(cbKurs->currentIndex() > 0 ? GetSelectedKey(cbKurs, 0) : 0));
    // The heading uses the start of the range settled above; a week that runs over the end of a
    // month is named after the month it starts in.
    params.SetParam(QStringLiteral("month"), MonthNameCase(from.month(), true, 0));
    params.SetParam(QStringLiteral("year"), QString::number(from.year()));
    params.SetParam(QStringLiteral("Факультет"), Faculty > 0 ? facultyName(Faculty) : QStringLiteral("ВСЕ ФАКУЛЬТЕТЫ"));
    params.SetParam(QStringLiteral("PrintA3"), QString::number(Format));
    if (Format == -1)
        return;
    params.SetParam(QStringLiteral("Title"), Title);
    params.SetParam(QStringLiteral("RepeatTitle"), RepeatTitle ? QStringLiteral("1") : QStringLiteral("0"));
    // LayoutReportValue is passed along so that the lesson texts are laid out while the report
    // reads them.
    xp::ShowReportWithParam(QStringLiteral("Расписание по курсу на месяц"), params, &second, 0, &LayoutReportValue);
}

void registerSchedulerForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * {
        // The values of the request are set after construction, because FormCreate resets both to
        // 0 while the constructor runs. FormShow then selects the faculty from FacultyId.
        auto *f = new TxpqdmSchedulerForm(r.Owner);
        f->FacultyId = r.FacultyId;
        f->EduLevel = r.EduLevel;
        return f;
    };
    Registry.RegisterForm(QStringLiteral("TxpqdmSchedulerForm"), entry);
}
