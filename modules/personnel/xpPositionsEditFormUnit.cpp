/*
 * Edits one row of the positions table and lists the staff slots that use it. The text edits are
 * bound to the row through DataSource, while the combo boxes are not: LoadData or NewData sets
 * them and SaveData copies them back before the base form saves. Values pass through field and
 * setField, which hide null, missing and locked fields from the callers. While m_loading is set,
 * the civil or military combo can be changed by code without starting its handler. A position with
 * razdel above 0 comes from a classifier and has most of its inputs locked.
 */
#include "xpPositionsEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "TableEventsCatalogue.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpSimpleTableEditUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The order matters: the sustenance field is read and written as a place in the list this query
// fills.
const char *const PositionsSustenanceSql = "SELECT pcid, title FROM positions_sustenance ORDER BY pcid; ";

void positionsFillRates(QComboBox *Combo)
{
    Combo->addItems({QStringLiteral("1"), QStringLiteral("0,75"), QStringLiteral("0,5"), QStringLiteral("0,25")});
}

// An empty rate counts as 0 and clears the choice. A percent outside 0 to 100 leaves the combo as
// it was.
void positionsSetRate(QComboBox *Combo, const QVariant &Value)
{
    const int place = xp::PositionRatePlace(xp::varIsEmptyOrNull(Value) ? 0 : Value.toInt());
    if (place != xp::RateStepKeep)
        Combo->setCurrentIndex(place);
}

} // namespace

// Rounds a percent up to the next step of the list that positionsFillRates makes. So 30 is past 25
// but within 50 and gives place 2, "0,5"; 76 gives place 0, "1". Zero gives -1, no choice, and
// must be tested before the 25 step, which would otherwise take it.
int xp::PositionRatePlace(int Percent)
{
    if (Percent < 0 || Percent > 100)
        return RateStepKeep;
    if (Percent == 0)
        return -1;
    if (Percent <= 25)
        return 3;
    if (Percent <= 50)
        return 2;
    if (Percent <= 75)
        return 1;
    return 0;
}

// The way back from a place to a percent, in the same order as the combo entries. No choice (-1)
// gives 0. The values 0, 25, 50, 75 and 100 survive both conversions unchanged, while 30 becomes
// place 2 and returns as 50.
int xp::PositionRatePercent(int Place)
{
    static const int percents[] = {100, 75, 50, 25};
    return Place >= 0 && Place < 4 ? percents[Place] : 0;
}

// Drops one leading zero and turns a zero code into an empty text: "05" gives "5", "10" stays, "0"
// and "00" both give an empty text. The caller stores an empty text as null.
QString xp::PositionCommentCode(const QString &Text)
{
    QString code = Text.startsWith(QLatin1Char('0')) ? Text.mid(1) : Text;
    return code == QStringLiteral("0") ? QString() : code;
}

// The base gets the deferred tag, and FinishCreate is called near the end, when the widgets exist
// and their signals are connected. New widgets belong before that call.
TxpPositionsEditForm::TxpPositionsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpPositionsEditForm"));
    setWindowTitle(QStringLiteral("Должности"));
    Table->SetTableName(QStringLiteral("positions"));
    Table->KeyField = QStringLiteral("pid");
    TableName = QStringLiteral("Positions");

    auto *root = new QVBoxLayout(ClientPanel);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);
    MainPage = new QWidget(PageControl);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    UsingPage = new QWidget(PageControl);
    UsingPage->setObjectName(QStringLiteral("UsingPage"));
    PageControl->addTab(MainPage, QStringLiteral("Основное"));
    PageControl->addTab(UsingPage, QStringLiteral("Сотрудники и подразделения"));

    auto *grid = new QGridLayout(MainPage);
    int row = 0;
    auto edit = [this](const char *Name, const char *Field) {
        auto *e = new TcxDBTextEdit(MainPage);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        return e;
    };
    // Each call takes the next grid row, so the order of the calls is the order on the page. The
    // label is returned because the one for cxSustenance has to be hidden together with its combo.
    auto line = [&](const QString &Caption, QWidget *Editor, QWidget *Extra = nullptr) {
        auto *label = new QLabel(Caption, MainPage);
        label->setBuddy(Editor);
        grid->addWidget(label, row, 0);
        grid->addWidget(Editor, row, 1);
        if (Extra)
            grid->addWidget(Extra, row, 2);
        ++row;
        return label;
    };
    auto button = [this](const char *Name, const QString &Caption) {
        auto *b = new TAdvGlowButton(MainPage);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        // In a dialog Qt may press an auto-default button on Enter; without this, Enter in a text
        // edit could open the classifier list.
        b->setAutoDefault(false);
        return b;
    };
    edtPositions = edit("edtPositions", "name");
    ShortNameEdit = edit("ShortNameEdit", "shortname");
    MainPositionCode = edit("MainPositionCode", "main_position_code");
    PartTimeCodeEdit = edit("PartTimeCodeEdit", "part_time_position_code");
    Comment = edit("Comment", "commentary");
    edtCommentCode = edit("edtCommentCode", "comment_code");
    // The codes take digits only; the note code at most two.
    for (TcxDBTextEdit *code : {MainPositionCode, PartTimeCodeEdit}) {
        code->setMaxLength(16);
        code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), code));
    }
    // QLineEdit does not own its validator, so the edit is passed as its parent to have it freed
    // with the edit.
    edtCommentCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edtCommentCode));
    Comment->setMaxLength(100);
    btnCls1 = button("btnCls1", QStringLiteral("по классификатору"));
    btnCls2 = button("btnCls2", QStringLiteral("по классификатору"));
    CivilOrMilitary = new QComboBox(MainPage);
    CivilOrMilitary->setObjectName(QStringLiteral("CivilOrMilitary"));
    CivilOrMilitary->addItems({QStringLiteral("гражданский"), QStringLiteral("военный")});
    cxSustenance = new QComboBox(MainPage);
    cxSustenance->setObjectName(QStringLiteral("cxSustenance"));
    sbSustenance = button("sbSustenance", QStringLiteral("..."));
    line(QStringLiteral("Полное название"), edtPositions);
    line(QStringLiteral("Сокращенное название"), ShortNameEdit);
    line(QStringLiteral("Код основной должности 1"), MainPositionCode, btnCls1);
    line(QStringLiteral("Код основной должности 2"), PartTimeCodeEdit, btnCls2);
    line(QStringLiteral("Примечание к должности"), Comment);
    line(QStringLiteral("Код примечания"), edtCommentCode);
    line(QStringLiteral("Гражд./ военный"), CivilOrMilitary);
    lblSustenance = line(QStringLiteral("Критерий содержания"), cxSustenance, sbSustenance);
    // These combos stay out of the grid and are not shown, yet they are not idle: cbRate and
    // cbRate2 carry the rates from LoadData or NewData to SaveData.
    auto hidden = [this](const char *Name) {
        auto *c = new QComboBox(MainPage);
        c->setObjectName(QString::fromLatin1(Name));
        c->setVisible(false);
        return c;
    };
    cbRate = hidden("cbRate");
    cbRate2 = hidden("cbRate2");
    positionsFillRates(cbRate);
    positionsFillRates(cbRate2);
    cbVus = hidden("cbVus");
    cbMilitaryRank = hidden("cbMilitaryRank");
    cbOfficerLevel = hidden("cbOfficerLevel");
    grid->setRowStretch(row, 1);

    auto *usingLayout = new QVBoxLayout(UsingPage);
    UsingGrid = new TcxTreeList(UsingPage);
    UsingGrid->setObjectName(QStringLiteral("UsingGrid"));
    // The name given here is what UsingGridLoaded later searches for, so both places must change
    // together.
    auto column = [this](const char *Name, const QString &Caption, int Width) {
        TcxTreeListColumn *c = UsingGrid->CreateColumn();
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(Caption);
        c->DataBinding()->setValueType(QStringLiteral("String"));
        c->setWidth(Width);
    };
    column("UsingGridCol_DepName", QStringLiteral("Подразделение"), 220);
    column("UsingGridCol_Type", QStringLiteral("Тип"), 90);
    column("UsingGridCol_Rate", QStringLiteral("Ставка"), 60);
    column("UsingGridCol_Labourer", QStringLiteral("Сотрудник"), 180);
    UsingGrid->setOnLoaded([this](QObject *) { Guard(QStringLiteral("UsingGridLoaded"), [this] { UsingGridLoaded(); }); });
    UsingGrid->loaded();
    usingLayout->addWidget(UsingGrid);

    // Both classifier buttons share one handler; the number tells it which code field receives the
    // chosen code.
    connect(btnCls1, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnCls1Click"), [this] { btnCls1Click(1); }); });
    connect(btnCls2, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnCls1Click"), [this] { btnCls1Click(2); }); });
    connect(sbSustenance, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbSustenanceClick"), [this] { sbSustenanceClick(); }); });
    // The test keeps loading from being taken for a user's choice, which could show a warning or
    // clear the military fields.
    connect(CivilOrMilitary, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_loading)
            Guard(QStringLiteral("CivilOrMilitaryPropertiesChange"), [this] { CivilOrMilitaryPropertiesChange(); });
    });
    connect(edtCommentCode, &QLineEdit::editingFinished, this,
            [this] { Guard(QStringLiteral("edtCommentCodeEditingDone"), [this] { edtCommentCodeEditingDone(); }); });
    FinishCreate();
    UsingGridLoaded();
}

// An inactive table, an unknown field and a null value all give an empty QVariant, so the caller
// cannot tell them apart.
QVariant TxpPositionsEditForm::field(const char *Name) const
{
    TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

// Does nothing, and reports nothing, when the table is closed or read-only or has no such field.
// Otherwise it puts the row into edit state if needed, so callers need not call Edit themselves.
// An empty value is stored as null.
void TxpPositionsEditForm::setField(const char *Name, const QVariant &Value)
{
    if (!Table->Active() || Table->ReadOnly)
        return;
    TField *f = Table->FindField(QString::fromLatin1(Name));
    if (!f)
        return;
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    if (xp::varIsEmptyOrNull(Value))
        f->Clear();
    else
        f->SetAsVariant(Value);
}

// Three sources can lock the form: the table's own flag, the "readonly" parameter and the access
// level, which is asked for only when the first two do not lock it. Locking sets Table->ReadOnly,
// so a later call finds the form locked again and setField stops writing.
void TxpPositionsEditForm::SetAccess()
{
    bool readOnly = Table->ReadOnly || ParamText == QLatin1String("readonly");
    if (!readOnly) {
        const QString level = GetAccess(QStringLiteral("Справочники"), QStringLiteral("Должности"));
        readOnly = level.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) == 0
                   || level.compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0;
    }
    ReadOnly = readOnly;
    if (readOnly) {
        // A started edit is dropped before the table is locked, so it does not stay open on a
        // read-only table.
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
    }
}

// For a classifier position the names, the main code and the kind are fixed. The second code, the
// note and the note code are left out here on purpose of neither state: they keep whatever state
// they had.
void TxpPositionsEditForm::setClassifierState(bool Classifier)
{
    for (TcxDBTextEdit *e : {edtPositions, ShortNameEdit, MainPositionCode})
        e->setReadOnly(Classifier);
    CivilOrMilitary->setEnabled(!Classifier);
    for (QWidget *w : std::initializer_list<QWidget *>{btnCls1, btnCls2, cxSustenance, sbSustenance, lblSustenance}) {
        w->setVisible(!Classifier);
        w->setEnabled(!Classifier);
    }
}

// Reads the stored value from the row, not from the combo, since clear loses the combo's choice. A
// value outside the new list falls back to the first entry, and an empty list gets no choice.
void TxpPositionsEditForm::FillSustenance()
{
    const QVariant stored = field("sustenance");
    cxSustenance->clear();
    xpDataModule()->FillComboFromSQL(cxSustenance, QString::fromLatin1(PositionsSustenanceSql), false, false);
    const int place = xp::varIsEmptyOrNull(stored) ? 0 : stored.toInt();
    cxSustenance->setCurrentIndex(place >= 0 && place < cxSustenance->count() ? place : (cxSustenance->count() ? 0 : -1));
}

void TxpPositionsEditForm::NewData()
{
    // Covers the base call too, so neither it nor the defaults below can start the civil or
    // military handler.
    m_loading = true;
    TxpEditForm::NewData();
    // The defaults follow the base NewData, so they go into the new row. The rate of 100 matches
    // place 0 of cbRate.
    setField("rate", 100);
    setField("razdel", 0);
    cbRate->setCurrentIndex(0);
    cbRate2->setCurrentIndex(-1);
    CivilOrMilitary->setCurrentIndex(0);
    m_storedCivil = 0;
    setClassifierState(false);
    cbOfficerLevel->setEnabled(true);
    cxSustenance->setCurrentIndex(cxSustenance->count() ? 0 : -1);
    // A record that is not saved yet has no staff slots to list.
    PageControl->setTabVisible(PageControl->indexOf(UsingPage), false);
    m_loading = false;
}

void TxpPositionsEditForm::LoadData()
{
    m_loading = true;
    TxpEditForm::LoadData();
    const QVariant civil = field("civil_or_military");
    m_storedCivil = xp::varIsEmptyOrNull(civil) ? 0 : civil.toInt();
    // Anything but 1 is shown as civil, including null. The flag set above keeps this change
    // quiet.
    CivilOrMilitary->setCurrentIndex(m_storedCivil == 1 ? 1 : 0);
    const QVariant razdelValue = field("razdel");
    const int razdel = xp::varIsEmptyOrNull(razdelValue) ? 0 : razdelValue.toInt();
    setClassifierState(razdel > 0);
    const QVariant sustenance = field("sustenance");
    // A place beyond the filled list is ignored here; FillSustenance reads the field again after
    // it has filled the combo.
    if (!xp::varIsEmptyOrNull(sustenance) && sustenance.toInt() < cxSustenance->count())
        cxSustenance->setCurrentIndex(sustenance.toInt());
    // Here the officer level depends on razdel, unlike the VUS and the rank, which follow the kind
    // of the position. Among the classifiers, razdel 1 leaves it disabled.
    cbOfficerLevel->setEnabled(razdel == 0 || razdel == 2 || razdel == 3);
    positionsSetRate(cbRate, field("rate"));
    positionsSetRate(cbRate2, field("rate2"));
    const bool military = CivilOrMilitary->currentIndex() == 1;
    for (QComboBox *c : {cbVus, cbMilitaryRank})
        c->setEnabled(military);
    m_loading = false;
    LoadUsingGrid();
}

void TxpPositionsEditForm::FormShow()
{
    TxpEditForm::FormShow();
    FillSustenance();
    xpDataModule()->FillComboFromSQL(cbVus, QStringLiteral("SELECT id, code FROM vus ORDER BY code"), false, true);
    xpDataModule()->FillComboFromSQL(cbMilitaryRank, QStringLiteral("SELECT id_mil_rank, name FROM military_rank ORDER BY sorting"),
                                     false, true);
    xpDataModule()->FillComboFromSQL(cbOfficerLevel, QStringLiteral("SELECT id, name FROM c_officer_level ORDER BY id"), false,
                                     true);
}

// LoadUsingGrid reads the four result columns by number, so their order is fixed. UNION drops
// equal rows; deptype and id are selected inside to keep two alike slots apart. A null rate counts
// as 100 and shows as 1.00, 75 as 0.75. Main posts and overlays are grouped by the type text,
// larger rates first within each.
QString TxpPositionsEditForm::UsingSQL(int PositionId)
{
    return xp::format(
        QStringLiteral(
            "SELECT\r\n\tdep.Name,\r\n\tif(coalesce(dep.pos_overlay, false), 'совмещение', 'основная') as PosType,\r\n"
            "\tround(coalesce(dep.rate, 100) / 100.0, 2) as PosRate,\r\n\txp_f_get_mid_fio(dep.mid, 1) as FIO\r\n"
            "FROM positions p\r\nJOIN (\r\n\tSELECT 1 as deptype, dp.dpid as id, dp.positionid, dp.mid, d.divisionname as "
            "Name, dp.rate, dp.pos_overlay\r\n\tFROM division_personnel dp JOIN struct_divisions d ON d.sdid = dp.sdid\r\n"
            "\tUNION\r\n\tSELECT 2 as deptype, cp.cpid as id, cp.positionid, cp.mid, c.cathedra as Name, cp.rate, "
            "cp.pos_overlay\r\n\tFROM cathedra_personnel cp JOIN cathedras c ON c.idcathedra = cp.cid\r\n\tUNION\r\n"
            "\tSELECT 3 as deptype, fp.fpid as id, fp.positionid, fp.mid, f.faculty as Name, fp.rate, fp.pos_overlay\r\n"
            "\tFROM faculty_personnel fp JOIN faculty f ON f.idfaculty = fp.facultyid\r\n) dep ON dep.positionid = "
            "p.pid\r\nWHERE p.pid = %0:d\r\nORDER BY 2, 3 DESC, 1, 4;"),
        {PositionId});
}

// Unlike UsingSQL, the inner selects carry no slot key, so UNION merges a person's several slots
// into one row and the result counts persons, not slots. That is enough for the caller, which only
// asks whether it is above zero.
QString TxpPositionsEditForm::AssignedCountSQL(int PositionId)
{
    // Vacant slots keep person 0 or null: only persons count.
    return xp::format(
        QStringLiteral("SELECT count(NULLIF(dep.mid, 0))\r\n  FROM positions p\r\n  JOIN (SELECT dp.positionid, dp.mid\r\n"
                       "          FROM division_personnel dp JOIN struct_divisions d ON d.sdid = dp.sdid\r\n         "
                       "UNION\r\n        SELECT cp.positionid, cp.mid\r\n          FROM cathedra_personnel cp JOIN "
                       "cathedras c ON c.idcathedra = cp.cid\r\n         UNION\r\n        SELECT fp.positionid, fp.mid\r\n"
                       "          FROM faculty_personnel fp JOIN faculty f ON f.idfaculty = fp.facultyid) dep ON "
                       "dep.positionid = p.pid\r\n WHERE p.pid = %0:d "),
        {PositionId});
}

void TxpPositionsEditForm::LoadUsingGrid()
{
    // Clearing comes before the test for a new record, so the rows of an earlier position cannot
    // remain.
    UsingGrid->Clear();
    if (IsNewRecord())
        return;
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(UsingSQL(ID.toInt()));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = UsingGrid->Add();
        node->setValue(UsingGridCol_DepName->ItemIndex(), q->Fields()[0]->AsString());
        node->setValue(UsingGridCol_Type->ItemIndex(), q->Fields()[1]->AsString());
        // Rates show as fractions with two decimals.
        node->setValue(UsingGridCol_Rate->ItemIndex(),
                       QString::number(q->Fields()[2]->AsFloat(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
        node->setValue(UsingGridCol_Labourer->ItemIndex(), q->Fields()[3]->IsNull() ? QString() : q->Fields()[3]->AsString());
    }
}

// LoadUsingGrid uses these pointers without a null test, so the names must be exactly those the
// constructor gave to the columns.
void TxpPositionsEditForm::UsingGridLoaded()
{
    UsingGridCol_DepName = UsingGrid->ColumnByName(QStringLiteral("UsingGridCol_DepName"));
    UsingGridCol_Type = UsingGrid->ColumnByName(QStringLiteral("UsingGridCol_Type"));
    UsingGridCol_Rate = UsingGrid->ColumnByName(QStringLiteral("UsingGridCol_Rate"));
    UsingGridCol_Labourer = UsingGrid->ColumnByName(QStringLiteral("UsingGridCol_Labourer"));
}

void TxpPositionsEditForm::sbSustenanceClick()
{
    auto *editor = new TxpSimpleTableEdit(this);
    editor->TableName = QStringLiteral("positions_sustenance");
    editor->KeyField = QStringLiteral("pcid");
    editor->FieldSpecs = QStringList{QStringLiteral("title::varchar(150) AS \"Критерий\"")};
    editor->InUseSQL = QStringLiteral("SELECT pid FROM positions WHERE sustenance = %s");
    editor->SetAccessObject(QStringLiteral("Справочники"), QStringLiteral("Должности"));
    editor->LoadData();
    editor->exec();
    // The dialog may have added, renamed or removed rows, so the combo is filled anew once it
    // closes.
    FillSustenance();
}

// Copies a classifier position into the current row. The code replaces the old one, but the names
// are appended: after a choice of "A" with the first button and "B" with the second, the name is
// "A - B" and each code field holds its own code. A cancelled choice changes nothing.
void TxpPositionsEditForm::btnCls1Click(int Tag)
{
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT pid, main_position_code AS \"Код\", name AS \"Наименование\" FROM positions "
                                     "WHERE razdel IN (1,2,3) ORDER BY main_position_code, name"),
                      QStringLiteral("positions"), QStringLiteral("pid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор значения"), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    const QString ids = xp::SafeKeyList(chosen);
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT name,shortname,main_position_code FROM positions WHERE pid IN (%s)"), {ids}));
    // Only the first row found is used; if the key no longer matches a position, the record stays
    // as it is.
    if (q->Eof())
        return;
    auto joined = [](const QVariant &Old, const QString &Chosen) {
        const QString old = xp::varIsEmptyOrNull(Old) ? QString() : Old.toString();
        return old.isEmpty() ? Chosen : old + QStringLiteral(" - ") + Chosen;
    };
    setField("name", joined(field("name"), q->Fields()[0]->AsString()));
    setField("shortname", joined(field("shortname"), q->Fields()[1]->AsString()));
    setField(Tag == 1 ? "main_position_code" : "part_time_position_code",
             q->Fields()[2]->IsNull() ? QVariant() : QVariant(q->Fields()[2]->AsString()));
}

void TxpPositionsEditForm::CivilOrMilitaryPropertiesChange()
{
    const int choice = CivilOrMilitary->currentIndex();
    // Compared with the value loaded, not with the previous choice, so going back to the stored
    // kind needs no query. A new record cannot have assignments and skips the check.
    if (!IsNewRecord() && choice != m_storedCivil) {
        QVariant count;
        xpDataModule()->GetValueFromSQLDef(count, AssignedCountSQL(ID.toInt()), QVariant(0));
        if (count.toInt() > 0) {
            ShowWarning(QStringLiteral("На данную должность имеются назначения."));
            // Putting the old kind back changes the index and would enter this handler again; the
            // flag prevents that.
            m_loading = true;
            CivilOrMilitary->setCurrentIndex(m_storedCivil == 1 ? 1 : 0);
            m_loading = false;
            return;
        }
    }
    const bool military = choice == 1;
    // A civil position keeps no VUS or military rank. The combos and the fields are cleared
    // separately because the combos are not bound to the row, and the officer level is looked up
    // by its code instead of a fixed key.
    if (!military) {
        cbVus->setCurrentIndex(-1);
        cbMilitaryRank->setCurrentIndex(-1);
        setField("vus", QVariant());
        setField("military_rank", QVariant());
        QVariant level;
        xpDataModule()->GetValueFromSQL(level, QStringLiteral("SELECT id,code FROM c_officer_level WHERE code='644429'"));
        setField("c_officer_level", level);
    }
    for (QComboBox *c : {cbVus, cbMilitaryRank, cbOfficerLevel})
        c->setEnabled(military);
}

void TxpPositionsEditForm::edtCommentCodeEditingDone()
{
    const QString code = xp::PositionCommentCode(edtCommentCode->text());
    setField("comment_code", code.isEmpty() ? QVariant() : QVariant(code));
}

bool TxpPositionsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Trimming serves only the test for an empty name. The length is taken from the untrimmed
    // text, so outer spaces count, and exactly 500 still passes.
    const QString name = edtPositions->text();
    if (name.trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Укажите название."));
        edtPositions->setFocus();
        return false;
    }
    // Characters, not bytes.
    if (name.size() > 500) {
        ShowWarning(QStringLiteral("Название должно быть не больше 500 символов."));
        edtPositions->setFocus();
        return false;
    }
    return true;
}

void TxpPositionsEditForm::SaveData()
{
    // Saving can start while the note code still has the focus and editingFinished has not come,
    // so the code is normalized here as well.
    edtCommentCodeEditingDone();
    setField("civil_or_military", CivilOrMilitary->currentIndex() == 1 ? 1 : 0);
    // A combo without a choice writes 0. A new record left untouched therefore gets a rate of 100
    // and a rate2 of 0.
    setField("rate", xp::PositionRatePercent(cbRate->currentIndex()));
    setField("rate2", xp::PositionRatePercent(cbRate2->currentIndex()));
    const QVariant razdelValue = field("razdel");
    const int razdel = xp::varIsEmptyOrNull(razdelValue) ? 0 : razdelValue.toInt();
    // Classifier positions always store 1. For the others the place in the list is stored, and no
    // choice (-1) is raised to 0.
    setField("sustenance", razdel != 0 ? 1 : std::max(0, cxSustenance->currentIndex()));
    Accepted = true;
    // Comes last, so that the values copied from the combos are in the row when the base form
    // saves it.
    TxpEditForm::SaveData();
}
