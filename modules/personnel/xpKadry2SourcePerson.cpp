// The staff personal file's copy of an earlier person record: a new file for
// a human being who already has a person row (a former learner, say) starts
// from that row and, once saved, takes over its files and personal rows.
#include "xpKadry2EditFormUnit.h"
#include "xpSourcePersonValues.h"

#include "Field.h"
#include "Format.h"
#include "StringList.h"
#include "VarUtils.h"
#include "cxMaskEdit.h"
#include "cxlogger.h"
#include "perstabframeunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QSet>

#include <memory>

namespace {

// Zero, false, an empty text, empty or null: nothing to take over.
bool sourceValueCounts(const QVariant &Value)
{
    // Decides whether a source value may overwrite the target. The empty test comes first, since
    // the switch below looks only at the value's type.
    if (xp::varIsEmptyOrNull(Value))
        return false;
    // Type decides, not looks: the number 0 is skipped, but the text "0" is not empty and is
    // copied. Types not listed, such as dates, count whenever they are not null.
    switch (Value.typeId()) {
    case QMetaType::QString:
        return !Value.toString().isEmpty();
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return Value.toDouble() != 0;
    default:
        return true;
    }
}

// The stored password forms never go into a log file.
QString sourceValueForLog(const TField *Field, const QVariant &Value)
{
    // Compared without regard to case, so a differently spelled column name is masked too.
    const QString name = Field->FieldName();
    if (name.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("javapassword"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("***");
    return xp::varToStr(Value);
}

// Key names the table's own key column, which differs between tables. CopySourceRows leaves it out
// of the insert, so each copied row gets a key of its own instead of colliding with the source
// row.
struct TCopiedTable
{
    const char *Name;
    const char *Key;
};

// The personal tables whose rows a new person takes over, in this order.
const TCopiedTable CopiedTables[] = {
    {"xp_teacher_edu", "xp_key"},           {"xp_teacher_inyaz", "xp_key"},
    {"xp_teacher_privelege", "xp_key"},     {"xp_teacher_certification", "xp_key"},
    {"xp_personal_file_family", "xp_fm_id"}, {"xp_teacher_stag", "xp_key"},
    {"xp_teacher_otpusk", "xp_key"},        {"xp_teacher_awards", "xp_key"},
};

} // namespace

// Walks the target's fields and looks each one up in the source by name, so column order does not
// matter. Fields in Skip, absent from the source, of another type or without a value worth taking
// keep what the target already holds.
void xp::person_copy::TakeSourceValues(TBufDataset *Target, TBufDataset &Source, const QStringList &Skip, bool WithFieldNumber)
{
    for (int i = 0; i < Target->FieldCount(); ++i) {
        TField *field = Target->Fields()[i];
        if (Skip.contains(field->FieldName(), Qt::CaseInsensitive))
            continue;
        TField *from = Source.FindField(field->FieldName());
        // A field of the same name but another data type is passed over, not converted.
        if (!from || from->DataType() != field->DataType())
            continue;
        const QVariant value = from->AsVariant();
        if (!sourceValueCounts(value))
            continue;
        // Each assignment has its own try, so one rejected value is logged and the remaining
        // fields are still copied.
        try {
            field->SetAsVariant(value);
        } catch (const std::exception &) {
            // The log shows the value's type number and the masked text. With the field number a
            // line reads like Sex[3]=10[...], where 3 is the index in the target and 10 is Qt's
            // type id for QString.
            const QString shown = sourceValueForLog(field, value);
            TLogSystem::GetLogger(QStringLiteral("forms"))->Log(0, WithFieldNumber
                                        ? xp::format(QStringLiteral("%s[%d]=%d[%s]"),
                                                     {field->FieldName(), i, int(value.typeId()), shown})
                                        : xp::format(QStringLiteral("%s=%d[%s]"),
                                                     {field->FieldName(), int(value.typeId()), shown}));
        }
    }
}

// Fills only the edit buffers and the education frame. Files and personal rows follow through
// CopySourceFiles and CopySourceRows, which need the new person's key.
void TxpKadry2EditForm::CopyFromSourcePerson()
{
    if (SourcePersonId == 0)
        return;
    Table->DisableControls();
    PeopleTable->DisableControls();
    // Every DisableControls needs its matching EnableControls, so this runs both on the normal way
    // out and before an exception is passed on.
    const auto enable = [this] {
        PeopleTable->EnableControls();
        Table->EnableControls();
    };
    try {
        // An inner join: a person without a personal file gives no row, and then no field is
        // copied. The login and the education frame below are still handled.
        const std::unique_ptr<TqdmQuery> source = dataModule().CreateDataSetFromSQL(
            QStringLiteral("select * from people p join xp_personal_file pf on p.mid=pf.mid where p.mid=")
            + QString::number(SourcePersonId));
        if (!source->IsEmpty()) {
            // The source row carries the keys of the earlier person and file. Copying them would
            // point the new records at the old ones, so the key fields are skipped.
            xp::person_copy::TakeSourceValues(Table, *source, {Table->KeyField, PeopleTable->KeyField}, true);
            xp::person_copy::TakeSourceValues(PeopleTable.get(), *source, {PeopleTable->KeyField}, false);
        }
        // Must follow the copy, which may just have brought in the earlier person's login.
        if (TField *login = PeopleTable->FindField(QStringLiteral("login")))
            login->SetAsString(QStringLiteral("<Авто>"));
        // The education tab's frame, loaded with the source's rows and
        // marked modified, saves them for the new person.
        const auto education = m_tabFrames.constFind(EduOsnPage);
        // Runs only if the page has a registered frame and the frame holder exists. The frame is
        // requested for SourcePersonId, not for the new person.
        if (education != m_tabFrames.constEnd() && Frames) {
            TPersonalTableFrame *frame = Frames->GetFrame(
                education->IsOfClass, education->Create, SourcePersonId, Table->ReadOnly, PeopleTable.get(), Table,
                education->Parent ? education->Parent : EduOsnPage, EduOsnPage, [this] { MarkChanged(); });
            if (frame)
                frame->SetModified();
        }
    } catch (...) {
        enable();
        throw;
    }
    enable();
}

// Copies file by file on the server, from the source person's folder to the same names in the new
// one's. An empty listing copies nothing.
void TxpKadry2EditForm::CopySourceFiles(qint32 NewPersonKey)
{
    TqdmConnection *connection = dataModule().qdmConnection();
    TStringList files;
    connection->GetDirectoryListing(xp::format(QStringLiteral("People\\%d\\"), {SourcePersonId}), files);
    for (int i = 0; i < files.Count(); ++i)
        connection->CopyServerFile(xp::format(QStringLiteral("People\\%d\\%s"), {SourcePersonId, files.Strings(i)}),
                                   xp::format(QStringLiteral("People\\%d\\%s"), {NewPersonKey, files.Strings(i)}));
}

// Builds one insert per table from the columns the database reports, so a column added to a table
// is copied without a change here.
void TxpKadry2EditForm::CopySourceRows(qint32 NewPersonKey, qint32 SourcePersonKey)
{
    TxpDataModule &dm = dataModule();
    QString batch;
    for (const TCopiedTable &t : CopiedTables) {
        const QString table = QString::fromLatin1(t.Name);
        // "where false" returns no rows but still describes the columns.
        const std::unique_ptr<TqdmQuery> empty =
            dm.CreateDataSetFromSQL(xp::format(QStringLiteral("select * from %s where false"), {table}));
        // mid has to stay first: the select below writes "57 as " straight before this list, so
        // the alias falls on mid and the other columns are read from the source row.
        QString columns = QStringLiteral("mid");
        for (int i = 0; i < empty->FieldCount(); ++i) {
            const QString name = empty->Fields()[i]->FieldName();
            // The key is left to the database, and mid is already in the list; naming it twice
            // would make the insert fail.
            if (name.compare(QLatin1String(t.Key), Qt::CaseInsensitive) == 0
                || name.compare(QLatin1String("mid"), Qt::CaseInsensitive) == 0)
                continue;
            // Quotes keep names with blanks or capitals intact.
            columns += QStringLiteral(",\"") + name + u'"';
        }
        // For source 12 and new person 57 this gives: insert into xp_teacher_awards(mid,"a","b")
        // select 57 as mid,"a","b" from xp_teacher_awards where mid=12.
        batch += xp::format(QStringLiteral("insert into %0:s(%2:s) \r\nselect %3:d as %2:s \r\nfrom %0:s where "
                                           "%1:s=%4:d; \r\n"),
                            {table, QStringLiteral("mid"), columns, NewPersonKey, SourcePersonKey});
    }
    // One text: the service runs it as one transaction, so a failing table
    // copies none of them and a retried save copies once.
    dm.ExecuteSQL(batch);
}

// Brings the editors that are filled by hand in line with Table. A missing or null field gives an
// empty text, which also clears whatever the editor showed before.
void TxpKadry2EditForm::ReadUnboundEditors()
{
    const auto text = [this](const char *Name) {
        TField *f = Table->FindField(QString::fromLatin1(Name));
        return f && !f->IsNull() ? f->AsString() : QString();
    };
    INILA_cxDBMaskEdit->SetText(text("INILA"));
    INNMaskEdit->SetText(text("INN"));
    CellularFatherEdit->SetText(text("Phone cell"));
    ResidenceRegPhoneEdit->SetText(text("ResidenceRegPhone"));
    HomePhoneEdit->SetText(text("Phone home"));
}

// Returns the person's key and all earlier keys reached through old_mid, as a comma list ready for
// an SQL "in". With 30 linked to 20 and 20 to 10, the list grows from "30,20" to "30,20,10", and
// the next query finds nothing more.
QString TxpKadry2EditForm::GetLinkedMids()
{
    QString mids = QString::number(personKey());
    // Taken from the edit buffer, so a link that is not yet saved counts as well.
    TField *oldMid = PeopleTable->Active() ? PeopleTable->FindField(QStringLiteral("old_mid")) : nullptr;
    if (oldMid && !oldMid->IsNull() && oldMid->AsInteger() > 0)
        mids += u',' + QString::number(oldMid->AsInteger());
    for (;;) {
        // Leaving out keys already listed is what ends the loop: each round must add a new key, so
        // records that point at each other in a circle cannot keep it running.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select old_mid from people where old_mid>0 and mid in (%0:s) and old_mid not in (%0:s)"),
            {mids}));
        if (q->IsEmpty())
            break;
        for (q->First(); !q->Eof(); q->Next())
            mids += u',' + QString::number(q->Fields()[0]->AsInteger());
    }
    return mids;
}
