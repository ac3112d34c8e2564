/*
 * Lists the journal of issued education documents behind a filter panel and prints from it: a
 * diploma, certificate or study reference for one row, or the whole issue book. FilterConditions
 * turns the panel into SQL, which goes into the list query, the issue book and the choice of
 * documents to copy disciplines to. Printing fills PostgreSQL temp tables with fixed names and
 * then opens a report by name with a set of parameters. Later steps read tables made by earlier
 * ones, so the build order matters, and all statements must run in one database session, since
 * temp tables are private to it.
 */
#include "xpDocsJournalLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DBGridEh.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "TableEventsCatalogue.h"
#include "cxRxDateEdit.h"
#include "xpEditFormUnit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "report_frames/xpDocsJournalPrintFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "DCControlsUnit.h"
#include "DialogConstructorUnit.h"
#include "xpAppUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>

namespace {

// Gives the key of the chosen entry, or 0 for no choice. Index 0 is taken as the blank entry and
// -1 means an empty combo, so both give 0 whatever data they hold. The combos must therefore be
// filled with a blank first entry; without it the first real value could never filter anything.
// Callers use the result as a condition, so a record keyed 0 would also count as no choice.
qint32 docsComboKey(const QComboBox *Combo)
{
    return Combo->currentIndex() > 0 ? Combo->currentData().toInt() : 0;
}

} // namespace

// The base constructor gets the deferred tag, and FinishLookCreate runs here once buildUi is done.
// C++ does not dispatch virtual calls to this class while the base constructor is running, and
// GetSQL and SetAccess read combos, date edits and a button that do not exist until buildUi has
// made them.
TxpDocsJournalLookForm::TxpDocsJournalLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TxpDocsJournalLookForm::~TxpDocsJournalLookForm() = default;

// Filters go in the upper row and buttons in the lower one. The widgets are children of the panel,
// so Qt deletes them together with it and the fields only point at them.
void TxpDocsJournalLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpDocsJournalLookForm"));
    UnitName = QStringLiteral("xpDocsJournalLookFormUnit");
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *rows = new QVBoxLayout(top);
    rows->setContentsMargins(8, 4, 8, 4);
    auto *filters = new QHBoxLayout;
    auto *buttons = new QHBoxLayout;
    rows->addLayout(filters);
    rows->addLayout(buttons);
    auto combo = [top, filters](const QString &Caption, const char *Name) {
        auto *label = new QLabel(Caption, top);
        auto *box = new QComboBox(top);
        box->setObjectName(QString::fromLatin1(Name));
        box->setMinimumWidth(140);
        label->setBuddy(box);
        filters->addWidget(label);
        filters->addWidget(box);
        return box;
    };
    cbxOwnerKind = combo(QStringLiteral("Категория получателя"), "cbxOwnerKind");
    cbxDocKind = combo(QStringLiteral("Вид документа"), "cbxDocKind");
    school_year_TcxComboBox = combo(QStringLiteral("Год выпуска"), "school_year_TcxComboBox");
    filters->addWidget(new QLabel(QStringLiteral("Дата с"), top));
    edtDateFrom = new TcxRxDateEdit(top);
    edtDateFrom->setObjectName(QStringLiteral("edtDateFrom"));
    filters->addWidget(edtDateFrom);
    filters->addWidget(new QLabel(QStringLiteral("по"), top));
    edtDateTo = new TcxRxDateEdit(top);
    edtDateTo->setObjectName(QStringLiteral("edtDateTo"));
    filters->addWidget(edtDateTo);
    filters->addStretch(1);
    auto button = [top, buttons](const QString &Caption, const char *Name) {
        auto *b = new TAdvGlowButton(top);
        b->setObjectName(QString::fromLatin1(Name));
        b->setCaption(Caption);
        // Qt lets Enter press an auto-default button inside a dialog; with this off, Enter typed
        // in a filter does not start a print or a copy.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    RefreshButton = button(QStringLiteral("Обновить"), "RefreshButton");
    PrintDocButton = button(QStringLiteral("Печать документа"), "PrintDocButton");
    btnReference = button(QStringLiteral("Справка об обучении"), "btnReference");
    PrintButton = button(QStringLiteral("Печать журнала"), "PrintButton");
    btnCopyDisc = button(QStringLiteral("Копировать дисциплины"), "btnCopyDisc");
    btnPEKControl = button(QStringLiteral("Контроль по ПЭК"), "btnPEKControl");
    btnPEKWrite = button(QStringLiteral("Запись диплома на ПЭК"), "btnPEKWrite");
    for (TAdvGlowButton *b : {btnPEKControl, btnPEKWrite}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    buttons->addStretch(1);
    // The panel goes above whatever the base class has already placed. With a layout of another
    // type it would stay a child of the client area but take no part in its layout.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    CloneButton->setVisible(false);
    HiddenButtons |= 8;

    connect(RefreshButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    // Both buttons run one handler. What gets printed follows the kind stored with the document,
    // so btnReference pressed on a diploma's row prints the diploma.
    for (TAdvGlowButton *b : {PrintDocButton, btnReference})
        connect(b, &QAbstractButton::clicked, this,
                [this] { Guard(QStringLiteral("PrintDocButtonClick"), [this] { PrintDocButtonClick(); }); });
    connect(PrintButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    connect(btnCopyDisc, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnCopyDiscClick"), [this] { btnCopyDiscClick(); }); });
    // Connected before the combos are filled, so it also fires while FormShow loads them. The
    // handler therefore has to cope with an empty combo, whose empty text leaves PrintButton off.
    connect(cbxDocKind, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cbxDocKindPropertiesChange"), [this] { cbxDocKindPropertiesChange(); }); });
}

// Puts the three combos back to their blank entry and edtDateTo to today, so choices from an
// earlier showing are dropped, while edtDateFrom is left as it was. Changing a filter afterwards
// does not reload the list by itself; the new conditions are picked up on the next refresh.
void TxpDocsJournalLookForm::FormShow()
{
    TxpLookForm::FormShow();
    TxpDataModule &dm = dataModule();
    // Each query gives the key first and the shown text second: docsComboKey reads the key back as
    // the entry's data, and PrintKindOf gets the text.
    const auto fill = [&dm](QComboBox *Combo, const QString &Sql) {
        Combo->clear();
        dm.FillComboFromSQL(Combo, Sql, true, false);
        Combo->setCurrentIndex(0);
    };
    fill(cbxOwnerKind, QStringLiteral("select oid, owner_kind from docs_owner_kinds order by oid"));
    // The two kinds left out here are also left out by FilterConditions when no kind is chosen.
    // Keep both lists the same: a kind dropped only here would still appear in the journal but
    // could not be picked.
    fill(cbxDocKind, QStringLiteral("select did, docname from docs_kinds where docname not in ('зачетка', 'письмо') order by did"));
    fill(school_year_TcxComboBox, QStringLiteral("select xp_key, name from school_year where main is null order by begdate"));
    edtDateTo->setDate(xp::today());
    // Setting index 0 emits no signal when the index is 0 already, so the button's state is set by
    // a direct call instead of relying on the connection.
    cbxDocKindPropertiesChange();
}

// Sorts a kind by a word in its name and returns an empty string when there is no printed form for
// it. The order of the tests matters: "Справка к диплому" contains both words and gives "diploma",
// not "reference". The stem "диплом" also catches forms such as "диплома", while the other two
// words match only as written. Callers compare against these exact literals.
QString TxpDocsJournalLookForm::PrintKindOf(const QString &KindName)
{
    // Every letter lowered: the kinds' names begin with capitals.
    const QString name = KindName.toLower();
    if (name.contains(QStringLiteral("диплом")))
        return QStringLiteral("diploma");
    if (name.contains(QStringLiteral("справка")))
        return QStringLiteral("reference");
    if (name.contains(QStringLiteral("свидетельство")))
        return QStringLiteral("certificate");
    return QString();
}

void TxpDocsJournalLookForm::cbxDocKindPropertiesChange()
{
    // The book can be printed only with a diploma kind chosen; the blank entry has no print kind
    // and turns the button off. FilterConditions reads the same combo, so the book then holds that
    // one kind.
    PrintButton->setEnabled(PrintKindOf(cbxDocKind->currentText()) == QLatin1String("diploma"));
}

// Returns conditions that each start with AND, so the caller must already have a WHERE, if only
// "WHERE true". The calling query has to use the aliases dj for docs_journal and dk for
// docs_kinds. YearDate is an SQL expression pasted in as it stands: the issue date for the list, a
// transfer date for the other two callers. RowFilter must start with AND too.
QString TxpDocsJournalLookForm::FilterConditions(const QString &YearDate, const QString &RowFilter) const
{
    QString sql;
    // With a year chosen, a row whose YearDate is NULL drops out, because BETWEEN on NULL is not
    // true. A document whose holder has no matching transfer thus passes only while no year is
    // chosen. For key 5 and lt.xp_date the text tests lt.xp_date against begdate and enddate of
    // the school_year row 5, both ends included.
    if (const qint32 year = docsComboKey(school_year_TcxComboBox))
        sql += xp::format(QStringLiteral(" AND %1:s BETWEEN (SELECT begdate FROM school_year WHERE xp_key = %0:d) AND (SELECT "
                                         "enddate FROM school_year WHERE xp_key = %0:d)"),
                          {year, YearDate});
    if (const qint32 kind = docsComboKey(cbxOwnerKind))
        sql += xp::format(QStringLiteral(" AND dj.owner_kind = %0:d"), {kind});
    // The coalesce keeps documents that have no kind: NULL NOT IN (...) gives NULL and would drop
    // them.
    if (const qint32 doc = docsComboKey(cbxDocKind))
        sql += xp::format(QStringLiteral(" AND dj.doc_kind = %0:d"), {doc});
    else
        sql += QStringLiteral(" AND coalesce(dk.docname, '') NOT IN ('зачетка', 'письмо')");
    if (!RowFilter.isEmpty())
        sql += QStringLiteral(" ") + RowFilter;
    // An empty "Дата с" is the literal writer's 1900-01-01.
    const QDate from = edtDateFrom->Date();
    // Added on every call, even with no filter chosen, so a document without an issue date never
    // gets through. An empty start with an end of 5 September 2023 covers 1900-01-01 to
    // 2023-09-05.
    sql += xp::format(QStringLiteral(" AND dj.date_issued BETWEEN %0:s AND %1:s"),
                      {SqlDateLiteral(from.isValid() ? from : QDate(1900, 1, 1)), SqlDateLiteral(edtDateTo->Date())});
    return sql;
}

// The inner joins decide what can be listed: the holder must be in people and have a transfer into
// a main group, and that group must have an education level. The lateral part takes the latest
// such transfer by date, then by key, so "ООП" shows the holder's last group even for a document
// issued earlier. Keep djid among the columns, since printing and copying use the current row's ID
// as djid.
void TxpDocsJournalLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral(
              "SELECT dj.djid, ok.owner_kind AS \"Категория\", left(concat_ws(' ', p.lastname, p.firstname, p.patronymic), 254) "
              "AS \"ФИО\", dj.registr_nr AS \"Регистр. номер\", dk.docname AS \"Вид документа\", dj.date_issued AS \"Дата "
              "выдачи\", dj.series AS \"Серия\", dj.nr AS \"Номер\", dj.\"date_GAK\" AS \"Дата принятия решения ГАК\", "
              "dj.\"Comment\" AS \"Примечание\", el.shortname AS \"ООП\" \r\n"
              "FROM docs_journal dj \r\n"
              "JOIN people p ON p.mid = dj.owner \r\n"
              "LEFT JOIN docs_owner_kinds ok ON ok.oid = dj.owner_kind \r\n"
              "LEFT JOIN docs_kinds dk ON dk.did = dj.doc_kind \r\n"
              "JOIN LATERAL (SELECT t.group_to FROM groupuser_transfer t WHERE t.mid = dj.owner AND t.group_to > 0 AND "
              "coalesce(t.cid, -1) = -1 ORDER BY t.xp_date DESC, t.xp_key DESC LIMIT 1) lg ON true \r\n"
              "JOIN groupname g ON g.gid = lg.group_to \r\n"
              "JOIN education_levels el ON el.ideducationlevel = g.ideducationlevel \r\n"
              "WHERE true")
          + FilterConditions(QStringLiteral("dj.date_issued")) + QStringLiteral(" \r\nORDER BY dj.date_issued, dj.djid");
}

// Read-only access turns off the copying, which inserts discipline lines and updates documents.
// The print buttons are not touched here.
void TxpDocsJournalLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    btnCopyDisc->setEnabled(!ReadOnly);
}

// Looks for an edit form registered for this table and parameters, so it relies on the table name
// set by CreateDocsJournalLookForm. If none is found, the shell, when there is one, is told which
// form is missing, and false stops the add or edit before it begins.
bool TxpDocsJournalLookForm::RecordFormPresent() const
{
    if (EditFormRegistry().FindForCreate(TableName(), ParamText()))
        return true;
    if (xp::TModuleShell *shell = xp::moduleShell())
        shell->ModuleMissing(QStringLiteral("TxpDocsJournalEditForm"));
    return false;
}

void TxpDocsJournalLookForm::BeforeEdit(QObject *Sender, bool &Allow)
{
    TxpLookForm::BeforeEdit(Sender, Allow);
    // A refusal by the base class is final and the registry is then not asked, so the user gets no
    // notice of a missing module for an edit that was barred anyway. BeforeAdd follows the same
    // rule.
    if (Allow)
        Allow = RecordFormPresent();
}

void TxpDocsJournalLookForm::BeforeAdd(QObject *Sender, bool &Allow)
{
    TxpLookForm::BeforeAdd(Sender, Allow);
    if (Allow)
        Allow = RecordFormPresent();
}

void TxpDocsJournalLookForm::RefreshButtonClick()
{
    Refresh();
}

// Looks the kind up in the database by document ID instead of reading it from the grid, then
// branches: a warning, an ordinary diploma, a retraining diploma, or a certificate or reference. A
// diploma whose speciality has program type 2 ends in PrintRetrainingDiploma(djid, 2).
void TxpDocsJournalLookForm::PrintDocButtonClick()
{
    if (DataSource()->SelectedCount() != 1) {
        ShowWarning(QStringLiteral("Пожалуйста, выберите одного получателя"));
        return;
    }
    const qint32 djid = DataSource()->CurrentID();
    // The outer coalesce turns a missing document or kind into empty text, for which PrintKindOf
    // returns an empty string, so the user gets the warning below.
    const QString kind = PrintKindOf(xp::sqlText(xp::format(
        QStringLiteral("SELECT coalesce((SELECT k.docname FROM docs_journal d JOIN docs_kinds k ON k.did = d.doc_kind WHERE "
                       "d.djid = %0:d), '')"),
        {djid})));
    if (kind.isEmpty()) {
        ShowWarning(QStringLiteral("Для данного типа документа печать не предусмотрена"));
        return;
    }
    if (kind == QLatin1String("diploma")) {
        // Gives 1 or 2 for a speciality of that program type at education level 3, and 0 for
        // everything else. A document with no speciality also gives 0, since the joins find no
        // row, and so prints as an ordinary diploma.
        const qint32 programType = xp::sqlInt(xp::format(
            QStringLiteral("SELECT coalesce((SELECT ed.program_type FROM docs_journal d JOIN militaryprofession mp ON mp.mpid = "
                           "d.mpid JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id JOIN preparation_structure ps ON "
                           "ps.ps_id = ed.program_level WHERE d.djid = %0:d AND ed.program_type IN (1, 2) AND ps.education_level = 3 "
                           "LIMIT 1), 0)"),
            {djid}));
        if (programType == 0)
            PrintDiploma(djid);
        else
            PrintRetrainingDiploma(djid, programType);
        return;
    }
    PrintCertificate(djid, kind == QLatin1String("reference"));
}

// Sets the parameters shared by the ordinary and the retraining diploma. The query's column
// aliases serve as parameter names, so an alias and its entry in the list of names below must
// change together.
void TxpDocsJournalLookForm::LoadDocumentParams(qint32 Djid, TxpMemParamManager &Params)
{
    Params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    Params.SetParam(QStringLiteral("ResidingTown"), xpApp().ResidingTown);
    Params.LoadFromQueries(xp::format(QStringLiteral("SELECT is_duplicate AS \"IsDuplicate\", \"bossFIO\" AS \"Director_FamIO\", "
                                                     "chief_gak AS \"Chief_GAK\", secretary AS \"Secretary\" FROM docs_journal "
                                                     "WHERE djid = %0:d"),
                                      {Djid}));
    // Runs after the load to close the gaps a NULL field or a missing row leaves: IsDuplicate
    // becomes "0" and the three people's names become empty text. With secretary NULL, for
    // instance, the report still finds a Secretary parameter, only empty.
    for (const QString &name : {QStringLiteral("IsDuplicate"), QStringLiteral("Director_FamIO"), QStringLiteral("Chief_GAK"),
                                QStringLiteral("Secretary")})
        if (Params.IndexOf(name) < 0 || xp::varIsEmptyOrNull(Params.GetParam(name)))
            Params.SetParam(name, name == QLatin1String("IsDuplicate") ? QStringLiteral("0") : QString());
}

// The order is fixed. BuildDiplomaReportTable makes reporttable; the report fill,
// BuildGouDocsTable and the checks of spo_do and need_diplom_grades all read it. The document's
// own grade tables come after the fills, so that they replace what the fills left. All tables are
// ready before the dialog opens, and cancelling it only skips the reports.
void TxpDocsJournalLookForm::PrintDiploma(qint32 Djid)
{
    BuildDiplomaReportTable(Djid);
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("SELECT xp_fill_curriculum_new2((SELECT idcurriculum FROM docs_journal WHERE djid = %0:d)); "),
                   {Djid}));
    dataModule().ExecuteSQL(QStringLiteral("SELECT xp_fill_report_diplom((select owner from reporttable limit 1)); "));
    BuildGouDocsTable();
    // This one flag steers the unit text, the way a discipline's load is written in the grade
    // tables and the pair of reports, which keeps the three in agreement.
    const bool spo = xp::sqlText(QStringLiteral("SELECT spo_do FROM reporttable LIMIT 1")) == QStringLiteral("СПО");

    TxpMemParamManager params;
    LoadDocumentParams(Djid, params);
    params.SetParam(QStringLiteral("Document_unit"), spo ? QStringLiteral(" час.") : QStringLiteral(" з.е."));

    // A document with a discipline list of its own prints that list; any
    // other keeps what the server filled from the holder's sheets.
    if (xp::sqlText(QStringLiteral("SELECT need_diplom_grades FROM reporttable LIMIT 1")) == QLatin1String("1"))
        BuildDiplomaGradeTables(Djid, spo);

    TDialogConstructor dialog;
    dialog.setCaption(QStringLiteral("Настройка печати"));
    dialog.setOkButtonType(TDCOkButtonType::dcokPrint);
    dialog.AddCheckBox(QStringLiteral("Diplom"), QStringLiteral("Диплом"), true);
    dialog.AddCheckBox(QStringLiteral("DiplomAdd"), QStringLiteral("Приложение"), true);
    if (!dialog.Execute())
        return;
    // The two parts are independent: either, both or neither may be printed, and with both boxes
    // cleared no report opens.
    const bool face = dialog.ResultText(QStringLiteral("Diplom")) == QLatin1String("TRUE");
    const bool supplement = dialog.ResultText(QStringLiteral("DiplomAdd")) == QLatin1String("TRUE");

    // The reports are opened by these exact names. The СПО pair ends with a full stop and the
    // other pair does not.
    QString first = QStringLiteral("Диплом СПО. Часть 1.");
    QString second = QStringLiteral("Диплом СПО. Часть 2.");
    if (!spo) {
        // The curriculum keeps no speciality of its own: the document's.
        const QString level = xp::sqlText(xp::format(
            QStringLiteral("SELECT coalesce((SELECT ps.okin_level FROM docs_journal d JOIN militaryprofession mp ON mp.mpid = d.mpid "
                           "JOIN edu_direction ed ON "
                           "ed.edu_direct_id = mp.edu_direct_id JOIN preparation_structure ps ON ps.ps_id = ed.program_level WHERE "
                           "d.djid = %0:d LIMIT 1), '')"),
            {Djid}));
        // Set only on this branch, so the СПО reports get no such parameter. The level is
        // recognised by its wording; a document without a speciality gives empty text and so 0.
        params.SetParam(QStringLiteral("Document_magistracy"),
                        level.contains(QStringLiteral("Высшее образование - магистратура")) ? 1 : 0);
        first = QStringLiteral("Диплом. Часть 1");
        second = QStringLiteral("Диплом. Часть 2");
    }
    if (face)
        xp::ShowReportWithParam(first, params);
    if (supplement)
        xp::ShowReportWithParam(second, params);
}

// Builds the holder's data for one document. Left joins keep the row when the speciality, personal
// file or group is absent, and fallbacks then apply: spec_type and attestat_name become 'н/д', and
// spo_do becomes 'СПО', because a NULL level is not equal to 1. The group is the one held on the
// issue date, or today when that date is empty. date_exit ends in ' года' only for kinds with
// "диплом" in their name.
void TxpDocsJournalLookForm::BuildDiplomaReportTable(qint32 Djid)
{
    // The personal file's education level by its start names the school
    // certificate the holder entered with; its birth date is the one the
    // learner forms keep. The holder's main group at the document's date
    // tells higher from vocational education.
    const QString text = QStringLiteral(
        "DROP TABLE IF EXISTS reporttable; \r\n"
        "CREATE TEMP TABLE reporttable AS \r\n"
        "SELECT d.owner AS mid, d.owner, p.lastname AS familia, p.firstname AS imya, p.patronymic AS otchestvo, "
        "datetostr(coalesce(pf.birthday, p.birthdate)) || ' года' AS birthday, td.training_direct_id, td.training_index AS spec_code, "
        "td.training_direct AS spec_name, d.\"trainingDirect\", d.\"trainingQualif\", po.classificationname AS spec_rank, "
        "CASE ed.program_level WHEN 2 THEN 'бакалавра' WHEN 18 THEN 'магистра' WHEN 19 THEN 'специалиста' ELSE 'н/д' END AS spec_type, "
        "CASE WHEN d.is_perfect = 1 THEN 'с отличием' ELSE '' END AS spec_perfect, "
        "concat_ws(' ', CASE WHEN coalesce(d.p_mastering_y, 0) <> 0 THEN d.p_mastering_y || ' ' || period_year_inflect(d.p_mastering_y) END, "
        "CASE WHEN coalesce(d.p_mastering_m, 0) <> 0 THEN d.p_mastering_m || ' ' || period_month_inflect(d.p_mastering_m) END, "
        "CASE WHEN coalesce(d.p_mastering_w, 0) <> 0 THEN d.p_mastering_w || ' ' || period_week_inflect(d.p_mastering_w) END) AS obuch_let, "
        "ed.\"EduForm\" AS ochnost, extract(day FROM d.\"date_GAK\")::integer AS date_gak_day, "
        "coalesce(xp_fget_rus_month_flex(d.\"date_GAK\", 2), 'н/д') AS date_gak_month, "
        "extract(year FROM d.\"date_GAK\")::integer AS date_gak_year, "
        "datetostr(d.date_issued) || CASE WHEN position('диплом' in lower(coalesce(k.docname, ''))) > 0 THEN ' года' ELSE '' END AS date_exit, "
        "d.registr_nr AS num_reg, d.num_protocol, d.chief_gak, extract(year FROM pf.\"GraduationDate\")::integer AS attestat_year, "
        "CASE WHEN starts_with(pf.\"EducationLevel\", 'Среднее (полное)') THEN 'Аттестат о среднем (полном) общем образовании' "
        "WHEN starts_with(pf.\"EducationLevel\", 'Основное общее') THEN 'Аттестат об основном общем образовании' "
        "WHEN starts_with(pf.\"EducationLevel\", 'Начальное проф') THEN 'Диплом о начальном профессиональном образовании' "
        "WHEN starts_with(pf.\"EducationLevel\", 'Среднее профес') THEN 'Диплом о среднем профессиональном образовании' "
        "WHEN starts_with(pf.\"EducationLevel\", 'Высшее образование - бак') THEN 'Диплом о высшем образовании - бакалавриат' "
        "WHEN starts_with(pf.\"EducationLevel\", 'Высшее образование - под') THEN "
        "'Диплом о высшем образовании - подготовка специалиста или магистратура' "
        "WHEN starts_with(pf.\"EducationLevel\", 'Дополнительное проф') THEN 'Диплом о дополнительном профессиональном образовании' "
        "ELSE 'н/д' END AS attestat_name, "
        "CASE WHEN g.ideducationlevel = 1 THEN 'ВО' ELSE 'СПО' END AS spo_do, d.need_diplom_grades, "
        "(SELECT extract(year FROM t.xp_date)::integer FROM groupuser_transfer t WHERE t.mid = d.owner AND coalesce(t.group_to, 0) <> 0 "
        "ORDER BY t.xp_date, t.xp_key LIMIT 1) AS input_year, "
        "concat_ws(' ', p.lastname, p.firstname, p.patronymic) || ' | ' || concat_ws(' ', nullif(d.series, ''), nullif(d.nr, '')) "
        "|| ' | ' || coalesce(to_char(d.date_issued, 'DD.MM.YYYY'), '') AS qr, d.\"additionalInf\" \r\n"
        "FROM docs_journal d \r\n"
        "JOIN people p ON p.mid = d.owner \r\n"
        "LEFT JOIN docs_kinds k ON k.did = d.doc_kind \r\n"
        "LEFT JOIN militaryprofession mp ON mp.mpid = d.mpid \r\n"
        "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
        "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
        "LEFT JOIN pek_okso po ON po.code = ed.code \r\n"
        "LEFT JOIN LATERAL (SELECT x.\"GraduationDate\", x.\"EducationLevel\", x.birthday FROM xp_personal_file x WHERE x.mid = d.owner "
        "ORDER BY x.xp_pf_id DESC LIMIT 1) pf ON true \r\n"
        "LEFT JOIN LATERAL xp_learner_group_held(d.owner, NULL, coalesce(d.date_issued, current_date)) g ON true \r\n"
        "WHERE d.djid = %0:d; ");
    // In the study period zero parts vanish: 3 years, 10 months and 0 weeks gives only the years
    // and months, as concat_ws skips NULL. The qr text is built the same way, so an empty series
    // leaves no stray space before the number. The leading DROP lets a second print in the same
    // session create the table again.
    dataModule().ExecuteSQL(xp::format(text, {Djid}));
}

// Needs reporttable and matches on its training_direct_id. When that is NULL the join finds
// nothing, yet the table is still created, empty, and can be queried.
void TxpDocsJournalLookForm::BuildGouDocsTable()
{
    // The institution's documents (licence, accreditation) that cover the
    // holder's training direction.
    dataModule().ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS reporttablegoudocs; \r\n"
        "CREATE TEMP TABLE reporttablegoudocs AS SELECT h.name, datetostr(h.date) AS doc_date, h.num, r.owner \r\n"
        "FROM reporttable r \r\n"
        "JOIN l_doc_hs_train_dir l ON l.f_training_directions = r.training_direct_id \r\n"
        "JOIN f_doc_hs h ON h.f_doc_hs = l.f_doc_hs \r\n"
        "ORDER BY h.c_type_doc, h.date, h.f_doc_hs; \r\n"
        "SELECT xp_fill_report_diplom((select owner from reporttable limit 1)); "));
}

// Sorts the document's own lines into six tables by line type, and one line may land in several.
// Type 22 with a discipline goes to reporttablediplom, reporttableitog and reporttableinternship;
// type 21 goes to reporttablediplom, reporttablereference and reporttableeducationalpractice; type
// 3 goes only to reporttablecourseworks. A line with no type goes to reporttablediplom alone, the
// one filter that reads NULL as 0.
void TxpDocsJournalLookForm::BuildDiplomaGradeTables(qint32 Djid, bool Spo)
{
    // "-1" in a line's hours, credits or grade means none.
    const QString hours = QStringLiteral("nullif(l.discipline_quantity, '-1')");
    const QString credits = QStringLiteral("nullif(l.discipline_credits, '-1')");
    // For higher education, hours win when they are a number above zero, with a decimal comma or
    // point allowed; otherwise credits are shown. Hours "36" give "36 час."; hours "-1" with
    // credits "3" give "3 з.е."; a text such as "72/2" is no plain number and also falls back to
    // credits. When the value used is "-1", the whole column is NULL, since joining text to NULL
    // gives NULL.
    const QString intens = Spo ? hours + QStringLiteral(" || ' час.'")
                               : QStringLiteral("CASE WHEN coalesce(nullif(l.discipline_quantity, '-1'), '0') ~ '^[0-9]+([.,][0-9]+)?$' AND "
                                                "replace(coalesce(nullif(l.discipline_quantity, '-1'), '0'), ',', '.')::numeric > 0 "
                                                "THEN l.discipline_quantity || ' час.' ELSE ")
                                     + credits + QStringLiteral(" || ' з.е.' END");
    // Shared by all six queries. It already holds the WHERE, so whatever follows must start with
    // AND, and the same document ID fills every %0:d.
    const QString from = QStringLiteral(" FROM docs_journal_disciplines l JOIN docs_journal d ON d.djid = l.djid WHERE l.djid = %0:d ");
    const QString grade = QStringLiteral("xp_fget_grade_in_word(l.discipline_grade_name)");
    // In reporttablereference a type 1 line of course 2, semester 3 gets the heading "2-й курс 3-й
    // семестр", while a type 21 line comes under "Практики". The separate yearName and CourseName
    // are NULL when the course or semester is 0.
    const QString text =
        QStringLiteral("DROP TABLE IF EXISTS reporttablediplom; \r\n"
                       "CREATE TEMP TABLE reporttablediplom AS SELECT d.owner AS mid, 0 AS cid, l.discipline_name AS course, ")
        + grade + QStringLiteral(" AS grade, ") + hours + QStringLiteral(" AS hours, ") + intens + QStringLiteral(" AS intens")
        + from + QStringLiteral("AND coalesce(l.type, 0) <> 3 ORDER BY l.type, l.id; \r\n"
                                "DROP TABLE IF EXISTS reporttablereference; \r\n"
                                "CREATE TEMP TABLE reporttablereference AS SELECT d.owner AS mid, 0 AS cid, l.discipline_name AS course, ")
        + grade + QStringLiteral(" AS grade, ") + hours + QStringLiteral(" AS hours, ") + credits
        + QStringLiteral(" AS intens, l.discipline_course AS \"yearNum\", "
                         "CASE WHEN l.discipline_course > 0 THEN l.discipline_course || '-й курс' END AS \"yearName\", "
                         "l.discipline_semestr AS \"CourseNum\", "
                         "CASE WHEN l.discipline_semestr > 0 THEN l.discipline_semestr || '-й семестр' END AS \"CourseName\", "
                         "CASE WHEN l.type = 1 THEN concat(l.discipline_course, '-й курс ', l.discipline_semestr, '-й семестр') "
                         "ELSE 'Практики' END AS \"CourseYearName\"")
        + from + QStringLiteral("AND l.type IN (1, 21) ORDER BY l.type, l.discipline_name, l.discipline_semestr, l.id; \r\n"
                                "DROP TABLE IF EXISTS reporttablecourseworks; \r\n"
                                "CREATE TEMP TABLE reporttablecourseworks AS SELECT l.discipline_name AS course, ")
        + grade + QStringLiteral(" AS grade") + from
        + QStringLiteral("AND l.type = 3 ORDER BY l.id; \r\n"
                         "DROP TABLE IF EXISTS reporttableitog; \r\n"
                         "CREATE TEMP TABLE reporttableitog AS SELECT l.discipline_name AS course, ")
        + grade + QStringLiteral(" AS grade") + from
        + QStringLiteral("AND l.type > 21 ORDER BY l.type, l.id; \r\n"
                         "DROP TABLE IF EXISTS reporttableeducationalpractice; \r\n"
                         "CREATE TEMP TABLE reporttableeducationalpractice AS SELECT d.owner AS mid, l.discipline_name, "
                         "l.means_education, l.place_training")
        + from
        + QStringLiteral("AND l.type = 21 AND coalesce(l.discipline_id, 0) <> 0 ORDER BY l.id; \r\n"
                         "DROP TABLE IF EXISTS reporttableinternship; \r\n"
                         "CREATE TEMP TABLE reporttableinternship AS SELECT d.owner AS mid, l.discipline_name, "
                         "l.means_education, l.place_training")
        + from + QStringLiteral("AND l.type = 22 AND coalesce(l.discipline_id, 0) <> 0 ORDER BY l.id; ");
    dataModule().ExecuteSQL(xp::format(text, {Djid}));
}

// Makes tmp_diplom first, because tmp_diplom_grades selects from it. The inner joins and the WHERE
// leave tmp_diplom empty when the group's programme does not match, and the grades are then empty
// too. The latest group here is the one with the highest transfer key, with no look at the date.
// The speciality tested is the group's, while PrintDocButtonClick tests the document's own.
void TxpDocsJournalLookForm::BuildRetrainingTables(qint32 Djid)
{
    // The holder's latest group, and only when its speciality is a
    // retraining programme; its dates written "5 сентября 2023".
    const QString dateText = QStringLiteral(
        "nullif(concat_ws(' ', extract(day FROM g.%1)::integer, xp_fget_rus_month_flex(g.%1, 2), extract(year FROM g.%1)::integer), '')");
    // A learner's grade of a sheet: the text of its scale value when there is one.
    const QString gradeText = QStringLiteral("coalesce((SELECT v.text FROM schedule_grades_values v WHERE v.value = %1 ORDER BY "
                                             "v.valid LIMIT 1), %1)");
    // The disciplines come from the newest qualif_demands row of the group's speciality. For each,
    // the latest main sheet marked to_diplom is taken, then its retakes. With "2" on the main
    // sheet, "4" on a retake and a later retake still blank, the blank one is passed over and "4"
    // is used, shown by its scale text if there is one. A discipline without a sheet stays in the
    // table with a NULL grade.
    const QString text =
        QStringLiteral("DROP TABLE IF EXISTS tmp_diplom; \r\nDROP TABLE IF EXISTS tmp_diplom_grades; \r\n"
                       "CREATE TEMP TABLE tmp_diplom AS \r\n"
                       "SELECT d.owner AS mid, g.gid, p.lastname, concat_ws(' ', p.firstname, p.patronymic) AS firstame_patronymic, "
                       "d.\"graduationCertificate\", ")
        + dateText.arg(QStringLiteral("dpo_begin")) + QStringLiteral(" AS begin_str, ") + dateText.arg(QStringLiteral("dpo_end"))
        + QStringLiteral(
              " AS end_str, g.dpo_begin, g.dpo_end, options_get_string_value('GOU_Name') AS gou_name, "
              "options_get_string_value('GOU_Name5') AS gou_name5, options_get_string_value('ResidingTown') AS residing_town, "
              "ed.program_name, ed.hours_total, d.registr_nr, CASE WHEN d.is_duplicate = 1 THEN 'Дубликат' ELSE '' END AS "
              "is_duplicate, d.date_issued, d.chief_gak, d.\"bossFIO\", d.secretary \r\n"
              "FROM docs_journal d \r\n"
              "JOIN people p ON p.mid = d.owner \r\n"
              "JOIN LATERAL (SELECT t.group_to FROM groupuser_transfer t WHERE t.mid = d.owner AND t.group_to > 0 AND "
              "coalesce(t.cid, -1) = -1 ORDER BY t.xp_key DESC LIMIT 1) lg ON true \r\n"
              "JOIN groupname g ON g.gid = lg.group_to \r\n"
              "JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession \r\n"
              "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
              "JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
              "WHERE d.djid = %0:d AND ed.program_type IN (1, 2) AND ps.education_level = 3; \r\n"
              "CREATE TEMP TABLE tmp_diplom_grades AS \r\n"
              "SELECT (row_number() OVER (ORDER BY c_1_1_to_c_001_001(b.index), c_1_1_to_c_001_001(dc.dis_cycle_index), "
              "c_1_1_to_c_001_001(dg.discipline_index), c_1_1_to_c_001_001(c.course_index), coalesce(m.name, c.title), "
              "qd.q_discipline_id))::integer AS rn, qd.cid, coalesce(m.name, c.title) AS course_name, qd.hours, \r\n"
              // A retake decides over its main sheet: the latest one the learner has a grade in.
              "(SELECT coalesce((SELECT ")
        + gradeText.arg(QStringLiteral("rg.grade"))
        + QStringLiteral(" FROM journalcertification r JOIN term_grades rg ON rg.jcid = r.jcid AND rg.mid = t.mid WHERE r.root_jcid "
                         "= j.jcid AND r.jcid <> j.jcid AND coalesce(rg.grade, '') <> '' ORDER BY r.certdate DESC NULLS LAST, "
                         "r.jcid DESC LIMIT 1), ")
        + gradeText.arg(QStringLiteral("tg.grade"))
        + QStringLiteral(
              ") FROM journalcertification j JOIN term_grades tg ON tg.jcid = j.jcid AND tg.mid = t.mid WHERE j.gid = t.gid AND "
              "j.cid = qd.cid AND j.to_diplom = 1 AND coalesce(j.root_jcid, 0) = 0 ORDER BY j.certdate DESC NULLS LAST, j.jcid "
              "DESC LIMIT 1) AS grade \r\n"
              "FROM tmp_diplom t \r\n"
              "JOIN groupname g ON g.gid = t.gid \r\n"
              "JOIN LATERAL (SELECT q.q_demand_id FROM qualif_demands q WHERE q.mpid = g.f_militaryprofession ORDER BY "
              "q.q_demand_id DESC LIMIT 1) q ON true \r\n"
              "JOIN q_demand_disciplines qd ON qd.q_demand_id = q.q_demand_id \r\n"
              "LEFT JOIN courses c ON c.cid = qd.cid \r\n"
              "LEFT JOIN meta_course m ON m.id = c.meta_course \r\n"
              "LEFT JOIN discipline_groups dg ON dg.dis_group_id = qd.dis_group_id \r\n"
              "LEFT JOIN discipline_cycles dc ON dc.dis_cycle_id = coalesce(qd.dis_cycle_id, dg.dis_cycle_id) \r\n"
              "LEFT JOIN discipline_blocks b ON b.id = dc.block; ");
    // The %1 marks in the date and grade templates were already filled by QString::arg on those
    // pieces alone; one call replaces every occurrence. Only %0:d is left for xp::format.
    dataModule().ExecuteSQL(xp::format(text, {Djid}));
}

// Both routes set the same four flags, Diplom, AddFace, AddBack and Qualification, as TRUE or
// FALSE text, so the report gets a full set each time. Type 1 prints the qualification page
// without asking; otherwise the user picks among the other three pages.
void TxpDocsJournalLookForm::PrintRetrainingDiploma(qint32 Djid, qint32 ProgramType)
{
    BuildRetrainingTables(Djid);
    TxpMemParamManager params;
    LoadDocumentParams(Djid, params);
    const QString report = QStringLiteral("Диплом о профессиональной переподготовке");
    if (ProgramType == 1) {
        // A qualification programme: its one page at once.
        for (const QString &name : {QStringLiteral("Diplom"), QStringLiteral("AddFace"), QStringLiteral("AddBack")})
            params.SetParam(name, QStringLiteral("FALSE"));
        params.SetParam(QStringLiteral("Qualification"), QStringLiteral("TRUE"));
        xp::ShowReportWithParam(report, params);
        return;
    }
    // Each name is at once a dialog control, the key used in the check on OK and a report
    // parameter. The list in the type 1 branch must hold the same names.
    const QStringList pages{QStringLiteral("Diplom"), QStringLiteral("AddFace"), QStringLiteral("AddBack")};
    TDialogConstructor dialog;
    dialog.setCaption(QStringLiteral("Выберите страницы для печати"));
    dialog.setOkButtonType(TDCOkButtonType::dcokPrint);
    dialog.AddCheckBox(pages[0], QStringLiteral("Диплом"));
    dialog.AddCheckBox(pages[1], QStringLiteral("Приложение, лицо"));
    dialog.AddCheckBox(pages[2], QStringLiteral("Приложение, оборот"));
    // Refuses OK until at least one page is ticked, and a control that is not found counts as not
    // ticked. The list is captured by value, so the handler keeps its own copy.
    dialog.setOnOkClose([pages](TDialogConstructor *Dc, bool &Result, QString &ErrorMsg) {
        Result = false;
        for (const QString &name : pages)
            if (TDCControl *c = Dc->ControlByName(name); c && c->GetText() == QLatin1String("TRUE"))
                Result = true;
        if (!Result)
            ErrorMsg = QStringLiteral("Выберите страницу для печати");
    });
    if (!dialog.Execute())
        return;
    for (const QString &name : pages)
        params.SetParam(name, dialog.ResultText(name));
    params.SetParam(QStringLiteral("Qualification"), QStringLiteral("FALSE"));
    xp::ShowReportWithParam(report, params);
}

// Starts from the diploma's holder table. For a certificate that table is cut down: the short copy
// must be made before the original is dropped, and is then renamed, so the name reporttable holds
// the data in both cases.
void TxpDocsJournalLookForm::BuildCertificateTables(qint32 Djid, bool Academic)
{
    BuildDiplomaReportTable(Djid);
    QString text;
    if (!Academic)
        // The certificate's shorter holder row; its kind is no diploma, so no " года".
        text = QStringLiteral("CREATE TEMP TABLE reporttable_short AS SELECT mid, owner, familia, imya, otchestvo, birthday, "
                              "spec_code, spec_name, date_exit, num_reg, \"trainingQualif\", \"additionalInf\" FROM reporttable; "
                              "\r\nDROP TABLE reporttable; \r\nALTER TABLE reporttable_short RENAME TO reporttable; \r\n");
    text += QStringLiteral("DROP TABLE IF EXISTS reporttablediplom; \r\n"
                           "CREATE TEMP TABLE reporttablediplom AS SELECT d.owner AS mid, l.discipline_name AS course, "
                           "xp_fget_grade_in_word(l.discipline_grade_name) AS grade");
    if (Academic)
        text += QStringLiteral(", l.discipline_quantity AS hours, l.discipline_credits AS intens");
    // Unlike the diploma's tables, this one leaves out lines without a grade: NULL, empty text and
    // "-1" all fail the test. Course works, type 3, are left out as well, while a line with no
    // type is read as type 0 and kept.
    text += QStringLiteral(" FROM docs_journal_disciplines l JOIN docs_journal d ON d.djid = l.djid WHERE l.djid = %0:d AND "
                           "coalesce(l.type, 0) <> 3 AND coalesce(l.discipline_grade_name, '') NOT IN ('', '-1') ORDER BY l.type, "
                           "l.discipline_course, l.discipline_semestr, l.id; ");
    dataModule().ExecuteSQL(xp::format(text, {Djid}));
}

// Passes only the institution's name and town; the signatories and duplicate mark that
// LoadDocumentParams adds for diplomas are not set here. Academic chooses both the shape of the
// tables and the report, so the two always match.
void TxpDocsJournalLookForm::PrintCertificate(qint32 Djid, bool Academic)
{
    BuildCertificateTables(Djid, Academic);
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("ResidingTown"), xpApp().ResidingTown);
    if (Academic)
        xp::ShowReportWithParam(QStringLiteral("Академ. справка"), params);
    else
        xp::ShowReportWithParam(QStringLiteral("Свидетельство"), params);
}

// A date of the book's period: the day without a leading zero (5.09.2023).
static QString docsBookDate(const QDate &Date)
{
    // Only the day loses its zero, the month keeps it: 1 September 2023 gives "1.09.2023". An
    // invalid date gives empty text.
    return Date.isValid() ? QString::number(Date.day()) + Date.toString(QStringLiteral(".MM.yyyy")) : QString();
}

// The filter panel still decides which documents are in the book; the options form narrows the
// rows further and sets the depart flags. The year is compared with the date of the leaving
// transfer, not the issue date, so once a year is chosen, documents without such a transfer drop
// out.
void TxpDocsJournalLookForm::PrintButtonClick()
{
    TxpDocsJournalPrintForm options(this);
    if (options.ShowModal() != mrOk)
        return;
    QString rows;
    // With cxBasicDuplicate ticked the first branch is passed over, and if neither later choice is
    // checked rows stays empty, so originals and duplicates both go in. The depart choice keeps a
    // document when either its depart series or its depart number is filled. Each text starts with
    // AND, as FilterConditions requires.
    if (options.cxBasicJournal->isChecked() && !options.cxBasicDuplicate->isChecked())
        rows = QStringLiteral("AND is_duplicate = 0 ");
    else if (options.cxDuplicateJournal->isChecked())
        rows = QStringLiteral("AND is_duplicate = 1 ");
    else if (options.cxDepartJournal->isChecked())
        rows = QStringLiteral("AND (COALESCE(depart_series, '') > '' OR COALESCE(depart_number, '') > '') ");
    const bool departBox = options.cxBasicDepart->isChecked() || options.cxDuplicateDepart->isChecked();
    const bool depart = departBox || options.cxDepartJournal->isChecked();

    TxpMemParamManager params;
    params.SetParam(QStringLiteral("PrintDepart"), depart ? QStringLiteral("1") : QStringLiteral("0"));
    // The column is shown only when depart data is an extra to another journal. Ticking
    // cxBasicDepart gives PrintDepart 1 and ShowDepartColumn 1; the depart journal itself gives 1
    // and 0; with none of them both are 0.
    params.SetParam(QStringLiteral("ShowDepartColumn"),
                    depart && !options.cxDepartJournal->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The same fallback as in FilterConditions, so the heading names the range the rows were
    // picked by. Equal dates read "на дату 5.09.2023", others "за период с 1.09.2023 по
    // 5.09.2023", and an empty start shows as 1.01.1900.
    const QDate from = edtDateFrom->Date().isValid() ? edtDateFrom->Date() : QDate(1900, 1, 1);
    const QDate to = edtDateTo->Date();
    params.SetParam(QStringLiteral("Period"), from == to ? QStringLiteral("на дату ") + docsBookDate(from)
                                                         : QStringLiteral("за период с ") + docsBookDate(from)
                                                               + QStringLiteral(" по ") + docsBookDate(to));

    // The leaving transfer (status 4, out of a group into none) gives the
    // group, its faculty and speciality; a document without one still counts.
    dataModule().ExecuteSQL(
        QStringLiteral(
            "DROP TABLE IF EXISTS reporttable; \r\n"
            "CREATE TEMP TABLE reporttable AS \r\n"
            "SELECT dj.djid, ok.owner_kind, dj.owner AS mid, concat_ws(' ', p.lastname, p.firstname, p.patronymic) AS \"FIO\", "
            "dj.registr_nr, dk.docname, dj.date_issued, concat_ws(' ', nullif(dj.series, ''), nullif(dj.nr, '')) AS ser_nr, "
            "concat_ws(' ', nullif(dj.supplement_series, ''), nullif(dj.supplement_nr, '')) AS supplement_ser_nr, "
            "to_char(dj.\"date_GAK\", 'DD.MM.YYYY') AS \"date_GAK\", dj.num_protocol, dj.\"Comment\", f.faculty, mp.name AS mp, "
            "CASE WHEN dj.is_duplicate = 1 THEN 'Дубликат' ELSE '' END AS duplicate_text, dj.depart_series, "
            "dj.depart_number, dj.\"trainingQualif\" AS qual \r\n"
            "FROM docs_journal dj \r\n"
            "JOIN people p ON p.mid = dj.owner \r\n"
            "LEFT JOIN docs_owner_kinds ok ON ok.oid = dj.owner_kind \r\n"
            "LEFT JOIN docs_kinds dk ON dk.did = dj.doc_kind \r\n"
            "LEFT JOIN LATERAL (SELECT t.group_from, t.xp_date FROM groupuser_transfer t WHERE t.mid = dj.owner AND "
            "coalesce(t.cid, -1) = -1 AND coalesce(t.group_to, 0) = 0 AND coalesce(t.group_from, 0) <> 0 AND t.xp_status = 4 "
            "ORDER BY t.xp_date DESC, t.xp_key DESC LIMIT 1) lt ON true \r\n"
            "LEFT JOIN groupname g ON g.gid = lt.group_from \r\n"
            "LEFT JOIN faculty f ON f.idfaculty = g.idfaculty \r\n"
            "LEFT JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession \r\n"
            "WHERE true")
        + FilterConditions(QStringLiteral("lt.xp_date"), rows) + QStringLiteral(" \r\nORDER BY dj.date_issued, dj.djid; "));
    TxpMemParamManager second;
    xp::ShowReportWithParam(QStringLiteral("Книга выдачи дипломов"), params, &second);
}

// Copies from the current row to the documents picked in the dialog, not the other way round. An
// empty list or a row without a positive ID ends it at once.
void TxpDocsJournalLookForm::btnCopyDiscClick()
{
    if (DataSource()->MemTable()->recordCount() == 0)
        return;
    const qint32 current = DataSource()->CurrentID();
    if (current <= 0)
        return;
    // Offers only documents that keep a discipline list of their own, never the source itself, and
    // applies the panel's filters. The year is compared with the date of the holder's latest
    // graduation transfer; the left join keeps holders without one, but only while no year is
    // chosen.
    const QString sql =
        xp::format(QStringLiteral(
                       "SELECT dj.djid, ok.owner_kind AS \"Категория\", left(concat_ws(' ', p.lastname, p.firstname, "
                       "p.patronymic), 254) AS \"ФИО\", dj.registr_nr AS \"Регистр. номер\", dk.docname AS \"Вид документа\", "
                       "dj.date_issued AS \"Дата выдачи\", dj.series AS \"Серия\", dj.nr AS \"Номер\", CASE WHEN "
                       "g.ideducationlevel = 1 THEN 'ВО' ELSE 'СПО' END AS \"ООП\" FROM docs_journal dj JOIN people p ON p.mid "
                       "= dj.owner LEFT JOIN docs_owner_kinds ok ON ok.oid = dj.owner_kind LEFT JOIN docs_kinds dk ON dk.did = "
                       "dj.doc_kind LEFT JOIN LATERAL (SELECT t.group_from, t.xp_date FROM groupuser_transfer t JOIN xp_status "
                       "s ON s.xp_key = t.xp_status AND s.\"Type\" = 'Выпуск' WHERE t.mid = dj.owner ORDER BY t.xp_date DESC, "
                       "t.xp_key DESC LIMIT 1) gr ON true LEFT JOIN groupname g ON g.gid = gr.group_from WHERE "
                       "dj.need_diplom_grades = 1 AND dj.djid <> %0:d")
                       + FilterConditions(QStringLiteral("gr.xp_date")) + QStringLiteral(" ORDER BY dj.date_issued, dj.djid"),
                   {current});
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("docs_journal"), QStringLiteral("djid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор значения"), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    // The source must keep its own discipline list too. The flag is read from the database because
    // the journal query does not carry it; if it is not 1, nothing is copied and no message is
    // shown.
    if (xp::sqlInt(xp::format(QStringLiteral("SELECT coalesce(need_diplom_grades, 0) FROM docs_journal WHERE djid = %0:d"),
                              {current}))
        != 1)
        return;
    // Lines are copied only when they have a discipline and are of type 1 or above 3, so types 1,
    // 21 and 22 go over while course works, type 3, do not. The target also takes the source's
    // level, direction, qualification, study period and bossFIO, but keeps its own number, series
    // and dates. None of the updated fields is a column of the journal query, so the list needs no
    // reload.
    for (const QString &key : xp::SafeKeyList(chosen).split(u',', Qt::SkipEmptyParts)) {
        const qint32 target = key.toInt();
        // toInt gives 0 for text that is not a number, so such a key is skipped as well.
        if (target <= 0)
            continue;
        // Each document's lines and fields in one text: handled whole or not at all.
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral(
                "INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_credits, discipline_quantity, "
                "discipline_grade, discipline_name, discipline_grade_name, discipline_course, discipline_semestr, "
                "means_education, place_training) SELECT %1:d, type, discipline_id, discipline_credits, discipline_quantity, "
                "discipline_grade, discipline_name, discipline_grade_name, discipline_course, discipline_semestr, "
                "means_education, place_training FROM docs_journal_disciplines WHERE djid = %0:d AND discipline_id > 0 AND "
                "(type = 1 OR type > 3) ORDER BY id; \r\nUPDATE docs_journal d SET educationlevel = s.educationlevel, "
                "\"trainingDirect\" = s.\"trainingDirect\", \"trainingQualif\" = s.\"trainingQualif\", p_mastering_y = "
                "s.p_mastering_y, p_mastering_m = s.p_mastering_m, p_mastering_w = s.p_mastering_w, \"bossFIO\" = "
                "s.\"bossFIO\" FROM docs_journal s WHERE s.djid = %0:d AND d.djid = %1:d; "),
            {current, target}));
    }
}

// The table name and key field are set only after the constructor has finished, so buildUi and
// FinishLookCreate run without them. They must be in place before the first add or edit, where
// RecordFormPresent looks the edit form up by table name.
TxpDocsJournalLookForm *CreateDocsJournalLookForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *f = new TxpDocsJournalLookForm(Owner);
    f->SetTableName(TableName);
    f->SetKeyField(KeyField);
    return f;
}
