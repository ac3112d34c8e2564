/*
 * Shows a filterable list of science works and prints the listed ones. The filter edits are the
 * shared state: GetSQL reads them anew at each call and builds the query for both the list and the
 * print, so a print follows the edits as they stand at that moment. Changing the author kind or
 * the division goes through FillPeople, which refills the people, then the years, and refreshes a
 * visible form. Changing the person refills just the years, and the list waits for the refresh
 * button. In the author, year and division filters a key of 0 means no restriction.
 */
#include "PublicationLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Format.h"
#include "ModuleContract.h"
#include "PublicationEditFormUnit.h"
#include "SqlText.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Returns 0 when no row is selected, and the queries below read 0 as "no filter", so an empty
// people or year list leaves its condition open instead of matching nothing.
qint64 chosenKey(const QComboBox *Combo)
{
    return Combo->currentIndex() >= 0 ? GetSelectedKey(Combo, 0) : 0;
}

// The level names by pub_level, as the print writes them.
QString publicationLevelSql()
{
    // List positions start at 0 and stored levels at 1, hence i + 1: the first name yields WHEN 1,
    // the third WHEN 3. There is no ELSE, so a level outside the list comes out as NULL.
    QString sql = QStringLiteral("CASE p.pub_level");
    const QStringList names = TPublicationEditForm::LevelNames();
    for (int i = 0; i < names.size(); ++i)
        sql += xp::format(QStringLiteral(" WHEN %d THEN %s"), {i + 1, SqlStringLiteral(names.at(i))});
    return sql + QStringLiteral(" END");
}

} // namespace

TPublicationLookForm::TPublicationLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    // The widgets have to exist before FinishLookCreate runs, since FormCreate, GetSQL and
    // FillPeople use them without a null check.
    buildUi();
    FinishLookCreate();
}

TPublicationLookForm::~TPublicationLookForm() = default;

void TPublicationLookForm::buildUi()
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("PublicationLookForm"));
    UnitName = QStringLiteral("PublicationLookFormUnit");
    setWindowTitle(QStringLiteral("Научные работы (мероприятия)"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *grid = new QGridLayout(top);
    grid->setContentsMargins(8, 4, 8, 4);
    lblStruct = Label(top, "lblStruct", QStringLiteral("Структурное подразделение"));
    beStruct = new TqdmButtonEdit(top);
    beStruct->setObjectName(QStringLiteral("beStruct"));
    beStruct->setBtnVisible(true);
    beStruct->setReadOnly(true);
    beStruct->setText(QStringLiteral("Все"));
    beStruct->setMinimumWidth(320);
    grid->addWidget(lblStruct, 0, 0);
    grid->addWidget(beStruct, 0, 1, 1, 3);

    auto *authorRow = new QHBoxLayout;
    auto *authorLabel = Label(top, "lblAuthorSearch", QStringLiteral("Поиск по автору:"));
    RadioEmployee = new QRadioButton(QStringLiteral("Сотрудник"), top);
    RadioEmployee->setObjectName(QStringLiteral("RadioEmployee"));
    RadioStudent = new QRadioButton(QStringLiteral("Обучающийся"), top);
    RadioStudent->setObjectName(QStringLiteral("RadioStudent"));
    // All four radio buttons share the parent top, and Qt makes sibling radio buttons exclusive.
    // The two groups keep the author choice and the date choice apart; without them, picking a
    // year would clear the chosen author kind.
    auto *authorGroup = new QButtonGroup(top);
    authorGroup->addButton(RadioEmployee);
    authorGroup->addButton(RadioStudent);
    RadioEmployee->setChecked(true);
    authorRow->addWidget(RadioEmployee);
    authorRow->addWidget(RadioStudent);
    authorRow->addStretch(1);
    grid->addWidget(authorLabel, 1, 0);
    grid->addLayout(authorRow, 1, 1, 1, 3);
    lblPeople = Label(top, "lblPeople", QStringLiteral("Сотрудник"));
    cbPeople = FixedListCombo(top, "cbPeople");
    cbPeople->setMinimumWidth(320);
    grid->addWidget(lblPeople, 2, 0);
    grid->addWidget(cbPeople, 2, 1, 1, 3);

    auto *dateRow = new QHBoxLayout;
    RadioButtonYear = new QRadioButton(QStringLiteral("Год"), top);
    RadioButtonYear->setObjectName(QStringLiteral("RadioButtonYear"));
    RadioButtonPeriod = new QRadioButton(QStringLiteral("Период"), top);
    RadioButtonPeriod->setObjectName(QStringLiteral("RadioButtonPeriod"));
    auto *dateGroup = new QButtonGroup(top);
    dateGroup->addButton(RadioButtonYear);
    dateGroup->addButton(RadioButtonPeriod);
    RadioButtonPeriod->setChecked(true);
    cbYear = FixedListCombo(top, "cbYear");
    cbYear->setMinimumWidth(90);
    fDateFrom = new TcxDateEdit(top);
    fDateFrom->setObjectName(QStringLiteral("fDateFrom"));
    fDateTo = new TcxDateEdit(top);
    fDateTo->setObjectName(QStringLiteral("fDateTo"));
    for (TcxDateEdit *d : {fDateFrom, fDateTo})
        d->setFixedWidth(110);
    dateRow->addWidget(RadioButtonYear);
    dateRow->addWidget(cbYear);
    dateRow->addSpacing(16);
    dateRow->addWidget(RadioButtonPeriod);
    dateRow->addWidget(Label(top, "lblFrom", QStringLiteral("с")));
    dateRow->addWidget(fDateFrom);
    dateRow->addWidget(Label(top, "lblTo", QStringLiteral("по")));
    dateRow->addWidget(fDateTo);
    dateRow->addSpacing(16);
    RefreshButton = new TAdvGlowButton(top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setCaption(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    dateRow->addWidget(RefreshButton);
    dateRow->addStretch(1);
    grid->addLayout(dateRow, 3, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Печать"), [this] { PrintButtonClick(); });

    // One connection serves both buttons: they are exclusive, so RadioEmployee toggles once
    // whichever of the two is clicked to switch. Connecting RadioStudent as well would fill the
    // lists twice. The connections come after the initial setChecked calls, which therefore start
    // no query.
    connect(RadioEmployee, &QRadioButton::toggled, this,
            [this] { Guard(QStringLiteral("RadioEmployeeChange"), [this] { RadioEmployeeChange(); }); });
    beStruct->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("beStructButtonClick"), [this] { beStructButtonClick(); }); });
    connect(cbPeople, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbPeoplePropertiesEditValueChanged"), [this] { cbPeoplePropertiesEditValueChanged(); });
    });
    connect(RefreshButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
}

void TPublicationLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetTableName(QStringLiteral("publications"));
    SetKeyField(QStringLiteral("id"));
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Научные работы (мероприятия)");
    HiddenButtons |= 8;
    CloneButton->setEnabled(false);
    const QDate today = xp::today();
    fDateTo->setDate(today);
    fDateFrom->setDate(today.addMonths(-1));
    FillPeople(0);
}

qint64 TPublicationLookForm::authorKey() const
{
    return chosenKey(cbPeople);
}

// Rebuilds the people list for the chosen author kind, selects its first row and refills the
// years. Division narrows the staff alone, with 0 for no limit; for learners it is ignored.
void TPublicationLookForm::FillPeople(qint32 Division)
{
    QString sql = QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid,1) as fio\r\nFROM people p\r\n");
    if (RadioEmployee->isChecked()) {
        sql += QStringLiteral("JOIN xp_personal_file pf ON (pf.mid=p.mid AND pf.workstatus='Работает')\r\n"
                              "WHERE p.mid IN (SELECT mid FROM teachers)\r\n");
        // The key carries the kind of division in a high bit: 268435456 is 2^28 and marks sdid
        // rows, 536870912 is 2^29 and marks cid rows, and a faculty id goes bare. Key 536870919
        // thus finds the staff of cathedra 7, while key 7 finds those of faculty 7.
        if (Division != 0)
            sql += xp::format(QStringLiteral("\tand p.mid IN (\r\n\tselect mid from division_personnel where sdid | 268435456 = "
                                             "%0:d\r\n\t\tunion select mid from faculty_personnel where facultyid = %0:d\r\n\t\t"
                                             "union select mid from cathedra_personnel where cid | 536870912 = %0:d\r\n\t)\r\n"),
                              {Division});
    } else {
        sql += QStringLiteral("WHERE p.mid IN (SELECT mid FROM students)\r\n");
    }
    sql += QStringLiteral("ORDER BY 2");
    {
        // Filling the combo would otherwise fire its change handler, and with it a years query,
        // for passing states of the list. The block ends with this scope.
        const QSignalBlocker block(cbPeople);
        dataModule().FillComboFromSQL(cbPeople, sql, true, false);
        cbPeople->setCurrentIndex(cbPeople->count() > 0 ? 0 : -1);
    }
    // The change handler was held back above, so the years are refilled here directly, for all
    // authors.
    FillYears(0);
    // Skips the list query while the form is still hidden; on a visible form the new filter shows
    // at once.
    if (isVisible())
        Refresh();
}

// Offers the years in which the author has works, newest first, or the years of all works when
// Author is 0. The year is both key and caption, so chosenKey(cbYear) gives the year itself. With
// Author 17 the test reads 17=0 OR p.id IN (... WHERE mid=17), and the second half decides.
void TPublicationLookForm::FillYears(qint64 Author)
{
    const QSignalBlocker block(cbYear);
    dataModule().FillComboFromSQL(
        cbYear,
        xp::format(QStringLiteral("SELECT t.pub_year as id, t.pub_year FROM (  SELECT EXTRACT(YEAR FROM pub_date) as pub_year  "
                                  "FROM publications p  WHERE %0:d=0    OR p.id IN (SELECT publication FROM publication_mids "
                                  "WHERE mid=%0:d)  GROUP BY EXTRACT(YEAR FROM pub_date)  ) t ORDER BY pub_year DESC"),
                   {Author}),
        true, false);
    cbYear->setCurrentIndex(cbYear->count() > 0 ? 0 : -1);
}

void TPublicationLookForm::UpdateAuthorMode()
{
    const bool staff = RadioEmployee->isChecked();
    lblPeople->setText(staff ? QStringLiteral("Сотрудник") : QStringLiteral("Обучающийся"));
    // The key stays in the tag and keeps filtering while the edit is off.
    beStruct->setEnabled(staff);
    lblStruct->setEnabled(staff);
    FillPeople(staff ? DivisionKey : 0);
}

void TPublicationLookForm::RadioEmployeeChange()
{
    UpdateAuthorMode();
}

void TPublicationLookForm::beStructButtonClick()
{
    QString chosen;
    // The row with id 0 stands for all divisions, and srt keeps it ahead of the rest. The inner
    // join to vw_staff leaves out divisions without staff. On a false return the key, the text and
    // the lists stay as they were.
    if (!SelectValues(QStringLiteral("SELECT id, \"Сокр.\", \"Наименование\", \"Тип\", \"Сотрудники\" FROM (\r\n"
                                     "  SELECT 0 AS id, 'все' AS \"Сокр.\", 'все' AS \"Наименование\", '' AS \"Тип\", "
                                     "NULL::bigint AS \"Сотрудники\", 0 AS srt\r\n"
                                     "  UNION ALL\r\n"
                                     "  SELECT d.id, d.shortname, d.name, d.type_name, count(s.mid), 1\r\n"
                                     "    FROM vw_divisions d JOIN vw_staff s ON s.depid = d.id\r\n"
                                     "   GROUP BY d.id, d.shortname, d.name, d.type_name\r\n"
                                     ") t ORDER BY srt, \"Тип\", \"Сокр.\", \"Наименование\""),
                      QString(), QStringLiteral("id"), this, QVariant(), chosen, QString(), QString(), false, false, DivisionKey,
                      QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    const qint64 key = chosen.trimmed().toLongLong(&ok);
    DivisionKey = ok ? qint32(key) : 0;
    beStruct->setText(xp::sqlText(xp::format(QStringLiteral("SELECT string_agg(all_div.name, ', ') FROM (") + DivisionsTreeSql()
                                                 + QStringLiteral(") all_div WHERE all_div.id IN (%0:d) OR 0 IN (%0:d)"),
                                             {DivisionKey})));
    // The key must be stored before this call: the refresh at the end of FillPeople needs GetSQL
    // to see the new DivisionKey.
    FillPeople(DivisionKey);
}

void TPublicationLookForm::cbPeoplePropertiesEditValueChanged()
{
    FillYears(authorKey());
}

void TPublicationLookForm::RefreshButtonClick()
{
    // The dates are checked in period mode alone, as GetSQL does not read them in year mode.
    if (RadioButtonPeriod->isChecked())
        for (TcxDateEdit *d : {fDateFrom, fDateTo})
            if (!d->Date().isValid()) {
                d->setFocus();
                ShowInformation(QStringLiteral("Установите корректную дату"));
                return;
            }
    Refresh();
}

void TPublicationLookForm::GetSQL(QString &SQL)
{
    QString date;
    if (RadioButtonYear->isChecked()) {
        // The two leading zeros fill positions 0 and 1, so that %2 reaches the year. For 2020 this
        // gives (2020=0 OR 2020=EXTRACT(...)); for 0 the first half is true and works of any year
        // pass.
        date = xp::format(QStringLiteral(" (%2:d=0 OR %2:d= EXTRACT(YEAR FROM pub_date) ) "), {0, 0, chosenKey(cbYear)});
    } else {
        // The work's date holds its time: the last day counts whole.
        const QDate from = fDateFrom->Date().isValid() ? fDateFrom->Date() : xp::today();
        // An empty date falls back to today, because FillPeople and the print get here without the
        // check in RefreshButtonClick.
        const QDate to = fDateTo->Date().isValid() ? fDateTo->Date() : xp::today();
        date = QStringLiteral(" (pub_date::date BETWEEN ") + SqlDateLiteral(from) + QStringLiteral(" AND ") + SqlDateLiteral(to)
               + QStringLiteral(") ");
    }
    // The author and the division are tested separately, so a work passes when one of its authors
    // is the chosen person and another belongs to the division. The division test uses the
    // authors' places in vw_staff, while the divisions column shows the depid stored with the
    // work.
    const QString filter =
        date
        + xp::format(QStringLiteral(" AND (%0:d=0 OR  p.id IN (SELECT publication FROM publication_mids WHERE mid=%0:d) ) "
                                    " AND (%1:d=0 OR p.id IN (   SELECT publication  FROM publication_mids m     JOIN vw_staff s "
                                    "ON s.mid=m.mid AND s.depid=%1:d ) ) "),
                     {authorKey(), DivisionKey});
    // The filter chooses whole works, so the authors column still names the co-authors when one
    // person is chosen. The inner select gathers the people per work and the outer one adds the
    // other columns by id, so p.id is all that needs grouping. Left joins keep works with no
    // authors or kind.
    SQL = QStringLiteral("SELECT p.id, wt.name AS \"Форма НР\", pt.name AS \"Вид работы\", p.pub_date AS \"Дата\", \r\n"
                         "       t.units AS \"Подразделения\", t.staff AS \"Авторы\", t.supervisors AS \"Научные руководители\", \r\n"
                         "       p.name AS \"Название работы\", CASE WHEN p.files > 0 THEN 'Есть' ELSE '' END AS \"Файлы\" \r\n"
                         "FROM ( \r\n"
                         "  SELECT p.id, string_agg(distinct xp_f_get_mid_fio(m.mid,1),', ') as staff, \r\n"
                         "         string_agg(distinct d.shortname, ', ') as units, \r\n"
                         "         string_agg(distinct m.supervisor, ', ') as supervisors \r\n"
                         "    FROM publications p \r\n"
                         "    LEFT JOIN publication_mids m ON m.publication = p.id \r\n"
                         "    LEFT JOIN vw_divisions d ON d.id = m.depid \r\n"
                         "   WHERE ")
          + filter
          + QStringLiteral("\r\n   GROUP BY p.id \r\n"
                           ") t \r\n"
                           "JOIN publications p ON p.id = t.id \r\n"
                           "LEFT JOIN publication_work_types wt ON wt.id = p.work_type \r\n"
                           "LEFT JOIN publication_pub_types pt ON pt.id = p.pub_type \r\n"
                           " ORDER BY p.name;");
}

void TPublicationLookForm::PrintButtonClick()
{
    QString list;
    GetSQL(list);
    // The list query becomes a subselect inside EXISTS, where its closing semicolon would end the
    // statement early. Trimming goes first so that endsWith sees the last real character.
    list = list.trimmed();
    if (list.endsWith(QLatin1Char(';')))
        list.chop(1);
    TxpDataModule &dm = dataModule();
    // Temporary tables live as long as the session, so a second print would meet those of the
    // first; hence the drop. EXISTS takes just the ids from the list query, and the fields are
    // read from publications again.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS report_publications; \r\nCREATE TEMP TABLE report_publications AS \r\n"
                                 "SELECT p.id, pt.name AS pub_type_name, wt.name AS pub_worktype_name, p.pub_date, p.name AS pub_name, \r\n"
                                 "       ")
                  + publicationLevelSql()
                  + QStringLiteral(" AS pub_level_name, p.place, p.res_num, p.\"type_publ_VAC\", p.citation_index, \r\n"
                                   "       p.international_data, p.volume \r\n"
                                   "  FROM publications p \r\n"
                                   "  LEFT JOIN publication_work_types wt ON wt.id = p.work_type \r\n"
                                   "  LEFT JOIN publication_pub_types pt ON pt.id = p.pub_type \r\n"
                                   " WHERE EXISTS (SELECT 1 FROM (")
                  + list + QStringLiteral(") t WHERE t.id = p.id) \r\n ORDER BY p.name;"));
    // Depends on report_publications built just above, so the two statements cannot change places.
    // It takes in the co-authors of a listed work too, not just the person filtered by.
    dm.ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS report_publications_authors; \r\nCREATE TEMP TABLE report_publications_authors AS \r\n"
        "SELECT pm.publication AS id, pm.mid, xp_f_get_mid_fio(pm.mid, 0) AS author_fio, pm.supervisor, d.name AS dep_name, "
        "pm.hours \r\n"
        "  FROM publication_mids pm \r\n"
        "  LEFT JOIN vw_divisions d ON d.id = pm.depid \r\n"
        " WHERE pm.publication IN (SELECT id FROM report_publications) \r\n"
        " ORDER BY pm.publication, author_fio;"));
    TxpMemParamManager variables;
    TxpMemParamManager texts;
    xp::ShowReportWithParam(QStringLiteral("Научные работы (мероприятия)"), variables, &texts, 0);
}
