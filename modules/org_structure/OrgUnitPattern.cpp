/*
 * Supplies the parts that the organisation unit forms have in common: the grid of subordinate
 * units, the staff totals, the retraining page, the superior pickers, and the SQL and checks
 * behind them. The make functions create the widgets and store them in members or in the caller's
 * references; the load and show functions then fill them, so building must come first. What
 * differs between kinds of unit, such as the class of subordinate units, the count queries and the
 * code checks, comes from m_kind. Database work goes through the shared data module, while several
 * functions just return SQL text for the caller to run.
 */
#include "OrgUnitPattern.h"

#include "Clock.h"
#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "cxeditors.h"
#include "personnel/PersonnelAssignmentFrameUnit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <cmath>

namespace xp {

TOrgUnitPattern::TOrgUnitPattern(TOrgUnitKind Kind) : m_kind(std::move(Kind)) {}

// --- pieces

TcxTreeList *TOrgUnitPattern::MakeSubordinateGrid(QWidget *Parent)
{
    GridDepartments = new TcxTreeList(Parent);
    GridDepartments->setObjectName(QStringLiteral("GridDepartments"));
    const struct
    {
        const char *Name;
        const char *Caption;
        const char *Type;
        int Width;
        bool Visible;
    } columns[] = {
        {"DepartmentIdColumn", "ID", "Integer", 60, false},
        {"LineCount", "Код", "String", 80, true},
        {"DepartmentTitleColumn", "Подразделение", "String", 300, true},
        {"DepartmentShortNameColumn", "Сокращение", "String", 120, true},
        {"DepartmentChiefColumn", "Руководитель", "String", 180, true},
    };
    for (const auto &c : columns)
        addTreeListColumn(GridDepartments, c.Name, QString::fromUtf8(c.Caption), c.Type, c.Width, c.Visible);
    GridDepartments->setOptionsData({});
    // The handler is set before loaded() so that it is in place when loading ends. It looks the
    // columns up by the names in the table above, so a renamed column must be changed in both
    // places.
    GridDepartments->setOnLoaded([this](QObject *) { GridDepartmentsLoaded(); });
    GridDepartments->loaded();
    return GridDepartments;
}

// Keeps the column pointers that LoadSubordinateUnits uses to address the cells; they must be set
// before the grid is filled.
void TOrgUnitPattern::GridDepartmentsLoaded()
{
    DepartmentIdColumn = GridDepartments->ColumnByName(QStringLiteral("DepartmentIdColumn"));
    LineCount = GridDepartments->ColumnByName(QStringLiteral("LineCount"));
    DepartmentTitleColumn = GridDepartments->ColumnByName(QStringLiteral("DepartmentTitleColumn"));
    DepartmentShortNameColumn = GridDepartments->ColumnByName(QStringLiteral("DepartmentShortNameColumn"));
    DepartmentChiefColumn = GridDepartments->ColumnByName(QStringLiteral("DepartmentChiefColumn"));
}

void TOrgUnitPattern::MakeStaffTotals(TRefBookEditors &Editors)
{
    QWidget *page = Editors.Page();
    auto *box = new QWidget(page);
    box->setObjectName(QStringLiteral("StaffTotals"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each entry takes two grid cells, the label at Column and its edit at Column + 1. The entry
    // at 0, 4 therefore puts its label in column 4 and its edit in column 5, which is why the
    // columns go up in twos. Row 0 holds the rates and row 1 the persons.
    const struct
    {
        TcxTextEdit **Edit;
        const char *Name;
        const char *Caption;
        int Row;
        int Column;
    } edits[] = {
        {&edtStaffRates, "edtStaffRates", "Количество по штату", 0, 0},
        {&edtStaffMilitaryRates, "edtStaffMilitaryRates", "В/С", 0, 2},
        {&edtStaffCivilRates, "edtStaffCivilRates", "Г/П", 0, 4},
        {&edtStaffPersons, "edtStaffPersons", "Количество по списку", 1, 0},
        {&edtStaffMilitaryPersons, "edtStaffMilitaryPersons", "В/С", 1, 2},
        {&edtStaffCivilPersons, "edtStaffCivilPersons", "Г/П", 1, 4},
    };
    for (const auto &e : edits) {
        auto *edit = new TcxTextEdit(box);
        edit->setObjectName(QString::fromLatin1(e.Name));
        edit->setReadOnly(true);
        auto *label = new QLabel(QString::fromUtf8(e.Caption), box);
        label->setObjectName(edit->objectName() + QStringLiteral("Label"));
        label->setBuddy(edit);
        grid->addWidget(label, e.Row, e.Column);
        grid->addWidget(edit, e.Row, e.Column + 1);
        *e.Edit = edit;
    }
    Editors.AddRow(QString(), box);
}

void TOrgUnitPattern::MakeRetrainingPage(QWidget *Page)
{
    auto *grid = new QGridLayout(Page);
    grid->setColumnStretch(1, 1);
    cbCalendarYears = new TcxComboBox(Page);
    cbCalendarYears->setObjectName(QStringLiteral("cbCalendarYears"));
    // A drop-down list allows no free typing, so the text ChosenYear reads is one of the listed
    // years or empty.
    cbCalendarYears->setStyle(TComboBoxStyle::csDropDownList);
    cbCalendarYears->loaded();
    edtRetrainingPlan = new TcxTextEdit(Page);
    edtRetrainingPlan->setObjectName(QStringLiteral("edtRetrainingPlan"));
    edtQualifyPlan = new TcxTextEdit(Page);
    edtQualifyPlan->setObjectName(QStringLiteral("edtQualifyPlan"));
    const std::pair<QWidget *, const char *> rows[] = {
        {cbCalendarYears, "Календарный год"},
        {edtRetrainingPlan, "План по переподготовке постоянного состава"},
        {edtQualifyPlan, "План по повышению квалификации постоянного состава"},
    };
    int row = 0;
    for (const auto &[editor, caption] : rows) {
        auto *label = new QLabel(QString::fromUtf8(caption), Page);
        label->setObjectName(editor->objectName() + QStringLiteral("Label"));
        label->setBuddy(editor);
        grid->addWidget(label, row, 0);
        grid->addWidget(editor, row, 1);
        ++row;
    }
    // After the loop row is 3, the first free row. It takes the spare height and so keeps the
    // three editors together at the top.
    grid->setRowStretch(row, 1);
    edtRetrainingPlan->setReadOnly(true);
    edtQualifyPlan->setReadOnly(true);
}

// --- steps

void TOrgUnitPattern::LoadSubordinateUnits(qint32 Key, bool IsNew)
{
    GridDepartments->BeginUpdate();
    try {
        GridDepartments->Clear();
        if (!IsNew) {
            const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
                QStringLiteral("select * from xp_get_departments(") + QString::number(Key) + QLatin1Char(',')
                + QString::number(m_kind.DepartmentsClass) + QStringLiteral(") d  order by d.UnitName"));
            TField *id = q->FieldByName(QStringLiteral("UnitID"));
            TField *code = q->FieldByName(QStringLiteral("code"));
            TField *name = q->FieldByName(QStringLiteral("UnitName"));
            TField *shortName = q->FieldByName(QStringLiteral("ShortName"));
            TField *chief = q->FieldByName(QStringLiteral("chief"));
            for (q->First(); !q->Eof(); q->Next()) {
                TcxTreeListNode *node = GridDepartments->Add();
                node->setValue(DepartmentIdColumn->ItemIndex(), id->AsVariant());
                node->setValue(LineCount->ItemIndex(), code->AsVariant());
                node->setValue(DepartmentTitleColumn->ItemIndex(), name->AsVariant());
                node->setValue(DepartmentShortNameColumn->ItemIndex(), shortName->AsVariant());
                node->setValue(DepartmentChiefColumn->ItemIndex(), chief->AsVariant());
            }
        }
    } catch (...) {
        GridDepartments->EndUpdate();
        throw;
    }
    GridDepartments->EndUpdate();
    GridDepartments->ApplyBestFit();
    GridDepartments->UpdateView();
}

void TOrgUnitPattern::FillCalendarYears()
{
    const int current = xp::today().year();
    // Events are locked while the list is rebuilt, so that clearing and selecting do not pass for
    // a choice by the user.
    cbCalendarYears->SetEventsLocked(true, false);
    cbCalendarYears->ItemList().Clear();
    for (int year = 2000; year <= current + 20; ++year)
        cbCalendarYears->ItemList().Add(QString::number(year));
    // The index is the distance from 2000, the first year in the list. In 2024 the list runs from
    // 2000 to 2044 and index 24 selects 2024. A different first year has to be changed in the loop
    // and here together.
    cbCalendarYears->SetItemIndex(current - 2000);
    cbCalendarYears->SetEventsLocked(false, false);
}

// Falls back to the current year when the text is not a number, for example while the list is
// still empty.
int TOrgUnitPattern::ChosenYear() const
{
    bool ok = false;
    const int year = cbCalendarYears->Text().toInt(&ok);
    return ok ? year : xp::today().year();
}

// Rates arrive in hundredths and are shown as whole numbers, with halves rounded up: 149 gives
// 1.49 + 0.5 = 1.99 and so 1, while 150 gives 2.0 and so 2.
qint32 TOrgUnitPattern::WholeRates(qint32 Hundredths)
{
    return qint32(std::trunc(double(Hundredths) / 100.0 + 0.5));
}

// The compared words are the stored names of the rights and must match exactly. Another text, an
// empty one included, means no access.
int TOrgUnitPattern::AccessLevel(const QString &Level)
{
    if (Level == QStringLiteral("Полный"))
        return 2;
    if (Level == QStringLiteral("Чтение"))
        return 1;
    return 0;
}

// Makes the button without a click handler; the form that owns the row connects it.
QToolButton *TOrgUnitPattern::ClearButton(QWidget *Parent, const char *Name)
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(QStringLiteral("×"));
    b->setToolTip(QStringLiteral("Очистить"));
    return b;
}

// The combo shows fio but stores mid in the record's f_owner_mid. The lookup stays the caller's,
// and the two new widgets are handed back through the references so that the form can connect
// them.
void TOrgUnitPattern::MakeOwnerMidRow(TRefBookEditors &Editors, QWidget *Parent, TDataSource *Record,
                                      TRefBookLookup &SuperiorHeads, TcxDBLookupComboBox *&Combo, QToolButton *&Clear)
{
    auto *box = new QWidget(Parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    Combo = new TcxDBLookupComboBox(box);
    Combo->setObjectName(QStringLiteral("edtOwnerMid"));
    Combo->SetDataSource(Record);
    Combo->SetDataField(QStringLiteral("f_owner_mid"));
    Combo->SetLookupSource(SuperiorHeads.Source());
    Combo->setKeyField(QStringLiteral("mid"));
    Combo->setListField(QStringLiteral("fio"));
    Clear = ClearButton(box, "sbOwnerMidClear");
    row->addWidget(Combo, 1);
    row->addWidget(Clear);
    Editors.AddRow(QStringLiteral("Вышестоящий руководитель"), box, Combo);
}

// Needs the edits made by MakeStaffTotals. Rates are rounded one by one through WholeRates, while
// persons are plain counts.
void TOrgUnitPattern::ShowStaffTotals(const TPersonnelAssignmentFrame &Frame)
{
    edtStaffRates->setText(QString::number(WholeRates(Frame.RateTotal())));
    edtStaffCivilRates->setText(QString::number(WholeRates(Frame.CivilRate())));
    edtStaffMilitaryRates->setText(QString::number(WholeRates(Frame.MilitaryRate())));
    edtStaffPersons->setText(QString::number(Frame.PersonCount()));
    edtStaffCivilPersons->setText(QString::number(Frame.CivilPersons()));
    edtStaffMilitaryPersons->setText(QString::number(Frame.MilitaryPersons()));
}

void TOrgUnitPattern::LoadRetrainingPlans(qint32 StructureId)
{
    // Placeholders go by position in the argument list, not by order in the text: %0 is the year
    // and %1 the unit. For unit 15 and year 2024, tmp_struct holds 15 and the function is called
    // with 2024. Dropping the table first lets the page be loaded again in the same session, where
    // the temporary table would still exist.
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(xp::format(QStringLiteral("DROP TABLE IF EXISTS tmp_struct; \r\nCREATE TEMPORARY TABLE tmp_struct AS "
                                            "\r\nSELECT %1:d AS did; \r\nSELECT xp_fill_report_92(%0:d)"),
                             {qint64(ChosenYear()), qint64(StructureId)}));
    // The figures are read from tmptable92 after the call above. Temporary tables belong to one
    // database session, so these steps must stay on the same connection and in this order.
    QString qualify, retraining;
    dm.GetStringFromSQL(qualify, QStringLiteral("SELECT qualify_plan FROM tmptable92"));
    dm.GetStringFromSQL(retraining, QStringLiteral("SELECT retraining_plan FROM tmptable92"));
    // The edits keep the crossing of the two columns that the form has.
    edtRetrainingPlan->setText(qualify);
    edtQualifyPlan->setText(retraining);
}

// True means the caller may go on. There is nothing to ask while the unit stays listed, when its
// kind has no count query, or when the count is null or 0; otherwise the user's answer decides.
bool TOrgUnitPattern::confirmExclusion(bool Listed, const QString &CountSQL, qint32 Key, const QString &Question)
{
    if (Listed || CountSQL.isEmpty())
        return true;
    QVariant count;
    dataModule().GetValueFromSQL(count, xp::format(CountSQL, {qint64(Key)}));
    if (xp::varIsEmptyOrNull(count) || xp::varToInt64(count) == 0)
        return true;
    return ConfirmYesNo(Question);
}

bool TOrgUnitPattern::ConfirmUmkExclusion(bool Listed, qint32 Key)
{
    return confirmExclusion(Listed, m_kind.UmkCountSQL, Key, QStringLiteral("Имеются вложения. Все равно продолжить?"));
}

bool TOrgUnitPattern::ConfirmPlansExclusion(bool Listed, qint32 Key)
{
    return confirmExclusion(
        Listed, m_kind.PlansCountSQL, Key,
        QStringLiteral("Имеются сформированные индивидуальные планы преподавателей. Все равно продолжить?"));
}

// An empty code is not checked. Each check of the kind returns the holder of the code, and the
// first one found ends the loop with a message naming the code and its holder, so the order of
// CodeChecks decides which conflict is reported.
bool TOrgUnitPattern::CheckCodeFree(const QString &Code, qint32 Key, QWidget *Editor)
{
    if (Code.isEmpty())
        return true;
    for (const TUnitCodeCheck &check : m_kind.CodeChecks) {
        QString holder;
        dataModule().GetStringFromSQL(holder, xp::format(check.SQL, {SqlStringLiteral(Code), qint64(Key)}));
        if (!holder.isEmpty())
            return refuseCheck(Editor, xp::format(check.Message, {Code, holder}), TRefBookBox::Information);
    }
    return true;
}

QString TOrgUnitPattern::SuperiorHeadSQL(qint32 Owner, qint32 OwnerMid)
{
    QString sql = xp::format(QStringLiteral("SELECT DISTINCT mid, xp_f_get_mid_fio(mid, 0)::varchar(254) AS fio \r\n"
                                            "FROM vw_staff \r\nWHERE depid = %0:d "),
                             {qint64(Owner)});
    // A stored head is put in front by a union, so the combo can show the name even if that person
    // has left the unit's staff. For Owner 12 and OwnerMid 5 the result is person 5 plus the staff
    // of 12 except 5, which avoids a double row. The extra condition continues the WHERE that ends
    // sql, so it has to be added directly after it.
    if (OwnerMid > 0)
        sql = xp::format(QStringLiteral("SELECT %0:d AS mid, xp_f_get_mid_fio(%0:d, 0)::varchar(254) AS fio \r\n"
                                        "UNION ALL \r\n"),
                         {qint64(OwnerMid)})
              + sql + QStringLiteral("\r\n") + xp::format(QStringLiteral("  AND mid <> %0:d "), {qint64(OwnerMid)});
    // Added last, so it sorts the whole union and not just its second half.
    return sql + QStringLiteral("\r\nORDER BY fio ");
}

// Lists the working teachers, with those already in the unit's staff table first. DISTINCT ON
// keeps one row per person and needs the inner ORDER BY to start with p.mid, so the order for
// display is set in the outer query; true sorts before false under DESC. The left join keeps
// teachers without a known position. StaffTable and OwnerField go in as bare SQL names, not as
// quoted values.
QString TOrgUnitPattern::WorkingTeachersSQL(const QString &StaffTable, const QString &OwnerField, qint32 Key)
{
    return xp::format(
        QStringLiteral(
            "SELECT k.mid, k.\"ФИО\", k.\"Должность\" FROM (\r\n"
            "  SELECT DISTINCT ON (p.mid) p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS \"ФИО\", "
            "pos.name AS \"Должность\", \r\n"
            "    EXISTS (SELECT 1 FROM %0:s dp WHERE dp.%1:s = %2:d AND dp.mid = p.mid) AS listed, \r\n"
            "    upper(p.lastname) AS l, upper(p.firstname) AS f, upper(p.patronymic) AS m \r\n"
            "  FROM people p \r\n"
            "  JOIN teachers t ON t.mid = p.mid \r\n"
            "  JOIN xp_personal_file pf ON pf.mid = p.mid \r\n"
            "  LEFT JOIN positions pos ON pos.pid = pf.\"Position\" \r\n"
            "  WHERE p.lastname > '' AND pf.workstatus = 'Работает' \r\n"
            "  ORDER BY p.mid) k \r\n"
            "ORDER BY k.listed DESC, k.l, k.f, k.m"),
        {StaffTable, OwnerField, qint64(Key)});
}

// Null or empty values become 0, which SuperiorHeadSQL takes as no stored head. The query is
// closed before its text changes and then opened again through the lookup.
void TOrgUnitPattern::RefreshSuperiorHeadList(TRefBookLookup &List, const QVariant &Owner, const QVariant &OwnerMid)
{
    const qint32 owner = xp::varIsEmptyOrNull(Owner) ? 0 : qint32(xp::varToInt64(Owner));
    const qint32 mid = xp::varIsEmptyOrNull(OwnerMid) ? 0 : qint32(xp::varToInt64(OwnerMid));
    List.Query()->Close();
    List.Query()->SetSQL(SuperiorHeadSQL(owner, mid));
    List.Open();
}

// Start is a bare condition that picks the unit being edited. The recursion collects it and the
// units below it, and these are excluded so that a unit cannot be placed under itself: with 7
// under 3 and 9 under 7, starting at 3 removes 3, 7 and 9. UNION drops repeated ids, so the
// recursion ends even if the data has a loop. Filter is placed inside the WHERE, so it must be
// empty or begin with AND.
QString TOrgUnitPattern::SuperiorCandidatesSQL(const QString &Start, const QString &Filter)
{
    return QStringLiteral("WITH RECURSIVE r AS (SELECT id FROM vw_divisions WHERE ") + Start
           + QStringLiteral(" UNION SELECT d.id FROM vw_divisions d JOIN r ON d.owner_dep = r.id) \r\n"
                            "SELECT v.id, v.code AS \"Код подразделения\", v.name AS \"Наименование\" "
                            "FROM vw_divisions v \r\n"
                            "WHERE v.active AND COALESCE(v.code, '') <> '' ")
           + Filter + QStringLiteral(" AND v.id NOT IN (SELECT id FROM r) \r\nORDER BY v.name");
}

bool TOrgUnitPattern::ChooseSuperior(QObject *Owner, const QString &CandidatesSQL, qint32 Current, qint32 &Chosen,
                                     QString &Code)
{
    QString result;
    // When nothing is chosen the function returns before touching Chosen and Code, so the caller's
    // values stay as they were.
    if (!SelectValues(CandidatesSQL, QStringLiteral("vw_divisions"), QStringLiteral("id"), Owner, QVariant(), result,
                      QString(), QStringLiteral("Выберите подразделение"), false, false, Current, QString(),
                      QString(), QString(), false, false))
        return false;
    bool ok = false;
    const qint32 id = result.trimmed().toInt(&ok);
    // A result that is not a number keeps the current superior. The code is then read again by id,
    // so it belongs to whichever unit was settled on.
    Chosen = ok ? id : Current;
    Code.clear();
    dataModule().GetStringFromSQL(Code, xp::format(QStringLiteral("select code from vw_divisions where id=%d"),
                                                   {qint64(Chosen)}));
    return true;
}

// A room given in rooms_equipment takes precedence over the one in the equipment row, and
// equipment without a room drops out through the inner join. The room's short name is put in front
// unless the full name already starts with it: short name "A-12" with "A-12 Lab" stays as it is,
// but with "Lab" it becomes "A-12 Lab".
QString TOrgUnitPattern::EquipmentSQL(qint32 StructureId)
{
    return QStringLiteral(
               "SELECT e.idequipment, e.inventnumber AS \"Инв. номер\", e.equipname AS \"Название\", "
               "g.groupname AS \"Группа оборудования\", e.status AS \"Состояние\", e.edizm AS \"Ед.изм.\", "
               "t.name AS \"Тип\", e.quantity AS \"Количество\", \r\n"
               "  CASE strpos(r.name, r.short_name) WHEN 1 THEN r.name ELSE concat_ws(' ', r.short_name, r.name) END "
               "AS \"Аудитория (подразделение)\", \r\n"
               "  xp_f_get_mid_fio(e.mid, 1) AS \"Ответственный\", e.incomdate AS \"Дата оприходования\", "
               "e.outcomdate AS \"Дата выбытия\", e.description AS \"Примечание\" \r\n"
               "FROM equipment e \r\n"
               "LEFT JOIN equip_group g ON g.idequipgroup = e.idequipgroup \r\n"
               "LEFT JOIN equip_type t ON t.id = e.id_type \r\n"
               "LEFT JOIN rooms_equipment re ON re.idequipment = e.idequipment \r\n"
               "JOIN rooms r ON r.rid = COALESCE(re.rid, e.rid) \r\n"
               "WHERE r.div_id = ")
           + QString::number(StructureId) + QStringLiteral(" \r\nORDER BY e.equipname");
}

// --- code rules

void TOrgUnitPattern::CodeKeyPress(QObject *, QChar &Key)
{
    // Backspace also arrives as a character and has to be let through, or typed text could not be
    // corrected. A refused key is replaced by the null character.
    if (!(Key >= u'0' && Key <= u'9') && Key != u'.' && Key != u'/' && Key != QChar(u'\b'))
        Key = QChar();
}

// An empty code passes, since the loop finds nothing to refuse. The comparison covers the digits 0
// to 9 alone, so "01.2" passes, while letters, spaces and digits of other scripts do not.
bool TOrgUnitPattern::CodeIsClean(const QString &Code)
{
    for (const QChar c : Code)
        if (!(c >= u'0' && c <= u'9') && c != u'.')
            return false;
    return true;
}

} // namespace xp
