/*
 * Edits one MilitaryProfession row and ties it to an educational standard. FormCreate fills
 * tmp_FGOS_VPO and the status list, and LoadData carries the row into the controls that are not
 * data-bound. Loading and picking a standard both go through showStandard, which refreshes the
 * button text and the four labels. The chosen key lives in Standard and reaches the row only in
 * SaveData; clearing a stored key is left to TableAfterPost, after the base save. The temporary
 * table must exist before the picker or showStandard queries it.
 */
#include "xpMilitaryProfessionEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpUtilUnit.h"

#include <QLabel>

#include <memory>

namespace {

// The CASE branches are tried in order: level 3 takes the programme's own name, and a missing
// level counts as 1. A row with a NULL level and the category 'Адъюнкт' therefore shows the code
// and name from science_specialization, while level 1 with another category shows the training
// index and direction. The LEFT JOINs keep a standard whose lookup rows are absent, and an empty
// specialization falls back to the pek_okso name.
const char *const MilitaryProfessionStandardsSQL =
    "CREATE TEMP TABLE tmp_FGOS_VPO AS "
    "SELECT ed.edu_direct_id, "
    "(CASE WHEN ps.education_level = 3 THEN ed.program_name "
    "WHEN coalesce(ps.education_level, 1) = 1 AND pc.name = 'Адъюнкт' THEN concat_ws(' ', ss.code, ss.name) "
    "ELSE concat_ws(' ', td.training_index, td.training_direct) END)::varchar(500) AS training_direct, "
    "ed.dir_reg_num, ed.dir_reg_date, "
    "coalesce(nullif(ed.specialization, ''), po.name)::varchar(500) AS name "
    "FROM edu_direction ed "
    "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
    "LEFT JOIN prep_struc_category pc ON pc.cid = ps.listener_category "
    "LEFT JOIN science_specialization ss ON ss.sid = ed.science_specialization "
    "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id "
    "LEFT JOIN pek_okso po ON po.code = ed.code "
    "WHERE ed.dir_state";

// Used by a discipline of an approved programme, an approved open
// curriculum or a thematic plan in force of such a discipline.
const char *const MilitaryProfessionInUseSQL =
    "SELECT (EXISTS (SELECT 1 FROM curriculum_course cc "
    "JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details) "
    "JOIN curriculum c ON c.idcurriculum = cd.idcurriculum "
    "JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id "
    "WHERE cc.status = 2 AND q.mpid = %0:d) "
    "OR EXISTS (SELECT 1 FROM curriculum c JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id "
    "WHERE c.confirm_date IS NOT NULL AND c.close_date IS NULL AND q.mpid = %0:d) "
    "OR EXISTS (SELECT 1 FROM course_tema_plan p "
    "JOIN curriculum_course cc ON cc.id_curriculum_course = p.id_curriculum_course "
    "JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details) "
    "JOIN curriculum c ON c.idcurriculum = cd.idcurriculum "
    "JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id "
    "WHERE p.status = 0 AND q.mpid = %0:d))::integer";

} // namespace

TxpMilitaryProfessionEditForm::TxpMilitaryProfessionEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // FormCreate and LoadData use the combo, the button and the labels, so these are built before
    // FinishCreate.
    buildUi();
    FinishCreate();
}

TxpMilitaryProfessionEditForm::~TxpMilitaryProfessionEditForm()
{
    // FormDestroy: the form's working set goes with it.
    try {
        // An exception leaving a destructor would end the program, so a failed drop is caught
        // here.
        if (TxpDataModule *dm = xpDataModule())
            dm->ExecuteSQL(QStringLiteral("drop table if exists tmp_FGOS_VPO"));
    } catch (const std::exception &) {
        // a lost connection took the table with it
    }
}

void TxpMilitaryProfessionEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpMilitaryProfessionEditForm"));
    Table->SetTableName(QStringLiteral("MilitaryProfession"));
    Table->KeyField = QStringLiteral("mpid");
    xp::TRefBookEditors e(this);
    edtShortName = e.Text(QStringLiteral("edtShortName"), QStringLiteral("Сокр. название"), QStringLiteral("ShortName"), 100);
    edtCode = e.Text(QStringLiteral("edtCode"), QStringLiteral("Код для \"Diveruzuzi-DEZ\""), QStringLiteral("code"), 15);
    edtCode->setVisible(false);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Военная специальность"), QStringLiteral("Name"), 200);
    edtSpecialization =
        e.Text(QStringLiteral("edtSpecialization"), QStringLiteral("Военная специализация"), QStringLiteral("specialization"));
    edtPurpose = e.Memo(QStringLiteral("edtPurpose"), QStringLiteral("Предназначение выпускников "),
                        QStringLiteral("purposegraduates"), 0);
    qdmBtFGOS = e.ButtonEdit(QStringLiteral("qdmBtFGOS"), QStringLiteral("Стандарт обучения ФГОС \n/ программа ДПО / ФГТ"));
    // The text can't be typed in, because it only mirrors Standard; a new text comes from
    // showStandard.
    qdmBtFGOS->setReadOnly(true);
    // This label and the three below are bound to no field: qdmBtFGOSChange fills them from the
    // standard, and "-" stands for no value.
    lblLevel = new QLabel(QStringLiteral("-"), e.Page());
    lblLevel->setObjectName(QStringLiteral("lblLevel"));
    e.Row(QStringLiteral("Ур. образ. программы по ФГОС"), lblLevel);
    lblOKSOName = new QLabel(QStringLiteral("-"), e.Page());
    lblOKSOName->setObjectName(QStringLiteral("lblOKSOName"));
    e.Row(QStringLiteral("Специальность ОКСО"), lblOKSOName);
    lblOKSOQualification = new QLabel(QStringLiteral("-"), e.Page());
    lblOKSOQualification->setObjectName(QStringLiteral("lblOKSOQualification"));
    e.Row(QStringLiteral("Квалификация ОКСО"), lblOKSOQualification);
    lblStudyTime = new QLabel(QStringLiteral("-"), e.Page());
    lblStudyTime->setObjectName(QStringLiteral("lblStudyTime"));
    e.Row(QStringLiteral("Срок обучения"), lblStudyTime);
    edtEdSpecialization = e.Text(QStringLiteral("edtEdSpecialization"), QStringLiteral("Специализация по ФГОС"),
                                 QStringLiteral("ed_specialization"), 250);
    chkForeign = e.Check(QStringLiteral("chkForeign"), QStringLiteral("Иностранная военная \nспециальность (ИВС)"),
                         QStringLiteral("foreign_mp"));
    // 1 / 0, as the check box starts.
    cbStatus = e.PlainCombo(QStringLiteral("cbStatus"), QStringLiteral("Статус"), {});
    // activated fires on a user's choice only, so the SelectComboByKey calls in FormCreate and
    // LoadData don't mark the record as modified.
    connect(cbStatus, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
    qdmBtFGOS->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("qdmBtFGOSButtonClick"), [this] { qdmBtFGOSButtonClick(); });
    });
}

void TxpMilitaryProfessionEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    // A temporary table lives as long as its connection, so one left over from earlier is dropped
    // first; otherwise CREATE would fail on the existing name.
    TxpTransaction::RunBatch(*dm, {QStringLiteral("drop table if exists tmp_FGOS_VPO"),
                                   QString::fromUtf8(MilitaryProfessionStandardsSQL)});
    FillComboFromSQL(cbStatus, QStringLiteral("SELECT id AS xp_key, title_f AS name FROM statuses WHERE id IN (2, 4, 5) "
                                              "ORDER BY sort"));
    // Key 2 is the status of a record that has none stored: LoadData replaces the selection only
    // for a non-NULL status, and SaveData falls back to the same key.
    SelectComboByKey(cbStatus, 2);
}

// SQL must hold one %d for the standard's key and return a single text. With Standard at 0 no
// query is run and the button text is emptied; the labels are refreshed in either case.
void TxpMilitaryProfessionEditForm::showStandard(const QString &SQL)
{
    QString text;
    if (TxpDataModule *dm = xpDataModule(); dm && Standard > 0)
        dm->GetStringFromSQL(text, xp::format(SQL, {Standard}));
    qdmBtFGOS->setText(text);
    qdmBtFGOSChange();
}

// The classifier entry and level of the chosen standard, "-" without one.
void TxpMilitaryProfessionEditForm::qdmBtFGOSChange()
{
    // The dashes remain when a query returns no row or there is no data module.
    QString name = QStringLiteral("-"), qualification = QStringLiteral("-"), studyTime = QStringLiteral("-"),
            level = QStringLiteral("-");
    TxpDataModule *dm = xpDataModule();
    if (dm) {
        // Both queries end in WHERE TRUE so that this condition can simply be appended. Key 7
        // gives " AND ed.edu_direct_id = 7"; without a standard " AND FALSE" makes both results
        // empty.
        const QString standard = Standard > 0 ? QStringLiteral(" AND ed.edu_direct_id = ") + QString::number(Standard)
                                              : QStringLiteral(" AND FALSE");
        // Reads edu_direction itself and not tmp_FGOS_VPO, so a standard whose dir_state is off
        // still gets its labels. A NULL duration part is skipped by concat_ws: 5 years with NULL
        // months gives "5 лет", without a trailing comma.
        const std::unique_ptr<TqdmQuery> okso = dm->CreateDataSetFromSQL(
            QStringLiteral("SELECT concat_ws(' ',po.number, po.name) AS name, "
                           "concat_ws(', ', ed.p_mastering_y || ' лет', ed.p_mastering_m || ' мес. ') AS study_time, "
                           "po.classificationname FROM edu_direction ed LEFT JOIN pek_okso po ON po.code = ed.code "
                           "WHERE TRUE")
            + standard);
        if (!okso->IsEmpty()) {
            name = okso->FieldByName(u"name")->AsString();
            studyTime = okso->FieldByName(u"study_time")->AsString();
            qualification = okso->FieldByName(u"classificationname")->AsString();
        }
        // The inner join yields no row for a standard without a programme level, which leaves the
        // level at "-" while the other labels are filled.
        const std::unique_ptr<TqdmQuery> ps = dm->CreateDataSetFromSQL(
            QStringLiteral("SELECT ps.name AS \"Name\" FROM preparation_structure ps JOIN edu_direction ed ON "
                           "ed.program_level = ps.ps_id WHERE TRUE")
            + standard);
        if (!ps->IsEmpty())
            level = ps->FieldByName(u"Name")->AsString();
    }
    lblOKSOName->setText(name);
    lblOKSOQualification->setText(qualification);
    lblStudyTime->setText(studyTime);
    lblLevel->setText(level);
}

void TxpMilitaryProfessionEditForm::qdmBtFGOSButtonClick()
{
    if (Table->ReadOnly)
        return;
    QString result;
    if (!SelectValues(QStringLiteral("SELECT edu_direct_id, training_direct \"Направление\", dir_reg_num \"Регистр.№\", "
                                     "dir_reg_date \"Дата\", name \"Специализация ФГОС\" FROM  tmp_FGOS_VPO "),
                      QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), this, QVariant(), result, QString(),
                      QStringLiteral("Стандарты ФГОС, программы ДПО, ФГТ"), false, false, Standard, QString(), QString(),
                      QString(), false, false))
        return;
    // toInt gives 0 for text that is not a number, so an empty result ends here and the former
    // standard stays.
    const qint32 key = result.toInt();
    if (key <= 0)
        return;
    // Standard is set before showStandard, which takes the key from it. The row's edu_direct_id is
    // not touched until SaveData.
    Standard = key;
    showStandard(QStringLiteral("SELECT concat_ws(' ',training_direct,name, concat('(' , dir_reg_num,  ', ',  "
                                "TO_CHAR(dir_reg_date, 'dd.mm.yyyy') , ')' )) FROM tmp_FGOS_VPO WHERE edu_direct_id=%d"));
    QString specialization;
    // Choosing a standard also replaces ed_specialization in the row with the specialization of
    // the new standard, including one the user had typed.
    xpDataModule()->GetStringFromSQL(
        specialization, xp::format(QStringLiteral("SELECT specialization FROM edu_direction WHERE edu_direct_id=%d"), {key}));
    // The row has to be in edit state before a field can be set.
    if (!xp::rowEditing(this))
        Table->Edit();
    xp::setRowField(this, "ed_specialization", specialization);
    MarkModified();
}

void TxpMilitaryProfessionEditForm::NewData()
{
    TxpEditForm::NewData();
}

void TxpMilitaryProfessionEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // A missing field and a NULL both become 0, so the key of a previously loaded row can't linger
    // in Standard.
    TField *standard = xp::rowField(this, QStringLiteral("edu_direct_id"));
    Standard = standard && !standard->IsNull() ? standard->AsInteger() : 0;
    // The brackets appear only when there is something to put in them: number 123 and 5 January
    // 2020 give "(123, 05.01.2020)", a date alone gives "(05.01.2020)". With both NULL, nullif
    // turns the inner text into NULL, the concatenation follows it, and concat_ws leaves the part
    // out.
    showStandard(QStringLiteral("SELECT concat_ws(' ', training_direct, name, '(' || nullif(concat_ws(' ', dir_reg_num || "
                                "',', TO_CHAR(dir_reg_date, 'dd.mm.yyyy')), '') || ')' ) FROM tmp_FGOS_VPO WHERE "
                                "edu_direct_id=%d"));
    TField *status = xp::rowField(this, QStringLiteral("status"));
    if (status && !status->IsNull())
        SelectComboByKey(cbStatus, status->AsInteger());
    // The record key fills the three %0:d places, and the cast turns the OR of the EXISTS tests
    // into 1 or 0. A 1 disables the button, so the standard of a speciality in use can't be
    // exchanged from this form.
    QVariant used;
    if (TxpDataModule *dm = xpDataModule())
        dm->GetValueFromSQL(used, xp::format(QString::fromUtf8(MilitaryProfessionInUseSQL), {xp::recordKey(this)}));
    InUse = xp::varToInt64(used) != 0;
    qdmBtFGOS->setEnabled(!InUse);
}

bool TxpMilitaryProfessionEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Unlike the base check, the two tests below don't stop at the first failure. refuseCheck
    // stands to the left of &&, so it runs even when ok is already false and the user learns of
    // both problems at once.
    bool ok = true;
    if (edtName->Text().isEmpty())
        ok = xp::refuseCheck(edtName, QStringLiteral("Укажите Название.")) && ok;
    // Index 2 is the third entry of the list FormCreate loads in sort order, the one the message
    // calls "Архив". It is refused while the speciality has a curriculum that is confirmed and not
    // yet closed; a curriculum with a close_date doesn't count.
    if (cbStatus->currentIndex() == 2) {
        QVariant count;
        xpDataModule()->GetValueFromSQL(
            count, xp::format(QStringLiteral("SELECT count(*) FROM curriculum c JOIN qualif_demands q ON "
                                             "q.q_demand_id = c.q_demand_id WHERE c.confirm_date IS NOT NULL AND "
                                             "c.close_date IS NULL AND q.mpid = %d"),
                              {xp::recordKey(this)}));
        if (xp::varToInt64(count) != 0)
            ok = xp::refuseCheck(cbStatus, QStringLiteral("Нельзя установить статус \"Архив\". Существует утвержденный "
                                                          "учебный план для данной военной специальности.")) && ok;
    }
    return ok;
}

void TxpMilitaryProfessionEditForm::SaveData()
{
    // Remembered before the save, since TableAfterPost decides by it afterwards whether the stored
    // key has to go.
    m_noStandard = Standard <= 0;
    if (!Table->ReadOnly && Table->Active()) {
        if (!xp::rowEditing(this))
            Table->Edit();
        // Without a standard the field is left alone here, and TableAfterPost sets the column to
        // NULL by a statement of its own.
        if (!m_noStandard)
            xp::setRowField(this, "edu_direct_id", Standard);
        // The status combo is not data-bound, so its key is copied into the row by hand, with 2
        // when nothing is selected.
        xp::setRowField(this, "status", QVariant(qint32(GetSelectedKey(cbStatus, 2))));
    }
    // Accepted is raised before the base save and tested again after it, so the follow-up
    // statement runs only if the flag is still set and the table may be written.
    Accepted = true;
    TxpEditForm::SaveData();
    if (Accepted && !Table->ReadOnly)
        TableAfterPost();
}

// Without a standard the stored one goes, also when the row had one.
void TxpMilitaryProfessionEditForm::TableAfterPost()
{
    if (!m_noStandard)
        return;
    // The update addresses the row by its key, so it is skipped as long as ID holds no positive
    // value.
    const qint32 key = qint32(xp::varToInt64(ID));
    if (key > 0)
        SetFieldToNull(QStringLiteral("militaryprofession"), QStringLiteral("mpid"), QStringLiteral("edu_direct_id"), key);
}
