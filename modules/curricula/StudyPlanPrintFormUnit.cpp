/*
 * Builds the form that prints the process timetable of a school year: pick a year, load its study
 * calendars, mark the wanted ones and print. ReloadButtonClick copies the query result into a
 * memory table shown by the grid. PrintButtonClick turns the marked rows into a key list, runs
 * PrintScript to fill two temporary tables, stores the title and signatures, and opens the report.
 * The signature blocks are created in FormShow and bound to the edits made in buildUi, so the
 * handlers that use them need the form to have been shown first.
 */
#include "StudyPlanPrintFormUnit.h"

#include "DBGridEh.h"
#include "Format.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "report_frames/xpMainSignaturesUnit.h"
#include "ModuleContract.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDateEdit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Held as UTF-8 bytes, so it has to be decoded with fromUtf8; fromLatin1 would garble the Cyrillic
// text. It fills the title at build time and again in FormShow when no title is stored.
const char *const StudyPlanDefaultTitle = "ГРАФИК-КАЛЕНДАРЬ УЧЕБНОГО ПРОЦЕССА";

TcxButtonEdit *studyPlanButtonEdit(QWidget *Parent, const char *Name)
{
    auto *e = new TcxButtonEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    // Typed text is allowed: it stands without a key.
    e->setReadOnly(false);
    return e;
}

} // namespace

// The widgets must exist before the creation is finished, because FormCreate fills cxYear and
// FormShow binds the signature edits to their blocks.
TStudyPlanPrintForm::TStudyPlanPrintForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// An exception that leaves a destructor ends the program, so errors from FormDestroy are caught
// here and handed to the application handler.
TStudyPlanPrintForm::~TStudyPlanPrintForm()
{
    try {
        FormDestroy();
    } catch (const std::exception &e) {
        HandleApplicationException(this, e);
    }
}

// The exact text ties three things together: FormShow looks it up in xp_report, the id found there
// is passed to the signature blocks, and PrintButtonClick opens the report by it. Change it only
// together with the name in that table, otherwise the id falls back to 0.
QString TStudyPlanPrintForm::ReportName()
{
    return QStringLiteral("График календарь учебного процесса из учебных календарей");
}

void TStudyPlanPrintForm::buildUi()
{
    setObjectName(QStringLiteral("StudyPlanPrintForm"));
    setWindowTitle(QStringLiteral("Печать учебных календарей"));
    resize(1000, 557);
    setMinimumSize(1000, 500);
    auto *root = new QVBoxLayout(ClientArea());

    auto *yearBar = new QHBoxLayout();
    yearBar->addWidget(new QLabel(QStringLiteral("Учебный год"), ClientArea()));
    cxYear = new TcxComboBox(ClientArea());
    cxYear->setObjectName(QStringLiteral("cxYear"));
    cxYear->setMinimumWidth(200);
    yearBar->addWidget(cxYear);
    ReloadButton = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    ReloadButton->setObjectName(QStringLiteral("ReloadButton"));
    yearBar->addWidget(ReloadButton);
    yearBar->addStretch(1);
    root->addLayout(yearBar);

    DataGrid = new TDBGridEh(ClientArea());
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->setMultiSelect(true);
    DataGrid->setFilterRowVisible(true);
    DataGrid->setFooterVisible(true);
    root->addWidget(DataGrid, 1);

    auto *signs = new QGridLayout();
    signs->addWidget(new QLabel(QStringLiteral("Названние отчёта"), ClientArea()), 0, 0);
    cxTitle = new QLineEdit(ClientArea());
    cxTitle->setObjectName(QStringLiteral("cxTitle"));
    cxTitle->setText(QString::fromUtf8(StudyPlanDefaultTitle));
    signs->addWidget(cxTitle, 0, 1, 1, 3);
    // Makes one signature row: label, post, person and date in columns 0 to 3. The widgets come
    // back through references to pointers, so each call fills the form's own fields, which
    // FormShow later hands to the matching block.
    const auto row = [&](int Row, const QString &Caption, const char *Check, QCheckBox *&Box, TcxButtonEdit *&Post,
                         const char *PostName, TcxButtonEdit *&Fio, const char *FioName, xp::DateEdit *&Date,
                         const char *DateName) {
        Box = new QCheckBox(Caption, ClientArea());
        Box->setObjectName(QString::fromLatin1(Check));
        Box->setChecked(true);
        // The box is hidden and not placed in the grid; the label beside it shows the caption. It
        // still has to exist, because the signature block receives it as its CheckBox and
        // PrintButtonClick ticks it before saving.
        Box->setVisible(false);
        signs->addWidget(new QLabel(Caption, ClientArea()), Row, 0);
        Post = studyPlanButtonEdit(ClientArea(), PostName);
        Fio = studyPlanButtonEdit(ClientArea(), FioName);
        Date = new xp::DateEdit(ClientArea());
        Date->setObjectName(QString::fromLatin1(DateName));
        signs->addWidget(Post, Row, 1);
        signs->addWidget(Fio, Row, 2);
        signs->addWidget(Date, Row, 3);
    };
    row(1, QStringLiteral("Утверждено"), "cbReportApprove", cbReportApprove, edtReportApprovePost, "edtReportApprovePost",
        edtReportApproveFIO, "edtReportApproveFIO", ReportSignApprove, "ReportSignApprove");
    row(2, QStringLiteral("Согласовано"), "cbReportAgree", cbReportAgree, edtReportAgreePost, "edtReportAgreePost",
        edtReportAgreeFIO, "edtReportAgreeFIO", ReportSignAgree, "ReportSignAgree");
    row(3, QStringLiteral("Подписано"), "cbReportSign", cbReportSign, edtReportSignPost, "edtReportSignPost",
        edtReportSignFIO, "edtReportSignFIO", ReportSignSign, "ReportSignSign");
    cbHideBuilder = new QCheckBox(QStringLiteral("Скрыть колонтитулы кто и когда создавал отчет"), ClientArea());
    cbHideBuilder->setObjectName(QStringLiteral("cbHideBuilder"));
    cbHideBuilder->setChecked(true);
    signs->addWidget(cbHideBuilder, 4, 1, 1, 3);
    root->addLayout(signs);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    PrintButton = new QPushButton(QStringLiteral("Печать"), ClientArea());
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(PrintButton);
    buttons->addWidget(CloseButton);
    root->addLayout(buttons);
    // In a Qt dialog an auto-default button answers the Enter key, so without this Enter pressed
    // in a text field could start a reload or a print.
    for (QPushButton *b : {ReloadButton, PrintButton, CloseButton})
        b->setAutoDefault(false);

    connect(ReloadButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ReloadButtonClick"), [this] { ReloadButtonClick(); }); });
    connect(PrintButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CloseButtonClick"), [this] { CloseButtonClick(); }); });
    // Wires one edit: its button runs the given member function, and typing in it drops the key.
    // The inner closures copy Edit, Label and Handler, since they run long after buildUi has
    // returned and references to its locals would dangle.
    const auto button = [this](TcxButtonEdit *Edit, const QString &Label, void (TStudyPlanPrintForm::*Handler)()) {
        Edit->setOnButtonClick([this, Label, Handler](QObject *) { Guard(Label, [this, Handler] { (this->*Handler)(); }); });
        connect(Edit->InnerEdit(), &QLineEdit::textEdited, this, [this, Edit] {
            Guard(QStringLiteral("edtReportPostEditingDone"), [this, Edit] { edtReportPostEditingDone(Edit); });
        });
    };
    button(edtReportApprovePost, QStringLiteral("edtReportApprovePostButtonClick"),
           &TStudyPlanPrintForm::edtReportApprovePostButtonClick);
    button(edtReportAgreePost, QStringLiteral("edtReportAgreePostButtonClick"),
           &TStudyPlanPrintForm::edtReportAgreePostButtonClick);
    button(edtReportSignPost, QStringLiteral("edtReportSignPostButtonClick"), &TStudyPlanPrintForm::edtReportSignPostButtonClick);
    button(edtReportApproveFIO, QStringLiteral("edtReportApproveFIOButtonClick"),
           &TStudyPlanPrintForm::edtReportApproveFIOButtonClick);
    button(edtReportAgreeFIO, QStringLiteral("edtReportAgreeFIOButtonClick"),
           &TStudyPlanPrintForm::edtReportAgreeFIOButtonClick);
    button(edtReportSignFIO, QStringLiteral("edtReportSignFIOButtonClick"), &TStudyPlanPrintForm::edtReportSignFIOButtonClick);
}

void TStudyPlanPrintForm::FormCreate()
{
    TxpForm::FormCreate();
    TxpDataModule *dm = xpDataModule();
    dm->FillComboFromSQL(cxYear, QStringLiteral("SELECT xp_key, name FROM school_year sy ORDER BY begdate"), false, false);
    // Finds the school year that contains the current date. False sorts before true, so a row
    // whose main is null comes ahead of the parts that have it set; among equals the earliest
    // begdate wins. COALESCE turns "no such year" into 0, and the combo is then left without a
    // selection.
    QVariant current;
    // A part of a year (main set) holds the same days as its year: the year wins.
    dm->GetValueFromSQL(current, QStringLiteral("SELECT COALESCE((SELECT xp_key FROM school_year sy WHERE NOW() BETWEEN "
                                                "sy.begdate AND sy.enddate ORDER BY sy.main IS NOT NULL, sy.begdate LIMIT 1), 0); "));
    const qint64 key = current.toLongLong();
    if (key != 0)
        SelectComboByKey(cxYear, key);
    else
        cxYear->setCurrentIndex(-1);
    // The query and the table live as long as the form, so a reload reuses both. The list is only
    // read here, hence ReadOnly.
    qStudyplans = std::make_unique<TqdmQuery>();
    qStudyplans->ReadOnly = true;
    qStudyplans->SetConnection(dm->qdmConnection());
    m_table = std::make_unique<xp::MemTable>();
}

// Each call makes new parameter managers and signature blocks, then loads the stored values into
// the edits. The report id has to be known first, because every block and connector is constructed
// with it and the user's id.
void TStudyPlanPrintForm::FormShow()
{
    TxpForm::FormShow();
    TxpDataModule *dm = xpDataModule();
    m_reportParams = std::make_unique<TxpMemParamManager>();
    m_extraParams = std::make_unique<TxpMemParamManager>();
    // No report of that name: the storage stays bound to no report (0).
    QVariant id;
    dm->GetValueFromSQLDef(id, xp::format(QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE name = %0:s "),
                                          {SqlStringLiteral(ReportName())}),
                           0);
    m_reportId = id.toInt();
    // Without user information the id 0 is used, so the blocks can still be constructed.
    const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    // The edits are assigned before Load, so that the block already knows its widgets when the
    // stored values arrive. The name given here must match the one used in Save and ToReport.
    const auto boss = [&](std::unique_ptr<TBoss> &Block, xp::DateEdit *Date, TcxButtonEdit *Fio, TcxButtonEdit *Post,
                          QCheckBox *Box, const QString &Name) {
        Block = std::make_unique<TBoss>(m_reportId, mid);
        Block->DateEdit = Date;
        Block->FIOEdit = Fio;
        Block->PostEdit = Post;
        Block->CheckBox = Box;
        Block->Load(Name);
    };
    boss(m_approveBlock, ReportSignApprove, edtReportApproveFIO, edtReportApprovePost, cbReportApprove, QStringLiteral("Approve"));
    boss(m_agreeBlock, ReportSignAgree, edtReportAgreeFIO, edtReportAgreePost, cbReportAgree, QStringLiteral("Agree"));
    boss(m_signBlock, ReportSignSign, edtReportSignFIO, edtReportSignPost, cbReportSign, QStringLiteral("Sign"));
    m_footerBlock = std::make_unique<TFooter>(m_reportId, mid);
    // The footer has no date field of its own on this form and is bound to the date of the
    // approval row.
    m_footerBlock->DateEdit = ReportSignApprove;
    m_footerBlock->Load(QStringLiteral("Footer"));
    m_titleConnector = std::make_unique<TSignConnector>(m_reportId, mid);
    m_hiderConnector = std::make_unique<TSignConnector>(m_reportId, mid);
    // Cleared also when nothing is stored, whatever the design says.
    cbHideBuilder->setChecked(m_hiderConnector->ReadValue(QStringLiteral("Hider"), QStringLiteral("Hider")) == QStringLiteral("1"));
    cxTitle->setText(m_titleConnector->ReadValue(QStringLiteral("Title"), QStringLiteral("Title")));
    if (cxTitle->text().isEmpty())
        cxTitle->setText(QString::fromUtf8(StudyPlanDefaultTitle));
}

// Closes the query and releases the blocks, connectors and parameters before the widgets they
// point to are destroyed by the base class. Resetting an empty pointer does nothing, so this also
// works for a form that was never shown.
void TStudyPlanPrintForm::FormDestroy()
{
    if (qStudyplans)
        qStudyplans->Close();
    m_approveBlock.reset();
    m_agreeBlock.reset();
    m_signBlock.reset();
    m_titleConnector.reset();
    m_hiderConnector.reset();
    m_footerBlock.reset();
    m_reportParams.reset();
    m_extraParams.reset();
}

// Goes from the groups of the year through profession and demand to the curricula, and takes their
// calendars with status 1 for the same intake year. DISTINCT is needed because groups share
// calendars: three groups of one profession and intake would otherwise list the same calendar
// three times.
QString TStudyPlanPrintForm::StudyplanListSql(int Year)
{
    return xp::format(QStringLiteral(
                          "SELECT DISTINCT sp.id, sp.title, sty.name, cur.cname\r\n"
                          "FROM vw_group_terms vgt\r\n"
                          "JOIN groupname gn ON gn.gid = vgt.gid\r\n"
                          "JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession\r\n"
                          "JOIN qualif_demands qd ON qd.mpid = mp.mpid\r\n"
                          "JOIN curriculum cur ON cur.q_demand_id = qd.q_demand_id\r\n"
                          "JOIN studyplans sp ON sp.idcurriculum = cur.idcurriculum AND sp.syid = gn.syid\r\n"
                          "JOIN studyyears sty ON sp.syid = sty.syid\r\n"
                          "WHERE vgt.school_year = %0:d AND sp.status = 1 "),
                      {Year});
}

void TStudyPlanPrintForm::ReloadButtonClick()
{
    // The query is closed before its text is replaced, so pressing the button again starts from a
    // closed query.
    qStudyplans->Close();
    qStudyplans->SetSQL(StudyplanListSql(int(GetSelectedKey(cxYear, 0))));
    qStudyplans->Open();
    // The grid is detached while the table is refilled, so that it does not read rows and columns
    // that are being replaced; attaching it again shows the new content.
    DataGrid->setMemTable(nullptr);
    m_table->loadFrom(*qStudyplans);
    DataGrid->setMemTable(m_table.get());
    const struct
    {
        const char *Field;
        const char *Title;
        int Width;
    } columns[] = {{"title", "Учебный календарь", 300}, {"name", "Год набора", 150}, {"cname", "Учебный план", 400}};
    // The id column is hidden but must stay in the query, because selectedKeys reads the keys from
    // it.
    if (TColumnEh *id = DataGrid->ColumnByField(QStringLiteral("id")))
        id->SetVisible(false);
    // Titles and widths are set after every load, since the table has just been attached anew. A
    // field without a column is skipped.
    for (const auto &c : columns)
        if (TColumnEh *col = DataGrid->ColumnByField(QString::fromLatin1(c.Field))) {
            col->SetTitle(QString::fromUtf8(c.Title));
            col->SetWidth(c.Width);
            col->TitleSortButton = true;
        }
    DataGrid->SetRecordCountColumn(DataGrid->ColumnByField(QStringLiteral("title")));
}

// Gives the ids of the marked rows joined by commas, or those of all rows in the table when none
// is marked. With ids 14, 9 and 21 in the table, marking the first and third gives "14,21", and
// marking nothing gives "14,9,21".
QString TStudyPlanPrintForm::selectedKeys()
{
    const int current = DataGrid->currentRecord();
    DataGrid->setUpdatesEnabled(false);
    // The guard puts back the current record and the repainting on every way out, an exception
    // included; otherwise the grid could stay frozen.
    const auto restore = qScopeGuard([&] {
        DataGrid->setCurrentRecord(current);
        DataGrid->setUpdatesEnabled(true);
    });
    const int idCol = m_table->indexOfField(u"id");
    QList<int> records = DataGrid->markedRecords();
    if (records.isEmpty())
        for (int r = 0; r < m_table->recordCount(); ++r)
            records.append(r);
    QStringList keys;
    // Converting each value to an integer first means that only numbers reach the SQL text built
    // in PrintScript.
    for (int r : records)
        keys.append(QString::number(m_table->value(r, idCol).toInt()));
    return keys.join(u',');
}

// The statements must run in this order and in one database session, because temporary tables are
// visible only there and the later ones read the earlier. The first table holds the process
// periods of each group, the second spreads them over single days. The drops let a second print in
// the same session create the tables again.
QStringList TStudyPlanPrintForm::PrintScript(int Year, const QString &Keys)
{
    // The key list is made of integers only (read from the list's id column).
    const QString plans = Keys.isEmpty() ? QStringLiteral("0") : Keys;
    // The term condition maps terms to years of study: terms 1 and 2 give CEIL(0.125) and
    // CEIL(0.625), both 1, and term 3 gives CEIL(1.125), which is 2. The left join keeps days
    // without a process. In the last statement a month that would cross a page opens a new block:
    // month 4 starts at 93 and ends at 124, so it fits, while month 5 starts at 124 and would end
    // at 155. Twelve months thus make blocks of 1 to 4, 5 to 8 and 9 to 12.
    return {
        QStringLiteral("DROP TABLE IF EXISTS tmp_studyplans"),
        xp::format(QStringLiteral(
                       "CREATE TEMPORARY TABLE tmp_studyplans AS\r\n"
                       "SELECT DISTINCT vgt.gid, vgt.name, vgt.kurs, f.\"ShortName\" AS faculty, sp.id, sd.date_from, "
                       "sd.date_to, pr.\"name\" AS process_name, pr.color::bigint AS color\r\n"
                       "FROM vw_group_terms vgt\r\n"
                       "JOIN groupname gn ON gn.gid = vgt.gid\r\n"
                       "JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession\r\n"
                       "JOIN qualif_demands qd ON qd.mpid = mp.mpid\r\n"
                       "JOIN curriculum clm ON clm.q_demand_id = qd.q_demand_id\r\n"
                       "JOIN studyyears2curriculum s2c ON s2c.idcurriculum = clm.idcurriculum AND s2c.syid = gn.syid\r\n"
                       "JOIN studyplans sp ON sp.idcurriculum = clm.idcurriculum AND gn.syid = sp.syid\r\n"
                       "JOIN studyplan_dates sd ON sd.studyplan = sp.id\r\n"
                       "JOIN termslist tl ON tl.tlid = sd.tlid AND CEIL((tl.number::int - 0.75) / 2) = vgt.kurs\r\n"
                       "JOIN processes pr ON pr.pid = sd.process_id\r\n"
                       "LEFT JOIN faculty f ON f.idfaculty = gn.idfaculty\r\n"
                       "WHERE vgt.school_year = %0:d AND sp.id IN (%1:s)"),
                   {Year, plans}),
        QStringLiteral("DROP TABLE IF EXISTS tmp_studyplan_dates"),
        xp::format(QStringLiteral(
                       "CREATE TEMPORARY TABLE tmp_studyplan_dates AS\r\n"
                       "SELECT DISTINCT d.d::date AS process_date, extract(year FROM d.d)::integer || ' год' AS process_year,\r\n"
                       "  xp_fget_rus_month(extract(month FROM d.d)::integer) AS process_month,\r\n"
                       "  extract(day FROM d.d)::integer AS process_day, t.kurs, t.name, t.faculty, t.process_name, t.color,\r\n"
                       "  0::integer AS block\r\n"
                       "FROM generate_series(\r\n"
                       "  (SELECT min(v.term_begin) FROM vw_group_terms v WHERE v.school_year = %0:d AND v.gid IN (SELECT gid "
                       "FROM tmp_studyplans)),\r\n"
                       "  (SELECT max(v.term_end) FROM vw_group_terms v WHERE v.school_year = %0:d AND v.gid IN (SELECT gid "
                       "FROM tmp_studyplans)),\r\n"
                       "  interval '1 day') d(d)\r\n"
                       "LEFT JOIN tmp_studyplans t ON d.d::date BETWEEN t.date_from AND t.date_to\r\n"
                       "ORDER BY 1"),
                   {Year}),
        // Every month counts 31 columns on pages of 125, whatever its length.
        QStringLiteral(
            "WITH m AS (SELECT mon, 31 * (row_number() OVER (ORDER BY mon) - 1) AS p\r\n"
            "             FROM (SELECT DISTINCT date_trunc('month', process_date) AS mon FROM tmp_studyplan_dates) x),\r\n"
            "     s AS (SELECT mon, CASE WHEN 31 > 125 OR (p % 125 + 31 > 125 AND p > 0) OR (p % 125 = 0 AND p > 0) "
            "THEN 1 ELSE 0 END AS st FROM m),\r\n"
            "     b AS (SELECT mon, 1 + sum(st) OVER (ORDER BY mon) AS blk FROM s)\r\n"
            "UPDATE tmp_studyplan_dates d SET block = b.blk FROM b WHERE date_trunc('month', d.process_date) = b.mon"),
    };
}

// Prepares the data, stores the settings, fills the parameters and shows the report, in that
// order. The report comes last because it depends on both the temporary tables and the parameters.
void TStudyPlanPrintForm::PrintButtonClick()
{
    // Nothing happens until a list has been loaded and has rows; the Active test also covers a
    // form on which reload was never pressed.
    if (!qStudyplans->Active() || m_table->recordCount() == 0)
        return;
    const QString keys = selectedKeys();
    const int year = int(GetSelectedKey(cxYear, 0));
    TxpDataModule *dm = xpDataModule();
    dm->CheckConnected();
    // The whole script goes to one RunBatch call on the data module, whose connection was checked
    // just before.
    TxpTransaction::RunBatch(*dm, PrintScript(year, keys));

    // Only after the script: a failed run stores nothing.
    cbReportApprove->setChecked(true);
    cbReportAgree->setChecked(true);
    cbReportSign->setChecked(true);
    m_approveBlock->Save(QStringLiteral("Approve"));
    m_agreeBlock->Save(QStringLiteral("Agree"));
    m_signBlock->Save(QStringLiteral("Sign"));
    m_titleConnector->WriteValue(QStringLiteral("Title"), QStringLiteral("Title"), cxTitle->text());
    m_footerBlock->Save(QStringLiteral("Footer"));
    m_hiderConnector->WriteValue(QStringLiteral("Hider"), QStringLiteral("Hider"),
                                 cbHideBuilder->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));

    // The names given to ToReport and SetParam form the contract with the report, so renaming one
    // here needs the same change there.
    m_approveBlock->ToReport(QStringLiteral("Approve"), *m_reportParams);
    m_agreeBlock->ToReport(QStringLiteral("Agree"), *m_reportParams);
    m_signBlock->ToReport(QStringLiteral("Sign"), *m_reportParams);
    m_reportParams->SetParam(QStringLiteral("title"), cxTitle->text());
    m_footerBlock->ToReport(QStringLiteral("Footer"), *m_reportParams);
    m_reportParams->SetParam(QStringLiteral("HideBuilder"), cbHideBuilder->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    m_reportParams->SetParam(QStringLiteral("Year"), cxYear->currentText());
    xp::ShowReportWithParam(ReportName(), *m_reportParams, m_extraParams.get());
}

void TStudyPlanPrintForm::CloseButtonClick()
{
    close();
}

// The choice goes through the block, which holds the edits bound in FormShow, and UpdateTexts
// follows it. The agree and sign handlers do the same on their own blocks.
void TStudyPlanPrintForm::edtReportApprovePostButtonClick()
{
    m_approveBlock->SelectPost(false);
    m_approveBlock->UpdateTexts();
}

void TStudyPlanPrintForm::edtReportAgreePostButtonClick()
{
    m_agreeBlock->SelectPost(false);
    m_agreeBlock->UpdateTexts();
}

void TStudyPlanPrintForm::edtReportSignPostButtonClick()
{
    m_signBlock->SelectPost(false);
    m_signBlock->UpdateTexts();
}

// Same path as for the post, but it asks the block for a person.
void TStudyPlanPrintForm::edtReportApproveFIOButtonClick()
{
    m_approveBlock->SelectPerson();
    m_approveBlock->UpdateTexts();
}

void TStudyPlanPrintForm::edtReportAgreeFIOButtonClick()
{
    m_agreeBlock->SelectPerson();
    m_agreeBlock->UpdateTexts();
}

void TStudyPlanPrintForm::edtReportSignFIOButtonClick()
{
    m_signBlock->SelectPerson();
    m_signBlock->UpdateTexts();
}

// Despite the name it runs on each keystroke, for person fields as well as posts. Qt sends
// textEdited only for typing, not for setText, so text set by the program does not clear the key
// through this route.
void TStudyPlanPrintForm::edtReportPostEditingDone(TcxButtonEdit *Edit)
{
    if (Edit)
        Edit->setKeyValue(0);
}
