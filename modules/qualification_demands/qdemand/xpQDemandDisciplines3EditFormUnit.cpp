/*
 * Edits how the volume of one tmp_q_dd3 row, kept in both credits and hours, splits into a base
 * and a variative part. Caller parameters choose the unit that is edited and whether one part or
 * both exist. The current row of Table is the shared state: each edit handler writes the typed
 * unit, derives the other one and refreshes the boxes from the row. ValidateData rejects
 * duplicates and parts that do not add up, and SaveData fills in the key and the derived credits
 * before the base class takes over.
 */
#include "xpQDemandDisciplines3EditFormUnit.h"
#include "xpRecordFormControls.h"

#include "Field.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

// "0.##": up to two decimals without trailing zeros; empty for none.
QString dd3LabourText(const QVariant &Value)
{
    // An invalid variant means "no value" and shows as an empty box, while a stored 0 shows as
    // "0".
    if (!Value.isValid())
        return QString();
    QString t = QString::number(Value.toDouble(), 'f', 2);
    // The test for a point protects whole numbers: "2.50" becomes "2.5" and "10.00" becomes "10",
    // where the loop stops because the point is gone.
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
        t.chop(1);
    return t;
}

QString dd3HoursText(const QVariant &Value)
{
    return Value.isValid() ? QString::number(qint64(std::nearbyint(Value.toDouble()))) : QString();
}

} // namespace

// The base class is constructed with TDeferredCreate and FinishCreate is called at the end of this
// body, once the table name is set and all the widgets exist. New widgets belong before that call.
TxpQDemandDisciplines3EditForm::TxpQDemandDisciplines3EditForm(QObject *Owner)
    : TxpQDemandDisciplinesEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpQDemandDisciplines3EditForm"));
    setWindowTitle(QStringLiteral("Дисциплина"));
    Table->SetTableName(QStringLiteral("tmp_q_dd3"));
    // The entry is fixed by the caller: only the split is edited here.
    qdmBtDiscipline->setBtnVisible(false);
    // ClientPanel must already carry a QGridLayout here, since the rows below are added to it.
    auto *grid = qobject_cast<QGridLayout *>(ClientPanel->layout());
    auto label = [this](const char *Name, const QString &Caption) { return xp::record_form::Label(ClientPanel, Name, Caption); };
    auto edit = [this](const char *Name, bool ReadOnly) {
        auto *e = new QLineEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(ReadOnly);
        return e;
    };
    cxLbLabourExp = label("cxLbLabourExp", QStringLiteral("Трудоёмкость"));
    Label1 = label("Label1", QStringLiteral("Базовая"));
    Label2 = label("Label2", QStringLiteral("Вариативная"));
    // The totals are read-only: this form only splits them, and they serve as the reference for
    // the sum check in ValidateData.
    edtLabourTotal = edit("edtLabourTotal", true);
    edtHoursTotal = edit("edtHoursTotal", true);
    edtLabourBase = edit("edtLabourBase", false);
    edtHoursBase = edit("edtHoursBase", false);
    edtLabourVar = edit("edtLabourVar", false);
    edtHoursVar = edit("edtHoursVar", false);
    lblZETotal = label("lblZETotal", QStringLiteral("(З.Е.)"));
    lblZEBase = label("lblZEBase", QStringLiteral("(З.Е.)"));
    lblZEVar = label("lblZEVar", QStringLiteral("(З.Е.)"));
    lblHrsTotal = label("lblHrsTotal", QStringLiteral("(часов)"));
    lblHrsBase = label("lblHrsBase", QStringLiteral("(часов)"));
    lblHrsVar = label("lblHrsVar", QStringLiteral("(часов)"));
    const struct
    {
        QLabel *caption;
        QLineEdit *labour;
        QLabel *ze;
        QLineEdit *hours;
        QLabel *hrs;
    } rows[] = {{cxLbLabourExp, edtLabourTotal, lblZETotal, edtHoursTotal, lblHrsTotal},
                {Label1, edtLabourBase, lblZEBase, edtHoursBase, lblHrsBase},
                {Label2, edtLabourVar, lblZEVar, edtHoursVar, lblHrsVar}};
    // Grid rows 0 and 1 are left as they are; the total, base and variative lines go into rows 2,
    // 3 and 4.
    int row = 2;
    for (const auto &r : rows) {
        auto *w = new QWidget(ClientPanel);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        // Without credits the hours take the credits' place: the hidden
        // widgets leave no gap in the row.
        for (QWidget *x : std::initializer_list<QWidget *>{r.labour, r.ze, r.hours, r.hrs})
            h->addWidget(x);
        h->addStretch(1);
        grid->addWidget(r.caption, row, 0);
        grid->addWidget(w, row++, 1);
    }
    const struct
    {
        QLineEdit *edit;
        void (TxpQDemandDisciplines3EditForm::*handler)();
        const char *name;
    } handlers[] = {{edtLabourBase, &TxpQDemandDisciplines3EditForm::edtLabourBaseEditingDone, "edtLabourBaseEditingDone"},
                    {edtLabourVar, &TxpQDemandDisciplines3EditForm::edtLabourVarEditingDone, "edtLabourVarEditingDone"},
                    {edtHoursBase, &TxpQDemandDisciplines3EditForm::edtHoursBaseEditingDone, "edtHoursBaseEditingDone"},
                    {edtHoursVar, &TxpQDemandDisciplines3EditForm::edtHoursVarEditingDone, "edtHoursVarEditingDone"}};
    // The lambdas copy h, because the handlers array is gone when the constructor returns while
    // the connections live on.
    for (const auto &h : handlers)
        connect(h.edit, &QLineEdit::editingFinished, this, [this, h] {
            Guard(QString::fromLatin1(h.name), [this, h] { (this->*h.handler)(); });
        });
    resize(560, 220);
    FinishCreate();
}

void TxpQDemandDisciplines3EditForm::FormCreate()
{
    TxpQDemandDisciplinesEditForm::FormCreate();
    FValid.Set(false);
}

void TxpQDemandDisciplines3EditForm::readParams()
{
    // A missing or non-positive unit falls back to 36, so HoursPerUnit stays above zero and can be
    // used as a divisor.
    const int unit = getParam(QStringLiteral("intensity_unit"));
    HoursPerUnit = unit > 0 ? unit : 36;
    FPart = getParam(QStringLiteral("part"));
}

bool TxpQDemandDisciplines3EditForm::credits() const
{
    // LEVEL 2 means the volume is entered in credits and hours are derived; any other level means
    // the reverse.
    return getParam(QStringLiteral("LEVEL")) == 2;
}

void TxpQDemandDisciplines3EditForm::FormShow()
{
    TxpQDemandDisciplinesEditForm::FormShow();
    readParams();
    FValid.Set(false);
    // Only the credit widgets are switched. The hours stay visible in both modes, but in credits
    // mode hoursDone ignores what is typed there.
    const bool ze = credits();
    for (QWidget *w : std::initializer_list<QWidget *>{edtLabourTotal, edtLabourBase, edtLabourVar, lblZETotal, lblZEBase,
                                                        lblZEVar})
        w->setVisible(ze);
    if (getParam(QStringLiteral("IsAdjunct")) == 1) {
        Label1->setText(QStringLiteral("Научный комп."));
        Label2->setText(QStringLiteral("Образовательный комп."));
    }
}

void TxpQDemandDisciplines3EditForm::setValue(const QString &Name, const QVariant &Value)
{
    // Writes to a closed or read-only table are dropped silently, so callers need no check of
    // their own. A browsing table is switched to edit state first, and an empty value clears the
    // field.
    if (!Table->Active() || Table->ReadOnly)
        return;
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(Name);
    if (xp::varIsEmptyOrNull(Value))
        f->Clear();
    else
        f->SetAsVariant(Value);
}

QVariant TxpQDemandDisciplines3EditForm::value(const QString &Name) const
{
    // A closed table, an unknown field and a NULL all come back as an invalid QVariant; callers
    // use isValid() to tell "no value" from 0.
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

void TxpQDemandDisciplines3EditForm::showValues()
{
    edtLabourTotal->setText(dd3LabourText(value(QStringLiteral("labour_intensity"))));
    edtHoursTotal->setText(dd3HoursText(value(QStringLiteral("hours"))));
    edtLabourBase->setText(dd3LabourText(value(QStringLiteral("base_labour"))));
    edtHoursBase->setText(dd3HoursText(value(QStringLiteral("base_hours"))));
    edtLabourVar->setText(dd3LabourText(value(QStringLiteral("var_labour"))));
    edtHoursVar->setText(dd3HoursText(value(QStringLiteral("var_hours"))));
}

void TxpQDemandDisciplines3EditForm::applyPart()
{
    // A row of one part has that part equal to its total and no other.
    if (FPart == 0 || FPart == 1) {
        // With FPart 0 and a total of 3 credits and 108 hours, the base columns become 3 and 108
        // and both variative columns are cleared. This overwrites whatever split the row held.
        const char *own = FPart == 0 ? "base" : "var";
        const char *other = FPart == 0 ? "var" : "base";
        setValue(QString::fromLatin1(own) + QStringLiteral("_hours"), value(QStringLiteral("hours")));
        setValue(QString::fromLatin1(own) + QStringLiteral("_labour"), value(QStringLiteral("labour_intensity")));
        setValue(QString::fromLatin1(other) + QStringLiteral("_hours"), QVariant());
        setValue(QString::fromLatin1(other) + QStringLiteral("_labour"), QVariant());
    }
    // Manual input makes sense only when both parts exist; for a single part the values follow
    // from the total.
    for (QLineEdit *e : {edtLabourBase, edtHoursBase, edtLabourVar, edtHoursVar})
        e->setEnabled(FPart == 2);
    showValues();
}

void TxpQDemandDisciplines3EditForm::NewData()
{
    // Must run before applyPart, which decides by FPart.
    readParams();
    TxpQDemandDisciplinesEditForm::NewData();
    applyPart();
}

void TxpQDemandDisciplines3EditForm::LoadData()
{
    // As in NewData, the parameters have to be current before applyPart adjusts the loaded row.
    readParams();
    TxpQDemandDisciplinesEditForm::LoadData();
    applyPart();
}

void TxpQDemandDisciplines3EditForm::labourDone(QLineEdit *Edit, const char *Labour, const char *Hours)
{
    if (!credits())
        return;
    bool ok = false;
    // Accepts a decimal comma as well as a point: "2,5" is read as 2.5. Empty or unreadable text
    // counts as 0 credits.
    double value = Edit->text().trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        value = 0;
    setValue(QString::fromLatin1(Labour), value);
    // Hours are rounded up to a whole number: at 36 hours per unit, 2.5 credits give 90 and 1.01
    // credits (36.36) give 37. Zero or negative credits clear the hours.
    setValue(QString::fromLatin1(Hours), value <= 0 ? QVariant() : QVariant(qint32(std::ceil(HoursPerUnit * value))));
    showValues();
}

void TxpQDemandDisciplines3EditForm::hoursDone(QLineEdit *Edit, const char *Hours, const char *Labour)
{
    if (credits())
        return;
    bool ok = false;
    // Only whole hours are accepted. Text that is empty or not an integer, such as "36.5", clears
    // both columns, whereas 54 hours at 36 per unit store 1.5 credits.
    const int hours = Edit->text().trimmed().toInt(&ok);
    setValue(QString::fromLatin1(Hours), ok ? QVariant(hours) : QVariant());
    setValue(QString::fromLatin1(Labour), ok ? QVariant(double(hours) / HoursPerUnit) : QVariant());
    showValues();
}

void TxpQDemandDisciplines3EditForm::edtLabourBaseEditingDone()
{
    labourDone(edtLabourBase, "base_labour", "base_hours");
}

void TxpQDemandDisciplines3EditForm::edtLabourVarEditingDone()
{
    labourDone(edtLabourVar, "var_labour", "var_hours");
}

void TxpQDemandDisciplines3EditForm::edtHoursBaseEditingDone()
{
    hoursDone(edtHoursBase, "base_hours", "base_labour");
}

void TxpQDemandDisciplines3EditForm::edtHoursVarEditingDone()
{
    hoursDone(edtHoursVar, "var_hours", "var_labour");
}

void TxpQDemandDisciplines3EditForm::SaveButtonClick()
{
    // The base class's save runs only if the guard lets this click in; ValidateData records its
    // outcome in the same guard.
    if (FValid.Enter())
        TxpQDemandDisciplinesEditForm::SaveButtonClick();
}

bool TxpQDemandDisciplines3EditForm::ValidateData()
{
    // Every exit goes through this helper, so that FValid always matches the returned value.
    auto result = [this](bool Valid) {
        FValid.Set(Valid);
        return Valid;
    };
    if (!TxpQDemandDisciplinesEditForm::ValidateData())
        return result(false);
    const qint32 key = qdmBtDiscipline->KeyValue();
    // The row's own key is excluded from the duplicate search, otherwise an already stored row
    // would collide with itself. It is 0 for a new row.
    const qint32 own = qint32(xp::varToInt64(ID));
    struct Kind
    {
        const char *kind, *column, *message;
        bool notZero;
    };
    static const Kind kinds[] = {{"D", "cid", "Дисциплина уже присутствует для данного требования.", false},
                                 {"G", "dis_group_id", "Группа уже присутствует для данного требования.", true},
                                 {"C", "dis_cycle_id", "Цикл уже присутствует для данного требования.", true}};
    // At most one entry matches ItemKind. For a group with key 12 in row -3 the condition reads:
    // dis_group_id = 12 and q_discipline_id <> -3 and q_discipline_id <> 0.
    for (const Kind &k : kinds) {
        if (ItemKind != QLatin1String(k.kind))
            continue;
        QVariant count;
        dataModule().GetValueFromSQL(
            count, QStringLiteral("select count(*) from tmp_q_dd3 where ") + QString::fromLatin1(k.column) + QStringLiteral(" = ")
                       + QString::number(key) + QStringLiteral(" and q_discipline_id <> ") + QString::number(own)
                       + (k.notZero ? QStringLiteral(" and q_discipline_id <> 0") : QString()));
        if (count.toInt() != 0) {
            qdmBtDiscipline->setFocus();
            ShowInformation(QString::fromUtf8(k.message));
            return result(false);
        }
    }
    // A single part needs no sum check, since applyPart has made it equal to the total.
    if (FPart == 2) {
        // Both parts in both units, then they must add up to the total in
        // the unit edited.
        const double u = HoursPerUnit;
        if (credits()) {
            for (const char *p : {"base", "var"}) {
                // The hours of each part are recomputed from its credits, rounded to the nearest
                // whole number; a part without credits gets no hours.
                const QVariant labour = value(QString::fromLatin1(p) + QStringLiteral("_labour"));
                setValue(QString::fromLatin1(p) + QStringLiteral("_hours"),
                         labour.isValid() ? QVariant(qint32(std::nearbyint(u * labour.toDouble()))) : QVariant());
            }
            const double sum = value(QStringLiteral("base_labour")).toDouble() + value(QStringLiteral("var_labour")).toDouble();
            // Credits are fractional, so they are compared with a tolerance of half a hundredth:
            // 1.5 + 1.5 matches a total of 3, while 1.33 + 1.66 = 2.99 does not. A missing part
            // counts as 0.
            if (std::fabs(sum - value(QStringLiteral("labour_intensity")).toDouble()) >= 0.005) {
                ShowInformation(QStringLiteral("Базовая и вариативная части не согласованы"));
                return result(false);
            }
        } else {
            for (const char *p : {"base", "var"}) {
                const QVariant hours = value(QString::fromLatin1(p) + QStringLiteral("_hours"));
                setValue(QString::fromLatin1(p) + QStringLiteral("_labour"),
                         hours.isValid() ? QVariant(hours.toDouble() / u) : QVariant());
            }
            const qint64 sum = xp::varToInt64(value(QStringLiteral("base_hours"))) + xp::varToInt64(value(QStringLiteral("var_hours")));
            // Hours are whole numbers and must match exactly: 40 + 32 passes for a total of 72, 40
            // + 31 does not.
            if (sum != xp::varToInt64(value(QStringLiteral("hours")))) {
                ShowInformation(QStringLiteral("Базовая и вариативная части не согласованы"));
                return result(false);
            }
        }
    }
    return result(true);
}

void TxpQDemandDisciplines3EditForm::SaveData()
{
    // An ID of 0 marks a new row, which needs a key before it is stored; an existing row keeps its
    // own.
    if (xp::varToInt64(ID) == 0) {
        // Below every negative key of the row table and of its expansion.
        const qint32 key = qMin(TxpQDemandItemEditForm::NewItemKey(QStringLiteral("tmp_q_dis3"), QStringLiteral("q_discipline_id")),
                                TxpQDemandItemEditForm::NewItemKey(QStringLiteral("tmp_q_dd3"), QStringLiteral("q_discipline_id")));
        setValue(QStringLiteral("q_discipline_id"), key);
    }
    setValue(KindColumn(), qdmBtDiscipline->KeyValue());
    const QVariant labour = value(QStringLiteral("labour_intensity"));
    // Credits are kept to two decimals, so 2.777 becomes 2.78. In hours mode the loop below then
    // replaces this value with the quotient of the hours.
    if (labour.isValid())
        setValue(QStringLiteral("labour_intensity"), std::round(labour.toDouble() * 100) / 100);
    if (!credits()) {
        const double u = HoursPerUnit;
        // Hours are the source in this mode, for the total and both parts: 90 hours at 36 per unit
        // give 2.5 credits, and missing hours clear the credits. Inside the loop, credits names
        // the target column and hides the method.
        for (const auto &[hours, credits] : {std::pair{"hours", "labour_intensity"}, std::pair{"base_hours", "base_labour"},
                                            std::pair{"var_hours", "var_labour"}}) {
            const QVariant h = value(QString::fromLatin1(hours));
            setValue(QString::fromLatin1(credits), h.isValid() ? QVariant(h.toDouble() / u) : QVariant());
        }
    }
    // The base class's SaveData comes last, so that it sees the key, the entry and all derived
    // volumes already in the row.
    Accepted = true;
    TxpQDemandDisciplinesEditForm::SaveData();
}
