/*
 * Edits one term_limits record: a term plus its own start and finish dates. A new record takes its
 * dates from the chosen term through FillPeriodFromTerm, whether the term comes from a parameter
 * or from the combo box. ValidateData refuses duplicates and periods outside the term, and
 * SaveData then brings the week tables into line with the saved period. termKey is the shared
 * source of the current term, with 0 standing for none.
 */
#include "indTermEditFormUnit.h"

#include "Format.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QGridLayout>

TIndTermEditForm::TIndTermEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("IndTermEditForm"));
    Table->SetTableName(QStringLiteral("term_limits"));
    Table->KeyField = QStringLiteral("id");
    qryTerms = std::make_unique<TqdmQuery>();
    qryTerms->SetSQL(QStringLiteral("select trmid,title from terms ") + QStringLiteral("order by to_date(term_begin,'dd.mm.yyyy') desc"));
    m_terms = new TDataSource(this);
    m_terms->SetDataSet(qryTerms.get());
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    cbTerm = xp::record_form::DBLookup(ClientPanel, DataSource, "cbTerm", "trmid", m_terms, QStringLiteral("trmid"),
                                       QStringLiteral("title"));
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Уч. период"), cbTerm);
    DateFrom = xp::record_form::DBDate(ClientPanel, DataSource, "DateFrom", "period_start");
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Начало периода"), DateFrom);
    DateTo = xp::record_form::DBDate(ClientPanel, DataSource, "DateTo", "period_finish");
    xp::record_form::AddRow(grid, row, ClientPanel, QStringLiteral("Окончание периода"), DateTo);
    grid->setRowStretch(row, 1);
    // The handler is attached once all the controls it may affect exist; FinishCreate comes last
    // for the same reason.
    cbTerm->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("cbTermChangeData"), [this] { cbTermChangeData(); }); });
    FinishCreate();
}

TIndTermEditForm::~TIndTermEditForm() = default;

void TIndTermEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    if (TxpDataModule *dm = xpDataModule()) {
        // The query is made in the constructor without a connection, so it gets one here before it
        // is opened. With no data module the term list stays unopened.
        qryTerms->Close();
        qryTerms->SetConnection(dm->qdmConnection());
        qryTerms->Open();
    }
}

qint32 TIndTermEditForm::termKey() const
{
    // A closed table, a missing field and a null value all give 0, so callers need a single test
    // for "no term".
    TField *f = Table->Active() ? Table->FindField(QStringLiteral("trmid")) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

void TIndTermEditForm::NewData()
{
    TxpEditForm::NewData();
    // A negative parameter counts as no term. A positive one fixes the term: it is written to the
    // record and the combo box is disabled, while 0 leaves the choice to the user.
    const qint32 term = std::max(0, getParam(QStringLiteral("trmid")));
    if (term > 0)
        Table->FieldByName(QStringLiteral("trmid"))->SetAsInteger(term);
    cbTerm->setEnabled(term == 0);
    FillPeriodFromTerm();
}

void TIndTermEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // A stored term can't be changed here; the combo box opens up for a record that has none. The
    // fill call below leaves an existing record's dates alone.
    cbTerm->setEnabled(termKey() == 0);
    FillPeriodFromTerm();
}

void TIndTermEditForm::cbTermChangeData()
{
    FillPeriodFromTerm();
}

void TIndTermEditForm::FillPeriodFromTerm()
{
    const qint32 term = termKey();
    // Dates are filled in for a new record alone. Choosing another term there replaces dates
    // already typed in.
    if (!IsNewRecord() || term == 0)
        return;
    // The terms table holds its dates as dd.mm.yyyy text, so they are converted in SQL before
    // being copied into the date fields.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select to_date(term_begin,'dd.mm.yyyy') as start, to_date(term_end,'dd.mm.yyyy') as finish from terms where "
                       "trmid=") +
        QString::number(term));
    if (q->Eof())
        return;
    Table->FieldByName(QStringLiteral("period_start"))->SetAsVariant(q->FieldByName(QStringLiteral("start"))->AsVariant());
    Table->FieldByName(QStringLiteral("period_finish"))->SetAsVariant(q->FieldByName(QStringLiteral("finish"))->AsVariant());
}

bool TIndTermEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const qint32 term = termKey();
    // Without a term the record is refused without a word.
    if (term == 0)
        return false;
    // The record's own id is left out of the duplicate count below; otherwise saving an unchanged
    // record would find itself. A new record has no id yet and passes 0.
    const qint32 key = IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
    const auto date = [this](const char *Field) {
        TField *f = Table->FieldByName(QString::fromLatin1(Field));
        // A null date becomes the bare word NULL, which keeps the SQL text well formed.
        return f->IsNull() ? QStringLiteral("NULL") : SqlDateLiteral(f->AsDateTime().date());
    };
    const QString from = date("period_start"), to = date("period_finish");
    const QString termText = QString::number(term);
    QVariant count;
    dataModule().GetValueFromSQL(
        count, xp::format(QStringLiteral("select count(*) from term_limits where id<>%0:d and trmid=%1:s and period_start=%2:s and "
                                         "period_finish=%3:s"),
                          {key, termText, from, to}));
    if (xp::varToInt64(count) != 0) {
        ShowWarning(QStringLiteral("Такой вариант уже существует"));
        return false;
    }
    QVariant overlaps;
    dataModule().GetValueFromSQL(
        overlaps, xp::format(QStringLiteral("select periodoverlaps(to_date(term_begin,'dd.mm.yyyy'),to_date(term_end,'dd.mm.yyyy'), "
                                            "%2:s,%3:s) from terms where trmid=%1:s"),
                             {key, termText, from, to}));
    // A null result reads as false, so it is refused just like a period that misses the term.
    if (!overlaps.toBool()) {
        ShowWarning(QStringLiteral("Период должен пересекаться с основным"));
        return false;
    }
    return true;
}

void TIndTermEditForm::SaveButtonClick()
{
    // Set before the base handler, so code reached from there already sees it as true.
    Accepted = true;
    TxpEditForm::SaveButtonClick();
}

void TIndTermEditForm::SaveData()
{
    // Read before the base save, because the choice of key depends on the state before saving: a
    // new record's key comes from ReturnedKey, an existing one's from ID.
    const bool isNew = IsNewRecord();
    TxpEditForm::SaveData();
    const qint32 key = isNew ? qint32(xp::varToInt64(Table->ReturnedKey())) : qint32(xp::varToInt64(ID));
    // Without a positive key there is no saved row to collect weeks for.
    if (key > 0)
        RebuildWeeks(key);
}

void TIndTermEditForm::RebuildWeeks(qint32 Key)
{
    // Three statements in a fixed order: drop weeks outside the period, add the missing ones, then
    // add to term_weeks those the term lacks. The last reads ind_term_weeks as the second left it.
    // Moving a period from weeks 1-4 to weeks 3-6 deletes 1 and 2, leaves the rows of 3 and 4
    // untouched and inserts 5 and 6. Nothing is removed from term_weeks.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral(
            "delete from ind_term_weeks where trimid=%0:d and week_id not in (select w.week_id from term_limits tl join qdm_weeks w on "
            "periodoverlaps(w.wstart_date,w.wend_date,tl.period_start,tl.period_finish) where tl.id=%0:d); \r\n"
            "insert into ind_term_weeks(trimid,week_id) select tl.id,w.week_id from term_limits tl join qdm_weeks w on "
            "periodoverlaps(w.wstart_date,w.wend_date,tl.period_start,tl.period_finish) where tl.id=%0:d and not exists (select 1 "
            "from ind_term_weeks where trimid=tl.id and week_id=w.week_id); \r\n"
            "insert into term_weeks(trmid,week_id) select t.trmid,w.week_id from term_limits tl join ind_term_weeks iw on "
            "iw.trimid=tl.id join qdm_weeks w on w.week_id=iw.week_id join terms t on t.trmid=tl.trmid where tl.id=%0:d and not "
            "exists (select 1 from term_weeks where trmid=t.trmid and week_id=w.week_id); "),
        {Key}));
}

void registerIndTermForms(xp::TModuleRegistry &Registry)
{
    // The key is the same table name that the constructor gives to Table.
    Registry.RegisterRecordForm<TIndTermEditForm>(QStringLiteral("term_limits"));
}
