/*
 * Lists the curricula in a grid under four filters and starts the work on the current or the
 * marked rows. The combos feed GetSQL, which builds the list query; the current row then gives the
 * curriculum id, and its _is_new column helps to decide whether a plan may be edited. An editable
 * plan is opened under a record lock on the curriculum row, which a scope guard gives back when
 * the window closes; without the lock the plan opens for viewing. The process plan also needs the
 * current format version and offers an upgrade first. Two other plans and the analysis are created
 * by name through the module shell, so they open only where it has those forms.
 */
#include "xpCurriculumLookFormUnit.h"
#include "WindowRun.h"

#include "AdvGlowButton.h"
#include "CurriculumFormat.h"
#include "DBGridEh.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "TableEventsCatalogue.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpCurrDetailFormUnit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// One function shared by all instances of the form, built on first use. It stays empty until
// SetPlanShower fills it, and btCopyPeriodsClick tests for that before calling it.
TxpCurriculumLookForm::TPlanShower &curriculumListPlanShower()
{
    static TxpCurriculumLookForm::TPlanShower shower;
    return shower;
}


// The status fragment of each item of cbState, by the item's own status.
const char *const CurriculumListStateFragments[] = {
    " AND (1 = 1) ",                                                 // "Все"
    " AND c.confirm_date IS NULL ",                                  // "Новый"
    " AND c.confirm_date IS NOT NULL and c.close_date IS NULL ",     // "Утвержден"
    " AND c.close_date IS NOT NULL ",                                // "Закрыт"
};

// The text ends inside its WHERE clause, so whatever GetSQL appends next must begin with AND. Each
// filter is written as "column = key OR key = 0", which makes key 0 mean no filter. The intake
// years are joined with LEFT JOIN, so a curriculum without any intake year is still listed when no
// year is chosen. Groups count only while their graduation year is unset or its school year has
// not ended.
const char *const CurriculumListBaseSql =
    "SELECT c.idcurriculum, c.cname AS \"Название\", m.shortname AS \"Воен.специальн.\", q.d_num AS \"РУП\", "
    "e.dir_reg_num AS \"ФГОС\", "
    "CASE WHEN ps.education_level = 3 THEN '' ELSE e.\"Gen_GOS\" END AS \"Поколение\", "
    "(SELECT count(*) FROM groupname g WHERE g.f_militaryprofession = m.mpid "
    "AND g.syid IN (SELECT sc.syid FROM studyyears2curriculum sc WHERE sc.idcurriculum = c.idcurriculum) "
    "AND (COALESCE(g.yeargraduation, 0) = 0 OR g.yeargraduation NOT IN "
    "(SELECT sy.xp_key FROM school_year sy WHERE sy.enddate < current_date))) AS \"Колич.групп\", "
    "max(fl.faculties) AS \"Факультет\", "
    "COALESCE(NULLIF(ps.abbreviation, ''), ps.name) AS \"Уровень образования\", "
    "COALESCE(c.lazarus_version::text, '-') AS \"Версия\", "
    "CASE WHEN c.close_date IS NOT NULL THEN 'Закрыт' WHEN c.confirm_date IS NOT NULL THEN 'Утвержден' "
    "ELSE 'Новый' END AS \"Статус\", "
    "(c.confirm_date IS NULL) AS _is_new "
    "FROM curriculum c "
    "JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id "
    "JOIN militaryprofession m ON q.mpid = m.mpid "
    "LEFT JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id "
    "LEFT JOIN preparation_structure ps ON ps.ps_id=e.program_level "
    "LEFT JOIN education_levels lvl ON lvl.ideducationlevel=ps.education_level "
    "LEFT JOIN (SELECT lcm.f_militaryprofession AS mpid, string_agg(DISTINCT f.faculty, ', ') AS faculties "
    "FROM l_cath_milprof lcm JOIN cathedras ca ON ca.idcathedra = lcm.f_cathedras "
    "JOIN faculty f ON f.idfaculty = ca.faculty GROUP BY lcm.f_militaryprofession) fl ON fl.mpid = m.mpid "
    "LEFT JOIN StudyYears2curriculum s2 ON s2.idcurriculum = c.idcurriculum "
    "WHERE (s2.syid = %0:d OR %0:d = 0) AND (m.mpid = %1:d OR %1:d = 0) "
    "AND (lvl.ideducationlevel = %2:d OR %2:d = 0) ";

// Joining the intake years yields one row per year of a curriculum, and the grouping folds them
// back into one. confirm_date is selected without being grouped, which PostgreSQL accepts only
// because idcurriculum determines it as the primary key. The faculties are not grouped either and
// are therefore wrapped in max().
const char *const CurriculumListGroupBy =
    "GROUP BY c.idcurriculum, c.cname, m.shortname, m.mpid, lvl.ideducationlevel, ps.name, ps.abbreviation, "
    "e.\"Gen_GOS\", e.dir_reg_num, q.d_num, c.open_date, c.close_date, c.lazarus_version, ps.education_level "
    "ORDER BY c.cname";

// The fallback 0 is the value the list query reads as "no filter", so a combo without a selection
// does not narrow the list.
int curriculumListKey(const QComboBox *Combo)
{
    return int(GetSelectedKey(Combo, 0));
}

QString curriculumListString(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text;
}

} // namespace

// The base is built in its deferred form and finished by FinishLookCreate once the filters exist.
// That order matters because GetSQL reads the combos without checking them for null.
TxpCurriculumLookForm::TxpCurriculumLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpCurriculumLookForm"));
    setWindowTitle(QStringLiteral("Учебные планы"));
    buildFilters();
    FinishLookCreate();
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Учебные планы");
    // The new intake year and the analysis take the marked rows.
    DataGrid->setMultiSelect(true);
    // Until this is set, the level combo's change handler does nothing, so changes made during
    // construction do not run a query for the specialities.
    m_built = true;
}

TxpCurriculumLookForm::~TxpCurriculumLookForm() = default;

// Creates the filter row, the button row and the rollback menu item, and places both rows above
// what the client area already holds. Clicks and menu actions run through Guard with a handler
// name.
void TxpCurriculumLookForm::buildFilters()
{
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *grid = new QGridLayout(top);
    grid->setContentsMargins(8, 4, 8, 4);
    auto combo = [top](const char *Name) {
        auto *c = new TcxComboBox(top);
        c->setObjectName(QLatin1String(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        return c;
    };
    auto label = [top](const char *Name, const QString &Caption) {
        auto *l = new QLabel(Caption, top);
        l->setObjectName(QLatin1String(Name));
        return l;
    };
    lbStudyYears = label("lbStudyYears", QStringLiteral("Год набора"));
    cbStudyYears = combo("cbStudyYears");
    lbSpec = label("lbSpec", QStringLiteral("Военная специальность"));
    cxCbxSpec = combo("cxCbxSpec");
    lbLevel = label("lbLevel", QStringLiteral("Уровень"));
    cbLevel = combo("cbLevel");
    lbState = label("lbState", QStringLiteral("Статус"));
    cbState = combo("cbState");
    // The order of these items must match CurriculumListStateFragments, because GetSQL uses the
    // item's index to pick the fragment. A new status needs an entry at the same place in both.
    cbState->addItems({QStringLiteral("Все"), QStringLiteral("Новый"), QStringLiteral("Утвержден"), QStringLiteral("Закрыт")});
    // Index 2 is "Утвержден", so the list opens on approved curricula that are not closed.
    cbState->setCurrentIndex(2);
    QLabel *labels[] = {lbStudyYears, lbSpec, lbLevel, lbState};
    // Parallel to the labels array: the same index gives a combo its caption, its buddy and its
    // grid column. Reorder both together.
    TcxComboBox *combos[] = {cbStudyYears, cxCbxSpec, cbLevel, cbState};
    for (int i = 0; i < 4; ++i) {
        labels[i]->setBuddy(combos[i]);
        grid->addWidget(labels[i], 0, i);
        grid->addWidget(combos[i], 1, i);
        combos[i]->loaded();
    }

    auto *buttons = new QWidget(ClientArea());
    buttons->setObjectName(QStringLiteral("ButtonsPanel"));
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(8, 0, 8, 4);
    // Builds a button and adds it to the row at once, so the order of the calls below is the order
    // on screen. The handler name passed to Guard is the object name plus "Click", for example
    // "PrintButtonClick".
    auto button = [this, buttons, row](const char *Name, const QString &Caption, void (TxpCurriculumLookForm::*Handler)()) {
        auto *b = new TAdvGlowButton(buttons);
        b->setObjectName(QLatin1String(Name));
        b->setCaption(Caption);
        row->addWidget(b);
        const QString label = QLatin1String(Name) + QStringLiteral("Click");
        connect(b, &QAbstractButton::clicked, this, [this, label, Handler] { Guard(label, [this, Handler] { (this->*Handler)(); }); });
        return b;
    };
    RefreshButton = button("RefreshButton", QStringLiteral("Обновить"), &TxpCurriculumLookForm::RefreshButtonClick);
    FillNextYearButton = button("FillNextYearButton", QString(), &TxpCurriculumLookForm::FillNextYearButtonClick);
    lbFillNextYear = new QLabel(QStringLiteral("Заполнить новый год набора"), buttons);
    lbFillNextYear->setObjectName(QStringLiteral("lbFillNextYear"));
    row->addWidget(lbFillNextYear);
    AnalyzeButton = button("AnalyzeButton", QStringLiteral("Анализ УП"), &TxpCurriculumLookForm::AnalyzeButtonClick);
    btCopyPeriods = button("btCopyPeriods", QStringLiteral("III. План уч.процесса"), &TxpCurriculumLookForm::btCopyPeriodsClick);
    TSU_AdvGlowButton = button("TSU_AdvGlowButton", QStringLiteral("V. План ТСУ"), &TxpCurriculumLookForm::TSU_AdvGlowButtonClick);
    OVP_AdvGlowButton = button("OVP_AdvGlowButton", QStringLiteral("План ОВП"), &TxpCurriculumLookForm::OVP_AdvGlowButtonClick);
    PrintButton = button("PrintButton", QStringLiteral("Печать"), &TxpCurriculumLookForm::PrintButtonClick);
    OVP_AdvGlowButton1 = button("OVP_AdvGlowButton1", QStringLiteral("Контроль УП"), &TxpCurriculumLookForm::OVP_AdvGlowButton1Click);
    // Its handler is given in FormCreate.
    btnOpenQDemand = new TAdvGlowButton(buttons);
    btnOpenQDemand->setObjectName(QStringLiteral("btnOpenQDemand"));
    btnOpenQDemand->setCaption(QStringLiteral("Открыть РУП"));
    row->addWidget(btnOpenQDemand);
    row->addStretch(1);

    // Inserting at 0 and then at 1 puts the filters on top, the buttons under them and the
    // existing content below. If the client area has no box layout, neither panel is put into one.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout())) {
        root->insertWidget(0, top);
        root->insertWidget(1, buttons);
    }

    GridPopupMenu = new QMenu(this);
    GridPopupMenu->setObjectName(QStringLiteral("GridPopupMenu"));
    MenuItem1 = new QAction(QStringLiteral("Откат к предыдущей версии"), this);
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    GridPopupMenu->addAction(MenuItem1);
    connect(GridPopupMenu, &QMenu::aboutToShow, this, [this] { Guard(QStringLiteral("GridPopupMenuPopup"), [this] { GridPopupMenuPopup(); }); });
    connect(MenuItem1, &QAction::triggered, this, [this] { Guard(QStringLiteral("MenuItem1Click"), [this] { MenuItem1Click(); }); });

    // A locked combo is skipped as well, so code that fills it under its event lock does not
    // trigger a reload of the specialities.
    connect(cbLevel, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (m_built && !cbLevel->EventsLocked())
            Guard(QStringLiteral("cbLevelPropertiesEditValueChanged"), [this] { cbLevelPropertiesEditValueChanged(); });
    });
}

void TxpCurriculumLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    // The button shows only a picture; the label beside it names the command.
    if (QStyle *style = FillNextYearButton->style())
        FillNextYearButton->setPicture(style->standardIcon(QStyle::SP_FileDialogNewFolder).pixmap(16, 16));
    connect(btnOpenQDemand, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("OpenQualifDemand"), [this] { OpenQualifDemand(); }); });
}

// Runs on each show, so the level and the intake year go back to their first item, while the
// status keeps its last choice.
void TxpCurriculumLookForm::FormShow()
{
    TxpLookForm::FormShow();
    TxpDataModule &dm = dataModule();
    dm.FillComboFromSQL(cbLevel,
                        QStringLiteral("SELECT ideducationlevel, CASE ideducationlevel WHEN 1 THEN 'ВО' WHEN 2 THEN 'СПО' WHEN 3 "
                                       "THEN 'ДПО' END as shortname FROM education_levels WHERE ideducationlevel IN (1,2,3) "
                                       "ORDER BY ideducationlevel"),
                        true, false);
    dm.FillComboFromSQL(cbStudyYears,
                        QStringLiteral("select syid, name from StudyYears order by For_Sorted_With_Numder4(name) desc"), true,
                        false);
    // Selecting "all" of the level fills the specialities as a level change does.
    if (cbLevel->count() > 0)
        cbLevel->setCurrentIndex(0);
    if (cbStudyYears->count() > 0)
        cbStudyYears->setCurrentIndex(0);
}

// Joins the base query, the status fragment and the grouping, then fills in the keys. With
// speciality 5 and the year left at 0, the conditions become "s2.syid = 0 OR 0 = 0" (always true)
// and "m.mpid = 5 OR 5 = 0" (only that speciality).
void TxpCurriculumLookForm::GetSQL(QString &SQL)
{
    QString text = QString::fromUtf8(CurriculumListBaseSql);
    const int state = cbState->currentIndex();
    // With no status selected the index is -1; no fragment is added and curricula of every status
    // are listed.
    if (state >= 0 && state < int(std::size(CurriculumListStateFragments)))
        text += QString::fromLatin1(CurriculumListStateFragments[state]);
    text += QStringLiteral("\r\n") + QString::fromUtf8(CurriculumListGroupBy);
    // The format runs over the whole joined text, so a percent sign added to any of the three
    // parts would be taken as a placeholder. The arguments are positional: 0 the intake year, 1
    // the speciality, 2 the level.
    SQL = xp::format(text, {curriculumListKey(cbStudyYears), curriculumListKey(cxCbxSpec), curriculumListKey(cbLevel)});
}

void TxpCurriculumLookForm::Refresh()
{
    TxpLookForm::Refresh();
    TxpGridEhDataSourse *source = DataSource();
    if (!source)
        return;
    // The reload rebuilt the popup from scratch: one entry of ours again.
    delete m_qdemandItem.data();
    auto *item = new QAction(QStringLiteral("Открыть РУП"), this);
    item->setObjectName(QStringLiteral("bnQDemand"));
    connect(item, &QAction::triggered, this, [this] { Guard(QStringLiteral("OpenQualifDemand"), [this] { OpenQualifDemand(); }); });
    source->AddPopupItem(item);
    // Kept so that the next Refresh can delete this action; otherwise each reload would leave
    // another one owned by the form.
    m_qdemandItem = item;
    // The rollback is offered only where the institution switched it on.
    if (source->PopupMenu()) {
        // Taken out first in either case: with the option off the item disappears, with it on the
        // item is added again after "Открыть РУП" and not twice.
        source->PopupMenu()->removeAction(MenuItem1);
        if (GetOptionBool(QStringLiteral("ShowRollbackFunctions"), false)) {
            source->AddPopupItem(MenuItem1);
            // Serves as a "connected already" mark. Without it every Refresh would add one more
            // aboutToShow connection, and GridPopupMenuPopup would run several times per opening.
            if (m_rollbackItem.isNull()) {
                m_rollbackItem = MenuItem1;
                connect(source->PopupMenu(), &QMenu::aboutToShow, this,
                        [this] { Guard(QStringLiteral("GridPopupMenuPopup"), [this] { GridPopupMenuPopup(); }); });
            }
        }
    }
}

void TxpCurriculumLookForm::RefreshButtonClick()
{
    Refresh();
}

void TxpCurriculumLookForm::cbLevelPropertiesEditValueChanged()
{
    FillSpecialties(curriculumListKey(cbLevel));
}

// Level 0 makes the condition true for every row, so it lists the specialities of all levels. The
// inner joins still leave out a speciality that has no education direction or preparation
// structure.
void TxpCurriculumLookForm::FillSpecialties(int Level)
{
    dataModule().FillComboFromSQL(
        cxCbxSpec,
        xp::format(QStringLiteral("select mp.mpid, mp.shortname from militaryprofession mp  join edu_direction e on "
                                  "e.edu_direct_id = mp.edu_direct_id   join preparation_structure ps on "
                                  "ps.ps_id=e.program_level where (ps.education_level=%0:d or %0:d=0) order by mp.shortname "),
                   {Level}),
        true, false);
    if (cxCbxSpec->count() > 0)
        cxCbxSpec->setCurrentIndex(0);
}

// Picks the Russian noun form for a number. 1, 21 and 101 take the first form; 11 and 111 end in 1
// but are excluded by the second test, and like 0, 2 or 5 they take the other form.
QString TxpCurriculumLookForm::CurriculaWord(int Count)
{
    return Count % 10 == 1 && Count % 100 != 11 ? QStringLiteral("учебного плана") : QStringLiteral("учебных планов");
}

// The versions are compared as text, so anything but the exact decimal form of
// CurriculumFormatVersion counts as not current, a higher number included.
bool TxpCurriculumLookForm::IsCurrentVersion(int Id)
{
    return curriculumListString(QStringLiteral(" SELECT lazarus_version  FROM curriculum  WHERE idcurriculum = ")
                                + QString::number(Id))
           == QString::number(CurriculumFormatVersion);
}

// False means that the user declined or that UpgradeCurriculum reported failure; the caller must
// then not open the plan.
bool TxpCurriculumLookForm::AskUpgrade(int Id)
{
    if (!ConfirmYesNo(QStringLiteral(
            "Выбранный учебный план был создан в старой версии программы. \r\nВы хотите обновить его до новой версии?")))
        return false;
    return UpgradeCurriculum(Id);
}

// Only a lock conflict is turned into a warning and false. Any other database error leaves as an
// exception for the caller's Guard.
bool TxpCurriculumLookForm::LockCurriculum(int Id)
{
    TqdmConnection *connection = dataModule().qdmConnection();
    try {
        connection->AddLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), Id);
        return true;
    } catch (const QdmDbClientLockException &e) {
        ShowWarning(xp::lockHolderMessage(e, connection));
        return false;
    }
}

void TxpCurriculumLookForm::UnlockCurriculum(int Id)
{
    dataModule().RemoveLock(QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), Id);
}

// Reads the value loaded into the grid, not the database, so it reflects the last reload. The
// boolean may arrive as text in several spellings; an empty or null value counts as not new, which
// leads to viewing rather than editing.
bool TxpCurriculumLookForm::rowIsNew()
{
    const QVariant v = DataGrid->FieldValue(QStringLiteral("_is_new"));
    if (xp::varIsEmptyOrNull(v))
        return false;
    const QString text = v.toString().toLower();
    return text == QLatin1String("true") || text == QLatin1String("t") || text == QLatin1String("1") || text == QLatin1String("-1");
}

// Replaces how the process plan is shown, for every instance of this form. Passing an empty
// function brings back the normal modal window.
void TxpCurriculumLookForm::SetPlanShower(TPlanShower Shower)
{
    curriculumListPlanShower() = std::move(Shower);
}

// Opens the process plan of the current row. The checks run from version to reference lists to
// rights and lock, and each early return happens before anything is locked.
void TxpCurriculumLookForm::btCopyPeriodsClick()
{
    const int id = DataSource()->CurrentID();
    if (id == 0)
        return;
    if (!IsCurrentVersion(id) && !AskUpgrade(id))
        return;
    // The length of study in terms, two per year and one per six months, rounded up. 2 years 10
    // months gives 2 * 2 + 10 / 6.0 = 5.67, so 6 terms. A length given only in weeks counts as 1
    // term, no length at all as 10. If the joins find no row, the sum is 0 and both checks below
    // pass.
    const int terms = xp::sqlInt(xp::format(
        QStringLiteral("SELECT IFNULL(SUM(trmcnt),0) trmcnt FROM ( SELECT ceil(CASE WHEN e.p_mastering_y > 0 THEN "
                       "e.p_mastering_y * 2 + COALESCE(e.p_mastering_m, 0) / 6.0 WHEN e.p_mastering_m > 0 THEN "
                       "e.p_mastering_m / 6.0 WHEN e.p_mastering_w > 0 THEN 1 ELSE 10 END) trmcnt FROM curriculum c "
                       "JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id JOIN militaryprofession m ON m.mpid = q.mpid "
                       "JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id WHERE c.idcurriculum = %d) t"),
        {id}));
    // Two terms make a course, and an odd term opens another one: 6 terms need 3 courses, 7 terms
    // need 4.
    const int years = int(std::ceil(terms * 0.5));
    if (xp::sqlInt(QStringLiteral("SELECT count(*) FROM educationyears WHERE \"number\" > 0")) < years) {
        ShowWarning(xp::format(QStringLiteral("Проверьте справочник \"Справочники\\Курсы\".\r\nДля корректной работы все курсы "
                                              "(1..%d) должны быть указаны..."),
                               {years}));
        return;
    }
    if (xp::sqlInt(QStringLiteral("SELECT count(*) FROM termslist WHERE STRTOINT(\"number\") > 0")) < terms) {
        ShowWarning(xp::format(QStringLiteral("Проверьте справочник \"Справочники\\Список семестров\".\r\nДля корректной работы "
                                              "все семестры (1..%d) должны быть указаны..."),
                               {terms}));
        return;
    }
    auto form = std::make_unique<TxpCurrDetailForm>();
    form->CurriculumId = id;
    // The rights first: a plan only viewed (read rights, or approved) takes no lock.
    form->SetAccess();
    const bool editable = !form->ReadOnly && rowIsNew();
    // The short circuit keeps a plan that is only viewed from asking for a lock, so it neither
    // blocks a colleague nor brings up the lock warning.
    const bool locked = editable && LockCurriculum(id);
    // Sent whatever happens from here on; the service ignores a lock this
    // client does not hold.
    auto release = qScopeGuard([this, id] { UnlockCurriculum(id); });
    // A failed lock does not stop the opening; the plan is still shown, but for viewing.
    form->ViewOnly = !locked;
    std::unique_ptr<TqdmQuery> header = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT c.cname, e.\"Gen_GOS\", e.dir_reg_num || ' от ' || to_char(e.dir_reg_date, 'DD.MM.YYYY') AS "
                       "\"GOS\", q.d_num || ' от ' || to_char(q.d_date, 'DD.MM.YYYY') AS \"KT\", "
                       "COALESCE(pc.name = 'Адъюнкт' AND ps.education_level = 1 AND e.\"Gen_GOS\" = '3++', false) AS "
                       "is_adjunct FROM curriculum c JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id "
                       "JOIN militaryprofession m ON m.mpid = q.mpid LEFT JOIN edu_direction e ON e.edu_direct_id = "
                       "m.edu_direct_id LEFT JOIN preparation_structure ps ON ps.ps_id = e.program_level "
                       "LEFT JOIN prep_struc_category pc ON pc.cid = ps.listener_category WHERE c.idcurriculum = %d"),
        {id}));
    QString cname, gos, kt;
    if (header && !header->Eof()) {
        auto text = [&header](const char *Name) {
            TField *f = header->FindField(QString::fromLatin1(Name));
            return f ? f->AsString() : QString();
        };
        cname = text("cname");
        gos = text("GOS");
        kt = text("KT");
        form->StandardGeneration = text("Gen_GOS").trimmed();
        form->CurriculumName = cname;
        TField *adjunct = header->FindField(u"is_adjunct");
        form->IsAdjunct = adjunct && adjunct->AsBoolean();
    }
    form->setWindowTitle(form->windowTitle() + QStringLiteral(" ") + QStringLiteral("(") + cname + QStringLiteral(", ")
                         + QStringLiteral("ФГОС: ") + gos + QStringLiteral(", ") + kt + QStringLiteral(")"));
    // Called before LoadPlan, so that whatever the database function changes is there when the
    // plan is loaded. It runs for a plan opened for viewing too.
    dataModule().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_new2(") + QString::number(id) + QStringLiteral("); "));
    form->LoadPlan();
    if (curriculumListPlanShower())
        curriculumListPlanShower()(*form);
    else
        form->ShowModal();
}

// Common path of the plans created by name through the module shell. The form receives its key,
// standard generation, caption suffix and access mode in the request, and the form name is checked
// before the lock is taken.
void TxpCurriculumLookForm::openRegisteredPlan(const QString &Name, const QString &FillFunction)
{
    const int id = DataSource()->CurrentID();
    if (id == 0)
        return;
    xp::TModuleShell *shell = xp::moduleShell();
    if (!shell || !shell->HasForm(Name)) {
        ShowWarning(xp::moduleNotAvailableText(Name));
        return;
    }
    const bool locked = LockCurriculum(id);
    auto release = qScopeGuard([this, id] { UnlockCurriculum(id); });
    // Here the lock is tried for every curriculum, approved ones included, and the status is
    // looked at afterwards. Editing needs both the lock and a new curriculum.
    const bool viewOnly = !locked || !rowIsNew();
    // The max() calls make this an aggregate without grouping, so it returns exactly one row even
    // when the curriculum is not found; the fields are then null.
    std::unique_ptr<TqdmQuery> header = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT max(e.\"Gen_GOS\") AS \"Gen_GOS\", max(e.dir_reg_num || ' от ' || to_char(e.dir_reg_date, "
                       "'DD.MM.YYYY')) AS \"GOS\", max(q.d_num || ' от ' || to_char(q.d_date, 'DD.MM.YYYY')) AS \"KT\" "
                       "FROM curriculum c JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id JOIN militaryprofession m "
                       "ON m.mpid = q.mpid LEFT JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id "
                       "WHERE c.idcurriculum = %d"),
        {id}));
    QString generation, gos, kt;
    if (header && !header->Eof()) {
        generation = header->FieldByName(u"Gen_GOS")->AsString();
        gos = header->FieldByName(u"GOS")->AsString();
        kt = header->FieldByName(u"KT")->AsString();
    }
    xp::TFormRequest request;
    request.Name = Name;
    // No owner is given because the unique_ptr below deletes the form; a parent as well would mean
    // two owners.
    request.Owner = nullptr;
    request.TableName = QStringLiteral("curriculum");
    request.KeyField = QStringLiteral("idcurriculum");
    request.KeyValue = id;
    request.Kind = generation;
    request.Caption = QStringLiteral(" (ФГОС: ") + gos + QStringLiteral(" КТ: ") + kt + QStringLiteral(")");
    request.ParamText = viewOnly ? QStringLiteral("readonly") : QString();
    dataModule().ExecuteSQL(QStringLiteral("select ") + FillFunction + QStringLiteral("(") + QString::number(id)
                            + QStringLiteral("); "));
    std::unique_ptr<QWidget> form(shell->CreateForm(request));
    // A created widget that is not a TxpForm is not shown; it is deleted on return and the lock is
    // released.
    if (auto *dialog = qobject_cast<TxpForm *>(form.get()))
        dialog->ShowModal();
}

void TxpCurriculumLookForm::TSU_AdvGlowButtonClick()
{
    openRegisteredPlan(QStringLiteral("TxpCurrDetailTSUForm"), QStringLiteral("xp_fill_curriculum_tsu_new"));
}

void TxpCurriculumLookForm::OVP_AdvGlowButtonClick()
{
    openRegisteredPlan(QStringLiteral("TxpCurrDetailOVPForm"), QStringLiteral("xp_fill_curriculum_ovp"));
}

// Analyses the marked rows, or all keys the data source lists when none is marked.
void TxpCurriculumLookForm::AnalyzeButtonClick()
{
    const QString name = QStringLiteral("TxpCurriculumAnalyzeForm");
    xp::TModuleShell *shell = xp::moduleShell();
    if (!shell || !shell->HasForm(name)) {
        ShowWarning(xp::moduleNotAvailableText(name));
        return;
    }
    TxpGridEhDataSourse *source = DataSource();
    QString ids;
    if (DataGrid->markedCount() > 0) {
        source->SelectedIDs(ids);
    } else {
        QStringList keys;
        source->KeyLists(keys, 0, false);
        ids = keys.join(QLatin1Char(','));
    }
    xp::TFormRequest request;
    request.Name = name;
    request.Ids = xp::SafeKeyList(ids);
    // This pointer deletes the window when the method ends, so the wait at the end is needed to
    // keep the modeless window alive after show().
    std::unique_ptr<QWidget> form(shell->CreateForm(request));
    if (!form)
        return;
    form->show();
    // Modeless, but the list waits until the window is hidden.
    xp::runWhileShown(form.get());
}

// Reached both from the button and from the popup item that Refresh adds. It opens the
// requirements record the curriculum refers to, with "readonly" as its parameter.
void TxpCurriculumLookForm::OpenQualifDemand()
{
    const int id = DataSource()->CurrentID();
    if (id == 0)
        return;
    const int demand = xp::sqlInt(xp::format(QStringLiteral("SELECT qd.q_demand_id   FROM qualif_demands qd   JOIN "
                                                                   "curriculum c ON qd.q_demand_id = c.q_demand_id  WHERE "
                                                                   "c.idcurriculum = %d "),
                                                    {id}));
    TxpEditFormRef form =
        CreateEditForm(QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id"), this, QStringLiteral("readonly"), demand);
    if (!form)
        return;
    // Each tab widget in the form is searched by the visible caption, so renaming that tab would
    // leave the form on whatever page it opens with.
    for (QTabWidget *pages : form->findChildren<QTabWidget *>())
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == QStringLiteral("Главная"))
                pages->setCurrentIndex(i);
    form->SetParamText(QStringLiteral("readonly"));
    form->ShowModal();
}

// Links the marked curricula to the newest intake year and reports how many links were added.
void TxpCurriculumLookForm::FillNextYearButtonClick()
{
    TxpGridEhDataSourse *source = DataSource();
    if (source->SelectedCount() == 0) {
        ShowWarning(QStringLiteral("Для заполнения не выбран ни один учебный план!"));
        return;
    }
    QString ids;
    source->SelectedIDs(ids);
    // The newest year is the one whose school year begins last, not the one with the highest id.
    // An intake year without a school year is left out by the inner join.
    const QString newest = QStringLiteral(
        "(select sy.syid from StudyYears sy join school_year s ON sy.school_year=s.xp_key order by s.begDate desc limit 1)");
    // Only the links still missing; nothing when there is no intake year.
    const int count = xp::sqlInt(xp::format(
        QStringLiteral("with rws AS (insert into studyyears2curriculum (syid, idcurriculum) select %0:s, c.idcurriculum "
                       "from curriculum c where c.idcurriculum = any(array[%1:s]::integer[]) and %0:s is not null "
                       "and not exists (select 1 from studyyears2curriculum x where x.idcurriculum = c.idcurriculum "
                       "and x.syid = %0:s) returning 1) select count(*) from rws"),
        {newest, xp::SafeKeyList(ids)}));
    ShowInformation(xp::format(QStringLiteral("Заполнен новый год набора для %0:d %1:s."), {count, CurriculaWord(count)}));
}

// The option and the version are read again at each opening, so the item follows the row that is
// current at that moment.
void TxpCurriculumLookForm::GridPopupMenuPopup()
{
    if (!GetOptionBool(QStringLiteral("ShowRollbackFunctions"), false)) {
        MenuItem1->setVisible(false);
        return;
    }
    MenuItem1->setVisible(true);
    const int id = DataSource()->CurrentID();
    // A missing curriculum and a null version both read as 0 here, so the item is enabled only
    // when the stored version equals the current format.
    MenuItem1->setEnabled(xp::sqlInt(QStringLiteral("SELECT COALESCE((SELECT lazarus_version FROM curriculum WHERE "
                                                           "idcurriculum = ")
                                            + QString::number(id) + QStringLiteral("),0)"))
                          == CurriculumFormatVersion);
}

// Rolling back only clears the version number; no plan rows are changed here. It requires rows in
// curriculum_detail, which stand for the earlier version, and otherwise reports that none was
// found. A cleared version shows as "-" in the list.
void TxpCurriculumLookForm::MenuItem1Click()
{
    const int id = DataSource()->CurrentID();
    if (!ConfirmYesNo(QStringLiteral("Вы уверены, что хотите откатить изменения к предыдущей версии?")))
        return;
    if (curriculumListString(QStringLiteral(" SELECT COUNT(*) FROM curriculum_detail WHERE idcurriculum = ") + QString::number(id))
        != QLatin1String("0"))
        dataModule().ExecuteSQL(QStringLiteral(" UPDATE curriculum SET lazarus_version = NULL WHERE idcurriculum = ")
                                + QString::number(id));
    else
        ShowErrorReport(QStringLiteral("Предыдущая версия не найдена!"));
}

// The table name and key field are set after construction, so the constructor must not depend on
// them.
TxpCurriculumLookForm *CreateCurriculumLookForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *form = new TxpCurriculumLookForm(Owner);
    form->SetTableName(TableName);
    form->SetKeyField(KeyField);
    return form;
}
