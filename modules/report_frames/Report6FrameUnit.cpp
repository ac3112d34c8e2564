/*
 * Collects the filters for current grades, checks them and fills a grid through a server function.
 * The lists depend on each other: the school year feeds terms, courses and groups, the education
 * level and faculty feed courses and groups, and the course feeds groups. The view mode decides
 * which lists are open and which one CanShowReport demands. btnReloadClick runs that check, then
 * RefreshData, which turns the term, year or dates into a date range, runs the function and loads
 * the grid. m_loading silences the change handlers while Init sets everything up.
 */
#include "Report6FrameUnit.h"

#include "Clock.h"
#include "Format.h"
#include "ReportGridFrameParts.h"
#include "ReportPeriodUnit.h"
#include "TUniversalFilters.h"
#include "xpDataModuleUnit.h"
#include "xpFormUnit.h"
#include "ProgramMessages.h"
#include "xpUtilUnit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char16_t *const kReport6Caption = u"Сведения о текущей успеваемости";

// The joins from a group to its faculty and education level.
const char *const kGroupJoins =
    " LEFT JOIN cathedras c ON c.idcathedra = gn.idcathedra"
    " LEFT JOIN faculty f ON f.idfaculty = COALESCE(gn.idfaculty, c.faculty)"
    " LEFT JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession"
    " LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id"
    " LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level"
    " LEFT JOIN okin o ON o.name = ps.okin_level";


// Refills from the statement and chooses the key chosen before, when the
// list still holds it; its change handler is not run.
void refillKeepingChoice(TReportFrame &Frame, TcxComboBox *Combo, const QString &Sql)
{
    // Key and index are read before the refill, which may drop both. If "Все", 1, 2, 3 with 3
    // chosen comes back as "Все", 1, 3, the key 3 is found again at index 2. A key that has gone
    // leaves nothing chosen.
    const int before = ChosenKey(Combo);
    const int previousIndex = Combo->currentIndex();
    dataModule().FillComboFromSQL(Combo, Sql, true, false);
    // An index of 0 or more means the list still has its choice and is left alone. Where nothing
    // was chosen before, as on the first fill, the entry with key 0 is taken.
    if (Combo->currentIndex() < 0 && previousIndex >= 0)
        Frame.SetComboIndex(Combo, IndexOfItemId(*Combo, before, -1), true);
    else if (Combo->currentIndex() < 0 && previousIndex < 0)
        Frame.SetComboIndex(Combo, IndexOfItemId(*Combo, 0, -1), true);
}

} // namespace

TReport6Frame::TReport6Frame(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption)
    : TReportFrame(Owner, AReportNumber, ARowNumber, ACaption)
{
    auto *layout = new QVBoxLayout(this);
    lblReportName = NewReportTitle(this, QString::fromUtf16(kReport6Caption));
    layout->addWidget(lblReportName);

    rgViewMode = NewReportRadioGroup(this, QStringLiteral("Вид отображения данных"),
                                     {QStringLiteral("По обучающимся"), QStringLiteral("По группам"),
                                      QStringLiteral("По дисциплинам кафедры"), QStringLiteral("По группам факультета"),
                                      QStringLiteral("По уровню образования")},
                                     5, rgViewModeButtons);
    rgViewMode->setObjectName(QStringLiteral("rgViewMode"));
    // Checked before the signals are connected below, so the mode handler does not run while the
    // lists are still missing.
    rgViewModeButtons->button(4)->setChecked(true);
    layout->addWidget(rgViewMode);

    auto *filters = new QGridLayout;
    edtEducationLevel = NewReportCombo(this, "edtEducationLevel", 260);
    edtEducationLevel->SetReadOnly(true);
    cbSchoolYear = NewReportCombo(this, "cbSchoolYear", 200);
    cbTerms = NewReportCombo(this, "cbTerms", 260);
    cbFaculty = NewReportCombo(this, "cbFaculty", 260);
    cbCathedra = NewReportCombo(this, "cbCathedra", 260);
    cbYear = NewReportCombo(this, "cbYear", 80);
    cbGroup = NewReportCombo(this, "cbGroup", 160);
    const auto caption = [this](const QString &text, QWidget *buddy) { return NewReportCaption(this, text, buddy); };
    filters->addWidget(caption(QStringLiteral("Уровень образования"), edtEducationLevel), 0, 0);
    filters->addWidget(edtEducationLevel, 0, 1);
    filters->addWidget(caption(QStringLiteral("Учебный год"), cbSchoolYear), 0, 2);
    filters->addWidget(cbSchoolYear, 0, 3);

    // rbTerm and rbPeriodDates have the frame as parent, so Qt makes them exclusive; the mode
    // buttons are tied by their own QButtonGroup and do not mix with them.
    rbTerm = new QRadioButton(QStringLiteral("Семестр"), this);
    rbTerm->setObjectName(QStringLiteral("rbTerm"));
    rbTerm->setChecked(true);
    rbPeriodDates = new QRadioButton(QStringLiteral("Период с"), this);
    rbPeriodDates->setObjectName(QStringLiteral("rbPeriodDates"));
    edtDateFrom = new TcxDateEdit(this);
    edtDateFrom->setObjectName(QStringLiteral("edtDateFrom"));
    edtDateTo = new TcxDateEdit(this);
    edtDateTo->setObjectName(QStringLiteral("edtDateTo"));
    filters->addWidget(rbTerm, 1, 0);
    filters->addWidget(cbTerms, 1, 1);
    auto *dates = new QHBoxLayout;
    dates->addWidget(rbPeriodDates);
    dates->addWidget(edtDateFrom);
    dates->addWidget(caption(QStringLiteral("по"), edtDateTo));
    dates->addWidget(edtDateTo);
    dates->addStretch(1);
    filters->addLayout(dates, 1, 2, 1, 2);

    filters->addWidget(caption(QStringLiteral("Факультет"), cbFaculty), 2, 0);
    filters->addWidget(cbFaculty, 2, 1);
    filters->addWidget(caption(QStringLiteral("Курс"), cbYear), 2, 2);
    filters->addWidget(cbYear, 2, 3, Qt::AlignLeft);
    filters->addWidget(caption(QStringLiteral("Кафедра"), cbCathedra), 3, 0);
    filters->addWidget(cbCathedra, 3, 1);
    filters->addWidget(caption(QStringLiteral("Группа"), cbGroup), 3, 2);
    filters->addWidget(cbGroup, 3, 3, Qt::AlignLeft);
    filters->setColumnStretch(4, 1);
    layout->addLayout(filters);

    auto *buttons = new QHBoxLayout;
    btnReload = new QPushButton(QStringLiteral("Обновить"), this);
    btnReload->setObjectName(QStringLiteral("btnReload"));
    btnXLS = new QPushButton(QStringLiteral("Экспорт"), this);
    btnXLS->setObjectName(QStringLiteral("btnXLS"));
    buttons->addWidget(btnReload);
    buttons->addWidget(btnXLS);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    Grid = new TColumnModelGrid(TColumnModelVariant::CurrentProgress, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->NewColumnData = [] { return std::make_unique<TColumnData>(); };
    layout->addWidget(Grid, 1);

    for (QWidget *w : std::initializer_list<QWidget *>{cbFaculty, cbYear, cbGroup})
        w->setEnabled(false);

    connect(btnReload, &QPushButton::clicked, this, [this] { btnReloadClick(); });
    connect(btnXLS, &QPushButton::clicked, this, [this] { btnXLSClick(); });
    connect(rgViewModeButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rgViewModeSelectionChanged();
    });
    // Both period buttons report a change, one with false and one with true. Acting only on true
    // updates the period controls once.
    connect(rbTerm, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rbTermClick();
    });
    connect(rbPeriodDates, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rbPeriodDatesClick();
    });
    // The cathedra and term lists get no handler, since no other list is filtered by them.
    cbSchoolYear->Properties()->setOnChange([this](QObject *) { cbSchoolYearPropertiesChange(); });
    edtEducationLevel->Properties()->setOnChange([this](QObject *) { edtEducationLevelPropertiesChange(); });
    cbFaculty->Properties()->setOnChange([this](QObject *) { cbFacultyPropertiesChange(); });
    cbYear->Properties()->setOnChange([this](QObject *) { cbYearPropertiesChange(); });
}

TReport6Frame::~TReport6Frame()
{
    Grid->ClearGrid();
}

int TReport6Frame::ViewMode() const
{
    return rgViewModeButtons->checkedId();
}

void TReport6Frame::SetViewMode(int Mode)
{
    if (QAbstractButton *button = rgViewModeButtons->button(Mode))
        button->setChecked(true);
}

void TReport6Frame::Init(int AReportNumber)
{
    Grid->SetCellObject(0, 0, QVariant());
    TReportFrame::Init(AReportNumber);
    m_loading = true;
    FillEducationLevels();
    UniversalFilters()->FillFaculties(cbFaculty, true, false);
    UniversalFilters()->FillCathedras(cbCathedra, true, false);
    UniversalFilters()->FillSchoolYears(cbSchoolYear);
    // The school year is chosen before the terms are filled, because its key goes into FillTerms.
    SetComboIndex(cbSchoolYear, IndexOfItemId(*cbSchoolYear, UniversalFilters()->CurrentSchoolYear(), -1), true);
    UniversalFilters()->FillTerms(cbTerms, ChosenKey(cbSchoolYear), true);
    // The default range is one month up to today: opened on 31 March, it begins on the last day of
    // February.
    const QDate today = xp::today();
    // addMonths keeps the day where the month has it, else its last day.
    edtDateFrom->setDate(today.addMonths(-1));
    edtDateTo->setDate(today);
    // The two updates are called directly, since the handlers return early while m_loading is set.
    // The second also fills the course and group lists for the first time, so it must follow the
    // level, faculty and school year.
    UpdatePeriodControls();
    UpdateViewModeControls();
    m_loading = false;
}

void TReport6Frame::UpdatePeriodControls()
{
    cbTerms->setEnabled(rbTerm->isChecked());
    edtDateFrom->setEnabled(rbPeriodDates->isChecked());
    edtDateTo->setEnabled(rbPeriodDates->isChecked());
}

void TReport6Frame::UpdateViewModeControls()
{
    const int mode = ViewMode();
    // Mode 4 goes by the education level and closes all four lists, mode 2 is the only one that
    // uses the cathedra, and modes 0 and 2 go down to the group. A change from 0 to 1 keeps the
    // faculty and sets the group back to key 0.
    const bool faculty = mode != 4;
    const bool cathedra = mode == 2;
    const bool course = mode != 4;
    const bool group = mode == 0 || mode == 2;
    // A closed list goes back to key 0; otherwise a choice the user can no longer reach would
    // still be sent to the server function and narrow the refills.
    const auto reset = [this](TcxComboBox *combo, bool enabled) {
        if (!enabled)
            SetComboIndex(combo, IndexOfItemId(*combo, 0, -1), true);
    };
    reset(cbFaculty, faculty);
    reset(cbCathedra, cathedra);
    reset(cbYear, course);
    reset(cbGroup, group);
    cbFaculty->setEnabled(faculty);
    cbCathedra->setEnabled(cathedra);
    cbYear->setEnabled(course);
    cbGroup->setEnabled(group);
    // These follow the resets, since both statements read the choices. The courses come first,
    // because the group list is filtered by the course.
    FillCourses();
    FillGroups();
}

void TReport6Frame::FillEducationLevels()
{
    // The joins give a row for each matching study direction, and GROUP BY folds them, so a level
    // with five such directions is listed once. A level without a direction whose dir_state is set
    // drops out.
    dataModule().FillComboFromSQL(edtEducationLevel,
                                  QStringLiteral("SELECT o.idokin, o.name FROM okin o JOIN preparation_structure ps ON "
                                                 "ps.okin_level = o.name JOIN edu_direction ed ON ed.program_level = "
                                                 "ps.ps_id WHERE ed.dir_state GROUP BY o.idokin ORDER BY o.name"),
                                  false, false);
    SetComboIndex(edtEducationLevel, edtEducationLevel->count() > 0 ? 0 : -1, true);
}

void TReport6Frame::FillCourses()
{
    // The course serves as both key and text, hence vgt.kurs twice. The left joins keep a group
    // without faculty or level in the result while that filter is 0. COALESCE turns its missing id
    // into 0, which does not match a chosen key such as 3.
    refillKeepingChoice(*this, cbYear,
                        xp::format(QStringLiteral("SELECT vgt.kurs, vgt.kurs FROM vw_group_terms vgt JOIN groupname gn "
                                                  "ON gn.gid = vgt.gid")
                                       + QLatin1String(kGroupJoins)
                                       + QStringLiteral(" WHERE vgt.school_year = %0:d AND (COALESCE(f.idfaculty, 0) = "
                                                        "%1:d OR %1:d = 0) AND (COALESCE(o.idokin, 0) = %2:d OR %2:d = "
                                                        "0) GROUP BY vgt.kurs ORDER BY vgt.kurs"),
                                   {ChosenKey(cbSchoolYear), ChosenKey(cbFaculty), ChosenKey(edtEducationLevel)}));
}

void TReport6Frame::FillGroups()
{
    // GROUP BY leaves one entry for a group that vw_group_terms holds several times in the school
    // year. The cathedra is not a filter here, so in mode 2 it does not shorten the list.
    refillKeepingChoice(*this, cbGroup,
                        xp::format(QStringLiteral("SELECT gn.gid, gn.name FROM groupname gn JOIN vw_group_terms vgt ON "
                                                  "vgt.gid = gn.gid AND vgt.school_year = %0:d")
                                       + QLatin1String(kGroupJoins)
                                       + QStringLiteral(" WHERE gn.cid = -1 AND (COALESCE(f.idfaculty, 0) = %1:d OR "
                                                        "%1:d = 0) AND (COALESCE(o.idokin, 0) = %2:d OR %2:d = 0) AND "
                                                        "(vgt.kurs = %3:d OR %3:d = 0) GROUP BY gn.gid ORDER BY "
                                                        "gn.name"),
                                   {ChosenKey(cbSchoolYear), ChosenKey(cbFaculty), ChosenKey(edtEducationLevel),
                                    ChosenKey(cbYear)}));
}

bool TReport6Frame::CanShowReport()
{
    // Returns false after the message, so that a check can warn, move the focus and leave in one
    // return statement.
    const auto fail = [](const QString &text, QWidget *focus) {
        program_messages::Warning(text);
        if (focus)
            focus->setFocus();
        return false;
    };
    // Level and school year are required in every mode, also with a date range, where the year
    // only narrows the lists.
    if (ChosenKey(edtEducationLevel) <= 0)
        return fail(QStringLiteral("Выберите уровень образования."), edtEducationLevel);
    if (ChosenKey(cbSchoolYear) <= 0)
        return fail(QStringLiteral("Выберите учебный год."), cbSchoolYear);
    if (rbPeriodDates->isChecked()) {
        if (edtDateFrom->IsEmpty() || edtDateTo->IsEmpty() || !edtDateFrom->Date().isValid()
            || !edtDateTo->Date().isValid())
            return fail(QStringLiteral("Укажите период."), edtDateFrom->IsEmpty() ? edtDateFrom : edtDateTo);
        // Only a start after the end is refused; 5 May to 5 May passes as a period of one day.
        if (edtDateFrom->Date() > edtDateTo->Date())
            return fail(QStringLiteral("Дата начала периода не может быть позже даты окончания."), edtDateFrom);
    }
    // Modes 0 to 3 each demand the key of their subject: group, course, cathedra, faculty. Other
    // open lists are optional, so in mode 1 the faculty may stay at "Все". Mode 4 reaches default,
    // since its level has been checked above.
    switch (ViewMode()) {
    case 0:
        if (ChosenKey(cbGroup) == 0)
            return fail(QStringLiteral("Выберите группу."), cbGroup);
        break;
    case 1:
        if (ChosenKey(cbYear) == 0)
            return fail(QStringLiteral("Выберите курс."), cbYear);
        break;
    case 2:
        if (ChosenKey(cbCathedra) == 0)
            return fail(QStringLiteral("Выберите кафедру."), cbCathedra);
        break;
    case 3:
        if (ChosenKey(cbFaculty) == 0)
            return fail(QStringLiteral("Выберите факультет."), cbFaculty);
        break;
    default:
        break;
    }
    return true;
}

void TReport6Frame::RefreshData()
{
    // A named local lasts until RefreshData returns or throws; an unnamed object would end on this
    // line.
    const TReportLoading loading(Indicator);
    QString from;
    QString to;
    if (rbPeriodDates->isChecked()) {
        from = SqlDateLiteral(edtDateFrom->Date());
        to = SqlDateLiteral(edtDateTo->Date());
    } else {
        TDateTime start = 0;
        TDateTime end = 0;
        QString title;
        const int term = ChosenKey(cbTerms);
        // Without a term the period is that of the whole school year: term 12 passes 12 and flag
        // 1, no term passes 0 and flag 0. The title is needed for the call but not used
        // afterwards.
        GetReportPeriod(start, end, title, ChosenKey(cbSchoolYear), term, 0, term > 0 ? 1 : 0, QString());
        from = SqlDateLiteral(start);
        to = SqlDateLiteral(end);
    }
    // The school year is no argument: it reaches the function only through from and to, and not at
    // all with a date range. Both dates go in as ready literals, so the template puts no quotes
    // around them. The cathedra stands before the faculty, and the order must match the function's
    // parameters.
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("SELECT xp_fill_report_6(%0:d, %1:d, %2:d, %3:d, %4:d, %5:d, %6:s, %7:s);"),
                   {ViewMode(), ChosenKey(edtEducationLevel), ChosenKey(cbCathedra), ChosenKey(cbFaculty),
                    ChosenKey(cbYear), ChosenKey(cbGroup), from, to}));
    Grid->LoadGrid(QStringLiteral("tmp_report_6"), QStringLiteral("tmp_report_6_columns"));
}

void TReport6Frame::btnReloadClick()
{
    if (!CanShowReport())
        return;
    // RefreshData lets its errors pass. They are caught here because this runs from a button's
    // signal, and an exception must not travel through Qt's event loop.
    try {
        RefreshData();
    } catch (const std::exception &e) {
        TxpForm::HandleApplicationException(this, e);
    }
}

void TReport6Frame::btnXLSClick()
{
    ExportGridThroughDialog(Grid, this);
}

void TReport6Frame::rgViewModeSelectionChanged()
{
    if (!m_loading)
        UpdateViewModeControls();
}

void TReport6Frame::rbTermClick()
{
    if (!m_loading)
        UpdatePeriodControls();
}

void TReport6Frame::rbPeriodDatesClick()
{
    if (!m_loading)
        UpdatePeriodControls();
}

void TReport6Frame::cbSchoolYearPropertiesChange()
{
    if (m_loading)
        return;
    UniversalFilters()->FillTerms(cbTerms, ChosenKey(cbSchoolYear), true);
    FillCourses();
    FillGroups();
}

void TReport6Frame::edtEducationLevelPropertiesChange()
{
    if (m_loading)
        return;
    // The course stays chosen if the refilled list still holds it, and FillGroups then filters by
    // whatever course is left.
    FillCourses();
    FillGroups();
}

void TReport6Frame::cbFacultyPropertiesChange()
{
    if (m_loading)
        return;
    FillCourses();
    FillGroups();
}

void TReport6Frame::cbYearPropertiesChange()
{
    // The course list does not depend on its own choice, so only the groups are refilled.
    if (!m_loading)
        FillGroups();
}

void RegisterReport6Frame()
{
    // Passes the class and not a frame. The caption is the constant the constructor shows as
    // title, so both texts change together.
    TReportSystem::RegisterReport(QString::fromUtf16(kReport6Caption), 6, TReportFrameClass::of<TReport6Frame>());
}
