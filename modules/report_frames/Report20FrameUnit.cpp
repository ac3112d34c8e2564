/*
 * Shows exam session results in a grid, for a scope picked by radio buttons. Init fills the filter
 * lists, and a change of term, faculty or course refills the group list that depends on them. The
 * view mode decides which lists are enabled and which one must name an entry instead of "Все".
 * BuildData checks that choice, passes the keys to a server function and loads the grid from the
 * tables it filled. m_loading mutes the term, faculty and course handlers during Init, so the
 * groups are queried after the lists they depend on are ready.
 */
#include "Report20FrameUnit.h"

#include "Clock.h"
#include "Format.h"
#include "ReportGridFrameParts.h"
#include "xpDataModuleUnit.h"
#include "ProgramMessages.h"
#include "xpUtilUnit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char16_t *const kReport20Caption = u"Сведения об успеваемости в ходе экзаменационной сессии";


} // namespace

TReportFrame20::TReportFrame20(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption)
    : TReportFrame(Owner, AReportNumber, ARowNumber, ACaption)
{
    auto *layout = new QVBoxLayout(this);
    cxLabel2 = NewReportTitle(this, QString::fromUtf16(kReport20Caption));
    layout->addWidget(cxLabel2);

    cxViewMode = NewReportRadioGroup(this, QStringLiteral("Представление данных"),
                                     {QStringLiteral("За весь вуз"), QStringLiteral("По факультету"),
                                      QStringLiteral("По курсу"), QStringLiteral("По группе")},
                                     5, cxViewModeButtons);
    cxViewMode->setObjectName(QStringLiteral("cxViewMode"));
    layout->addWidget(cxViewMode);

    auto *filters = new QGridLayout;
    cxTerms = NewReportCombo(this, "cxTerms", 260);
    cxFaculty = NewReportCombo(this, "cxFaculty", 260);
    cxCathedra = NewReportCombo(this, "cxCathedra", 260);
    cxYear = NewReportCombo(this, "cxYear", 80);
    cxGroup = NewReportCombo(this, "cxGroup", 160);
    // Each logical column takes two grid columns, caption then list: column 1 lands in 2 and 3.
    // The export button, placed by hand at row 2, column 3, therefore stands under the group list.
    const auto addRow = [&](int row, int column, const QString &caption, TcxComboBox *combo) {
        filters->addWidget(NewReportCaption(this, caption, combo), row, column * 2);
        filters->addWidget(combo, row, column * 2 + 1);
    };
    addRow(0, 0, QStringLiteral("Семестр"), cxTerms);
    addRow(0, 1, QStringLiteral("Курс"), cxYear);
    addRow(1, 0, QStringLiteral("Факультет"), cxFaculty);
    addRow(1, 1, QStringLiteral("Группа"), cxGroup);
    addRow(2, 0, QStringLiteral("Кафедра"), cxCathedra);
    XLSButton = new QPushButton(QStringLiteral("Экспорт"), this);
    XLSButton->setObjectName(QStringLiteral("XLSButton"));
    filters->addWidget(XLSButton, 2, 3, Qt::AlignLeft);
    filters->setColumnStretch(4, 1);
    layout->addLayout(filters);

    Grid = new TColumnModelGrid(TColumnModelVariant::ExamSession, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->NewColumnData = [] { return std::make_unique<TColumnData>(); };
    layout->addWidget(Grid, 1);

    cxFaculty->setEnabled(false);
    cxYear->setEnabled(false);
    cxGroup->setEnabled(false);

    // idToggled fires for the button that goes off as well as for the one that goes on; the test
    // lets the handler run once per change.
    connect(cxViewModeButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            cxViewModeSelectionChanged();
    });
    cxTerms->Properties()->setOnChange([this](QObject *) { cxTermscxComboBoxPropertiesChange(); });
    cxFaculty->Properties()->setOnChange([this](QObject *) { cxFacultycxComboBoxPropertiesChange(); });
    cxYear->Properties()->setOnChange([this](QObject *) { cxYearcxComboBoxPropertiesChange(); });
    connect(XLSButton, &QPushButton::clicked, this, [this] { XLSButtonClick(); });
    Grid->setOnColumnSized([this](QObject *, bool, int) { GridHeaderSized(); });
}

TReportFrame20::~TReportFrame20()
{
    // The grid is a child widget, which Qt deletes only in the base destructor, so it still exists
    // here.
    Grid->ClearGrid();
}

int TReportFrame20::ViewMode() const
{
    return cxViewModeButtons->checkedId();
}

void TReportFrame20::SetViewMode(int Mode)
{
    if (QAbstractButton *button = cxViewModeButtons->button(Mode))
        button->setChecked(true);
}

void TReportFrame20::Init(int AReportNumber)
{
    Grid->SetCellObject(0, 0, QVariant());
    TReportFrame::Init(AReportNumber);
    m_loading = true;
    FillTerms();
    FillFaculties();
    FillCathedras();
    FillCourses();
    FillGroups();
    m_loading = false;
    SetReady(true);
}

void TReportFrame20::cxViewModeSelectionChanged()
{
    const int mode = ViewMode();
    for (TcxComboBox *combo : {cxFaculty, cxYear, cxGroup})
        combo->SetItemIndex(combo->count() > 0 ? 0 : -1);
    // A mode also opens the lists of the lower modes as filters: mode 2 enables faculty and
    // course, so a course can be viewed within one faculty, while the group list stays disabled.
    cxFaculty->setEnabled(mode >= 1);
    cxYear->setEnabled(mode >= 2);
    cxGroup->setEnabled(mode >= 3);
    ApplyViewModeLists();
}

void TReportFrame20::ApplyViewModeLists()
{
    const int mode = ViewMode();
    // Only the list that names the subject of the mode loses "Все". In mode 3 a group must be
    // picked, while faculty and course may stay at 0 and merely narrow the group list.
    SetAllItemAllowed(cxFaculty, mode != 1);
    SetAllItemAllowed(cxYear, mode != 2);
    SetAllItemAllowed(cxGroup, mode != 3);
}

void TReportFrame20::SetAllItemAllowed(TcxComboBox *Combo, bool Allowed)
{
    const bool allFirst = Combo->count() > 0 && GetComboKeyAt(Combo, 0, -1) == 0;
    if (Allowed && Combo->count() > 0 && !allFirst)
        Combo->insertItem(0, QStringLiteral("Все"), QVariant(0));
    else if (!Allowed && allFirst)
        Combo->removeItem(0);
    // Removing "Все" from a list that held nothing else leaves it empty, so it is put back. Key 0
    // can thus be chosen even where the mode does not allow it, which is why BuildData checks
    // again.
    if (Combo->count() == 0)
        Combo->addItem(QStringLiteral("Все"), QVariant(0));
    // After a removal index 0 means a real entry: in mode 2 the course list "Все", 1 to 5 becomes
    // 1 to 5, and course 1 is chosen.
    Combo->SetItemIndex(0);
}

void TReportFrame20::cxTermscxComboBoxPropertiesChange()
{
    if (!m_loading)
        FillGroups();
}

void TReportFrame20::cxFacultycxComboBoxPropertiesChange()
{
    if (!m_loading)
        FillGroups();
}

void TReportFrame20::cxYearcxComboBoxPropertiesChange()
{
    if (!m_loading)
        FillGroups();
}

void TReportFrame20::GridHeaderSized()
{
    Grid->FitRowHeights();
}

void TReportFrame20::XLSButtonClick()
{
    ExportGridThroughDialog(Grid, this);
}

void TReportFrame20::FillTerms()
{
    TxpDataModule &dm = dataModule();
    dm.FillComboFromSQL(cxTerms, QStringLiteral("SELECT trmid, title FROM terms ORDER BY term_begin::date DESC"), false,
                        false);
    // The term of today, else the one ended last, else none.
    const QString today = SqlDateLiteral(xp::today());
    // With terms from 1 September to 31 January and from 10 February to 30 June, 5 February falls
    // in neither and gives the autumn term. An answer of 0, like an empty one that toInt turns
    // into 0, selects no term.
    QString key;
    dm.GetStringFromSQL(key, xp::format(QStringLiteral(
                                 "SELECT COALESCE((SELECT trmid FROM terms WHERE %0:s BETWEEN term_begin::date AND "
                                 "term_end::date ORDER BY term_begin::date DESC LIMIT 1), (SELECT trmid FROM terms WHERE "
                                 "term_end::date < %0:s ORDER BY term_end::date DESC LIMIT 1), 0)"),
                             {today}));
    cxTerms->SetItemIndex(IndexOfItemId(*cxTerms, key.toInt(), -1));
}

void TReportFrame20::FillFaculties()
{
    dataModule().FillComboFromSQL(cxFaculty,
                                  QStringLiteral("SELECT idfaculty, faculty FROM faculty WHERE LOWER(state) = "
                                                 "'действующий' ORDER BY ")
                                      + NumericPrefixOrder(QStringLiteral("faculty")),
                                  true, false);
    cxFaculty->SetItemIndex(cxFaculty->count() > 0 ? 0 : -1);
}

void TReportFrame20::FillCathedras()
{
    dataModule().FillComboFromSQL(cxCathedra,
                                  QStringLiteral("SELECT idcathedra, cathedra FROM cathedras WHERE LOWER(state) = "
                                                 "'действующая' ORDER BY ")
                                      + NumericPrefixOrder(QStringLiteral("cathedra")),
                                  true, false);
    cxCathedra->SetItemIndex(cxCathedra->count() > 0 ? 0 : -1);
}

void TReportFrame20::FillCourses()
{
    cxYear->clear();
    cxYear->addItem(QStringLiteral("Все"), QVariant(0));
    // The key is the course number itself, so GroupsSql can compare it with gh.year.
    for (int course = 1; course <= 5; ++course)
        cxYear->addItem(QString::number(course), QVariant(course));
    cxYear->SetItemIndex(0);
}

QString TReportFrame20::GroupsSql() const
{
    // Name and course come from group_history for the school year of the chosen term, so a past
    // term lists its groups as recorded for that year. Key 0 switches a filter off: with faculty 0
    // the test reads (gn.idfaculty = 0 OR 0 = 0) and holds for every row. The term has no such way
    // out and must match.
    return xp::format(QStringLiteral("SELECT gn.gid, gh.name FROM groupname gn JOIN group_history gh ON gh.gid = gn.gid "
                                     "JOIN school_year sy ON sy.xp_key = gh.school_year JOIN terms trm ON trm.year = "
                                     "sy.xp_key WHERE gn.cid = -1 AND trm.trmid = %0:d AND (gn.idfaculty = %1:d OR "
                                     "%1:d = 0) AND (gh.year = %2:d OR %2:d = 0) ORDER BY ")
                          + NumericPrefixOrder(QStringLiteral("gh.name")),
                      {ChosenKey(cxTerms), ChosenKey(cxFaculty), ChosenKey(cxYear)});
}

void TReportFrame20::FillGroups()
{
    dataModule().FillComboFromSQL(cxGroup, GroupsSql(), true, false);
    // A refill chooses nothing; a kept list keeps its choice.
    if (cxGroup->currentIndex() < 0 && cxGroup->count() > 0)
        cxGroup->SetItemIndex(0);
}

void TReportFrame20::BuildData(int AReportNumber, TxpMemParamManager &Variables)
{
    TReportFrame::BuildData(AReportNumber, Variables);
    const int mode = ViewMode();
    if (mode == 1 && ChosenKey(cxFaculty) == 0) {
        program_messages::Information(QStringLiteral("Выберите факультет"));
        return;
    }
    if (mode == 2 && ChosenKey(cxYear) == 0) {
        program_messages::Information(QStringLiteral("Выберите курс"));
        return;
    }
    if (mode == 3 && ChosenKey(cxGroup) == 0) {
        program_messages::Information(QStringLiteral("Выберите группу"));
        return;
    }
    // A failed build must not leave the former figures looking like its own.
    Grid->ClearGrid();
    // The arguments go in the order mode, term, cathedra, faculty, course, group. Mode 1 with term
    // 7, faculty 3 and the rest at "Все" gives SELECT xp_fill_report_20(1, 7, 0, 3, 0, 0); it must
    // run before LoadGrid reads the tables.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_20(%0:d, %1:d, %2:d, %3:d, %4:d, %5:d);"),
                                       {mode, ChosenKey(cxTerms), ChosenKey(cxCathedra), ChosenKey(cxFaculty),
                                        ChosenKey(cxYear), ChosenKey(cxGroup)}));
    // A load that breaks off may have filled part of the grid, so the grid is emptied before the
    // same exception goes on to the caller.
    try {
        Grid->LoadGrid(QStringLiteral("tmp_report_20"), QStringLiteral("tmp_report_20_columns"));
    } catch (...) {
        Grid->ClearGrid();
        throw;
    }
}

void RegisterReport20Frame()
{
    TReportSystem::RegisterReport(QString::fromUtf16(kReport20Caption), 20, TReportFrameClass::of<TReportFrame20>());
}
