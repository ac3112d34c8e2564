/*
 * Builds the filter row above the inherited list and keeps its boxes dependent on each other: a
 * new year refills the courses, a course the groups, a group the disciplines. The refills are
 * silent, so a rule calls the next one itself where no change event would come. Keys are stored as
 * item data and read back through FilterKey, where 0 stands for no choice. Of the four filters
 * only the group and the discipline reach the list's SQL and the parameters of a new record; the
 * year and the course act by narrowing the groups. The same two keys decide whether the add button
 * is enabled.
 */
#include "xpSubGroupsLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The curriculum of a group: its study-years set and the qualification
// demand of its military profession.
const char *const SglCurriculumChain =
    "FROM groupname gn\r\n"
    "JOIN qualif_demands qd ON qd.mpid = gn.f_militaryprofession\r\n"
    "JOIN studyyears2curriculum s2c ON s2c.syid = gn.syid\r\n"
    "JOIN curriculum clm ON clm.idcurriculum = s2c.idcurriculum AND clm.q_demand_id = qd.q_demand_id\r\n";

// Chooses the item; a list already on it runs its change rule all the same.
void sglChoose(TcxComboBox *Filter, int Index, const std::function<void()> &Rule)
{
    // A silent refill can leave the box on the very index wanted, and a combo box signals only a
    // change of index. Without the direct call the dependent lists would keep the items of the
    // former choice.
    if (Filter->currentIndex() == Index)
        Rule();
    else
        Filter->setCurrentIndex(Index);
}

// Filled silently: the filter's own rule runs on a choice only.
void sglFill(TcxComboBox *Filter, const QString &Sql, bool WithAll)
{
    Filter->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(Filter, Sql, WithAll, false);
    Filter->SetEventsLocked(false, false);
}

} // namespace

TxpSubGroupsLookForm::TxpSubGroupsLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    // The base is created in its deferred mode, so the filters exist before FinishLookCreate
    // completes the creation.
    buildUi();
    FinishLookCreate();
}

void TxpSubGroupsLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpSubGroupsLookForm"));
    setWindowTitle(QStringLiteral("Подгруппы"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    // Writes the new label and box through the references, so each call below sets two fields of
    // the form. The order of the calls is the order on the panel.
    auto filter = [&](QLabel *&Label, const char *LabelName, const QString &Caption, TcxComboBox *&Box, const char *Name) {
        Label = new QLabel(Caption, top);
        Label->setObjectName(QString::fromLatin1(LabelName));
        Box = new TcxComboBox(top);
        Box->setObjectName(QString::fromLatin1(Name));
        Box->setStyle(TComboBoxStyle::csDropDownList);
        Box->setMinimumWidth(140);
        Box->loaded();
        Label->setBuddy(Box);
        row->addWidget(Label);
        row->addWidget(Box);
    };
    filter(Label1, "Label1", QStringLiteral("Учебный год"), cbYear, "cbYear");
    filter(Label2, "Label2", QStringLiteral("Курс"), cbKurs, "cbKurs");
    filter(Label3, "Label3", QStringLiteral("Группа"), ClassEdit, "ClassEdit");
    filter(Label4, "Label4", QStringLiteral("Дисциплина"), CourseEdit, "CourseEdit");
    RefreshButton = new TAdvGlowButton(top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setCaption(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    // Index 0 puts the panel above what the client area already holds. The cast gives null for a
    // layout of another kind, and the panel is then not inserted.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    AddButton->setEnabled(false);

    // The closure keeps the label's pointer for as long as the handler is set, so pass a string
    // literal, not a temporary text.
    auto bind = [this](TcxComboBox *Box, const char *Label, void (TxpSubGroupsLookForm::*Handler)()) {
        Box->Properties()->setOnChange(
            [this, Label, Handler](QObject *) { Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); }); });
    };
    bind(cbYear, "cbYearPropertiesChange", &TxpSubGroupsLookForm::cbYearPropertiesChange);
    bind(cbKurs, "cbKursPropertiesChange", &TxpSubGroupsLookForm::cbKursPropertiesChange);
    bind(ClassEdit, "ClassEditPropertiesChange", &TxpSubGroupsLookForm::ClassEditPropertiesChange);
    bind(CourseEdit, "CourseEditPropertiesChange", &TxpSubGroupsLookForm::CourseEditPropertiesChange);
    connect(RefreshButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
}

qint64 TxpSubGroupsLookForm::FilterKey(const TcxComboBox *Filter)
{
    // With nothing chosen the text is empty and matches no named item, which gives the 0 that the
    // callers test for.
    const QString text = Filter->currentText();
    for (int i = 0; i < Filter->count(); ++i)
        if (Filter->itemText(i) == text)
            return Filter->itemData(i).toLongLong();
    return 0;
}

void TxpSubGroupsLookForm::FormShow()
{
    TxpLookForm::FormShow();
    sglFill(cbYear, QStringLiteral("SELECT xp_key, name FROM school_year WHERE main IS NULL ORDER BY begdate DESC"), false);
    // This first list has the courses of all years. Choosing a year replaces it through
    // cbYearPropertiesChange.
    sglFill(cbKurs,
            QStringLiteral("SELECT year, year::character varying || '-й курс'\r\nFROM group_history\r\n"
                           "GROUP BY year\r\nORDER BY year"),
            true);
    cbKurs->setCurrentIndex(cbKurs->count() > 0 ? 0 : -1);
    const QVariant current = xp::sqlValue(QStringLiteral("SELECT xp_fget_cur_school_year(NOW())"));
    // A null answer becomes 0. Both 0 and a year absent from the list leave the year box without a
    // choice.
    const qint64 year = xp::varIsEmptyOrNull(current) ? 0 : xp::varToInt64(current);
    if (year <= 0 || !SelectComboByKey(cbYear, year))
        cbYear->setCurrentIndex(-1);
}

void TxpSubGroupsLookForm::OnDoShow()
{
    AccessObject = QStringLiteral("Распределение по подгруппам");
    TxpLookForm::OnDoShow();
    // Done after the inherited call, so that nothing there can leave the button enabled while no
    // discipline is chosen. The disciplines are cleared with events locked, so
    // CourseEditPropertiesChange does not run.
    AddButton->setEnabled(false);
    CourseEdit->SetEventsLocked(true, false);
    CourseEdit->clear();
    CourseEdit->SetEventsLocked(false, false);
}

void TxpSubGroupsLookForm::cbYearPropertiesChange()
{
    sglFill(cbKurs,
            xp::format(QStringLiteral("SELECT year, year::character varying || '-й курс'\r\nFROM group_history\r\n"
                                      "WHERE school_year = %0:d\r\nGROUP BY year\r\nORDER BY year"),
                       {FilterKey(cbYear)}),
            true);
    // Runs the course rule even if the box already stands on the first item, so the groups and
    // then the disciplines follow the year. An empty list gets -1, and the groups are then read
    // with course key 0.
    sglChoose(cbKurs, cbKurs->count() > 0 ? 0 : -1, [this] { cbKursPropertiesChange(); });
}

void TxpSubGroupsLookForm::cbKursPropertiesChange()
{
    const int before = ClassEdit->currentIndex();
    // A course or level of 0 switches its condition off, but the year has no such escape. Groups
    // sort by their leading digits as a number, so 9А comes before 10А, and then by the text from
    // the first character that is neither a digit nor an underscore. A name without leading digits
    // gives null, which PostgreSQL puts last.
    sglFill(
        ClassEdit,
        xp::format(QStringLiteral("SELECT g.gid, gh.name\r\nFROM groupname g\r\nJOIN group_history gh ON gh.gid = g.gid\r\n"
                                  "AND (gh.year = %1:d OR %1:d = 0)\r\nAND (gh.school_year = %0:d)\r\n"
                                  "WHERE (g.idEducationLevel = %2:d OR %2:d = 0)\r\n"
                                  "ORDER BY (substring(gh.name, '^[0-9]+'))::bigint, substring(gh.name, '[^0-9_].*$')"),
                   {FilterKey(cbYear), FilterKey(cbKurs), EducationLevel}),
        false);
    // A refilled list holds no group: the discipline list follows.
    if (ClassEdit->currentIndex() < 0 || ClassEdit->currentIndex() != before)
        ClassEditPropertiesChange();
}

void TxpSubGroupsLookForm::ClassEditPropertiesChange()
{
    const qint64 group = FilterKey(ClassEdit);
    if (group <= 0 || ClassEdit->currentIndex() < 0) {
        CourseEdit->SetEventsLocked(true, false);
        CourseEdit->clear();
        CourseEdit->SetEventsLocked(false, false);
    } else {
        // Offers the disciplines of the curricula that match both the group's study-years set and
        // its profession's demand. concat_ws skips a null index, so such a discipline shows its
        // title alone.
        sglFill(
            CourseEdit,
            xp::format(QStringLiteral("SELECT crs.cid, concat_ws(' ', crs.title, crs.course_index) AS title\r\n%s"
                                      "JOIN curriculum_detail cd ON cd.idcurriculum = clm.idcurriculum\r\n"
                                      "JOIN courses crs ON crs.cid = cd.cid\r\nWHERE gn.gid = %d\r\nORDER BY title"),
                       {QString::fromUtf8(SglCurriculumChain), group}),
            false);
    }
    // Neither the clearing nor the refill above raises the discipline's change event, so the
    // button is brought up to date here.
    UpdateAddButton();
}

void TxpSubGroupsLookForm::CourseEditPropertiesChange()
{
    UpdateAddButton();
}

void TxpSubGroupsLookForm::RefreshButtonClick()
{
    Refresh();
    UpdateAddButton();
}

void TxpSubGroupsLookForm::UpdateButtons()
{
    // The inherited rule runs first, and the two chosen keys then have the last word on the add
    // button.
    TxpLookForm::UpdateButtons();
    UpdateAddButton();
}

void TxpSubGroupsLookForm::UpdateAddButton()
{
    // The same condition as the two checks in BeforeAdd; change them together.
    AddButton->setEnabled(FilterKey(ClassEdit) >= 1 && FilterKey(CourseEdit) >= 1);
}

void TxpSubGroupsLookForm::GetSQL(QString &SQL)
{
    const qint64 group = FilterKey(ClassEdit);
    const qint64 course = FilterKey(CourseEdit);
    // The learners are counted in a subquery, so an empty subgroup shows 0 instead of dropping
    // out. A null course index joined to a space stays null, and COALESCE turns it into an empty
    // string, leaving the bare title.
    QStringList lines{
        QStringLiteral("SELECT g.gid, g.name AS \"Название\","),
        QStringLiteral("For_Sorted_With_Numder6(g.name)::varchar(8) AS \"index_Название\","),
        QStringLiteral("(SELECT COUNT(*) FROM groupuser gu WHERE g.gid = gu.gid) AS \"Количество слушателей\","),
        QStringLiteral("COALESCE(c.course_index || ' ', '') || c.title AS \"Дисциплина\","),
        QStringLiteral("ctp.\"name\" AS \"Тематический план\""),
        QStringLiteral("FROM groupname g"),
    };
    if (group > 0) {
        // The inner join does the filtering: only groups owned by the chosen one remain. Group 12
        // with level 2 gives og.gid = 12 AND og.ideducationlevel = 2.
        QString join = QStringLiteral("JOIN groupname og ON og.gid = g.owner_gid AND og.gid = ") + QString::number(group);
        if (EducationLevel > 0)
            join += QStringLiteral(" AND og.ideducationlevel = ") + QString::number(EducationLevel);
        lines << join;
    }
    // Left joins keep a subgroup that has no graduation year, discipline or plan. The constant
    // condition lets the optional line below begin with AND.
    lines << QStringLiteral("LEFT OUTER JOIN school_year sy ON sy.xp_key = g.YearGraduation")
          << QStringLiteral("LEFT OUTER JOIN courses c ON c.cid = g.cid")
          << QStringLiteral("LEFT JOIN course_tema_plan ctp ON g.course_tema_plan = ctp.id") << QStringLiteral(" WHERE 1 = 1");
    if (course > 0)
        lines << QStringLiteral("AND g.cid = ") + QString::number(course);
    lines << QStringLiteral(" ORDER BY g.year, g.liter");
    SQL = lines.join(QStringLiteral("\r\n"));
}

void TxpSubGroupsLookForm::BeforeAdd(QObject *Sender, bool &Allow)
{
    const qint64 course = FilterKey(CourseEdit);
    const qint64 group = FilterKey(ClassEdit);
    // With both choices missing only this warning appears, because the first refusal returns.
    if (course <= 0) {
        ShowWarning(QStringLiteral("Для добавления записи необходимо выбрать дисциплину."));
        Allow = false;
        return;
    }
    if (group <= 0) {
        ShowWarning(QStringLiteral("Для добавления записи необходимо выбрать группу."));
        Allow = false;
        return;
    }
    TxpMemParamManager *params = GetParamManager();
    params->SetParam(QStringLiteral("ownergid"), group);
    params->SetParam(QStringLiteral("IsElective"), 0);
    params->SetParam(QStringLiteral("cid"), course);
    // LIMIT 1 reduces several matching curricula to a single one, with no order stated.
    params->SetParam(QStringLiteral("idcurriculum"),
                     xp::sqlValue(xp::format(QStringLiteral("SELECT clm.idcurriculum\r\n%sWHERE gn.gid = %d\r\nLIMIT 1"),
                                             {QString::fromUtf8(SglCurriculumChain), group})));
    // Set before the inherited call, which gets the flag by reference and can still refuse.
    Allow = true;
    TxpLookForm::BeforeAdd(Sender, Allow);
}
