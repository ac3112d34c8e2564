#include "xpplrirrlookformunit.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRecordFormControls.h"
#include "xpplrirreditformunit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QWidget>

TxpPLRIRRLookForm::TxpPLRIRRLookForm(QObject *Owner)
    : TxpPLRIRRLookForm(Owner, {QStringLiteral("plrirr"), QStringLiteral("plrirr_id"), QStringLiteral("Планы ПЛР и ИРР"),
                                QStringLiteral("План ПЛР и ИРР"), &PrintPLRIRRPlan})
{
    setObjectName(QStringLiteral("xpPLRIRRLookForm"));
    UnitName = QStringLiteral("xpplrirrlookformunit");
}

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
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    cxYear = xp::record_form::RowCombo(top, row, QStringLiteral("Год"), "cxYear", 100);
    cxStatus = xp::record_form::RowCombo(top, row, QStringLiteral("Статус"), "cxStatus", 130);
    for (const char *s : {"Все", "Проект", "Готов", "Утвержден", "Архив"})
        cxStatus->addItem(QString::fromUtf8(s));
    bRefresh = new TAdvGlowButton(top);
    bRefresh->setObjectName(QStringLiteral("bRefresh"));
    bRefresh->setCaption(QStringLiteral("Обновить"));
    bRefresh->setAutoDefault(false);
    row->addWidget(bRefresh);
    row->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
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
    const int remembered = cxYear->currentIndex();
    const QSignalBlocker block(cxYear);
    dataModule().FillComboFromSQL(
        cxYear, xp::format(QStringLiteral("SELECT DISTINCT \"year\", \"year\" FROM %0:s ORDER BY \"year\" DESC; "), {m_kind.Table}), true,
        false);
    cxYear->setCurrentIndex(remembered >= 0 && remembered < cxYear->count() ? remembered : (cxYear->count() > 0 ? 0 : -1));
}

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
    m_kind.Print(DataSource()->CurrentID());
}
