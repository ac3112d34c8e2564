/*
 * Lists the commissions held in gia_commissions, filtered by a school-year combo put above the
 * grid. Each Refresh() is meant to run the query that GetSQL() builds from the combo's current
 * key, so the filter lives in the combo alone and no copy of it is kept. ListReady holds back
 * reloads until OnDoShow() has run. Adding goes through this form's own handler, which passes the
 * chosen year to the edit form and reloads the list after mrOk.
 */
#include "GIACommissionLookFormUnit.h"

#include "AdvGlowButton.h"
#include "GIACommissionEditFormUnit.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpRecordFormControls.h"

#include <QBoxLayout>
#include <QSignalBlocker>

TGIACommissionLookForm::TGIACommissionLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    // Builds the controls first, so cbYear exists by the time FinishLookCreate() completes the
    // creation.
    buildUi();
    FinishLookCreate();
}

TGIACommissionLookForm::~TGIACommissionLookForm() = default;

void TGIACommissionLookForm::buildUi()
{
    setObjectName(QStringLiteral("GIACommissionLookForm"));
    UnitName = QStringLiteral("GIACommissionLookFormUnit");
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("YearPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    cbYear = xp::record_form::RowCombo(top, row, QStringLiteral("Учебный год"), "cbYear", 150);
    row->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    connect(cbYear, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbYearPropertiesEditValueChanged"), [this] { cbYearPropertiesEditValueChanged(); });
    });
    // A new commission gets the chosen year, which the registry's record
    // form would not know.
    disconnect(AddButton, &QPushButton::clicked, this, nullptr);
    connect(AddButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AddButtonClick"), [this] { AddButtonClick(); }); });
}

void TGIACommissionLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetTableName(QStringLiteral("gia_commissions"));
    SetKeyField(QStringLiteral("id"));
    setWindowTitle(QStringLiteral("Комиссии ГИА"));
    // Filling the combo changes its index; with its signals blocked, the year handler does not run
    // during creation.
    const QSignalBlocker block(cbYear);
    FillSchoolYearCombo(cbYear, true);
}

void TGIACommissionLookForm::OnDoShow()
{
    TxpLookForm::OnDoShow();
    // Set before the first load; from here on a change of year reloads the list.
    ListReady = true;
    Refresh();
}

void TGIACommissionLookForm::cbYearPropertiesEditValueChanged()
{
    if (ListReady)
        Refresh();
}

void TGIACommissionLookForm::GetSQL(QString &SQL)
{
    // With no year chosen the key falls back to 0, which selects the query over every year.
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    // Both queries return id first, matching the key field set in FormCreate(). The inner join
    // leaves out a commission whose school_year_id has no row in school_year.
    if (year > 0)
        SQL = xp::format(QStringLiteral("SELECT gc.id, gc.commission_number AS \"Номер комиссии\", sy.Name::varchar(254) AS "
                                        "\"Учебный год\" FROM gia_commissions gc JOIN school_year sy ON sy.xp_key = "
                                        "gc.school_year_id WHERE gc.school_year_id = %d ORDER BY gc.commission_number"),
                         {year});
    else
        SQL = QStringLiteral("SELECT gc.id, gc.commission_number AS \"Номер комиссии\", sy.Name::varchar(254) AS \"Учебный "
                             "год\" FROM gia_commissions gc JOIN school_year sy ON sy.xp_key = gc.school_year_id ORDER BY "
                             "sy.BegDate DESC, gc.commission_number");
}

void TGIACommissionLookForm::SetAccess()
{
    // The names are set before the base call so that it can work with them.
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Комиссии ГИА");
    TxpLookForm::SetAccess();
}

void TGIACommissionLookForm::AddButtonClick()
{
    if (!AddButton->isEnabled())
        return;
    xp::runWithButtonDisabled(AddButton, [this] {
        auto form = std::make_unique<TGIACommissionEditForm>(this);
        // The year must be set before ShowModal(); 0 means that the new commission starts without
        // one.
        form->SchoolYearID = qint32(GetSelectedKey(cbYear, 0));
        if (form->ShowModal() == mrOk)
            Refresh();
    });
}
