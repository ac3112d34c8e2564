/*
 * Edits one row of schedule_grades_values: a text that stands for a grade, which may be positive,
 * or for an absence with a reason flag and a type. The check boxes are not bound to fields, so
 * LoadData copies the row into them and SaveData copies them back. UpdateCheckBoxes keeps the
 * grade and absence sides exclusive, but does nothing until OnDoShow has set m_shown. LoadData
 * also looks for the value in two grade tables and locks its text when it is found, and
 * ValidateData refuses a duplicate.
 */
#include "xpGradesValuesEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QLabel>

namespace {

// The value inside a LIKE pattern matches only itself.
QString gradesLikeContaining(const QString &Value)
{
    QString escaped = Value;
    // The backslash has to be doubled first; done later, it would also double the backslashes just
    // put before % and _. For example, 5_a becomes 5\_a and is returned as %5\_a%.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return QStringLiteral("%") + escaped + QStringLiteral("%");
}

// A grade text that holds a longer value containing this one (5- for 5)
// is that value's use, not this one's.
const char *const GradesValueUseSQL =
    "SELECT EXISTS (SELECT 1 FROM %0:s g WHERE g.grade LIKE %1:s AND NOT EXISTS (SELECT 1 FROM schedule_grades_values o "
    "WHERE o.ValID <> %2:d AND o.Value <> %3:s AND strpos(o.Value, %3:s) > 0 AND strpos(g.grade, o.Value) > 0))::integer";

} // namespace

TxpGradesValuesEditForm::TxpGradesValuesEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpGradesValuesEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpGradesValuesEditForm"));
    Table->SetTableName(QStringLiteral("schedule_grades_values"));
    Table->KeyField = QStringLiteral("ValID");
    xp::TRefBookEditors e(this);
    edtValue = e.Combo(QStringLiteral("edtValue"), QStringLiteral("Значение"), QStringLiteral("Value"), {}, 20);
    edtText = e.Text(QStringLiteral("edtText"), QStringLiteral("Примечание"), QStringLiteral("text"), 200);
    auto check = [&](const char *name, const QString &caption) {
        auto *c = new TcxCheckBox(e.Page());
        c->setObjectName(QString::fromLatin1(name));
        c->setText(caption);
        e.Row(QString(), c);
        // Unlike toggled, clicked is not emitted by setChecked, so loading a record or adjusting
        // the boxes in code does not mark it as modified.
        connect(c, &QCheckBox::clicked, this, [this] { MarkModified(); });
        return c;
    };
    IsGradeEdit = check("IsGradeEdit", QStringLiteral("Это оценка"));
    PositiveEdit = check("PositiveEdit", QStringLiteral("Положительная"));
    IsAbsentLetter = check("IsAbsentLetter", QStringLiteral("Отсутствие на занятии"));
    GoodReasonEdit = check("GoodReasonEdit", QStringLiteral("Уважительная причина"));
    cbAbsentType = e.PlainCombo(QStringLiteral("cbAbsentType"), QStringLiteral("Вид отсутствия"), {});
    // Kept so that the label can be shown and hidden together with its combo box.
    lblAbsentType = qobject_cast<QLabel *>(e.Page()->findChild<QLabel *>(QStringLiteral("cbAbsentTypeLabel")));
    connect(cbAbsentType, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
    // Here toggled is wanted, because the dependent boxes must follow changes made by code as well
    // as by the user.
    for (TcxCheckBox *c : {IsGradeEdit, PositiveEdit})
        connect(c, &QCheckBox::toggled, this, [this] {
            Guard(QStringLiteral("IsGradeEditcxEditPropertiesChange"), [this] { IsGradeEditcxEditPropertiesChange(); });
        });
    for (TcxCheckBox *c : {IsAbsentLetter, GoodReasonEdit})
        connect(c, &QCheckBox::toggled, this, [this] {
            Guard(QStringLiteral("IsAbsentLettercxEditPropertiesChange"),
                  [this] { IsAbsentLettercxEditPropertiesChange(); });
        });
}

void TxpGradesValuesEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    if (xpDataModule())
        FillComboFromSQL(cbAbsentType, QStringLiteral("SELECT atid AS xp_key, title AS name FROM absent_type ORDER BY sort;"));
}

void TxpGradesValuesEditForm::FormShow()
{
    TxpEditForm::FormShow();
}

void TxpGradesValuesEditForm::OnDoShow()
{
    FillValues();
    TxpEditForm::OnDoShow();
    // Toggles before this point leave the boxes alone because m_shown is still false. The call
    // below then brings all enabled states in line at once.
    m_shown = true;
    UpdateCheckBoxes();
}

void TxpGradesValuesEditForm::FillValues()
{
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    const std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT ") + edtValue->DataField() + QStringLiteral(" from schedule_grades_values order by 1"));
    edtValue->Items().Clear();
    for (q->First(); !q->Eof(); q->Next())
        edtValue->Items().Add(q->Fields()[0]->AsString());
}

void TxpGradesValuesEditForm::UpdateCheckBoxes()
{
    if (!m_shown)
        return;
    // Without the blockers each setChecked below could emit toggled and enter this method again
    // through the change handlers.
    const QSignalBlocker b1(IsGradeEdit), b2(PositiveEdit), b3(IsAbsentLetter), b4(GoodReasonEdit);
    // With both boxes clear, the first two blocks run: the first disables IsAbsentLetter and the
    // second enables it again, so either side can be chosen and only PositiveEdit ends disabled. A
    // ticked grade runs just the first block and shuts absence off. A ticked absence runs the
    // other two and shuts the grade side off. If both are ticked, the grade wins, since the first
    // block clears the absence before the later tests.
    if (IsGradeEdit->isChecked() || !IsAbsentLetter->isChecked()) {
        IsGradeEdit->setEnabled(true);
        PositiveEdit->setEnabled(true);
        IsAbsentLetter->setEnabled(false);
        IsAbsentLetter->setChecked(false);
    }
    if (!IsGradeEdit->isChecked()) {
        IsAbsentLetter->setEnabled(true);
        PositiveEdit->setEnabled(false);
        PositiveEdit->setChecked(false);
    }
    if (IsAbsentLetter->isChecked()) {
        IsGradeEdit->setEnabled(false);
        IsGradeEdit->setChecked(false);
        PositiveEdit->setEnabled(false);
        PositiveEdit->setChecked(false);
    }
    lblAbsentType->setVisible(IsAbsentLetter->isChecked());
    cbAbsentType->setVisible(IsAbsentLetter->isChecked());
    IsAbsentLetterChange();
}

void TxpGradesValuesEditForm::IsGradeEditcxEditPropertiesChange()
{
    UpdateCheckBoxes();
}

void TxpGradesValuesEditForm::IsAbsentLettercxEditPropertiesChange()
{
    UpdateCheckBoxes();
}

void TxpGradesValuesEditForm::IsAbsentLetterChange()
{
    const bool absent = IsAbsentLetter->isChecked();
    GoodReasonEdit->setEnabled(absent);
    // The reason flag is cleared as well as disabled, so that SaveData does not store a reason for
    // a value that is no absence.
    if (!absent) {
        const QSignalBlocker block(GoodReasonEdit);
        GoodReasonEdit->setChecked(false);
    }
    lblAbsentType->setVisible(absent);
    cbAbsentType->setVisible(absent);
}

void TxpGradesValuesEditForm::NewData()
{
    TxpEditForm::NewData();
    ValueInUse = false;
    IsGradeEdit->setChecked(false);
    PositiveEdit->setChecked(false);
    IsAbsentLetter->setChecked(false);
    GoodReasonEdit->setChecked(false);
    // Key 1 is the default type, the same one that LoadData and SaveData fall back to.
    SelectComboByKey(cbAbsentType, 1);
}

void TxpGradesValuesEditForm::LoadData()
{
    TxpEditForm::LoadData();
    auto field = [this](const QString &name) { return xp::rowField(this, name); };
    // A missing field, a null and 0 read as false. Testing for nonzero accepts both the -1 and the
    // 1 that SaveData writes for true.
    auto flag = [&](const QString &name) {
        TField *f = field(name);
        return f && !f->IsNull() && f->AsInteger() != 0;
    };
    const QString value = field(QStringLiteral("Value")) ? field(QStringLiteral("Value"))->AsString() : QString();
    const qint32 key = xp::recordKey(this);
    qint64 used = 0;
    if (TxpDataModule *dm = xpDataModule(); dm && !value.isEmpty()) {
        // Each query yields 0 or 1, so used ends between 0 and 2 and only its being nonzero
        // matters. Suppose the value is 5 and the cells hold just 5-. They match %5%, but if 5- is
        // itself a listed value, the inner NOT EXISTS drops them and 5 counts as unused.
        for (const char *table : {"qdm_sh_grades", "term_grades"}) {
            QVariant v;
            dm->GetValueFromSQL(v, xp::format(QString::fromUtf8(GradesValueUseSQL),
                                              {QString::fromLatin1(table), SqlStringLiteral(gradesLikeContaining(value)),
                                               key, SqlStringLiteral(value)}));
            used += xp::varToInt64(v);
        }
    }
    ValueInUse = used != 0;
    edtValue->SetReadOnly(ValueInUse);
    IsGradeEdit->setChecked(flag(QStringLiteral("IsGrade")));
    IsAbsentLetter->setChecked(flag(QStringLiteral("absent_sign")));
    GoodReasonEdit->setChecked(flag(QStringLiteral("good_reason")));
    QVariant positive;
    // This flag comes from a query that casts it to an integer and turns null into 0. A record
    // without a positive key skips the query and reads as not positive.
    if (TxpDataModule *dm = xpDataModule(); dm && key > 0)
        dm->GetValueFromSQL(positive, xp::format(QStringLiteral("SELECT coalesce(positive_grade, false)::integer FROM "
                                                                "schedule_grades_values WHERE ValID = %d"),
                                                 {key}));
    PositiveEdit->setChecked(xp::varToInt64(positive) != 0);
    TField *atid = field(QStringLiteral("atid"));
    if (!atid || atid->IsNull() || !SelectComboByKey(cbAbsentType, atid->AsInteger()))
        SelectComboByKey(cbAbsentType, 1);
    // Set directly because before the form is shown the toggles above change no enabled state.
    GoodReasonEdit->setEnabled(IsAbsentLetter->isChecked());
}

bool TxpGradesValuesEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const QString value = edtValue->currentText();
    if (xp::isBlank(value, true))
        return xp::refuseCheck(edtValue, QStringLiteral("Заполните поле \"Значение\"."), xp::TRefBookBox::Information);
    QVariant count;
    // The record's own ValID is left out, so an unchanged value passes. Case is ignored: with a
    // stored in another row, A is refused.
    xpDataModule()->GetValueFromSQL(
        count, xp::format(QStringLiteral("SELECT count(*) FROM schedule_grades_values WHERE ValID <> %d AND "
                                         "lower(Value) = lower(%s)"),
                          {xp::recordKey(this), SqlStringLiteral(value)}));
    if (xp::varToInt64(count) != 0)
        return xp::refuseCheck(edtValue, QStringLiteral("Значение \"") + value + QStringLiteral("\" уже введено."),
                               xp::TRefBookBox::Information);
    return true;
}

void TxpGradesValuesEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active()) {
        if (!xp::rowEditing(this))
            Table->Edit();
        const bool absent = IsAbsentLetter->isChecked();
        // The columns differ in how they hold true: -1 in absent_sign and IsGrade, 1 in
        // good_reason, and a boolean in positive_grade.
        xp::setRowField(this, "absent_sign", qint32(absent ? -1 : 0));
        xp::setRowField(this, "IsGrade", qint32(IsGradeEdit->isChecked() ? -1 : 0));
        xp::setRowField(this, "positive_grade", PositiveEdit->isChecked());
        xp::setRowField(this, "good_reason", qint32(GoodReasonEdit->isChecked() ? 1 : 0));
        // Without an absence the type is written as null, whatever the hidden combo box still has
        // selected.
        xp::setRowField(this, "atid", absent ? QVariant(qint32(GetSelectedKey(cbAbsentType, 1))) : QVariant());
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
