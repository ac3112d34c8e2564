/*
 * Edits the set of admission plans that share one year, level and period, either for military
 * professions or for civil directions. InitPlanSet fills the head fields and calls RefreshPlans,
 * which finds the kind of the set and loads its rows into the grid. Added, edited and deleted rows
 * live only in the grid and in m_removed until SaveButtonClick validates them and SavePlans writes
 * them as one batch. The radio buttons hold the kind that the loading, picking and appending code
 * reads, and m_changed decides whether a save writes anything. The grid's column pointers must be
 * set before rows are touched, which is why buildUi comes first in the constructor.
 */
#include "TxpReceivePlanEditForm.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "xpEventGuard.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
// The keys of a picker's answer as a list of integers ("0" when none).
QString receivePlanKeyList(const QString &Keys)
{
    QStringList out;
    for (const QString &k : Keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = k.trimmed().toLongLong(&ok);
        if (ok)
            out << QString::number(v);
    }
    return out.isEmpty() ? QStringLiteral("0") : out.join(QLatin1Char(','));
}

// A null or non-numeric cell reads as 0, so a count the user has cleared is saved as 0.
qint32 receivePlanInt(const TcxTreeListNode *Node, const TcxTreeListColumn *Column)
{
    return Node->getValue(Column->GetItemIndex()).toInt();
}
} // namespace

TxpReceivePlanEditForm::TxpReceivePlanEditForm(QWidget *Parent) : QDialog(Parent)
{
    buildUi();
    // FormCreate: an empty grid and the two lists.
    DataGrid->Clear();
    dataModule().FillComboFromSQL(cbLevel, QStringLiteral("SELECT ps_id, name FROM preparation_structure ORDER BY name"),
                                  false, false);
    // Nothing stays selected after the fill, so the year and level come only from InitPlanSet or
    // from the user, not from whichever row the query returned first.
    cbLevel->setCurrentIndex(-1);
    dataModule().FillComboFromSQL(cbYear,
                                  QStringLiteral("SELECT sy.syid, sy.name FROM studyyears sy JOIN school_year s ON "
                                                 "s.xp_key = sy.school_year ORDER BY s.begdate DESC"),
                                  false, false);
    cbYear->setCurrentIndex(-1);
    UpdateAddButton();
}

TxpReceivePlanEditForm::~TxpReceivePlanEditForm() = default;

void TxpReceivePlanEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpReceivePlanEditForm"));
    setWindowTitle(QStringLiteral("План набора"));
    resize(900, 520);
    auto *root = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    root->addLayout(head);
    auto label = [&](const QString &text, int row, int col, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        head->addWidget(l, row, col);
    };
    cbYear = new TcxComboBox(this);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbYear->setStyle(TComboBoxStyle::csDropDownList);
    cbYear->loaded();
    label(QStringLiteral("Год набора"), 0, 0, cbYear);
    head->addWidget(cbYear, 0, 1);
    cbLevel = new TcxComboBox(this);
    cbLevel->setObjectName(QStringLiteral("cbLevel"));
    cbLevel->setStyle(TComboBoxStyle::csDropDownList);
    cbLevel->loaded();
    label(QStringLiteral("Уровень образования"), 1, 0, cbLevel);
    head->addWidget(cbLevel, 1, 1);
    edDateFrom = new TcxDateEdit(this);
    edDateFrom->setObjectName(QStringLiteral("edDateFrom"));
    edDateTo = new TcxDateEdit(this);
    edDateTo->setObjectName(QStringLiteral("edDateTo"));
    label(QStringLiteral("Период набора"), 2, 0, edDateFrom);
    auto *dates = new QHBoxLayout;
    dates->addWidget(edDateFrom);
    dates->addWidget(edDateTo);
    head->addLayout(dates, 2, 1);
    edPrepMilitary = new TcxRadioButton(this);
    edPrepMilitary->setObjectName(QStringLiteral("edPrepMilitary"));
    edPrepMilitary->setText(QStringLiteral("Военная специальность"));
    edPrepCivil = new TcxRadioButton(this);
    edPrepCivil->setObjectName(QStringLiteral("edPrepCivil"));
    edPrepCivil->setText(QStringLiteral("Направление подготовки (специальность)"));
    head->addWidget(edPrepMilitary, 0, 2);
    head->addWidget(edPrepCivil, 1, 2);
    // Has no handler of its own. cathedraJoin reads the box when SQL is built, so a change takes
    // effect at the next refresh or the next opening of the picker.
    HasCathedra = new QCheckBox(QStringLiteral("Преподаваемые на кафедрах"), this);
    HasCathedra->setObjectName(QStringLiteral("HasCathedra"));
    HasCathedra->setChecked(true);
    head->addWidget(HasCathedra, 2, 2);
    RefreshButton = new TAdvGlowButton(this);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    head->addWidget(RefreshButton, 2, 3);

    DataGrid = new TcxTreeList(this);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    TcxTreeListBand *band = DataGrid->Bands().Add();
    // Read-only state is set both on the column's properties and in its options. Only the three
    // count columns are created editable; names and keys come from the database or the picker.
    auto column = [&](const char *name, const QString &caption, const char *type, bool visible, bool editable) {
        TcxTreeListColumn *c = DataGrid->CreateColumn(band);
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(caption);
        c->DataBinding()->setValueType(QString::fromLatin1(type));
        c->Properties()->setReadOnly(!editable);
        c->setOptions(editable ? TcxTreeDataOptions{TcxTreeDataOption::tlEditing} : TcxTreeDataOptions{});
        c->setVisible(visible);
        c->setWidth(visible ? 160 : 0);
        return c;
    };
    // The invisible columns carry the keys that the save, the overlap check and the picker read
    // back from a row, so the grid itself is the working copy of the set and no separate list of
    // records has to be kept in step.
    column("PlanIDCol", QString(), "Integer", false, false);
    column("MPIDCol", QString(), "Integer", false, false);
    column("TrainIDCol", QString(), "Integer", false, false);
    // Starts hidden; LoadPlanRows shows it for a military set and hides it again for a civil one.
    column("MPNameCol", QStringLiteral("Военная специальность"), "String", false, false);
    column("FacultyCol", QString(), "String", false, false);
    column("CivNameCol", QStringLiteral("Направление подготовки"), "String", true, false);
    column("amountCol", QStringLiteral("План набора, чел"), "Integer", true, true);
    column("femaleCol", QStringLiteral("В т.ч. граждан женского пола"), "Integer", true, true);
    column("foreignCol", QStringLiteral("В т.ч. иностранных граждан"), "Integer", true, true);
    column("FacultyIDCol", QString(), "Integer", false, false);
    // The form finds its columns by name once the grid is loaded.
    DataGrid->setOnLoaded([this](QObject *) {
        PlanIDCol = DataGrid->ColumnByName(QStringLiteral("PlanIDCol"));
        MPIDCol = DataGrid->ColumnByName(QStringLiteral("MPIDCol"));
        TrainIDCol = DataGrid->ColumnByName(QStringLiteral("TrainIDCol"));
        MPNameCol = DataGrid->ColumnByName(QStringLiteral("MPNameCol"));
        FacultyCol = DataGrid->ColumnByName(QStringLiteral("FacultyCol"));
        CivNameCol = DataGrid->ColumnByName(QStringLiteral("CivNameCol"));
        amountCol = DataGrid->ColumnByName(QStringLiteral("amountCol"));
        femaleCol = DataGrid->ColumnByName(QStringLiteral("femaleCol"));
        foreignCol = DataGrid->ColumnByName(QStringLiteral("foreignCol"));
        FacultyIDCol = DataGrid->ColumnByName(QStringLiteral("FacultyIDCol"));
    });
    DataGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) { m_changed = true; });
    // The columns and the handler above must be in place by now. The handler looks the columns up
    // by name, and appendRow and the save code use the resulting pointers without a null check, so
    // a renamed column has to be renamed in both places.
    DataGrid->loaded();
    root->addWidget(DataGrid, 1);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom);
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new TAdvGlowButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        // Push buttons in a QDialog are auto-default, so Enter pressed in a date field could click
        // one of them. Turning this off leaves Enter to the field.
        b->setAutoDefault(false);
        bottom->addWidget(b);
        return b;
    };
    AddButton = button("AddButton", QStringLiteral("Добавить"));
    DeleteButton = button("DeleteButton", QStringLiteral("Удалить"));
    bottom->addStretch(1);
    SaveButton = button("SaveButton", QStringLiteral("Сохранить"));
    AdvGlowButton1 = button("AdvGlowButton1", QStringLiteral("Закрыть"));

    // The returned lambda outlives buildUi, so it holds its own copy of f. The label is kept as a
    // bare pointer, which works because the callers pass string literals. It takes no arguments,
    // and Qt lets such a slot serve signals that carry some.
    auto guarded = [this](const char *label, std::function<void()> f) {
        return [this, label, f] { xp::runGuarded(this, QString::fromLatin1(label), QStringLiteral("forms"), f); };
    };
    connect(cbLevel, qOverload<int>(&QComboBox::currentIndexChanged), this, guarded("cbLevelChange", [this] { UpdateAddButton(); }));
    // clicked comes from the user's click and not from setChecked(), which is why DetectPlanKind
    // calls UpdateAddButton itself after it checks a button.
    for (TcxRadioButton *r : {edPrepMilitary, edPrepCivil})
        connect(r, &QRadioButton::clicked, this, guarded("edYearClick", [this] { UpdateAddButton(); }));
    for (TcxDateEdit *e : {edDateFrom, edDateTo}) {
        // editingFinished arrives on Enter or when the field loses focus, so the two dates are
        // compared after the entry is complete and not while a date is half typed.
        connect(e, &QLineEdit::editingFinished, this, guarded("edDateFromExit", [this, e] {
                    SyncPeriodDates(e);
                    UpdateAddButton();
                }));
        // textChanged also fires for text set from code. m_loading keeps the dates that
        // InitPlanSet fills in from counting as an edit, while a date moved by SyncPeriodDates
        // does count.
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                m_changed = true;
        });
    }
    connect(RefreshButton, &QPushButton::clicked, this, guarded("RefreshButtonClick", [this] { RefreshPlans(); }));
    connect(AddButton, &QPushButton::clicked, this, guarded("AddButtonClick", [this] { AddButtonClick(); }));
    connect(DeleteButton, &QPushButton::clicked, this, guarded("DeleteButtonClick", [this] { DeleteButtonClick(); }));
    connect(SaveButton, &QPushButton::clicked, this, guarded("SaveButtonClick", [this] { SaveButtonClick(); }));
    // Closing this way writes nothing and asks nothing; pending additions, edits and deletions are
    // not sent to the database.
    connect(AdvGlowButton1, &QPushButton::clicked, this, &QDialog::reject);
}

QDate TxpReceivePlanEditForm::dateOf(const TcxDateEdit *Edit) const
{
    return Edit->Date();
}

// A null Year or Level leaves that combo as it is, and a null Start or End is replaced by a
// default date. Returns false only for a new set with year 0, before any field is touched, so the
// caller should not show the dialog then.
bool TxpReceivePlanEditForm::InitPlanSet(const QVariant &Year, const QVariant &Start, const QVariant &End,
                                         const QVariant &Level, bool New)
{
    m_loading = true;
    // Clears the flag on each way out, including the early return and an exception. If it stayed
    // set, date edits by the user would no longer mark the set as changed.
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    if (New && !Year.isNull() && Year.toLongLong() == 0) {
        ShowInformation(ApplyVocabulary(
            QStringLiteral("Не заведен год набора с датой начала, большей текущей, для заведения нового плана набора.")));
        return false;
    }
    // The year must be selected before the query below, which reads it back from the combo to find
    // the start of the school year.
    if (!Year.isNull())
        SelectComboByKey(cbYear, Year.toLongLong());
    if (!Level.isNull())
        SelectComboByKey(cbLevel, Level.toLongLong());
    QDate begin;
    if (Start.isNull() || End.isNull()) {
        QVariant v;
        dataModule().GetValueFromSQLDef(
            v,
            xp::format(QStringLiteral("SELECT s.begdate FROM studyyears sy JOIN school_year s ON s.xp_key = "
                                      "sy.school_year WHERE sy.syid = %d"),
                       {GetSelectedKey(cbYear, 0)}),
            0);
        // Only a date or date-time is accepted. Another result, such as the number 0 passed to the
        // query call, leaves begin invalid, and the current month is used instead.
        if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
            begin = v.toDate();
    }
    const QDate today = xp::today();
    // Each end falls back on its own, so a given date is kept even when the other is null. With a
    // school year that begins on 1 September 2024 the default is 1 to 31 July 2024, the end being
    // 1 August less one day. With no school year and today 15 February 2024, it is 1 to 29
    // February.
    QDate from = Start.isNull() ? (begin.isValid() ? QDate(begin.year(), 7, 1) : QDate(today.year(), today.month(), 1))
                                : Start.toDate();
    QDate to = End.isNull() ? (begin.isValid() ? QDate(begin.year(), 8, 1).addDays(-1)
                                               : QDate(today.year(), today.month(), today.daysInMonth()))
                            : End.toDate();
    edDateFrom->setDate(from);
    edDateTo->setDate(to);
    // ValidatePlans compares the dates at save time with these two to see whether the period has
    // been moved since the dialog was opened.
    m_openStart = from;
    m_openEnd = to;
    m_new = New;
    UpdateAddButton();
    RefreshPlans();
    return true;
}

// Loads only when both dates, the year, the level and a kind are known. Otherwise the rows already
// in the grid stay and just the view is updated. Unsaved edits are replaced without a question
// when a load does take place.
void TxpReceivePlanEditForm::RefreshPlans()
{
    const QDate from = dateOf(edDateFrom);
    const QDate to = dateOf(edDateTo);
    const qint64 year = GetSelectedKey(cbYear, 0);
    const qint64 level = GetSelectedKey(cbLevel, 0);
    if (from.isValid() && to.isValid() && year >= 1 && level >= 1) {
        // Must run before hasKind(), because it may check one of the radio buttons. For a new set
        // with no stored plans it checks neither, and nothing is loaded until the user picks a
        // kind.
        DetectPlanKind(from, to, year, level);
        if (hasKind()) {
            LoadPlanRows(from, to, year, level, kind());
            // The grid now mirrors the stored rows, so earlier edits no longer count and a save
            // straight after a refresh writes nothing.
            m_changed = false;
        }
    }
    DataGrid->UpdateView();
}

// Counts the stored plans of each kind for exactly this level, year and period, and lets the
// larger count choose. With 3 military and 0 civil plans the military button is checked and both
// are locked, so the user cannot switch a set that already has a kind. HasCathedra plays no part
// in the counts.
void TxpReceivePlanEditForm::DetectPlanKind(const QDate &Start, const QDate &End, qint64 Year, qint64 Level)
{
    const QString where = xp::format(QStringLiteral(" AND ed.program_level = %0:d AND rp.yearid = %1:d AND "
                                                    "rp.date_start = %2:s AND rp.date_finish = %3:s"),
                                     {Level, Year, SqlDateLiteral(Start), SqlDateLiteral(End)});
    // WHERE true is there so that the shared condition, which starts with AND, can follow this
    // query as well as the civil one.
    const int military = xp::sqlInt(
        QStringLiteral("SELECT count(*) FROM receiveplan rp JOIN militaryprofession mp ON mp.mpid = rp.militaryprofession "
                       "JOIN edu_direction ed ON ed.edu_direct_id = rp.edudirection WHERE true")
        + where);
    const int civil = xp::sqlInt(QStringLiteral("SELECT count(*) FROM receiveplan rp JOIN edu_direction ed ON "
                                                "ed.edu_direct_id = rp.edudirection WHERE rp.militaryprofession IS NULL")
                                 + where);
    edPrepMilitary->setEnabled(false);
    edPrepCivil->setEnabled(false);
    // Choosing a kind runs the buttons' click handler, as the user's click does.
    if (civil < military) {
        edPrepMilitary->setChecked(true);
        UpdateAddButton();
    } else if (military < civil) {
        edPrepCivil->setChecked(true);
        UpdateAddButton();
    } else {
        // Equal counts, above all 0 and 0, give no answer, so the choice is left to the user. A
        // button that was already checked stays checked.
        edPrepMilitary->setEnabled(true);
        edPrepCivil->setEnabled(true);
    }
}

// Builds a join that keeps only professions linked to a department, or an empty string when the
// box is off. The query must already have militaryprofession under the alias mp. A profession
// linked to two departments comes out twice, so the calling queries need their SELECT DISTINCT.
// Passing true hides the joined tables behind the single alias cm; false exposes them as l and c.
QString TxpReceivePlanEditForm::cathedraJoin(bool ThroughList) const
{
    if (!HasCathedra->isChecked())
        return QString();
    if (ThroughList)
        return QStringLiteral(" JOIN (SELECT c.cathedra, l.f_militaryprofession, c.idcathedra FROM l_cath_milprof l JOIN "
                              "cathedras c ON c.idcathedra = l.f_cathedras) cm ON cm.f_militaryprofession = mp.mpid ");
    return QStringLiteral(" JOIN l_cath_milprof l ON l.f_militaryprofession = mp.mpid JOIN cathedras c ON c.idcathedra = "
                          "l.f_cathedras ");
}

void TxpReceivePlanEditForm::LoadPlanRows(const QDate &Start, const QDate &End, qint64 Year, qint64 Level, TPlanKind Kind)
{
    const QString where = xp::format(QStringLiteral(" ed.program_level = %0:d AND rp.yearid = %1:d AND "
                                                    "rp.date_start = %2:s AND rp.date_finish = %3:s"),
                                     {Level, Year, SqlDateLiteral(Start), SqlDateLiteral(End)});
    // Both queries return the same eight column names, so one loop can read either; the civil one
    // supplies typed nulls for the profession. It joins militaryprofession only to filter through
    // the departments, and DISTINCT folds the repeats when a direction has several professions.
    // With DISTINCT, PostgreSQL accepts only selected expressions in ORDER BY, so a new sort key
    // must be selected too.
    QString sql;
    if (Kind == TPlanKind::Military)
        sql = QStringLiteral("SELECT DISTINCT rp.planid, mp.mpid, CONCAT_WS(' ', mp.shortname, "
                             "concat('(',IF(mp.specialization='',NULL,mp.specialization),')')) AS milprof, "
                             "ed.edu_direct_id, ed.program_name, rp.amount, rp.amount_female, rp.amount_foreign "
                             "FROM receiveplan rp JOIN militaryprofession mp ON mp.mpid = rp.militaryprofession ")
              + cathedraJoin(true)
              + QStringLiteral(" JOIN edu_direction ed ON ed.edu_direct_id = rp.edudirection WHERE mp.name <> 'Нет данных' AND")
              + where + QStringLiteral(" ORDER BY milprof, rp.planid");
    else
        // Only the plans without a profession: the military plans of the
        // same directions belong to the other kind.
        sql = QStringLiteral("SELECT DISTINCT rp.planid, NULL::integer AS mpid, NULL::text AS milprof, ed.edu_direct_id, "
                             "ed.program_name, rp.amount, rp.amount_female, rp.amount_foreign FROM receiveplan rp "
                             "JOIN edu_direction ed ON ed.edu_direct_id = rp.edudirection JOIN militaryprofession mp ON "
                             "mp.edu_direct_id = ed.edu_direct_id ")
              + cathedraJoin(true) + QStringLiteral(" WHERE rp.militaryprofession IS NULL AND") + where
              + QStringLiteral(" ORDER BY ed.program_name, rp.planid");
    // Runs before the grid is cleared, so an exception here leaves the previous rows in place.
    const auto q = dataModule().CreateDataSetFromSQL(sql);
    DataGrid->BeginUpdate();
    DataGrid->Clear();
    for (; !q->Eof(); q->Next())
        appendRow(q->FieldByName(u"planid")->AsVariant(), q->FieldByName(u"mpid")->AsVariant(),
                  q->FieldByName(u"milprof")->AsVariant(), q->FieldByName(u"edu_direct_id")->AsInteger(),
                  q->FieldByName(u"program_name")->AsString(), q->FieldByName(u"amount")->AsInteger(),
                  q->FieldByName(u"amount_female")->AsInteger(), q->FieldByName(u"amount_foreign")->AsInteger());
    MPNameCol->setVisible(Kind == TPlanKind::Military);
    MPNameCol->setWidth(Kind == TPlanKind::Military ? 220 : 0);
    DataGrid->EndUpdate();
    // Deletions noted for the previous rows go with them. If they were kept, the next save would
    // delete plans that the reloaded grid shows again.
    m_removed.clear();
}

// The nulls carry meaning for the rest of the form. A null PlanId marks a row that is not stored
// yet, which SavePlans inserts instead of updating. A null MpId marks a civil row, which is
// checked for overlap by its direction and saved with NULL as its profession.
void TxpReceivePlanEditForm::appendRow(const QVariant &PlanId, const QVariant &MpId, const QVariant &MpName, qint32 DirId,
                                       const QString &DirName, qint32 Amount, qint32 Female, qint32 Foreign)
{
    TcxTreeListNode *n = DataGrid->Add();
    n->setValue(PlanIDCol->GetItemIndex(), PlanId);
    n->setValue(MPIDCol->GetItemIndex(), MpId);
    n->setValue(MPNameCol->GetItemIndex(), MpName);
    n->setValue(TrainIDCol->GetItemIndex(), DirId);
    n->setValue(CivNameCol->GetItemIndex(), DirName);
    n->setValue(amountCol->GetItemIndex(), Amount);
    n->setValue(femaleCol->GetItemIndex(), Female);
    n->setValue(foreignCol->GetItemIndex(), Foreign);
}

bool TxpReceivePlanEditForm::hasKind() const
{
    return edPrepMilitary->isChecked() || edPrepCivil->isChecked();
}

// Answers Civil when neither button is checked, so ask hasKind() first wherever that can happen.
TxpReceivePlanEditForm::TPlanKind TxpReceivePlanEditForm::kind() const
{
    return edPrepMilitary->isChecked() ? TPlanKind::Military : TPlanKind::Civil;
}

// AddButtonClick does not check the kind or the level itself and relies on the button being
// disabled here. Call this after code changes any of the inputs without a signal that leads here.
void TxpReceivePlanEditForm::UpdateAddButton()
{
    AddButton->setEnabled(dateOf(edDateFrom).isValid() && dateOf(edDateTo).isValid() && GetSelectedKey(cbYear, 0) > 0
                          && GetSelectedKey(cbLevel, 0) > 0 && hasKind());
}

// Offers the professions or directions of the chosen level that the grid does not hold yet. A row
// deleted from the grid is offered again at once, even though its plan is still stored.
QString TxpReceivePlanEditForm::AddPickerSQL() const
{
    const qint64 level = GetSelectedKey(cbLevel, 0);
    // Starting with 0 keeps NOT IN from getting an empty list and lets each key be added with a
    // leading comma: rows 5 and 9 give "0,5,9".
    QString list = QStringLiteral("0");
    const bool military = kind() == TPlanKind::Military;
    for (TcxTreeListNode *n = DataGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
        const QVariant key = n->getValue((military ? MPIDCol : TrainIDCol)->GetItemIndex());
        if (!key.isNull())
            list += QLatin1Char(',') + QString::number(key.toLongLong());
    }
    if (military)
        return xp::format(QStringLiteral("SELECT DISTINCT mp.mpid, mp.shortname AS \"Военная специальность\" FROM "
                                         "militaryprofession mp JOIN edu_direction ed ON ed.edu_direct_id = "
                                         "mp.edu_direct_id %0:s WHERE ed.program_level = %1:d AND mp.mpid NOT IN (%2:s) "
                                         "ORDER BY 2"),
                          {cathedraJoin(false), level, list});
    return xp::format(QStringLiteral("SELECT DISTINCT ed.edu_direct_id, ed.program_name AS \"Направление подготовки\" FROM "
                                     "edu_direction ed JOIN militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id "
                                     "%0:s WHERE ed.program_level = %1:d AND ed.edu_direct_id NOT IN (%2:s) ORDER BY 2"),
                      {cathedraJoin(false), level, list});
}

void TxpReceivePlanEditForm::AddButtonClick()
{
    const bool military = kind() == TPlanKind::Military;
    const QString table = military ? QStringLiteral("militaryprofession") : QStringLiteral("edu_direction");
    const QString key = military ? QStringLiteral("mpid") : QStringLiteral("edu_direct_id");
    QString result;
    const QString sql = AddPickerSQL();
    // PickValues, when set, takes the place of the selection dialog and gets the same SQL, table
    // and key names. Either way the chosen keys come back in result, and a cancel or a blank
    // result leaves the grid alone.
    const bool chosen = PickValues ? PickValues(sql, table, key, result)
                                   : SelectValues(sql, table, key, this, QVariant(), result, QString(), QString(), false,
                                                  true, 0, QString(), QString(), QString(), false, false);
    if (!chosen || result.trimmed().isEmpty())
        return;
    AppendPickedRows(result);
}

// Reads the keys as mpid or edu_direct_id according to kind(), so the kind must be the one the
// picker was opened with. Rows are appended without looking for duplicates, as AddPickerSQL has
// already left out the keys in the grid.
void TxpReceivePlanEditForm::AppendPickedRows(const QString &Keys)
{
    const QString list = receivePlanKeyList(Keys);
    const bool military = kind() == TPlanKind::Military;
    const QString sql =
        military ? QStringLiteral("SELECT mp.mpid, mp.shortname, ed.edu_direct_id, ed.program_name FROM militaryprofession "
                                  "mp JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id WHERE mp.mpid IN (%1) "
                                  "ORDER BY mp.shortname")
                       .arg(list)
                 : QStringLiteral("SELECT NULL::integer AS mpid, NULL::text AS shortname, ed.edu_direct_id, "
                                  "ed.program_name FROM edu_direction ed WHERE ed.edu_direct_id IN (%1) ORDER BY "
                                  "ed.program_name")
                       .arg(list);
    const auto q = dataModule().CreateDataSetFromSQL(sql);
    bool appended = false;
    DataGrid->BeginUpdate();
    for (; !q->Eof(); q->Next()) {
        // No plan key and zero counts: the row becomes a stored plan only at save, and the user
        // fills in the numbers before that.
        appendRow(QVariant(), q->FieldByName(u"mpid")->AsVariant(), q->FieldByName(u"shortname")->AsVariant(),
                  q->FieldByName(u"edu_direct_id")->AsInteger(), q->FieldByName(u"program_name")->AsString(), 0, 0, 0);
        appended = true;
    }
    DataGrid->EndUpdate();
    // Keys that match no row add nothing, and then the set does not count as changed.
    if (appended)
        m_changed = true;
    DataGrid->UpdateView();
}

void TxpReceivePlanEditForm::DeleteButtonClick()
{
    TcxTreeListNode *n = DataGrid->GetFocusedNode();
    if (!n)
        return;
    // The key has to be read before Delete() removes the node. Only a stored plan is noted for
    // deletion; a row added in this session has nothing in the database and just disappears.
    const QVariant plan = n->getValue(PlanIDCol->GetItemIndex());
    if (!plan.isNull())
        m_removed.append(plan.toInt());
    n->Delete();
    m_changed = true;
}

// Keeps the period from running backwards by moving the date the user did not touch. If the start
// is set to 10 August while the end is 31 July, the end becomes 10 August too. Nothing moves while
// either date is invalid.
void TxpReceivePlanEditForm::SyncPeriodDates(QObject *Sender)
{
    const QDate from = dateOf(edDateFrom);
    const QDate to = dateOf(edDateTo);
    if (!from.isValid() || !to.isValid() || to >= from)
        return;
    if (Sender == edDateFrom)
        edDateTo->setDate(from);
    else if (Sender == edDateTo)
        edDateFrom->setDate(to);
}

void TxpReceivePlanEditForm::SaveButtonClick()
{
    if (!ValidatePlans())
        return;
    // An exception from the save skips accept(), so the dialog is not closed as if the rows had
    // been written.
    SavePlans();
    accept();
}

// Runs the checks from cheap to intrusive: the order of the dates, then the overlap queries, then
// the question about a moved period. The first one that fails ends the save with nothing written.
bool TxpReceivePlanEditForm::ValidatePlans()
{
    const QDate from = dateOf(edDateFrom);
    const QDate to = dateOf(edDateTo);
    // Equal dates pass, so a set may last a single day.
    if (from > to) {
        ShowWarning(ApplyVocabulary(QStringLiteral("Дата начала периода должна быть меньше даты окончания периода.")));
        return false;
    }
    if (!CheckPeriodOverlap())
        return false;
    if (from != m_openStart || to != m_openEnd)
        for (TcxTreeListNode *n = DataGrid->GetFirstNode(); n; n = n->GetNextSibling())
            if (!n->getValue(PlanIDCol->GetItemIndex()).isNull()
                && !ConfirmYesNo(ApplyVocabulary(QStringLiteral(
                    "При смене периода набора важно перепроверить списки кандидатов для данного плана набора и даты "
                    "регистрации (прибытия) кандидатов. Продолжить сохранение?"))))
                return false;
    return true;
}

// Runs one query for each row in the grid and gathers the hits, so a single warning names all the
// rows in conflict. Only plans of the selected year are compared.
bool TxpReceivePlanEditForm::CheckPeriodOverlap()
{
    QString text = QStringLiteral("На выбранный период уже существуют наборы:\r\n");
    bool found = false;
    const qint64 year = GetSelectedKey(cbYear, 0);
    const QString from = SqlDateLiteral(dateOf(edDateFrom));
    const QString to = SqlDateLiteral(dateOf(edDateTo));
    for (TcxTreeListNode *n = DataGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
        const QVariant plan = n->getValue(PlanIDCol->GetItemIndex());
        const QVariant mp = n->getValue(MPIDCol->GetItemIndex());
        // A military row is compared by its profession and a civil one by its direction.
        const QString match = mp.isNull()
                                  ? xp::format(QStringLiteral("r.edudirection = %d"), {receivePlanInt(n, TrainIDCol)})
                                  : xp::format(QStringLiteral("r.militaryprofession = %d"), {mp.toLongLong()});
        // Any period that shares a day with the new one overlaps it.
        const QString hit = xp::sqlText(xp::format(
            QStringLiteral("SELECT concat(sy.name, ' ', ps.name, ' на ', to_char(r.date_start, 'dd.mm.yyyy'), ' - ', "
                           "to_char(r.date_finish, 'dd.mm.yyyy')) FROM receiveplan r JOIN edu_direction ed ON "
                           "ed.edu_direct_id = r.edudirection JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
                           "JOIN studyyears sy ON sy.syid = r.yearid WHERE r.yearid = %0:d AND r.planid <> %1:d AND %2:s "
                           "AND %3:s <= r.date_finish AND %4:s >= r.date_start LIMIT 1"),
            {year, plan.isNull() ? qint64(-1) : plan.toLongLong(), match, from, to}));
        // The text of a hit contains at least its fixed words and the dash, so an empty answer
        // means that no plan overlaps.
        if (hit.isEmpty())
            continue;
        found = true;
        if (mp.isNull())
            text += QStringLiteral("на направление \"") + n->getValue(CivNameCol->GetItemIndex()).toString();
        else
            text += QStringLiteral("на ВС \"") + n->getValue(MPNameCol->GetItemIndex()).toString();
        text += QStringLiteral("\" в плане набора: \"") + hit + QStringLiteral("\"\r\n");
    }
    if (found) {
        ShowWarning(text);
        return false;
    }
    return true;
}

// Turns the grid into SQL statements, with the deletions first and then one statement for each row
// in grid order. With plan 7 removed, plan 9 kept and one row added, the batch is a DELETE for 7,
// an UPDATE for 9 and an INSERT.
void TxpReceivePlanEditForm::SavePlans()
{
    // With no change noted the method returns quietly, and SaveButtonClick still closes the dialog
    // as accepted.
    if (!m_changed)
        return;
    const qint64 year = GetSelectedKey(cbYear, 0);
    const QString from = SqlDateLiteral(dateOf(edDateFrom));
    const QString to = SqlDateLiteral(dateOf(edDateTo));
    QStringList statements;
    if (!m_removed.isEmpty()) {
        QStringList keys;
        for (qint32 k : m_removed)
            keys << QString::number(k);
        statements << QStringLiteral("DELETE FROM receiveplan WHERE planid IN (%1); ").arg(keys.join(QLatin1Char(',')));
    }
    for (TcxTreeListNode *n = DataGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
        const QVariant plan = n->getValue(PlanIDCol->GetItemIndex());
        const qint32 amount = receivePlanInt(n, amountCol);
        const qint32 female = receivePlanInt(n, femaleCol);
        const qint32 foreign = receivePlanInt(n, foreignCol);
        // The database gives the key of the new plan, and it is not read back into the grid. The
        // profession is passed as text so that a civil row can write the word NULL in place of a
        // number.
        if (plan.isNull()) {
            const QVariant mp = n->getValue(MPIDCol->GetItemIndex());
            statements << xp::format(
                QStringLiteral("INSERT INTO receiveplan(yearid, date_start, date_finish,militaryprofession,edudirection, "
                               "amount,amount_female,amount_foreign) VALUES (%0:d, %1:s, %2:s, %3:s, %4:d, %5:d, %6:d, "
                               "%7:d); "),
                {year, from, to, mp.isNull() ? QStringLiteral("NULL") : QString::number(mp.toLongLong()),
                 receivePlanInt(n, TrainIDCol), amount, female, foreign});
        } else {
            // Stored rows are updated whether or not their counts were edited, because the period
            // in the head fields belongs to the whole set and a moved date has to reach all of its
            // plans.
            statements << xp::format(QStringLiteral("UPDATE receiveplan SET amount = %0:d, amount_female = %1:d, "
                                                    "amount_foreign = %2:d, idfaculty = 0, date_start = %3:s, "
                                                    "date_finish = %4:s WHERE planid = %5:d; "),
                                     {amount, female, foreign, from, to, plan.toLongLong()});
        }
    }
    // Reached with an empty list when the set was changed but no rows and no deletions remain, for
    // instance after a row was added and removed again.
    if (statements.isEmpty())
        return;
    // The deletions and the new and changed rows stand or fall together.
    TxpTransaction::RunBatch(dataModule(), statements);
}
