/*
 * Edits a final attestation row of tmp_q_att together with its list of disciplines, each with
 * weeks, days and a volume in credits or hours. Grid cells show text but carry the number used for
 * sums and storage as user data. With disciplines present the totals are their sums and cannot be
 * typed; without them the user enters the totals. Saving checks the volume, writes the plain
 * fields through the dataset, and after the post stores the disciplines as parallel arrays with a
 * separate update. The LEVEL parameter picks the unit throughout, so loading, editing and saving
 * must agree on it.
 */
#include "xpQDemandAttEditFormUnit.h"

#include "Field.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpQualifDemantTimeEditFormUnit.h"
#include "xpUtilUnit.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include <cmath>

namespace {

// The integer of a cell or edit; false when the text is none.
bool attInteger(const QString &Text, int &Value)
{
    bool ok = false;
    // A failed conversion leaves Value at 0, which the save methods rely on when they ignore the
    // result.
    Value = Text.trimmed().toInt(&ok);
    return ok;
}

QString attNumberText(double Value)
{
    QString t = QString::number(Value, 'f', 2);
    // Zeros are cut only while a point remains: 1.50 gives "1.5", and 10.00 gives "10", keeping
    // the zero of the whole part.
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
        t.chop(1);
    return t;
}

} // namespace

TxpQDemandAttEditForm::TxpQDemandAttEditForm(QObject *Owner)
    : TxpQDemandItemEditForm(Owner, QStringLiteral("tmp_q_att"), QStringLiteral("q_attestat_id"))
{
    setObjectName(QStringLiteral("xpQDemandAttEditForm"));
    setWindowTitle(QStringLiteral("Государственная аттестация"));
    // This dialog takes its disciplines from the table below, so the inherited single picker is
    // not used.
    qdmBtDiscipline->hide();
    auto combo = [this](const char *Name) {
        auto *c = new TcxComboBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        return c;
    };
    cxDBLookupAttestatType = combo("cxDBLookupAttestatType");
    addRow(label("cxLabel2", QStringLiteral("Вид гос. аттестации")), cxDBLookupAttestatType);
    cxDBLookupTermsList = combo("cxDBLookupTermsList");
    addRow(label("cxLabel3", QStringLiteral("Время проведения")), cxDBLookupTermsList);
    cxDBMemoAttDemands = new QPlainTextEdit(ClientPanel);
    cxDBMemoAttDemands->setObjectName(QStringLiteral("cxDBMemoAttDemands"));
    cxDBMemoAttDemands->setMaximumHeight(70);
    addRow(label("cxLabel4", QStringLiteral("Требования")), cxDBMemoAttDemands);
    {
        auto *w = new QWidget(ClientPanel);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edtWeeks = new QLineEdit(QStringLiteral("0"), w);
        edtWeeks->setObjectName(QStringLiteral("edtWeeks"));
        // The limits allow 0 to 99 weeks and a single digit of days. Days may exceed 5, so
        // calculations count weeks * 6 + days rather than treating the two edits as normalized.
        edtWeeks->setMaxLength(2);
        edtDays = new QLineEdit(QStringLiteral("0"), w);
        edtDays->setObjectName(QStringLiteral("edtDays"));
        edtDays->setMaxLength(1);
        // Digits only (backspace passes the validator).
        for (QLineEdit *e : {edtWeeks, edtDays})
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
        h->addWidget(edtWeeks);
        h->addWidget(new QLabel(QStringLiteral("нед."), w));
        h->addWidget(edtDays);
        h->addWidget(new QLabel(QStringLiteral("дн."), w));
        h->addStretch(1);
        addRow(label("cxLabel5", QStringLiteral("Продолжительность")), w);
    }
    // The edit holds more than the maximum: the sums of the disciplines
    // are shown as they are and the save refuses a volume above it.
    edtDuration = volumeEdit("edtDuration", 99999.99);
    cxLabel1 = label("cxLabel1", QStringLiteral("Трудоемкость (ЗЕ)"));
    addRow(cxLabel1, edtDuration);
    AttDisciplinesListBox = new QTableWidget(0, 4, ClientPanel);
    AttDisciplinesListBox->setObjectName(QStringLiteral("AttDisciplinesListBox"));
    AttDisciplinesListBox->setHorizontalHeaderLabels(
        {QStringLiteral("Дисциплина"), QStringLiteral("Недели"), QStringLiteral("Дни"), QStringLiteral("З.Е.")});
    AttDisciplinesListBox->setColumnWidth(0, 300);
    AttDisciplinesListBox->verticalHeader()->hide();
    addRow(label("cxLabel6", QStringLiteral("Итоговая государственная аттестация по дисциплинам")), AttDisciplinesListBox);
    {
        auto *w = new QWidget(ClientPanel);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        AddDisciplBt = new QPushButton(QStringLiteral("Добавить"), w);
        AddDisciplBt->setObjectName(QStringLiteral("AddDisciplBt"));
        AddDisciplBt->setAutoDefault(false);
        DeleteDisciplBt = new QPushButton(QStringLiteral("Удалить"), w);
        DeleteDisciplBt->setObjectName(QStringLiteral("DeleteDisciplBt"));
        DeleteDisciplBt->setAutoDefault(false);
        h->addWidget(AddDisciplBt);
        h->addWidget(DeleteDisciplBt);
        h->addStretch(1);
        addRow(nullptr, w);
    }
    connect(AddDisciplBt, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AddDisciplBtClick"), [this] { AddDisciplBtClick(); }); });
    connect(DeleteDisciplBt, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteDisciplBtClick"), [this] { DeleteDisciplBtClick(); }); });
    // cellChanged also fires when code writes a cell; m_filling lets only the user's edits
    // through, or the handler would call itself through setCell.
    connect(AttDisciplinesListBox, &QTableWidget::cellChanged, this, [this](int Row, int Column) {
        if (!m_filling)
            Guard(QStringLiteral("AttDisciplinesListBoxEditingDone"), [=, this] { AttDisciplinesListBoxEditingDone(Row, Column); });
    });
    for (QLineEdit *e : {edtWeeks, edtDays})
        connect(e, &QLineEdit::editingFinished, this,
                [this] { Guard(QStringLiteral("edtWeeksEditingDone"), [this] { edtWeeksEditingDone(); }); });
    // The arrays are written after the post because their update finds the row by its key, which a
    // new row does not have in the table before then.
    Table->AfterPost = [this](TBufDataset &) { Guard(QStringLiteral("TableAfterPost"), [this] { TableAfterPost(); }); };
    resize(640, 520);
    FinishCreate();
}

bool TxpQDemandAttEditForm::credits() const
{
    // LEVEL 2 means the volume is counted in credits; with other values it is counted in hours.
    return getParam(QStringLiteral("LEVEL")) == 2;
}

double TxpQDemandAttEditForm::VolumeMaximum() const
{
    // Both limits are the same amount at 36 hours per credit: 15 * 36 = 540.
    return credits() ? 15 : 540;
}

void TxpQDemandAttEditForm::FormCreate()
{
    TxpQDemandItemEditForm::FormCreate();
    TxpDataModule &dm = dataModule();
    dm.FillComboFromSQL(cxDBLookupAttestatType, QStringLiteral("select id, name from qdm_finalcert order by name"), false, false);
    dm.FillComboFromSQL(cxDBLookupTermsList, QStringLiteral("select tlid, name from termslist order by sorting;"), false, false);
    // Nothing is preselected, so ValidateItem can tell that the user has not chosen yet.
    cxDBLookupAttestatType->setCurrentIndex(-1);
    cxDBLookupTermsList->setCurrentIndex(-1);
}

void TxpQDemandAttEditForm::FormShow()
{
    TxpQDemandItemEditForm::FormShow();
    const bool ze = credits();
    // The captions given in the constructor are provisional; the unit is settled here from LEVEL.
    cxLabel1->setText(ze ? QStringLiteral("Трудоемкость (ЗЕ)") : QStringLiteral("Трудоемкость (часов)"));
    AttDisciplinesListBox->setHorizontalHeaderItem(3, new QTableWidgetItem(ze ? QStringLiteral("З.Е.") : QStringLiteral("Часы")));
    edtDuration->setDecimals(2);
}

void TxpQDemandAttEditForm::NewData()
{
    TxpQDemandItemEditForm::NewData();
    updateTotalsState();
}

void TxpQDemandAttEditForm::LoadData()
{
    TxpQDemandItemEditForm::LoadData();
    // A key that the list does not contain clears the selection, so the user has to choose again
    // before saving.
    if (!SelectComboByKey(cxDBLookupAttestatType, xp::varToInt64(fieldValue(QStringLiteral("attestat_type_id")))))
        cxDBLookupAttestatType->setCurrentIndex(-1);
    if (!SelectComboByKey(cxDBLookupTermsList, xp::varToInt64(fieldValue(QStringLiteral("tlid")))))
        cxDBLookupTermsList->setCurrentIndex(-1);
    cxDBMemoAttDemands->setPlainText(fieldValue(QStringLiteral("q_att_demands")).toString());
    loadGrid();
    const TxpBudgetDuration d = TxpBudgetDuration::FromValue(fieldValue(QStringLiteral("weeks")).toDouble());
    // setText does not raise editingFinished, so the stored volume loaded below is not replaced by
    // one computed from the duration.
    edtWeeks->setText(QString::number(d.Weeks));
    edtDays->setText(QString::number(d.Days));
    edtDuration->setValue(fieldValue(credits() ? QStringLiteral("laborcontent") : QStringLiteral("hours")).toDouble());
    // This has to follow loadGrid, since the row count decides whether the totals can be typed.
    updateTotalsState();
}

// Writes a cell's shown text and its attached number together; later sums and the save read the
// number, not the text. The number is the course key in column 0, weeks in 1, days in 2 and
// thousandths of the volume unit in 3.
void TxpQDemandAttEditForm::setCell(int Row, int Column, const QString &Text, qint64 Attached)
{
    // The previous flag is restored rather than cleared, so a call made while filling is already
    // on does not switch it off early.
    const bool filling = m_filling;
    m_filling = true;
    auto *item = AttDisciplinesListBox->item(Row, Column);
    if (!item) {
        item = new QTableWidgetItem;
        AttDisciplinesListBox->setItem(Row, Column, item);
    }
    item->setText(Text);
    item->setData(Qt::UserRole, QVariant(Attached));
    // The title identifies the course by its attached key, so the user may not edit it.
    if (Column == 0)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    m_filling = filling;
}

int TxpQDemandAttEditForm::attached(int Row, int Column) const
{
    const QTableWidgetItem *item = AttDisciplinesListBox->item(Row, Column);
    // A cell without an item counts as 0.
    return item ? int(item->data(Qt::UserRole).toLongLong()) : 0;
}

void TxpQDemandAttEditForm::appendRow(qint32 Cid, const QString &Title, int Weeks, int Days, const QString &Volume,
                                      qint64 Stored)
{
    // insertRow creates no items; setCell makes them. Volume is the text to show and Stored the
    // same volume in thousandths, so the caller has to keep the two in step.
    const int row = AttDisciplinesListBox->rowCount();
    AttDisciplinesListBox->insertRow(row);
    setCell(row, 0, Title, Cid);
    setCell(row, 1, QString::number(Weeks), Weeks);
    setCell(row, 2, QString::number(Days), Days);
    setCell(row, 3, Volume, Stored);
}

void TxpQDemandAttEditForm::loadGrid()
{
    // Old rows are removed before the early return, so a record without disciplines shows an empty
    // grid.
    AttDisciplinesListBox->setRowCount(0);
    const qint32 id = qint32(xp::varToInt64(ID));
    if (xp::sqlInt(xp::format(QStringLiteral("select array_length(att_disciplines,1) from tmp_q_att where q_attestat_id=%d"),
                              {id}))
        <= 0)
        return;
    // unnest pairs the arrays by position and pads a missing or shorter one with nulls, which
    // coalesce turns into 0. That matters because TableAfterPost leaves the volume array of the
    // other unit null.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select u.cid, c.title, coalesce(u.w, 0) as w, coalesce(u.l, 0) as l, coalesce(u.h, 0) as h \r\n"
                       "from tmp_q_att a cross join lateral unnest(a.att_disciplines, a.dis_weeks, a.dis_labour, a.dis_hours) \r\n"
                       "  as u(cid, w, l, h) \r\n"
                       "  join courses c on c.cid = u.cid \r\n"
                       "where a.q_attestat_id = %d order by c.title"),
        {id}));
    const bool ze = credits();
    for (q->First(); !q->Eof(); q->Next()) {
        // Weeks are stored in thousandths: 2500 becomes 2.5 before it is split into weeks and
        // days.
        const TxpBudgetDuration d = TxpBudgetDuration::FromValue(q->FieldByName(u"w")->AsInteger() / 1000.0);
        const qint64 stored = ze ? q->FieldByName(u"l")->AsInteger() : q->FieldByName(u"h")->AsInteger();
        // Stored credits of 1500 are shown as "1.5" and stored hours of 54000 as "54"; the
        // attached number keeps the thousandths.
        appendRow(q->FieldByName(u"cid")->AsInteger(), q->FieldByName(u"title")->AsString(), d.Weeks, d.Days,
                  ze ? attNumberText(stored / 1000.0) : QString::number(stored / 1000), stored);
    }
}

void TxpQDemandAttEditForm::updateTotalsState()
{
    // As soon as one discipline exists the totals are derived from the rows, so typing them is
    // blocked.
    const bool free = AttDisciplinesListBox->rowCount() == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{edtWeeks, edtDays, edtDuration})
        w->setEnabled(free);
}

void TxpQDemandAttEditForm::recomputeTotals()
{
    qint64 weeks = 0, days = 0, volume = 0;
    for (int r = 0; r < AttDisciplinesListBox->rowCount(); ++r) {
        weeks += attached(r, 1);
        days += attached(r, 2);
        volume += attached(r, 3);
    }
    // A week has 6 days here, and surplus days are carried over: 1 week 4 days plus 2 weeks 5 days
    // is 27 days, shown as 4 weeks 3 days.
    const qint64 all = weeks * 6 + days;
    edtWeeks->setText(QString::number(all / 6));
    edtDays->setText(QString::number(all % 6));
    // The attached volumes are thousandths, so 1500 + 2250 is shown as 3.75. Without rows all
    // three totals become 0.
    edtDuration->setValue(volume / 1000.0);
}

void TxpQDemandAttEditForm::AddDisciplBtClick()
{
    // The leading 0 keeps the "not in" list from being empty, which would be a syntax error; the
    // keys already in the grid follow, so a course cannot be added twice.
    QStringList present{QStringLiteral("0")};
    for (int r = 0; r < AttDisciplinesListBox->rowCount(); ++r)
        present << QString::number(attached(r, 0));
    QString result;
    if (!SelectValues(xp::format(QStringLiteral("select c.cid, c.title as \"Дисциплина\", c.course_index as \"Индекс\" from "
                                                "courses c where c.cid not in (%s) and c.cid in (select cid from tmp_q_dd3 "
                                                "union select cid from tmp_q_dd2) order by c.title "),
                                 {present.join(u',')}),
                      QStringLiteral("courses"), QStringLiteral("cid"), this, QVariant(), result, QString(), QString(), false,
                      true, 0, QString(), QString(), QString(), false, false))
        return;
    // The picker's answer goes into the next query as text, so it is reduced to integers first; an
    // empty list stops here instead of producing "in ()".
    const QString ids = IntegerList(result);
    if (ids.isEmpty())
        return;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select cid,title from courses where cid in (%s) order by title;"), {ids}));
    // New rows start with zeros, which ValidateItem refuses. Filling one in runs recomputeTotals,
    // which then replaces totals typed before the first discipline was added.
    for (q->First(); !q->Eof(); q->Next())
        appendRow(q->FieldByName(u"cid")->AsInteger(), q->FieldByName(u"title")->AsString(), 0, 0, QStringLiteral("0"), 0);
    updateTotalsState();
}

void TxpQDemandAttEditForm::DeleteDisciplBtClick()
{
    if (AttDisciplinesListBox->rowCount() == 0)
        return;
    // currentRow is -1 when no cell is current; the first row is removed in that case.
    const int row = qMax(0, AttDisciplinesListBox->currentRow());
    AttDisciplinesListBox->removeRow(row);
    // Removing the last row sets the totals to 0, and the next call makes them editable again.
    recomputeTotals();
    updateTotalsState();
}

void TxpQDemandAttEditForm::AttDisciplinesListBoxEditingDone(int Row, int Column)
{
    if (AttDisciplinesListBox->rowCount() == 0 || Row < 0)
        return;
    auto text = [this, Row](int Column) {
        const QTableWidgetItem *item = AttDisciplinesListBox->item(Row, Column);
        return item ? item->text() : QString();
    };
    // A change of weeks or days recalculates the row's volume and overwrites one typed earlier; a
    // change of the volume leaves weeks and days alone.
    if (Column == 1 || Column == 2) {
        int weeks = 0, days = 0;
        if (!attInteger(text(1), weeks))
            setCell(Row, 1, QStringLiteral("0"), 0), weeks = 0;
        if (!attInteger(text(2), days))
            setCell(Row, 2, QStringLiteral("0"), 0), days = 0;
        double volume;
        QString shown;
        if (credits()) {
            // A week is 1.5 credits and a day a sixth of that: 2 weeks 3 days give 3 + 0.75 =
            // 3.75, attached as 3750.
            volume = days * 1.5 / 6 + weeks * 1.5;
            shown = attNumberText(volume);
        } else {
            // A week is 54 hours and a day 9, so 2 weeks 3 days give 108 + 27 = 135 hours,
            // attached as 135000.
            volume = std::nearbyint(weeks * 54 + days * 54.0 / 6);
            shown = QString::number(qint64(volume));
        }
        setCell(Row, 1, QString::number(weeks), weeks);
        setCell(Row, 2, QString::number(days), days);
        setCell(Row, 3, shown, qint64(std::nearbyint(volume * 1000)));
    } else if (Column == 3) {
        const QString t = text(3).trimmed();
        if (t.isEmpty()) {
            setCell(Row, 3, t, 0);
        } else {
            bool ok = false;
            // A decimal comma is accepted as well as a point: "1,5" is read as 1.5 and attached as
            // 1500. Text that is no number becomes 0.
            double v = QString(t).replace(u',', u'.').toDouble(&ok);
            if (!ok) {
                setCell(Row, 3, QStringLiteral("0"), 0);
            } else {
                // A volume above the limit is cut to it: 20 credits become 15, attached as 15000.
                if (v < 0 || v >= VolumeMaximum())
                    v = VolumeMaximum();
                setCell(Row, 3, attNumberText(v), qint64(std::nearbyint(v * 1000)));
            }
        }
    }
    recomputeTotals();
}

void TxpQDemandAttEditForm::edtWeeksEditingDone()
{
    // Two empty edits mean no duration, so the volume is cleared; a single empty one is filled
    // with 0 below.
    if (edtWeeks->text().isEmpty() && edtDays->text().isEmpty()) {
        edtDuration->setValue(0);
        return;
    }
    int weeks = 0, days = 0;
    if (!attInteger(edtWeeks->text(), weeks))
        edtWeeks->setText(QStringLiteral("0")), weeks = 0;
    if (!attInteger(edtDays->text(), days))
        edtDays->setText(QStringLiteral("0")), days = 0;
    if (credits()) {
        edtDuration->setValue(weeks * 1.5 + days * 1.5 / 6);
    } else {
        // The fgoslevel parameter chooses the hours of a week: 2 weeks 3 days give 72 + 18 = 90
        // hours at 36, or 108 + 27 = 135 at 54.
        const double u = getParam(QStringLiteral("fgoslevel")) == 5 ? 36 : 54;
        edtDuration->setValue(std::nearbyint(weeks * u + days * u / 6));
    }
}

void TxpQDemandAttEditForm::SaveButtonClick()
{
    // These checks run before the base method enters the save guard, so returning from them leaves
    // the button usable.
    const double volume = edtDuration->value();
    const double maximum = VolumeMaximum();
    if (volume <= 0) {
        // With disciplines present the edit is disabled and cannot take the focus; the volume is
        // then corrected in the grid.
        if (edtDuration->isEnabled())
            edtDuration->setFocus();
        ShowInformation(QStringLiteral("Трудоемкость должна быть больше нуля."));
        return;
    }
    if (volume > maximum) {
        ShowInformation(QStringLiteral("Трудоемкость должна быть не больше ") + QString::number(maximum));
        return;
    }
    int weeks = 0, days = 0;
    attInteger(edtWeeks->text(), weeks);
    attInteger(edtDays->text(), days);
    // The duration is compared in days. In credits the message appears above 60 days (11 weeks are
    // 66 days, or 16.5 credits); in hours, at 6 per day, above 90 days.
    const int n = weeks * 6 + days;
    // Information only: the save goes on.
    if (credits() && n * 1.5 / 6 > maximum)
        ShowInformation(QStringLiteral("Максимальное значение трудоемкости - ") + QString::number(maximum)
                        + QStringLiteral(" З.Е."));
    else if (!credits() && n * 6 > maximum)
        ShowInformation(QStringLiteral("Максимальное значение трудоемкости - ") + QString::number(qint64(maximum))
                        + QStringLiteral(" часов"));
    TxpQDemandItemEditForm::SaveButtonClick();
}

bool TxpQDemandAttEditForm::ValidateItem()
{
    if (cxDBLookupAttestatType->currentIndex() < 0)
        return refuse(cxDBLookupAttestatType, QStringLiteral("Вид гос. аттестации."));
    if (cxDBLookupTermsList->currentIndex() < 0)
        return refuse(cxDBLookupTermsList, QStringLiteral("Укажите время проведения."));
    for (int r = 0; r < AttDisciplinesListBox->rowCount(); ++r) {
        auto cell = [this, r](int Column) {
            const QTableWidgetItem *item = AttDisciplinesListBox->item(r, Column);
            return item ? item->text().trimmed() : QString();
        };
        // The shown texts are compared, and only a row with "0" in all three cells is refused; a
        // volume entered without weeks or days is enough to pass.
        if (cell(1) == QLatin1String("0") && cell(2) == QLatin1String("0") && cell(3) == QLatin1String("0"))
            return refuse(AttDisciplinesListBox,
                          xp::format(QStringLiteral("Для дисциплины %s не заполнена трудоёмкость."), {cell(0)}));
    }
    return true;
}

void TxpQDemandAttEditForm::SaveData()
{
    // Remembered before the post, because TableAfterPost uses it to choose between clearing the
    // arrays and writing them.
    m_noRows = AttDisciplinesListBox->rowCount() == 0;
    int weeks = 0, days = 0;
    attInteger(edtWeeks->text(), weeks);
    attInteger(edtDays->text(), days);
    // Days become a fraction of a 6-day week rounded to hundredths: 2 weeks 1 day is stored as
    // 2.17. No duration at all is stored as null rather than 0.
    setField(QStringLiteral("weeks"),
             weeks == 0 && days == 0 ? QVariant() : QVariant(weeks + std::round(days / 6.0 * 100) / 100));
    const double volume = edtDuration->value();
    // Both units are stored whichever was entered, at 36 hours per credit: 3.75 credits give 135
    // hours, and 100 hours give 2.78 credits.
    if (credits()) {
        setField(QStringLiteral("laborcontent"), std::round(volume * 100) / 100);
        setField(QStringLiteral("hours"), qint32(std::nearbyint(volume * 36)));
    } else {
        setField(QStringLiteral("hours"), qint32(std::nearbyint(volume)));
        setField(QStringLiteral("laborcontent"), std::round(volume / 36 * 100) / 100);
    }
    setField(QStringLiteral("attestat_type_id"), qint32(GetSelectedKey(cxDBLookupAttestatType, 0)));
    setField(QStringLiteral("tlid"), qint32(GetSelectedKey(cxDBLookupTermsList, 0)));
    setField(QStringLiteral("q_att_demands"), cxDBMemoAttDemands->toPlainText());
    // The key must be set before the base save, and m_newKey must keep it, since rowKey returns it
    // to TableAfterPost. writeKeyAndCourse is not used because it would also write cid from the
    // hidden picker.
    if (isNewRow()) {
        m_newKey = NewItemKey(Table->TableName(), Table->KeyField);
        setField(Table->KeyField, m_newKey);
    }
    Accepted = true;
    TxpQDemandItemEditForm::SaveData();
}

void TxpQDemandAttEditForm::TableAfterPost()
{
    // A key of 0 means a new row that has not been given one, so there is no row to update.
    const qint32 id = rowKey();
    if (id == 0)
        return;
    // Without disciplines all four arrays are set to null, which removes a list saved earlier.
    if (m_noRows) {
        for (const char *c : {"att_disciplines", "dis_weeks", "dis_labour", "dis_hours"})
            SetFieldToNull(QStringLiteral("tmp_q_att"), QStringLiteral("q_attestat_id"), QString::fromLatin1(c), id);
        return;
    }
    QStringList cids, weeks, volumes;
    // All three lists are filled in the same pass, one entry per row even when it is 0, because
    // loadGrid matches the arrays by position.
    for (int r = 0; r < AttDisciplinesListBox->rowCount(); ++r) {
        cids << QString::number(attached(r, 0));
        const int w = attached(r, 1), d = attached(r, 2);
        // Weeks go in as whole thousandths, so 2 weeks 1 day is 2167; loadGrid divides by 1000
        // again.
        weeks << (w == 0 && d == 0 ? QStringLiteral("0") : QString::number(qint64(std::nearbyint((w + d / 6.0) * 1000))));
        volumes << QString::number(attached(r, 3));
    }
    // The volume goes into the array of the current unit and the other one is set to null, so no
    // values of the other unit remain. Placeholder 0 is the key, although it stands last in the
    // text.
    const QString text = credits()
                             ? QStringLiteral("update tmp_q_att set att_disciplines = '{%1:s}',dis_weeks = '{%2:s}', dis_labour = "
                                              "'{%3:s}', dis_hours = null where q_attestat_id =%0:d; ")
                             : QStringLiteral("update tmp_q_att set att_disciplines = '{%1:s}',dis_weeks = '{%2:s}', dis_hours = "
                                              "'{%3:s}', dis_labour = null where q_attestat_id =%0:d; ");
    dataModule().ExecuteSQL(xp::format(text, {id, cids.join(u','), weeks.join(u','), volumes.join(u',')}));
}
