/*
 * Edits one staff slot in a division, cathedra or faculty table and keeps the other rows of its
 * slot group in step. A group is a main row, whose main key is empty or 0, plus the rows that
 * carry its key in their main_ column; a row without a person is vacant and holds free rate.
 * LoadData fills the editors and remembers the stored rate, against which ValidateData and
 * SaveData measure a change. SaveData writes the row first, then moves the rate difference to or
 * from a vacant row, then copies the codes over the group, in one transaction.
 */
#include "xpPositionAssignmentEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "RecordSaveRollback.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "cxproperties.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <memory>

namespace {

// The order is fixed by the code that uses the index: LoadData and SaveData take 1 as is_manager,
// 2 as is_teacher and 0 as neither.
const char *const AssignmentJournalItems[] = {"Не включать", "Журнал контроля занятий руководящим составом",
                                              "Журнал контроля занятий кафедр, факультетов"};

// Pairs a slot table with its column for the organisational unit. UnitField searches these pairs,
// and the rate SQL needs that column name, so a further slot table needs an entry here.
struct TAssignmentTable
{
    const char *Table;
    const char *Unit;
};
constexpr TAssignmentTable AssignmentTables[] = {
    {"tmp_division_personnel", "sdid"},
    {"tmp_cathedra_personnel", "cid"},
    {"tmp_faculty_personnel", "facultyid"},
};

// Accepts whole numbers above 0. "0" and "12.5" fail, although the editor's validator lets a dot
// be typed; leading zeros pass, and callers store the text rather than the number.
bool assignmentVusIsNumber(const QString &Text)
{
    bool ok = false;
    const qlonglong n = Text.toLongLong(&ok);
    return ok && n > 0;
}

} // namespace

// Turns a typed rate into whole hundredths, or -1 when the text is no rate, such as an empty text
// or ",5". Comma and dot both separate. The limit of six digits keeps the product within int:
// 999999 gives 99999900.
int xp::AssignmentRatePercent(const QString &Text)
{
    static const QRegularExpression number(QStringLiteral("^([0-9]{1,6})(?:[.,]([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(Text.trimmed());
    if (!m.hasMatch())
        return -1;
    // Exact digits: 0,29 is 29, not the 28 of a binary product.
    const QString fraction = (m.captured(2) + QStringLiteral("00")).left(2);
    // The padding makes one digit count as tenths: "0,9" becomes "90" and gives 90. Digits after
    // the second are cut, not rounded, so "0,295" gives 29.
    return m.captured(1).toInt() * 100 + fraction.toInt();
}

// Builds a query that returns the key of a vacant row able to take the freed rate, inserting one
// if the group has none. It does not move any rate itself; SaveData adds the difference to the
// returned row.
QString TxpPositionAssignmentEditForm::DecreaseSQL(const QString &Table, const QString &Key, const QString &Main, qint32 Row,
                                                   int Decrease, const QString &Unit)
{
    // The inserted row copies the slot's position, codes and requirements but has no person, order
    // or deputy, and starts at rate 0. Its main key is the source row's main key, or the source
    // row's own key if that is NULL: a copy of main row 7 gets 7. The key comes back through
    // RETURNING because the other parts of the same statement cannot see the new row.
    return xp::format(
        QStringLiteral(
                    "-- Уменьшение ставки \r\nWITH  \r\n  exists_free_rate AS ( \r\n   -- Ищем свободную ставку (может быть "
                    "только одна) \r\n\t  SELECT %1:s AS %1:s  \r\n\t  FROM %0:s  \r\n\t  WHERE %2:s = %3:d \r\n\t    AND "
                    "COALESCE(mid, 0) = 0  \r\n  ),  \r\n  inserting AS (  \r\n    -- Создаем свободную ставку, если не "
                    "существует свободная \r\n    INSERT INTO %0:s  \r\n      (%5:s, positionid, mid, \"date\", orderid, rate, "
                    "pos_overlay, military_rank, vus, tariff, c_officer_level, code,  \r\n      deputy_type, deputy_mid, "
                    "deputy_date_start, deputy_orderid, deputy_date_end, code2, code3,  \r\n      is_manager, is_teacher, "
                    "subcode, pos_overlay_type, code4, %2:s)  \r\n    SELECT %5:s, positionid, NULL, NULL, NULL, 0, "
                    "pos_overlay, military_rank, vus, tariff, c_officer_level, code,  \r\n      NULL, NULL, NULL, NULL, "
                    "NULL, code2, code3,  \r\n      is_manager, is_teacher, subcode, pos_overlay_type, code4, COALESCE(%2:s, "
                    "%1:s) \r\n    FROM %0:s  \r\n    WHERE %1:s = %3:d  \r\n      AND NOT EXISTS (SELECT 1 FROM "
                    "exists_free_rate)  \r\n    RETURNING %1:s  \r\n  ), \r\n  free_rate AS ( \r\n    -- Получаем id "
                    "свободной вставки (либо существующей, либо добавленной) \r\n    SELECT %1:s AS id FROM exists_free_rate "
                    " \r\n    UNION  \r\n    SELECT %1:s AS id FROM inserting \r\n  )   \r\n-- Получаем id строки со "
                    "свободной ставкой \r\nSELECT id FROM free_rate; "),
        {Table, Key, Main, Row, Decrease, Unit});
}

// Takes the increase from vacant rows, where mid is NULL or 0. The DELETE has to follow the
// UPDATE, since a used-up row reaches 0 only then: with an increase of 40, a vacant row of 40 is
// removed and one of 60 stays with 20.
QString TxpPositionAssignmentEditForm::IncreaseSQL(const QString &Table, const QString &Key, const QString &Main, qint32 Row,
                                                   int Increase, const QString &Unit, qint32 MainRow)
{
    // Only the vacant rows of this slot group give up the increase and are
    // removed at 0; occupied rows and other groups are kept.
    return xp::format(
        QStringLiteral("UPDATE %0:s \r\nSET rate = rate - %4:d \r\nWHERE (%1:s IN(%3:d, %6:d) OR %2:s IN (%3:d, %6:d)) "
                           "\r\n  AND COALESCE(mid, 0) = 0; \r\nDELETE FROM %0:s \r\nWHERE (%1:s IN(%3:d, %6:d) OR %2:s IN "
                           "(%3:d, %6:d)) \r\n  AND COALESCE(mid, 0) = 0 \r\n  AND %5:s = (SELECT %5:s FROM %0:s WHERE %1:s = "
                           "%3:d) \r\n  AND rate = 0; "),
        {Table, Key, Main, Row, Increase, Unit, MainRow});
}

// Spreads the codes, tariff, level, rank and vus of one row over the rest of its group. The values
// are read from the table, so the row must already be saved. For main row 7 the rows with main key
// 7 are changed; for row 8 under main row 7, row 7 and its other rows are.
QString TxpPositionAssignmentEditForm::CopySQL(const QString &Table, const QString &Key, qint32 Row)
{
    // The test that the main key is not 0 keeps main rows apart: two of them that both store 0
    // would otherwise match each other as one group and overwrite each other's codes.
    return xp::format(
        QStringLiteral("UPDATE %0:s t \r\nSET \r\n  code3 = r.code3, \r\n  code2 = r.code2, \r\n  code = r.code, \r\n  "
                       "tariff = r.tariff, \r\n  c_officer_level = r.c_officer_level, \r\n  military_rank = "
                       "r.military_rank, \r\n  vus = r.vus \r\nFROM (SELECT main_%1:s, code3, code2, code, tariff, "
                       "c_officer_level, military_rank, vus FROM %0:s WHERE %1:s = %2:d) r \r\nWHERE (t.%1:s = r.main_%1:s "
                       "OR t.main_%1:s = %2:d OR (t.main_%1:s = r.main_%1:s AND COALESCE(r.main_%1:s, 0) <> 0)) \r\n  AND "
                       "(t.%1:s <> %2:d); "),
        {Table, Key, Row});
}

// Builds the editors in code and lays them out in a grid. FormCreate comes after them because it
// fills and restricts widgets that must exist by then.
TxpPositionAssignmentEditForm::TxpPositionAssignmentEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpPositionAssignmentEditForm"));
    setWindowTitle(QStringLiteral("Назначение на должность"));
    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    // Adds one grid row and moves the shared row counter on. The label is returned so that a
    // caller can hide it together with its editor, as cbControlVisible does.
    auto line = [&](const QString &Caption, QWidget *Editor, QWidget *Extra = nullptr) {
        auto *label = new QLabel(Caption, ClientPanel);
        label->setBuddy(Editor);
        grid->addWidget(label, row, 0);
        grid->addWidget(Editor, row, 1);
        if (Extra)
            grid->addWidget(Extra, row, 2);
        ++row;
        return label;
    };
    auto text = [this](const char *Name, bool ReadOnly) {
        auto *e = new QLineEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(ReadOnly);
        return e;
    };
    auto combo = [this](const char *Name, const QStringList &Items) {
        auto *c = new QComboBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->addItems(Items);
        return c;
    };
    // These editors are bound to a table field through DataSource, which is why LoadData and
    // SaveData do not copy the codes and the tariff themselves.
    auto code = [this](const char *Name, const char *Field, int Length) {
        auto *e = new TcxDBTextEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        e->setMaxLength(Length);
        return e;
    };
    cbPosition = text("cbPosition", true);
    cbPositionButton = new TAdvGlowButton(ClientPanel);
    cbPositionButton->setObjectName(QStringLiteral("cbPositionButton"));
    cbPositionButton->setText(QStringLiteral("..."));
    cbPositionButton->setAutoDefault(false);
    edtPerson = text("edtPerson", true);
    edtDate = text("edtDate", true);
    edtOrder = text("edtOrder", true);
    edtOverlay = combo("edtOverlay", {QStringLiteral("Основное"), QStringLiteral("Другое")});
    edtOverlayType = combo("edtOverlayType", {QStringLiteral("Совмещение"), QStringLiteral("Внутреннее совместительство")});
    cbRate = combo("cbRate", {QStringLiteral("1,00"), QStringLiteral("0,9"), QStringLiteral("0,8"), QStringLiteral("0,7"),
                              QStringLiteral("0,6"), QStringLiteral("0,5"), QStringLiteral("0,4"), QStringLiteral("0,3"),
                              QStringLiteral("0,2"), QStringLiteral("0,1"), QString()});
    // Being editable, the list accepts other rates such as "0,25", so the text is parsed and its
    // range checked in ValidateData.
    cbRate->setEditable(true);
    reqRank = combo("reqRank", {});
    reqLevel = combo("reqLevel", {});
    reqVUS = text("reqVUS", false);
    reqVUS->setMaxLength(7);
    reqVUS->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), reqVUS));
    factRank = text("factRank", true);
    factLevel = text("factLevel", true);
    factVus = text("factVus", true);
    edtCode = code("edtCode", "code", 20);
    edtCode2 = code("edtCode2", "code2", 20);
    edtCode3 = code("edtCode3", "code3", 20);
    edtCode4 = code("edtCode4", "code4", 20);
    // The four codes take digits only.
    for (TcxDBTextEdit *e : {edtCode, edtCode2, edtCode3, edtCode4})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    edtTariff = code("edtTariff", "tariff", 16);
    cbControl = combo("cbControl", {});
    for (const char *item : AssignmentJournalItems)
        cbControl->addItem(QString::fromUtf8(item));

    line(QStringLiteral("Должность"), cbPosition, cbPositionButton);
    line(QStringLiteral("Должность занимает"), edtPerson);
    line(QStringLiteral("Дата назначения"), edtDate);
    line(QStringLiteral("Приказ"), edtOrder);
    lblOverlay = line(QStringLiteral("Вид занятости"), edtOverlay, edtOverlayType);
    lblRate = line(QStringLiteral("Ставка"), cbRate);
    line(QStringLiteral("Звание"), reqRank, factRank);
    line(QStringLiteral("Вид подготовки"), reqLevel, factLevel);
    line(QStringLiteral("ВУС"), reqVUS, factVus);
    line(QStringLiteral("Код"), edtCode);
    line(QStringLiteral("Код 2"), edtCode2);
    line(QStringLiteral("Код 3"), edtCode3);
    line(QStringLiteral("Код 4"), edtCode4);
    line(QStringLiteral("Тарифный разряд"), edtTariff);
    line(QStringLiteral("Журнал"), cbControl);
    // The counter now points past the last line, so the empty row below takes the spare height and
    // the editors stay together at the top.
    grid->setRowStretch(row, 1);

    connect(cbPositionButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("cbPositionButtonClick"), [this] { cbPositionButtonClick(); }); });
    // The overlay type belongs to the second kind of occupation, so its visibility is worked out
    // again on each change of the choice.
    connect(edtOverlay, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("edtOverlaycxComboBoxPropertiesEditValueChanged"), [this] { cbControlVisible(); }); });
    connect(reqVUS, &QLineEdit::editingFinished, this,
            [this] { Guard(QStringLiteral("edtVusEditingDone"), [this] { edtVusEditingDone(); }); });
    FinishCreate();
    FormCreate();
}

// Fills the two requirement lists with their keys, which LoadData searches and SaveData writes
// back, and reads the access level for the full position codes.
void TxpPositionAssignmentEditForm::FormCreate()
{
    xpDataModule()->FillComboFromSQL(reqRank,
                                     QStringLiteral("SELECT id_mil_rank,title::varchar(254) FROM military_rank WHERE "
                                                    "rank_class>0 ORDER BY rank_class,level"),
                                     false, true);
    xpDataModule()->FillComboFromSQL(reqLevel, QStringLiteral("SELECT id, name::varchar(254) FROM c_officer_level ORDER BY 2"),
                                     false, true);
    const QString level = GetAccess(QStringLiteral("Справочники"), QStringLiteral("Полные коды должностей"));
    // Masked implies fixed: "нет" sets both flags, "чтение" only the second, and another level
    // leaves both codes as they are.
    m_fullCodesMasked = level.compare(QStringLiteral("нет"), Qt::CaseInsensitive) == 0;
    m_fullCodesFixed = m_fullCodesMasked || level.compare(QStringLiteral("чтение"), Qt::CaseInsensitive) == 0;
    applyFullCodesLevel();
}

// Restricts codes 2 and 3 by the flags FormCreate has set. It can be repeated without harm and
// does not lift a restriction, so it must not be used to go back to a freer level.
void TxpPositionAssignmentEditForm::applyFullCodesLevel()
{
    if (!m_fullCodesFixed)
        return;
    for (TcxDBTextEdit *e : {edtCode2, edtCode3}) {
        if (m_fullCodesMasked)
            TcxEditProperties(e).setPasswordChar(u'*');
        e->setReadOnly(true);
    }
}

// Gives an invalid variant for a closed table, an unknown field and a NULL alike, so callers need
// one emptiness test before they convert the value.
QVariant TxpPositionAssignmentEditForm::field(const char *Name) const
{
    TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

// Does nothing when the table is closed or read-only or lacks the field. Otherwise it puts the
// table into edit state if needed, and an empty value is stored as NULL.
void TxpPositionAssignmentEditForm::setField(const char *Name, const QVariant &Value)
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

// The unit column for the current table, compared without regard to case; empty for a table that
// is not in the list.
QString TxpPositionAssignmentEditForm::UnitField() const
{
    const QString table = Table->TableName();
    for (const TAssignmentTable &t : AssignmentTables)
        if (table.compare(QLatin1String(t.Table), Qt::CaseInsensitive) == 0)
            return QLatin1String(t.Unit);
    return QString();
}

// The main key column is named after the key column, so a key field "id" would give "main_id".
QString TxpPositionAssignmentEditForm::MainField() const
{
    return QStringLiteral("main_") + Table->KeyField;
}

// Falls back to the form's ID when the table gives no key value, for example while it is closed.
qint32 TxpPositionAssignmentEditForm::rowKey() const
{
    const QVariant key = field(Table->KeyField.toLatin1().constData());
    return xp::varIsEmptyOrNull(key) ? ID.toInt() : key.toInt();
}

// Returns 0 for a main row, whether its main key is stored as NULL or as 0.
qint32 TxpPositionAssignmentEditForm::rowMainKey() const
{
    const QVariant key = field(MainField().toLatin1().constData());
    return xp::varIsEmptyOrNull(key) ? 0 : key.toInt();
}

// Returns 0 for a vacant row; the form uses this to decide whether occupation and rate are shown.
qint32 TxpPositionAssignmentEditForm::personId() const
{
    const QVariant mid = field("mid");
    return xp::varIsEmptyOrNull(mid) ? 0 : mid.toInt();
}

// Reads the name and the civil or military mark from the positions table, not from the slot row,
// so a change made in the position's own form shows up after another call. A slot without a
// position is looked up as 0.
void TxpPositionAssignmentEditForm::readPosition()
{
    const QVariant pid = field("positionid");
    const int id = xp::varIsEmptyOrNull(pid) ? 0 : pid.toInt();
    QVariant name;
    QVariant civil;
    xpDataModule()->GetValueFromSQLDef(name, QStringLiteral("select name from positions where pid=") + QString::number(id),
                                       QVariant());
    xpDataModule()->GetValueFromSQLDef(
        civil, xp::format(QStringLiteral("SELECT civil_or_military FROM positions WHERE pid = %0:d"), {id}), QVariant(0));
    cbPosition->setText(xp::varIsEmptyOrNull(name) ? QString() : name.toString());
    m_civilOrMilitary = xp::varIsEmptyOrNull(civil) ? 0 : civil.toInt();
}

// Copies the row into the editors that are not bound to the table. The order matters towards the
// end: the editors are enabled first, and the rate is then disabled again for military positions
// and vacant rows.
void TxpPositionAssignmentEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const QVariant overlay = field("pos_overlay");
    edtOverlay->setCurrentIndex(!xp::varIsEmptyOrNull(overlay) && overlay.toBool() ? 1 : 0);
    const QVariant overlayType = field("pos_overlay_type");
    edtOverlayType->setCurrentIndex(xp::varIsEmptyOrNull(overlayType) ? -1 : overlayType.toInt());
    const QVariant rate = field("rate");
    // A missing or zero rate counts as a full one, 100. This number is the base for later
    // comparisons, so it must match what the rate editor is given next.
    m_storedRate = xp::varIsEmptyOrNull(rate) || rate.toInt() == 0 ? 100 : rate.toInt();
    // Shows hundredths with a comma, in a form AssignmentRatePercent reads back exactly: 55
    // becomes "0,55" and 100 becomes "1,00".
    cbRate->setCurrentText(QString::number(m_storedRate / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    for (QWidget *w : std::initializer_list<QWidget *>{reqRank, reqLevel, edtOverlay, edtTariff, cbRate})
        w->setEnabled(true);
    auto place = [](QComboBox *Combo, const QVariant &Key) {
        // Index -1 leaves the list without a choice, both for an empty key and for a key the list
        // does not contain.
        Combo->setCurrentIndex(xp::varIsEmptyOrNull(Key) ? -1 : Combo->findData(Key.toInt()));
    };
    place(reqRank, field("military_rank"));
    place(reqLevel, field("c_officer_level"));

    const qint32 mid = personId();
    // The person's actual rank, vus and level, shown beside the required ones. A person who is not
    // among the teachers or has no personal file yields no row, and the three fields stay empty.
    std::unique_ptr<TqdmQuery> fact = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT p.mid, pf.\"MilitaryRank\",pf.vus,pf.\"OfficerTrainingLevelID\" FROM people p  JOIN "
                       "xp_personal_file pf ON pf.mid=p.mid WHERE p.mid IN (SELECT mid FROM teachers)  AND p.mid=%0:d "
                       "ORDER BY 2 "),
        {mid}));
    // An empty key returns at once, since appending it would leave the condition without a value
    // and make the SQL invalid.
    auto nameOf = [](const QString &SQL, const QString &Key) {
        if (Key.isEmpty())
            return QString();
        QVariant v;
        xpDataModule()->GetValueFromSQLDef(v, SQL + Key, QVariant());
        return xp::varIsEmptyOrNull(v) ? QString() : v.toString();
    };
    const bool hasFile = !fact->Eof();
    factRank->setText(hasFile ? nameOf(QStringLiteral("SELECT title FROM military_rank WHERE id_mil_rank = "),
                                       fact->Fields()[1]->IsNull() ? QString() : QString::number(fact->Fields()[1]->AsInteger()))
                              : QString());
    factVus->setText(hasFile && !fact->Fields()[2]->IsNull() ? fact->Fields()[2]->AsString() : QString());
    factLevel->setText(hasFile ? nameOf(QStringLiteral("SELECT name FROM c_officer_level WHERE id = "),
                                        fact->Fields()[3]->IsNull() ? QString() : QString::number(fact->Fields()[3]->AsInteger()))
                               : QString());
    QVariant person;
    if (mid > 0)
        xpDataModule()->GetValueFromSQLDef(person, xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%0:d, 1)"), {mid}),
                                           QVariant());
    edtPerson->setText(xp::varIsEmptyOrNull(person) ? QString() : person.toString());
    const QVariant date = field("date");
    edtDate->setText(xp::varIsEmptyOrNull(date) ? QString() : date.toDate().toString(QStringLiteral("dd.MM.yyyy")));
    QVariant order;
    const QVariant orderId = field("orderid");
    if (!xp::varIsEmptyOrNull(orderId))
        xpDataModule()->GetValueFromSQLDef(
            order,
            xp::format(QStringLiteral("SELECT concat(ordernum, ' от ', to_char(orderdate, 'DD.MM.YYYY')) FROM orders "
                                      "WHERE idorder = %0:d"),
                       {orderId.toInt()}),
            QVariant());
    edtOrder->setText(xp::varIsEmptyOrNull(order) ? QString() : order.toString());

    readPosition();
    // Needs the overlay choice set above, because the type list is shown only when that choice is
    // the second one.
    cbControlVisible();
    const QVariant manager = field("is_manager");
    const QVariant teacher = field("is_teacher");
    const bool isManager = !xp::varIsEmptyOrNull(manager) && manager.toBool();
    const bool isTeacher = !xp::varIsEmptyOrNull(teacher) && teacher.toBool();
    // Equal flags, both set or both clear, show as the first item. Saving that item clears both
    // flags.
    cbControl->setCurrentIndex(isManager == isTeacher ? 0 : (isManager ? 1 : 2));
    const QVariant vus = field("vus");
    reqVUS->setText(xp::varIsEmptyOrNull(vus) ? QString() : vus.toString());
    cbPosition->setReadOnly(true);
    // The position can be opened for editing from a vacant slot, not from one a person holds.
    cbPositionButton->setEnabled(mid <= 0);
    if (military()) {
        cbRate->setCurrentText(QStringLiteral("1,00"));
        cbRate->setEnabled(false);
    }
    if (mid <= 0)
        cbRate->setEnabled(false);
}

// A vacant row has no occupation kind or rate to edit, so those lines are hidden. The type list
// needs a person and the second kind of occupation.
void TxpPositionAssignmentEditForm::cbControlVisible()
{
    const bool person = personId() > 0;
    for (QWidget *w : std::initializer_list<QWidget *>{lblOverlay, edtOverlay, lblRate, cbRate})
        w->setVisible(person);
    edtOverlayType->setVisible(person && edtOverlay->currentIndex() == 1);
}

// Requirements can be edited on the main row of a military position; the other rows receive them
// from there through CopySQL.
void TxpPositionAssignmentEditForm::enableRequirements()
{
    const bool main = rowMainKey() == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{reqLevel, reqRank, reqVUS})
        w->setEnabled(main && military());
}

void TxpPositionAssignmentEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // The show made the bound editors follow the table again.
    applyFullCodesLevel();
    if (ReadOnly || Table->ReadOnly)
        return;
    const bool main = rowMainKey() == 0;
    // Codes and tariff are edited on the main row and copied to the group. edtCode4 is left out
    // because CopySQL does not carry code4, so each row keeps its own.
    for (QWidget *w : std::initializer_list<QWidget *>{edtCode, edtCode2, edtCode3, edtTariff})
        w->setEnabled(main);
    enableRequirements();
}

void TxpPositionAssignmentEditForm::cbPositionButtonClick()
{
    const QVariant pid = field("positionid");
    if (cbPosition->text().isEmpty() || xp::varIsEmptyOrNull(pid))
        return;
    TxpEditFormRef form = CreateEditForm(QStringLiteral("positions"), QStringLiteral("pid"), this, QString(), pid.toInt());
    if (!form)
        return;
    form->ShowModal();
    if (!form->Accepted)
        return;
    // The edited position may have a new name or kind, so it is read again before military()
    // decides on the requirement editors.
    readPosition();
    for (QWidget *w : std::initializer_list<QWidget *>{reqLevel, reqRank, reqVUS})
        w->setEnabled(military());
}

// Empties the editor when the text is not a whole number above 0, so "12.5" disappears as soon as
// editing ends.
void TxpPositionAssignmentEditForm::edtVusEditingDone()
{
    const QString vus = reqVUS->text().trimmed();
    reqVUS->setText(assignmentVusIsNumber(vus) ? vus : QString());
}

// Stops at the first failed check and, for most of them, puts the focus on the editor concerned.
// Modified is cleared at the start and set again only after the last check, so a refusal leaves it
// false.
bool TxpPositionAssignmentEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    Modified = false;
    // Hidden or disabled editors are not checked, as the user could not correct them. Visibility
    // is asked relative to the window, so it does not depend on the window itself being on screen.
    auto usable = [](QWidget *w) { return w->isVisibleTo(w->window()) && w->isEnabled(); };
    if (usable(edtCode) && edtCode->text().trimmed().isEmpty()
        && (!edtCode2->text().trimmed().isEmpty() || !edtCode3->text().trimmed().isEmpty())) {
        edtCode->setFocus();
        ShowWarning(QStringLiteral("Заполните код"));
        return false;
    }
    const int percent = xp::AssignmentRatePercent(cbRate->currentText());
    // Unreadable text arrives as -1 and fails the same range test as 0 does; the smallest accepted
    // rate is 1, typed as "0,01".
    if (usable(cbRate) && (percent < 1 || percent > 100)) {
        cbRate->setFocus();
        ShowWarning(QStringLiteral("Значение ставки должно быть от 0 до 1,00"));
        return false;
    }
    if (!IsNewRecord() && percent > m_storedRate) {
        // A main row has no main key: its own key stands in, so the vacant
        // main rows of other positions are not taken for its group.
        const qint32 mainKey = rowMainKey() ? rowMainKey() : rowKey();
        QVariant free;
        // A raise must be covered by one vacant row of the group: from 50 to 70 needs a row with
        // at least 20, and two rows with 10 each do not count. The default of 0 stands for no such
        // row.
        xpDataModule()->GetValueFromSQLDef(
            free,
            xp::format(QStringLiteral("SELECT rate \r\nFROM %0:s \r\nWHERE (%1:s IN (%3:d, %4:d) OR %2:s IN (%3:d, %4:d)) "
                                      "\r\n  AND rate >= %5:d \r\n  AND COALESCE(mid, 0) = 0 "),
                       {Table->TableName(), Table->KeyField, MainField(), rowKey(), mainKey, percent - m_storedRate}),
            QVariant(0));
        if (xp::varIsEmptyOrNull(free) || free.toInt() == 0) {
            ShowInformation(QStringLiteral("Нет свободной ставки для увеличения текущей"));
            return false;
        }
    }
    const QString vus = reqVUS->text().trimmed();
    // The code may come from either of the two lists. An empty one is allowed, and the lookup runs
    // only when the application setting asks for it.
    if (xpApp().CheckVus && !vus.isEmpty()) {
        QVariant count;
        xpDataModule()->GetValueFromSQLDef(
            count,
            xp::format(QStringLiteral("select count(*) from (select 1 from vus where code=%0:s union select 1 from "
                                      "vus_custom where code=%0:s) t"),
                       {SqlStringLiteral(vus)}),
            QVariant(0));
        if (count.toInt() == 0) {
            ShowWarning(QStringLiteral("ВУС отсутствует в справочнике военно-учетных специальностей"));
            reqVUS->setFocus();
            return false;
        }
    }
    Modified = true;
    return true;
}

// Puts the editors into the table fields, then saves the row and adjusts its group. The old rate
// is taken from m_storedRate because the rate field is overwritten before the difference is used.
void TxpPositionAssignmentEditForm::SaveData()
{
    const int oldRate = m_storedRate;
    const int typed = xp::AssignmentRatePercent(cbRate->currentText());
    // A text that is no rate keeps the old one, so neither the decrease nor the increase below is
    // run.
    const int newRate = typed < 0 ? oldRate : typed;
    setField("pos_overlay", edtOverlay->currentIndex() == 1);
    // A hidden or unchosen type is stored as NULL, so switching back to the first kind of
    // occupation also removes an earlier type.
    setField("pos_overlay_type",
             edtOverlayType->isVisibleTo(this) && edtOverlayType->currentIndex() >= 0 ? QVariant(edtOverlayType->currentIndex())
                                                                                      : QVariant());
    setField("rate", newRate);
    const int journal = cbControl->isVisibleTo(this) ? cbControl->currentIndex() : 0;
    setField("is_manager", journal == 1);
    setField("is_teacher", journal == 2);
    // No choice and a key of 0 are both stored as NULL, so no row refers to an entry with key 0.
    auto comboKey = [](QComboBox *Combo) {
        const QVariant v = Combo->currentIndex() >= 0 ? Combo->currentData() : QVariant();
        return xp::varIsEmptyOrNull(v) || v.toInt() == 0 ? QVariant() : QVariant(v.toInt());
    };
    setField("military_rank", comboKey(reqRank));
    setField("c_officer_level", comboKey(reqLevel));
    MarkModified();
    const QString vus = reqVUS->text().trimmed();
    // A vus that is empty or no number is not put into the field. An UPDATE that sets it to NULL
    // is kept here instead and run after the row is saved.
    NotedVusSQL.clear();
    if (assignmentVusIsNumber(vus))
        setField("vus", vus);
    else
        NotedVusSQL = xp::format(QStringLiteral("update %s set vus = null where %s = %d;"),
                                 {Table->TableName(), Table->KeyField, rowKey()});
    Accepted = true;
    // The row, the rate moved within its slot group and the group's copies
    // of its codes: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The row goes first because the statements below read it back from the table: CopySQL
        // takes the codes from there.
        TxpEditForm::SaveData();
        const QString table = Table->TableName();
        const QString keyField = Table->KeyField;
        const qint32 key = rowKey();
        // The freed part goes to a vacant row: from 100 to 60, the row found or inserted by
        // DecreaseSQL gains 40. A new record has no earlier rate to give back, so it skips both
        // adjustments.
        if (!IsNewRecord() && newRate < oldRate) {
            QVariant freeId;
            xpDataModule()->GetValueFromSQL(freeId, DecreaseSQL(table, keyField, MainField(), key, oldRate - newRate, UnitField()));
            if (!xp::varIsEmptyOrNull(freeId))
                xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("UPDATE %0:s \r\nSET \r\n  rate = rate + %3:d \r\nWHERE "
                                                                     "%1:s = %2:d; "),
                                                      {table, keyField, freeId.toInt(), oldRate - newRate}));
        }
        // The reverse case: from 60 to 80, the group's vacant rate falls by 20.
        if (!IsNewRecord() && newRate > oldRate) {
            // A main row has no main key: its own key stands in.
            const qint32 mainKey = rowMainKey() ? rowMainKey() : key;
            xpDataModule()->ExecuteSQL(IncreaseSQL(table, keyField, MainField(), key, newRate - oldRate, UnitField(), mainKey));
        }
        QString copy = CopySQL(table, keyField, key);
        // The clearing statement must come before the copy, otherwise the old vus would still be
        // read from the row and spread over the group.
        if (!NotedVusSQL.isEmpty())
            copy = NotedVusSQL + QStringLiteral("\r\n") + copy;
        xpDataModule()->ExecuteSQL(copy);
    });
    // An exception that leaves the transaction skips this line, so the next attempt still measures
    // from the old rate. After success a second save does not move the same difference again.
    m_storedRate = newRate;
}
