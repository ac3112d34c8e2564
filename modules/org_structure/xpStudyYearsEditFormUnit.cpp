/*
 * Edits a study year: number, name and school year on one page, and on the other a figure for each
 * level of educational programme. The number and school year are bound to the row, while the name
 * and the grid are not, so LoadData and LoadPrograms fill them and SaveData and SavePrograms write
 * them back. The record and the grid rows are saved in one transaction, the record first because
 * the rows need its key.
 */
#include "xpStudyYearsEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "CalendarBookHelpers.h"
#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QTreeWidget>
#include <QVBoxLayout>

TxpStudyYearsEditForm::TxpStudyYearsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpStudyYearsEditForm::~TxpStudyYearsEditForm() = default;

void TxpStudyYearsEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpStudyYearsEditForm"));
    Table->SetTableName(QStringLiteral("StudyYears"));
    Table->KeyField = QStringLiteral("syid");
    PageControl = xp::addFormPageControl(this);
    tsMain = xp::addFormPage(PageControl, QStringLiteral("tsMain"), QStringLiteral("Главная"));
    tsPrograms = xp::addFormPage(PageControl, QStringLiteral("tsPrograms"), QStringLiteral("Образовательные программы"));

    m_years = std::make_unique<xp::TRefBookLookup>(this, QStringLiteral("SELECT xp_key, name FROM school_year ORDER BY begdate;"));
    xp::TRefBookEditors e(this, tsMain);
    edtNumber = e.Text(QStringLiteral("edtNumber"), QStringLiteral("Номер"), QStringLiteral("number"), 50);
    edtName = e.PlainText(QStringLiteral("edtName"), QStringLiteral("Название"), 500);
    lcbSchoolYear = e.Lookup(QStringLiteral("lcbSchoolYear"), QStringLiteral("Учебный год"), QStringLiteral("school_year"),
                             *m_years, QStringLiteral("xp_key"), QStringLiteral("name"));
    // The name box is bound to no field, so the form has to be marked by hand. textEdited fires
    // for typing but not for setText, so loading a record does not mark it as changed.
    connect(edtName, &QLineEdit::textEdited, this, [this] { MarkModified(); });

    auto *programs = new QVBoxLayout(tsPrograms);
    Grid = xp::calendar::makeList(tsPrograms, QStringLiteral("Grid"),
                                  {QStringLiteral("Уровень образовательной программы"),
                                   QStringLiteral("Кандидатов в группе"), QStringLiteral("ps_id")});
    // The hidden column carries ps_id; SavePrograms reads it back from Qt::UserRole to know which
    // level a row belongs to.
    Grid->setColumnHidden(psidColumn, true);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::SelectedClicked);
    programs->addWidget(Grid);
    connect(Grid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int column) {
        if (column == MaxColumn)
            MarkModified();
    });
}

void TxpStudyYearsEditForm::FormShow()
{
    // The school years are opened before the base shows the form, so that the lookup has its rows
    // by then.
    m_years->Open();
    TxpEditForm::FormShow();
}

void TxpStudyYearsEditForm::NewData()
{
    TxpEditForm::NewData();
    edtName->setText(QString());
    Grid->setEnabled(!ReadOnly);
    LoadPrograms();
}

void TxpStudyYearsEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *name = xp::rowField(this, QStringLiteral("name"));
    edtName->setText(name ? name->AsString() : QString());
    Grid->setEnabled(!ReadOnly);
    LoadPrograms();
}

void TxpStudyYearsEditForm::LoadPrograms()
{
    // itemChanged also fires when code sets a cell. Without the blocker, filling MaxColumn would
    // mark a freshly loaded form as modified.
    const QSignalBlocker quiet(Grid);
    Grid->clear();
    // A new record uses key 0, so the same query serves it and lists the levels without stored
    // figures.
    const QString key = QString::number(IsNewRecord() ? 0 : xp::varToInt64(ID));
    // The year is tested in the join condition, not in a WHERE clause, so a level with no row for
    // this year still appears, with a null maxcol shown as 0.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT ps.ps_id, ps.name, s.maxcol FROM preparation_structure ps LEFT JOIN studyyears2ps s "
                                  "ON s.ps_id = ps.ps_id AND s.syid = %s ORDER BY ps.name"),
                   {key}));
    for (q->First(); !q->Eof(); q->Next()) {
        auto *row = new QTreeWidgetItem(Grid);
        row->setText(eduprogramcolumn, q->FieldByName(u"name")->AsString());
        TField *max = q->FieldByName(u"maxcol");
        row->setText(MaxColumn, QString::number(max->IsNull() ? 0 : max->AsLargeInt()));
        row->setData(psidColumn, Qt::UserRole, q->FieldByName(u"ps_id")->AsLargeInt());
        row->setText(psidColumn, q->FieldByName(u"ps_id")->AsString());
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
}

bool TxpStudyYearsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtNumber->Text(), false))
        return xp::refuseCheck(edtNumber, QStringLiteral("Укажите номер."));
    if (xp::isBlank(edtName->text(), false))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    TField *year = xp::rowField(this, QStringLiteral("school_year"));
    // A missing field, a null and a key of 0 or below all count as no school year chosen.
    if (!year || year->IsNull() || year->AsLargeInt() <= 0)
        return xp::refuseCheck(lcbSchoolYear, QStringLiteral("Укажите учебный год."));
    return true;
}

void TxpStudyYearsEditForm::SaveData()
{
    if (Table->Active() && !Table->ReadOnly) {
        // A field can be set only while the row is in an edit state, and the name may be the only
        // thing changed, so editing is started here if needed. This must precede the base save,
        // which writes the row.
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"name")->SetAsString(edtName->text());
    }
    Accepted = true;
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        TxpEditForm::SaveData();
        if (!Table->ReadOnly)
            SavePrograms(xp::varToInt64(ID));
    });
}

// Each level is written on its own: a failure leaves the rows before it.
void TxpStudyYearsEditForm::SavePrograms(qint64 Key)
{
    TxpDataModule &dm = *xpDataModule();
    // The list starts with -1 so that NOT IN never receives an empty list, which would be a syntax
    // error.
    QString kept = QStringLiteral("-1");
    for (int i = 0; i < Grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = Grid->topLevelItem(i);
        const QString value = row->text(MaxColumn).trimmed();
        // A blank cell keeps its level out of the list, so the DELETE at the end removes its
        // stored row. A 0 is different: it is saved as a row with maxcol 0, even if the level had
        // none before.
        if (value.isEmpty())
            continue;
        const qint64 level = row->data(psidColumn, Qt::UserRole).toLongLong();
        bool number = false;
        qint64 max = value.toLongLong(&number);
        // Text that is not a whole number is stored as 0: "25" gives 25, "abc" gives 0.
        if (!number)
            max = 0;
        // The pair works whether or not the row exists. With key 7, level 3 and value 25, a
        // missing row is inserted with 25 and then updated to the same value; if a row holds 10,
        // the INSERT adds nothing and the UPDATE sets 25.
        TxpTransaction::RunBatch(
            dm, {xp::format(QStringLiteral("INSERT INTO studyyears2ps (syid, ps_id, maxcol) SELECT %0:d, %1:d, %2:d WHERE NOT "
                                           "EXISTS (SELECT 1 FROM studyyears2ps WHERE syid = %0:d AND ps_id = %1:d)"),
                            {Key, level, max}),
                 xp::format(QStringLiteral("UPDATE studyyears2ps SET maxcol = %2:d WHERE syid = %0:d AND ps_id = %1:d"),
                            {Key, level, max})});
        kept += QLatin1Char(',') + QString::number(level);
    }
    // Removes this year's rows for levels that were not kept. With levels 3 and 5 filled in, the
    // list is "-1,3,5"; with all cells blank it is just "-1", and the stored levels of the year
    // go.
    dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM studyyears2ps WHERE syid = %d AND ps_id NOT IN (%s);"), {Key, kept}));
}
