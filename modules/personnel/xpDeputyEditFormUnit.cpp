/*
 * Appoints a deputy to a staff slot or ends the appointment, depending on the "ModeDelete"
 * parameter. LoadData picks the date column for the mode and copies the row into plain, unbound
 * controls. The two pickers change PeopleId and OrderId, and showTexts turns those ids into
 * readable text. SaveData carries ids, type and date back into the row, builds the history
 * statement from the resulting fields, then runs that statement and the inherited save in one
 * transaction.
 */
#include "xpDeputyEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "RecordSaveRollback.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDeputy2EditFormUnit.h"
#include "xpEventGuard.h"
#include "xpLookupFormUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Every person, with the main positions; the staff frame's pending
// positions come first.
const char *const DeputyFormPeopleSQL =
    "SELECT p.mid, xp_f_get_mid_fio(p.mid,0) as \"ФИО\", string_agg(pos.name,', ') as \"Основная должность\" "
    "FROM people p  JOIN (SELECT pf1.mid, \"Position\" FROM xp_personal_file pf1   LEFT JOIN tmpPF t ON t.mid=pf1.mid   "
    "WHERE t.mid IS NULL  UNION SELECT mid,pid as \"Position\" FROM tmpPF  )pf ON pf.mid=p.mid  "
    "LEFT JOIN positions pos ON  pos.pid=pf.\"Position\" GROUP BY p.mid ORDER BY 2 ";

// The idorder column is the key that the order picker reads back as its result. Orders are listed
// newest first, and an order without a target gets a general caption in the last column in place
// of an empty cell.
const char *const DeputyFormOrdersSQL =
    "SELECT idorder, ordernum as \"№ приказа\", orderdate as \"дата приказа\", nir_name as \"Название приказа\",  "
    "COALESCE(xp_get_order_target(o.idorder),'Общеакадемический') as \"Подразделения\" FROM orders o    "
    "JOIN order_sub_type st ON st.order_sub_type =o.order_sub_type    "
    "JOIN order_types t ON t.order_type_id = o.order_type_id AND t.doc_type = o.doc_type "
    "WHERE o.doc_type='O'  AND t.order_type_id = 29  AND st.code = '21' ORDER BY orderdate desc ";

// Returns finished SQL text, either a date literal or the bare word NULL, so HistorySQL can splice
// it in as it stands. 5 March 2024 becomes the literal for 2024-03-05; an empty or invalid value
// becomes NULL, which still casts cleanly with ::date.
QString deputyFormDate(const QVariant &Value)
{
    if (xp::varIsEmptyOrNull(Value))
        return QStringLiteral("NULL");
    const QDate d = Value.toDate();
    return d.isValid() ? SqlStringLiteral(d.toString(QStringLiteral("yyyy-MM-dd"))) : QStringLiteral("NULL");
}

} // namespace

// The base gets the deferred tag, and FinishCreate runs last, when every control built by buildUi
// exists.
TxpDeputyEditForm::TxpDeputyEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpDeputyEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpDeputyEditForm"));
    setWindowTitle(QStringLiteral("Замещение"));
    auto *fields = new QFormLayout(ClientPanel);
    deputy_type = new TcxComboBox(ClientPanel);
    deputy_type->setObjectName(QStringLiteral("deputy_type"));
    // The list style rules out free typing, so the text saved as deputy_type is one of the two
    // items, or empty when nothing is selected.
    deputy_type->setStyle(TComboBoxStyle::csDropDownList);
    deputy_type->addItems({QStringLiteral("Врио"), QStringLiteral("Врид")});
    edPeople = new TqdmButtonEdit(ClientPanel);
    edPeople->setObjectName(QStringLiteral("edPeople"));
    edposition = new QLineEdit(ClientPanel);
    edposition->setObjectName(QStringLiteral("edposition"));
    edposition->setReadOnly(true);
    lblDate = new QLabel(QStringLiteral("Дата назначения"), ClientPanel);
    edDate = new TcxRxDateEdit(ClientPanel);
    edDate->setObjectName(QStringLiteral("edDate"));
    lblOrder = new QLabel(QStringLiteral("Приказ"), ClientPanel);
    edOrder = new TqdmButtonEdit(ClientPanel);
    edOrder->setObjectName(QStringLiteral("edOrder"));
    fields->addRow(QStringLiteral("Тип замещения"), deputy_type);
    fields->addRow(QStringLiteral("ФИО сотрудника"), edPeople);
    fields->addRow(QString(), edposition);
    fields->addRow(lblDate, edDate);
    fields->addRow(lblOrder, edOrder);
    edPeople->setOnButtonClick([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("edPeoplePropertiesButtonClick"), QStringLiteral("forms"),
                       [this] { edPeoplePropertiesButtonClick(); });
    });
    edOrder->setOnButtonClick([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("edOrderPropertiesButtonClick"), QStringLiteral("forms"),
                       [this] { edOrderPropertiesButtonClick(); });
    });
}

// A closed table, an unknown column and a null value all come back as an invalid QVariant, so
// callers need one emptiness check and no test of the table's state.
QVariant TxpDeputyEditForm::field(const QString &Name) const
{
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

// Writes one column, switching the table to edit mode when needed. On a closed or read-only table,
// or for an unknown column, it returns quietly without writing.
void TxpDeputyEditForm::setField(const QString &Name, const QVariant &Value)
{
    if (!Table->Active() || Table->ReadOnly)
        return;
    TField *f = Table->FindField(Name);
    if (!f)
        return;
    // A row being inserted must stay in insert state, so Edit is called just when neither editing
    // nor inserting is under way.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    if (xp::varIsEmptyOrNull(Value))
        f->Clear();
    else
        f->SetAsVariant(Value);
}

// Rebuilds both button edits from the ids. An id of 0 skips the query and leaves the text empty,
// which also wipes the text of an earlier choice.
void TxpDeputyEditForm::showTexts()
{
    QString person;
    if (PeopleId > 0)
        dataModule().GetStringFromSQL(person, xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d,1)"), {qint64(PeopleId)}));
    edPeople->setText(person);
    QString order;
    // The doubled percent signs are escapes for xp::format; date_format receives %d.%m.%Y.
    // concat_ws skips a null part, so an order without a date shows its number alone.
    if (OrderId > 0)
        dataModule().GetStringFromSQL(
            order, xp::format(QStringLiteral("SELECT concat_ws(' от ',ordernum,date_format(orderdate,'%%d.%%m.%%Y')) "
                                             "FROM orders WHERE idorder=%d"),
                              {qint64(OrderId)}));
    edOrder->setText(order);
}

// Prepares the form for its mode, loads the row through the base, then fills the controls by hand.
// The base load has to come before the field() calls, which read the current row.
void TxpDeputyEditForm::LoadData()
{
    const bool ending = getParam(QStringLiteral("ModeDelete")) == 1;
    // Ending keeps the person, type and order as they were appointed: those controls are locked
    // and the order row is hidden, which leaves the date as the one value to enter.
    if (ending) {
        for (QWidget *w : {static_cast<QWidget *>(deputy_type), static_cast<QWidget *>(edPeople),
                           static_cast<QWidget *>(edOrder)})
            w->setEnabled(false);
        edOrder->setVisible(false);
        lblOrder->setVisible(false);
        lblDate->setText(QStringLiteral("Дата отмены"));
        m_dateField = QStringLiteral("deputy_date_end");
    } else {
        m_dateField = QStringLiteral("deputy_date_start");
    }
    TxpEditForm::LoadData();
    QString position;
    const QVariant pid = field(QStringLiteral("positionid"));
    if (!xp::varIsEmptyOrNull(pid))
        dataModule().GetStringFromSQL(position, QStringLiteral("SELECT name FROM positions WHERE pid = ") +
                                                    QString::number(pid.toInt()));
    edposition->setText(position);
    // Stored values are shown for a substitution still running, or whenever one is being ended.
    // With an end date of 2024-02-01 in the row, mode 1 shows that date for correction, while mode
    // 0 goes to the other branch and starts a fresh appointment.
    if (xp::varIsEmptyOrNull(field(QStringLiteral("deputy_date_end"))) || ending) {
        const QVariant mid = field(QStringLiteral("deputy_mid"));
        const QVariant order = field(QStringLiteral("deputy_orderid"));
        PeopleId = xp::varIsEmptyOrNull(mid) ? 0 : mid.toInt();
        OrderId = xp::varIsEmptyOrNull(order) ? 0 : order.toInt();
        // The match ignores case. A stored type that is not in the list gives index -1, which
        // leaves the box without a selection.
        deputy_type->setCurrentIndex(
            deputy_type->findText(field(QStringLiteral("deputy_type")).toString(), Qt::MatchFixedString));
        const QVariant date = field(m_dateField);
        edDate->setDate(xp::varIsEmptyOrNull(date) ? QDate() : date.toDate());
    } else {
        // A finished substitution opened to appoint the next one.
        PeopleId = 0;
        OrderId = 0;
        edDate->setDate(xp::today());
        deputy_type->setCurrentIndex(deputy_type->findText(QStringLiteral("Врио")));
    }
    showTexts();
}

// Builds two statements to be run together: an insert that applies if no overlapping row exists,
// then an update of the overlapping rows. Start and End must already be SQL text, as from
// deputyFormDate, because they are not quoted here. An open period counts as lasting until now().
// Ending on 2024-02-01 a period open since 2024-01-10 therefore inserts nothing and closes the
// existing row. OVERLAPS treats periods as half-open, so one starting on the day another ended
// gets its own row.
QString TxpDeputyEditForm::HistorySQL(qint32 Slot, qint32 DepType, const QString &Type, qint32 Mid, qint32 Order,
                                      const QString &Start, const QString &End)
{
    return xp::format(
        QStringLiteral("insert into deputy_history(id_position,dep_type,deputy_type,mid,orderid,date_start,date_end)  "
                       "select t.id_position,t.dep_type,t.deputy_type,t.mid,orderid,t.date_start,t.date_end from "
                       "(select %0:d as id_position, %1:d as dep_type, %2:s as deputy_type, %3:d as mid, %4:d as orderid, "
                       "%5:s::date as date_start, %6:s::date as date_end) t where not exists (select 1 from deputy_history  "
                       "where dep_type=t.dep_type and id_position=t.id_position   and (date_start,coalesce(date_end,now())) "
                       "overlaps (t.date_start,coalesce(t.date_end,now())) ); update deputy_history set  deputy_type=%2:s, "
                       "mid=%3:d,orderid=%4:d, date_start=%5:s::date, date_end=%6:s::date where  id_position=%0:d and "
                       "dep_type=%1:d   and (date_start,coalesce(date_end,now())) overlaps (%5:s::date,coalesce(%6:s::date,now())) ; "),
        {qint64(Slot), qint64(DepType), SqlStringLiteral(Type), qint64(Mid), qint64(Order), Start, End});
}

// Copies the controls into the row, then saves history and row together. The fields must be set
// first, because the history statement takes its dates from them.
void TxpDeputyEditForm::SaveData()
{
    const bool ending = getParam(QStringLiteral("ModeDelete")) == 1;
    // Ids of 0 are stored as NULL, which LoadData turns back into 0.
    setField(QStringLiteral("deputy_mid"), PeopleId > 0 ? QVariant(PeopleId) : QVariant());
    setField(QStringLiteral("deputy_orderid"), OrderId > 0 ? QVariant(OrderId) : QVariant());
    setField(QStringLiteral("deputy_type"), deputy_type->currentText());
    setField(m_dateField, edDate->IsEmpty() ? QVariant() : QVariant(edDate->Date()));
    // Appointing clears the old end date; otherwise the next LoadData would take the new
    // substitution for a finished one.
    if (!ending)
        setField(QStringLiteral("deputy_date_end"), QVariant());
    const QVariant key = field(Table->KeyField);
    const qint32 slot = xp::varIsEmptyOrNull(key) ? 0 : key.toInt();
    // Both dates come from the row, not from the date edit, which holds just one of them. When
    // ending, the start is the stored one and the end is the date just entered.
    const QString history = HistorySQL(slot, getParam(QStringLiteral("DepType")), deputy_type->currentText(), PeopleId,
                                       OrderId, deputyFormDate(field(QStringLiteral("deputy_date_start"))),
                                       deputyFormDate(field(QStringLiteral("deputy_date_end"))));
    // Taken before the save, together with the values below, because the catch block needs the
    // state and contents the record had before the attempt.
    const bool wasNew = IsNewRecord();
    if (Table->State() == dsEdit || Table->State() == dsInsert)
        Table->UpdateRecord();
    const QVariantList values = xp::record_form::FieldValues(*Table);
    MarkModified();
    Accepted = true;
    // The history and the row stand or fall together.
    try {
        TxpTransaction transaction(dataModule());
        dataModule().ExecuteSQL(history);
        TxpEditForm::SaveData();
        transaction.Commit();
    } catch (...) {
        // The flag is taken back before the exception goes on, so a failed save does not leave the
        // form marked as accepted. The field values collected earlier are handed over to restore
        // the record.
        Accepted = false;
        xp::record_form::RestoreAfterFailedSave(*this, wasNew, slot, values);
        throw;
    }
}

// Lets the user pick the deputy. The choice changes PeopleId and the displayed text; the row
// itself stays untouched until SaveData.
void TxpDeputyEditForm::edPeoplePropertiesButtonClick()
{
    // The people query reads tmpPF, so this call has to come first: without that table the
    // statement would fail.
    EnsurePendingPositionsTable();
    QString result;
    if (!SelectValues(QString::fromUtf8(DeputyFormPeopleSQL), QStringLiteral("people"), QStringLiteral("mid"), this,
                      QVariant(), result, QString(), QStringLiteral("ФИО сотрудника"), false, false, PeopleId, QString(),
                      QString(), QString(), false, false))
        return;
    // The picker returns the key as text. Anything that is not a whole number, an empty string
    // included, keeps the previous person.
    bool ok = false;
    const qint32 mid = result.trimmed().toInt(&ok);
    if (!ok)
        return;
    PeopleId = mid;
    showTexts();
}

// Works like the people picker, but through the lookup that takes access arguments. The current
// OrderId is passed in, and a cancelled or non-numeric result leaves it unchanged.
void TxpDeputyEditForm::edOrderPropertiesButtonClick()
{
    QString result;
    if (!SelectValuesWithAccess(QString::fromUtf8(DeputyFormOrdersSQL), QStringLiteral("orders"),
                                QStringLiteral("idorder"), this, QVariant(), result, QStringLiteral("O"),
                                QStringLiteral("Приказ"), true, false, OrderId, QStringLiteral("Режимы"),
                                QStringLiteral("Приказы"), QString(), QString()))
        return;
    bool ok = false;
    const qint32 id = result.trimmed().toInt(&ok);
    if (!ok)
        return;
    OrderId = id;
    showTexts();
}
