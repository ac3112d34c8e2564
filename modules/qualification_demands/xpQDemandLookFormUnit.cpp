/*
 * Shows the list of qualification demands under three filters and supplies the rules for deleting
 * and copying one. The form builds a filter row above the list, FormShow fills the combos, and
 * GetSQL turns their current choice into extra conditions on one base query; the button and the
 * Enter key in a filter both end in Refresh. The table events class works on a single demand: a
 * delete is refused while a curriculum uses it, otherwise the child rows go with it and then its
 * files. A copy runs in a fixed order, because CanCopy stores the chosen values, CopySelectList
 * puts them into the new row, and AfterCopy duplicates the child rows under the new id.
 */
#include "xpQDemandLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "Format.h"
#include "ModuleSql.h"
#include "QDemandCloneSelectorUnit.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Adds a captioned drop-down to the filter row. Row must already be the layout of a widget, since
// that widget becomes the parent of both the label and the combo; a layout that is not installed
// yet has none to give.
TcxComboBox *qdListFilter(QHBoxLayout *Row, const char *Name, const QString &Caption, int Width)
{
    QWidget *parent = Row->parentWidget();
    auto *label = new QLabel(Caption, parent);
    auto *c = new TcxComboBox(parent);
    c->setObjectName(QString::fromLatin1(Name));
    // A pure drop-down list takes no free text, so what GetSQL reads is one of the offered items.
    c->setStyle(TComboBoxStyle::csDropDownList);
    c->setMinimumWidth(Width);
    c->loaded();
    label->setBuddy(c);
    Row->addWidget(label);
    Row->addWidget(c);
    return c;
}

// The child tables of a demand and the column that names it, in the order
// of the delete.
struct TQdChild
{
    const char *Table;
    const char *DemandColumn;
};
// The column is stored with each table because the name is not uniform: q_demand_processes uses
// q_demand where the others use q_demand_id. DeleteSQLBefore writes one DELETE per entry, in this
// order.
constexpr TQdChild kQdDeleteChildren[] = {
    {"q_demand_disciplines", "q_demand_id"}, {"q_demand_practice", "q_demand_id"}, {"q_demand_processes", "q_demand"},
    {"q_gos_attestat", "q_demand_id"},       {"q_demand_ovp", "q_demand_id"},      {"q_demand_req", "q_demand_id"},
    {"q_demand_tsu", "q_demand_id"}};

// One child table for AfterCopy. The row's own key, such as q_discipline_id, is left out of
// Columns so that the copied row does not reuse it.
struct TQdCopyChild
{
    const char *Table;
    const char *DemandColumn;
    // Used twice in the same statement, as the insert's column list and as its select list, so the
    // two cannot fall out of step. The demand column must not be repeated here: AfterCopy puts it
    // in front with the new id.
    const char *Columns;
};
// A copy keeps every figure of the child rows: the practice hours and the
// time budget's physical training, weeks of the programme, confirmations and
// classroom and independent hours included.
constexpr TQdCopyChild kQdCopyChildren[] = {
    {"q_demand_disciplines", "q_demand_id",
     "cid, dis_group_id, dis_cycle_id, labour_intensity, compet_code_id, hours, base_hours, var_hours, base_labour, "
     "var_labour"},
    {"q_demand_ovp", "q_demand_id", "cid, labour_intensity, compet_code_id, hours"},
    {"q_demand_practice", "q_demand_id", "cid, eyid, tlid, weeks_duration, study_place, laborcontent, practice_type, hours"},
    {"q_demand_processes", "q_demand", "process, units, weeks, week_start, day_of_week, eyid"},
    {"q_demand_req", "q_demand_id", "cid, labour_intensity, compet_code_id"},
    {"q_gos_attestat", "q_demand_id",
     "attestat_type_id, q_att_demands, tlid, att_disciplines, laborcontent, weeks, hours, dis_hours, dis_weeks, dis_labour"},
    {"qualif_summary", "q_demand_id",
     "eyid, weeks_total, theory, holiday, labour, scheduled_labour, scheduled_weeks, scheduled_hours, exam_labour, "
     "exam_weeks, exam_hours, practice_labour, practice_weeks, practice_hours, gia_labour, gia_weeks, gia_hours, reserve, "
     "confirmed, weeks_oop, training_weeks, training_hours, auditori_hours, independ_hours"},
    {"q_demand_tsu", "q_demand_id", "cid, labour_intensity"}};

// The folder of the demand's files on the server, with a backslash as separator: id 15 gives
// q_demand\15. The edit form lists its files from the same path.
QString qdFolder(int Id)
{
    return QStringLiteral("q_demand\\") + QString::number(Id);
}

} // namespace

// --- the list ------------------------------------------------------------------------

TxpQDemandLookForm::TxpQDemandLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpQDemandLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    // Index 0 puts the filter row above whatever the base form has already laid out in the client
    // area.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    cbLevel = qdListFilter(row, "cbLevel", QStringLiteral("Уровень"), 80);
    cxCbxTrDirect = qdListFilter(row, "cxCbxTrDirect", QStringLiteral("Направление подготовки (специальность)"), 300);
    cxCbxStatus = qdListFilter(row, "cxCbxStatus", QStringLiteral("Статус"), 120);
    RefreshButton = new TAdvGlowButton(top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    // In a dialog an auto-default button also reacts to Enter. With that off, Enter reaches the
    // button through enterRefreshes alone.
    RefreshButton->setAutoDefault(false);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    // The three filters share one reaction to the keyboard: each handler passes its key to
    // enterRefreshes.
    cbLevel->setOnKeyUp([this](QObject *s, int &k, Qt::KeyboardModifiers m) { cbLevelKeyUp(s, k, m); });
    cxCbxTrDirect->setOnKeyUp([this](QObject *s, int &k, Qt::KeyboardModifiers m) { cxCbxTrDirectKeyUp(s, k, m); });
    cxCbxStatus->setOnKeyUp([this](QObject *s, int &k, Qt::KeyboardModifiers m) { cxCbxStatusKeyUp(s, k, m); });
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Рабочий учебный план"));
}

// Refills the level and direction filters on every show and puts all three back to their defaults,
// so an earlier choice does not survive a new show.
void TxpQDemandLookForm::FormShow()
{
    TxpLookForm::FormShow();
    TxpDataModule &dm = dataModule();
    dm.FillComboFromSQL(cbLevel,
                        QStringLiteral("SELECT ideducationlevel, CASE ideducationlevel WHEN 1 THEN 'ВО' WHEN 2 THEN 'СПО' "
                                       "WHEN 3 THEN 'ДПО' END as shortname FROM education_levels WHERE ideducationlevel IN "
                                       "(1,2,3) ORDER BY ideducationlevel"),
                        true, false);
    // Key 0 means no restriction: GetSQL adds a condition for keys above 0 only.
    SelectComboByKey(cbLevel, 0);
    dm.FillComboFromSQL(cxCbxTrDirect,
                        QStringLiteral("SELECT training_direct_id, concat_ws(' ', training_index, training_direct) AS name "
                                       "FROM training_directions ORDER BY 2"),
                        true, false);
    SelectComboByKey(cxCbxTrDirect, 0);
    // Filled just once, otherwise a second show would append the same five items again. Their
    // order is a contract with the states array in GetSQL, which is indexed by the position in
    // this list.
    if (cxCbxStatus->count() == 0)
        cxCbxStatus->addItems({QStringLiteral("все"), QStringLiteral("действующий"), QStringLiteral("закрыт"),
                               QStringLiteral("архив"), QStringLiteral("проект")});
    // Position 1 is "действующий", so the list opens on the demands in force and not on all of
    // them.
    cxCbxStatus->setCurrentIndex(1);
}

// Builds the whole query from the filters' current state. The inner join drops a demand without a
// military profession, while the left joins keep one whose direction, structure or OKSO row is
// missing. Curriculum names come from a subquery, so a demand with several curricula stays one
// row. In the study period a part that is zero or NULL yields NULL, which concat_ws skips together
// with its separator. The closing "where 1 = 1" lets each filter simply append an "and".
void TxpQDemandLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral(
        "select qd.q_demand_id, qd.d_num as \"Номер\", mp.shortname as \"Военн. специальность\", \r\n"
        "  mp.specialization as \"Специализация\", ed.\"Gen_GOS\" as \"Версия ФГОС\", \r\n"
        "  concat_ws(' ', \r\n"
        "    case when ed.p_mastering_y > 0 then ed.p_mastering_y || ' ' || plural_form(ed.p_mastering_y, 'год', 'года', 'лет') end, \r\n"
        "    case when ed.p_mastering_m > 0 then ed.p_mastering_m || ' ' || plural_form(ed.p_mastering_m, 'месяц', 'месяца', 'месяцев') end, \r\n"
        "    case when ed.p_mastering_w > 0 then ed.p_mastering_w || ' ' || plural_form(ed.p_mastering_w, 'неделя', 'недели', 'недель') end) \r\n"
        "    as \"Срок обучения\", \r\n"
        "  round(qd.st_time_budget::numeric, 1) as \"Бюджет уч.времени\", ed.kt_time as \"Поколение ФГОС\", \r\n"
        "  (case when ps.education_level = 3 then '' else concat_ws(' ', td.training_index, td.training_direct) end)::varchar(300) \r\n"
        "    as \"Направл.подг.(специальность)\", \r\n"
        "  po.name as \"Квалификация ОКСО\", po.classificationname as \"Специальность ОКСО\", \r\n"
        "  (select string_agg(distinct c.cname, ', ' order by c.cname) from curriculum c where c.q_demand_id = qd.q_demand_id) \r\n"
        "    as \"Учебный план\", \r\n"
        "  qd.file_name as \"Файл\", \r\n"
        "  case coalesce(qd.state, 0) when 0 then 'действующий' when 1 then 'действующий' when 2 then 'закрыт' \r\n"
        "    when 3 then 'архив' when 4 then 'проект' end as \"Статус\" \r\n"
        "from qualif_demands qd \r\n"
        "join militaryprofession mp on mp.mpid = qd.mpid \r\n"
        "left join edu_direction ed on ed.edu_direct_id = mp.edu_direct_id \r\n"
        "left join preparation_structure ps on ps.ps_id = ed.program_level \r\n"
        "left join pek_okso po on po.code = ed.code \r\n"
        "left join training_directions td on td.training_direct_id = ed.training_direct_id \r\n"
        "where 1 = 1");
    // Direction and level test columns of left-joined tables, so choosing either one also removes
    // the demands that have no such row.
    const qint64 direction = GetSelectedKey(cxCbxTrDirect, 0);
    if (direction > 0)
        SQL += QStringLiteral("\r\nand td.training_direct_id = ") + QString::number(direction);
    // Indexed by the status combo's position. The first real entry covers states 0 and 1, and
    // coalesce counts a NULL state as 0; position 2 ("закрыт") gives state 2.
    static const char *const states[] = {"", " and coalesce(qd.state,0) in (0,1)", " and coalesce(qd.state,0) in (2)",
                                         " and coalesce(qd.state,0) in (3)", " and coalesce(qd.state,0) in (4)"};
    // Position 0 ("все") and -1 (nothing selected) add no condition, and the upper bound keeps the
    // index inside the five entries of states.
    const int status = cxCbxStatus->currentIndex();
    if (status > 0 && status < 5)
        SQL += QString::fromLatin1(states[status]);
    const qint64 level = GetSelectedKey(cbLevel, 0);
    // With direction 12, "закрыт" and level 1 the query ends in: and td.training_direct_id = 12
    // and coalesce(qd.state,0) in (2) and ps.education_level=1.
    if (level > 0)
        SQL += xp::format(QStringLiteral(" and ps.education_level=%d "), {level});
}

void TxpQDemandLookForm::RefreshButtonClick()
{
    Refresh();
}

// Accepts both the main Enter key and the one on the keypad. It clicks the button instead of
// calling Refresh, so the key takes the same guarded path as the mouse.
void TxpQDemandLookForm::enterRefreshes(int Key)
{
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && RefreshButton->isEnabled())
        RefreshButton->click();
}

void TxpQDemandLookForm::cxCbxTrDirectKeyUp(QObject *, int &Key, Qt::KeyboardModifiers)
{
    enterRefreshes(Key);
}

void TxpQDemandLookForm::cxCbxStatusKeyUp(QObject *, int &Key, Qt::KeyboardModifiers)
{
    enterRefreshes(Key);
}

void TxpQDemandLookForm::cbLevelKeyUp(QObject *, int &Key, Qt::KeyboardModifiers)
{
    enterRefreshes(Key);
}

TxpQDemandLookForm *CreateQDemandLookForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *f = new TxpQDemandLookForm(Owner);
    f->SetTableName(TableName);
    f->SetKeyField(KeyField);
    return f;
}

// string_agg gives NULL when no row matches, which arrives as empty text and makes the result
// false. Names is overwritten in either case.
bool CurriculaOfQDemand(int Id, QString &Names)
{
    Names = xp::sqlText(QStringLiteral("select string_agg(cname,', ') from curriculum where q_demand_id = ")
                        + QString::number(Id) + QStringLiteral(";"));
    return !Names.isEmpty();
}

// --- the rules -----------------------------------------------------------------------

QString TxpTableEvents_qualif_demands::GetKeyField() const
{
    return QStringLiteral("q_demand_id");
}

// Refuses while a curriculum refers to the demand and names those curricula to the user. The base
// class's own check runs only after this one has passed.
bool TxpTableEvents_qualif_demands::CanDelete(int Id)
{
    QString names;
    if (CurriculaOfQDemand(Id, names)) {
        ShowMessageBox(xp::format(QStringLiteral("Удаление квалификационных требований невозможно, существует учебный план \"%s\""),
                                  {names}),
                       QString(), TMsgDlgType::mtError, mbOK);
        return false;
    }
    return TxpTableEvents::CanDelete(Id);
}

// One statement per child table, for example DELETE FROM q_demand_tsu WHERE q_demand_id = 15. They
// have to run ahead of the demand's own row, or the child rows would still point at it.
QString TxpTableEvents_qualif_demands::DeleteSQLBefore(int Id)
{
    QString out;
    for (const TQdChild &c : kQdDeleteChildren)
        out += xp::format(QStringLiteral("DELETE FROM %s WHERE %s = %d;\r\n"),
                          {QString::fromLatin1(c.Table), QString::fromLatin1(c.DemandColumn), Id});
    return out;
}

QString TxpTableEvents_qualif_demands::DeleteSQLAfter(int)
{
    return QString();
}

// Removes the files found directly in the demand's folder. The second try encloses the whole loop,
// so the first file that fails ends it with a single warning and the files after it are not
// attempted.
void TxpTableEvents_qualif_demands::AfterDelete(int Id)
{
    TqdmConnection *connection = dataModule().qdmConnection();
    const QString folder = qdFolder(Id);
    TStringList files;
    try {
        connection->GetDirectoryListing(folder, files);
    } catch (const std::exception &) {
        // A folder that cannot be listed holds nothing to remove.
        return;
    }
    // The rows are gone already: a file that cannot be removed is reported,
    // the delete stands.
    try {
        for (int i = 0; i < files.Count(); ++i)
            connection->RemoveFile(folder + QStringLiteral("\\") + files.Strings(i));
    } catch (const std::exception &e) {
        ShowWarning(xp::exceptionMessage(e));
    }
}

// Offers the source demand's number with " (копия)" appended, its profession and its KT project as
// starting values, and lets SelectCloneTarget change them. The members must hold the final choice
// when this returns true, because CopySelectList reads them from there.
bool TxpTableEvents_qualif_demands::CanCopy(int Id)
{
    QString num;
    qint32 mpid = 0;
    qint32 kt = 0;
    dataModule().GetRowFromSQL(QStringLiteral("SELECT d_num, mpid, kt_project_id FROM qualif_demands WHERE q_demand_id = ")
                                   + QString::number(Id),
                               {&num, &mpid, &kt});
    NewNum = num + QStringLiteral(" (копия)");
    NewMpId = mpid;
    NewKtProjectId = kt;
    return SelectCloneTarget(NewNum, NewMpId, NewKtProjectId);
}

// Returns one expression per field in the order of Fields, so it lines up with an insert list
// built from the same fields. Three columns become literals and the rest are quoted names copied
// from the source row. With number A, profession 7, no project and a fourth field d_date the list
// is 'A (копия)',7,NULL,"d_date".
QString TxpTableEvents_qualif_demands::CopySelectList(int, const TCopyFields &Fields)
{
    QStringList items;
    for (const TCopyField &f : Fields) {
        if (f.Name.compare(QLatin1String("d_num"), Qt::CaseInsensitive) == 0)
            items << SqlStringLiteral(NewNum);
        else if (f.Name.compare(QLatin1String("mpid"), Qt::CaseInsensitive) == 0)
            items << QString::number(NewMpId);
        else if (f.Name.compare(QLatin1String("kt_project_id"), Qt::CaseInsensitive) == 0)
            items << (NewKtProjectId == 0 ? QStringLiteral("NULL") : QString::number(NewKtProjectId));
        else
            items << QLatin1Char('"') + f.Name + QLatin1Char('"');
    }
    return items.join(QLatin1Char(','));
}

// Duplicates the child rows after the new demand exists, since they need its id. For a copy of 15
// to 20 one statement reads INSERT INTO q_demand_tsu (q_demand_id, cid, labour_intensity) SELECT
// 20, cid, labour_intensity FROM q_demand_tsu WHERE q_demand_id = 15. All tables go to the server
// as one batch.
void TxpTableEvents_qualif_demands::AfterCopy(int NewId, int OldId)
{
    TxpTableEvents::AfterCopy(NewId, OldId);
    QString batch;
    for (const TQdCopyChild &c : kQdCopyChildren) {
        const QString table = QString::fromLatin1(c.Table);
        const QString demand = QString::fromLatin1(c.DemandColumn);
        const QString columns = QString::fromLatin1(c.Columns);
        batch += xp::format(QStringLiteral("INSERT INTO %s (%s, %s) SELECT %d, %s FROM %s WHERE %s = %d;\r\n"),
                            {table, demand, columns, NewId, columns, table, demand, OldId});
    }
    xp::tablesql::Exec(batch);
}

// Reports the curricula that use the demand, from the same link that makes CanDelete refuse.
bool TxpTableEvents_qualif_demands::CollectDependents(int Id, TxpDependentList &Dependents)
{
    AddDependents(Id, Dependents, QStringLiteral("curriculum"), QStringLiteral("idcurriculum"),
                  QStringLiteral("select idcurriculum, cname from curriculum where q_demand_id=%d order by cname"));
    return true;
}
