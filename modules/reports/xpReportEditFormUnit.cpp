/*
 * Edits one report template with its tree of SQL queries and its stored layout, and also runs the
 * finished report. LoadData fills the tree from the database; CreateReportDataSets turns the tree
 * into queries and report datasets, and OnMasterRecord later narrows the details to the current
 * master row. DesignReport and PrepareReport both work on the one report object taken from
 * DMReport, so each builds its datasets, clears the previous template, loads its own and frees the
 * datasets on the way out. PrepareReport reads the template from Table and the queries from the
 * tree, so LoadData has to run before it.
 */
#include "xpReportEditFormUnit.h"

#include "DMReportUnit.h"
#include "Exception.h"
#include "Format.h"
#include "ModuleServices.h"
#include "PdfExport.h"
#include "PreviewWindow.h"
#include "Report.h"
#include "ReportQueryNode.h"
#include "ReportXml.h"
#include "Streams.h"
#include "TableOfContents.h"
#include "TqdmReportDataSet.h"
#include "VarUtils.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "ReportDialogs.h"
#include "xpUtilUnit.h"
#include "xpReportQueryFormUnit.h"
#include "AdvGlowButton.h"
#include "Designer.h"
#include "Field.h"
#include "ReportError.h"
#include "cxDBControls.h"
#include "Clock.h"
#include "xpWaitCursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <typeinfo>

// Defined in ReportBridge.cpp.
void reportBridgeSleep(int Milliseconds);

namespace {

TLogger *reportEditLog(const char *Name)
{
    return TLogSystem::GetLogger(QString::fromLatin1(Name));
}

// Gives the class name that buildNodeDataSet puts in front of a failed query's message. The cast
// needs the dynamic type, so E must arrive by reference; an exception from outside the program's
// own hierarchy is reported under the general name.
QString reportEditClassName(const std::exception &E)
{
    if (const auto *own = dynamic_cast<const Exception *>(&E))
        return own->className();
    return QStringLiteral("Exception");
}

// Takes the report id and a comma-separated list of query ids already placed in the tree. The join
// accepts a parent from the same report alone, so a query whose parent belongs to another report
// comes back with a null ParentID and IsDetail 0.
const char *const LoadSQLGridText =
    "select q.xp_rpt_q_id,qp.xp_rpt_q_id as ParentID,q.Link_field, q.Name, q.Description, q.SQL,  "
    "if(qp.xp_rpt_q_id is null,0,1) as IsDetail,  if(exists( select 1 from xp_report_query qc where "
    "qc.Parent_q_id=q.xp_rpt_q_id),1,0) as IsMaster \r\n"
    "FROM xp_report_query q  left join xp_report_query qp ON q.Parent_q_id=qp.xp_rpt_q_id AND "
    "qp.xp_rpt_id=q.xp_rpt_id \r\n"
    "WHERE q.xp_rpt_id = %0:d and q.xp_rpt_q_id not in (%1:s) \r\n"
    "ORDER BY q.Name  ";

// Takes the report id and an extra condition. NULLIF turns the rank title "без звания" into null,
// so a person without a rank gets no rank text, and the left joins keep a signature row even when
// its person, rank or position is not found.
const char *const SignaturesTableText =
    "DROP TABLE IF EXISTS tmpSignatures; \r\n"
    "CREATE TEMPORARY TABLE tmpSignatures AS  SELECT NULLIF(mr.title, 'без звания') as rank, "
    "coalesce(p.name,'') as post, xp_f_get_mid_fio(pf.mid,21) as FIO, s.sorting, coalesce(s.signrole,'') as "
    "signrole, coalesce(s.signtype,'') as signtype FROM xp_report_signatures s   LEFT JOIN  xp_personal_file pf "
    "ON pf.mid = s.signmid    LEFT JOIN  military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\"   LEFT JOIN "
    "positions p ON p.pid = s.signpost WHERE s.report = %d %s ORDER BY s.signrole, s.sorting";

// Stands in for the signatures while a template is being designed: a table with no rows, enough
// for the dataset's SELECT to open and offer these columns.
const char *const DesignerSignaturesTableText =
    " DROP TABLE IF EXISTS tmpSignatures;  CREATE TEMPORARY TABLE tmpSignatures  ( rank varchar(255),    "
    "post varchar(255),    FIO varchar(255),     sorting smallint,     signrole varchar(255)  ); ";

// Scalar subqueries give exactly one row; an option that is absent makes its column null instead
// of leaving the dataset empty.
const char *const LogosQueryText = "select (select value from options where name='GOU_Logo') as gou_logo,"
                                   "(select value from options where name='Dep_Logo') as dep_logo";

// A boolean parameter: true, a non-zero number, or the texts "1" and "True".
bool reportEditBool(const QVariant &V)
{
    if (xp::varIsEmptyOrNull(V))
        return false;
    // Text is matched without trimming or number parsing, so the text "2" is false here while the
    // number 2 is true through toBool below.
    if (V.typeId() == QMetaType::QString)
        return V.toString() == QLatin1String("1") || V.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return V.toBool();
}

// The variable text of a parameter value; false when it makes no variable.
bool reportVariableText(const QVariant &Value, bool TextList, QString &Text)
{
    // An empty value still makes a variable, with empty text, so a template that names it finds it
    // defined.
    if (xp::varIsEmptyOrNull(Value)) {
        Text.clear();
        return true;
    }
    const xp::TVarKind kind = xp::varKind(Value);
    // The value has to be quoted because the report reads variable text as an expression. TextList
    // chooses the quoting: PrepareReport passes false for Params and true for TextParams.
    if (xp::varKindIsString(kind) || Value.typeId() == QMetaType::QChar) {
        Text = TextList ? QuoteReportText(Value.toString()) : QuoteReportString(Value.toString());
        return true;
    }
    if (xp::varKindIsInteger(kind) || kind == xp::TVarKind::Boolean) {
        // 64-bit values as the 32-bit integer they hold; true is 1 here.
        Text = QString::number(kind == xp::TVarKind::Boolean ? qint32(Value.toBool()) : qint32(Value.toLongLong()));
        return true;
    }
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3, not
    // 0.30000000000000004. Currency goes through its own text form and so skips the conversion to
    // double.
    if (kind == xp::TVarKind::Single || kind == xp::TVarKind::Double || kind == xp::TVarKind::Currency) {
        // A point whatever the locale: the report reads the number by its form.
        Text = kind == xp::TVarKind::Currency ? Value.value<xp::Currency>().toText()
                                              : QString::number(Value.toDouble(), 'g', 15);
        return true;
    }
    // Kinds not handled above, and Text is left as it was. The caller must test the result,
    // otherwise it would reuse the text of the previous parameter.
    return false;
}

} // namespace

namespace {

// The static sits inside the function so that it is constructed on first use; a runner can then be
// set from another unit's static initialisation without depending on the order of the units.
TReportDesignerRunner &reportDesignerRunner()
{
    static TReportDesignerRunner runner;
    return runner;
}

// Ends just before the id, which CallSQLCard appends as a number. It returns the same flags as the
// tree query, so one re-read row can refresh a node.
const char *const ReadQueryText =
    "select q.xp_rpt_q_id, q.xp_rpt_id,q.Name, \r\n"
    "  q.SQL, q.Description, q.Parent_q_id, q.Link_field,\r\n"
    "  case when exists(select q1.xp_rpt_q_id from xp_report_query q1 where q1.Parent_q_id = q.xp_rpt_q_id) then 1 "
    "else 0 end as IsMaster,\r\n"
    "  case when q.Parent_q_id > 0 then 1 else 0 end as IsDetail\r\n"
    "from xp_report_query q left outer join xp_report_query q_p on (q.Parent_q_id = q_p.xp_rpt_q_id)\r\n"
    "where q.xp_rpt_q_id = ";

// Copies what the query card can change, together with the two flags. Id, ParentId and DataSet
// stay untouched: a new node gets its ids from the caller, and a refreshed node keeps its place in
// the tree.
void reportEditCopyQuery(TReportQueryNode &Node, TqdmQuery &Q)
{
    Node.Name = Q.FieldByName(u"name")->AsString();
    Node.Description = Q.FieldByName(u"description")->AsString();
    Node.LinkField = Q.FieldByName(u"link_field")->AsString();
    Node.SQL = Q.FieldByName(u"sql")->AsString();
    Node.IsMaster = Q.FieldByName(u"ismaster")->AsInteger() != 0;
    Node.IsDetail = Q.FieldByName(u"isdetail")->AsInteger() != 0;
}

} // namespace

// Replaces the built-in designer for every later DesignReport call in the process. An empty runner
// brings the built-in one back, because DesignReport tests it before use.
void setReportDesignerRunner(TReportDesignerRunner Runner)
{
    reportDesignerRunner() = std::move(Runner);
}

// TDeferredCreate selects the base constructor that leaves the creation step to this class. A base
// constructor cannot reach overrides of a derived class, and the widgets do not exist until
// buildUi has run, so FinishCreate comes last.
TxpReportEditForm::TxpReportEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Runs while the child widgets still exist, since QObject deletes children after this body.
// FreeReportDataSets needs that, because it walks SQLGrid to clear the links in its nodes.
TxpReportEditForm::~TxpReportEditForm()
{
    FreeReportDataSets();
}

void TxpReportEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpReportEditForm"));
    setWindowTitle(QStringLiteral("xpReportEditForm"));
    // The table and its key are named before the editors are built, as those attach to fields
    // through DataSource.
    Table->SetTableName(QStringLiteral("xp_report"));
    Table->KeyField = QStringLiteral("xp_rpt_id");
    buildEditorUi();
    connect(SQLGrid, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guard(QStringLiteral("SQLGridDblClick"), [this] { SQLGridCallEditForm(); }); });
    // Pairs each button with its handler and the name passed to Guard. The button pointers are
    // copied into the array here, so buildEditorUi must have created the buttons already.
    const struct
    {
        TAdvGlowButton *button;
        const char *name;
        void (TxpReportEditForm::*handler)();
    } clicks[] = {
        {PenAddButton, "PenAddButtonClick", &TxpReportEditForm::PenAddButtonClick},
        {PenEditButton, "PenEditButtonClick", &TxpReportEditForm::PenEditButtonClick},
        {PenDeleteButton, "PenDeleteButtonClick", &TxpReportEditForm::PenDeleteButtonClick},
        {AddDetailButton, "AddDetailButtonClick", &TxpReportEditForm::AddDetailButtonClick},
        {DesignButton, "DesignButtonClick", &TxpReportEditForm::DesignButtonClick},
    };
    for (const auto &c : clicks) {
        // Name and handler become locals captured by value, because the array and the loop
        // variable are gone by the time a click arrives.
        const QString name = QString::fromLatin1(c.name);
        const auto handler = c.handler;
        connect(c.button, &QAbstractButton::clicked, this, [this, name, handler] {
            Guard(name, [this, handler] { (this->*handler)(); });
        });
    }
}

// Builds the tabs by hand and binds each editor to a field of the xp_report row through
// DataSource. The object names set along the way are independent of the visible captions.
void TxpReportEditForm::buildEditorUi()
{
    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);

    cxTabSheet1 = new QWidget(PageControl);
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    PageControl->addTab(cxTabSheet1, QStringLiteral("Общие"));
    auto *form = new QFormLayout(cxTabSheet1);
    // Makes one bound text row. It captures the layout by reference, so it can serve only inside
    // this method.
    auto edit = [&](const QString &Name, const QString &Caption, const QString &Field) {
        auto *e = new TcxDBTextEdit(cxTabSheet1);
        e->setObjectName(Name);
        e->SetDataSource(DataSource);
        e->SetDataField(Field);
        form->addRow(Caption, e);
        return e;
    };
    edtName = edit(QStringLiteral("edtName"), QStringLiteral("Название шаблона"), QStringLiteral("Name"));
    edtOrder = edit(QStringLiteral("edtOrder"), QStringLiteral("Порядок сортировки"), QStringLiteral("Order"));
    cxDBEdtKeyTable =
        edit(QStringLiteral("cxDBEdtKeyTable"), QStringLiteral("Основная таблица"), QStringLiteral("key_table"));
    CategotyEdit = new TcxDBCombobox(cxTabSheet1);
    CategotyEdit->setObjectName(QStringLiteral("CategotyEdit"));
    for (const char *item : {"Аналитическая отчетность", "Текущие показатели качества образования",
                             "Подготовка данных по лицензированию и аккредитации",
                             "Отчетность по показателям качества подготовки",
                             "Отчетность по результатам набора курсантов, слушателей и адъюнктов",
                             "Администратор безопасности", "Прочие"})
        CategotyEdit->Items().Add(QString::fromUtf8(item));
    CategotyEdit->SetDataSource(DataSource);
    CategotyEdit->SetDataField(QStringLiteral("category"));
    form->addRow(QStringLiteral("Категория"), CategotyEdit);
    cbEnabled = new TcxDBCheckBox(cxTabSheet1);
    cbEnabled->setObjectName(QStringLiteral("cbEnabled"));
    cbEnabled->setText(QStringLiteral("Видимость в правах доступа и реестре"));
    // The column holds the texts 1 and 0, so the check box is told which text stands for each
    // state.
    cbEnabled->SetValueChecked(QStringLiteral("1"));
    cbEnabled->SetValueUnchecked(QStringLiteral("0"));
    cbEnabled->SetDataSource(DataSource);
    cbEnabled->SetDataField(QStringLiteral("enabled"));
    form->addRow(QString(), cbEnabled);
    auto *note = new QLabel(QStringLiteral("После сохранения, отчёт будет недоступен для версий старше октября 2021 года"),
                            cxTabSheet1);
    note->setObjectName(QStringLiteral("cxLabel1"));
    note->setWordWrap(true);
    form->addRow(note);

    cxTabSheet2 = new QWidget(PageControl);
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    PageControl->addTab(cxTabSheet2, QStringLiteral("SQL-запросы"));
    auto *queries = new QHBoxLayout(cxTabSheet2);
    SQLGrid = new TVirtualStringTree(cxTabSheet2);
    SQLGrid->setObjectName(QStringLiteral("SQLGrid"));
    // The column order is fixed here and relied on by CallSQLCard, which rewrites name,
    // description and link fields as columns 0, 1 and 2 after an edit.
    SQLGrid->setColumnCount(3);
    SQLGrid->setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Описание"), QStringLiteral("Поля связи")});
    queries->addWidget(SQLGrid, 1);
    auto *right = new QVBoxLayout;
    queries->addLayout(right);
    auto button = [&](QWidget *Parent, const QString &Name, const QString &Caption) {
        auto *b = new TAdvGlowButton(Parent);
        b->setObjectName(Name);
        b->setCaption(Caption);
        // Inside a dialog Qt lets Enter press an auto-default button; with this off, Enter in a
        // field does not start adding, deleting or designing.
        b->setAutoDefault(false);
        return b;
    };
    PenAddButton = button(cxTabSheet2, QStringLiteral("PenAddButton"), QStringLiteral("Добавить запрос"));
    PenEditButton = button(cxTabSheet2, QStringLiteral("PenEditButton"), QStringLiteral("Изменить запрос"));
    PenDeleteButton = button(cxTabSheet2, QStringLiteral("PenDeleteButton"), QStringLiteral("Удалить запрос"));
    AddDetailButton = button(cxTabSheet2, QStringLiteral("AddDetailButton"), QStringLiteral("Добавить подзапрос"));
    for (TAdvGlowButton *b : {PenAddButton, PenEditButton, PenDeleteButton, AddDetailButton})
        right->addWidget(b);
    right->addStretch(1);

    DesignButton = button(BottomPanel, QStringLiteral("DesignButton"), QStringLiteral("Шаблон"));
    DesignButton->setHint(QStringLiteral("Редактор шаблона"));
    // The cast is unchecked: BottomPanel's layout must be a QBoxLayout. Index 0 puts the button
    // ahead of the ones already on the panel.
    static_cast<QBoxLayout *>(BottomPanel->layout())->insertWidget(0, DesignButton);
}

void TxpReportEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Borrowed, not owned: the report lives in DMReport and is used by other jobs as well.
    // Whatever this form leaves on it, be it template, hooks or flags, is still there for the next
    // user.
    FReport = &DMReport()->frxReport;
    FReport->settingsFile =
        QDir::toNativeSeparators(GetSpecialFolderPath(0) + QStringLiteral("/selvaro/fr5.ini"));
}

void TxpReportEditForm::FormShow()
{
    TxpEditForm::FormShow();
    PageControl->setCurrentWidget(cxTabSheet1);
}

// ReadOnly switches off what would change data. SQLGridCallDeleteForm tests ReadOnly again by
// itself, so it does not depend on the button state.
void TxpReportEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    for (TAdvGlowButton *b : {PenAddButton, AddDetailButton, PenDeleteButton, DesignButton})
        b->setEnabled(!ReadOnly);
    // A read-only query form can still be viewed.
    PenEditButton->setEnabled(true);
}

// Starts a new template row from the stored layout of the row named New_Report_Template, so a new
// report need not begin blank.
void TxpReportEditForm::NewData()
{
    try {
        TxpEditForm::NewData();
        // The base class may decline to insert; writing to the fields would then touch a row that
        // is not new.
        if (Table->State() != dsInsert)
            return;
        Table->FieldByName(u"Name")->SetAsString(QString());
        const TxpUserInfo *user = xpApp().GetUserInfo();
        Table->FieldByName(u"WhoCreate")->SetAsString(user ? user->Login : QString());
        QVariant start;
        dataModule().GetValueFromSQL(start,
                                     QStringLiteral("SELECT templatearh FROM xp_report WHERE name='New_Report_Template' "));
        TField *arh = Table->FieldByName(u"templatearh");
        // With no starting layout the field becomes null, and DesignReport then opens an empty
        // report.
        if (xp::varIsEmptyOrNull(start))
            arh->Clear();
        else
            arh->SetAsBytes(start.toByteArray());
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("NewData"));
        throw;
    }
}

void TxpReportEditForm::LoadData()
{
    try {
        TxpEditForm::LoadData();
        // Kept for PrepareReport, which passes it on as previewAllowEdit: a template marked
        // readonly also gives a preview that cannot be edited.
        FAllowEdit = !Table->FieldByName(u"readonly")->AsBoolean();
        // Comes after the base call because the tree is read by ID and must match the row just
        // loaded.
        LoadSQLGrid();
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("LoadData"));
        throw;
    }
}

bool TxpReportEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Shows the first tab before moving the focus, since edtName sits on that tab and cannot take
    // focus while another one is in front. It returns false so that callers can return its result
    // directly.
    auto refuse = [this](const QString &Message) {
        PageControl->setCurrentWidget(cxTabSheet1);
        reportInform(Message);
        edtName->setFocus();
        return false;
    };
    const QString name = Table->FieldByName(u"Name")->AsString();
    if (name.trimmed().isEmpty())
        return refuse(QStringLiteral("Укажите название шаблона."));
    // Exact text comparison, as the server makes it.
    QVariant count;
    // The row's own id is excluded so that saving without renaming does not collide with itself:
    // for ID 12 the text ends in "xp_rpt_id <> 12". A new record uses 0.
    dataModule().GetValueFromSQL(count, QStringLiteral("SELECT COUNT(*) FROM xp_report WHERE name = ") +
                                            SqlStringLiteral(name) + QStringLiteral(" AND xp_rpt_id <> ") +
                                            QString::number(IsNewRecord() ? 0 : xp::varToInt64(ID)));
    if (!xp::varIsEmptyOrNull(count) && xp::varToInt64(count) != 0)
        return refuse(QStringLiteral("Шаблон с таким названием уже существует."));
    return true;
}

// Stamps the author and time, and with Post also writes the row at once. SaveData passes false and
// leaves posting to the base class; CallSQLCard passes true because a query needs the id of a
// saved report. False means there was nothing to save, while a failure is thrown.
bool TxpReportEditForm::ProcessSave(bool Post)
{
    try {
        if (Table->ReadOnly || !Table->Active() || (Table->State() != dsInsert && Table->State() != dsEdit))
            return false;
        const TxpUserInfo *user = xpApp().GetUserInfo();
        const QString login = user ? user->Login : QString();
        const QDateTime now = xp::now();
        // Read once, before Post and the change of ID below, so that the stamped fields and the
        // later branch agree on whether the row is new.
        const bool isNew = IsNewRecord();
        Table->FieldByName(isNew ? u"WhenCreate" : u"WhenChange")->SetAsDateTime(now);
        Table->FieldByName(isNew ? u"WhoCreate" : u"WhoChange")->SetAsString(login);
        // Without Post the base save posts, after reading the old values
        // for the field-change log.
        if (Post) {
            Table->Post();
            // A new row takes the key the server gave it, after which the form is no longer on a
            // new record. An existing row goes back into edit mode, as posting ended it and the
            // user is still editing.
            if (isNew)
                ID = QVariant(qint32(xp::varToInt64(Table->ReturnedKey())));
            else
                Table->Edit();
        }
        return true;
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("ProcessSave"));
        throw;
    }
}

void TxpReportEditForm::SaveData()
{
    // Stops before Accepted is set, so a form with nothing to save does not report success to its
    // caller.
    if (!ProcessSave(false))
        return;
    Accepted = true;
    MarkModified();
    TxpEditForm::SaveData();
}

// Opens the query card in one of three ways: with Record it edits that query, with ParentNode it
// adds a subquery under it, and with neither it adds a top-level query. Afterwards the tree is
// updated from the database rather than from the card's fields.
void TxpReportEditForm::CallSQLCard(TReportQueryItem *Record, TReportQueryItem *ParentNode)
{
    try {
        // A query row refers to its report by id, so an unsaved report is posted first.
        // IsNewRecord is asked again because a post that left no key is as unusable as one that
        // did not happen. LoadData then brings the form into line with the stored row.
        if (IsNewRecord()) {
            if (!ProcessSave(true) || IsNewRecord()) {
                reportInform(QStringLiteral("Сохранение запроса невозможно. Не сохранилась запись о шаблоне."));
                return;
            }
            LoadData();
        }
        auto form = std::make_unique<TxpReportQueryForm>(this);
        if (Record) {
            form->ID = QVariant(Record->Data.Id);
            form->ParentQueryId = Record->Data.ParentId;
        } else {
            // Id 0 marks a new query, and ParentQueryId 0 a query without a parent; the SQL above
            // treats a parent id greater than 0 as a detail.
            form->ID = QVariant(qint32(0));
            form->ParentQueryId = ParentNode ? ParentNode->Data.Id : 0;
        }
        form->ReportId = ID;
        // Link fields matter just where two queries are joined, so they are hidden for a query
        // standing alone. A master needs them as much as a detail, since OnMasterRecord skips the
        // pair when either side is empty.
        const bool linked = ParentNode || (Record && (Record->Data.IsMaster || Record->Data.IsDetail));
        form->lbLinkField->setVisible(linked);
        form->Link_fieldEdit->setVisible(linked);
        form->ShowModal();
        if (!form->Accepted || !form->LastSaveOK)
            return;
        // Taken after the card closes, when form->ID holds the key of the saved query, including
        // one just inserted.
        const qint64 key = xp::varToInt64(form->ID);
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QString::fromUtf8(ReadQueryText) + QString::number(key) + QStringLiteral(";"));
        q->First();
        // An edited node is changed in place, which keeps its children and its position. If the
        // row is gone by now, the node keeps its old text.
        if (Record) {
            if (!q->Eof()) {
                reportEditCopyQuery(Record->Data, *q);
                Record->setText(0, Record->Data.Name);
                Record->setText(1, Record->Data.Description);
                Record->setText(2, Record->Data.LinkField);
            }
            return;
        }
        QTreeWidgetItem *parent = ParentNode ? static_cast<QTreeWidgetItem *>(ParentNode) : SQLGrid->invisibleRootItem();
        while (!q->Eof()) {
            TReportQueryNode node;
            node.Id = qint32(key);
            reportEditCopyQuery(node, *q);
            node.ParentId = q->FieldByName(u"parent_q_id")->AsInteger();
            auto *item = new TReportQueryItem(node);
            parent->addChild(item);
            if (ParentNode)
                ParentNode->setExpanded(true);
            SQLGrid->scrollToItem(item);
            q->Next();
        }
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("CallSQLCard"));
        throw;
    }
}

// Passes no parent for an existing query: the card takes the parent id from the node itself.
void TxpReportEditForm::SQLGridCallEditForm()
{
    // Read-only too: the query form then opens read-only, for viewing.
    auto *item = static_cast<TReportQueryItem *>(SQLGrid->currentItem());
    if (!item)
        return;
    CallSQLCard(item, nullptr);
    SQLGrid->viewport()->update();
}

void TxpReportEditForm::SQLGridCallDeleteForm()
{
    auto *item = static_cast<TReportQueryItem *>(SQLGrid->currentItem());
    if (ReadOnly || !item)
        return;
    if (!reportConfirm(QStringLiteral("Удалить запрос из системы?")))
        return;
    // The database goes first: if the statement throws, the node stays in the tree and still
    // matches the stored row.
    dataModule().ExecuteSQL(QStringLiteral("DELETE FROM xp_report_query WHERE xp_rpt_q_id = ") +
                            QString::number(item->Data.Id) + QStringLiteral(";"));
    // Deleting a QTreeWidgetItem also takes it out of the tree and deletes the nodes below it, so
    // no pointer to any of them may be used after this.
    delete item;
}

void TxpReportEditForm::PenAddButtonClick()
{
    CallSQLCard(nullptr, nullptr);
}

void TxpReportEditForm::PenEditButtonClick()
{
    SQLGridCallEditForm();
}

void TxpReportEditForm::PenDeleteButtonClick()
{
    SQLGridCallDeleteForm();
}

// A subquery needs a selected query to hang under; with nothing selected the click does nothing.
void TxpReportEditForm::AddDetailButtonClick()
{
    if (auto *item = static_cast<TReportQueryItem *>(SQLGrid->currentItem()))
        CallSQLCard(nullptr, item);
}

void TxpReportEditForm::DesignButtonClick()
{
    DesignReport();
}

// Hooked to onLoadTemplate while the designer is open, so that a template loaded there counts as a
// change in the test DesignReport makes afterwards.
void TxpReportEditForm::MarkTemplateModified(xp::report::Report &Report, const QString &)
{
    Report.modified = true;
}

// Opens the stored layout in the designer and puts the result back into the templatearh field if
// it changed. Nothing is posted here: the new layout reaches the database when the form is saved.
void TxpReportEditForm::DesignReport()
{
    try {
        // The designer's datasets sit on the shared report, where a print
        // prepared while this editor lives would find them before its own
        // (the look-up takes the first of a name): they go when it closes.
        const auto freeDataSets = qScopeGuard([this] { FreeReportDataSets(); });
        {
            // The inner block ends before the designer opens, so the wait cursor covers the
            // queries alone and not the user's work. The temporary tables are requested once per
            // form, however often the designer is opened.
            const xp::TWaitCursor waitCursor;
            if (!FTempTablesDone) {
                dataModule().ExecuteSQL(QStringLiteral("call xp_get_temptables();"));
                FTempTablesDone = true;
            }
            // Silent, so one broken query does not keep the user from the layout. The signatures
            // table is created empty here because BuildPodpis, which fills it for a real run, is
            // not called for design.
            CreateReportDataSets(true);
            CreateSignaturesDataSet(true);
            CreateLogosDataSet(false);
        }
        // The shared report still holds the last template printed or
        // designed: an empty column must open an empty report, and closing
        // that untouched must store nothing.
        FReport->clearTemplate();
        // What is kept in loaded is the baseline for the comparison below. For an empty column the
        // baseline is the saved form of the cleared report, so closing the designer untouched
        // compares equal and the column stays empty.
        QByteArray loaded = LoadReportTemplateNormalizingFonts(Table->FieldByName(u"templatearh")->AsBytes());
        if (!loaded.isEmpty())
            xp::report::ReportXml::load(*FReport, loaded);
        else
            loaded = xp::report::ReportXml::save(*FReport);
        FReport->modified = false;
        FReport->onLoadTemplate = [this](xp::report::Report &R, const QString &N) { MarkTemplateModified(R, N); };
        // The hook holds this form while the report outlives it, so it must come off on every way
        // out, including an exception. Guards run in reverse order: this one goes before the
        // datasets are freed.
        const auto unhook = qScopeGuard([this] { FReport->onLoadTemplate = nullptr; });
        if (const TReportDesignerRunner &runner = reportDesignerRunner()) {
            runner(*FReport);
        } else {
            xp::report::Designer designer(*FReport, xp::report::DesignerRestriction::DontSaveReport, this);
            designer.exec();
        }
        // A row not open for editing can still be looked at in the designer, but whatever was done
        // there is dropped at this point.
        if (Table->ReadOnly || !Table->Active() || (Table->State() != dsInsert && Table->State() != dsEdit))
            return;
        const QByteArray saved = xp::report::ReportXml::save(*FReport);
        // Either sign of change is enough: the flag, or a text that differs from the baseline.
        if (!FReport->modified && saved == loaded)
            return;
        TField *arh = Table->FieldByName(u"templatearh");
        if (saved.isEmpty())
            arh->Clear();
        else
            arh->SetAsBytes(SaveReportTemplate(saved));
    } catch (const xp::report::EReportPrinterError &) {
        reportErrorBox(QStringLiteral("Принтер не найден. \r\nВозможно, в системе не установлено ни одного принтера. "
                                       "Для продолжения, добавьте хотя бы один принтер и перезапустите приложение."));
        // Switched off after the message, since another click would meet the same missing printer.
        // SetAccess can enable it again.
        DesignButton->setEnabled(false);
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("DesignReport"));
        throw;
    }
}

// --- the job -------------------------------------------------------------------

void TxpReportEditForm::PrepareReport(const QString &Name, TxpMemParamManager &Params,
                                      const TxpMemParamManager *TextParams, int Mode)
{
    try {
        const auto freeDataSets = qScopeGuard([this] { FreeReportDataSets(); });
        // The order matters: this creates tmpSignatures, which CreateSignaturesDataSet(false)
        // further down opens without creating it.
        BuildPodpis(Params);
        CreateReportDataSets(false);
        // Has to come before the loop that copies Params into variables, or the user, institution
        // and department names would be missing from the report.
        SetDefaultReportParams(Params);
        CreateSignaturesDataSet(false);
        CreateLogosDataSet(false);

        // The shared report still holds the last job's template: an empty
        // archive must give an empty report, not that one.
        FReport->clearTemplate();
        const QByteArray text = LoadReportTemplateNormalizingFonts(Table->FieldByName(u"templatearh")->AsBytes());
        if (!text.isEmpty())
            xp::report::ReportXml::load(*FReport, text);
        // Called directly because it must see the pages of the template just loaded. With no
        // template text there are the cleared report's pages, if it has any, to go through.
        frxReportLoadTemplate(*FReport, QString());

        xp::report::ReportVariables &vars = FReport->variables;
        const QString category = QStringLiteral("QOVA");
        vars.addCategory(category);
        vars.addVariable(category, QStringLiteral("test"), QStringLiteral("'aks;;s;spoik'"));
        vars.addVariable(category, QStringLiteral("ReportTemplate"), Name);
        FReport->name = Name;
        QString value;
        // A value with no variable form is passed over, and the report then has no variable of
        // that name from this set.
        for (int i = 0; i < Params.Count(); ++i)
            if (reportVariableText(Params.Value(i), false, value))
                vars.addVariable(category, Params.Name(i), value);
        if (TextParams)
            for (int i = 0; i < TextParams->Count(); ++i)
                if (reportVariableText(TextParams->Value(i), true, value))
                    vars.addVariable(category, TextParams->Name(i), value);

        FParams = &Params;
        // Needs the template's objects, so it has to follow the load.
        SetSignAndApproveBands(Params);
        reportBridgeSleep(1000);
        // The lambda captures nothing, so the hook can stay on the shared report after this form
        // is gone.
        FReport->onPrintPage = [](const xp::report::PreparedPage &, int) { frxReportPrintPage(); };

        FReport->fileName = Name;
        // The subtitle is added to the proposed file name alone; FReport->name keeps the plain
        // Name. An absent, null or empty subtitle leaves the file name without the underscore.
        if (TextParams && TextParams->IndexOf(QStringLiteral("**ReportSubTitle")) >= 0) {
            const QVariant sub = TextParams->GetParam(QStringLiteral("**ReportSubTitle"));
            const QString subText = xp::varIsEmptyOrNull(sub) ? QString() : sub.toString();
            if (!subText.isEmpty())
                FReport->fileName = Name + QStringLiteral("_") + SafeFileName(subText);
        }
        FReport->previewAllowEdit = FAllowEdit;

        if (Mode == 1) {
            FReport->prepare(true);
        } else if (Mode >= 2) {
            FReport->prepare(false);
        } else {
            // Captures nothing, like the print hook: it finds the preview through DMReport instead
            // of through this form.
            FReport->onPreviewShown = [] { BringPreviewToFront(); };
            // The mere presence of TOC_build asks for a table of contents; its value is not looked
            // at.
            if (Params.IndexOf(QStringLiteral("TOC_build")) < 0) {
                FReport->prepare(true);
                ShowPreparedReport();
            } else {
                auto busy = std::make_unique<TxpFindIndicatorForm>(this);
                busy->SetMax(1);
                busy->SetTitle(QStringLiteral("Формирование отчета"));
                // Build works on the prepared report, so preparing comes first and the preview
                // last, when the contents are already in place.
                FReport->prepare(true);
                TTableOfContents toc(FReport);
                toc.ContentPageName = Params.GetParam(QStringLiteral("TOC_content_page")).toString();
                toc.TextMemoName = Params.GetParam(QStringLiteral("TOC_text_memo_name")).toString();
                toc.PageMemoName = Params.GetParam(QStringLiteral("TOC_page_memo_name")).toString();
                // Styles are collected by part of a name, so TOC_style1 and TOC_style2 both count,
                // and they are added in the order the parameters stand in Params.
                for (int i = 0; i < Params.Count(); ++i)
                    if (Params.Name(i).contains(QStringLiteral("TOC_style")))
                        toc.AddStyle(Params.Value(i).toString());
                // The three optional settings are assigned if given; otherwise the defaults of
                // TTableOfContents stay in force.
                if (Params.IndexOf(QStringLiteral("TOC_copy_font_style")) >= 0)
                    toc.CopyFontStyle = reportEditBool(Params.GetParam(QStringLiteral("TOC_copy_font_style")));
                if (Params.IndexOf(QStringLiteral("TOC_level_offset")) >= 0)
                    toc.LevelOffset = Params.GetParam(QStringLiteral("TOC_level_offset")).toDouble();
                if (Params.IndexOf(QStringLiteral("TOC_page_number_range")) >= 0)
                    toc.PageNumberRange = reportEditBool(Params.GetParam(QStringLiteral("TOC_page_number_range")));
                toc.Build();
                // The indicator is closed before the preview opens, so it does not remain on
                // screen while the user reads the report.
                busy.reset();
                ShowPreparedReport();
            }
        }
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("PrepareReport"));
        throw;
    }
}

void TxpReportEditForm::ShowPreparedReport()
{
    try {
        showReportPreview(*FReport);
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("ShowPreparedReport"));
        throw;
    }
}

void TxpReportEditForm::SetSignAndApproveBands(const TxpMemParamManager &Params)
{
    // Each pair is a template object and the parameter that controls it. A template without the
    // object is left alone.
    static const char *const pairs[][2] = {
        {"ApproveInfo", "Is_approved"}, {"SignInfo", "Is_signed"}, {"BuildInfo", "BuildInfo"}};
    for (const auto &p : pairs) {
        xp::report::ReportObject *obj = FReport->findObject(QString::fromLatin1(p[0]));
        if (!obj)
            continue;
        QString v;
        // The comparison is made on text, so 1 shows the object and 2 hides it. A parameter that
        // is not given counts as "0" and hides it too.
        GetVariable(v, Params, QString::fromLatin1(p[1]), QStringLiteral("0"));
        obj->visible = v == QLatin1String("1");
    }
}

// These values replace whatever the caller set under the same names. With no user signed in,
// UserName becomes empty text.
void TxpReportEditForm::SetDefaultReportParams(TxpMemParamManager &Params)
{
    TxpApp &app = xpApp();
    Params.SetParam(QStringLiteral("UserName"), app.GetUserInfo() ? app.GetUserInfo()->FullName : QString());
    Params.SetParam(QStringLiteral("GOU_Name"), app.GOUName);
    Params.SetParam(QStringLiteral("Dep_Name"), app.DepName);
    Params.SetParam(QStringLiteral("OperatingSystem"), QStringLiteral("WINDOWS"));
}

// Finishes a template after loading: pages whose names begin with report_files are replaced by
// sheets built from listed files, and the other pages get their memos and pictures adjusted.
void TxpReportEditForm::frxReportLoadTemplate(xp::report::Report &Report, const QString &)
{
    // The pages are collected before any work, because building sheets can add pages to the report
    // and the walk must cover the template's own pages alone.
    std::vector<xp::report::Page *> pages;
    for (int i = 0; i < Report.pageCount(); ++i)
        pages.push_back(Report.page(i));
    TxpDataModule &dm = dataModule();
    const QString prefix = QStringLiteral("report_files");
    for (xp::report::Page *page : pages) {
        if (!page->name.startsWith(prefix, Qt::CaseSensitive)) {
            AdjustPageObjects(page, false);
            continue;
        }
        bool ok = false;
        // The rest of the name is the part number: report_files3 reads part 3, while report_files
        // with nothing or a non-number after it reads part 0.
        int part = page->name.mid(prefix.size()).toInt(&ok);
        if (!ok)
            part = 0;
        std::unique_ptr<TqdmQuery> files = dm.CreateDataSetFromSQL(
            xp::format(QStringLiteral("select folder,filename from tmp_report_files where part=%d"), {part}));
        const auto builder = xp::service<xp::TSpreadsheetPageBuilder>();
        // Each file goes on where the one before ended; the page left over is empty.
        xp::report::Page *current = page;
        files->First();
        while (!files->Eof()) {
            const QString folder = files->FieldByName(u"folder")->AsString();
            const QString fileName = files->FieldByName(u"filename")->AsString();
            // A fresh stream for each file, so the builder gets that file's bytes and nothing of
            // the one before.
            TMemoryStream stream;
            dm.DownloadFileToStream(folder + fileName, stream, &TxpFindIndicatorForm::IndicatorProgress);
            if (builder)
                (*builder)(fileName, stream.Bytes(), Report, current);
            else
                reportEditLog("qova")->Log(1, QStringLiteral("frxReportLoadTemplate: no spreadsheet page builder, "
                                                             "file skipped: %1").arg(fileName));
            // Lets the window repaint and react between files, as a download and its conversion
            // can take a while.
            QCoreApplication::processEvents();
            files->Next();
        }
        // The placeholder itself when no file built a sheet on it.
        if (current)
            current->visible = false;
    }
    // Dropped after the loop, since each report_files page runs its own query on the table. The
    // "if exists" covers templates that had no such table prepared.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_report_files"));
}

// Sets flags on the objects of one page. The calls in this class pass false, which turns wysiwyg
// on for rotated memos; memos with zero rotation keep their setting, and pictures become
// transparent whatever the flag says.
void TxpReportEditForm::AdjustPageObjects(xp::report::Page *Page, bool KeepWysiwyg)
{
    if (!Page)
        return;
    for (xp::report::ReportObject *obj : Page->allObjects()) {
        if (auto *memo = dynamic_cast<xp::report::Memo *>(obj)) {
            if (memo->rotation != 0)
                memo->wysiwyg = !KeepWysiwyg;
        } else if (auto *picture = dynamic_cast<xp::report::Picture *>(obj)) {
            picture->transparent = true;
        }
    }
}

// The folder is set for any export filter, the document properties for PDF alone. Embedding the
// fonts lets the file look the same on a machine that lacks them.
void TxpReportEditForm::frxPDFExportBeforeExport(xp::report::ExportFilter &Sender)
{
    Sender.defaultFolder = GetUserDocumentsFolder();
    if (auto *pdf = dynamic_cast<xp::report::PdfExport *>(&Sender)) {
        TxpApp &app = xpApp();
        pdf->creator = app.GetUserInfo() ? app.GetUserInfo()->FullName : QString();
        pdf->producer = QStringLiteral("Люмера ") + app.AppVersion;
        pdf->embedFonts = true;
    }
    frxPDFExportBeginExport(Sender);
}

// Repeats the page adjustment just before export, which also reaches pages that
// frxReportLoadTemplate did not adjust, such as the sheets built from files.
void TxpReportEditForm::frxPDFExportBeginExport(xp::report::ExportFilter &Sender)
{
    xp::report::Report *report = Sender.report();
    if (!report)
        return;
    for (int i = 0; i < report->pageCount(); ++i)
        AdjustPageObjects(report->page(i), false);
}

void TxpReportEditForm::frxReportPrintPage()
{
}

// Called from a hook that has no form to hand, so it asks for the report module without creating
// it and does nothing when there is no preview.
void TxpReportEditForm::BringPreviewToFront()
{
    TDMReport *dm = DMReportIfExists();
    if (dm && dm->Preview) {
        dm->Preview->raise();
        dm->Preview->activateWindow();
    }
}

// --- the datasets ----------------------------------------------------------------

void TxpReportEditForm::LoadSQLGrid()
{
    try {
        // Starts with 0 so that the "not in" list is not empty, which would be a syntax error.
        QString loaded = QStringLiteral("0");
        SQLGrid->clear();
        const qint32 key = qint32(xp::varToInt64(ID));
        bool added = true;
        while (added) {
            added = false;
            std::unique_ptr<TqdmQuery> q =
                dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(LoadSQLGridText), {key, loaded}));
            q->First();
            while (!q->Eof()) {
                const qint32 parentId = q->FieldByName(u"parentid")->AsInteger();
                QTreeWidgetItem *parent = SQLGrid->invisibleRootItem();
                // A parent not yet in the tree gives null, and the row waits for the next pass. A
                // row whose parent is never placed stays out, and the loop still ends because
                // added remains false.
                if (parentId >= 1)
                    parent = FindQueryNode(parentId, SQLGrid->invisibleRootItem());
                if (parent) {
                    TReportQueryNode node;
                    node.Id = q->FieldByName(u"xp_rpt_q_id")->AsInteger();
                    node.Name = q->FieldByName(u"name")->AsString();
                    node.Description = q->FieldByName(u"description")->AsString();
                    node.LinkField = q->FieldByName(u"link_field")->AsString();
                    node.ParentId = parentId;
                    node.SQL = q->FieldByName(u"sql")->AsString();
                    node.IsMaster = q->FieldByName(u"ismaster")->AsInteger() != 0;
                    node.IsDetail = q->FieldByName(u"isdetail")->AsInteger() != 0;
                    parent->addChild(new TReportQueryItem(node));
                    loaded += QStringLiteral(",") + QString::number(node.Id);
                    added = true;
                }
                q->Next();
            }
        }
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("LoadSQLGrid"));
        throw;
    }
}

// Searches depth first below Start and does not test Start itself. That matters because the search
// begins at the tree's invisible root, which is a plain item and not a TReportQueryItem.
TReportQueryItem *TxpReportEditForm::FindQueryNode(qint32 Id, QTreeWidgetItem *Start) const
{
    if (!Start)
        return nullptr;
    for (int i = 0; i < Start->childCount(); ++i) {
        auto *item = static_cast<TReportQueryItem *>(Start->child(i));
        if (item->Data.Id == Id)
            return item;
        if (TReportQueryItem *found = FindQueryNode(Id, item))
            return found;
    }
    return nullptr;
}

// Builds a dataset for each query, starting from the top-level ones and leaving the subqueries to
// the recursion. Old datasets go first, so a repeated call does not pile up a second set.
void TxpReportEditForm::CreateReportDataSets(bool Silent)
{
    FreeReportDataSets();
    FSilentBuild = Silent;
    const auto endSilent = qScopeGuard([this] { FSilentBuild = false; });
    try {
        QTreeWidgetItem *root = SQLGrid->invisibleRootItem();
        for (int i = 0; i < root->childCount(); ++i)
            buildNodeDataSet(static_cast<TReportQueryItem *>(root->child(i)), nullptr);
    } catch (const std::exception &e) {
        // A half-built set is worse than none, so all of it is freed. The error is shown to the
        // user in a real run and is not rethrown here.
        FreeReportDataSets();
        if (!Silent)
            ShowErrorReport(QStringLiteral("При создании источников данных для шаблона возникли ошибки:\r\n") +
                            xp::exceptionMessage(e));
    }
}

// Creates the dataset and query of one node, then of its children with this dataset as their
// master. Both objects are owned by FDataSets; the pointers in the node, in Details and in the
// locals are borrowed.
void TxpReportEditForm::buildNodeDataSet(TReportQueryItem *Item, TqdmReportDataSet *Master)
{
    TReportQueryNode &node = Item->Data;
    auto owned = std::make_unique<TqdmReportDataSet>(this);
    TqdmReportDataSet *ds = owned.get();
    // The dataset is stored before its query because FreeReportDataSets releases the entries in
    // this order.
    FDataSets.emplace_back(std::move(owned));
    ds->LinkField = node.LinkField;
    ds->Master = Master;
    if (Master)
        Master->Details.push_back(ds);
    node.DataSet = ds;
    // A master repositions its details both on the first record and on each following one. Without
    // the second hook the details would stay on the rows of the first master record.
    if (node.IsMaster) {
        ds->afterFirst = [this](xp::report::ReportDataSet &s) { OnMasterRecord(&s); };
        ds->afterNext = ds->afterFirst;
    }
    ds->userName = node.Name.trimmed();
    TxpDataModule &dm = dataModule();
    dm.CheckConnected();
    auto ownedQuery = std::make_unique<TqdmQuery>();
    TqdmQuery *q = ownedQuery.get();
    FDataSets.emplace_back(std::move(ownedQuery));
    q->SetConnection(dm.qdmConnection());
    q->SetSQL(node.SQL);
    try {
        // A detail opens here with all its rows; OnMasterRecord sets its filter once the master
        // stands on a record.
        q->Open();
    } catch (const std::exception &e) {
        reportEditLog("report")->LogException(this, e, node.SQL);
        // Undoes the two entries just added, the query first, and takes the dataset out of its
        // master's list. It is the last one there, as its own children have not been built.
        // setDataSet has not run yet, so nothing points at the query.
        if (FSilentBuild) {
            // The designer opens without this query and the ones below it.
            FDataSets.pop_back();
            FDataSets.pop_back();
            if (Master)
                Master->Details.pop_back();
            node.DataSet = nullptr;
            return;
        }
        // The text carries everything needed to find the fault: for example Exception::"message",
        // then the query name in brackets, then the full SQL.
        throw Exception(reportEditClassName(e) + QStringLiteral("::\"") + xp::exceptionMessage(e) +
                        QStringLiteral("\"\r\n [") + ds->userName + QStringLiteral("] \r\n") + node.SQL);
    }
    ds->setDataSet(q);
    FReport->addDataSet(ds);
    for (int i = 0; i < Item->childCount(); ++i)
        buildNodeDataSet(static_cast<TReportQueryItem *>(Item->child(i)), ds);
}

// Makes a dataset that does not come from the tree. Ownership passes to FDataSets after a
// successful Open; if anything throws earlier, the local pointers free both objects and no trace
// is left in the list.
TqdmReportDataSet *TxpReportEditForm::addFixedDataSet(const QString &Name, const QString &SQL,
                                                        const QString &TableSQL)
{
    auto owned = std::make_unique<TqdmReportDataSet>(this);
    TqdmReportDataSet *ds = owned.get();
    ds->userName = Name;
    TxpDataModule &dm = dataModule();
    dm.CheckConnected();
    auto ownedQuery = std::make_unique<TqdmQuery>();
    TqdmQuery *q = ownedQuery.get();
    // Runs before Open, because the query may read the very table this statement creates.
    if (!TableSQL.isEmpty())
        dm.ExecuteSQL(TableSQL);
    q->SetSQL(SQL);
    q->SetConnection(dm.qdmConnection());
    q->Open();
    ds->setDataSet(q);
    FDataSets.emplace_back(std::move(owned));
    FDataSets.emplace_back(std::move(ownedQuery));
    FReport->addDataSet(ds);
    return ds;
}

// CreateTable is true for design, where an empty table is enough. A real run passes false and
// relies on BuildPodpis.
void TxpReportEditForm::CreateSignaturesDataSet(bool CreateTable)
{
    try {
        TqdmReportDataSet *ds =
            addFixedDataSet(QStringLiteral("Report_Signatures"), QStringLiteral("SELECT * FROM tmpSignatures ORDER BY sorting"),
                            CreateTable ? QString::fromUtf8(DesignerSignaturesTableText) : QString());
        ds->afterFirst = [this](xp::report::ReportDataSet &s) { OnMasterRecord(&s); };
        ds->afterNext = ds->afterFirst;
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("CreateSignaturesDataSet"));
        throw;
    }
}

void TxpReportEditForm::CreateLogosDataSet(bool)
{
    try {
        addFixedDataSet(QStringLiteral("Emblems"), QString::fromLatin1(LogosQueryText), QString());
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("CreateLogosDataSet"));
        throw;
    }
}

void TxpReportEditForm::BuildPodpis(const TxpMemParamManager &Params)
{
    try {
        QString signedText, done;
        GetVariable(signedText, Params, QStringLiteral("Is_signed"), QStringLiteral("0"));
        // An unsigned report still gets the table, but "and FALSE" leaves it without rows, so the
        // dataset opens and prints nothing.
        const QString condition = signedText == QLatin1String("1") ? QString() : QStringLiteral(" and FALSE ");
        const QString sql =
            xp::format(QString::fromUtf8(SignaturesTableText), {qint32(xp::varToInt64(ID)), condition});
        GetVariable(done, Params, QStringLiteral("SignaturesDone"), QStringLiteral("0"));
        // When SignaturesDone is given with another value, the table is taken as already made by
        // the caller and is not dropped and rebuilt.
        if (done == QLatin1String("0"))
            dataModule().ExecuteSQL(sql);
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("BuildPodpis"));
        throw;
    }
}

// Frees all datasets and queries and clears every pointer to them in the tree. It can be called
// repeatedly, since an empty list and null links are left behind.
void TxpReportEditForm::FreeReportDataSets()
{
    // In creation order: a dataset goes before the query it reads.
    for (auto &entry : FDataSets)
        std::visit([](auto &p) { p.reset(); }, entry);
    FDataSets.clear();
    // The grid may be missing if construction stopped before it was created.
    QTreeWidgetItem *root = SQLGrid ? SQLGrid->invisibleRootItem() : nullptr;
    std::function<void(QTreeWidgetItem *)> clearLinks = [&](QTreeWidgetItem *item) {
        for (int i = 0; i < item->childCount(); ++i) {
            static_cast<TReportQueryItem *>(item->child(i))->Data.DataSet = nullptr;
            clearLinks(item->child(i));
        }
    };
    if (root)
        clearLinks(root);
}

void TxpReportEditForm::GetVariable(QString &Result, const TxpMemParamManager &Params, const QString &Name,
                                    const QString &Default)
{
    const int i = Params.IndexOf(Name);
    // The default covers an absent parameter alone. One that is present but null gives empty text,
    // so SetSignAndApproveBands hides its object in that case too.
    if (i < 0) {
        Result = Default;
        return;
    }
    const QVariant v = Params.Value(i);
    Result = xp::varIsEmptyOrNull(v) ? QString() : v.toString();
}

// Called when a master moves to a record: each detail is closed, given a filter for the master's
// current values and opened again at its first row.
void TxpReportEditForm::OnMasterRecord(xp::report::ReportDataSet *Sender)
{
    try {
        auto *master = dynamic_cast<TqdmReportDataSet *>(Sender);
        if (!master)
            return;
        const QString masterFields = master->LinkField;
        for (TqdmReportDataSet *detail : master->Details) {
            const QString detailFields = detail->LinkField;
            // Without link fields on both sides there is nothing to compare, and the detail keeps
            // all its rows.
            if (masterFields.isEmpty() || detailFields.isEmpty())
                continue;
            QString filter;
            GetFilterClause(filter, detailFields, masterFields, QStringLiteral("ID"), master->dataSet());
            if (filter.isEmpty())
                continue;
            TBufDataset *q = detail->dataSet();
            q->Close();
            q->SetFilter(filter);
            q->Open();
            q->SetFiltered(true);
            q->First();
        }
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogException(this, e, QStringLiteral("OnMasterRecord"));
        throw;
    }
}

void TxpReportEditForm::GetFilterClause(QString &Filter, const QString &DetailFields, const QString &MasterFields,
                                        const QString &, TBufDataset *MasterDataSet)
{
    try {
        const QStringList master = MasterFields.split(u';');
        const QStringList detail = DetailFields.split(u';');
        // Fields are paired by position, so the lists must be equally long: "id;year" cannot be
        // matched with "dep_id".
        if (master.size() != detail.size())
            throw Exception(QStringLiteral("различное количество полей связи\r\n") + MasterFields +
                            QStringLiteral("\r\n") + DetailFields);
        // An always-true start lets each condition be added with AND. Detail fields "dep_id;year"
        // and master values 7 and 2020 give " 1=1  AND dep_id = 7 AND year = 2020".
        Filter = QStringLiteral(" 1=1 ");
        for (int i = 0; i < master.size(); ++i) {
            TField *field = MasterDataSet->FieldByName(master[i]);
            const QString text = field->AsString();
            // An empty master value adds no condition, so that pair does not restrict the detail.
            if (text.isEmpty())
                continue;
            QString value;
            switch (field->DataType()) {
            case ftSmallint:
            case ftInteger:
            case ftWord:
            case ftAutoInc:
            case ftLargeint:
                value = text;
                break;
            case ftFloat:
            case ftCurrency:
            case ftBCD:
            case ftFMTBcd:
                // Built from the numeric value rather than from the field's text, whose form need
                // not suit SQL.
                value = FloatToSqlStr(field->AsFloat());
                break;
            case ftString:
            case ftMemo:
            case ftFmtMemo:
            case ftFixedChar:
            case ftWideString:
                // Quotes inside the text are doubled so that they do not end the literal: it's
                // becomes 'it''s'.
                value = QStringLiteral("'") + QString(text).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'");
                break;
            default:
                // Leaves the switch and goes on with the next pair: a field of another type, such
                // as a date, adds no condition.
                continue;
            }
            Filter += QStringLiteral(" AND ") + detail[i] + QStringLiteral(" = ") + value;
        }
    } catch (const std::exception &e) {
        reportEditLog("qova")->LogExceptionAs(QStringLiteral("TxpReportEditForm"), e, QStringLiteral("GetFilterClause"));
        throw;
    }
}
