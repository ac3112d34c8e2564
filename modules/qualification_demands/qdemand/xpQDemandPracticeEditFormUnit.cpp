/*
 * Edits one practice row, turning a length in weeks and days into a volume in credits or hours,
 * depending on the LEVEL parameter. FWeeks carries the length between the controls and the row,
 * and edtWeeksChange derives the volume from it once m_loading is cleared by NewData or LoadData.
 * The user may still overwrite the volume, and SaveData works out both volume fields from the
 * number shown. Empty values noted during the save are set to null in TableAfterPost, once the row
 * has been posted.
 */
#include "xpQDemandPracticeEditFormUnit.h"

#include "Field.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpQualifDemantTimeEditFormUnit.h"
#include "xpUtilUnit.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

TxpQDemandPracticeEditForm::TxpQDemandPracticeEditForm(QObject *Owner)
    : TxpQDemandItemEditForm(Owner, QStringLiteral("tmp_q_pract"), QStringLiteral("q_practice_id"))
{
    setObjectName(QStringLiteral("xpQDemandPracticeEditForm"));
    setWindowTitle(QStringLiteral("Практика"));
    // Both combos are drop-down lists, so a value can be picked but not typed.
    auto combo = [this](const char *Name) {
        auto *c = new TcxComboBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        return c;
    };
    cxCBxPracticeType = combo("cxCBxPracticeType");
    addRow(label("cxLabel5", QStringLiteral("Вид практики")), cxCBxPracticeType);
    addRow(label("cxLabel2", QStringLiteral("Дисциплина")), qdmBtDiscipline);
    cxCbxTermsEdYears = combo("cxCbxTermsEdYears");
    addRow(label("cxLabel3", QStringLiteral("Семестр")), cxCbxTermsEdYears);
    edtWeeks = new QSpinBox(ClientPanel);
    edtWeeks->setObjectName(QStringLiteral("edtWeeks"));
    edtWeeks->setRange(0, 9999);
    addRow(label("cxLabel4", QStringLiteral("Продолжительность (нед.)")), edtWeeks);
    edtDays = new QSpinBox(ClientPanel);
    edtDays->setObjectName(QStringLiteral("edtDays"));
    // A day counts as a sixth of a week in edtWeeksChange, so 6 days weigh the same as one more
    // week.
    edtDays->setRange(0, 6);
    addRow(label("cxLabel6", QStringLiteral("Продолжительность (дней)")), edtDays);
    {
        auto *w = new QWidget(ClientPanel);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        cxDBEdtStudyPlace = new QLineEdit(w);
        cxDBEdtStudyPlace->setObjectName(QStringLiteral("cxDBEdtStudyPlace"));
        SpeedButton1 = new QToolButton(w);
        SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
        SpeedButton1->setText(QStringLiteral("..."));
        h->addWidget(cxDBEdtStudyPlace, 1);
        h->addWidget(SpeedButton1);
        addRow(label("cxLabel7", QStringLiteral("Место проведения")), w);
    }
    edtDuration = volumeEdit("edtDuration", 99999.99);
    cxLabel1 = label("cxLabel1", QStringLiteral("Трудоемкость (часов)"));
    addRow(cxLabel1, edtDuration);
    // The length depends on both boxes, so either one runs the same handler, which reads them
    // together.
    for (QSpinBox *s : {edtWeeks, edtDays})
        connect(s, &QSpinBox::valueChanged, this,
                [this] { Guard(QStringLiteral("edtWeeksChange"), [this] { edtWeeksChange(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("SpeedButton1Click"), [this] { SpeedButton1Click(); }); });
    // The nulls are written after the post because they address the row in tmp_q_pract by its key.
    Table->AfterPost = [this](TBufDataset &) { Guard(QStringLiteral("TableAfterPost"), [this] { TableAfterPost(); }); };
    resize(560, 300);
    FinishCreate();
}

void TxpQDemandPracticeEditForm::FormCreate()
{
    TxpQDemandItemEditForm::FormCreate();
    TxpDataModule &dm = dataModule();
    dm.FillComboFromSQL(cxCBxPracticeType, QStringLiteral("select id, name from qdm_nir order by name"), false, false);
    dm.FillComboFromSQL(cxCbxTermsEdYears, QStringLiteral("select tlid, name from termslist order by sorting"), false, false);
    // Nothing is chosen to begin with, so the index checks in ValidateItem catch a kind or term
    // the user never picked.
    cxCBxPracticeType->setCurrentIndex(-1);
    cxCbxTermsEdYears->setCurrentIndex(-1);
    // Keeps edtWeeksChange quiet until NewData or LoadData has finished, so that filling the
    // controls does not write volume fields.
    m_loading = true;
}

void TxpQDemandPracticeEditForm::NewData()
{
    TxpQDemandItemEditForm::NewData();
    // From here the user's changes of weeks and days calculate the volume.
    m_loading = false;
}

void TxpQDemandPracticeEditForm::LoadData()
{
    // Weeks and days are set one after the other below. Without the flag, the first of them would
    // run edtWeeksChange with the other box still at its old value, replacing FWeeks and the row's
    // volume fields.
    m_loading = true;
    TxpQDemandItemEditForm::LoadData();
    const bool credits = getParam(QStringLiteral("LEVEL")) == 2;
    // A stored key that is not in the list clears the choice, so the user has to pick again before
    // ValidateItem passes.
    if (!SelectComboByKey(cxCBxPracticeType, xp::varToInt64(fieldValue(QStringLiteral("practice_type")))))
        cxCBxPracticeType->setCurrentIndex(-1);
    if (!SelectComboByKey(cxCbxTermsEdYears, xp::varToInt64(fieldValue(QStringLiteral("tlid")))))
        cxCbxTermsEdYears->setCurrentIndex(-1);
    // The stored number itself is kept, not one rebuilt from the boxes, so saving without touching
    // the length writes the same value back. A null reads as 0 and leaves both boxes alone.
    FWeeks = fieldValue(QStringLiteral("weeks_duration")).toDouble();
    if (FWeeks != 0) {
        const TxpBudgetDuration d = TxpBudgetDuration::FromValue(FWeeks);
        edtWeeks->setValue(d.Weeks);
        edtDays->setValue(d.Days);
    }
    cxDBEdtStudyPlace->setText(fieldValue(QStringLiteral("study_place")).toString());
    // The same control shows credits at LEVEL 2 and hours otherwise. SaveData must make the same
    // choice to read the number back correctly.
    edtDuration->setValue(fieldValue(credits ? QStringLiteral("laborcontent") : QStringLiteral("hours")).toDouble());
    m_loading = false;
}

void TxpQDemandPracticeEditForm::FormShow()
{
    TxpQDemandItemEditForm::FormShow();
    cxLabel1->setText(getParam(QStringLiteral("LEVEL")) == 2 ? QStringLiteral("Трудоемкость (ЗЕ)")
                                                             : QStringLiteral("Трудоемкость (часов)"));
}

QString TxpQDemandPracticeEditForm::DisciplineFilter()
{
    // Without an allowed list the choice falls back to the disciplines in tmp_q_dd3 and tmp_q_dd2.
    // Both forms yield a complete condition, so the text added below can start with "and".
    const QString allowed = IntegerList(textParam(QStringLiteral("AllowedCIDs")));
    QString filter = !allowed.isEmpty() ? QStringLiteral("cid in (") + allowed + QStringLiteral(")")
                                        : QStringLiteral("cid in (select cid from tmp_q_dd3 union select cid from tmp_q_dd2)");
    // Only disciplines of a block of practices.
    return filter + QStringLiteral(" and cid in (select cid from courses c ")
           + QStringLiteral("  join discipline_groups dg on dg.dis_group_id=c.dis_group_id ")
           + QStringLiteral("  join discipline_cycles dc on dc.dis_cycle_id=dg.dis_cycle_id ")
           + QStringLiteral("  join discipline_blocks b on b.id=dc.block ") + QStringLiteral(" where b.block_type=1 ) ");
}

void TxpQDemandPracticeEditForm::edtWeeksChange()
{
    if (m_loading)
        return;
    // Dividing by 6.0 avoids integer division: 2 weeks and 3 days give 2.5, where 3 / 6 would give
    // 0 and lose the days.
    FWeeks = edtDays->value() / 6.0 + edtWeeks->value();
    // The exact comparison works because two zero boxes give exactly 0. An empty length clears the
    // shown volume and sets both volume fields to null instead of 0.
    if (FWeeks == 0) {
        edtDuration->setValue(0);
        setField(QStringLiteral("laborcontent"), QVariant());
        setField(QStringLiteral("hours"), QVariant());
        return;
    }
    if (getParam(QStringLiteral("LEVEL")) == 2) {
        // 2.5 weeks give 3.75 credits and, at 54 hours a week, 135 hours, which agrees with 36
        // hours per credit.
        edtDuration->setValue(FWeeks * 1.5);
        setField(QStringLiteral("hours"), qint32(std::nearbyint(FWeeks * 54)));
    } else {
        // A week is 36 hours when fgoslevel is 5 and 54 otherwise, so 2.5 weeks make 90 or 135
        // hours. One day is then 6 or 9 hours, so the rounding only removes the error of a
        // fraction such as 1/6.
        const double hours = std::nearbyint(FWeeks * (getParam(QStringLiteral("fgoslevel")) == 5 ? 36 : 54));
        edtDuration->setValue(hours);
        setField(QStringLiteral("hours"), qint32(hours));
    }
    setField(QStringLiteral("laborcontent"), FWeeks * 1.5);
}

void TxpQDemandPracticeEditForm::SpeedButton1Click()
{
    QString result;
    if (!SelectValuesWithAccess(QStringLiteral("SELECT tfobid, title AS \"База объекта УМБ\" FROM "
                                               "training_facilites_object_bases ORDER BY title"),
                                QStringLiteral("training_facilites_object_bases"), QStringLiteral("tfobid"), this, QVariant(),
                                result, QString(), QStringLiteral("Базы объектов УМБ"), false, true, 0, QString(), QString(),
                                QString(), QString()))
        return;
    // Stops on an empty list, since "IN ()" is not valid SQL. Cancelling the picker has already
    // returned above.
    const QString ids = IntegerList(result);
    if (ids.isEmpty())
        return;
    // The chosen titles are added to what the field already holds, separated by a comma, so text
    // typed by hand survives. The row gets the result in SaveData.
    QString place = cxDBEdtStudyPlace->text();
    if (!place.isEmpty())
        place += QStringLiteral(", ");
    place += xp::sqlText(xp::format(QStringLiteral("SELECT STRING_AGG(title, ', ' ORDER BY title) FROM "
                                                   "training_facilites_object_bases WHERE tfobid IN (%s)"),
                                    {ids}));
    cxDBEdtStudyPlace->setText(place);
}

bool TxpQDemandPracticeEditForm::ValidateItem()
{
    // The checks follow the order of the controls on the form and stop at the first failure, so
    // the user sees one message at a time.
    if (cxCBxPracticeType->currentIndex() < 0)
        return refuse(cxCBxPracticeType, QStringLiteral("Укажите вид практики."));
    if (qdmBtDiscipline->KeyValue() == 0)
        return refuse(qdmBtDiscipline, QStringLiteral("Укажите дисциплину."));
    if (cxCbxTermsEdYears->currentIndex() < 0)
        return refuse(cxCbxTermsEdYears, QStringLiteral("Укажите семестр."));
    // Tests the combined length, so a single day with zero weeks is enough.
    if (FWeeks <= 0)
        return refuse(edtWeeks, QStringLiteral("Продолжительность (недель, дней) должна быть больше нуля."));
    if (edtDuration->value() <= 0)
        return refuse(edtDuration, xp::format(QStringLiteral("Трудоемкость (%s) должна быть больше нуля."),
                                              {getParam(QStringLiteral("LEVEL")) == 2 ? QStringLiteral("З.Е.")
                                                                                      : QStringLiteral("часов")}));
    return true;
}

void TxpQDemandPracticeEditForm::SaveData()
{
    // Cleared on every save, because m_nullWeeks is only ever raised below and would otherwise
    // keep its value from an earlier save of the same form.
    m_nullWeeks = false;
    m_nullPlace = false;
    writeKeyAndCourse();
    setField(QStringLiteral("practice_type"), qint32(GetSelectedKey(cxCBxPracticeType, 0)));
    setField(QStringLiteral("tlid"), qint32(GetSelectedKey(cxCbxTermsEdYears, 0)));
    if (FWeeks != 0) {
        setField(QStringLiteral("weeks_duration"), FWeeks);
    } else {
        setField(QStringLiteral("weeks_duration"), QVariant());
        m_nullWeeks = true;
    }
    setField(QStringLiteral("study_place"), cxDBEdtStudyPlace->text());
    m_nullPlace = cxDBEdtStudyPlace->text().isEmpty();
    // Both volume fields are written again from this number, so a volume typed by hand replaces
    // what edtWeeksChange had put into the row.
    const double volume = edtDuration->value();
    if (getParam(QStringLiteral("LEVEL")) == 2) {
        setField(QStringLiteral("laborcontent"), volume);
        // Hours are rounded up here: 1.01 credits make 36.36 and are stored as 37.
        setField(QStringLiteral("hours"), qint32(std::ceil(volume * 36)));
    } else {
        // Hours are stored whole, but the credits come from the unrounded number: 90 hours give 90
        // / 36 = 2.5.
        setField(QStringLiteral("hours"), qint32(std::nearbyint(volume)));
        setField(QStringLiteral("laborcontent"), volume / 36);
    }
    Accepted = true;
    // Both null flags must be settled before this point, since TableAfterPost reads them when the
    // row is posted.
    TxpQDemandItemEditForm::SaveData();
}

void TxpQDemandPracticeEditForm::TableAfterPost()
{
    const int key = rowKey();
    if (m_nullWeeks)
        SetFieldToNull(QStringLiteral("tmp_q_pract"), QStringLiteral("q_practice_id"), QStringLiteral("weeks_duration"), key);
    if (m_nullPlace)
        SetFieldToNull(QStringLiteral("tmp_q_pract"), QStringLiteral("q_practice_id"), QStringLiteral("study_place"), key);
}
