/*
 * Edits one council record in order_okr_phases_councils, a council belonging to a phase of a
 * research work. Title, date, protocol number and resolution are bound to the table through
 * DataSource; the work, the phase and the member grid are not, so NewData and LoadData fill them
 * and SaveData writes the phase and the members with its own updates. The work serves to list
 * phases and is found again through the stored phase. LoadPhaseCombo reads the work key from
 * OrderEdit, so that key must be set first. Two global values can preset the work and narrow the
 * phases.
 */
#include "xpOrderPhasesCouncilEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleSql.h"
#include "TextUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

// The base is constructed in its deferred mode, so FinishCreate has to stay last: by then the
// table name, the key field and the controls are in place.
TxpOrderPhasesCouncilEditForm::TxpOrderPhasesCouncilEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("OrderPhasesCouncilEditForm"));
    setWindowTitle(QStringLiteral("Научно-технический советы"));
    Table->SetTableName(QStringLiteral("order_okr_phases_councils"));
    Table->KeyField = QStringLiteral("id");
    buildUi();
    FinishCreate();
}

TxpOrderPhasesCouncilEditForm::~TxpOrderPhasesCouncilEditForm() = default;

void TxpOrderPhasesCouncilEditForm::buildUi()
{
    using namespace xp::record_form;
    resize(720, 560);
    auto *g = new QGridLayout(ClientPanel);
    g->setColumnStretch(1, 1);
    int row = 0;
    OrderEdit = new TqdmButtonEdit(ClientPanel);
    OrderEdit->setObjectName(QStringLiteral("OrderEdit"));
    OrderEdit->setReadOnly(true);
    AddRow(g, row, ClientPanel, QStringLiteral("НИР"), OrderEdit);
    OrderPhase = FixedListCombo(ClientPanel, "OrderPhase");
    AddRow(g, row, ClientPanel, QStringLiteral("Этап"), OrderPhase);
    Title = DBText(ClientPanel, DataSource, "Title", "title", 255);
    AddRow(g, row, ClientPanel, QStringLiteral("Название"), Title);
    CouncilDate = DBDate(ClientPanel, DataSource, "CouncilDate", "date");
    CouncilDate->setMaximumWidth(160);
    AddRow(g, row, ClientPanel, QStringLiteral("Дата проведения"), CouncilDate);
    Protocol = DBText(ClientPanel, DataSource, "Protocol", "protocol", 20);
    Protocol->setMaximumWidth(200);
    AddRow(g, row, ClientPanel, QStringLiteral("№ протокола"), Protocol);
    Resolution = DBMemo(ClientPanel, DataSource, "Resolution", "resolution");
    Resolution->setMaximumHeight(90);
    AddRow(g, row, ClientPanel, QStringLiteral("Решение"), Resolution);
    pnlMembers = new QGroupBox(QStringLiteral("Члены совета"), ClientPanel);
    pnlMembers->setObjectName(QStringLiteral("pnlMembers"));
    auto *mv = new QVBoxLayout(pnlMembers);
    GridMembers = new TcxTreeList(pnlMembers);
    GridMembers->setObjectName(QStringLiteral("GridMembers"));
    ColMemberMid = xp::addTreeListColumn(GridMembers, "ColMemberMid", QString(), "Integer", 40, false);
    ColMemberName = xp::addTreeListColumn(GridMembers, "ColMemberName", QStringLiteral("ФИО"), "String", 400);
    GridMembers->loaded();
    mv->addWidget(GridMembers, 1);
    auto *bh = new QHBoxLayout;
    auto button = [this, bh](TAdvGlowButton *&B, const char *Name, const QString &Caption) {
        B = new TAdvGlowButton(pnlMembers);
        B->setObjectName(QString::fromLatin1(Name));
        B->setCaption(Caption);
        B->setAutoDefault(false);
        bh->addWidget(B);
    };
    button(MemberAdd, "MemberAdd", QStringLiteral("Добавить"));
    button(MemberDelete, "MemberDelete", QStringLiteral("Удалить"));
    bh->addStretch(1);
    mv->addLayout(bh);
    // The panel spans both columns, and row++ moves past it, so row - 1 on the next line is the
    // panel's own row. That row takes the spare height when the window grows.
    g->addWidget(pnlMembers, row++, 0, 1, 2);
    g->setRowStretch(row - 1, 1);

    // Wraps a handler so that it runs through Guard under the given name. The lambda keeps just
    // the pointer Name, not a copy of the text, so pass string literals, which outlive the
    // connection.
    auto guard = [this](const char *Name, std::function<void()> Handler) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), Handler); };
    };
    OrderEdit->setOnButtonClick([g2 = guard("OrderEditButtonClick", [this] { OrderEditButtonClick(); })](QObject *) { g2(); });
    connect(MemberAdd, &QAbstractButton::clicked, this, guard("MemberAddClick", [this] { MemberAddClick(); }));
    connect(MemberDelete, &QAbstractButton::clicked, this, guard("MemberDeleteClick", [this] { MemberDeleteClick(); }));
}

// Refills the phase list for the work whose key is in OrderEdit and selects the first phase. With
// no work (key 0) the list stays empty. A caller that needs another selection must make it
// afterwards, as LoadData does.
void TxpOrderPhasesCouncilEditForm::LoadPhaseCombo()
{
    // The preset phase is pasted after "AND op.id =": only as a number.
    bool ok = false;
    // An empty or non-numeric value leaves ok false and adds no condition, so all phases of the
    // work are listed. A value of "12" gives " AND op.id = 12" and leaves at most that one phase.
    const int phase = GetGlobalValue(QStringLiteral("default_Council_doc_phase")).trimmed().toInt(&ok);
    const QString condition = ok ? QStringLiteral(" AND op.id = ") + QString::number(phase) : QString();
    OrderPhase->SetEventsLocked(true, false);
    OrderPhase->clear();
    if (OrderEdit->KeyValue() > 0) {
        // Phases run by begin date; one without a begin date is placed by its end date instead.
        dataModule().FillComboFromSQL(OrderPhase,
                                      QStringLiteral("select op.id, op.title from order_okr_phases op where   op.id_order = ")
                                          + QString::number(OrderEdit->KeyValue()) + QStringLiteral(" ") + condition
                                          + QStringLiteral(" ") + QStringLiteral("order by coalesce(op.begin_date, op.end_date), op.end_date"),
                                      false, false);
        if (OrderPhase->count() > 0)
            OrderPhase->setCurrentIndex(0);
    }
    OrderPhase->SetEventsLocked(false, false);
}

// Appends a grid row for each person found and leaves existing rows alone, so a reload must clear
// the grid first. Ids must yield at least one key, since an empty "in ()" is not valid SQL; both
// callers check before calling. People with a blank last name or no personal file give no row, and
// the grouping keeps someone with several personal files to one row.
void TxpOrderPhasesCouncilEditForm::addMembers(const QString &Ids, int NameFormat)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select   p.mid, xp_format_fio(p.LastName, p.FirstName, p.Patronymic, %d) as \"name\" from people p   "
                                  "inner join xp_personal_file pf on pf.mid = p.mid where trim(p.LastName) > '' and p.mid in (%s) "
                                  "group by p.mid, p.LastName, p.FirstName, p.Patronymic "
                                  "order by p.LastName, p.FirstName, p.Patronymic"),
                   {NameFormat, ParseKeyList(Ids, QLatin1Char(',')).join(QLatin1Char(','))}));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = GridMembers->Add();
        n->setValue(ColMemberMid->ItemIndex(), q->FieldByName(QStringLiteral("mid"))->AsInteger());
        n->setValue(ColMemberName->ItemIndex(), q->FieldByName(QStringLiteral("name"))->AsString());
    }
}

void TxpOrderPhasesCouncilEditForm::LoadMembers()
{
    const qint64 id = xp::varToInt64(ID);
    // The stored array comes back as text, so mids {5,7} becomes "5,7", the form addMembers takes.
    // An ID of 0 has no row to read, and the grid is just emptied.
    const QString ids =
        id != 0 ? xp::sqlText(QStringLiteral("select array_to_string(mids, ',') m from order_okr_phases_councils where id = ")
                              + QString::number(id))
                : QString();
    GridMembers->BeginUpdate();
    GridMembers->Clear();
    if (!ids.isEmpty())
        addMembers(ids, 0);
    GridMembers->EndUpdate();
    // With no row focused after a load, MemberDeleteClick removes nothing until the user picks a
    // row.
    GridMembers->SetFocusedNode(nullptr);
}

// Replaces the whole stored member array with what the grid holds. Rows 5, 7, 5 become "5, 7, 5";
// the server splits this at the commas, the integer cast ignores the leading blanks, and distinct
// leaves {5,7}. This is where a person added twice is merged. The grid's row order is not stored.
void TxpOrderPhasesCouncilEditForm::SaveMembers()
{
    QString list;
    for (TcxTreeListNode *n = GridMembers->GetFirstNode(); n; n = n->GetNextSibling())
        list += QString::number(n->getValue(ColMemberMid->ItemIndex()).toInt()) + QStringLiteral(", ");
    // Each entry is at least three characters long ("5, "), so the test fails just for an empty
    // grid. Splitting an empty list gives no rows, array_agg over no rows gives null, and mids is
    // cleared.
    if (list.size() > 2)
        list.chop(2);
    dataModule().ExecuteSQL(QStringLiteral("update order_okr_phases_councils set mids = (   select array_agg(distinct cast(mid as "
                                           "integer))   from (     select unnest(string_to_array(")
                            + SqlStringLiteral(list) + QStringLiteral(", ',')) as mid ") + QStringLiteral("  ) t) ")
                            + QStringLiteral("where id = ") + QString::number(xp::varToInt64(ID)));
}

// Starts with no work, no phases and an emptied grid, then applies the preset work if the opener
// gave one.
void TxpOrderPhasesCouncilEditForm::NewData()
{
    TxpEditForm::NewData();
    OrderEdit->setText(QString());
    OrderEdit->setKeyValue(0);
    LoadPhaseCombo();
    LoadMembers();
    const QString work = GetGlobalValue(QStringLiteral("default_science_id"));
    if (!work.isEmpty()) {
        // Not a number: the conversion error of the opener's fault.
        OrderEdit->setKeyValue(xp::strToInt(work));
        OrderEdit->setText(xp::sqlText(
            xp::format(QStringLiteral("select ordernum from orders where idorder = %d"), {OrderEdit->KeyValue()})));
        // The first call ran with key 0 and left the list empty; now that the key is set, the
        // phases can be read. The work and the phase are both locked after this, and SetAccess
        // keeps them so.
        LoadPhaseCombo();
        OrderEdit->setEnabled(false);
        OrderPhase->setEnabled(false);
    }
}

// Works out which research work to show, since the council record points to a phase: a preset work
// wins, otherwise the phase's id_order is looked up. With neither, the key is 0 and the phase list
// stays empty.
void TxpOrderPhasesCouncilEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const QString preset = GetGlobalValue(QStringLiteral("default_science_id"));
    TField *phase = Table->FieldByName(QStringLiteral("id_order_okr_phase"));
    int work = 0;
    QString number;
    if (!preset.isEmpty()) {
        work = xp::strToInt(preset);
        number = xp::sqlText(xp::format(QStringLiteral("select ordernum from orders where idorder = %d"), {work}));
    } else if (!phase->IsNull()) {
        // A council without a phase has no work to look up.
        const QString id = QString::number(phase->AsInteger());
        work = xp::sqlInt(QStringLiteral("select IFNULL((select id_order from order_okr_phases where id = ") + id
                          + QStringLiteral("),0)"));
        number = xp::sqlText(
            QStringLiteral("select o.ordernum from order_okr_phases p join orders o on o.idorder=p.id_order where p.id = ") + id);
    }
    OrderEdit->setKeyValue(work);
    OrderEdit->setText(number);
    LoadPhaseCombo();
    OrderPhase->SetEventsLocked(true, false);
    // LoadPhaseCombo has selected the first phase, which need not be the stored one. If the record
    // has no phase, or its phase is not in the list, the selection is cleared so that the first
    // phase is not shown, and later saved, as if it had been chosen.
    if (phase->IsNull() || !SelectComboByKey(OrderPhase, phase->AsInteger()))
        OrderPhase->setCurrentIndex(-1);
    OrderPhase->SetEventsLocked(false, false);
    LoadMembers();
    OrderEdit->setEnabled(preset.isEmpty());
}

void TxpOrderPhasesCouncilEditForm::SetAccess()
{
    // Both states are read before the base call so that a lock set by NewData or LoadData survives
    // whatever the base does to the controls. A work locked by a preset stays locked even when the
    // record is writable, because false && true is false.
    const bool orderEnabled = OrderEdit->isEnabled(), phaseEnabled = OrderPhase->isEnabled();
    TxpEditForm::SetAccess();
    const bool readOnly = Table->ReadOnly;
    OrderEdit->setEnabled(orderEnabled && !readOnly);
    OrderPhase->setEnabled(phaseEnabled && !readOnly);
    pnlMembers->setEnabled(!readOnly);
}

void TxpOrderPhasesCouncilEditForm::OrderEditButtonClick()
{
    QString chosen;
    if (!SelectValues(QStringLiteral("select idorder, ot.order_type as \"Вид деятельности\", "
                                     "COALESCE(xp_get_order_target(o.idorder),'Общеакадемический') as \"Исполнитель\", orderdate "
                                     "as \"Дата\", ordernum as \"Номер\", okr_code as \"Шифр\" from orders o left join order_types "
                                     "ot on ot.order_type_id=o.order_type_id left join xp_workfields f on f.idfield=o.field where "
                                     "o.doc_type='S' order by 1,2 "),
                      QStringLiteral("orders"), QStringLiteral("idorder"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Научные работы"), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    const QString keys = ParseKeyList(chosen, QLatin1Char(',')).join(QLatin1Char(','));
    if (keys.isEmpty())
        return;
    // The selection arrives as a comma-separated key list, and the first key becomes the work:
    // "12" gives 12. It must be set before LoadPhaseCombo, which drops the former work's phases
    // and selects the first of the new ones.
    OrderEdit->setKeyValue(keys.section(QLatin1Char(','), 0, 0).toInt());
    OrderEdit->setText(xp::sqlText(xp::format(QStringLiteral("select ordernum from orders where idorder in (%s)"), {keys})));
    LoadPhaseCombo();
    // The work edit is not bound to the table, so the form has to be told of the change.
    MarkModified();
}

void TxpOrderPhasesCouncilEditForm::MemberAddClick()
{
    QString chosen;
    // Offers working staff together with students whose main group belongs to the current school
    // year. A student's latest transfer decides whether they are left out: the newest date wins,
    // undated transfers come last, and the higher key breaks a tie. The coalesce to '' keeps
    // students with no transfer at all, because null NOT IN (...) is not true and would drop them.
    // The varchar casts give both halves of the union matching column types.
    const QString sql = QStringLiteral(
        "SELECT * FROM ( \r\n"
        "SELECT t.mid, t.employer::varchar(254) AS \"ФИО\", 'Постоянный состав'::varchar(254) AS \"Категория\" \r\n"
        "  FROM vw_teachers t WHERE t.workstatus IN ('Работает', 'Внешний совместитель') \r\n"
        "UNION \r\n"
        "SELECT DISTINCT s.mid, xp_f_get_mid_fio(s.mid, 0)::varchar(254), coalesce(pc.name, '')::varchar(254) \r\n"
        "  FROM students s \r\n"
        "  JOIN groupuser gu ON gu.mid = s.mid \r\n"
        "  JOIN groupname g ON g.gid = gu.gid AND g.cid = -1 AND xp_is_main_group(g.owner_gid) \r\n"
        "  JOIN group_history gh ON gh.gid = g.gid \r\n"
        "   AND gh.school_year IN (SELECT xp_key FROM school_year sy WHERE  now()::date BETWEEN sy.begdate AND sy.enddate) \r\n"
        "  LEFT JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession \r\n"
        "  LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
        "  LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
        "  LEFT JOIN prep_struc_category pc ON pc.cid = ps.listener_category \r\n"
        " WHERE coalesce((SELECT st.\"Type\" FROM groupuser_transfer tr JOIN xp_status st ON st.xp_key = tr.xp_status \r\n"
        "                  WHERE tr.mid = s.mid ORDER BY tr.xp_date DESC NULLS LAST, tr.xp_key DESC LIMIT 1), '') \r\n"
        "       NOT IN ('Отчисление', 'Выпуск', 'Архивная запись') \r\n"
        ") t ORDER BY \"ФИО\"");
    if (!SelectValues(sql, QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(), QString(), false,
                      true, 0, QString(), QString(), QString(), false, false))
        return;
    // Stops here on an empty selection, because addMembers cannot build its query without a key.
    if (ParseKeyList(chosen, QLatin1Char(',')).isEmpty())
        return;
    GridMembers->BeginUpdate();
    addMembers(chosen, 2);
    GridMembers->EndUpdate();
    MarkChanged();
}

// Removes the focused row from the grid alone; the stored array changes when SaveMembers next
// runs.
void TxpOrderPhasesCouncilEditForm::MemberDeleteClick()
{
    if (TcxTreeListNode *n = GridMembers->GetFocusedNode())
        n->Delete();
    MarkChanged();
    GridMembers->setFocus();
    GridMembers->UpdateView();
}

// Checks the table's fields rather than the text in the controls, and stops at the first failure,
// so one message is shown at a time. A title of blanks counts as empty. The phase and the members
// are not required here.
bool TxpOrderPhasesCouncilEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (Table->FieldByName(QStringLiteral("title"))->AsString().trimmed().isEmpty()) {
        Title->setFocus();
        ShowInformation(QStringLiteral("Заполните поле \"Название\"."));
        return false;
    }
    if (Table->FieldByName(QStringLiteral("date"))->IsNull()) {
        CouncilDate->setFocus();
        ShowInformation(QStringLiteral("Заполните поле \"Дата проведения\"."));
        return false;
    }
    return true;
}

void TxpOrderPhasesCouncilEditForm::SaveData()
{
    Accepted = true;
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        TxpEditForm::SaveData();
        // ID is read after the base save because the updates below address the row by it. Without
        // a positive ID there is no row to update, so the phase and the members are skipped.
        const qint64 id = xp::varToInt64(ID);
        if (id <= 0)
            return;
        // No selection gives 0, and a key below 1 is written as null, which LoadData later shows
        // as an empty phase.
        const qint64 phase = OrderPhase->currentIndex() >= 0 ? GetSelectedKey(OrderPhase, 0) : 0;
        dataModule().ExecuteSQL(QStringLiteral("update order_okr_phases_councils set id_order_okr_phase = ")
                                + (phase < 1 ? QStringLiteral("null") : QString::number(phase)) + QStringLiteral(" where id = ")
                                + QString::number(id));
        SaveMembers();
    });
}
