/*
 * Shows the dissertations of one school year, chosen in a combo box above the grid. GetSQL reads
 * the combo when the query text is asked for, and the button's Refresh applies a newly chosen
 * year. Editing goes through BeforeEdit, which turns down the base's own edit and runs a modal
 * record form. CreateDissertationsForm sets the table, key field and years before the list is
 * used.
 */
#include "xpDissertaionsFormUnit.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRecordFormControls.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QWidget>

// Deferred creation lets buildUi make the combo and button before FinishLookCreate runs.
TxpDissertaionsForm::TxpDissertaionsForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TxpDissertaionsForm::~TxpDissertaionsForm() = default;

void TxpDissertaionsForm::buildUi()
{
    setObjectName(QStringLiteral("xpDissertaionsForm"));
    UnitName = QStringLiteral("xpDissertaionsFormUnit");
    setWindowTitle(QStringLiteral("Диссертационные работы"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    SchoolYear = xp::record_form::RowCombo(top, row, QStringLiteral("Учебный год:"), "SchoolYear", 160);
    RefreshButton = new TAdvGlowButton(top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setCaption(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    connect(RefreshButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
}

// TxpDissertationEditForm::NewData copies a positive key into a new record; 0 leaves its year
// unset.
qint64 TxpDissertaionsForm::SchoolYearKey() const
{
    return SchoolYear->currentIndex() >= 0 ? GetSelectedKey(SchoolYear, 0) : 0;
}

void TxpDissertaionsForm::GetSQL(QString &SQL)
{
    // With no year selected the text is empty and the filter becomes syid = 0.
    const QString year = SchoolYear->currentIndex() >= 0 ? GetSelectedKeyStr(SchoolYear) : QString();
    // A mid of 0 or null marks a typed dissertant, shown from author; any other mid has its name
    // looked up.
    SQL = QStringLiteral("select dis_id, CASE WHEN COALESCE(mid, 0) = 0 THEN author ELSE xp_f_get_mid_fio(mid, 0) END \"ФИО\", "
                         "topic \"Тема\", Type \"Вид\", BegDate \"Дата начала\", EndDate \"Дата окончания\" ")
          + QStringLiteral("\r\n") + QStringLiteral("from dissertations d ") + QStringLiteral("\r\n")
          + QStringLiteral("where d.syid = ") + QString::number(year.isEmpty() ? 0 : year.toLongLong()) + QStringLiteral("\r\n")
          + QStringLiteral("order by xp_f_get_mid_fio(d.mid, 1);");
}

void TxpDissertaionsForm::BeforeAdd(QObject *, bool &Allow)
{
    Allow = !ReadOnly;
}

// The list opens the record itself and refreshes after a save.
void TxpDissertaionsForm::BeforeEdit(QObject *, bool &Allow)
{
    // Refused before the id check, so the early returns also leave the base's edit off.
    Allow = false;
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0)
        return;
    TxpEditFormRef form = CreateEditForm(TableName(), KeyField(), this, ParamText(), id);
    if (!form)
        return;
    // The id goes in before ShowModal; Accepted, read afterwards, tells whether the grid needs
    // reloading.
    form->ID = id;
    form->ShowModal();
    if (form->Accepted)
        Refresh();
}

void TxpDissertaionsForm::RefreshButtonClick()
{
    Refresh();
}

TxpDissertaionsForm *CreateDissertationsForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *form = new TxpDissertaionsForm(Owner);
    form->SetTableName(TableName);
    form->SetKeyField(KeyField);
    FillSchoolYearCombo(form->SchoolYear, false);
    return form;
}
