/*
 * Builds the query for the list of staff records, filters it by status and prints one record. The
 * filter lives in m_status: the refresh handler copies it from the combo, and GetSQL builds the
 * list query from it, so the combo itself never reaches the SQL. Printing needs only a record's
 * key: signatures are asked for first, then a temporary table is filled, the record's number is
 * looked up and the report opens with both in place.
 */
#include "xpStaffLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "PoTranslator.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "ModuleContract.h"
#include "xpDataModuleUnit.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace xp::staff {

QString StatusesSQL()
{
    return QStringLiteral("SELECT id, title FROM statuses WHERE id IN (1, 3, 5) ORDER BY sort;");
}

QString ListSQL(qint64 Status)
{
    // The single argument fills both %0:d places. With 0 the condition reads "0 = 0 OR s.status =
    // 0" and keeps every row; with 5 it reads "5 = 0 OR s.status = 5" and keeps that status alone.
    // In the sort, true comes before false under DESC, so rows of status 3 lead; the order within
    // the two groups is left open.
    return xp::format(QStringLiteral("SELECT s.id, s.staffname as \"Номер\", datestart \"Дата ввода\", \r\n"
                                     "statuses.title \"Статус\", dateclose \"Дата отмены\" \r\n"
                                     "FROM staff s\r\n"
                                     "LEFT JOIN statuses ON statuses.id = s.status \r\n"
                                     "WHERE %0:d = 0 OR s.status = %0:d \r\n"
                                     "ORDER BY s.status = 3 DESC;"),
                      {Status});
}

QString DivisionPositionSQL(qint32 Staff)
{
    // The left joins keep a unit that has no posts as one row with empty post columns. Joining
    // with || gives NULL if either side is NULL, and NULLIF turns an empty code into NULL, so
    // COALESCE falls through to the single code: 12 and 34 print as 12, a rule and 34 on three
    // lines, while 12 and an empty code print as just 12. The leading DROP lets the same session
    // print again.
    return xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_division_position;\r\nCREATE TEMP TABLE tmp_division_position AS\r\nSELECT \r\n"
            "       sd.depid, \r\n       d.name as depname, \r\n       sp.posid, \r\n       p.name as posname, \r\n"
            "       COALESCE(p.civil_or_military, 0) as postype, \r\n       sp.quantity, \r\n"
            "       mr.title as rankname, \r\n       sp.vus, \r\n"
            "       COALESCE(NULLIF(sp.code3, '')||E'\\n'||'____'||E'\\n'||NULLIF(sp.code3_1, ''), "
            "NULLIF(sp.code3, ''), NULLIF(sp.code3_1, '')) as code3, \r\n"
            "       sp.code2, \r\n       sp.code, \r\n       CONCAT(sp.comment, ' ', sp.comment_code) as tariff, \r\n"
            "       sd.sort as depsort, \r\n       sp.sort as possort \r\nFROM staff_divisions sd\r\n"
            "JOIN vw_divisions d ON d.id = sd.depid\r\n"
            "LEFT JOIN staff_positions sp ON sp.staffid = sd.staffid AND sp.depid = sd.depid \r\n"
            "LEFT JOIN positions p ON p.pid = sp.posid \r\n"
            "LEFT JOIN military_rank mr ON mr.id_mil_rank = sp.rankid \r\nWHERE sd.staffid = %d\r\n"
            "ORDER BY sd.sort, sp.sort;"),
        {Staff});
}

void PrintStaff(qint32 Staff)
{
    if (Staff == 0)
        return;
    const QString report = QStringLiteral("Штат образовательной организации");
    TxpMemParamManager params;
    const TActiveCommands context{TActiveCommand(0)};
    // Asked before any SQL runs, so a cancelled dialog leaves the temporary table as it was. The
    // same report name is used here and in the final call, and params carries the dialog's result
    // on to the report.
    if (!UniversalSign().ShowUniversalSignatures(report, params, &context))
        return;
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(DivisionPositionSQL(Staff));
    QString number;
    {
        auto q = dm.CreateDataSetFromSQL(xp::format(QStringLiteral("SELECT * FROM staff WHERE id = %d;"), {Staff}));
        if (!q->IsEmpty())
            number = q->FieldByName(u"staffname")->AsString();
    }
    // Stays an empty string when no row has this key; the report still opens.
    params.SetParam(QStringLiteral("number"), number);
    xp::ShowReportWithParam(report, params);
}

} // namespace xp::staff

TxpStaffLookForm::TxpStaffLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("StaffLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    auto *label = new QLabel(QStringLiteral("Статус"), top);
    cbStatus = new TcxComboBox(top);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->setStyle(TComboBoxStyle::csDropDownList);
    cbStatus->setMinimumWidth(200);
    cbStatus->loaded();
    label->setBuddy(cbStatus);
    RefreshButton = new TAdvGlowButton(top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    row->addWidget(label);
    row->addWidget(cbStatus);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    PrintButton = new TAdvGlowButton(BottomPanel);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setText(QStringLiteral("Печать"));
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bottom->insertWidget(0, PrintButton);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(PrintButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    // Comes after the controls are built, because FormCreate fills cbStatus and must not meet a
    // null pointer.
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Штат образовательной организации"));
}

TxpStaffLookForm::~TxpStaffLookForm() = default;

void TxpStaffLookForm::FormCreate()
{
    UnitName = QStringLiteral("xpStaffLookFormUnit");
    TxpLookForm::FormCreate();
    dataModule().FillComboFromSQL(cbStatus, xp::staff::StatusesSQL(), false, false);
    {
        const QSignalBlocker quiet(cbStatus);
        // Added after the fill so that it stands above the statuses. Its data 0 is the value
        // ListSQL takes as no filter, and it agrees with the starting m_status.
        cbStatus->insertItem(0, ApplyVocabulary(QStringLiteral("Все")), QVariant(qint64(0)));
        cbStatus->setCurrentIndex(0);
    }
    m_status = 0;
}

void TxpStaffLookForm::GetSQL(QString &SQL)
{
    SQL = xp::staff::ListSQL(m_status);
}

void TxpStaffLookForm::RefreshButtonClick()
{
    // Must be set before Refresh, since GetSQL reads m_status. A combo with nothing selected has
    // index -1 and counts as 0, the unfiltered list.
    m_status = cbStatus->currentIndex() < 0 ? 0 : cbStatus->currentData().toLongLong();
    Refresh();
}

void TxpStaffLookForm::PrintButtonClick()
{
    // Only a current row prints.
    xp::staff::PrintStaff(DataSource()->CurrentID());
}
