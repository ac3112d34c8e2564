// The variant picker of the weekly editor's "Сохранить как...".

#include "xpqdmLookupScheduleVarIDFormUnit.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

// Offers the timetable variants of a school year as the target of a save.
// ShowScheduleVariantPicker sets the table, mode and Filter first, because ListSQL and
// OpenRecordForm work from them, then shows the form modally and turns the outcome into a
// SaveTarget. Adding and editing both go through OpenRecordForm, and the list is read again after
// a save. A changed year blocks editing until RefreshButtonClick has rebuilt the query.
TxpqdmLookupScheduleVarIDForm::TxpqdmLookupScheduleVarIDForm(QObject *Owner) : TxpLookupForm(Owner)
{
    setObjectName(QStringLiteral("xpqdmLookupScheduleVarIDForm"));
    setWindowTitle(QStringLiteral("Варианты расписаний"));
    pnlForSelectTrimestr = new QWidget(ClientArea());
    pnlForSelectTrimestr->setObjectName(QStringLiteral("pnlForSelectTrimestr"));
    auto *row = new QHBoxLayout(pnlForSelectTrimestr);
    row->setContentsMargins(8, 4, 8, 4);
    lbSYear = new QLabel(QStringLiteral("Уч. год"), pnlForSelectTrimestr);
    lbSYear->setObjectName(QStringLiteral("lbSYear"));
    row->addWidget(lbSYear);
    cxcbxSchoolYears = new TcxComboBox(pnlForSelectTrimestr);
    cxcbxSchoolYears->setObjectName(QStringLiteral("cxcbxSchoolYears"));
    cxcbxSchoolYears->setMinimumWidth(160);
    // The year stays the one the opener gave.
    cxcbxSchoolYears->setEnabled(false);
    row->addWidget(cxcbxSchoolYears);
    RefreshButton = new TAdvGlowButton(pnlForSelectTrimestr);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    row->addWidget(RefreshButton);
    cxReplacement = new QCheckBox(QStringLiteral("Копировать замены"), pnlForSelectTrimestr);
    cxReplacement->setObjectName(QStringLiteral("cxReplacement"));
    row->addWidget(cxReplacement);
    cxCancellation = new QCheckBox(QStringLiteral("Копировать отмены"), pnlForSelectTrimestr);
    cxCancellation->setObjectName(QStringLiteral("cxCancellation"));
    row->addWidget(cxCancellation);
    row->addStretch(1);
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, pnlForSelectTrimestr);

    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    // The picker opens the record form itself, in its mode.
    disconnect(EditButton, &QPushButton::clicked, this, nullptr);
    connect(EditButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("EditButtonClick"), [this] { EditButtonClick(); }); });
    cxcbxSchoolYears->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cxcbxSchoolYearsPropertiesChange"), [this] { cxcbxSchoolYearsPropertiesChange(); });
    });
    SetKeyField(QStringLiteral("sh_var_id"));
}

// Filter goes into the text unchanged, so it must hold a complete condition: "s_year_id = 12"
// gives "where s_year_id = 12", while an empty one would leave a bare "where". The 2 in the
// ordering is the second column, the variant name.
QString TxpqdmLookupScheduleVarIDForm::ListSQL() const
{
    return QStringLiteral("select sh_var_id, sh_var_name \"Расписание\", sh_var_comments \"Комментарий\"\r\nfrom ")
           + TableName() + QStringLiteral(" where ") + Filter + QStringLiteral("\r\n") + QStringLiteral("order by 2");
}

void TxpqdmLookupScheduleVarIDForm::SetEditingEnabled(bool Enabled)
{
    AddButton->setEnabled(Enabled);
    EditButton->setEnabled(Enabled);
    DeleteButton->setEnabled(Enabled);
}

// Index 0 and no selection (-1) both drop the year condition and list the variants of all years.
void TxpqdmLookupScheduleVarIDForm::RefreshButtonClick()
{
    const int index = cxcbxSchoolYears->currentIndex();
    if (index <= 0)
        Filter = QStringLiteral("1 = 1");
    else
        Filter = QStringLiteral("s_year_id = ") + QString::number(GetComboKeyAt(cxcbxSchoolYears, index, 0))
                 + QStringLiteral(" ");
    // ListSQL reads Filter, so the text is built only after Filter is set, and Refresh comes after
    // the new text is in place.
    SetSQL(ListSQL());
    Refresh();
    SetEditingEnabled(true);
    SelectButton->setEnabled(true);
}

// The rows still belong to the former year at this point, so add, edit and delete stay off until
// RefreshButtonClick turns them on again.
void TxpqdmLookupScheduleVarIDForm::cxcbxSchoolYearsPropertiesChange()
{
    SetEditingEnabled(false);
}

bool TxpqdmLookupScheduleVarIDForm::OpenRecordForm(qint32 Id)
{
    TxpEditFormRef form = CreateEditForm(TableName(), KeyField(), this, QString(), Id);
    if (!form)
        return false;
    form->ID = Id;
    // The mode travels as a dynamic property and has to be set before the modal run, which is when
    // the record form can use it.
    form->setProperty("DoMode", DOMode);
    form->ShowModal();
    // The reference is tested a second time because the form may be gone once the modal run ends;
    // that counts as not saved.
    return form && form->Accepted;
}

void TxpqdmLookupScheduleVarIDForm::BeforeAdd(QObject *, bool &Allow)
{
    // The list form's add comes here only with AddButton enabled.
    Allow = false;
    if (OpenRecordForm(0))
        Refresh();
}

void TxpqdmLookupScheduleVarIDForm::EditButtonClick()
{
    if (!EditButton->isEnabled())
        return;
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0)
        return;
    bool saved = false;
    xp::runWithButtonDisabled(EditButton, [&] { saved = OpenRecordForm(id); });
    if (saved) {
        Refresh();
        // The refresh may move the current row, so the edited record is looked up again by the id
        // taken before.
        DataSource()->LocateID(id);
    }
}

void TxpqdmLookupScheduleVarIDForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        Guard(QStringLiteral("FormKeyDown"), [this] { RefreshButtonClick(); });
        e->accept();
        return;
    }
    TxpLookupForm::keyPressEvent(e);
}

SaveTarget ShowScheduleVariantPicker(qint32 SchoolYear, const QString &Mode)
{
    auto form = std::make_unique<TxpqdmLookupScheduleVarIDForm>(nullptr);
    // The comparison is exact and case-sensitive: "main" would open the additional-education
    // table.
    if (Mode == QLatin1String("Main")) {
        form->SetTableName(QStringLiteral("qdm_schedule_variants"));
        form->DOMode = false;
    } else {
        form->SetTableName(QStringLiteral("qdm_do_schedule_variants"));
        form->DOMode = true;
    }
    form->SetKeyField(QStringLiteral("sh_var_id"));
    // The first list is bound to SchoolYear itself; the combo's selection counts only from a later
    // refresh on.
    form->Filter = QStringLiteral("s_year_id = ") + QString::number(SchoolYear);
    TcxComboBox *years = form->cxcbxSchoolYears;
    xpDataModule()->FillComboFromSQL(years, QStringLiteral("select xp_key, Name from school_year where main is null order by BegDate;"),
                                     true, false);
    // The first item with the year's key; without one the last stays selected.
    int index = years->count() - 1;
    for (int i = 0; i < years->count(); ++i)
        if (GetComboKeyAt(years, i, -1) == SchoolYear) {
            index = i;
            break;
        }
    years->setCurrentIndex(index);
    form->SetSQL(form->ListSQL());
    form->AutoRefresh = true;
    // Setting the year above can run cxcbxSchoolYearsPropertiesChange, which disables these three
    // buttons, so they are enabled after it.
    form->AddButton->setEnabled(true);
    form->EditButton->setEnabled(true);
    form->DeleteButton->setEnabled(true);
    form->ShowModal();
    SaveTarget target;
    if (!form->Accepted)
        return target;
    target.Variant = form->DataSource()->CurrentID();
    // An id of 0 or below counts as no choice even after an accept, so a caller can test Variant
    // alone.
    if (target.Variant <= 0)
        return SaveTarget{};
    target.CopyReplacements = form->cxReplacement->isChecked();
    target.CopyCancellations = form->cxCancellation->isChecked();
    return target;
}
