/*
 * Edits one module programme, a row of curriculum_module, together with its prerequisite
 * disciplines and modules in organization_requirements. Choosing a curriculum refills the module
 * box and the header labels, and choosing a module refills the departments and the two composition
 * lists. CurriculumId and ModuleId carry that choice into the later queries, so they must be set
 * before anything that loads by them. The m_filling flag keeps the box handlers quiet while the
 * boxes are filled by code. Prerequisites are changed in the grid alone and reach the database as
 * one script when the record is saved, after an approval check over the composition.
 */
#include "xpCurriculumModuleEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "Colors.h"
#include "DataSource.h"
#include "DateFormat.h"
#include "Exception.h"
#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A composition line filled by its programme's status.
class TModuleLineDelegate : public QStyledItemDelegate
{
public:
    // The list is the delegate's parent and so deletes it; the form is merely borrowed and is
    // asked for the line colour at paint time.
    TModuleLineDelegate(TxpCurriculumModuleEditForm *Form, QListWidget *List)
        : QStyledItemDelegate(List), m_form(Form), m_list(List)
    {
    }
    // Draws the whole line itself without calling the base class, so icons, check marks and the
    // focus frame do not appear. Selection wins over the status colour: a selected line does not
    // show its status.
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QColor fill, text = Option.palette.color(QPalette::Text);
        if (Option.state & QStyle::State_Selected) {
            // A selected line in a list without focus gets the inactive window colour, which tells
            // the list with the keyboard focus from the other one.
            fill = m_list->hasFocus() ? Option.palette.color(QPalette::Highlight)
                                      : Option.palette.color(QPalette::Inactive, QPalette::Window);
            text = Option.palette.color(QPalette::HighlightedText);
        } else
            fill = m_form->LineColor(m_list, Index.row());
        Painter->fillRect(Option.rect, fill);
        Painter->setPen(text);
        Painter->drawText(Option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          Index.data(Qt::DisplayRole).toString());
    }

private:
    TxpCurriculumModuleEditForm *m_form;
    QListWidget *m_list;
};

// Joins ids for an SQL IN or NOT IN list. The leading 0 keeps the list from being empty, since "IN
// ()" is a syntax error: {12, 7} gives "0,12,7" and an empty list gives "0". It relies on 0 not
// being the id of a real row.
QString moduleIdList(const QList<qint64> &Ids)
{
    QStringList parts{QStringLiteral("0")};
    for (qint64 id : Ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// Teachers whose staff position equals the position in their personal file, each named with
// division and post. The second half adds the person %0:d when the first half does not contain
// him, so that a programme signed by someone who has since left or changed post still shows a name
// instead of a blank box.
const char *const ModulePersonSQL =
    "SELECT x.mid, x.\"ФИО\" FROM ( \r\n"
    "SELECT DISTINCT t.mid, left(concat(xp_f_get_mid_fio(t.mid, 0), ' (', concat_ws(', ', d.shortname, "
    "coalesce(nullif(pos.shortname, ''), pos.name)), ')'), 254)::varchar AS \"ФИО\" \r\n"
    "  FROM teachers t JOIN xp_personal_file pf ON pf.mid = t.mid \r\n"
    "  JOIN vw_staff s ON s.mid = t.mid AND s.positionid = pf.\"Position\" \r\n"
    "  LEFT JOIN vw_divisions d ON d.id = s.depid LEFT JOIN positions pos ON pos.pid = s.positionid \r\n"
    "UNION \r\n"
    "SELECT %0:d, left(xp_f_get_mid_fio(%0:d, 0), 254)::varchar \r\n"
    " WHERE %0:d NOT IN (SELECT t.mid FROM teachers t JOIN xp_personal_file pf ON pf.mid = t.mid \r\n"
    "   JOIN vw_staff s ON s.mid = t.mid AND s.positionid = pf.\"Position\") \r\n"
    ") x ORDER BY 2";

// The lines of the composition lists: text, programme, status.
const char *const ModuleCoursesSQL =
    "SELECT DISTINCT concat_ws(' ', c.title, c.course_index, '(' || cc.title || ')') AS txt, \r\n"
    "  coalesce(cc.id_curriculum_course, 0) AS id, coalesce(cc.status, 0) AS status \r\n"
    "FROM curriculum cur JOIN q_demand_disciplines qd ON qd.q_demand_id = cur.q_demand_id \r\n"
    "  JOIN courses c ON c.cid = qd.cid \r\n"
    "  LEFT JOIN discipline_groups g ON g.dis_group_id = c.dis_group_id \r\n"
    "  LEFT JOIN discipline_cycles dc ON dc.dis_cycle_id = g.dis_cycle_id \r\n"
    "  LEFT JOIN discipline_blocks b ON b.id = dc.block \r\n"
    "  LEFT JOIN curriculum_detail d ON d.idcurriculum = cur.idcurriculum AND d.cid = c.cid \r\n"
    "  LEFT JOIN curriculum_course cc ON cc.id_curr_detail = d.id_curr_detail OR d.id_curr_detail = ANY (cc.id_curr_details) \r\n"
    "WHERE cur.idcurriculum = %0:d AND c.c_edcycle = %1:d AND coalesce(b.block_type, 0) = 0 \r\n"
    "ORDER BY 1";

// Disciplines of the module in blocks of type 1, where ModuleCoursesSQL takes type 0 or no block
// at all. Both queries must return the same three columns, because fillList() reads them by name
// and CheckProgrammesApproved() joins the two with UNION ALL. A practice without a programme comes
// out with id 0 and status 0. The closing "ORDER BY 1" is cut off by exact text in that check, so
// keep its spelling.
const char *const ModulePracticesSQL =
    "SELECT DISTINCT concat_ws(' ', c.title, c.course_index, '(' || p.title || ')') AS txt, \r\n"
    "  coalesce(p.id_curriculum_practice, 0) AS id, coalesce(p.status, 0) AS status \r\n"
    "FROM curriculum cur JOIN q_demand_disciplines qd ON qd.q_demand_id = cur.q_demand_id \r\n"
    "  JOIN courses c ON c.cid = qd.cid \r\n"
    "  JOIN discipline_groups g ON g.dis_group_id = c.dis_group_id \r\n"
    "  JOIN discipline_cycles dc ON dc.dis_cycle_id = g.dis_cycle_id \r\n"
    "  JOIN discipline_blocks b ON b.id = dc.block AND b.block_type = 1 \r\n"
    "  LEFT JOIN curriculum_practice p ON p.idcurriculum = cur.idcurriculum AND p.cid = c.cid \r\n"
    "WHERE cur.idcurriculum = %0:d AND c.c_edcycle = %1:d \r\n"
    "ORDER BY 1";

} // namespace

// The base is constructed in its deferred mode so that the controls and lookup queries exist
// before FinishCreate() runs. FormCreate() already uses PageControl1 and the department query,
// which buildUi() makes.
TxpCurriculumModuleEditForm::TxpCurriculumModuleEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpCurriculumModuleEditForm::~TxpCurriculumModuleEditForm()
{
    FormDestroy();
    // The data sources are children of the form and are deleted by the QObject destructor, after
    // the queries held by the lookup lists are gone. Detaching them here keeps a source from
    // pointing at a destroyed query.
    for (TLookupList *l : {&m_persons[0], &m_persons[1], &m_persons[2], &m_persons[3], &m_cathedras, &m_exams, &m_terms})
        if (l->Source)
            l->Source->SetDataSet(nullptr);
}

// Drops the programme info behind the list lines. ItemInfo() then returns null for any row, so a
// late repaint falls back to the plain background.
void TxpCurriculumModuleEditForm::FormDestroy()
{
    m_courseItems.clear();
    m_practiceItems.clear();
}

// Builds the pages, binds the editors to Table's fields and connects the handlers. The lookup
// queries and sources come first because the lookup editors take their source at creation; the
// signals are connected last, so building the boxes triggers no handler.
void TxpCurriculumModuleEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpCurriculumModuleEditForm"));
    setWindowTitle(QStringLiteral("Рабочая программа модуля"));
    Table->SetTableName(QStringLiteral("curriculum_module"));
    Table->KeyField = QStringLiteral("id");

    // Each person box has a query of its own, not a shared one, because each list is extended by
    // the person stored in its own field.
    for (TLookupList *l : {&m_persons[0], &m_persons[1], &m_persons[2], &m_persons[3], &m_cathedras, &m_exams, &m_terms}) {
        l->Query = std::make_unique<TqdmQuery>();
        l->Query->ReadOnly = true;
        l->Source = new TDataSource(this);
        l->Source->SetDataSet(l->Query.get());
    }
    // These three texts are the unfiltered lists. FormCreate() opens the department query with the
    // text set here; later reopen() calls replace the texts with narrower ones.
    m_cathedras.Query->SetSQL(QStringLiteral("SELECT idcathedra, left(cathedra, 254)::varchar AS cathedra FROM cathedras ORDER BY cathedra"));
    m_exams.Query->SetSQL(QStringLiteral("SELECT eeid, typename FROM eventtools_exams ORDER BY typename"));
    // The cast makes terms sort as numbers: as text, "10" would come before "9".
    m_terms.Query->SetSQL(QStringLiteral("SELECT tlid, name FROM termslist ORDER BY \"number\"::integer"));

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption) {
        Page = xp::record_form::AddPage(PageControl1, Name, Caption);
    };
    page(tsMain, "tsMain", QStringLiteral("Главная"));
    page(tsPlace, "tsPlace", QStringLiteral("Место и роль модуля в структуре"));
    page(tsTeacher, "tsTeacher", QStringLiteral("Методические рекомендации преподавателю"));
    page(tsStudent, "tsStudent", QStringLiteral("Методические рекомендации обучающимся"));

    auto *grid = new QGridLayout(tsMain);
    // Shared by add() and by the rows placed by hand below. A row placed by hand has to advance it
    // with its last widget, otherwise the next row lands in the same cells.
    int row = 0;
    auto add = [&](const QString &Caption, QWidget *Editor) { xp::record_form::AddRow(grid, row, tsMain, Caption, Editor); };
    auto text = [&](const char *Name, const char *Field, int MaxLength, QWidget *Parent) {
        return xp::record_form::DBText(Parent, DataSource, Name, Field, MaxLength);
    };
    auto lookup = [&](const char *Name, const char *Field, TLookupList &List, const char *Key, const QString &Display,
                      QWidget *Parent) {
        return xp::record_form::DBLookup(Parent, DataSource, Name, Field, List.Source, QString::fromLatin1(Key), Display);
    };
    // Dates are shown read-only but stay bound to their fields, so SaveData() can still clear one
    // through the table.
    auto date = [&](const char *Name, const char *Field, QWidget *Parent) {
        TcxRxDBDateEdit *d = xp::record_form::DBDate(Parent, DataSource, Name, Field);
        d->SetReadOnly(true);
        return d;
    };
    // These boxes are not bound to a field. LoadData() and NewData() set them, and SaveData()
    // copies the choice into the record.
    auto combo = [&](const char *Name) {
        auto *c = new TcxComboBox(tsMain);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        return c;
    };

    EditTitle = text("EditTitle", "title", 150, tsMain);
    add(QStringLiteral("Название"), EditTitle);
    EditCurriculum = combo("EditCurriculum");
    add(QStringLiteral("Учебный план"), EditCurriculum);
    EditModule = combo("EditModule");
    add(QStringLiteral("Модуль"), EditModule);
    auto header = [&](QLabel *&Label, const char *Name, const QString &Caption) {
        Label = new QLabel(tsMain);
        Label->setObjectName(QString::fromLatin1(Name));
        add(Caption, Label);
    };
    header(lbSpeciality, "lbSpeciality", QStringLiteral("по специальности"));
    header(lbSpecialization, "lbSpecialization", QStringLiteral("по специализации"));
    header(lbMilSpeciality, "lbMilSpeciality", QStringLiteral("по военной специальности"));
    header(lbMilSpecialization, "lbMilSpecialization", QStringLiteral("по военной специализации"));
    // The order of the items is the stored status less one: "проект" is 1, "утвержденная" 2,
    // "архив" 3. Adding or moving an item changes the meaning of stored rows, and renaming
    // "утвержденная" breaks the comparisons in LoadData() and CheckProgrammesApproved().
    cbStatus = combo("cbStatus");
    for (const char *s : {"проект", "утвержденная", "архив"})
        cbStatus->ItemList().Add(QString::fromUtf8(s));
    add(QStringLiteral("Статус"), cbStatus);

    auto *composition = new QGroupBox(QStringLiteral("Состав модуля"), tsMain);
    composition->setObjectName(QStringLiteral("gbComposition"));
    auto *cl = new QHBoxLayout(composition);
    auto list = [&](QListWidget *&List, const char *Name, const QString &Caption) {
        auto *box = new QGroupBox(Caption, composition);
        auto *bl = new QVBoxLayout(box);
        List = new QListWidget(box);
        List->setObjectName(QString::fromLatin1(Name));
        // Qt views do not take ownership of a delegate; it is freed through its parent, the list.
        // One delegate per list is needed because it keeps a pointer to the list it paints.
        List->setItemDelegate(new TModuleLineDelegate(this, List));
        bl->addWidget(List);
        cl->addWidget(box);
    };
    list(lbCourses, "lbCourses", QStringLiteral("Дисциплины"));
    list(lbPractices, "lbPractices", QStringLiteral("Практики"));
    grid->addWidget(composition, row++, 0, 1, 2);

    // The indexes into m_persons follow the field order in LoadData(): author, editor,
    // confirm_mid, sign_mid. A box moved to another index would get the list extended by someone
    // else's stored person.
    cbAuthor = lookup("cbAuthor", "author", m_persons[0], "mid", QStringLiteral("ФИО"), tsMain);
    add(QStringLiteral("Составитель"), cbAuthor);
    cxDBLookupComboBox1 = lookup("cxDBLookupComboBox1", "editor", m_persons[1], "mid", QStringLiteral("ФИО"), tsMain);
    add(QStringLiteral("Ответственный редактор"), cxDBLookupComboBox1);
    // Not bound to a field: LoadData() ticks it, together with cbSign, when the programme's status
    // is the approved one.
    cbConfirm = new QCheckBox(QStringLiteral("УТВЕРЖДАЮ"), tsMain);
    cbConfirm->setObjectName(QStringLiteral("cbConfirm"));
    cxDBLookupComboBox2 = lookup("cxDBLookupComboBox2", "confirm_mid", m_persons[2], "mid", QStringLiteral("ФИО"), tsMain);
    edtConfirmDate = date("edtConfirmDate", "confirm_date", tsMain);
    {
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(cxDBLookupComboBox2, 1);
        h->addWidget(edtConfirmDate);
        grid->addWidget(cbConfirm, row, 0);
        grid->addWidget(w, row++, 1);
    }
    cbSign = new QCheckBox(QStringLiteral("ПОДПИСЫВАЮ"), tsMain);
    cbSign->setObjectName(QStringLiteral("cbSign"));
    cxDBLookupComboBox3 = lookup("cxDBLookupComboBox3", "sign_mid", m_persons[3], "mid", QStringLiteral("ФИО"), tsMain);
    grid->addWidget(cbSign, row, 0);
    grid->addWidget(cxDBLookupComboBox3, row++, 1);
    cbCahedra = lookup("cbCahedra", "idcathedra", m_cathedras, "idcathedra", QStringLiteral("cathedra"), tsMain);
    add(QStringLiteral("РП модуля рассмотрена\nи одобрена на заседании кафедры:"), cbCahedra);
    {
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edtProtocol = text("edtProtocol", "protocol", 50, w);
        edtProtocolDate = date("edtProtocolDate", "protocol_date", w);
        h->addWidget(edtProtocol, 1);
        h->addWidget(new QLabel(QStringLiteral("от"), w));
        h->addWidget(edtProtocolDate);
        add(QStringLiteral("Протокол №"), w);
    }
    {
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edtExam = lookup("edtExam", "finexam", m_exams, "eeid", QStringLiteral("typename"), w);
        edtTerm = lookup("edtTerm", "finterm", m_terms, "tlid", QStringLiteral("name"), w);
        h->addWidget(edtExam, 1);
        h->addWidget(new QLabel(QStringLiteral("в"), w));
        h->addWidget(edtTerm, 1);
        add(QStringLiteral("Итоговой отчетностью по модулю является"), w);
    }
    PrintButton = new QPushButton(QStringLiteral("Печать"), tsMain);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    grid->addWidget(PrintButton, row++, 1, Qt::AlignRight);

    auto memo = [&](const char *Name, const char *Field, QWidget *Parent) {
        return xp::record_form::DBMemo(Parent, DataSource, Name, Field);
    };
    auto *pl = new QVBoxLayout(tsPlace);
    pl->addWidget(new QLabel(QStringLiteral("Для эффективного освоения учебной дисциплины обучающиеся должны изучить:"), tsPlace));
    ReqGrid = new TcxTreeList(tsPlace);
    ReqGrid->setObjectName(QStringLiteral("ReqGrid"));
    // The shown column first: the hidden ones take no cell focus.
    xp::addTreeListColumn(ReqGrid, "ReqNameCol", QStringLiteral("Дисциплина РПД"), "String", 400);
    // Hidden columns hold the keys behind the visible name. An empty ReqIDCol marks a line not yet
    // stored, and a line names either a discipline in ReqCidCol or a module in ReqModuleCol.
    xp::addTreeListColumn(ReqGrid, "ReqIDCol", QStringLiteral("ReqIDCol"), "Integer", 40, false);
    xp::addTreeListColumn(ReqGrid, "ReqCidCol", QStringLiteral("ReqCidCol"), "Integer", 40, false);
    xp::addTreeListColumn(ReqGrid, "ReqOIDCol", QStringLiteral("ReqOIDCol"), "Integer", 40, false);
    xp::addTreeListColumn(ReqGrid, "ReqModuleCol", QStringLiteral("ReqModuleCol"), "Integer", 40, false);
    ReqGrid->setOnLoaded([this](QObject *) { ReqGridLoaded(); });
    // Runs the callback set just above. It has to come after the columns are added, since
    // ReqGridLoaded() looks them up by name, and before any code that fills the grid through those
    // pointers.
    ReqGrid->loaded();
    pl->addWidget(ReqGrid, 1);
    {
        auto *h = new QHBoxLayout;
        AddReq = new QPushButton(QStringLiteral("Добавить дисциплину"), tsPlace);
        AddReq->setObjectName(QStringLiteral("AddReq"));
        RemoveReq = new QPushButton(QStringLiteral("Удалить"), tsPlace);
        RemoveReq->setObjectName(QStringLiteral("RemoveReq"));
        h->addWidget(AddReq);
        h->addWidget(RemoveReq);
        h->addStretch(1);
        pl->addLayout(h);
    }
    pl->addWidget(new QLabel(QStringLiteral("Основной целью освоения учебной дисциплины (модуля) является"), tsPlace));
    edtGoal = memo("edtGoal", "goal", tsPlace);
    pl->addWidget(edtGoal);
    pl->addWidget(new QLabel(QStringLiteral("Необходимость (актуальность) изучения дисциплины (модуля) обусловлена"), tsPlace));
    edtNecessity = memo("edtNecessity", "necessity", tsPlace);
    pl->addWidget(edtNecessity);
    (new QVBoxLayout(tsTeacher))->addWidget(edtAdvTeacher = memo("edtAdvTeacher", "adv_teacher", tsTeacher));
    (new QVBoxLayout(tsStudent))->addWidget(edtAdvStudent = memo("edtAdvStudent", "adv_student", tsStudent));

    // Filling the box moves its index too; m_filling keeps such changes from marking the record
    // modified and reloading everything that depends on the curriculum.
    connect(EditCurriculum, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            Guard(QStringLiteral("EditCurriculumcxComboBoxPropertiesEditValueChanged"), [this] { EditCurriculumcxComboBoxPropertiesEditValueChanged(); });
    });
    connect(EditModule, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            Guard(QStringLiteral("EditModulecxComboBoxPropertiesEditValueChanged"), [this] {
                // The first handler stores ModuleId and reloads the departments, the second
                // reloads the composition lists for the same module.
                EditModulecxComboBoxPropertiesEditValueChanged();
                EditModuleChange();
            });
    });
    // A chosen form of control reloads the terms it is held in.
    edtExam->setOnChange([this](QObject *) { Guard(QStringLiteral("edtExamChange"), [this] { edtExamChange(); }); });
    connect(AddReq, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("AddReqClick"), [this] { AddReqClick(); }); });
    connect(RemoveReq, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("RemoveReqClick"), [this] { RemoveReqClick(); }); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
}

// Finds the columns by name, so that the rest of the form does not depend on their order; the name
// column stands first although the ids are listed before it here.
void TxpCurriculumModuleEditForm::ReqGridLoaded()
{
    ReqIDCol = ReqGrid->ColumnByName(QStringLiteral("ReqIDCol"));
    ReqCidCol = ReqGrid->ColumnByName(QStringLiteral("ReqCidCol"));
    ReqNameCol = ReqGrid->ColumnByName(QStringLiteral("ReqNameCol"));
    ReqOIDCol = ReqGrid->ColumnByName(QStringLiteral("ReqOIDCol"));
    ReqModuleCol = ReqGrid->ColumnByName(QStringLiteral("ReqModuleCol"));
}

// Opens a lookup query afresh on the data module's current connection. An empty SQL keeps the text
// the query already has, which turns the call into a plain refresh.
void TxpCurriculumModuleEditForm::reopen(TqdmQuery *Query, const QString &SQL)
{
    Query->Close();
    Query->SetConnection(dataModule().qdmConnection());
    if (!SQL.isEmpty())
        Query->SetSQL(SQL);
    Query->Open();
}

void TxpCurriculumModuleEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Without a data module the lookups are left without a connection and the form can still be
    // created. Of the three, the departments are opened here; exams and terms wait for NewData()
    // or LoadData(), which know which list applies.
    if (TxpDataModule *dm = xpDataModule()) {
        for (TLookupList *l : {&m_cathedras, &m_exams, &m_terms})
            l->Query->SetConnection(dm->qdmConnection());
        reopen(m_cathedras.Query.get(), QString());
    }
    PageControl1->setCurrentIndex(0);
}

// --- the two boxes

void TxpCurriculumModuleEditForm::FillCurricula(qint32 Curriculum, qint32 StudyYear)
{
    // Offers curricula whose qualification demand has at least one discipline that belongs to a
    // module. A zero argument switches its filter off: with Curriculum 15 and StudyYear 0 the
    // conditions become "15 = 0 OR id = 15" and "0 = 0 OR ...", so curriculum 15 is left whatever
    // its years.
    const QString sql = xp::format(
        QStringLiteral("SELECT cur.idcurriculum, cur.cname FROM curriculum cur \r\n"
                       "WHERE EXISTS (SELECT 1 FROM qualif_demands q JOIN q_demand_disciplines qd ON qd.q_demand_id = q.q_demand_id \r\n"
                       "  JOIN courses c ON c.cid = qd.cid JOIN c_edcycle e ON e.c_edcycle = c.c_edcycle \r\n"
                       "  WHERE q.q_demand_id = cur.q_demand_id) \r\n"
                       "  AND (%0:d = 0 OR cur.idcurriculum = %0:d) \r\n"
                       "  AND (%1:d = 0 OR cur.idcurriculum IN (SELECT s.idcurriculum FROM studyyears2curriculum s WHERE s.syid = %1:d)) \r\n"
                       "ORDER BY cur.cname"),
        {Curriculum, StudyYear});
    m_filling = true;
    dataModule().FillComboFromSQL(EditCurriculum, sql, false, false);
    m_filling = false;
    // A sole curriculum needs no choosing. It is selected after m_filling is dropped, so that a
    // change of index here reaches the handler.
    if (EditCurriculum->count() == 1)
        EditCurriculum->setCurrentIndex(0);
}

// With a module given, the box gets that one module by its key, even if the curriculum no longer
// has disciplines of it; a stored programme can thus still show its module. With 0 it gets the
// modules of the disciplines in the curriculum's detail rows.
void TxpCurriculumModuleEditForm::FillModules(qint32 Curriculum, qint32 Module)
{
    const QString sql =
        Module != 0
            ? xp::format(QStringLiteral("SELECT c_edcycle, name FROM c_edcycle WHERE c_edcycle = %d ORDER BY name"), {Module})
            : xp::format(QStringLiteral("SELECT c_edcycle, name FROM c_edcycle WHERE c_edcycle IN (SELECT c.c_edcycle FROM "
                                        "courses c JOIN curriculum_detail d ON d.cid = c.cid WHERE d.idcurriculum = %d) "
                                        "ORDER BY name"),
                         {Curriculum});
    m_filling = true;
    dataModule().FillComboFromSQL(EditModule, sql, false, false);
    m_filling = false;
    // As with the curricula, a sole module is selected with the handlers active, so ModuleId may
    // change inside this call. LoadData() allows for that.
    if (EditModule->count() == 1)
        EditModule->setCurrentIndex(0);
}

// Fills the four speciality labels. They are cleared first because the inner joins return no row
// when the qualification demand, the military profession or the education direction is missing,
// and the previous curriculum's text must not stay. A missing training direction costs just the
// first label its text.
void TxpCurriculumModuleEditForm::LoadHeader(qint32 Curriculum)
{
    for (QLabel *l : {lbSpeciality, lbSpecialization, lbMilSpeciality, lbMilSpecialization})
        l->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT concat_ws(' ', td.training_index, td.training_direct) AS spec, \r\n"
                       "  coalesce(nullif(mp.ed_specialization, ''), ed.specialization) AS specialization, \r\n"
                       "  concat_ws(' ', mp.shortname, mp.name) AS milspec, mp.specialization AS milspecialization \r\n"
                       "FROM curriculum c JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id \r\n"
                       "  JOIN militaryprofession mp ON mp.mpid = q.mpid \r\n"
                       "  JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "  LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
                       "  LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                       "WHERE c.idcurriculum = %d"),
        {Curriculum}));
    if (q->Eof())
        return;
    lbSpeciality->setText(q->FieldByName(QStringLiteral("spec"))->AsString());
    lbSpecialization->setText(q->FieldByName(QStringLiteral("specialization"))->AsString());
    lbMilSpeciality->setText(q->FieldByName(QStringLiteral("milspec"))->AsString());
    lbMilSpecialization->setText(q->FieldByName(QStringLiteral("milspecialization"))->AsString());
}

// CurriculumId is set before the two loads, as choosing a module inside FillModules() runs
// handlers that query by it. With nothing selected it stays -1, which the loads then use as the
// key.
void TxpCurriculumModuleEditForm::EditCurriculumcxComboBoxPropertiesEditValueChanged()
{
    MarkModified();
    CurriculumId = -1;
    lbMilSpeciality->clear();
    if (EditCurriculum->currentIndex() >= 0)
        CurriculumId = qint32(GetSelectedKey(EditCurriculum, -1));
    FillModules(CurriculumId, 0);
    LoadHeader(CurriculumId);
}

// First half of the reaction to a module choice. ModuleId becomes 0 when nothing is chosen, and
// loadCathedras() then shows the full list.
void TxpCurriculumModuleEditForm::EditModulecxComboBoxPropertiesEditValueChanged()
{
    MarkModified();
    ModuleId = qint32(GetSelectedKey(EditModule, 0));
    loadCathedras();
}

// Departments linked to at least one discipline of the module, or all of them while no module is
// chosen. DISTINCT is needed because several disciplines of a module may belong to the same
// department, which would otherwise repeat in the list.
void TxpCurriculumModuleEditForm::loadCathedras()
{
    reopen(m_cathedras.Query.get(),
           ModuleId < 1 ? QStringLiteral("SELECT idcathedra, left(cathedra, 254)::varchar AS cathedra FROM cathedras ORDER BY cathedra")
                        : xp::format(QStringLiteral("SELECT DISTINCT cs.idcathedra, left(cs.cathedra, 254)::varchar AS cathedra \r\n"
                                                    "FROM cathedras cs JOIN course2cathedra cc ON cc.cathedraid = cs.idcathedra \r\n"
                                                    "  JOIN courses c ON c.cid = cc.cid \r\n"
                                                    "WHERE c.c_edcycle = %d ORDER BY 2"),
                                     {ModuleId}));
}

// Second half of the reaction to a module choice: both lists are rebuilt for the pair CurriculumId
// and ModuleId, so the curriculum has to be known by now.
void TxpCurriculumModuleEditForm::EditModuleChange()
{
    ModuleId = qint32(GetSelectedKey(EditModule, 0));
    LoadCourses();
    LoadPractices();
}

// --- composition lists

void TxpCurriculumModuleEditForm::clearList(QListWidget *List, std::vector<std::unique_ptr<TRPDItemInfo>> &Items)
{
    // A line and its info are linked by row number alone, so the widget and the vector are emptied
    // together.
    List->clear();
    Items.clear();
}

// Runs one of the two composition queries, with the curriculum as %0 and the module as %1, and
// adds a line and its info in the same pass. That keeps row N of the list and element N of Items
// the same discipline; do not sort or filter the widget on its own.
void TxpCurriculumModuleEditForm::fillList(QListWidget *List, std::vector<std::unique_ptr<TRPDItemInfo>> &Items,
                                           const QString &SQL)
{
    clearList(List, Items);
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(SQL, {CurriculumId, ModuleId}));
    for (; !q->Eof(); q->Next()) {
        List->addItem(q->FieldByName(QStringLiteral("txt"))->AsString());
        Items.push_back(std::make_unique<TRPDItemInfo>(q->FieldByName(QStringLiteral("id"))->AsInteger(),
                                                       q->FieldByName(QStringLiteral("status"))->AsInteger()));
    }
}

void TxpCurriculumModuleEditForm::LoadCourses()
{
    fillList(lbCourses, m_courseItems, QString::fromUtf8(ModuleCoursesSQL));
}

void TxpCurriculumModuleEditForm::LoadPractices()
{
    fillList(lbPractices, m_practiceItems, QString::fromUtf8(ModulePracticesSQL));
}

// Info for a row, or null when the row has none. A list other than lbCourses is taken for the
// practices. The pointer belongs to the form and is valid until that list is next filled or
// cleared.
TRPDItemInfo *TxpCurriculumModuleEditForm::ItemInfo(QListWidget *List, int Row) const
{
    const auto &items = List == lbCourses ? m_courseItems : m_practiceItems;
    return Row >= 0 && Row < int(items.size()) ? items[size_t(Row)].get() : nullptr;
}

// Status 2 is the one CheckProgrammesApproved() accepts as approved. A discipline without a
// programme has status 0 from the query and, like a row without info, takes the list's own
// background.
QColor TxpCurriculumModuleEditForm::LineColor(QListWidget *List, int Row) const
{
    const TRPDItemInfo *info = ItemInfo(List, Row);
    switch (info ? info->Status : 0) {
    case 1:
        return Qt::white;
    case 2:
        return xp::tcolorToQColor(0xAAFFBB);
    case 3:
        return xp::tcolorToQColor(0x808080);
    default:
        return List->palette().color(QPalette::Base);
    }
}

// --- final control

void TxpCurriculumModuleEditForm::LoadExamTypes()
{
    // Narrows the exam box to the forms of control that the curriculum sets for the module's
    // disciplines, and records in tmp_exams the terms of each form. CurriculumId and ModuleId must
    // be final before the call.
    TxpDataModule &dm = dataModule();
    QString parts;
    // Pairs an eeid of eventtools_exams with the curriculum_detail column that holds the terms for
    // that form of control. The columns are arrays of term ids.
    const struct
    {
        int Type;
        const char *Column;
    } kinds[] = {{-3, "fin_exam"}, {-1, "fin_test"}, {-2, "fin_test_with_grade"}, {-4, "fin_test_work"}};
    // One SELECT per form, a row per array element: fin_exam {5,6} gives (-3, 5) and (-3, 6). An
    // empty or null array gives no row, so a form that no discipline uses drops out of the box.
    QStringList selects;
    for (const auto &k : kinds)
        selects << xp::format(QStringLiteral("SELECT %0:d AS type, unnest(d.%1:s) AS value FROM curriculum_detail d JOIN "
                                             "courses c ON c.cid = d.cid WHERE d.idcurriculum = %2:d AND c.c_edcycle = %3:d"),
                              {k.Type, QString::fromLatin1(k.Column), CurriculumId, ModuleId});
    // The temporary table lives in the database session and is read again by edtExamChange(), so
    // both must run on the same connection. The DROP lets the form load a second record in that
    // session. Duplicates from UNION ALL do no harm, since the table is read through IN.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_exams; CREATE TEMPORARY TABLE tmp_exams AS ")
                  + selects.join(QStringLiteral(" \r\nUNION ALL ")) + QStringLiteral("; "));
    reopen(m_exams.Query.get(),
           QStringLiteral("SELECT eeid, typename FROM eventtools_exams WHERE eeid IN (SELECT type FROM tmp_exams) ORDER BY typename"));
    // The stored form of control decides the terms, and their query needs the table just made.
    edtExamChange();
}

// Limits the terms to those in which the chosen form of control is held: with finexam -3 and the
// rows (-3, 5) and (-3, 6), terms 5 and 6 are offered.
void TxpCurriculumModuleEditForm::edtExamChange()
{
    // LoadData() is what builds tmp_exams, so a new record has no such table to rely on; it keeps
    // the full term list opened by NewData().
    if (IsNewRecord())
        return;
    // Closed before the field is checked, so that with no form of control chosen the box offers no
    // terms rather than those of the previous form.
    m_terms.Query->Close();
    TField *exam = Table->Active() ? Table->FindField(QStringLiteral("finexam")) : nullptr;
    if (!exam || exam->IsNull())
        return;
    reopen(m_terms.Query.get(),
           xp::format(QStringLiteral("SELECT tlid, name FROM termslist WHERE tlid IN (SELECT value FROM tmp_exams WHERE type = %d) "
                                     "ORDER BY \"number\"::integer"),
                      {exam->AsInteger()}));
}

// --- prerequisites

void TxpCurriculumModuleEditForm::LoadRequirements()
{
    // Shows the stored prerequisites of this module in this curriculum. BeginUpdate() and
    // EndUpdate() bracket the refill so the grid is refreshed once.
    ReqGrid->BeginUpdate();
    ReqGrid->Clear();
    // The WHERE conditions must match the DELETE in RequirementsScript(). That script removes rows
    // whose ids are not in the grid, so a row hidden here but matched there would be lost at the
    // next save. For a module line the discipline join gives nulls, concat_ws returns an empty
    // string, and the name falls back to the module's.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT r.id, r.req_cid, r.req_module, \r\n"
                       "  coalesce(nullif(concat_ws(' ', c.course_index, c.title), ''), e.name) AS name \r\n"
                       "FROM organization_requirements r LEFT JOIN courses c ON c.cid = r.req_cid \r\n"
                       "  LEFT JOIN c_edcycle e ON e.c_edcycle = r.req_module \r\n"
                       "WHERE r.mode = 2 AND r.module = %0:d AND r.idcurriculum = %1:d \r\n"
                       "  AND r.cid IS NULL AND r.oid IS NULL AND r.req_oid IS NULL \r\n"
                       "ORDER BY r.req_module, r.id"),
        {ModuleId, CurriculumId}));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = ReqGrid->Add();
        const TField *cid = q->FieldByName(QStringLiteral("req_cid"));
        const TField *module = q->FieldByName(QStringLiteral("req_module"));
        // Null is kept as null, not turned into 0: AddReqClick() tells discipline lines from
        // module lines by which of the two cells is filled.
        n->setValue(ReqCidCol->ItemIndex(), cid->IsNull() ? xp::varNull() : QVariant(cid->AsInteger()));
        n->setValue(ReqModuleCol->ItemIndex(), module->IsNull() ? xp::varNull() : QVariant(module->AsInteger()));
        n->setValue(ReqNameCol->ItemIndex(), q->FieldByName(QStringLiteral("name"))->AsString());
        n->setValue(ReqIDCol->ItemIndex(), q->FieldByName(QStringLiteral("id"))->AsInteger());
    }
    ReqGrid->EndUpdate();
}

// A copy of the grid's keys in display order. Walking the siblings of the first node is enough, as
// lines are added at the top level. The order of the values is that of the TReqLine fields: id,
// discipline, module.
std::vector<TxpCurriculumModuleEditForm::TReqLine> TxpCurriculumModuleEditForm::reqLines() const
{
    std::vector<TReqLine> lines;
    for (TcxTreeListNode *n = ReqGrid->GetFirstNode(); n; n = n->GetNextSibling())
        lines.push_back({n->getValue(ReqIDCol->ItemIndex()), n->getValue(ReqCidCol->ItemIndex()),
                         n->getValue(ReqModuleCol->ItemIndex())});
    return lines;
}

// Lets the user pick further prerequisites and appends them to the grid. The database is not
// changed here; the new lines are written by SaveRequirements().
void TxpCurriculumModuleEditForm::AddReqClick()
{
    // What is already listed, stored or not, is left out of the choice, so the same prerequisite
    // cannot be added twice.
    QList<qint64> cids, modules;
    for (const TReqLine &l : reqLines()) {
        if (!xp::varIsEmptyOrNull(l.Cid))
            cids << xp::varToInt64(l.Cid);
        if (!xp::varIsEmptyOrNull(l.Module))
            modules << xp::varToInt64(l.Module);
    }
    // Disciplines and modules share one key column, so module keys are marked with bit 268435456
    // (2 to the 28th): module 12 is returned as 268435468, discipline 12 as 12. This works while
    // ids stay below that value. The module being edited and its own disciplines are not offered,
    // nor are disciplines outside any module.
    const QString sql = xp::format(
        QStringLiteral("SELECT x.* FROM ( \r\n"
                       "SELECT DISTINCT c.cid, 'Дисциплина'::varchar AS \"Тип\", mc.name::varchar AS \"Дисциплина\", \r\n"
                       "  concat(c.title, ' (', c.course_index, ')')::varchar AS \"РПД\" \r\n"
                       "FROM curriculum_detail d JOIN courses c ON c.cid = d.cid LEFT JOIN meta_course mc ON mc.id = c.meta_course \r\n"
                       "WHERE d.idcurriculum = %0:d AND coalesce(c.c_edcycle, 0) <> 0 AND c.c_edcycle <> %1:d AND c.cid NOT IN (%2:s) \r\n"
                       "UNION \r\n"
                       "SELECT DISTINCT e.c_edcycle | 268435456, 'Модуль'::varchar, e.name::varchar, ''::varchar \r\n"
                       "FROM curriculum_detail d JOIN courses c ON c.cid = d.cid JOIN c_edcycle e ON e.c_edcycle = c.c_edcycle \r\n"
                       "WHERE d.idcurriculum = %0:d AND c.c_edcycle <> %1:d AND e.c_edcycle NOT IN (%3:s) \r\n"
                       ") x ORDER BY 2, 3, 4"),
        {CurriculumId, ModuleId, moduleIdList(cids), moduleIdList(modules)});
    QString result;
    if (!SelectValues(sql, QStringLiteral("courses"), QStringLiteral("cid"), this, QVariant(), result, QString(),
                      QString(), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    // The selection comes back as comma-separated text; a part that is not a number is skipped
    // rather than read as 0.
    QList<qint64> keys;
    for (const QString &k : result.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = k.trimmed().toLongLong(&ok);
        if (ok)
            keys << v;
    }
    if (keys.isEmpty())
        return;
    // Turns the keys back into rows. A discipline matches by its plain id and a module by its id
    // with the mark added, so key 268435468 finds module 12 and not a discipline. The type column
    // then says which cell to fill, and disciplines come before modules.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT 0 AS type, c.cid AS id, concat(c.title, ' (', c.course_index, ')') AS name FROM courses c "
                       "WHERE c.cid IN (%0:s) \r\n"
                       "UNION ALL SELECT 1, e.c_edcycle, e.name FROM c_edcycle e WHERE (e.c_edcycle | 268435456) IN (%0:s) \r\n"
                       "ORDER BY 1, 3"),
        {moduleIdList(keys)}));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = ReqGrid->Add();
        const bool module = q->FieldByName(QStringLiteral("type"))->AsInteger() == 1;
        const QVariant id = q->FieldByName(QStringLiteral("id"))->AsInteger();
        // The null id is what makes RequirementsScript() insert the line; a number here would be
        // taken for a stored row.
        n->setValue(ReqIDCol->ItemIndex(), xp::varNull());
        n->setValue(ReqCidCol->ItemIndex(), module ? xp::varNull() : id);
        n->setValue(ReqModuleCol->ItemIndex(), module ? id : xp::varNull());
        n->setValue(ReqNameCol->ItemIndex(), q->FieldByName(QStringLiteral("name"))->AsString());
    }
    ReqGrid->UpdateView();
}

// Takes the line out of the grid. A stored row is deleted at the next save, because its id is then
// missing from the ids to keep; a line added since the last load simply disappears.
void TxpCurriculumModuleEditForm::RemoveReqClick()
{
    if (TcxTreeListNode *n = ReqGrid->GetFocusedNode()) {
        n->Delete();
        ReqGrid->UpdateView();
    }
}

QString TxpCurriculumModuleEditForm::RequirementsScript(qint32 Curriculum, qint32 Module, const std::vector<TReqLine> &Lines)
{
    QList<qint64> kept;
    for (const TReqLine &l : Lines)
        if (!xp::varIsEmptyOrNull(l.Id))
            kept << xp::varToInt64(l.Id);
    // Rows of other modes, or naming a discipline or theme of their own, belong
    // to other forms.
    QString script = xp::format(QStringLiteral("DELETE FROM organization_requirements WHERE mode = 2 AND idcurriculum = %0:d "
                                               "AND module = %1:d AND cid IS NULL AND oid IS NULL AND req_oid IS NULL "
                                               "AND id NOT IN (%2:s); \r\n"),
                                {Curriculum, Module, moduleIdList(kept)});
    for (const TReqLine &l : Lines)
        if (xp::varIsEmptyOrNull(l.Id))
            script += xp::format(QStringLiteral("INSERT INTO organization_requirements (mode, idcurriculum, module, "
                                                "req_module, req_cid) VALUES (2, %0:d, %1:d, %2:s, %3:s); \r\n"),
                                 {Curriculum, Module, VariantAsSQL(l.Module), VariantAsSQL(l.Cid)});
    return script;
}

// CurriculumId and ModuleId must be set by now, since they limit what the script deletes and are
// written into the new rows; SaveData() sees to that.
void TxpCurriculumModuleEditForm::SaveRequirements()
{
    // One text: the service runs it as one transaction.
    dataModule().ExecuteSQL(RequirementsScript(CurriculumId, ModuleId, reqLines()));
}

// --- validation, the approval check

bool TxpCurriculumModuleEditForm::CheckProgrammesApproved()
{
    // Only the approved status demands approved programmes; a draft or an archived module may be
    // saved with any composition.
    if (cbStatus->currentText() != QStringLiteral("утвержденная"))
        return true;
    // The sorting is cut off because an ORDER BY may not stand before UNION ALL without brackets.
    // The names are sorted inside string_agg instead.
    const QString courses = QString::fromUtf8(ModuleCoursesSQL).replace(QStringLiteral("ORDER BY 1"), QString());
    const QString practices = QString::fromUtf8(ModulePracticesSQL).replace(QStringLiteral("ORDER BY 1"), QString());
    QString names;
    // Collects the disciplines and practices whose programme status is not 2. One with no
    // programme at all has status 0 and so blocks the approval as well. E'...' makes PostgreSQL
    // read the backslash sequences as a line break between the names.
    dataModule().GetStringFromSQL(
        names, xp::format(QStringLiteral("SELECT string_agg(x.txt, E', \\r\\n' ORDER BY x.txt) FROM (") + courses
                              + QStringLiteral(" UNION ALL ") + practices + QStringLiteral(") x WHERE coalesce(x.status, 0) <> 2"),
                          {CurriculumId, ModuleId}));
    // Nothing is listed when every programme is approved, and equally when the module has no
    // disciplines in this curriculum.
    if (names.isEmpty())
        return true;
    ShowWarning(QStringLiteral("Невозможно утвердить модуль. Существуют неутвержденные РПД и РПП:") + QStringLiteral("\r\n") + names);
    return false;
}

// Stops at the first failed check, so the user gets one warning at a time. A missing title field
// counts as an empty title, and a title of spaces does too. The approval check comes last because
// its queries need a curriculum and a module.
bool TxpCurriculumModuleEditForm::ValidateData()
{
    TxpEditForm::ValidateData();
    bool valid = true;
    if (GetSelectedKey(EditCurriculum, 0) <= 0) {
        ShowWarning(QStringLiteral("Укажите учебный план"));
        EditCurriculum->setFocus();
        valid = false;
    } else if (GetSelectedKey(EditModule, 0) <= 0) {
        // The box is on the first page and cannot take the focus while another page is shown.
        PageControl1->setCurrentIndex(0);
        ShowWarning(QStringLiteral("Укажите модуль"));
        EditModule->setFocus();
        valid = false;
    } else if (TField *t = Table->FindField(QStringLiteral("title")); !t || t->AsString().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Задайте название"));
        EditTitle->setFocus();
        valid = false;
    } else
        valid = CheckProgrammesApproved();
    return valid;
}

// --- new, load, save

QString TxpCurriculumModuleEditForm::PersonListSQL(qint32 StoredMid)
{
    // StoredMid is the person already saved in the field, or 0 when there is none.
    return xp::format(QString::fromUtf8(ModulePersonSQL), {StoredMid});
}

// Prepares an empty record. The curricula may be narrowed by the parameters "idcurriculum" and
// "syid" given to the form.
void TxpCurriculumModuleEditForm::NewData()
{
    TxpEditForm::NewData();
    FillCurricula(getParam(QStringLiteral("idcurriculum")), getParam(QStringLiteral("syid")));
    EditCurriculum->setEnabled(!ReadOnly);
    EditModule->setEnabled(!ReadOnly);
    // FillCurricula() fills the box with the handler silenced, so the handler is called directly
    // to bring CurriculumId, the modules and the header in line with whatever is selected.
    EditCurriculumcxComboBoxPropertiesEditValueChanged();
    // Opened from the list of discipline programmes: its chosen curriculum and module.
    if (auto *owner = dynamic_cast<ICurriculumCourseFilters *>(Owner())) {
        // The curriculum goes first: choosing it refills the module box, which would undo a module
        // selected earlier.
        SelectComboByKey(EditCurriculum, owner->CurriculumFilterKey());
        SelectComboByKey(EditModule, owner->CourseFilterKey());
    }
    // Full lists, as the narrowed ones need tmp_exams, which is built for a stored record.
    reopen(m_exams.Query.get(), QStringLiteral("SELECT eeid, typename FROM eventtools_exams ORDER BY typename"));
    reopen(m_terms.Query.get(), QStringLiteral("SELECT tlid, name FROM termslist ORDER BY \"number\"::integer"));
    // A new programme starts as "проект", which SaveData() stores as 1.
    cbStatus->setCurrentIndex(0);
    // The pages for the module's place and the recommendations stay hidden until a stored record
    // is loaded; LoadData() shows them again.
    for (QWidget *p : {tsPlace, tsTeacher, tsStudent})
        PageControl1->setTabVisible(PageControl1->indexOf(p), false);
}

// Loads a stored programme. The order matters: the ids come from the record, then the boxes are
// filled and selected, then come the prerequisites and exam forms that are queried by those ids.
void TxpCurriculumModuleEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // Field i belongs to m_persons[i], in the order used by the person boxes in buildUi().
    const char *fields[] = {"author", "editor", "confirm_mid", "sign_mid"};
    for (int i = 0; i < 4; ++i) {
        TField *f = Table->FindField(QString::fromLatin1(fields[i]));
        reopen(m_persons[i].Query.get(), PersonListSQL(f && !f->IsNull() ? f->AsInteger() : 0));
    }
    for (QWidget *p : {tsPlace, tsTeacher, tsStudent})
        PageControl1->setTabVisible(PageControl1->indexOf(p), true);
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT m.c_edcycle, m.idcurriculum FROM curriculum_module m \r\n"
                       "  LEFT JOIN curriculum c ON c.idcurriculum = m.idcurriculum \r\n"
                       "  LEFT JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id \r\n"
                       "  LEFT JOIN militaryprofession mp ON mp.mpid = q.mpid \r\n"
                       "  LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "  LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
                       "WHERE m.id = %d"),
        {qint32(xp::varToInt64(ID))}));
    if (!q->Eof()) {
        ModuleId = q->FieldByName(QStringLiteral("c_edcycle"))->AsInteger();
        CurriculumId = q->FieldByName(QStringLiteral("idcurriculum"))->AsInteger();
    }
    // The handlers run while the boxes are set up below and overwrite ModuleId: the curriculum
    // handler offers all modules and may select one, and clearing the choice sets it to 0. This
    // copy keeps the stored module.
    const qint32 module = ModuleId;
    LoadHeader(CurriculumId);
    // Emptying the boxes would otherwise run the curriculum handler with nothing selected and set
    // CurriculumId to -1 just before it is used.
    m_filling = true;
    EditCurriculum->clear();
    EditModule->clear();
    m_filling = false;
    FillCurricula(CurriculumId, 0);
    SelectComboByKey(EditCurriculum, CurriculumId);
    // Replaces the curriculum's modules, which the handler may have loaded, with the stored module
    // alone.
    FillModules(CurriculumId, module);
    // FillModules() may have selected the module already, and selecting it again would give no
    // change signal. Going through -1 makes the next call a real change, so the departments and
    // composition lists are loaded for the stored module.
    EditModule->setCurrentIndex(-1);
    SelectComboByKey(EditModule, module);
    TField *status = Table->FindField(QStringLiteral("status"));
    // The stored value is the item index plus one: 2 selects item 1, "утвержденная". A null status
    // leaves the box without a choice.
    cbStatus->setCurrentIndex(status && !status->IsNull() ? status->AsInteger() - 1 : -1);
    LoadRequirements();
    // The curriculum and module identify a stored programme and its prerequisites, so they can be
    // chosen for a new record but not changed later.
    EditCurriculum->setEnabled(false);
    EditModule->setEnabled(false);
    const bool approved = cbStatus->currentText() == QStringLiteral("утвержденная");
    cbConfirm->setChecked(approved);
    cbSign->setChecked(approved);
    // Needs the final ids and the loaded finexam value, so it comes after the module is selected.
    LoadExamTypes();
    // Loading is no change of the record.
    Modified = false;
}

// Copies the unbound boxes into the record, then saves the record and its prerequisites together.
void TxpCurriculumModuleEditForm::SaveData()
{
    Accepted = true;
    if (!Table->ReadOnly && Table->Active()) {
        // Fields accept values only in edit or insert state; a table that is merely browsing is
        // switched first.
        if (Table->State() != dsEdit && Table->State() != dsInsert)
            Table->Edit();
        // Written for a new record alone, as the boxes are disabled once a stored one is loaded.
        if (IsNewRecord()) {
            Table->FieldByName(QStringLiteral("idcurriculum"))->SetAsInteger(int(GetSelectedKey(EditCurriculum, 0)));
            Table->FieldByName(QStringLiteral("c_edcycle"))->SetAsInteger(int(GetSelectedKey(EditModule, 0)));
        }
        // Reverse of the mapping in LoadData(): "архив", item 2, is stored as 3. With no choice
        // the index is -1 and 0 is stored.
        Table->FieldByName(QStringLiteral("status"))->SetAsInteger(cbStatus->currentIndex() + 1);
        // A date whose day count is below 1000 is taken as no date and stored as NULL instead of
        // as a day far in the past.
        for (const char *name : {"confirm_date", "protocol_date"}) {
            TField *f = Table->FieldByName(QString::fromLatin1(name));
            if (!f->IsNull() && xp::dateToDays(f->AsDateTime().date()) < 1000)
                f->Clear();
        }
    }
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The record is saved before its prerequisites. An exception from either is meant to undo
        // both, so work that belongs to the save should stay inside this block.
        TxpEditForm::SaveData();
        if (Table->ReadOnly)
            return;
        // Falls back to the boxes when no handler has set the ids, since the prerequisite script
        // would otherwise be built for no curriculum or module.
        if (CurriculumId <= 0)
            CurriculumId = qint32(GetSelectedKey(EditCurriculum, 0));
        if (ModuleId <= 0)
            ModuleId = qint32(GetSelectedKey(EditModule, 0));
        SaveRequirements();
    });
}
