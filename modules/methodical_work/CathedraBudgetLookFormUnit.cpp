/*
 * Lists the cathedra budgets of one school year and creates budget rows from the plan. The three
 * filter boxes are the shared state: GetSQL turns their keys into the list's query, and
 * BuildButtonClick feeds the same keys to its insert and then refreshes the list. A key of 0 lifts
 * the level or cathedra restriction, while the year condition is applied in either case. The boxes
 * must exist and be filled before the query is built, which is why the factory function loads them
 * first and turns AutoRefresh on last.
 */
#include "CathedraBudgetLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

// The deferred tag leaves the base creation open, and FinishLookCreate completes it once buildUi
// has made the boxes and buttons.
TCathedraBudgetLookForm::TCathedraBudgetLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TCathedraBudgetLookForm::~TCathedraBudgetLookForm() = default;

TCathedraBudgetLookForm *CreateCathedraBudgetLookForm(QObject *Owner)
{
    auto *form = new TCathedraBudgetLookForm(Owner);
    form->setWindowTitle(QStringLiteral("Учебная нагрузка по кафедрам"));
    form->SetTableName(QStringLiteral("cathedra_budget"));
    form->SetKeyField(QStringLiteral("id"));
    form->LoadYearFilter();
    form->LoadLevelFilter();
    form->LoadCathedraFilter();
    // Set after the three loads, so that a refresh reads a chosen year and not an empty box.
    form->AutoRefresh = true;
    return form;
}

void TCathedraBudgetLookForm::buildUi()
{
    setObjectName(QStringLiteral("CathedraBudgetLookForm"));
    UnitName = QStringLiteral("CathedraBudgetLookFormUnit");
    AccessGroup = QStringLiteral("Режимы");
    AccessObject = QStringLiteral("Учебная нагрузка по кафедрам");
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    auto combo = [top, row](const QString &Caption, const char *Name, int Width) {
        auto *label = new QLabel(Caption, top);
        auto *box = new TcxComboBox(top);
        box->setObjectName(QString::fromLatin1(Name));
        box->setMinimumWidth(Width);
        label->setBuddy(box);
        row->addWidget(label);
        row->addWidget(box);
        return box;
    };
    cbYear = combo(QStringLiteral("Уч. год"), "cbYear", 150);
    cbLevel = combo(QStringLiteral("Уровень"), "cbLevel", 80);
    cbCathedra = combo(QStringLiteral("Кафедра"), "cbCathedra", 320);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setAutoDefault(false);
    BuildButton = new QPushButton(QStringLiteral("Сформировать"), top);
    BuildButton->setObjectName(QStringLiteral("BuildButton"));
    BuildButton->setAutoDefault(false);
    row->addWidget(RefreshButton);
    row->addWidget(BuildButton);
    row->addStretch(1);
    // Index 0 puts the filter panel ahead of whatever the client area's layout already holds.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);

    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(BuildButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("BuildButtonClick"), [this] { BuildButtonClick(); }); });
}

void TCathedraBudgetLookForm::FormShow()
{
    // New rows come from BuildButtonClick here, so the add and clone buttons of the base form are
    // hidden.
    AddButton->setVisible(false);
    CloneButton->setVisible(false);
    TxpLookForm::FormShow();
}

void TCathedraBudgetLookForm::LoadYearFilter()
{
    // Holds back the box's signals until the method returns, so clearing, filling and selecting do
    // not reach slots connected to it.
    const QSignalBlocker block(cbYear);
    cbYear->clear();
    dataModule().FillComboFromSQL(
        cbYear, QStringLiteral("select xp_key, name from school_year where main is null order by begdate desc"), false, false);
    // The application's clock, so that the current year follows it.
    QVariant current;
    // The between test includes both ends, so the first and the last day of a school year still
    // belong to it.
    dataModule().GetValueFromSQL(
        current, xp::format(QStringLiteral("select xp_key from school_year where main is null and %0:s between begdate and enddate"),
                            {SqlDateLiteral(xp::today())}));
    // When no year covers today, as in a gap between two years, the value is null and no key is
    // looked up. If nothing is selected after that, the first entry is taken, which is the year
    // that begins last because the list is sorted by begdate descending.
    if (!current.isNull())
        SelectComboByKey(cbYear, current.toInt());
    if (cbYear->currentIndex() < 0 && cbYear->count() > 0)
        cbYear->setCurrentIndex(0);
}

// The names of levels 1, 2 and 3 are spelled out in this query and again in GetSQL, so a change to
// one mapping has to be made in both.
void TCathedraBudgetLookForm::LoadLevelFilter()
{
    const QSignalBlocker block(cbLevel);
    cbLevel->clear();
    dataModule().FillComboFromSQL(
        cbLevel,
        QStringLiteral("SELECT ideducationlevel, CASE ideducationlevel WHEN 1 THEN 'ВО' WHEN 2 THEN 'СПО' WHEN 3 THEN 'ДПО' END "
                       "as shortname FROM education_levels WHERE ideducationlevel IN (1,2,3) ORDER BY ideducationlevel"),
        true, false);
    cbLevel->setCurrentIndex(0);
}

// Offers the cathedras in the active state only. GetSQL has no such condition, so budgets of other
// cathedras still show while the key here is 0.
void TCathedraBudgetLookForm::LoadCathedraFilter()
{
    const QSignalBlocker block(cbCathedra);
    cbCathedra->clear();
    dataModule().FillComboFromSQL(
        cbCathedra, QStringLiteral("select idcathedra,cathedra from cathedras where state='Действующая' order by 2"), true, false);
    cbCathedra->setCurrentIndex(0);
}

// The detail hours are summed in a subquery, which keeps one row per budget and gives null for a
// budget without details. A null status reads as a draft. The joins are inner, so a budget needs
// its cathedra, year and level rows to be listed. With year 12, level 2 and cathedra 0 the
// conditions become school_year=12 and ideducationlevel=2, with nothing on the cathedra.
void TCathedraBudgetLookForm::GetSQL(QString &SQL)
{
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    const qint32 level = qint32(GetSelectedKey(cbLevel, 0));
    const qint32 cathedra = qint32(GetSelectedKey(cbCathedra, 0));
    SQL = QStringLiteral(
        "select b.id, sy.name as \"Уч. год\", cs.cathedra as \"Кафедра\", b.study_load as \"Объем на период\", \r\n"
        "  b.staff_count as \"Кол-во сотрудников\", \r\n"
        "  (select sum(hours_total) from cathedra_budget_detail where budget=b.id) as \"Бюджет на год\", \r\n"
        "  case b.ideducationlevel when 1 then 'ВО' when 2 then 'СПО' when 3 then 'ДПО' end as \"Уровень\", \r\n"
        "  case coalesce(b.status,0) when 0 then 'проект' when 1 then 'утвержден' when 2 then 'архивный' end as \"Статус\" \r\n"
        "from cathedra_budget b \r\n"
        "join cathedras cs on cs.idcathedra=b.idcathedra \r\n"
        "join school_year sy on sy.xp_key=b.school_year \r\n"
        "join education_levels l on l.ideducationlevel=b.ideducationlevel \r\n");
    SQL += xp::format(QStringLiteral("where b.school_year=%0:d \r\n"), {year});
    if (level != 0)
        SQL += xp::format(QStringLiteral("  and b.ideducationlevel=%0:d \r\n"), {level});
    if (cathedra != 0)
        SQL += xp::format(QStringLiteral("  and b.idcathedra=%0:d \r\n"), {cathedra});
    SQL += QStringLiteral("order by cs.cathedra, sy.begdate");
}

// A single statement groups the plan by cathedra, year and level and inserts a draft row, status
// 0, for each group that passes. A plan row whose education level cannot be found counts as level
// 1. The "or 0" comparisons switch a filter off when its key is 0. Cathedras that already hold a
// budget in the year are passed over, so pressing the button again adds no second row for them.
// The staff count is the number of personnel rows with a positive mid at that moment.
void TCathedraBudgetLookForm::BuildButtonClick()
{
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    const qint32 level = qint32(GetSelectedKey(cbLevel, 0));
    const qint32 cathedra = qint32(GetSelectedKey(cbCathedra, 0));
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral(
            "insert into cathedra_budget (status, school_year, idcathedra, ideducationlevel, staff_count) \r\n"
            "select 0, t.school_year, t.idcathedra, t.level, \r\n"
            "  (select count(*) from cathedra_personnel where cid=t.idcathedra and mid>0) \r\n"
            "from (select p.idcathedra, p.school_year, coalesce(ps.education_level,1) as level \r\n"
            "      from vw_plan p \r\n"
            "      join militaryprofession mp on mp.mpid=p.mpid \r\n"
            "      left join edu_direction ed on ed.edu_direct_id=mp.edu_direct_id \r\n"
            "      left join preparation_structure ps on ps.ps_id=ed.program_level \r\n"
            "      where p.school_year=%0:d and p.idcathedra is not null \r\n"
            "        and (coalesce(ps.education_level,1)=%1:d or %1:d=0) \r\n"
            "      group by p.idcathedra, p.school_year, coalesce(ps.education_level,1)) t \r\n"
            "join school_year sy on sy.xp_key=t.school_year \r\n"
            "where (t.idcathedra=%2:d or %2:d=0) \r\n"
            "  and not exists (select 1 from cathedra_budget b where b.school_year=%0:d and b.idcathedra=t.idcathedra)"),
        {year, level, cathedra}));
    Refresh();
}

void TCathedraBudgetLookForm::RefreshButtonClick()
{
    Refresh();
}

void TCathedraBudgetLookForm::OnDoShow()
{
    TxpLookForm::OnDoShow();
    // Only the full access value enables the button. The two strings are the same group and object
    // that buildUi gives the form, and they have to stay equal to them.
    BuildButton->setEnabled(AccessObjecLocal(QStringLiteral("Режимы"), QStringLiteral("Учебная нагрузка по кафедрам")) ==
                            QStringLiteral("Полный"));
}
