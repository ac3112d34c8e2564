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
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>

namespace {

qint32 docsComboKey(const QComboBox *Combo)
{
    return Combo->currentIndex() > 0 ? Combo->currentData().toInt() : 0;
}

} // namespace

TxpDocsJournalLookForm::TxpDocsJournalLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TxpDocsJournalLookForm::~TxpDocsJournalLookForm() = default;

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
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    CloneButton->setVisible(false);
    HiddenButtons |= 8;

    connect(RefreshButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    for (TAdvGlowButton *b : {PrintDocButton, btnReference})
        connect(b, &QAbstractButton::clicked, this,
                [this] { Guard(QStringLiteral("PrintDocButtonClick"), [this] { PrintDocButtonClick(); }); });
    connect(PrintButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    connect(btnCopyDisc, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnCopyDiscClick"), [this] { btnCopyDiscClick(); }); });
    connect(cbxDocKind, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cbxDocKindPropertiesChange"), [this] { cbxDocKindPropertiesChange(); }); });
}

void TxpDocsJournalLookForm::FormShow()
{
    TxpLookForm::FormShow();
    TxpDataModule &dm = dataModule();
    const auto fill = [&dm](QComboBox *Combo, const QString &Sql) {
        Combo->clear();
        dm.FillComboFromSQL(Combo, Sql, true, false);
        Combo->setCurrentIndex(0);
    };
    fill(cbxOwnerKind, QStringLiteral("select oid, owner_kind from docs_owner_kinds order by oid"));
    fill(cbxDocKind, QStringLiteral("select did, docname from docs_kinds where docname not in ('зачетка', 'письмо') order by did"));
    fill(school_year_TcxComboBox, QStringLiteral("select xp_key, name from school_year where main is null order by begdate"));
    edtDateTo->setDate(xp::today());
    cbxDocKindPropertiesChange();
}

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
    PrintButton->setEnabled(PrintKindOf(cbxDocKind->currentText()) == QLatin1String("diploma"));
}

QString TxpDocsJournalLookForm::FilterConditions(const QString &YearDate, const QString &RowFilter) const
{
    QString sql;
    if (const qint32 year = docsComboKey(school_year_TcxComboBox))
        sql += xp::format(QStringLiteral(" AND %1:s BETWEEN (SELECT begdate FROM school_year WHERE xp_key = %0:d) AND (SELECT "
                                         "enddate FROM school_year WHERE xp_key = %0:d)"),
                          {year, YearDate});
    if (const qint32 kind = docsComboKey(cbxOwnerKind))
        sql += xp::format(QStringLiteral(" AND dj.owner_kind = %0:d"), {kind});
    if (const qint32 doc = docsComboKey(cbxDocKind))
        sql += xp::format(QStringLiteral(" AND dj.doc_kind = %0:d"), {doc});
    else
        sql += QStringLiteral(" AND coalesce(dk.docname, '') NOT IN ('зачетка', 'письмо')");
    if (!RowFilter.isEmpty())
        sql += QStringLiteral(" ") + RowFilter;
    // An empty "Дата с" is the literal writer's 1900-01-01.
    const QDate from = edtDateFrom->Date();
    sql += xp::format(QStringLiteral(" AND dj.date_issued BETWEEN %0:s AND %1:s"),
                      {SqlDateLiteral(from.isValid() ? from : QDate(1900, 1, 1)), SqlDateLiteral(edtDateTo->Date())});
    return sql;
}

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

void TxpDocsJournalLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    btnCopyDisc->setEnabled(!ReadOnly);
}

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

void TxpDocsJournalLookForm::PrintDocButtonClick()
{
    if (DataSource()->SelectedCount() != 1) {
        ShowWarning(QStringLiteral("Пожалуйста, выберите одного получателя"));
        return;
    }
    const qint32 djid = DataSource()->CurrentID();
    const QString kind = PrintKindOf(xp::sqlText(xp::format(
        QStringLiteral("SELECT coalesce((SELECT k.docname FROM docs_journal d JOIN docs_kinds k ON k.did = d.doc_kind WHERE "
                       "d.djid = %0:d), '')"),
        {djid})));
    if (kind.isEmpty()) {
        ShowWarning(QStringLiteral("Для данного типа документа печать не предусмотрена"));
        return;
    }
    // The document prints and their report data are not in this build.
    if (xp::TModuleShell *shell = xp::moduleShell())
        shell->ModuleMissing(kind == QLatin1String("diploma")     ? QStringLiteral("Диплом")
                             : kind == QLatin1String("reference") ? QStringLiteral("Академ. справка")
                                                                  : QStringLiteral("Свидетельство"));
}

// A date of the book's period: the day without a leading zero (5.09.2023).
static QString docsBookDate(const QDate &Date)
{
    return Date.isValid() ? QString::number(Date.day()) + Date.toString(QStringLiteral(".MM.yyyy")) : QString();
}

void TxpDocsJournalLookForm::PrintButtonClick()
{
    TxpDocsJournalPrintForm options(this);
    if (options.ShowModal() != mrOk)
        return;
    QString rows;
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
    params.SetParam(QStringLiteral("ShowDepartColumn"),
                    depart && !options.cxDepartJournal->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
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

void TxpDocsJournalLookForm::btnCopyDiscClick()
{
    if (DataSource()->MemTable()->recordCount() == 0)
        return;
    const qint32 current = DataSource()->CurrentID();
    if (current <= 0)
        return;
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
    if (xp::sqlInt(xp::format(QStringLiteral("SELECT coalesce(need_diplom_grades, 0) FROM docs_journal WHERE djid = %0:d"),
                              {current}))
        != 1)
        return;
    for (const QString &key : xp::SafeKeyList(chosen).split(u',', Qt::SkipEmptyParts)) {
        const qint32 target = key.toInt();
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

TxpDocsJournalLookForm *CreateDocsJournalLookForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *f = new TxpDocsJournalLookForm(Owner);
    f->SetTableName(TableName);
    f->SetKeyField(KeyField);
    return f;
}
