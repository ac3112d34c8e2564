/*
 * Lists yearly plans filtered by year and status, for whichever table the TListKind names. The
 * kind supplies the table, key field, captions, access section and print function, so another list
 * can reuse the class through the protected constructor. The two filter combos feed GetSQL, and
 * Refresh reruns the query and then refills the years.
 */
#include "xpplrirrlookformunit.h"

#include "AdvGlowButton.h"
#include "ScienceListFilter.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRecordFormControls.h"
#include "xpplrirreditformunit.h"

#include <QBoxLayout>
#include <QWidget>

TxpPLRIRRLookForm::TxpPLRIRRLookForm(QObject *Owner)
    : TxpPLRIRRLookForm(Owner, {QStringLiteral("plrirr"), QStringLiteral("plrirr_id"), QStringLiteral("Планы ПЛР и ИРР"),
                                QStringLiteral("План ПЛР и ИРР"), &PrintPLRIRRPlan})
{
    setObjectName(QStringLiteral("xpPLRIRRLookForm"));
    UnitName = QStringLiteral("xpplrirrlookformunit");
}

// m_kind has to be set before the body runs, because buildUi already takes the window caption from
// it. The table and key follow once the common creation is finished.
TxpPLRIRRLookForm::TxpPLRIRRLookForm(QObject *Owner, TListKind Kind) : TxpLookForm(Owner, TDeferredLookCreate{}), m_kind(std::move(Kind))
{
    buildUi();
    FinishLookCreate();
    SetTableName(m_kind.Table);
    SetKeyField(m_kind.KeyField);
    AccessGroup = QStringLiteral("Режимы");
    AccessObject = m_kind.AccessSection;
}

TxpPLRIRRLookForm::~TxpPLRIRRLookForm() = default;

void TxpPLRIRRLookForm::buildUi()
{
    setWindowTitle(m_kind.Caption);
    // The order of these items is also the status code used by GetSQL: item 3, "Утвержден",
    // selects status 3, and item 0 means no filter.
    const xp::science::TYearStatusFilter filter = xp::science::AddYearStatusFilter(
        ClientArea(), {QStringLiteral("Все"), QStringLiteral("Проект"), QStringLiteral("Готов"), QStringLiteral("Утвержден"),
                       QStringLiteral("Архив")});
    cxYear = filter.Year;
    cxStatus = filter.Status;
    bRefresh = filter.Refresh;
    connect(bRefresh, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("bRefreshClick"), [this] { bRefreshClick(); }); });
    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Печать"), [this] { PrintButtonClick(); });
    // Add, edit and delete may change the years listed.
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton})
        connect(b, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("FillYears"), [this] { FillYears(); }); });
}

QString TxpPLRIRRLookForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpPLRIRRLookForm::GetAccessSection() const
{
    return m_kind.AccessSection;
}

void TxpPLRIRRLookForm::FormShow()
{
    TxpLookForm::FormShow();
    FillYears();
    cxStatus->setCurrentIndex(0);
}

void TxpPLRIRRLookForm::Refresh()
{
    TxpLookForm::Refresh();
    FillYears();
}

void TxpPLRIRRLookForm::FillYears()
{
    xp::science::FillYearCombo(cxYear, m_kind.Table);
}

// Zero switches a condition off. With year 2024 and status 0 the first CASE becomes "year" = 2024
// and the second falls to 0 = 0, which passes every row. A missing selection in either combo is
// also treated as 0.
void TxpPLRIRRLookForm::GetSQL(QString &SQL)
{
    const qint32 year = cxYear->currentIndex() >= 0 ? qint32(GetSelectedKey(cxYear, 0)) : 0;
    const qint32 status = std::max(0, cxStatus->currentIndex());
    SQL = xp::format(QStringLiteral("SELECT %2:s, \"year\" AS \"Год\", title AS \"Название\", \r\n"
                                    "  CASE status WHEN 1 THEN 'Проект' WHEN 2 THEN 'Готов' WHEN 3 THEN 'Утверждён' WHEN 4 THEN 'Архив' END "
                                    "AS \"Статус\", \r\n"
                                    "  plan_date AS \"Дата\", comment AS \"Примечание\" \r\n"
                                    "FROM %3:s \r\n"
                                    "WHERE CASE WHEN %0:d <> 0 THEN \"year\" = %0:d ELSE 0 = 0 END \r\n"
                                    "AND CASE WHEN %1:d <> 0 THEN status = %1:d ELSE 0 = 0 END"),
                     {year, status, m_kind.KeyField, m_kind.Table});
}

void TxpPLRIRRLookForm::bRefreshClick()
{
    Refresh();
}

void TxpPLRIRRLookForm::PrintButtonClick()
{
    // The current row's key goes to the kind's function pointer, which starts as null in
    // TListKind, so a kind has to set it.
    m_kind.Print(DataSource()->CurrentID());
}
