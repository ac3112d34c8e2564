// The class journal's page of lesson inspections: the list of the
// inspections of the journal's period and filters, the inspected teacher's
// acknowledgement and the inspection record opened for viewing.

#include "xpqdmJournalFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Field.h"
#include "ProgramMessages.h"
#include "genmessagesunit.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QStringList>

namespace {

// Name of the access object that LoadMonitoring looks up; full access to it lifts the per-user
// restriction on the rows shown.
const QString kMonitoringAdminObject = QStringLiteral("Журнал учета учебных занятий. Администратор");

// Returns 0 when there is no user info. LoadMonitoring therefore tests for 0 before it compares
// keys.
qint32 monitoringUser()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

// The grid's text columns show the field's text (dates as the program
// writes them); the two check boxes take true or false.
QVariant monitoringFieldValue(TqdmQuery &q, const QString &name, bool boolean = false)
{
    // A missing or NULL field gives false for a check box and an empty QVariant for text, so a
    // cell is filled in either case.
    TField *f = q.FindField(name);
    if (boolean)
        return f && !f->IsNull() && VariantIsTrue(f->AsVariant());
    return f && !f->IsNull() ? QVariant(f->AsString()) : QVariant();
}

int monitoringIntField(TqdmQuery &q, const QString &name)
{
    TField *f = q.FindField(name);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

} // namespace

// Looks the columns up by name and keeps the pointers that the other handlers use for cell
// indexes. The strings must match the column names of the tree list. LoadMonitoring skips a column
// whose pointer is null.
void TxpqdmJournalForm::Monitor_xpTreeListLoaded()
{
    auto find = [this](const char *name) { return Monitor_xpTreeList->ColumnByName(QString::fromLatin1(name)); };
    arr_mids_cxTreeListColumn = find("arr_mids_cxTreeListColumn");
    jmid_cxTreeListColumn = find("jmid_cxTreeListColumn");
    DateLesson_cxTreeListColumn = find("DateLesson_cxTreeListColumn");
    Group_cxTreeListColumn = find("Group_cxTreeListColumn");
    Teacher_cxTreeListColumn = find("Teacher_cxTreeListColumn");
    Controller_cxTreeListColumn = find("Controller_cxTreeListColumn");
    IsDone_cxTreeListColumn = find("IsDone_cxTreeListColumn");
    IsFamiliarize_cxTreeListColumn = find("IsFamiliarize_cxTreeListColumn");
    FamiliarizeWho_cxTreeListColumn = find("FamiliarizeWho_cxTreeListColumn");
    FamiliarizeWhen_cxTreeListColumn = find("FamiliarizeWhen_cxTreeListColumn");
    Notice_cxTreeListColumn = find("Notice_cxTreeListColumn");
}

// Builds the list query from the form's current filters. pft.mid is part of GROUP BY, so teachers
// are not merged: an inspection without controlled_mid, on a lesson whose teacher_mid is {12,15},
// gives two rows with the same jmid, one with arr_mids "12" and one with "15". The quoted aliases
// are the field names LoadMonitoring reads, so both must change together.
QString TxpqdmJournalForm::MonitoringSQL() const
{
    QString sql = QStringLiteral(
        "SELECT pft.mid, m.execmid, jmid, checkdate AS \"Дата занятия\", g1.name AS \"Группа\", c.title AS \"Дисциплина\", "
        "array_to_string(array_agg(pft.mid), ',') AS arr_mids, "
        "array_to_string(array_agg(concat_ws(' ', mrt.title, xp_f_get_mid_fio(pft.mid, 1))), ', ') AS \"Преподаватель\", "
        "concat_ws(' ',posi.name,mri.title, xp_f_get_mid_fio(execmid,1)) AS \"Проверяющий\", "
        "done AS \"Выполнено\", is_familiarize AS \"Ознакомлен\", checktext AS \"Замечание\", "
        "xp_f_get_mid_fio(coalesce(familiarize_who,0), 1) AS \"Ознакомлен_кто\", "
        "familiarize_when AS \"Ознакомлен_дата\" "
        "FROM journal_monitoring m "
        "INNER JOIN groupname g1 ON g1.gid=m.gid");
    // A key below 1 means no filter. The condition sits in the ON clause of an inner join, so it
    // drops rows just as WHERE would, and owner_gid also lets in the groups that belong to the
    // chosen one.
    const qint64 group = GetSelectedKey(ClassNameEdit, 0);
    if (group >= 1)
        sql += QStringLiteral(" and (g1.gid = ") + QString::number(group) + QStringLiteral(" OR g1.owner_gid = ")
               + QString::number(group) + u')';
    sql += QStringLiteral(" LEFT JOIN cathedras cs ON cs.idcathedra = g1.idcathedra"
                          " LEFT JOIN faculty f ON f.idfaculty = coalesce(g1.idfaculty, cs.faculty)"
                          " INNER JOIN courses c ON c.cid=m.checkcid");
    const qint64 course = GetSelectedKey(PredmetEdit, 0);
    if (course >= 1)
        sql += QStringLiteral(" and c.cid = ") + QString::number(course);
    // The teacher's file is left-joined, so an inspection stays listed without one; the timetable
    // row and the inspector's file are inner-joined and must exist. A set controlled_mid narrows
    // the row to that teacher, otherwise each teacher of the lesson matches. WHERE 1=1 lets every
    // later fragment begin with "and".
    sql += QStringLiteral(
        " INNER JOIN qdm_schedule sh ON sh.sheid=m.f_sheid"
        " LEFT JOIN xp_personal_file pft ON CASE WHEN m.controlled_mid IS NULL THEN pft.mid = ANY(sh.teacher_mid) "
        "ELSE pft.mid = m.controlled_mid END"
        " LEFT JOIN military_rank mrt ON mrt.id_mil_rank=pft.\"MilitaryRank\""
        " INNER JOIN xp_personal_file pfi ON pfi.mid=execmid"
        " LEFT JOIN positions posi ON posi.pid=pfi.\"Position\""
        " LEFT JOIN military_rank mri ON mri.id_mil_rank=pfi.\"MilitaryRank\""
        " WHERE 1=1");
    // A term key text other than "0" selects the whole period, both end dates included; "0"
    // selects the single day held in FDateLiteral.
    if (FTermKeyText != QStringLiteral("0"))
        sql += QStringLiteral(" and m.checkdate BETWEEN  ") + SqlDateLiteral(FTermBegin) + QStringLiteral(" AND ")
               + SqlDateLiteral(FTermEnd);
    else
        sql += QStringLiteral(" and m.checkdate = ") + FDateLiteral;
    // Department and faculty come through left joins, so a chosen filter also removes the groups
    // that have none. The faculty is the group's own if set, otherwise that of its department.
    const qint64 cathedra = GetSelectedKey(cxCbxCath, 0);
    if (cathedra >= 1)
        sql += QStringLiteral(" and cs.idcathedra = ") + QString::number(cathedra);
    const qint64 faculty = GetSelectedKey(cxCbxFacult, 0);
    if (faculty >= 1)
        sql += QStringLiteral(" and f.idfaculty = ") + QString::number(faculty);
    sql += QStringLiteral(" GROUP BY pft.mid, m.jmid, m.checkdate, m.execmid, m.done, m.checktext, g1.gid, g1.name, "
                          "c.cid, c.title, posi.pid, posi.name, mri.id_mil_rank, mri.title, familiarize_who, "
                          "familiarize_when");
    return sql;
}

// Compares whole items, not substrings: for user 12 the list "112, 12" matches on its second item
// after trimming, while "112" alone does not. An empty list matches nobody.
bool TxpqdmJournalForm::MidInList(const QString &Mids) const
{
    const QString user = QString::number(monitoringUser());
    for (const QString &item : Mids.split(u','))
        if (item.trimmed() == user)
            return true;
    return false;
}

// Refills the list from MonitoringSQL. The query itself does not restrict by user; rows are
// filtered here, so a user without full access gets only the inspections where he is the teacher
// or the inspector.
void TxpqdmJournalForm::LoadMonitoring()
{
    Monitor_xpTreeList->BeginUpdate();
    // The guard pairs EndUpdate with BeginUpdate on every way out, also when the query throws.
    const auto endUpdate = qScopeGuard([this] { Monitor_xpTreeList->EndUpdate(); });
    Monitor_xpTreeList->Clear();
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(MonitoringSQL());
    const bool admin = GetAccess(GetAccessGroup(), kMonitoringAdminObject) == QStringLiteral("Полный");
    const qint32 user = monitoringUser();
    // Pairs each column with its field in MonitoringSQL. The names hold Cyrillic text, hence
    // fromUtf8 below.
    const std::pair<TcxTreeListColumn *, const char *> values[] = {
        {jmid_cxTreeListColumn, "jmid"},
        {arr_mids_cxTreeListColumn, "arr_mids"},
        {DateLesson_cxTreeListColumn, "Дата занятия"},
        {Group_cxTreeListColumn, "Группа"},
        {Teacher_cxTreeListColumn, "Преподаватель"},
        {Controller_cxTreeListColumn, "Проверяющий"},
        {IsDone_cxTreeListColumn, "Выполнено"},
        {Notice_cxTreeListColumn, "Замечание"},
        {FamiliarizeWho_cxTreeListColumn, "Ознакомлен_кто"},
        {FamiliarizeWhen_cxTreeListColumn, "Ознакомлен_дата"},
        {IsFamiliarize_cxTreeListColumn, "Ознакомлен"},
    };
    for (; !q->Eof(); q->Next()) {
        // A row without a teacher's file has no teacher key: 0 matches nobody.
        const qint32 teacher = monitoringIntField(*q, QStringLiteral("mid"));
        const qint32 inspector = monitoringIntField(*q, QStringLiteral("execmid"));
        // Without the user != 0 test, a session with no user would match every row lacking a
        // teacher, since both keys would be 0.
        if (!(admin || (user != 0 && (user == teacher || user == inspector))))
            continue;
        TcxTreeListNode *node = Monitor_xpTreeList->Add();
        for (const auto &[column, name] : values)
            if (column)
                node->setValue(column->GetItemIndex(),
                               monitoringFieldValue(*q, QString::fromUtf8(name),
                                                    column == IsDone_cxTreeListColumn
                                                        || column == IsFamiliarize_cxTreeListColumn));
    }
}

// Rereads the acknowledgement of the focused row from the database and overwrites its three cells.
// The check box handler calls it after a refusal as well as after a save, so the cell returns to
// the stored value when nothing was written.
void TxpqdmJournalForm::RefreshMonitoringRow()
{
    TcxTreeListNode *node = Monitor_xpTreeList->GetFocusedNode();
    // Set up before the early returns, so the list is redrawn even when there is no row to reread.
    const auto refresh = qScopeGuard([this] { Monitor_xpTreeList->FullRefresh(); });
    if (!node || !jmid_cxTreeListColumn)
        return;
    const qint32 jmid = VarToIntDef(node->getValue(jmid_cxTreeListColumn->GetItemIndex()), 0);
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("SELECT is_familiarize, xp_f_get_mid_fio(coalesce(familiarize_who,0), 1) familiarize_who, "
                       "familiarize_when  FROM journal_monitoring WHERE jmid = ")
        + QString::number(jmid));
    // If the inspection no longer exists, the cells keep their present values.
    if (q->Eof())
        return;
    node->setValue(IsFamiliarize_cxTreeListColumn->GetItemIndex(),
                   monitoringFieldValue(*q, QStringLiteral("is_familiarize"), true));
    node->setValue(FamiliarizeWho_cxTreeListColumn->GetItemIndex(),
                   monitoringFieldValue(*q, QStringLiteral("familiarize_who")));
    node->setValue(FamiliarizeWhen_cxTreeListColumn->GetItemIndex(),
                   monitoringFieldValue(*q, QStringLiteral("familiarize_when")));
}

// Signs or unsigns the focused inspection. The direction comes from the stored flag, not from the
// tick on screen, which the user has already changed by now. For user 42 and a stored false, the
// update sets the flag to true with familiarize_who 42 and today's date; for a stored true, it
// clears the flag and sets both fields to NULL after confirmation.
void TxpqdmJournalForm::IsFamiliarize_cxTreeListColumnPropertiesEditValueChanged()
{
    TcxTreeListNode *node = Monitor_xpTreeList->GetFocusedNode();
    if (!node)
        return;
    const QString mids = node->getValue(arr_mids_cxTreeListColumn->GetItemIndex()).toString();
    // Besides administrators, only a teacher named in the row may change the signature; being its
    // inspector is not enough.
    if (FAdminAccess != QStringLiteral("Полный") && !xpApp().SecurityAdmin && !xpApp().AdminGroup && !MidInList(mids)) {
        RefreshMonitoringRow();
        return;
    }
    QString who = QString::number(monitoringUser());
    QString when = SqlDateLiteral(xp::today());
    // The key was read as a number; written back in decimal only.
    const QString jmid = QString::number(VarToIntDef(node->getValue(jmid_cxTreeListColumn->GetItemIndex()), 0));
    QVariant stored;
    xpDataModule()->GetValueFromSQL(stored, QStringLiteral("SELECT is_familiarize FROM journal_monitoring WHERE jmid = ")
                                                + jmid);
    if (VariantIsTrue(stored)) {
        // Any answer other than Yes cancels the removal, and the refresh puts the tick back.
        if (program_messages::ConfirmYesNoCancel(QStringLiteral("Вы уверены, что хотите удалить подпись? \r\n\r\n ФИО и Дата "
                                              "ознакомления будут удалены!"))
            != mrYes) {
            RefreshMonitoringRow();
            return;
        }
        who = QStringLiteral("NULL");
        when = QStringLiteral("NULL");
    }
    // who and when are SQL fragments, either values or the word NULL, so they are joined in
    // without quotes of their own.
    xpDataModule()->ExecuteSQL(QStringLiteral(" UPDATE journal_monitoring  SET is_familiarize = NOT is_familiarize,      "
                                              "familiarize_who = ")
                               + who + QStringLiteral(", ") + QStringLiteral("     familiarize_when = ") + when
                               + QStringLiteral(" WHERE jmid = ") + jmid);
    RefreshMonitoringRow();
}

// Opens the inspection for viewing only: its table is set read-only and the Save button is hidden
// before the form is shown. Both are tested first, as a form may lack either.
void TxpqdmJournalForm::Monitor_xpTreeListDblClick()
{
    TcxTreeListNode *node = Monitor_xpTreeList->GetFocusedNode();
    if (!node || !jmid_cxTreeListColumn)
        return;
    const qint32 jmid = VarToIntDef(node->getValue(jmid_cxTreeListColumn->GetItemIndex()), 0);
    TxpEditFormRef form = CreateEditForm(QStringLiteral("journal_monitoring"), QStringLiteral("jmid"), this, QString(), jmid);
    // No inspection form registered (its subsystem is not there): nothing to open.
    if (!form)
        return;
    form->ID = jmid;
    if (form->Table)
        form->Table->ReadOnly = true;
    if (form->SaveButton)
        form->SaveButton->setVisible(false);
    form->ShowModal();
}

// Leaves the flag as the caller passed it, so this handler forbids editing in no column.
void TxpqdmJournalForm::Monitor_xpTreeListEditing(TcxTreeListColumn *, bool &)
{
}

void TxpqdmJournalForm::Monitor_xpTreeListKeyDown(int &Key, Qt::KeyboardModifiers)
{
    // Key is passed by reference, so zeroing it keeps Tab and Shift+Tab from reaching whatever
    // handles the key next.
    if (Key == Qt::Key_Tab || Key == Qt::Key_Backtab)
        Key = 0;
}
