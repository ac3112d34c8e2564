/*
 * Edits a term of a school year, lists its date variants with their group counts and keeps its
 * calendar weeks in step. Year, main term, type and dates sit in unbound controls: FormShow and
 * LoadData fill them from the row, and ValidateData and SaveData write them back. Choosing a year
 * reloads the list of main terms, and choosing a main term copies its title and dates. SaveData
 * lets the base class store the row first and then links the weeks, because the links need the
 * term's key.
 */
#include "xpTrimestrEditFormUnit.h"

#include "CalendarBookHelpers.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpUtilUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

using xp::calendar::dateDays;
using xp::calendar::termDate;
using xp::calendar::termDateText;

// Runs a query that yields one value and reads it as yes or no. No value means no, a boolean is
// taken as it is, and a number means yes unless it is 0.
bool termExists(const QString &SQL)
{
    QVariant found;
    xpDataModule()->GetValueFromSQL(found, SQL);
    if (xp::varIsEmptyOrNull(found))
        return false;
    if (found.typeId() == QMetaType::Bool)
        return found.toBool();
    return xp::varToInt64(found) != 0;
}

// The groups list of a term or of one of its variants: the first value is
// the term's key, the second the condition that picks the groups.
const char16_t *const TermGroupsSql =
    u"select gh.gid, gh.name as \"Наименование\", sy.name as \"Год набора\", gh.year as \"Курс\", "
    u"mp.shortname as \"Военная специальность\", "
    u"(select string_agg(c.cname, ', ' order by c.cname) from curriculum c join qualif_demands qd on "
    u"qd.q_demand_id = c.q_demand_id join studyyears2curriculum s2c on s2c.idcurriculum = c.idcurriculum "
    u"where qd.mpid = g.f_militaryprofession and s2c.syid = g.syid) as \"Учебный план\" "
    u"from group_history gh join groupname g on g.gid = gh.gid left join studyyears sy on sy.syid = g.syid "
    u"left join militaryprofession mp on mp.mpid = g.f_militaryprofession "
    u"where gh.school_year = (select year from terms where trmid = %d) %s"
    u"order by gh.year, gh.name";

} // namespace

TxpTrimestrEditForm::TxpTrimestrEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The table hooks and controls set up here are used by FormCreate and the load steps, so they
    // must be in place first.
    buildUi();
    FinishCreate();
}

// Defined here because the header only forward declares TGradeKindList, which unique_ptr must see
// complete to delete.
TxpTrimestrEditForm::~TxpTrimestrEditForm() = default;

void TxpTrimestrEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpTrimestrEditForm"));
    Table->SetTableName(QStringLiteral("terms"));
    Table->KeyField = QStringLiteral("trmid");
    PageControl = xp::addFormPageControl(this);
    tsMain = xp::addFormPage(PageControl, QStringLiteral("tsMain"), QStringLiteral("Учебный период"));
    tsVariants = xp::addFormPage(PageControl, QStringLiteral("tsVariants"), QStringLiteral("Варианты"));

    xp::TRefBookEditors e(this, tsMain);
    edtTitle = e.Text(QStringLiteral("edtTitle"), QStringLiteral("Название"), QStringLiteral("title"), 64);
    edtShortName = e.Text(QStringLiteral("edtShortName"), QStringLiteral("Сокращение"), QStringLiteral("short_name"), 3);
    YearEdit = e.PlainCombo(QStringLiteral("YearEdit"), QStringLiteral("Учебный год"), {});
    // FormShow raises m_filling while it refills the years, so passing index changes do not each
    // query the main terms again.
    connect(YearEdit, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_filling)
            Guard(QStringLiteral("YearEditcxComboBoxPropertiesChange"), [this] { YearEditcxComboBoxPropertiesChange(); });
    });
    // Kept apart from the index handler: activated comes only from the user, while the index also
    // changes when the form loads a record.
    connect(YearEdit, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
    edtBegin = new TcxDateEdit(tsMain);
    edtBegin->setObjectName(QStringLiteral("edtBegin"));
    e.Row(QStringLiteral("Начало"), edtBegin);
    edtEnd = new TcxDateEdit(tsMain);
    edtEnd->setObjectName(QStringLiteral("edtEnd"));
    e.Row(QStringLiteral("Окончание"), edtEnd);
    // textEdited is emitted for typing but not for a date set from code, so LoadData does not mark
    // the record as modified.
    for (TcxDateEdit *d : {edtBegin, edtEnd})
        connect(d, &QLineEdit::textEdited, this, [this] { MarkModified(); });

    MainPeriod = e.PlainCombo(QStringLiteral("MainPeriod"), QStringLiteral("Основной период"), {});
    // The label is found by object name and may be null, hence the checks wherever it is used.
    MainPeriodLabel = tsMain->findChild<QLabel *>(QStringLiteral("MainPeriodLabel"));
    connect(MainPeriod, qOverload<int>(&QComboBox::activated), this,
            [this] { Guard(QStringLiteral("MainPeriodCloseUp"), [this] { MainPeriodCloseUp(); }); });
    cbTermType = e.PlainCombo(QStringLiteral("cbTermType"), QStringLiteral("Тип"), {});
    clbGradeTypes = new TcxCheckListBox(tsMain);
    clbGradeTypes->setObjectName(QStringLiteral("clbGradeTypes"));
    e.Row(QString(), clbGradeTypes);
    m_gradeKinds = std::make_unique<xp::calendar::TGradeKindList>(clbGradeTypes);
    // Their state is only what the row holds.
    for (QWidget *w : std::initializer_list<QWidget *>{MainPeriod, MainPeriodLabel, cbTermType, clbGradeTypes})
        if (w)
            w->setVisible(false);
    // The type combo is hidden together with its label, yet its selected key is still written to
    // the row by ValidateData.
    if (QLabel *typeLabel = tsMain->findChild<QLabel *>(QStringLiteral("cbTermTypeLabel")))
        typeLabel->setVisible(false);

    auto *variants = new QVBoxLayout(tsVariants);
    VarGrid = xp::calendar::makeList(tsVariants, QStringLiteral("VarGrid"),
                                     {QStringLiteral("Начало"), QStringLiteral("Окончание"), QStringLiteral("Группы")});
    variants->addWidget(VarGrid);
    ShowGroups = new QPushButton(QStringLiteral("Список групп"), tsVariants);
    ShowGroups->setObjectName(QStringLiteral("ShowGroups"));
    ShowGroups->setAutoDefault(false);
    variants->addWidget(ShowGroups, 0, Qt::AlignLeft);
    connect(ShowGroups, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ShowGroupsClick"), [this] { ShowGroupsClick(); }); });

    // The hook calls this class's TableAfterOpen, which calls the base version itself before
    // reading the grade kinds.
    Table->AfterOpen = [this](TBufDataset &) { TableAfterOpen(); };
    Table->BeforePost = [this](TBufDataset &) { TableBeforePost(); };
}

void TxpTrimestrEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    PageControl->setCurrentIndex(0);
    if (!xpDataModule())
        return;
    // A first list of all terms that have no main term of their own; a change of year replaces it
    // with a narrower one.
    FillComboFromSQL(MainPeriod, QStringLiteral("select trmid as xp_key,title as name from terms where main is null"));
}

// Key of the main term held in the row, or 0 when the field is absent or NULL. Callers treat only
// a key above 0 as a link.
qint64 TxpTrimestrEditForm::storedMain() const
{
    TField *main = xp::rowField(this, QStringLiteral("main"));
    return main && !main->IsNull() ? main->AsLargeInt() : 0;
}

void TxpTrimestrEditForm::FormShow()
{
    TxpEditForm::FormShow();
    if (!xpDataModule())
        return;
    {
        // The guard lowers the flag when the block ends, even if a query throws; otherwise the
        // year handler would stay silent.
        m_filling = true;
        const auto done = qScopeGuard([this] { m_filling = false; });
        YearEdit->ItemList().Clear();
        const std::unique_ptr<TqdmQuery> years =
            xpDataModule()->CreateDataSetFromSQL(QStringLiteral("select xp_key, Name from school_year order by BegDate"));
        for (years->First(); !years->Eof(); years->Next())
            YearEdit->ItemList().AddObject(years->Fields()[1]->AsString(), years->Fields()[0]->AsLargeInt());
        // An entry without text and with key 0 closes the list. A stored term without a year
        // selects it, and ValidateData refuses its empty text.
        YearEdit->ItemList().AddObject(QString(), qint64(0));
        // Clears the selection while the flag is still up, so the real choice below is an index
        // change made with the flag down and the year handler can react.
        YearEdit->SetItemIndex(-1);
    }
    if (IsNewRecord()) {
        // Years are sorted by BegDate, so a new term starts with the earliest one.
        YearEdit->SetItemIndex(0);
    } else {
        TField *year = xp::rowField(this, QStringLiteral("year"));
        if (!SelectComboByKey(YearEdit, year && !year->IsNull() ? year->AsLargeInt() : 0))
            YearEdit->SetItemIndex(-1);
    }
    FillComboFromSQL(cbTermType, QStringLiteral("select term_type_id as xp_key, term_type_name as name from term_types"));
    TField *type = xp::rowField(this, QStringLiteral("term_type_id"));
    // Key 1 is the default for a new record and for a row whose type is missing or NULL.
    SelectComboByKey(cbTermType, IsNewRecord() || !type || type->IsNull() ? 1 : type->AsLargeInt());
}

// The main terms are those of the chosen year's main year.
void TxpTrimestrEditForm::YearEditcxComboBoxPropertiesChange()
{
    // The chosen year is y2, and the terms belong to the year its main field points to. If year 12
    // has main 7, the list holds the terms of year 7; if it has no main year, the list is empty.
    FillComboFromSQL(MainPeriod,
                     xp::format(QStringLiteral("select trmid as xp_key,title as name from terms t  join school_year y1 on "
                                               "y1.xp_key=t.year   join school_year y2 on y2.main=y1.xp_key where y2.xp_key=%d "),
                                {GetSelectedKey(YearEdit, 0)}));
    // Refilling drops the selection, so the stored main term is selected again if the new list has
    // it, and otherwise nothing is.
    if (!SelectComboByKey(MainPeriod, storedMain()))
        MainPeriod->SetItemIndex(-1);
}

void TxpTrimestrEditForm::LoadData()
{
    TxpEditForm::LoadData();
    if (!SelectComboByKey(MainPeriod, storedMain()))
        MainPeriod->SetItemIndex(-1);
    TField *begin = xp::rowField(this, QStringLiteral("term_begin"));
    TField *end = xp::rowField(this, QStringLiteral("term_end"));
    // The row keeps both dates as text, so they are parsed here; an absent field is passed on as
    // an empty string.
    edtBegin->setDate(termDate(begin ? begin->AsString() : QString()));
    edtEnd->setDate(termDate(end ? end->AsString() : QString()));
    LoadVariants();
    // buildUi hid the combo and its label. They appear only for a term that is linked to a main
    // term.
    const bool sub = storedMain() > 0;
    MainPeriod->setVisible(sub);
    if (MainPeriodLabel)
        MainPeriodLabel->setVisible(sub);
}

void TxpTrimestrEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // YearEdit is not bound to the table, so it has to follow the read-only state by hand.
    YearEdit->setEnabled(!ReadOnly);
}

// Copies title and dates from the chosen main term into the row and the date editors. The link to
// that term is not written here but in SaveData.
void TxpTrimestrEditForm::MainPeriodCloseUp()
{
    const qint64 main = GetSelectedKey(MainPeriod, 0);
    // Without a real key there is nothing to copy, and the fields can be set only while the row is
    // being edited.
    if (main <= 0 || !xp::rowEditing(this))
        return;
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("select title,to_date(term_begin,'dd.mm.yyyy') as term_begin, "
                                  "to_date(term_end,'dd.mm.yyyy') as term_end from terms where trmid=%d"),
                   {main}));
    if (q->IsEmpty())
        return;
    edtBegin->setDate(xp::calendar::fieldDate(q->FieldByName(u"term_begin")));
    edtEnd->setDate(xp::calendar::fieldDate(q->FieldByName(u"term_end")));
    // The asterisk marks a copied title: "Осень" becomes "*Осень".
    Table->FieldByName(u"title")->SetAsString(QStringLiteral("*") + q->FieldByName(u"title")->AsString());
    // The query returned real dates, while the row stores text, so the dates are formatted again
    // before they are written.
    Table->FieldByName(u"term_begin")->SetAsString(termDateText(edtBegin->Date()));
    Table->FieldByName(u"term_end")->SetAsString(termDateText(edtEnd->Date()));
    MarkModified();
}

// Rebuilds the grid with the term's own dates first and then its rows from term_limits. In a year
// of 10 groups where 3 follow the single variant, the own row shows 7 and the variant row 3.
void TxpTrimestrEditForm::LoadVariants()
{
    VarGrid->clear();
    const qint64 key = xp::varToInt64(ID);
    const auto addRow = [this](qint64 id, bool own, const QDate &from, const QDate &to, qint64 groups) {
        auto *row = new QTreeWidgetItem(VarGrid);
        // The key in column 0 is a terms key for the own row and a term_limits key for a variant.
        // The flag in column 1 tells them apart, and ShowGroupsClick depends on both.
        row->setData(0, Qt::UserRole, id);
        row->setData(1, Qt::UserRole, own);
        row->setText(0, from.isValid() ? from.toString(QStringLiteral("dd.MM.yyyy")) : QString());
        row->setText(1, to.isValid() ? to.toString(QStringLiteral("dd.MM.yyyy")) : QString());
        row->setText(2, QString::number(groups));
    };
    // Counts the groups of the term's school year that name none of its variants in trimid or
    // trimid2. Groups with NULL in both columns are therefore counted here.
    const std::unique_ptr<TqdmQuery> own = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("select t.trmid, t.term_begin, t.term_end, (select count(*) from group_history gh where "
                       "gh.school_year = t.year and not exists (select 1 from term_limits l where l.trmid = t.trmid and "
                       "l.id in (gh.trimid, gh.trimid2))) as groups from terms t where t.trmid = %d"),
        {key}));
    // A term not yet stored gives no row here, and the grid then has no own row.
    if (!own->IsEmpty())
        addRow(key, true, termDate(own->FieldByName(u"term_begin")->AsString()),
               termDate(own->FieldByName(u"term_end")->AsString()), own->FieldByName(u"groups")->AsLargeInt());
    // A group counts once for a variant even if both of its columns name it, but it counts under
    // two variants if the columns differ.
    const std::unique_ptr<TqdmQuery> limits = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("select l.id, l.period_start, l.period_finish, (select count(*) from group_history gh where l.id in "
                       "(gh.trimid, gh.trimid2)) as groups from term_limits l where l.trmid = %d order by l.period_start, "
                       "l.period_finish"),
        {key}));
    // Unlike the text dates of terms, these columns are read as dates, hence fieldDate in place of
    // termDate.
    for (limits->First(); !limits->Eof(); limits->Next())
        addRow(limits->FieldByName(u"id")->AsLargeInt(), false,
               xp::calendar::fieldDate(limits->FieldByName(u"period_start")),
               xp::calendar::fieldDate(limits->FieldByName(u"period_finish")), limits->FieldByName(u"groups")->AsLargeInt());
}

void TxpTrimestrEditForm::ShowGroupsClick()
{
    QTreeWidgetItem *row = VarGrid->currentItem();
    if (!row)
        return;
    const qint64 id = row->data(0, Qt::UserRole).toLongLong();
    // The condition mirrors the count of the clicked row, so the list shows the same groups. Both
    // forms must end with a space, because "order by" follows the placeholder directly in
    // TermGroupsSql.
    const QString filter =
        row->data(1, Qt::UserRole).toBool()
            ? xp::format(QStringLiteral(" and not exists (select 1 from term_limits where trmid=%d and id in "
                                        "(gh.trimid,gh.trimid2)) "),
                         {id})
            : xp::format(QStringLiteral("and %d in (gh.trimid,gh.trimid2) "), {id});
    // The first value is the term's key even for a variant row, since it selects the school year;
    // the variant's key is inside the filter.
    const QString sql = xp::format(QString::fromUtf16(TermGroupsSql), {xp::varToInt64(ID), filter});
    std::unique_ptr<TxpReadOnlyLookForm> groups(
        CreateReadOnlyLookForm(QStringLiteral("groupname"), QStringLiteral("gid"), QStringLiteral("Учебные группы"), this, sql));
    groups->ShowModal();
    groups.reset();
    // Reads the counts again after the list is closed. This deletes the grid's items, so row must
    // not be used from here on.
    LoadVariants();
}

void TxpTrimestrEditForm::TableAfterOpen()
{
    TxpEditForm::TableAfterOpen();
    TField *kinds = Table->FindField(u"term_grade_types");
    // Kept in a member because TableBeforePost clears the field, while checkGradeKinds still needs
    // the original value.
    m_storedKinds = kinds ? kinds->AsString() : QString();
    if (!xpDataModule())
        return;
    // Kind 5 is left out of the list, so its title cannot be taken from there.
    m_gradeKinds->Fill(QStringLiteral("select trmtid, title from term_grade_types where trmtid <> 5 order by \"order\";"),
                       m_storedKinds);
}

// The kinds are not kept with a term.
void TxpTrimestrEditForm::TableBeforePost()
{
    // Clears the field just before the row is posted, so whatever was stored in it is replaced by
    // NULL. A table without the field is left as it is.
    if (TField *kinds = Table->FindField(u"term_grade_types"))
        kinds->Clear();
}

// Looks in each journal for grades of every stored kind that is not ticked, and stops at the first
// hit. The order of the array decides which journal the message names.
bool TxpTrimestrEditForm::checkGradeKinds(qint64 Key)
{
    struct Journal
    {
        const char16_t *table;
        const char16_t *tail;
    };
    static const Journal journals[] = {
        {u"term_grades", u"> уже присутствуют в основном журнале за данный учебный период."},
        {u"xp_do_term_grades", u"> уже присутствуют в журнале ДО за данный учебный период."},
        {u"qdm_ind_term_grades", u"> уже присутствуют в журнале инд.занятий за данный учебный период."},
    };
    for (const qint64 kind : xp::calendar::keysOf(m_storedKinds)) {
        // A kind that is still ticked is not being removed, so its grades are no obstacle.
        if (m_gradeKinds->IsChecked(kind))
            continue;
        for (const Journal &j : journals) {
            if (!termExists(xp::format(QStringLiteral("select exists(select 1 from %s where trmid = %d and trmtid = %d)"),
                                       {QString::fromUtf16(j.table), Key, kind})))
                continue;
            // The list leaves some kinds out; their title comes from the table.
            QString title = m_gradeKinds->TitleOf(kind);
            if (title.isEmpty())
                title = xp::sqlText(xp::format(QStringLiteral("select title from term_grade_types where trmtid = %d"), {kind}));
            return xp::refuseCheck(clbGradeTypes, QStringLiteral("Оценки с типом <") + title + QString::fromUtf16(j.tail));
        }
    }
    return true;
}

// Runs the checks on the controls first and the queries after them, so later steps can rely on a
// year text and two ordered dates. The first failure is shown and ends the validation.
bool TxpTrimestrEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtTitle->Text(), false))
        return xp::refuseCheck(edtTitle, QStringLiteral("Укажите название."));
    if (YearEdit->Text().isEmpty())
        return xp::refuseCheck(YearEdit, QStringLiteral("Укажите учебный год."));
    const QDate begin = edtBegin->Date();
    const QDate end = edtEnd->Date();
    if (dateDays(begin) <= 0)
        return xp::refuseCheck(edtBegin, QStringLiteral("Укажите начало периода."));
    if (dateDays(end) <= 0)
        return xp::refuseCheck(edtEnd, QStringLiteral("Укажите окончание периода."));
    // Equal dates are refused too, so a term cannot begin and end on the same day.
    if (end <= begin)
        return xp::refuseCheck(edtEnd, QStringLiteral("Дата окончания должна быть больше даты начала."));
    const qint64 year = GetSelectedKey(YearEdit, 0);
    const qint64 type = GetSelectedKey(cbTermType, 0);
    // Both combos are unbound, so their keys go into the row here; SaveData writes only the dates
    // and the main term.
    if (xp::rowEditing(this)) {
        Table->FieldByName(u"year")->SetAsLargeInt(year);
        Table->FieldByName(u"term_type_id")->SetAsLargeInt(type);
    }
    // For a new record the key 0 leaves no stored term out of the overlap search; for an existing
    // one its own row is skipped.
    const qint64 key = IsNewRecord() ? 0 : xp::varToInt64(ID);
    const QString beginText = SqlStringLiteral(termDateText(begin));
    const QString endText = SqlStringLiteral(termDateText(end));
    // Looks for a term of the same year and type that PeriodDateOk matches with the new dates. The
    // result is its title and dates for the message, or an empty string when there is none.
    const QString other = xp::sqlText(xp::format(
        QStringLiteral("select coalesce((select concat(title, ' (', term_begin, '-', term_end, ')') from terms where trmid "
                       "<> %d and year = %d and term_type_id = %d and PeriodDateOk(term_begin, term_end, %s, %s) = 1 "
                       "order by trmid limit 1), '') as f"),
        {key, year, type, beginText, endText}));
    if (!other.isEmpty())
        return xp::refuseCheck(edtBegin,
                               QStringLiteral("Учебный период пересекается с другим учебным периодом ") + other + u'.');
    // Both dates must lie within the chosen year, its first and last day included. One row matches
    // then; a date outside or an unknown year gives 0 and is refused.
    QVariant within;
    xpDataModule()->GetValueFromSQL(
        within, xp::format(QStringLiteral("select count(*) from school_year where xp_key = %d and %s between begdate and "
                                          "enddate and %s between begdate and enddate"),
                           {year, SqlDateLiteral(begin), SqlDateLiteral(end)}));
    if (xp::varIsEmptyOrNull(within) || xp::varToInt64(within) != 1)
        return xp::refuseCheck(edtBegin,
                               QStringLiteral("Учебный период должен находиться в пределах выбранного учебного года."));
    // Comes last because it may query three journals for each kind.
    return checkGradeKinds(key);
}

void TxpTrimestrEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active()) {
        // Fields can be set only in an editing row, and the user may have changed nothing that
        // opened one.
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"term_begin")->SetAsString(termDateText(edtBegin->Date()));
        Table->FieldByName(u"term_end")->SetAsString(termDateText(edtEnd->Date()));
        // With no main term selected the field is cleared, which makes the term an independent
        // one, as in the "main is null" query of FormCreate.
        const qint64 main = GetSelectedKey(MainPeriod, 0);
        if (main > 0)
            Table->FieldByName(u"main")->SetAsLargeInt(main);
        else
            Table->FieldByName(u"main")->Clear();
    }
    Accepted = true;
    TxpEditForm::SaveData();
    // Must follow the base save: a new term has to exist under its key before weeks can refer to
    // it. A read-only table leaves the weeks untouched.
    if (!Table->ReadOnly)
        SyncTermWeeks(xp::varToInt64(ID));
}

// The weeks of the term are those that overlap its dates.
void TxpTrimestrEditForm::SyncTermWeeks(qint64 Key)
{
    // Without a positive key there is no term to link the weeks to.
    if (Key <= 0)
        return;
    const QString from = SqlDateLiteral(edtBegin->Date());
    const QString to = SqlDateLiteral(edtEnd->Date());
    // The first statement removes links to weeks outside the dates and the second adds the missing
    // ones, so links that still fit are kept and none is doubled. OVERLAPS leaves out the end of a
    // period: for a term from day 1 to day 10, a week from 8 to 14 is linked, but one from 10 to
    // 16 is not.
    TxpTransaction::RunBatch(
        *xpDataModule(),
        {xp::format(QStringLiteral("delete from term_weeks where trmid = %d and week_id in (select w.week_id from qdm_weeks w "
                                   "where not ((w.wstart_date, w.wend_date) overlaps (%s::date, %s::date)))"),
                    {Key, from, to}),
         xp::format(QStringLiteral("insert into term_weeks (trmid, week_id) select %d, w.week_id from qdm_weeks w where "
                                   "(w.wstart_date, w.wend_date) overlaps (%s::date, %s::date) and not exists (select 1 "
                                   "from term_weeks tw where tw.trmid = %d and tw.week_id = w.week_id)"),
                    {Key, from, to, Key})});
}
