/*
 * Lists the science reports filtered by year and status, and prints the current one. The two combo
 * boxes hold the filter: GetSQL turns their selection into the query, where 0 means no
 * restriction. The year list comes from the report table itself, so it is filled again on showing,
 * on refresh and after clicks on the add, edit and delete buttons.
 */
#include "ScienceReportLookFormUnit.h"

#include "AdvGlowButton.h"
#include "ScienceListFilter.h"
#include "Format.h"
#include "ScienceReportDirectEditFormUnit.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRecordFormControls.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QWidget>

TScienceReportLookForm::TScienceReportLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    // The controls must exist before creation is finished: GetSQL and FillYears use the combo
    // boxes without null checks.
    buildUi();
    FinishLookCreate();
}

TScienceReportLookForm::~TScienceReportLookForm() = default;

void TScienceReportLookForm::buildUi()
{
    setObjectName(QStringLiteral("ScienceReportLookForm"));
    UnitName = QStringLiteral("ScienceReportLookFormUnit");
    setWindowTitle(QStringLiteral("Отчеты по научным работам"));
    // The order of these captions matters: GetSQL uses the index as the status code, so 0 is all,
    // 1 draft, 2 ready and 3 approved. A new status has to take the matching place here and in the
    // CASE of the query.
    const xp::science::TYearStatusFilter filter = xp::science::AddYearStatusFilter(
        ClientArea(), {QStringLiteral("Все"), QStringLiteral("Проект"), QStringLiteral("Готов"), QStringLiteral("Утвержден")});
    cxYear = filter.Year;
    cxStatus = filter.Status;
    bRefresh = filter.Refresh;
    connect(bRefresh, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("bRefreshClick"), [this] { bRefreshClick(); }); });
    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Печать"), [this] { PrintButtonClick(); });
    // Add, edit and delete may change the years listed.
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton})
        connect(b, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("FillYears"), [this] { FillYears(); }); });
}

void TScienceReportLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetTableName(QStringLiteral("science_report"));
    SetKeyField(QStringLiteral("id"));
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Отчеты по научной работе");
}

void TScienceReportLookForm::FormShow()
{
    TxpLookForm::FormShow();
    FillYears();
    // Each showing starts with all statuses, whatever was chosen before.
    cxStatus->setCurrentIndex(0);
}

void TScienceReportLookForm::Refresh()
{
    TxpLookForm::Refresh();
    FillYears();
}

void TScienceReportLookForm::FillYears()
{
    xp::science::FillYearCombo(cxYear, QStringLiteral("science_report"));
}

void TScienceReportLookForm::GetSQL(QString &SQL)
{
    // With nothing selected the index is -1 and the year becomes 0, which lifts the restriction.
    const qint32 year = cxYear->currentIndex() >= 0 ? qint32(GetSelectedKey(cxYear, 0)) : 0;
    // The index is the status code itself; max turns -1, no selection, into 0 for all.
    const qint32 status = std::max(0, cxStatus->currentIndex());
    // Each number is used twice through its index, %0 for the year and %1 for the status. With
    // year 2024 and status 0 the first condition becomes "year" = 2024 and the second 0 = 0, which
    // holds for every row. A status outside 1 to 3 shows as NULL, since the CASE has no ELSE.
    SQL = xp::format(QStringLiteral("SELECT id, \"year\" AS \"Год\", title AS \"Название\", \r\n"
                                    "  CASE status WHEN 1 THEN 'проект' WHEN 2 THEN 'готов' WHEN 3 THEN 'утверждён' END AS \"Статус\", \r\n"
                                    "  plan_date AS \"Дата\", comment AS \"Примечание\" \r\n"
                                    "FROM science_report \r\n"
                                    "WHERE CASE WHEN %0:d <> 0 THEN \"year\" = %0:d ELSE 0 = 0 END \r\n"
                                    "AND CASE WHEN %1:d <> 0 THEN status = %1:d ELSE 0 = 0 END \r\n"
                                    "ORDER BY \"year\""),
                     {year, status});
}

void TScienceReportLookForm::bRefreshClick()
{
    Refresh();
}

void TScienceReportLookForm::PrintButtonClick()
{
    PrintScienceReport(DataSource()->CurrentID());
}
