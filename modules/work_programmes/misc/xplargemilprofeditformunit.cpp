/*
 * Edits a named set of military specialties for one school year and education level, and shows the
 * study groups that belong to it. The state shared by the handlers is m_yearKey, m_levelKey and
 * m_specialties, a comma-separated list of ids that is pasted into IN (...) clauses; the specialty
 * and plan boxes only display what is derived from it. NewData or LoadData sets the keys, OnDoShow
 * then selects them in the boxes, and later changes refresh the texts and the grid. Saving writes
 * the record and its detail rows in one transaction.
 */
#include "xplargemilprofeditformunit.h"
#include "RecordSaveRollback.h"

#include "AdvStringGrid.h"
#include "Format.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xplargemilproflookformunit.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const char *const kEduLevelsSql = "SELECT idEducationLevel, Title FROM education_levels ORDER BY idEducationLevel";

// Gives -1 when no item has the key; OnDoShow turns that into a fallback choice.
int comboIndexOfKey(const QComboBox *Combo, qint64 Key)
{
    for (int i = 0; i < Combo->count(); ++i)
        if (ItemKey(Combo, i) == Key)
            return i;
    return -1;
}

// Gives 0 when nothing is selected, the same value the key members use for "not chosen" and the
// one ValidateData refuses.
qint32 comboKey(const QComboBox *Combo)
{
    return Combo->currentIndex() >= 0 ? qint32(GetSelectedKey(Combo, 0)) : 0;
}

} // namespace

TxpLargeMilProfEditForm::TxpLargeMilProfEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpLargeMilProfEditForm"));
    setWindowTitle(QStringLiteral("Укрупненная группа специальностей"));
    Table->SetTableName(QStringLiteral("large_mil_prof"));
    Table->KeyField = QStringLiteral("id");
    // The counter row runs through all the AddRow calls and the widgets placed by hand, so the
    // order of the statements is the order on the form.
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    edtTitle = xp::record_form::DBText(ClientPanel, DataSource, "edtTitle", "title", 20);
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Название"), edtTitle);
    edtSYear = new TcxComboBox(ClientPanel);
    edtSYear->setObjectName(QStringLiteral("edtSYear"));
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Учебный год"), edtSYear);
    edtLevel = new TcxComboBox(ClientPanel);
    edtLevel->setObjectName(QStringLiteral("edtLevel"));
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Уровень образования"), edtLevel);
    edtMilProf = new TcxButtonEdit(ClientPanel);
    edtMilProf->setObjectName(QStringLiteral("edtMilProf"));
    // Typing is blocked because the text is only a display of m_specialties; the choice is changed
    // through the button.
    edtMilProf->setReadOnly(true);
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Военные специальности"), edtMilProf);
    edtQualifDemands = new QPlainTextEdit(ClientPanel);
    edtQualifDemands->setObjectName(QStringLiteral("edtQualifDemands"));
    edtQualifDemands->setReadOnly(true);
    edtQualifDemands->setMaximumHeight(60);
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Рабочие учебные планы:"), edtQualifDemands);
    auto *groupsLabel = new QLabel(QStringLiteral("Учебные группы:"), ClientPanel);
    grid->addWidget(groupsLabel, row++, 0, 1, 2);
    Grid = new TAdvStringGrid(ClientPanel);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Column 0 holds captions and each further column one course and study year. Row 0 is the
    // course, row 1 the study year, row 2 the group names; row 3, the headcount, is added once
    // there are groups.
    Grid->setColCount(1);
    Grid->setRowCount(3);
    Grid->setFixedCols(1);
    Grid->setFixedRows(0);
    grid->addWidget(Grid, row, 0, 1, 2);
    grid->setRowStretch(row++, 1);
    btnCheckUP = new QPushButton(QStringLiteral("Проверка по УП"), ClientPanel);
    btnCheckUP->setObjectName(QStringLiteral("btnCheckUP"));
    grid->addWidget(btnCheckUP, row++, 0, 1, 1, Qt::AlignLeft);
    edtMilProf->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("edtMilProfButtonClick"), [this] { edtMilProfButtonClick(); }); });
    edtSYear->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("edtSYearcxComboBoxPropertiesEditValueChanged"),
              [this] { edtSYearcxComboBoxPropertiesEditValueChanged(); });
    });
    edtLevel->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("edtLevelcxComboBoxPropertiesEditValueChanged"),
              [this] { edtLevelcxComboBoxPropertiesEditValueChanged(); });
    });
    connect(btnCheckUP, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnCheckUPClick"), [this] { btnCheckUPClick(); }); });
    // Stays last: the overrides below, FormCreate among them, use the widgets built above.
    FinishCreate();
}

void TxpLargeMilProfEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    // Filling a box can change its selection. With the events locked this does not reach the
    // change handlers, which would overwrite m_yearKey or m_levelKey and, for the level, clear the
    // specialties.
    edtSYear->SetEventsLocked(true, false);
    edtLevel->SetEventsLocked(true, false);
    dm->FillComboFromSQL(edtSYear, QStringLiteral("SELECT xp_key, name FROM school_year ORDER BY begdate DESC"), false, false);
    dm->FillComboFromSQL(edtLevel, QString::fromLatin1(kEduLevelsSql), false, false);
    edtSYear->SetEventsLocked(false, false);
    edtLevel->SetEventsLocked(false, false);
}

QString TxpLargeMilProfEditForm::recordKey() const
{
    // Going through an integer ensures that only a number gets into the SQL texts built with this
    // key.
    return QString::number(xp::varToInt64(ID));
}

void TxpLargeMilProfEditForm::NewData()
{
    TxpEditForm::NewData();
    // A new record proposes the current school year, but a key that is already set is kept. If the
    // database returns null, the key stays 0 and OnDoShow falls back to the first year, which is
    // the latest one since the box is sorted by begdate descending.
    if (m_yearKey == 0) {
        QVariant current;
        dataModule().GetValueFromSQL(current, QStringLiteral("select xp_fget_cur_school_year(now())"));
        m_yearKey = current.isNull() ? 0 : qint32(current.toLongLong());
    }
}

void TxpLargeMilProfEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // A field that is absent or null gives 0, "not chosen".
    const auto key = [this](const char *Field) {
        TField *f = Table->FindField(QString::fromLatin1(Field));
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    m_yearKey = key("s_year_id");
    m_levelKey = key("ideducationlevel");
    // Year and level of a stored group do not change.
    edtSYear->setEnabled(false);
    edtLevel->setEnabled(false);
    QString list;
    // The ids arrive as one text, for example 4,7, which is the form that the IN (...) clauses
    // take as it stands. The order within the list has no meaning.
    dataModule().GetStringFromSQL(
        list, xp::format(QStringLiteral("select string_agg(mil_prof_id::varchar, ',') from large_mil_prof_detail where "
                                        "large_mil_prof_id = %s"),
                         {recordKey()}));
    m_specialties = list;
    // A group without detail rows skips both calls, since an empty list would make the clause IN
    // () and PostgreSQL rejects that.
    if (!m_specialties.isEmpty()) {
        ShowSpecialties();
        FillGroupsGrid();
    }
}

void TxpLargeMilProfEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    const auto select = [](TcxComboBox *Combo, qint32 Key) {
        Combo->SetEventsLocked(true, false);
        const int at = comboIndexOfKey(Combo, Key);
        // A key missing from the box selects the first item, and an empty box gets -1. So a stored
        // key 9 in a box that offers only 3 and 5 shows the item of key 3.
        Combo->setCurrentIndex(at >= 0 ? at : (Combo->count() > 0 ? 0 : -1));
        Combo->SetEventsLocked(false, true);
    };
    select(edtSYear, m_yearKey);
    select(edtLevel, m_levelKey);
}

void TxpLargeMilProfEditForm::edtSYearcxComboBoxPropertiesEditValueChanged()
{
    const qint32 key = comboKey(edtSYear);
    // An event that repeats the known year costs no query. A real change keeps the specialties,
    // because the year only decides which group_history rows FillGroupsGrid takes.
    if (key == m_yearKey)
        return;
    m_yearKey = key;
    if (!m_specialties.isEmpty()) {
        ShowSpecialties();
        FillGroupsGrid();
    }
}

void TxpLargeMilProfEditForm::edtLevelcxComboBoxPropertiesEditValueChanged()
{
    const qint32 key = comboKey(edtLevel);
    // Without this test an event repeating the same level would wipe the chosen specialties.
    if (key == m_levelKey)
        return;
    m_levelKey = key;
    // The specialties belong to the level: another level starts afresh.
    m_specialties.clear();
    edtMilProf->setText(QString());
    edtQualifDemands->setPlainText(QString());
    ClearGrid();
}

void TxpLargeMilProfEditForm::ShowSpecialties()
{
    if (m_specialties.isEmpty())
        return;
    // The LEFT JOIN keeps specialties that have no plan and repeats a specialty once per plan,
    // hence the DISTINCT on the names. One specialty A with plans 12 and 13 gives "A" in the first
    // box and "12, 13" in the second.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT string_agg(DISTINCT mp.shortname, ', ') as m_name, string_agg(q.d_num, ', ') as rup_name FROM "
                       "militaryprofession mp LEFT JOIN qualif_demands q ON q.mpid = mp.mpid WHERE mp.mpid in (%s);"),
        {m_specialties}));
    edtMilProf->setText(q->Eof() ? QString() : q->FieldByName(QStringLiteral("m_name"))->AsString());
    edtQualifDemands->setPlainText(q->Eof() ? QString() : q->FieldByName(QStringLiteral("rup_name"))->AsString());
}

void TxpLargeMilProfEditForm::ClearGrid()
{
    Grid->Clean();
    // Comes to the larger of FixedCols and 1: with 0 or 1 fixed columns one column remains, with 2
    // both remain. The row count goes back to 3, which drops the headcount row of an earlier fill.
    Grid->setColCount(Grid->FixedCols() + 1 > 1 ? Grid->FixedCols() : 1);
    Grid->setRowCount(std::max(Grid->FixedRows(), 3));
}

// Column 0 is the caption column, so 0 can mean "not found" as long as the grid has a fixed
// column. The match relies on AddGroupColumns having written the same kurs and yearname texts from
// tmp_groups.
int TxpLargeMilProfEditForm::FindGroupColumn(const QString &Kurs, const QString &YearName) const
{
    for (int c = Grid->FixedCols(); c < Grid->ColCount(); ++c)
        if (Grid->Cells(c, 0) == Kurs && Grid->Cells(c, 1) == YearName)
            return c;
    return 0;
}

void TxpLargeMilProfEditForm::AddGroupColumns()
{
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT DISTINCT kurs, year, yearname FROM tmp_groups ORDER BY year, yearname desc"));
    // The rows are counted in a pass of their own because the grid needs its columns before cells
    // are set; the second loop starts again with First.
    int count = 0;
    for (q->First(); !q->Eof(); q->Next())
        ++count;
    Grid->setColCount(Grid->FixedCols() + count);
    const QFontMetrics metrics(Grid->font());
    int col = Grid->FixedCols();
    for (q->First(); !q->Eof(); q->Next(), ++col) {
        const QString kurs = q->FieldByName(QStringLiteral("kurs"))->AsString();
        const QString year = q->FieldByName(QStringLiteral("yearname"))->AsString();
        Grid->setCells(col, 0, kurs);
        Grid->setCells(col, 1, year);
        Grid->GetCellProperties(col, 0)->SetAlignment(taCenter);
        Grid->GetCellProperties(col, 1)->SetAlignment(taCenter);
        // The wider of the two headings decides, but never less than 200: headings of 90 and 120
        // give 200, headings of 90 and 260 give 260.
        const int wide = std::max(metrics.horizontalAdvance(kurs), metrics.horizontalAdvance(year));
        Grid->setColWidths(col, std::max(wide, 200));
    }
}

void TxpLargeMilProfEditForm::FillGroupsGrid()
{
    if (m_specialties.isEmpty())
        return;
    // The old columns go first, so a year or a choice of specialties without groups leaves an
    // empty grid and not the previous one.
    ClearGrid();
    // The temporary table exists only in its database session, so this statement and both later
    // reads must use the same connection. Dropping it first allows repeated fills. A group without
    // a group_history row for the chosen year falls out through the inner join, while its
    // headcount is taken from the present groupuser rows.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS tmp_groups; CREATE TEMP TABLE tmp_groups AS SELECT gh.name AS groupname, CONCAT(gh.year, "
                       "' курс') AS kurs, gh.year, sy.name yearname, (SELECT COUNT(*) FROM groupuser WHERE groupuser.gid = gh.gid) AS "
                       "kol FROM groupname AS g JOIN studyyears AS sy ON sy.syid = g.syid JOIN group_history AS gh ON gh.gid=g.gid AND "
                       "gh.school_year = %d WHERE g.f_militaryprofession IN (%s) ORDER BY gh.year, gh.name;"),
        {m_yearKey, m_specialties}));
    // Must come after tmp_groups is built and before the loop below, which looks its columns up by
    // the headings written here.
    AddGroupColumns();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_groups ORDER BY year, yearname desc;"));
    if (q->Eof())
        return;
    Grid->setRowCount(4);
    Grid->setCells(0, 3, QStringLiteral("Численность обуч-ся"));
    Grid->GetCellProperties(0, 3)->SetAlignment(taCenter);
    Grid->setColWidths(0, 150);
    // Groups of the same course and study year share a column. Groups 101 with 20 learners and 102
    // with 25 end up as "101,102" in row 2 and 45 in row 3; an empty cell marks the first group of
    // a column.
    for (q->First(); !q->Eof(); q->Next()) {
        const int col = FindGroupColumn(q->FieldByName(QStringLiteral("kurs"))->AsString(),
                                        q->FieldByName(QStringLiteral("yearname"))->AsString());
        const QString name = q->FieldByName(QStringLiteral("groupname"))->AsString();
        const QString groups = Grid->Cells(col, 2);
        Grid->setCells(col, 2, groups.isEmpty() ? name : groups + QStringLiteral(",") + name);
        const qint64 kol = q->FieldByName(QStringLiteral("kol"))->AsInteger();
        const QString sum = Grid->Cells(col, 3);
        Grid->setCells(col, 3, QString::number(sum.isEmpty() ? kol : sum.toLongLong() + kol));
    }
}

void TxpLargeMilProfEditForm::edtMilProfButtonClick()
{
    // The list offered below is restricted to one education level, so there is nothing to choose
    // from without it.
    if (m_levelKey == 0) {
        ShowInformation(QStringLiteral("Выберите уровень образования"));
        edtLevel->setFocus();
        return;
    }
    // The inner joins offer only specialties that have a plan whose state is neither 2 nor 3.
    // GROUP BY folds several plans of a specialty into one row, so that each mpid is offered once
    // per row of its other columns.
    const QString sql = xp::format(
        QStringLiteral("SELECT mp.mpid, mp.shortname as \"Воен.специальн.\", string_agg(q.d_num, ', ') as \"Рабочий учебный план\", "
                       "ed.dir_reg_num as \"ФГОС\", ps.abbreviation as \"Уровень\", td.training_direct as \"Направление подготовки\" "
                       "FROM qualif_demands q   JOIN militaryprofession mp ON mp.mpid=q.mpid   JOIN edu_direction ed ON "
                       "ed.edu_direct_id=mp.edu_direct_id   JOIN training_directions td ON "
                       "td.training_direct_id=ed.training_direct_id   JOIN preparation_structure ps ON ps.ps_id=ed.program_level "
                       "WHERE q.state NOT IN (2,3) AND ps.education_level = %d GROUP BY mp.mpid, mp.shortname, ed.dir_reg_num, "
                       "ps.abbreviation, td.training_direct ORDER BY mp.shortname "),
        {m_levelKey});
    // The dialog works on a copy, so when it returns false the present choice, texts and grid stay
    // as they were.
    QString result = m_specialties;
    if (!SelectValues(sql, QStringLiteral("militaryprofession"), QStringLiteral("mpid"), this, QVariant(), result, QString(),
                      QString(), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    m_specialties = result;
    // The list is no field of Table, so the form has to be told of the change explicitly.
    MarkChanged();
    ShowSpecialties();
    FillGroupsGrid();
}

bool TxpLargeMilProfEditForm::ValidateData()
{
    // The base checks come first, then the fields in their order on the form. The first failure
    // shows its message, moves the focus and ends the check; a title of blanks alone counts as
    // empty.
    if (!TxpEditForm::ValidateData())
        return false;
    const auto refuse = [](const QString &Text, QWidget *Focus) {
        ShowInformation(Text);
        Focus->setFocus();
        return false;
    };
    if (edtTitle->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Заполните название"), edtTitle);
    if (comboKey(edtSYear) == 0)
        return refuse(QStringLiteral("Выберите учебный год"), edtSYear);
    if (comboKey(edtLevel) == 0)
        return refuse(QStringLiteral("Выберите уровень образования"), edtLevel);
    if (m_specialties.isEmpty())
        return refuse(QStringLiteral("Выберите военные специальности"), edtMilProf);
    return true;
}

void TxpLargeMilProfEditForm::SaveButtonClick()
{
    // Raised before the base handler, so that code running inside it already sees the flag.
    Accepted = true;
    TxpEditForm::SaveButtonClick();
}

void TxpLargeMilProfEditForm::SaveData()
{
    // Read before the save, since afterwards the record may no longer count as new.
    const bool isNew = IsNewRecord();
    // The two boxes are not bound to the data source, so their keys are copied into the record by
    // hand before the base writes it.
    Table->FieldByName(QStringLiteral("s_year_id"))->SetAsInteger(comboKey(edtSYear));
    Table->FieldByName(QStringLiteral("ideducationlevel"))->SetAsInteger(comboKey(edtLevel));
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        TxpEditForm::SaveData();
        // The key given by the database has to be in ID before SaveSpecialties, which links the
        // detail rows through it.
        if (isNew)
            ID = QVariant(qint32(xp::varToInt64(Table->ReturnedKey())));
        SaveSpecialties();
    });
}

void TxpLargeMilProfEditForm::SaveSpecialties()
{
    // An empty list would produce NOT IN (), which is a syntax error, and without a positive ID
    // there is no record to attach rows to.
    if (m_specialties.isEmpty() || xp::varToInt64(ID) <= 0)
        return;
    const QString key = recordKey();
    // Only the difference is written. With 4,7 stored and 7,9 chosen, this removes 4, the next
    // statement adds 9, and the row of 7 is left untouched.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("DELETE FROM large_mil_prof_detail WHERE large_mil_prof_id = %s AND mil_prof_id NOT IN (%s)"), {key, m_specialties}));
    // Selecting from militaryprofession leaves out ids that do not exist there, and an id repeated
    // in the list adds no second row. The numbered placeholders let the record key appear twice.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO large_mil_prof_detail(large_mil_prof_id, mil_prof_id) SELECT %0:s, mpid FROM militaryprofession mp "
                       "WHERE mpid IN (%1:s) AND NOT EXISTS(SELECT 1 FROM large_mil_prof_detail l WHERE l.large_mil_prof_id = %0:s AND "
                       "l.mil_prof_id = mp.mpid);"),
        {key, m_specialties}));
}

void TxpLargeMilProfEditForm::btnCheckUPClick()
{
    if (m_specialties.isEmpty()) {
        ShowInformation(QStringLiteral("Не выбраны военные специальности."));
        return;
    }
    // First come the rows marked '+', one per specialty, study year, course and curriculum; a
    // group counts only where a curriculum is linked to its study year. Then two total rows are
    // added per specialty and curriculum, with the figure as text in cell. Two '+' rows with
    // counts 2 and 1 and sums 40 and 18 yield "3" and "58". The filter on '+' keeps totals out of
    // the summing.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_rep_large_mp; \r\n"
            "CREATE TEMP TABLE tmp_rep_large_mp AS \r\n"
            "SELECT mp.shortname AS mil_prof_name, sy.name AS yearname, CONCAT(gh.year, ' курс') AS kurs, '+'::text AS cell, \r\n"
            "  SUM((SELECT COUNT(*) FROM groupuser gu WHERE gu.gid = g.gid)) AS sums, COUNT(DISTINCT g.gid) AS counts, c.cname AS curr_name \r\n"
            "FROM groupname g \r\n"
            "JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession \r\n"
            "JOIN studyyears sy ON sy.syid = g.syid \r\n"
            "JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %0:d \r\n"
            "JOIN qualif_demands q ON q.mpid = mp.mpid \r\n"
            "JOIN curriculum c ON c.q_demand_id = q.q_demand_id \r\n"
            "JOIN studyyears2curriculum s2c ON s2c.idcurriculum = c.idcurriculum AND s2c.syid = g.syid \r\n"
            "WHERE g.f_militaryprofession IN (%1:s) \r\n"
            "GROUP BY mp.shortname, sy.name, gh.year, c.cname; \r\n"
            "INSERT INTO tmp_rep_large_mp (mil_prof_name, yearname, kurs, cell, sums, counts, curr_name) \r\n"
            "SELECT mil_prof_name, ' Кол-во групп', '', SUM(counts)::text, NULL::numeric, NULL::bigint, curr_name FROM tmp_rep_large_mp \r\n"
            "WHERE cell = '+' GROUP BY mil_prof_name, curr_name \r\n"
            "UNION ALL \r\n"
            "SELECT mil_prof_name, '  Числ. обучающ.', '', SUM(sums)::text, NULL::numeric, NULL::bigint, curr_name FROM tmp_rep_large_mp \r\n"
            "WHERE cell = '+' GROUP BY mil_prof_name, curr_name;"),
        {m_yearKey, m_specialties}));
    // The parameters carry only the texts for level, year and title; the rows themselves stay in
    // tmp_rep_large_mp, which is why it is built first.
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("level"), edtLevel->currentText());
    params.SetParam(QStringLiteral("school_year"), edtSYear->currentText());
    params.SetParam(QStringLiteral("group"), edtTitle->text());
    TxpMemParamManager texts;
    xp::ShowReportWithParam(QStringLiteral("Укрупненные группы специальностей"), params, &texts, 0);
}

void registerLargeMilProfForms(xp::TModuleRegistry &Registry)
{
    // The edit form is registered under the name of the table it writes, the list further down
    // under its class name.
    Registry.RegisterRecordForm<TxpLargeMilProfEditForm>(QStringLiteral("large_mil_prof"));
    xp::TFormEntry e;
    // Empty request fields leave the list's own defaults in force, while AutoRefresh is taken over
    // in every case.
    e.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new TxpLargeMilProfLookForm(r.Owner);
        if (!r.TableName.isEmpty())
            f->SetTableName(r.TableName);
        if (!r.KeyField.isEmpty())
            f->SetKeyField(r.KeyField);
        if (!r.Caption.isEmpty())
            f->setWindowTitle(r.Caption);
        if (!r.AccessGroup.isEmpty())
            f->AccessGroup = r.AccessGroup;
        f->AutoRefresh = r.AutoRefresh;
        return f;
    };
    e.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpLargeMilProfLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpLargeMilProfLookForm"), e);
}
