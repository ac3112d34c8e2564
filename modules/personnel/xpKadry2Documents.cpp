// The staff personal file's documents: the input filters of the document
// and service-years editors, moving the passport to the earlier one, the
// document register and the driving licence's issuer.
#include "xpKadry2EditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>

namespace {

// A key filter for an editor without a key event of its own: a typed
// character the handler nulls goes nowhere.
class TKadryDocumentKeyFilter : public QObject
{
public:
    // The filter is a child of the editor it watches, so it goes away together with it.
    TKadryDocumentKeyFilter(QObject *Owner, std::function<void(QObject *, QChar &)> Handler)
        : QObject(Owner), m_handler(std::move(Handler))
    {
    }

protected:
    // Returning true swallows the key press before the editor sees it. Events other than key
    // presses, and keys that do not give exactly one character, such as the arrows, pass through.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(Event)->text();
        if (text.size() != 1)
            return false;
        // The handler works on a copy. Only whether it was set to null matters; changing it to
        // another character does not change what is typed.
        QChar key = text.at(0);
        m_handler(Watched, key);
        return key.isNull();
    }

private:
    std::function<void(QObject *, QChar &)> m_handler;
};

// Reads only the full day.month.year form, for example "05.03.2001"; any other text gives an
// invalid date.
QDate kadryDocumentDate(const QString &Text)
{
    return QDate::fromString(Text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// The field's value; empty for none.
QString kadryDocumentText(TBufDataset *DataSet, const char *Name)
{
    // A field the dataset does not have counts as empty, just like a null one, so callers can test
    // for a filled value with isEmpty alone.
    TField *f = DataSet->FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

} // namespace

// A digit and Backspace (code 8) stay, and so does Ctrl+C, which arrives as code 3. A letter
// becomes null, and so does Ctrl+V, which arrives as code 22.
void TxpKadry2EditForm::DocumentSeriaEditKeyPress(QObject *, QChar &Key)
{
    // Digits, Backspace and the control characters below it; a paste
    // (Ctrl+V) is a character above them and so goes too.
    if (!(Key >= u'0' && Key <= u'9') && Key != QChar(u'\b') && Key.unicode() >= 8)
        Key = QChar();
}

void TxpKadry2EditForm::DrivingLicenseTypeEditKeyPress(QObject *, QChar &Key)
{
    // Code 22 is what Ctrl+V arrives as, so the keyboard paste is refused together with the two
    // signs.
    if (Key == QChar(22) || Key == u'+' || Key == u'-')
        Key = QChar();
}

// Turns off the editor's context menu, which would otherwise offer the paste that the key handler
// refuses.
void TxpKadry2EditForm::DrivingLicenseTypeEditContextPopup()
{
    DrivingLicenseTypeEdit->setContextMenuPolicy(Qt::NoContextMenu);
}

// Text that is empty, not a number or equal to zero becomes "0", so leaving the editor always
// gives a number: "" and "abc" both turn into "0", while "12" stays as typed.
void TxpKadry2EditForm::cxDBTextEdit6EditingDone(QObject *Sender)
{
    auto *edit = qobject_cast<QLineEdit *>(Sender);
    if (!edit)
        return;
    bool ok = false;
    const int years = edit->text().trimmed().toInt(&ok);
    if (!ok || years == 0)
        edit->setText(QStringLiteral("0"));
}

void TxpKadry2EditForm::edtVusKeyPress(QObject *, QChar &Key)
{
    if (!(Key >= u'0' && Key <= u'9') && Key != QChar(u'\b') && Key != u'.')
        Key = QChar();
}

// Only a positive whole number survives; anything else empties the editor. The text itself is
// kept, not the number, so "0042" keeps its leading zeros. saveRows applies the same test before
// storing.
void TxpKadry2EditForm::edtVusEditingDone()
{
    const QString text = edtVus->text().trimmed();
    bool ok = false;
    const int code = text.toInt(&ok);
    edtVus->setText(ok && code > 0 ? text : QString());
}

// Called once from buildUi, after the editors exist. The key handlers are passed as plain
// functions, so they must not depend on the form's state.
void TxpKadry2EditForm::BindDocumentHandlers()
{
    for (TcxDBTextEdit *e : {DocumentSeriaEdit, DocumentNumberEdit, PassportSeriaEdit, PassportNumberEdit,
                             OldDocumentSeriaEdit, OldDocumentNumberEdit, MilPersIdentityNumberEdit,
                             DrivingLicenseNumberEdit, AllExpEdit, PedExpEdit, SciencePedExpEdit})
        e->setOnKeyPress(&TxpKadry2EditForm::DocumentSeriaEditKeyPress);
    // The three service-years editors get the digit filter above and also this check on leaving,
    // which puts a zero into an empty one.
    for (TcxDBTextEdit *e : {AllExpEdit, PedExpEdit, SciencePedExpEdit})
        e->setOnEditingDone([this](QObject *Sender) { cxDBTextEdit6EditingDone(Sender); });
    DrivingLicenseTypeEdit->setOnKeyPress(&TxpKadry2EditForm::DrivingLicenseTypeEditKeyPress);
    DrivingLicenseTypeEditContextPopup();
    // edtVus is a plain editor, so its keys are filtered through an event filter instead of the
    // setOnKeyPress used for the bound ones.
    edtVus->installEventFilter(new TKadryDocumentKeyFilter(edtVus, &TxpKadry2EditForm::edtVusKeyPress));
    connect(edtVus, &QLineEdit::editingFinished, this, [this] { edtVusEditingDone(); });
}

// Moves the current passport into the fields of the earlier one. It goes on only when all six
// current values are filled, asks before overwriting earlier data, and then copies and clears. The
// result lives in the table's record until the form is saved.
void TxpKadry2EditForm::CopyDataToOldBtnClick()
{
    TField *issued = Table->FindField(QStringLiteral("DocumentWhenGive"));
    const bool complete = !kadryDocumentText(Table, "DocumentType").isEmpty()
                          && !kadryDocumentText(Table, "DocumentSeria").isEmpty()
                          && !kadryDocumentText(Table, "DocumentNumber").isEmpty()
                          && !kadryDocumentText(Table, "DocumentWhoGive").isEmpty()
                          && !kadryDocumentText(Table, "PassportIssuerEntityCode").isEmpty() && issued
                          && !issued->IsNull() && issued->AsDateTime().isValid();
    if (!complete) {
        ShowInformation(QStringLiteral("Данные о текущем паспорте не заполнены. Перенос данных невозможен."));
        return;
    }
    // One filled value out of the six is enough to ask for confirmation; an entirely empty earlier
    // passport is filled without a question.
    TField *oldIssued = Table->FindField(QStringLiteral("olddocumentwhengive"));
    const bool earlierFilled =
        !kadryDocumentText(Table, "olddocumenttype").isEmpty() || !kadryDocumentText(Table, "olddocumentseria").isEmpty()
        || !kadryDocumentText(Table, "olddocumentnumber").isEmpty()
        || !kadryDocumentText(Table, "olddocumentcodeofunit").isEmpty()
        || !kadryDocumentText(Table, "olddocumentwhogive").isEmpty()
        || (oldIssued && !oldIssued->IsNull() && oldIssued->AsDateTime().isValid());
    if (earlierFilled
        && !ConfirmYesNo(
            QStringLiteral("Данные о ранее выданном паспорте уже заполнены и будут перезаписаны. Продолжить?")))
        return;
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    // Each pair is target first, source second. Copying and clearing run over the same list, so a
    // field added here takes part in both.
    const char *const moves[][2] = {{"olddocumenttype", "DocumentType"},
                                    {"olddocumentseria", "DocumentSeria"},
                                    {"olddocumentnumber", "DocumentNumber"},
                                    {"olddocumentwhengive", "DocumentWhenGive"},
                                    {"olddocumentwhogive", "DocumentWhoGive"},
                                    {"olddocumentcodeofunit", "PassportIssuerEntityCode"}};
    for (const auto &m : moves)
        Table->FieldByName(QString::fromLatin1(m[0]))->SetAsVariant(Table->FieldByName(QString::fromLatin1(m[1]))->AsVariant());
    // Clearing is a second pass, after all values have been copied. If a copy fails with an
    // exception, the current passport is still complete.
    for (const auto &m : moves)
        Table->FieldByName(QString::fromLatin1(m[1]))->Clear();
}

// Gives a ready SQL fragment: a quoted ISO date or the bare word NULL. "05.03.2001" becomes
// '2001-03-05', and the blank mask "  .  .    " becomes NULL once its dots and blanks are removed.
QString TxpKadry2EditForm::DateEditToSQL(TcxRxDBDateEdit *Editor)
{
    QString bare = Editor->displayText();
    bare.remove(u' ').remove(u'.');
    if (bare.isEmpty())
        return QStringLiteral("NULL");
    const QDate d = kadryDocumentDate(Editor->displayText());
    // Text that is not a date also gives NULL, which SaveDocuments treats as "keep the stored
    // date".
    return d.isValid() ? SqlStringLiteral(d.toString(QStringLiteral("yyyy-MM-dd"))) : QStringLiteral("NULL");
}

// Writes the documents a second time, into the xp_documents register, from what the editors show.
// It needs personKey() of a stored person, so saveRows calls it after the People record has been
// posted.
void TxpKadry2EditForm::SaveDocuments()
{
    const auto text = [](QLineEdit *Edit) { return SqlStringLiteral(Edit->text()); };
    // NULL and the empty literal are not interchangeable here: the date parameters are cast with
    // ::date, which needs NULL for "no value", while the text parameters go through nullif and
    // accept either.
    const QString none = QStringLiteral("NULL");
    const QString empty = SqlStringLiteral(QString());
    // coalesce keeps the stored value wherever the new one is empty or NULL, so emptying an editor
    // does not empty the register. For example, an empty series becomes NULL through nullif and
    // the old series remains. The parameters are numbered, and %8 chooses the document type.
    const QString update = QStringLiteral(
        "UPDATE xp_documents SET   seria=coalesce(nullif(%1:s,''),seria), \"number\"=coalesce(nullif(%2:s,''),\"number\"),"
        "   \"issueDate\"=coalesce(%3:s::date,\"issueDate\"), \"expireDate\"=coalesce(%4:s::date,\"expireDate\"),    "
        "issuer=coalesce(nullif(%5:s,''),issuer), \"issuerCode\"=coalesce(nullif(%6:s,''),\"issuerCode\"),    "
        "extra=coalesce(nullif(%7:s,''),extra) WHERE   mid=%0:d and doc_num=1 and directory=0 and doc_type=%8:d; ");
    const qint32 person = personKey();
    QString batch;
    batch += xp::format(update, {person, text(DocumentSeriaEdit), text(DocumentNumberEdit),
                                 DateEditToSQL(DocumentWhenGiveEdit), none, text(DocumentWhoGiveEdit),
                                 text(PassportIssuerEntityCodeEdit), none, 1});
    // The foreign passport's only date is its expiry, so it goes in as the fourth date parameter
    // and the issue date is passed as NULL. No issuer is known for it.
    batch += xp::format(update, {person, text(PassportSeriaEdit), text(PassportNumberEdit), none,
                                 DateEditToSQL(PassportDateEdit), empty, empty, none, 2});
    batch += xp::format(update, {person, text(MilPersIdentitySeriesEdit), text(MilPersIdentityNumberEdit),
                                 DateEditToSQL(MilPersIdentityIssueDateEdit), DateEditToSQL(MilPersIdentityExpireDateEdit),
                                 text(MilPersIdentityIssuerEntityNameEdit), empty, none, 4});
    const QVariantList licence{person,
                               text(DrivingLicenseSeriesEdit),
                               text(DrivingLicenseNumberEdit),
                               DateEditToSQL(DrivingLicenseIssueDateEdit),
                               DateEditToSQL(DrivingLicenseExpireDateEdit),
                               text(DrivingLicenceIssuerEdit),
                               empty,
                               text(VehicleCategoryEdit),
                               5};
    // The driving licence is the one document whose row is created here when it is missing; the
    // others are updated only if their row exists. The update after it then changes the row, new
    // or old, using the same parameter list.
    batch += xp::format(
        QStringLiteral("INSERT INTO xp_documents(mid,doc_type,doc_num,directory, "
                       "seria,\"number\",\"issueDate\",\"expireDate\",issuer,extra)  SELECT %0:d,5,1,0, "
                       "t.seria,t.\"number\",t.\"issueDate\",t.\"expireDate\",t.issuer,t.extra FROM  (SELECT %1:s as "
                       "seria, %2:s as \"number\", %3:s::date as \"issueDate\", %4:s::date as \"expireDate\", %5:s as "
                       "issuer, %7:s as extra) t WHERE NOT EXISTS (SELECT 1 FROM xp_documents WHERE mid=%0:d AND "
                       "doc_type=5 AND doc_num=1 AND directory=0); "),
        licence);
    batch += xp::format(update, licence);
    // The statements are gathered and sent as one batch, in the order they were added; the
    // licence's insert has to precede its update.
    dataModule().ExecuteSQL(batch);
}

// The issuer is not a field of the personal file, so its editor is unbound: it is filled here from
// the register and written back by SaveDocuments.
void TxpKadry2EditForm::LoadDrivingLicenceIssuer()
{
    QString issuer;
    dataModule().GetStringFromSQL(
        issuer, xp::format(QStringLiteral("select issuer from xp_documents where directory=0 and doc_type=5 and mid=%d"),
                           {personKey()}));
    DrivingLicenceIssuerEdit->setText(issuer);
}
