/*
 * Edits one timetable restriction: a term, a date range, a reason, and the weekdays and pairs it
 * covers. Dates and reason are bound to the table's fields, while year, term and the two check
 * lists are plain controls that LoadData fills and SaveData writes back by hand. The year decides
 * which terms and pairs can be chosen, so it is always selected first, and the term supplies the
 * default dates. Programmatic changes are shielded by locked events and flags, so that handlers do
 * not overwrite stored dates or marks. The subject steps (NewSubject, LoadSubject,
 * ValidateSubject, StoreSubject) are called at fixed points between the common ones.
 */
#include "xpScheduleRestrictionEditFormUnit.h"

#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "UnsavedRecordUnit.h"
#include "xpUtilUnit.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "cxlogger.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QVariantMap>

namespace {

// The weekdays a restriction can name; there is no Sunday.
const char16_t *const RestrictionWeekdays[] = {u"понедельник", u"вторник", u"среда",
                                               u"четверг",     u"пятница", u"суббота"};

// Turns a comma list of keys into an SQL array value: "1,3" becomes the literal '{1,3}', and an
// empty list becomes null without quotes.
QString restrictionArrayText(const QString &Keys)
{
    return Keys.isEmpty() ? QStringLiteral("null") : SqlStringLiteral(QStringLiteral("{") + Keys + QStringLiteral("}"));
}

} // namespace

TxpScheduleRestrictionEditForm::TxpScheduleRestrictionEditForm(QObject *Owner, TDeferredCreate)
    : TxpEditForm(Owner, TDeferredCreate{})
{
    // The flag is tested at each opening, so SaveButtonClick can suspend the refill without
    // replacing the handler.
    Table->BeforeOpen = [this](TBufDataset &) {
        if (!m_beforeOpenDetached)
            TableBeforeOpen();
    };
}

TxpScheduleRestrictionEditForm::~TxpScheduleRestrictionEditForm()
{
    // The data source is a child of the form and outlives the qReasons member, since members are
    // destroyed before the base class deletes its children. Detaching it first keeps it from
    // holding a pointer to a destroyed query.
    if (dsReasons)
        dsReasons->SetDataSet(nullptr);
}

QString TxpScheduleRestrictionEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

void TxpScheduleRestrictionEditForm::addRow(QGridLayout *Grid, int Row, const QString &Caption, QWidget *Editor)
{
    // An empty caption leaves the first column blank, and the editor still goes into the second
    // one.
    if (!Caption.isEmpty())
        Grid->addWidget(new QLabel(Caption, ClientPanel), Row, 0, Qt::AlignLeft | Qt::AlignTop);
    Grid->addWidget(Editor, Row, 1);
}

int TxpScheduleRestrictionEditForm::buildCommonUi(QGridLayout *Grid, bool ReasonAsVarchar)
{
    // The query is only prepared here; TableBeforeOpen gives it a connection and opens it.
    qReasons = std::make_unique<TqdmQuery>();
    qReasons->ReadOnly = true;
    qReasons->SetSQL(ReasonAsVarchar
                         ? QStringLiteral("select clrid, cast(name as varchar(254)) as name from cancellessonreasons order by name")
                         : QStringLiteral("select clrid, name from cancellessonreasons order by name"));
    dsReasons = new TDataSource(this);
    dsReasons->SetDataSet(qReasons.get());

    Year = new TcxComboBox(ClientPanel);
    Year->setObjectName(QStringLiteral("Year"));
    Year->setStyle(TComboBoxStyle::csDropDownList);
    Year->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("YearPropertiesEditValueChanged"), [this] { YearPropertiesEditValueChanged(); });
    });
    // Qt emits activated for a choice made by the user, not for an index set in code, so filling
    // the form does not count as a change.
    connect(Year, qOverload<int>(&QComboBox::activated), this, [this] { MarkChanged(); });
    addRow(Grid, 0, QStringLiteral("Учебный год"), Year);
    Term = new TcxComboBox(ClientPanel);
    Term->setObjectName(QStringLiteral("Term"));
    Term->setStyle(TComboBoxStyle::csDropDownList);
    Term->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("TermPropertiesEditValueChanged"), [this] { TermPropertiesEditValueChanged(); });
    });
    connect(Term, qOverload<int>(&QComboBox::activated), this, [this] { MarkChanged(); });
    addRow(Grid, 1, QStringLiteral("Период"), Term);

    BeginDate = new TcxDBDateEdit(ClientPanel);
    BeginDate->setObjectName(QStringLiteral("BeginDate"));
    BeginDate->SetDataSource(DataSource);
    BeginDate->SetDataField(QStringLiteral("begin_date"));
    addRow(Grid, 2, QStringLiteral("Дата начала"), BeginDate);
    EndDate = new TcxDBDateEdit(ClientPanel);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    EndDate->SetDataSource(DataSource);
    EndDate->SetDataField(QStringLiteral("end_date"));
    addRow(Grid, 3, QStringLiteral("Дата окончания"), EndDate);

    // From here on the controls are created but not added to the grid; placing them is left to the
    // caller.
    Reason = new TcxDBLookupComboBox(ClientPanel);
    Reason->setObjectName(QStringLiteral("Reason"));
    Reason->SetDataSource(DataSource);
    Reason->SetDataField(QStringLiteral("reason_id"));
    Reason->SetLookupSource(dsReasons);
    Reason->setKeyField(QStringLiteral("clrid"));
    Reason->setListField(QStringLiteral("name"));

    DaysOfWeeksAll = new TcxCheckBox(ClientPanel);
    DaysOfWeeksAll->setObjectName(QStringLiteral("DaysOfWeeksAll"));
    DaysOfWeeksAll->setText(QStringLiteral("Все"));
    DaysOfWeeksAll->setOnChange([this](QObject *) {
        Guard(QStringLiteral("DaysOfWeeksAllChange"), [this] { DaysOfWeeksAllChange(); });
    });
    DaysOfWeek = new TcxCheckListBox(ClientPanel);
    DaysOfWeek->setObjectName(QStringLiteral("DaysOfWeek"));
    // itemChanged fires for changes made in code as well. Without the flag, each item marked by a
    // loop would run the click handler and mark the form as changed.
    connect(DaysOfWeek, &QListWidget::itemChanged, this, [this] {
        if (!m_settingMarks)
            Guard(QStringLiteral("DaysOfWeekClickCheck"), [this] { DaysOfWeekClickCheck(); });
    });
    PeriodsAll = new TcxCheckBox(ClientPanel);
    PeriodsAll->setObjectName(QStringLiteral("PeriodsAll"));
    PeriodsAll->setText(QStringLiteral("Все"));
    PeriodsAll->setOnChange([this](QObject *) {
        Guard(QStringLiteral("PeriodsAllChange"), [this] { PeriodsAllChange(); });
    });
    Periods = new TcxCheckListBox(ClientPanel);
    Periods->setObjectName(QStringLiteral("Periods"));
    connect(Periods, &QListWidget::itemChanged, this, [this] {
        if (!m_settingMarks)
            Guard(QStringLiteral("PeriodsClickCheck"), [this] { PeriodsClickCheck(); });
    });
    // Rows 0 to 3 are taken, so this is the first free row for the caller.
    return 4;
}

void TxpScheduleRestrictionEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Creating an item and setting its data, flags and state all raise itemChanged, hence the flag
    // around the whole loop.
    m_settingMarks = true;
    DaysOfWeek->clear();
    for (int i = 0; i < 6; ++i) {
        auto *item = new QListWidgetItem(QString::fromUtf16(RestrictionWeekdays[i]), DaysOfWeek);
        // The stored key counts from 1: понедельник is 1 and суббота is 6. These numbers go into
        // day_of_week, so the order of the names must not change.
        item->setData(Qt::UserRole, i + 1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_settingMarks = false;
    DaysOfWeeksAll->SetEventsLocked(true, false);
    DaysOfWeeksAll->setChecked(false);
    DaysOfWeeksAll->SetEventsLocked(false, false);
}

IxpScheduleRestrictionList *TxpScheduleRestrictionEditForm::OwnerList() const
{
    // The owner counts as the list only if it shows the same table as this form, ignoring case.
    // Otherwise the result is null, and callers must test for it.
    auto *list = dynamic_cast<IxpScheduleRestrictionList *>(Owner());
    if (!list || list->RestrictionTableName().compare(Table->TableName(), Qt::CaseInsensitive) != 0)
        return nullptr;
    return list;
}

void TxpScheduleRestrictionEditForm::SelectKey(TcxComboBox *Combo, qint64 Key)
{
    // A key that is not in the combo gives index -1 and so clears the selection. Callers pass -1
    // for an unknown key to get this effect.
    Combo->SetItemIndex(IndexOfItemId(*Combo, QVariant(Key), -1));
}

qint32 TxpScheduleRestrictionEditForm::SelectedYear() const
{
    // With nothing selected the key is 0, which ValidateData refuses.
    return qint32(GetSelectedKey(Year, 0));
}

qint32 TxpScheduleRestrictionEditForm::SelectedTerm() const
{
    return qint32(GetSelectedKey(Term, 0));
}

qint32 TxpScheduleRestrictionEditForm::fieldInt(const char *Name, qint32 Default) const
{
    // A closed table, an absent field and a null value all give the default, so callers need no
    // checks of their own.
    TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : Default;
}

bool TxpScheduleRestrictionEditForm::TermDates(qint32 TermKey, QDate &First, QDate &Last) const
{
    // Returns false only when the term has no row. A term with an empty date gives true and an
    // invalid QDate, so each date still needs its own isValid test.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select str_to_date(term_begin, '%d.%m.%Y') as b, str_to_date(term_end, '%d.%m.%Y') as e "
                       "from terms where trmid = ")
        + QString::number(TermKey));
    if (q->IsEmpty())
        return false;
    First = q->Fields()[0]->IsNull() ? QDate() : q->Fields()[0]->AsDateTime().date();
    Last = q->Fields()[1]->IsNull() ? QDate() : q->Fields()[1]->AsDateTime().date();
    return true;
}

QString TxpScheduleRestrictionEditForm::YearSQL() const
{
    return QStringLiteral("select xp_key, name from school_year where main is null order by begdate");
}

// --- the lists ----------------------------------------------------------------

void TxpScheduleRestrictionEditForm::TableBeforeOpen()
{
    qReasons->Close();
    // The reasons are read through the connection of the edited table when it has one, otherwise
    // through the data module's. The query is closed first because its connection may change.
    qReasons->SetConnection(Table->Connection() ? Table->Connection() : dataModule().qdmConnection());
    qReasons->Open();
    Year->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(Year, YearSQL(), false, false);
    // The year is left unselected; NewData or LoadData chooses it afterwards.
    Year->SetItemIndex(-1);
    Year->SetEventsLocked(false, true);
}

void TxpScheduleRestrictionEditForm::YearPropertiesEditValueChanged()
{
    const qint32 year = SelectedYear();
    // Events stay locked while the list is rebuilt, so intermediate selections do not reach the
    // term handler and alter the dates.
    Term->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(
        Term,
        QStringLiteral("select trmid, title from terms where year = ") + QString::number(year)
            + QStringLiteral(" order by str_to_date(term_begin, '%d.%m.%Y'), str_to_date(term_end, '%d.%m.%Y')"),
        false, false);
    Term->SetItemIndex(-1);
    Term->SetEventsLocked(false, true);
    // Pairs belong to a school year, so they are reloaded with the terms.
    LoadPeriods();
}

void TxpScheduleRestrictionEditForm::LoadPeriods()
{
    // Rebuilding the list discards its marks. Code that sets pair marks must therefore select the
    // year first, as NewData and LoadData do.
    const qint32 year = SelectedYear();
    m_settingMarks = true;
    Periods->clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select lid, short_name from periods where s_year_id = %d "
                                  "and (status = 1 or dopstatus = 1) order by starttime, stoptime, name"),
                   {year > 0 ? year : -1}));
    for (q->First(); !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(q->Fields()[1]->AsString(), Periods);
        item->setData(Qt::UserRole, q->Fields()[0]->AsInteger());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_settingMarks = false;
    // The new items are all unmarked, so the "all" box is cleared to match. Its events are locked
    // to keep PeriodsAllChange from running.
    PeriodsAll->SetEventsLocked(true, false);
    PeriodsAll->setChecked(false);
    PeriodsAll->SetEventsLocked(false, false);
}

void TxpScheduleRestrictionEditForm::TermPropertiesEditValueChanged()
{
    if (m_termHandlerDetached || !Table->Active())
        return;
    // Dataset fields accept values only in edit or insert state, so a term change in any other
    // state leaves the dates alone.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        return;
    QDate first, last;
    TField *begin = Table->FieldByName(u"begin_date");
    TField *end = Table->FieldByName(u"end_date");
    // An unknown term, including no selection, clears both dates. A found term sets them
    // separately, and a missing date clears just its own field.
    if (!TermDates(SelectedTerm(), first, last)) {
        begin->Clear();
        end->Clear();
        return;
    }
    if (first.isValid())
        begin->SetAsDateTime(QDateTime(first, QTime(0, 0)));
    else
        begin->Clear();
    if (last.isValid())
        end->SetAsDateTime(QDateTime(last, QTime(0, 0)));
    else
        end->Clear();
}

// --- marks ------------------------------------------------------------------------

QString TxpScheduleRestrictionEditForm::MarkedKeys(const QListWidget *List)
{
    // The keys follow the order of the list, not of clicking. No marks give an empty string, which
    // ValidateTail uses as its test.
    QStringList keys;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->checkState() == Qt::Checked)
            keys << QString::number(List->item(i)->data(Qt::UserRole).toInt());
    return keys.join(u',');
}

void TxpScheduleRestrictionEditForm::MarkItems(QListWidget *List, const QList<qint32> &Keys)
{
    m_settingMarks = true;
    // Items whose key is not given are unmarked, so old marks do not survive. Keys without an item
    // are passed over.
    for (int i = 0; i < List->count(); ++i)
        List->item(i)->setCheckState(Keys.contains(List->item(i)->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    m_settingMarks = false;
}

void TxpScheduleRestrictionEditForm::UpdateAllCheckBox(QListWidget *List, TcxCheckBox *AllBox)
{
    // One unmarked item is enough to end the loop with false; an empty list stays true.
    bool all = true;
    for (int i = 0; i < List->count() && all; ++i)
        all = List->item(i)->checkState() == Qt::Checked;
    // The lock matters: with six days marked, unmarking one clears the "all" box, and a live
    // change event would then run SetAllItems and unmark the other five.
    AllBox->SetEventsLocked(true, false);
    AllBox->setChecked(all);
    AllBox->SetEventsLocked(false, false);
}

void TxpScheduleRestrictionEditForm::SetAllItems(QListWidget *List, TcxCheckBox *AllBox)
{
    // The items are set under the flag, and the change is reported once after the loop instead of
    // once per item.
    m_settingMarks = true;
    for (int i = 0; i < List->count(); ++i)
        List->item(i)->setCheckState(AllBox->isChecked() ? Qt::Checked : Qt::Unchecked);
    m_settingMarks = false;
    MarkChanged();
}

void TxpScheduleRestrictionEditForm::DaysOfWeekClickCheck()
{
    UpdateAllCheckBox(DaysOfWeek, DaysOfWeeksAll);
    MarkChanged();
}

void TxpScheduleRestrictionEditForm::DaysOfWeeksAllChange()
{
    SetAllItems(DaysOfWeek, DaysOfWeeksAll);
}

void TxpScheduleRestrictionEditForm::PeriodsClickCheck()
{
    UpdateAllCheckBox(Periods, PeriodsAll);
    MarkChanged();
}

void TxpScheduleRestrictionEditForm::PeriodsAllChange()
{
    SetAllItems(Periods, PeriodsAll);
}

// --- opening --------------------------------------------------------------------

void TxpScheduleRestrictionEditForm::NewData()
{
    TxpEditForm::NewData();
    QVariant year, term;
    dataModule().GetValueFromSQL(year, QStringLiteral("select xp_fget_cur_school_year(now()) as c"));
    dataModule().GetValueFromSQL(term, QStringLiteral("select xp_fget_cur_trim(now()) as c"));
    // The year goes before the term because its handler refills the term list. A null answer from
    // the database becomes -1, meaning no selection.
    SelectKey(Year, xp::varIsEmptyOrNull(year) ? -1 : xp::varToInt64(year));
    SelectKey(Term, xp::varIsEmptyOrNull(term) ? -1 : xp::varToInt64(term));
    IxpScheduleRestrictionList *list = OwnerList();
    // A list without a term filter leaves the current term.
    if (list && list->RestrictionTermKey() > 0) {
        // The term filtered in the owner list wins over the current one. Its year is looked up
        // first, since the term can be found only among the terms of its own year.
        QVariant listYear;
        dataModule().GetValueFromSQL(
            listYear, xp::format(QStringLiteral("select year from terms where trmid = %d"), {list->RestrictionTermKey()}));
        SelectKey(Year, xp::varIsEmptyOrNull(listYear) ? -1 : xp::varToInt64(listYear));
        SelectKey(Term, list->RestrictionTermKey());
    }
    NewSubject(list);
    DaysOfWeeksAll->setChecked(true);
    // Called directly because setChecked raises no change when the box is already checked, and the
    // freshly loaded items would stay unmarked.
    SetAllItems(DaysOfWeek, DaysOfWeeksAll);
    PeriodsAll->setChecked(true);
    SetAllItems(Periods, PeriodsAll);
    // Marking the items has reported changes, so the flag is reset last; an untouched new record
    // then does not count as edited.
    Modified = false;
}

void TxpScheduleRestrictionEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const qint32 term = fieldInt("term_id");
    QVariant year;
    // The year combo is not bound to a field, so the year is derived from the stored term.
    dataModule().GetValueFromSQL(year, xp::format(QStringLiteral("select year from terms where trmid = %d"), {term}));
    // The stored dates stay: the term's own dates are not taken here.
    m_termHandlerDetached = true;
    try {
        SelectKey(Year, xp::varIsEmptyOrNull(year) ? -1 : xp::varToInt64(year));
    } catch (...) {
        m_termHandlerDetached = false;
        throw;
    }
    m_termHandlerDetached = false;
    // The handler flag is already down, so the event lock now keeps this selection from replacing
    // the stored dates with the term's.
    Term->SetEventsLocked(true, false);
    SelectKey(Term, term);
    Term->SetEventsLocked(false, false);
    LoadSubject();

    const qint32 key = qint32(xp::varToInt64(ID));
    // Reads an array column as one row per element, so {1,3} in day_of_week gives 1 and 3 and
    // marks понедельник and среда. A null array gives no rows, and null elements are skipped.
    auto elements = [&](const char *Column) {
        QList<qint32> out;
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select unnest(%s) as v from %s where %s = %d"),
                       {QString::fromLatin1(Column), Table->TableName(), Table->KeyField, key}));
        for (q->First(); !q->Eof(); q->Next())
            if (!q->Fields()[0]->IsNull())
                out << q->Fields()[0]->AsInteger();
        return out;
    };
    MarkItems(DaysOfWeek, elements("day_of_week"));
    UpdateAllCheckBox(DaysOfWeek, DaysOfWeeksAll);
    // This must follow the year selection, which fills the list of pairs. Each "all" box is then
    // derived from the marks.
    MarkItems(Periods, elements("period_id"));
    UpdateAllCheckBox(Periods, PeriodsAll);
    Modified = false;
}

// --- checks and saving ----------------------------------------------------------

bool TxpScheduleRestrictionEditForm::refuse(const QString &Message, QWidget *Focus)
{
    // The result is always false, so a check can show its message, move the focus and fail in one
    // return statement. A disabled control is not given the focus.
    ShowWarning(Message);
    if (Focus && Focus->isEnabled())
        Focus->setFocus();
    return false;
}

bool TxpScheduleRestrictionEditForm::ValidateReason()
{
    if (fieldInt("reason_id") <= 0)
        return refuse(QStringLiteral("Укажите причину."), Reason);
    return true;
}

bool TxpScheduleRestrictionEditForm::ValidateTail()
{
    // Both lists need at least one mark, so a save that passed this check does not write null
    // arrays.
    if (MarkedKeys(DaysOfWeek).isEmpty())
        return refuse(QStringLiteral("Укажите дни недели."), DaysOfWeek);
    if (MarkedKeys(Periods).isEmpty())
        return refuse(QStringLiteral("Укажите пары."), Periods);
    return true;
}

bool TxpScheduleRestrictionEditForm::ValidateData()
{
    // The checks stop at the first failure, so the user sees one message at a time. The dates are
    // compared after the null tests, and ValidateTail comes last.
    if (!TxpEditForm::ValidateData())
        return false;
    if (SelectedYear() <= 0)
        return refuse(QStringLiteral("Укажите учебный год."), Year);
    if (SelectedTerm() <= 0)
        return refuse(QStringLiteral("Укажите период."), Term);
    if (!ValidateSubject() || !ValidateReason())
        return false;
    TField *beginField = Table->FieldByName(u"begin_date");
    TField *endField = Table->FieldByName(u"end_date");
    if (beginField->IsNull())
        return refuse(QStringLiteral("Укажите дату начала."), BeginDate);
    if (endField->IsNull())
        return refuse(QStringLiteral("Укажите дату окончания."), EndDate);
    const QDate begin = beginField->AsDateTime().date();
    const QDate end = endField->AsDateTime().date();
    // Equal dates pass, giving a restriction of one day.
    if (begin > end)
        return refuse(QStringLiteral("Дата начала не может быть больше даты окончания."), BeginDate);
    QDate first, last;
    // The result is not needed: for an absent term both dates stay invalid and the range tests
    // below are skipped. The term's first and last days are themselves allowed.
    TermDates(SelectedTerm(), first, last);
    if (first.isValid() && begin < first)
        return refuse(QStringLiteral("Дата начала не попадает в учебный период."), BeginDate);
    if (last.isValid() && end > last)
        return refuse(QStringLiteral("Дата окончания не попадает в учебный период."), EndDate);
    return ValidateTail();
}

void TxpScheduleRestrictionEditForm::SaveButtonClick()
{
    // The year, term and pair lists are not refilled while the save runs.
    m_beforeOpenDetached = true;
    // The flag is lowered on both ways out; left raised after an exception, it would stop later
    // openings from refilling the lists.
    try {
        TxpEditForm::SaveButtonClick();
    } catch (...) {
        m_beforeOpenDetached = false;
        throw;
    }
    m_beforeOpenDetached = false;
}

void TxpScheduleRestrictionEditForm::SaveData()
{
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    // The term combo is not bound to the table, so its key is copied into the record here.
    Table->FieldByName(u"term_id")->SetAsInteger(SelectedTerm());
    StoreSubject();
    Modified = true;
    Accepted = true;
    // The arrays are not written through the record's fields, so their texts are taken from the
    // marks before the save starts.
    const QString days = restrictionArrayText(MarkedKeys(DaysOfWeek));
    const QString pairs = restrictionArrayText(MarkedKeys(Periods));
    // Both values are taken before the base save, which can change them; the restore after a
    // failure needs the state as it was.
    const bool wasNew = IsNewRecord();
    const QVariant oldId = ID;
    // Brings input still pending in the bound controls into the record, so the snapshot on the
    // next line holds what the user last typed.
    Table->UpdateRecord();
    const QVariantMap values = UnsavedFieldValues(*this);
    try {
        // The record and its arrays go together: a failed array update
        // must not leave a restriction that covers no day and no pair.
        TxpTransaction transaction(dataModule());
        TxpEditForm::SaveData();
        // ID is read again after the base save, because a new record may get its key there. Days 1
        // and 3 with pair 12 give: set day_of_week = '{1,3}', period_id = '{12}'.
        dataModule().ExecuteSQL(xp::format(QStringLiteral("update %s set day_of_week = %s, period_id = %s where %s = %d"),
                                           {Table->TableName(), days, pairs, Table->KeyField,
                                            qint32(xp::varToInt64(ID))}));
        // The transaction lives inside the try block, so when an exception skips this line it is
        // destroyed before the catch body runs, and the form is restored after the rollback.
        transaction.Commit();
    } catch (...) {
        // Rolled back: the form goes on with the user's input as unsaved, a
        // new record as a new one again.
        RestoreUnsavedRecord(*this, wasNew, oldId, values);
        throw;
    }
}

void TxpScheduleRestrictionEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // These six controls have no data source that could pass read-only state on to them, so they
    // are switched here.
    for (QWidget *w : std::initializer_list<QWidget *>{Year, Term, DaysOfWeek, DaysOfWeeksAll, Periods, PeriodsAll})
        w->setEnabled(!ReadOnly);
}
