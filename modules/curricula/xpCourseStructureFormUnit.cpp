/*
 * Lets a user edit the tree of sections and topics of one discipline and store it back in the
 * organizations table. Choosing a curriculum narrows the discipline list, and choosing a
 * discipline or module leads to LoadStructure, which snapshots the rows into tmp_org_start and
 * rebuilds the tree from their prev_ref chains. Edits change the node data or the tree's shape and
 * then call SetStructureModified, which takes the lock on the discipline. SaveStructure checks the
 * titles, derives level, position and prev_ref from the tree, and writes it in one transaction.
 * AskSaveStructure has to be asked before anything replaces the tree, and its answer 2 means that
 * the step must be given up.
 */
#include "xpCourseStructureFormUnit.h"
#include "WindowRun.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "office_auto.h"
#include "virtualtreeeditorsunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QVBoxLayout>

#include <vector>

namespace {

// Both names are passed to GetAccess as lookup keys, so they are more than captions: changing a
// letter here asks about a different section and changes who may read or edit the tree.
const QString StructureSection = QStringLiteral("Наименования разделов и тем по РПД");
const QString StructureAdminSection = QStringLiteral("Наименования разделов и тем по РПД. Администратор");

// The first column is the key that GetSelectedKey later returns and the second is the text shown.
// The EXISTS test leaves out curricula without a curriculum_detail row, and ORDER BY 2 sorts by
// the composed text, not by the bare name.
const char *const StructureCurriculaSql =
    "SELECT clm.idcurriculum, concat(clm.cname, ' (', mp.shortname, ')') AS cname FROM curriculum clm "
    "JOIN qualif_demands q ON q.q_demand_id = clm.q_demand_id JOIN militaryprofession mp ON mp.mpid = q.mpid "
    "WHERE EXISTS (SELECT 1 FROM curriculum_detail cd WHERE cd.idcurriculum = clm.idcurriculum) ORDER BY 2";

// Argument 0 is the curriculum id and is used three times; 0 turns the filter off through "0 = 0
// OR ...", so all disciplines come back. Otherwise a discipline qualifies if it is found in
// q_demand_disciplines or in q_demand_ovp for the curriculum's demand. Argument 1 is an extra
// condition inserted as text, either empty or built from StructureAccessSql.
const char *const StructureDisciplinesSql =
    "SELECT c.cid, concat_ws(' ',c.title,concat('(',nullif(c.course_index,''),')')) as title FROM courses c "
    "WHERE (%0:d = 0 OR c.cid IN (SELECT qdd.cid FROM curriculum cr "
    "JOIN qualif_demands q ON q.q_demand_id = cr.q_demand_id JOIN militaryprofession m ON m.mpid = q.mpid "
    "JOIN edu_direction ed ON ed.edu_direct_id = m.edu_direct_id "
    "JOIN q_demand_disciplines qdd ON qdd.q_demand_id = q.q_demand_id "
    "LEFT JOIN q_demand_req qdr ON qdr.q_demand_id = qdd.q_demand_id AND qdr.cid = qdd.cid "
    "WHERE cr.idcurriculum = %0:d "
    "UNION SELECT ovp.cid FROM curriculum cr JOIN qualif_demands q ON q.q_demand_id = cr.q_demand_id "
    "JOIN militaryprofession m ON m.mpid = q.mpid JOIN edu_direction ed ON ed.edu_direct_id = m.edu_direct_id "
    "JOIN q_demand_ovp ovp ON ovp.q_demand_id = q.q_demand_id WHERE cr.idcurriculum = %0:d)) %1:s "
    "ORDER BY c.title";

// Starts with AND because it is appended to an existing WHERE. One of three links to the user is
// enough: the discipline's cathedra, the teachers table, or a scheduled lesson in a term of the
// current school year. The outer parentheses keep the ORs from weakening the curriculum filter
// before them.
const char *const StructureAccessSql =
    " AND (EXISTS (SELECT 1 FROM course2cathedra c2c JOIN cathedra_personnel ctp ON c2c.cathedraid = ctp.cid "
    "WHERE c2c.cid = c.cid AND ctp.mid = %0:d) "
    "OR EXISTS (SELECT 1 FROM teachers tt WHERE tt.cid = c.cid AND tt.mid = %0:d) "
    "OR EXISTS (SELECT 1 FROM qdm_schedule sh JOIN qdm_weeks w ON qdm_week_variant(w.week_id) = sh.sh_var_id "
    "JOIN term_weeks tw ON tw.week_id = w.week_id JOIN terms t ON t.trmid = tw.trmid "
    "WHERE sh.cid = c.cid AND %0:d = any(sh.teacher_mid) AND t.year = xp_fget_cur_school_year(Now()))) ";

const char *const StructureWorkTableSql =
    "create temporary table tmp_org_start AS SELECT DISTINCT o.cid, coalesce(o.%1:s, -1) as oid, "
    "coalesce(o.prev_ref, -1) as prev_ref, coalesce(o.level, 0) as level, o.title, o.description, "
    "case o.module when 0 then -1 else o.module end as module, o.termlist_id, o.position, o.title_index, "
    "coalesce(o.archive, 0) as archive FROM %0:s o WHERE 1 = 1 ";

// The order matters for top-level topics, since LoadStructure appends them as it meets them;
// deeper topics are placed by the prev_ref chain instead. The casts to integer make 10 sort after
// 9, which a text comparison would reverse. LEFT JOIN keeps topics that have no term list.
const char *const StructureReadSql =
    "SELECT o.* FROM tmp_org_start o LEFT JOIN termslist tl ON tl.tlid = o.termlist_id "
    "LEFT JOIN educationyears ey ON ey.eyid=tl.eyid "
    "ORDER BY ey.number::integer, ey.eyid, tl.number::integer, tl.tlid, o.level, o.position, o.prev_ref, o.title, o.oid";

// The union adds an entry -1 for topics without a module, and its sorting value 0 puts that group
// before the real modules. The id list narrows the result to the modules that occur among the
// loaded topics, so no empty groups are made.
const char *const StructureModulesSql =
    "select id, name from (   select id, name, 1 as sorting   from courses_modules   union   select -1, 'Без модуля', 0) t "
    "where id in (%s) order by sorting;";

// The date of a lesson: the week's start moved to the lesson's day (1 Monday).
const char *const StructureGradesSql =
    "SELECT string_agg(t.title || ' (' || t.pairs || ')', E'\\n') FROM (SELECT r.title, "
    "string_agg(gn.name || '-' || to_char(date_add(w.wstart_date::timestamp, "
    "((s.day_of_week - 1) - weekday(w.wstart_date::timestamp)) * interval '1 day'), 'DD.MM.YYYY'), ', ') AS pairs "
    "FROM (%s) r JOIN qdm_sh_grades g ON true JOIN groupuser gu ON gu.mid = g.student_mid "
    "JOIN groupname gn ON gn.gid = gu.gid JOIN qdm_schedule s ON s.sheid = g.sheid "
    "JOIN qdm_weeks w ON w.week_id = g.week_id "
    "LEFT JOIN qdm_schedule_modules m ON m.sheid = s.sheid AND m.week_id = w.week_id "
    "WHERE coalesce(m.module_id, s.f_organizations) = r.oid GROUP BY r.oid, r.title) t";

// Lists past lessons of the retitled topics, one line per topic. A row in qdm_schedule_modules for
// the same lesson and week takes precedence over the topic on the schedule itself, hence the
// coalesce. Where a group has an owner group, the owner's name is shown. Lessons still to come are
// left out by the comparison with NOW().
const char *const StructureLessonsSql =
    "SELECT string_agg(t.title || ' (' || t.pairs || ')', E'\\n') FROM (SELECT r.title, "
    "string_agg(coalesce(g2.name, g.name) || '-' || to_char(d.lesson_date, 'DD.MM.YYYY'), ', ') AS pairs "
    "FROM (%s) r JOIN (SELECT s.sheid, s.gid, s.f_organizations, w.week_id, date_add(w.wstart_date::timestamp, "
    "((s.day_of_week - 1) - weekday(w.wstart_date::timestamp)) * interval '1 day') AS lesson_date "
    "FROM qdm_schedule s JOIN qdm_weeks w ON qdm_week_variant(w.week_id) = s.sh_var_id) d ON true "
    "LEFT JOIN qdm_schedule_modules m ON m.sheid = d.sheid AND m.week_id = d.week_id "
    "JOIN groupname g ON g.gid = d.gid LEFT JOIN groupname g2 ON g2.gid = g.owner_gid "
    "WHERE coalesce(m.module_id, d.f_organizations) = r.oid AND d.lesson_date < NOW() GROUP BY r.oid, r.title) t";

// The ids of a whole subtree go into the IN list, so the result names each topic found (column 5)
// and sorts by it first. The first column is the record key that showRefusalList passes by name to
// the look form, and the quoted aliases are column titles.
const char *const StructureUsedInProgrammesSql =
    "SELECT DISTINCT ccd.id_curriculum_course_details, mp.shortname as \"Военная специальность\", "
    "clm.cname as \"Учебный план\", cc.title as \"РПД\", o.title as \"Тема\" FROM curriculum_course_details ccd "
    "JOIN curriculum_course cc ON cc.id_curriculum_course = ccd.id_curriculum_course "
    "JOIN curriculum_detail cd ON cd.id_curr_detail = ccd.id_curr_detail "
    "JOIN curriculum clm ON clm.idcurriculum = cd.idcurriculum JOIN qualif_demands q ON q.q_demand_id = clm.q_demand_id "
    "JOIN militaryprofession mp ON mp.mpid = q.mpid JOIN organizations o ON o.oid=ccd.oid "
    "WHERE ccd.oid IN (%0:s) ORDER BY 5, 2, 3, 4";

// Works on lesson facts, that is on qdm_sh_module_fact, while StructurePlannedSql asks the same
// question of qdm_schedule_modules. Both take the subtree's ids as argument 0 and have the same
// visible columns, so a change to one list usually belongs in the other too.
const char *const StructureLessonFactsSql =
    "SELECT f.sh_mod_fact_id, v.lesson_date as \"Дата\", p.short_name as \"Время\", gh.name as \"Группа\", "
    "coalesce(o.title) as \"Тема\" FROM qdm_sh_module_fact f "
    "JOIN vw_schedule v ON v.sheid = f.sheid AND v.week_id = f.week_id JOIN periods p ON p.lid=v.period "
    "LEFT JOIN group_history gh ON gh.gid=v.main_gid AND gh.school_year = v.school_year "
    "JOIN organizations o ON o.oid=f.module_id WHERE o.oid IN (%0:s) ORDER BY v.lesson_date, p.starttime, gh.name";

const char *const StructurePlannedSql =
    "SELECT m.sh_mod_id, v.lesson_date as \"Дата\", p.short_name as \"Время\", gh.name as \"Группа\", "
    "coalesce(o.title) as \"Тема\" FROM qdm_schedule_modules m "
    "JOIN vw_schedule v ON v.sheid = m.sheid AND v.week_id = m.week_id JOIN periods p ON p.lid=v.period "
    "LEFT JOIN group_history gh ON gh.gid=v.main_gid AND gh.school_year = v.school_year "
    "JOIN organizations o ON o.oid=m.module_id WHERE o.oid IN (%0:s) ORDER BY v.lesson_date, p.starttime, gh.name";

// Guards the conversion, since a null field should yield the caller's default and not whatever
// toInt makes of it. The default matters for prev_ref, where LoadStructure passes -1: a plain 0
// would not be recognised as the start of a chain.
int structureInt(const QVariant &v, int def = 0)
{
    return xp::varIsEmptyOrNull(v) ? def : v.toInt();
}

QString structureText(const QVariant &v)
{
    return xp::varIsEmptyOrNull(v) ? QString() : v.toString();
}

// The object name is a stable handle that does not depend on the caption, and two buttons here do
// share the caption "Вставить". The parent owns the button, so callers keep the returned pointer
// without deleting it. An empty hint leaves the tool tip unset.
TAdvGlowButton *structureButton(QWidget *parent, QBoxLayout *row, const char *name, const QString &caption,
                                const QString &hint = QString())
{
    auto *b = new TAdvGlowButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    row->addWidget(b);
    return b;
}

// Draws a 12 by 12 picture: a white square for an active topic, a grey one with a dash for an
// archived one. The transparent fill must come first, because a new QPixmap has undefined
// contents.
QIcon structureArchiveIcon(bool archived)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::darkGray);
    p.setBrush(archived ? QColor(192, 192, 192) : QColor(Qt::white));
    p.drawRect(1, 1, 9, 9);
    if (archived)
        p.drawLine(3, 6, 8, 6);
    return QIcon(pm);
}

// Holds the tree's repaints back while it is rebuilt.
class StructureUpdatesGuard
{
public:
    // Remembers the earlier state instead of simply switching updates back on at the end. A guard
    // used inside another one therefore restores "off", and painting resumes when the outermost
    // guard goes. The widget must outlive the guard.
    explicit StructureUpdatesGuard(QWidget *w) : m_w(w), m_was(w->updatesEnabled()) { w->setUpdatesEnabled(false); }
    ~StructureUpdatesGuard() { m_w->setUpdatesEnabled(m_was); }
    StructureUpdatesGuard(const StructureUpdatesGuard &) = delete;
    StructureUpdatesGuard &operator=(const StructureUpdatesGuard &) = delete;

private:
    QWidget *m_w;
    bool m_was;
};

// The progress window of a long step, closed on every way out.
class StructureProgress
{
public:
    StructureProgress(QWidget *owner, const QString &title, const QString &detail, int max)
        : m_form(new TxpFindIndicatorForm(owner))
    {
        m_form->SetMax(max);
        m_form->SetTitle(title);
        m_form->SetDetail(detail);
    }
    // The destructor is what closes the window, so a return in the middle of a load or an
    // exception takes it away as well. Copying is deleted because two owners would delete the same
    // form twice.
    ~StructureProgress() { delete m_form; }
    StructureProgress(const StructureProgress &) = delete;
    StructureProgress &operator=(const StructureProgress &) = delete;
    void step() { m_form->MoveBy(1); }

private:
    TxpFindIndicatorForm *m_form;
};

} // namespace

// --- node ------------------------------------------------------------------------------

QVariant TStructureNode::data(int column, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (column == 0)
            return Data.title;
        if (column == 1)
            return Data.title_index;
        return QString();
    }
    if (role == Qt::DecorationRole && column == 2 && Data.kind == 0)
        return structureArchiveIcon(Data.archive == 1);
    if (role == Qt::ForegroundRole && Data.archive == 1)
        return QColor(192, 192, 192);
    return QTreeWidgetItem::data(column, role);
}

// Stores the edited title or code in Data instead of the base class's own storage, which data()
// does not read for these columns. That bypasses the base class's notification, so emitDataChanged
// has to be called here or the view would keep the old text. The changed flag is left alone;
// GridNewText raises it.
void TStructureNode::setData(int column, int role, const QVariant &value)
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && (column == 0 || column == 1)) {
        (column == 0 ? Data.title : Data.title_index) = value.toString();
        emitDataChanged();
        return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

// --- form ------------------------------------------------------------------------------

TxpCourseStructureForm::TxpCourseStructureForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Both conditions matter: FLockedDisciplineId is set at loading, before a lock exists, so on its
// own it does not prove that one is held, and FModified does. The data module may already be gone
// at shutdown, hence the null test.
TxpCourseStructureForm::~TxpCourseStructureForm()
{
    // A form freed with the lock still held gives it back.
    if (FModified && FLockedDisciplineId > 0 && xpDataModule())
        xpDataModule()->RemoveLock(FTableName, FKeyField, FLockedDisciplineId);
}

void TxpCourseStructureForm::buildUi()
{
    setObjectName(QStringLiteral("xpCourseStructureForm"));
    setWindowTitle(QStringLiteral("Наименование разделов и тем по РПД"));
    AccessGroup = QStringLiteral("Режимы");
    auto *layout = new QVBoxLayout(ClientArea());

    auto *top = new QHBoxLayout;
    // Puts a label and a combo box side by side. The stretch of 1 goes to the box alone, so extra
    // width widens the lists and not the labels.
    auto comboWithLabel = [&](const char *name, const QString &label) {
        top->addWidget(new QLabel(label, ClientArea()));
        auto *c = new TcxComboBox(ClientArea());
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(160);
        top->addWidget(c, 1);
        return c;
    };
    CurriculumEdit = comboWithLabel("CurriculumEdit", QStringLiteral("Учебный план"));
    cbCourse = comboWithLabel("cbCourse", QStringLiteral("Дисциплина"));
    cbModul = new QCheckBox(QStringLiteral("Модуль"), ClientArea());
    cbModul->setObjectName(QStringLiteral("cbModul"));
    // Stays hidden until cbCoursePropertiesChange has a discipline, since the choice of modules
    // depends on it.
    cbModul->hide();
    top->addWidget(cbModul);
    cbCourseModule = new TcxComboBox(ClientArea());
    cbCourseModule->setObjectName(QStringLiteral("cbCourseModule"));
    cbCourseModule->hide();
    // Disabled is also a signal here: cbCourseModulePropertiesChange returns at once while the box
    // is disabled. The same trick is used for the curriculum and discipline boxes, so enabling one
    // of them at the wrong moment lets a change made by code start a reload.
    cbCourseModule->setEnabled(false);
    top->addWidget(cbCourseModule, 1);
    NextButton = structureButton(ClientArea(), top, "NextButton", QStringLiteral("Обновить"));
    layout->addLayout(top);

    auto *codes = new QHBoxLayout;
    cbArchive = new QCheckBox(QStringLiteral("Вкл. архивные элементы"), ClientArea());
    cbArchive->setObjectName(QStringLiteral("cbArchive"));
    codes->addWidget(cbArchive);
    btnArchive = structureButton(ClientArea(), codes, "btnArchive", QStringLiteral("В архив"));
    codes->addStretch();
    CodeLbl = new QLabel(QStringLiteral("Код"), ClientArea());
    CodeLbl->setObjectName(QStringLiteral("CodeLbl"));
    codes->addWidget(CodeLbl);
    TextCodeEdt = new QLineEdit(ClientArea());
    TextCodeEdt->setObjectName(QStringLiteral("TextCodeEdt"));
    codes->addWidget(TextCodeEdt);
    NumCodeEdt = new QLineEdit(ClientArea());
    NumCodeEdt->setObjectName(QStringLiteral("NumCodeEdt"));
    // Digits only (Backspace works as always).
    NumCodeEdt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), NumCodeEdt));
    codes->addWidget(NumCodeEdt);
    FillCodeBtn = structureButton(ClientArea(), codes, "FillCodeBtn", QStringLiteral("Код"));
    layout->addLayout(codes);

    Splitter1 = new QSplitter(ClientArea());
    Grid = new TVirtualStringTree(Splitter1);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(3);
    Grid->setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Код"), QStringLiteral("Архив")});
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setColumnWidth(0, 420);
    Grid->setColumnWidth(1, 90);
    Grid->setColumnWidth(2, 50);
    // Qt's own edit triggers are off, so an edit starts through EditNode, called on Enter or on a
    // focus change after GridEditing has agreed. Turning triggers on would open editors by a
    // second route.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Panel5 = new QWidget(Splitter1);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto *descLayout = new QVBoxLayout(Panel5);
    lblDesc = new QLabel(QStringLiteral("Описание"), Panel5);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    edtDesc = new QPlainTextEdit(Panel5);
    edtDesc->setObjectName(QStringLiteral("edtDesc"));
    edtDesc->setEnabled(false);
    descLayout->addWidget(lblDesc);
    descLayout->addWidget(edtDesc, 1);
    layout->addWidget(Splitter1, 1);

    BottomPanel = new QWidget(ClientArea());
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    AddButton = structureButton(BottomPanel, bottom, "AddButton", QStringLiteral("+"),
                                QStringLiteral("Добавить новый дочерний элемент"));
    AddPredmetButton = structureButton(BottomPanel, bottom, "AddPredmetButton", QStringLiteral("++"),
                                       QStringLiteral("Добавить новый элемент"));
    DeleteButton = structureButton(BottomPanel, bottom, "DeleteButton", QStringLiteral("Удалить"),
                                   QStringLiteral("Удалить"));
    UpButton = structureButton(BottomPanel, bottom, "UpButton", QStringLiteral("↑"), QStringLiteral("Переместить вверх"));
    DownButton =
        structureButton(BottomPanel, bottom, "DownButton", QStringLiteral("↓"), QStringLiteral("Переместить вниз"));
    LeftButton =
        structureButton(BottomPanel, bottom, "LeftButton", QStringLiteral("←"), QStringLiteral("На уровень выше"));
    RightButton =
        structureButton(BottomPanel, bottom, "RightButton", QStringLiteral("→"), QStringLiteral("На уровень ниже"));
    bPaste = structureButton(BottomPanel, bottom, "bPaste", QStringLiteral("Вставить"),
                             QStringLiteral("Вставить на том же уровне"));
    bPasteAsChildes = structureButton(BottomPanel, bottom, "bPasteAsChildes", QStringLiteral("Вставить"),
                                      QStringLiteral("Вставить как подраздел"));
    ImportButton = structureButton(BottomPanel, bottom, "ImportButton", QStringLiteral("Импорт из эл. таблицы"));
    ExportButton = structureButton(BottomPanel, bottom, "ExportButton", QStringLiteral("Экспорт в эл. таблицу"));
    btSaveAs = structureButton(BottomPanel, bottom, "btSaveAs", QStringLiteral("Копировать"));
    bottom->addStretch();
    SaveButton = structureButton(BottomPanel, bottom, "SaveButton", QStringLiteral("Сохранить"));
    SaveButton->setEnabled(false);
    CancelButton = structureButton(BottomPanel, bottom, "CancelButton", QStringLiteral("Закрыть"));
    CancelButton->setProperty("cancel", true);
    layout->addWidget(BottomPanel);

    Exceldlg = new QFileDialog(this);
    Exceldlg->setObjectName(QStringLiteral("Exceldlg"));
    Exceldlg->setFileMode(QFileDialog::ExistingFile);
    Exceldlg->setNameFilters({QStringLiteral("Электронные таблицы (*.xls *.xlsx *.ods)")});

    // Routes each button through Guard with the handler's name as label, so that handlers are all
    // entered the same way. The label and the pointer are passed separately and must be kept in
    // step by hand.
    auto click = [this](TAdvGlowButton *b, const char *label, void (TxpCourseStructureForm::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    click(NextButton, "NextButtonClick", &TxpCourseStructureForm::NextButtonClick);
    click(btnArchive, "btnArchiveClick", &TxpCourseStructureForm::btnArchiveClick);
    click(FillCodeBtn, "FillCodeBtnClick", &TxpCourseStructureForm::FillCodeBtnClick);
    click(AddButton, "AddButtonClick", &TxpCourseStructureForm::AddButtonClick);
    click(AddPredmetButton, "AddPredmetButtonClick", &TxpCourseStructureForm::AddPredmetButtonClick);
    click(DeleteButton, "DeleteButtonClick", &TxpCourseStructureForm::DeleteButtonClick);
    click(UpButton, "UpButtonClick", &TxpCourseStructureForm::UpButtonClick);
    click(DownButton, "DownButtonClick", &TxpCourseStructureForm::DownButtonClick);
    click(LeftButton, "LeftButtonClick", &TxpCourseStructureForm::LeftButtonClick);
    click(RightButton, "RightButtonClick", &TxpCourseStructureForm::RightButtonClick);
    click(SaveButton, "SaveButtonClick", &TxpCourseStructureForm::SaveButtonClick);
    click(CancelButton, "CancelButtonClick", &TxpCourseStructureForm::CancelButtonClick);
    click(ImportButton, "ImportButtonClick", &TxpCourseStructureForm::ImportButtonClick);
    click(ExportButton, "ExportButtonClick", &TxpCourseStructureForm::ExportButtonClick);
    click(btSaveAs, "btSaveAsClick", &TxpCourseStructureForm::btSaveAsClick);
    click(bPaste, "bPasteClick", &TxpCourseStructureForm::bPasteClick);
    click(bPasteAsChildes, "bPasteAsChildesClick", &TxpCourseStructureForm::bPasteAsChildesClick);
    connect(cbModul, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("cbModulClick"), [this] { cbModulClick(); }); });

    // These hooks connect editing in the tree to the form: the first may refuse an editor by
    // returning null, the second is told that a cell's text was accepted.
    Grid->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode node, TColumnIndex column) {
        return GridCreateEditor(node, column);
    };
    Grid->OnNewText = [this](TVirtualStringTree *, PVirtualNode node, TColumnIndex column, const QString &text) {
        GridNewText(node, column, text);
    };
    // The order inside is essential. GridFocusChanging first saves the description box into the
    // node being left, and just afterwards is the box filled for the new node; reversed, the new
    // node's text would be written into the old one. In selector mode the owner's callback runs in
    // place of GridFocusChanged.
    connect(Grid, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
        Guard(QStringLiteral("GridFocusChanged"), [this, current, previous] {
            GridFocusChanging(previous);
            if (m_onFocusChanged)
                m_onFocusChanged(Grid);
            else
                GridFocusChanged(current);
        });
    });
    // Does something just for a picker: with extended selection the set of selected topics can
    // change while the current item stays the same, and the owner has to hear of that too.
    connect(Grid, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_onFocusChanged)
            Guard(QStringLiteral("GridFocusChanged"), [this] { m_onFocusChanged(Grid); });
    });
    connect(Grid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        Guard(QStringLiteral("GridNodeClick"), [this, item, column] { GridNodeClick(item, column); });
    });
    connect(Grid, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_onDblClick)
            Guard(QStringLiteral("GridDblClick"), [this] { m_onDblClick(Grid); });
    });
    connect(Grid->header(), &QHeaderView::sectionResized, this, [this](int column) {
        Guard(QStringLiteral("GridColumnResize"), [this, column] { GridColumnResize(column); });
    });
    // The filter is where eventFilter gets Enter and paste from the tree, the loss of focus from
    // the description box and the resizing of its panel. None of these three has a subclass in
    // which the events could be overridden.
    Grid->installEventFilter(this);
    edtDesc->installEventFilter(this);
    Panel5->installEventFilter(this);
}

// --- access --------------------------------------------------------------------------------

QString TxpCourseStructureForm::GetAccessSection() const
{
    if (GetAccess(GetAccessGroup(), StructureSection).compare(QStringLiteral("Нет"), Qt::CaseInsensitive) != 0)
        return StructureSection;
    return StructureAdminSection;
}

// Full access overrides a read-only state set by the base class, but lack of it does not set
// read-only here. FFullAccess is worked out in cbCoursePropertiesChange, so that method calls
// SetAccess after it and UpdateAccess last, when ReadOnly has its final value.
void TxpCourseStructureForm::SetAccess()
{
    TxpForm::SetAccess();
    if (FFullAccess)
        ReadOnly = false;
    btnArchive->setEnabled(!ReadOnly);
    // A reader sees the description; typing into it would take the lock.
    edtDesc->setReadOnly(ReadOnly);
}

// UpdateEditControls switches the save button on along with the other editing controls, so it is
// turned off again afterwards: at this point nothing has been loaded that could be saved.
void TxpCourseStructureForm::UpdateAccess()
{
    TxpForm::UpdateAccess();
    UpdateEditControls(true);
    SaveButton->setEnabled(false);
    ExportButton->setEnabled(AppSelector().CanHandle(QStringLiteral("*"), 0));
}

// Editing needs a chosen discipline, a module entry beyond the first in the list, and write
// access. The module condition keeps the grouped view of all modules from being edited, since its
// group nodes are not stored topics. SaveButton's state is more than looks: SetStructureModified,
// AskSaveStructure and GridNodeClick read it back to learn whether editing is possible.
void TxpCourseStructureForm::UpdateEditControls(bool Enable)
{
    const bool editable = Enable && cbCourse->currentIndex() >= 0 && cbCourseModule->currentIndex() > 0 && !ReadOnly;
    for (QWidget *w : {static_cast<QWidget *>(AddPredmetButton), static_cast<QWidget *>(DeleteButton),
                       static_cast<QWidget *>(UpButton), static_cast<QWidget *>(DownButton),
                       static_cast<QWidget *>(LeftButton), static_cast<QWidget *>(RightButton),
                       static_cast<QWidget *>(ImportButton), static_cast<QWidget *>(bPaste),
                       static_cast<QWidget *>(bPasteAsChildes), static_cast<QWidget *>(SaveButton),
                       static_cast<QWidget *>(btSaveAs), static_cast<QWidget *>(FillCodeBtn)})
        w->setEnabled(editable);
    AddButton->setEnabled(editable && Grid->currentItem());
    ExportButton->setEnabled(TopLevelCount() > 0 && !ReadOnly);
    // Keeps the verdict on the tree itself, where GridEditing reads it. Without this, cells could
    // still be edited after the lock was refused and the buttons went grey.
    Grid->setProperty("xpInPlaceEditing", editable);
}

// The one test for whether a cell may be edited, shared by the Enter key, the automatic edit on
// focus and the editor factory. Column 2 is an icon and is toggled by a click, and nodes of a kind
// other than 0 are module groups whose titles belong to another table. Full access in either
// section is enough.
bool TxpCourseStructureForm::GridEditing(PVirtualNode Node, TColumnIndex Column) const
{
    if (!Node || Column == 2 || FDisciplineId < 1 || ReadOnly || !Grid->property("xpInPlaceEditing").toBool())
        return false;
    const TStructureNodeData *d = NodeData(Node);
    if (!d || d->kind != 0)
        return false;
    return GetAccess(GetAccessGroup(), StructureSection) == QStringLiteral("Полный")
           || GetAccess(GetAccessGroup(), StructureAdminSection) == QStringLiteral("Полный");
}

// Returning null refuses the edit, so the rules hold even when the edit was started without asking
// GridEditing first. The limit of 255 characters for a title equals the width of the title column
// in SaveStructure's work table.
std::shared_ptr<IVTEditLink> TxpCourseStructureForm::GridCreateEditor(PVirtualNode Node, TColumnIndex Column)
{
    if (!GridEditing(Node, Column))
        return nullptr;
    return std::make_shared<TVirtualEditStringLink>(Column == 0 ? 255 : 50, QString());
}

// --- tree helpers --------------------------------------------------------------------------

TStructureNodeData *TxpCourseStructureForm::NodeData(PVirtualNode Node)
{
    auto *n = dynamic_cast<TStructureNode *>(Node);
    return n ? &n->Data : nullptr;
}

// Returns the nodes in reading order, each parent before its children and the children from top to
// bottom. SaveStructure depends on exactly this order to build the prev_ref chain. Hidden archived
// nodes are included, since they still belong to the stored structure.
QList<PVirtualNode> TxpCourseStructureForm::AllNodes() const
{
    QList<PVirtualNode> out;
    std::function<void(PVirtualNode)> walk = [&](PVirtualNode parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            out.append(parent->child(i));
            walk(parent->child(i));
        }
    };
    walk(Grid->invisibleRootItem());
    return out;
}

// Counts the ancestors, so a top-level node has level 0, its child 1. Qt returns no parent for a
// top-level item, which means the invisible root is not counted. A null node also gives 0.
int TxpCourseStructureForm::NodeLevel(PVirtualNode Node)
{
    int level = 0;
    for (PVirtualNode p = Node ? Node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

int TxpCourseStructureForm::TopLevelCount() const
{
    return Grid->topLevelItemCount();
}

// A null parent stands for the top level, and an index of -1 or one beyond the end appends. The
// tree owns the node from here on. The caller fills Data; an oid still at 0 is how SaveStructure
// recognises a topic that has no row yet.
TStructureNode *TxpCourseStructureForm::NewNode(PVirtualNode Parent, int Index)
{
    auto *node = new TStructureNode;
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    PVirtualNode parent = Parent ? Parent : Grid->invisibleRootItem();
    if (Index < 0 || Index > parent->childCount())
        Index = parent->childCount();
    parent->insertChild(Index, node);
    return node;
}

// The index is the place after the node has been taken out, not before. With A, B, C, moving A to
// index 1 takes it out, leaves B, C, and inserts to give B, A, C. Taking out the current item
// makes the view choose another one, so the focus is put back at the end.
void TxpCourseStructureForm::moveNode(PVirtualNode Node, PVirtualNode NewParent, int Index)
{
    PVirtualNode parent = Node->parent() ? Node->parent() : Grid->invisibleRootItem();
    const bool wasCurrent = Grid->currentItem() == Node;
    parent->takeChild(parent->indexOfChild(Node));
    PVirtualNode target = NewParent ? NewParent : Grid->invisibleRootItem();
    target->insertChild(qBound(0, Index, target->childCount()), Node);
    if (wasCurrent)
        Grid->setCurrentItem(Node);
}

// Opens the ancestors first, because a node inside a collapsed branch cannot be scrolled to.
// Setting the current item runs the focus handlers, so pending text in the description box is
// saved on the way.
void TxpCourseStructureForm::focusNode(PVirtualNode Node)
{
    if (!Node)
        return;
    for (PVirtualNode p = Node->parent(); p; p = p->parent())
        p->setExpanded(true);
    Grid->scrollToItem(Node);
    Grid->setCurrentItem(Node);
}

// Climbs from the node to the root and includes the node itself, so its own id counts as a match.
// A chain without the id, or a null node, gives false.
bool TxpCourseStructureForm::NodeChainHasId(PVirtualNode Node, qint32 Id) const
{
    for (PVirtualNode n = Node; n; n = n->parent()) {
        const TStructureNodeData *d = NodeData(n);
        if (d && d->oid == Id)
            return true;
    }
    return false;
}

// --- opening --------------------------------------------------------------------------------

void TxpCourseStructureForm::FormCreate()
{
    TxpForm::FormCreate();
    // The change handlers are attached after the fields have their first values.
    FTableName = QStringLiteral("organizations");
    // FTableName and FKeyField are spliced into the SQL of loading and saving as well as handed to
    // the lock calls. A different table would therefore have to offer the same columns.
    FKeyField = QStringLiteral("oid");
    FCurriculumId = 0;
    FDisciplineId = 0;
    FModuleId = 0;
    CurriculumEdit->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("CurriculumEditPropertiesChange"), [this] { CurriculumEditPropertiesChange(); }); });
    cbCourse->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("cbCoursePropertiesChange"), [this] { cbCoursePropertiesChange(); }); });
    cbCourseModule->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbCourseModulePropertiesChange"), [this] { cbCourseModulePropertiesChange(); });
    });
}

// Disabled curriculum box means that SetupAsSelector fixed the choice; its id is then selected
// again, because refilling the list loses the selection. Events are locked meanwhile, so the
// discipline list is loaded once, by the call at the end, and not also by the change handler.
void TxpCourseStructureForm::FormShow()
{
    TxpForm::FormShow();
    const bool enabled = CurriculumEdit->isEnabled();
    CurriculumEdit->SetEventsLocked(true, false);
    xpDataModule()->FillComboFromSQL(CurriculumEdit, QString::fromUtf8(StructureCurriculaSql), true, false);
    // A curriculum the picker fixed stays shown.
    SelectComboByKey(CurriculumEdit, enabled ? 0 : FCurriculumId);
    CurriculumEdit->SetEventsLocked(false, false);
    if (enabled)
        FCurriculumId = 0;
    LoadDisciplineList();
}

bool TxpCourseStructureForm::FormCloseQuery()
{
    return AskSaveStructure() != 2;
}

void TxpCourseStructureForm::closeEvent(QCloseEvent *e)
{
    bool allowed = true;
    Guard(QStringLiteral("FormCloseQuery"), [this, &allowed] { allowed = FormCloseQuery(); });
    if (!allowed) {
        e->ignore();
        return;
    }
    TxpForm::closeEvent(e);
}

// Reloading by F5 can replace unsaved edits, but LoadStructure puts the save question first, so
// the key needs no test of its own.
void TxpCourseStructureForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F5) {
        Guard(QStringLiteral("FormKeyDown"), [this] { LoadStructure(); });
        return;
    }
    TxpForm::keyPressEvent(e);
}

bool TxpCourseStructureForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Grid && Event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(Event);
        // Returning true keeps the tree's own key handling away from the paste.
        if (k->matches(QKeySequence::Paste)) {
            Guard(QStringLiteral("GridKeyDown"), [this] { PasteClipboardPieces(); });
            return true;
        }
        // While an editor is open, Enter is left alone so that it can finish the edit. Otherwise
        // it opens one in the current column, with -1 (no current column) read as 0. The key is
        // consumed even if the cell cannot be edited.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !Grid->IsEditing()) {
            Guard(QStringLiteral("GridKeyPress"), [this] {
                if (GridEditing(Grid->currentItem(), qMax(0, Grid->currentColumn())))
                    Grid->EditNode(Grid->currentItem(), qMax(0, Grid->currentColumn()));
            });
            return true;
        }
    } else if (Watched == Grid && Event->type() == QEvent::FocusOut) {
        // GridExit: an open edit keeps its text.
    } else if (Watched == edtDesc && Event->type() == QEvent::FocusOut) {
        // Leaving the box by mouse or Tab does not change the current node, so the focus handlers
        // would not notice the typed text. Storing it here covers that case.
        Guard(QStringLiteral("edtDescExit"), [this] { edtDescExit(); });
    } else if (Watched == Panel5 && Event->type() == QEvent::Resize) {
        Guard(QStringLiteral("Panel5Resize"), [this] { Panel5Resize(); });
    }
    return TxpForm::eventFilter(Watched, Event);
}

void TxpCourseStructureForm::CurriculumEditPropertiesChange()
{
    if (!CurriculumEdit->isEnabled())
        return;
    FCurriculumId = qint32(GetSelectedKey(CurriculumEdit, 0));
    LoadDisciplineList();
}

// --- disciplines and modules ----------------------------------------------------------------

void TxpCourseStructureForm::LoadDisciplineList()
{
    SetStatusText(QStringLiteral("Загрузка дисциплин"));
    const qint32 remembered = qint32(GetSelectedKey(cbCourse, 0));
    QString access;
    if (GetAccess(GetAccessGroup(), StructureAdminSection).compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0) {
        const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
        access = xp::format(QString::fromUtf8(StructureAccessSql), {QVariant(mid)});
    }
    const QString sql = xp::format(QString::fromUtf8(StructureDisciplinesSql), {QVariant(FCurriculumId), QVariant(access)});
    cbCourse->SetEventsLocked(true, false);
    cbCourse->clear();
    xpDataModule()->FillComboFromSQL(cbCourse, sql, false, false);
    cbCourse->SetEventsLocked(false, false);
    selectDisciplineAgain(remembered);
    SetStatusText(QString());
}

// Restores the choice after a refill and makes sure that its tree is loaded. A box that already
// shows the wanted index reports no change, so it is first moved elsewhere with events locked: to
// item 0, or to -1 if 0 is the target. A key of 0 or one no longer listed falls back to the first
// item, and an empty list leaves everything as it is.
void TxpCourseStructureForm::selectDisciplineAgain(qint32 Key)
{
    const int index = IndexOfItemId(*cbCourse, Key, -1);
    if (index >= 0 && Key != 0) {
        // Through the first item and back, so that the change handler runs.
        cbCourse->SetEventsLocked(true, false);
        cbCourse->setCurrentIndex(index == 0 ? -1 : 0);
        cbCourse->SetEventsLocked(false, false);
        cbCourse->setCurrentIndex(index);
        // Catches the case where the index was set but the handler did not take the key over. A
        // disabled box is skipped, because in the picker the discipline is fixed and loaded
        // separately.
        if (FDisciplineId != Key && cbCourse->isEnabled())
            cbCoursePropertiesChange();
    } else if (cbCourse->count() > 0) {
        cbCourse->setCurrentIndex(0);
        if (FDisciplineId != qint32(GetSelectedKey(cbCourse, 0)) && cbCourse->isEnabled())
            cbCoursePropertiesChange();
    }
}

// Switches the form to another discipline. The save question comes before FDisciplineId changes,
// since SaveStructure writes under that field: assigning it earlier would store the old tree under
// the new discipline. Then access is worked out, the module list is rebuilt and a single load is
// started.
void TxpCourseStructureForm::cbCoursePropertiesChange()
{
    if (!cbCourse->isEnabled())
        return;
    const qint32 key = qint32(GetSelectedKey(cbCourse, 0));
    // Stops a repeated notice for the discipline that is already loaded from asking about saving
    // and loading again. An empty tree does not count as loaded, so that case goes on.
    if (key == FDisciplineId && key == m_prevCourseKey && FLockedDisciplineId == key && TopLevelCount() > 0)
        return;
    // The user chose to stay, or saving failed, so the box goes back to the previous discipline.
    // It is disabled for that moment, which makes this handler ignore the change it causes itself.
    if (AskSaveStructure() == 2) {
        cbCourse->setEnabled(false);
        SelectComboByKey(cbCourse, m_prevCourseKey);
        cbCourse->setEnabled(true);
        return;
    }
    SetStructureModified(false);
    ClearStructure();
    FDisciplineId = key;
    m_prevCourseKey = key;
    FFullAccess = key >= 1
                  && (GetAccess(GetAccessGroup(), StructureSection) == QStringLiteral("Полный")
                      || GetAccess(GetAccessGroup(), StructureAdminSection) == QStringLiteral("Полный"));
    SetAccess();
    UpdateAccess();
    // With the box disabled and its events locked, filling and selecting cannot reach the module
    // handler. FModuleId and m_prevModuleKey are set by hand below, and the tree is loaded once at
    // the end.
    cbCourseModule->setEnabled(false);
    FModuleId = 0;
    cbModul->show();
    cbCourseModule->SetEventsLocked(true, false);
    cbCourseModule->clear();
    xpDataModule()->FillComboFromSQL(
        cbCourseModule, QStringLiteral("select id, name from courses_modules where cid = ") + QString::number(key), true,
        true);
    const int none = IndexOfItemId(*cbCourseModule, -1, -1);
    if (none >= 0)
        cbCourseModule->setItemText(none, QStringLiteral("Без модуля"));
    // Short lists have no real choice, so the entry -1, topics without a module, is taken at once
    // and the box stays hidden. From three entries on, key 0 is selected, which applies no module
    // filter and shows the tree grouped by module.
    if (cbCourseModule->count() < 3) {
        cbModul->setChecked(false);
        SelectComboByKey(cbCourseModule, -1);
    } else {
        cbModul->setChecked(true);
        SelectComboByKey(cbCourseModule, 0);
    }
    cbCourseModule->SetEventsLocked(false, false);
    cbCourseModule->setVisible(cbModul->isChecked());
    FModuleId = qint32(GetSelectedKey(cbCourseModule, 0));
    m_prevModuleKey = FModuleId;
    cbCourseModule->setEnabled(true);
    NextButtonClick();
}

// The selection has to be made before the box is disabled, because its change handler ignores a
// disabled box and the topics without a module would not be loaded.
void TxpCourseStructureForm::cbModulClick()
{
    if (!cbModul->isChecked())
        SelectComboByKey(cbCourseModule, -1);
    cbCourseModule->setEnabled(cbModul->isChecked());
    cbCourseModule->setVisible(cbModul->isChecked());
}

// Follows the same pattern as the change of discipline: ignore own changes, ask about saving, go
// back on 2, then load. Comparing with m_prevModuleKey drops notices that bring no new key.
// FModuleId changes after the question, since a save must still write to the old module.
void TxpCourseStructureForm::cbCourseModulePropertiesChange()
{
    if (!cbCourseModule->isEnabled())
        return;
    const qint32 key = qint32(GetSelectedKey(cbCourseModule, 0));
    if (key == m_prevModuleKey)
        return;
    if (AskSaveStructure() == 2) {
        cbCourseModule->setEnabled(false);
        cbCourseModule->SetEventsLocked(true, false);
        SelectComboByKey(cbCourseModule, m_prevModuleKey);
        cbCourseModule->SetEventsLocked(false, false);
        cbCourseModule->setEnabled(true);
        return;
    }
    SetStructureModified(false);
    FModuleId = key;
    m_prevModuleKey = key;
    LoadStructure();
}

// Enables the tree and the description box after loading, which undoes what ClearStructure
// switched off.
void TxpCourseStructureForm::NextButtonClick()
{
    LoadStructure();
    Grid->setEnabled(true);
    edtDesc->setEnabled(true);
}

// --- loading ---------------------------------------------------------------------------------

void TxpCourseStructureForm::PrepareStructureWorkTable()
{
    SetStatusText(QStringLiteral("Загрузка данных для редактирования"));
    xpDataModule()->ExecuteSQL(QStringLiteral("drop table if exists tmp_org_start"));
    SetStatusText(QStringLiteral("Удаление временных таблиц"));
    QString sql = xp::format(QString::fromUtf8(StructureWorkTableSql), {QVariant(FTableName), QVariant(FKeyField)});
    if (FDisciplineId > 0)
        sql += QStringLiteral("and o.cid = ") + QString::number(FDisciplineId);
    if (FModuleId != 0)
        sql += QStringLiteral(" and coalesce(o.module,0) in (%1) ")
                   .arg(FModuleId == -1 ? QStringLiteral("0,-1") : QString::number(FModuleId));
    xpDataModule()->ExecuteSQL(sql);
}

// Reads the keys from the boxes, refreshes the snapshot and rebuilds the tree from it. The
// question must come first: an answer of "yes" saves under the old fields, and FLockedDisciplineId
// may be replaced just after the old lock has been given back.
void TxpCourseStructureForm::LoadStructure()
{
    if (AskSaveStructure() == 2)
        return;
    StructureProgress progress(this, QStringLiteral("Загрузка..."), QStringLiteral("Идет загрузка данных"), 0);
    FCurriculumId = qint32(GetSelectedKey(CurriculumEdit, 0));
    FDisciplineId = qint32(GetSelectedKey(cbCourse, 0));
    FModuleId = qint32(GetSelectedKey(cbCourseModule, 0));
    // Records which discipline a lock would be for; no lock is taken until the first edit, so
    // reading a structure does not block others.
    FLockedDisciplineId = FDisciplineId;
    PrepareStructureWorkTable();
    m_lastFocused = nullptr;
    Grid->clear();
    if (FDisciplineId == 0)
        return;

    // The chain key and level are needed just for building. They are not kept in the node, since
    // SaveStructure derives both anew from the shape of the tree, and a stored copy would go stale
    // with the first move.
    struct Row
    {
        TStructureNodeData data;
        int prevRef;
        int level;
    };
    std::vector<Row> rows;
    {
        std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(QString::fromUtf8(StructureReadSql));
        for (q->First(); !q->Eof(); q->Next()) {
            Row r;
            r.data.title = structureText(q->FieldByName(QStringLiteral("title"))->AsVariant());
            r.data.oid = structureInt(q->FieldByName(QStringLiteral("oid"))->AsVariant());
            r.data.cid = structureInt(q->FieldByName(QStringLiteral("cid"))->AsVariant());
            r.data.module = structureInt(q->FieldByName(QStringLiteral("module"))->AsVariant());
            r.data.title_index = structureText(q->FieldByName(QStringLiteral("title_index"))->AsVariant());
            r.data.description = structureText(q->FieldByName(QStringLiteral("description"))->AsVariant());
            r.data.archive = structureInt(q->FieldByName(QStringLiteral("archive"))->AsVariant());
            r.prevRef = structureInt(q->FieldByName(QStringLiteral("prev_ref"))->AsVariant(), -1);
            r.level = structureInt(q->FieldByName(QStringLiteral("level"))->AsVariant());
            rows.push_back(r);
        }
    }
    // The rows by the key they follow, in reading order.
    QHash<int, QList<int>> byPrev;
    // Collects row numbers under the key of the row they follow. Following a chain is then one
    // lookup per step instead of a search through all rows.
    for (int i = 0; i < int(rows.size()); ++i)
        byPrev[rows[size_t(i)].prevRef].append(i);
    std::vector<bool> read(rows.size(), false);
    // Marks the node as an unmodified stored topic, which is what keeps untouched titles out of
    // the checks for grades and lessons at saving.
    auto fill = [](TStructureNode *node, const TStructureNodeData &d) {
        node->Data = d;
        node->Data.changed = false;
        node->Data.kind = 0;
    };
    {
        StructureUpdatesGuard updates(Grid);
        // Each row with prev_ref -1 starts a top-level topic, and its chain holds the whole
        // subtree in reading order. For A with children B and D, and C under B, the chain is A, B,
        // C, D with levels 0, 1, 2, 1.
        for (int i = 0; i < int(rows.size()); ++i) {
            if (rows[size_t(i)].prevRef != -1 || read[size_t(i)])
                continue;
            read[size_t(i)] = true;
            TStructureNode *last = NewNode(nullptr, -1);
            fill(last, rows[size_t(i)].data);
            int lastOid = rows[size_t(i)].data.oid;
            // Follow the chain; each row is read once, so a broken chain cannot loop.
            for (;;) {
                int next = -1;
                for (int candidate : byPrev.value(lastOid))
                    if (!read[size_t(candidate)]) {
                        next = candidate;
                        break;
                    }
                if (next < 0)
                    break;
                read[size_t(next)] = true;
                const Row &r = rows[size_t(next)];
                PVirtualNode parent = nullptr;
                // Finds the parent by climbing from the last node to the first one with a smaller
                // level. In the chain A, B, C, D above, D has level 1: C (2) and B (1) are passed,
                // and A (0) becomes the parent. Level 0 leaves the parent null and so goes to the
                // top.
                if (r.level > 0) {
                    parent = last;
                    while (parent && NodeLevel(parent) >= r.level)
                        parent = parent->parent();
                }
                TStructureNode *node = NewNode(parent, -1);
                fill(node, r.data);
                last = node;
                lastOid = r.data.oid;
            }
        }
        if (FModuleId == 0)
            GroupStructureByModule();
        // Archived topics are hidden and not left out. SaveStructure deletes snapshot rows that
        // are absent from the tree, so skipping them here would delete them at the next save.
        if (!cbArchive->isChecked())
            for (PVirtualNode n : AllNodes()) {
                const TStructureNodeData *d = NodeData(n);
                if (d && d->archive == 1)
                    n->setHidden(true);
            }
    }
    UpdateEditControls(true);
}

// Puts the top-level topics under one node per module, for the view of all modules; subtrees move
// along with them. The topics are listed before any group is added, because the groups are
// appended to the same top level and would otherwise be taken for topics.
void TxpCourseStructureForm::GroupStructureByModule()
{
    const int count = TopLevelCount();
    if (count == 0)
        return;
    QStringList modules;
    QList<PVirtualNode> elements;
    for (int i = 0; i < count; ++i) {
        elements.append(Grid->topLevelItem(i));
        modules.append(QString::number(NodeData(Grid->topLevelItem(i))->module));
    }
    std::unique_ptr<TqdmQuery> q =
        xpDataModule()->CreateDataSetFromSQL(xp::format(QString::fromUtf8(StructureModulesSql), {QVariant(modules.join(u','))}));
    for (q->First(); !q->Eof(); q->Next()) {
        const int key = structureInt(q->FieldByName(QStringLiteral("id"))->AsVariant());
        TStructureNode *group = NewNode(nullptr, -1);
        // Kind 5 sets a group apart from a topic of kind 0, so that it gets no editor, archive
        // icon or archive flag.
        group->Data.kind = 5;
        group->Data.title = structureText(q->FieldByName(QStringLiteral("name"))->AsVariant());
        group->Data.cid = FDisciplineId;
        group->Data.module = key;
        // Runs backwards and inserts at the front, which keeps the order and makes removeAt
        // harmless to the indexes still to come. With topics A, B, C in modules 3, 5, 3, the group
        // for 3 gets C first, then A before it: A, C.
        for (int i = int(elements.size()) - 1; i >= 0; --i) {
            PVirtualNode e = elements[i];
            if (NodeData(e)->module != key)
                continue;
            moveNode(e, group, 0);
            elements.removeAt(i);
        }
    }
}

// Empties and blocks the form while no structure is loaded. m_lastFocused is reset before clear(),
// which deletes the items it could point to.
void TxpCourseStructureForm::ClearStructure()
{
    Grid->setEnabled(false);
    m_lastFocused = nullptr;
    Grid->clear();
    for (QWidget *w : {static_cast<QWidget *>(edtDesc), static_cast<QWidget *>(SaveButton),
                       static_cast<QWidget *>(ExportButton), static_cast<QWidget *>(ImportButton),
                       static_cast<QWidget *>(UpButton), static_cast<QWidget *>(DownButton),
                       static_cast<QWidget *>(LeftButton), static_cast<QWidget *>(RightButton),
                       static_cast<QWidget *>(DeleteButton), static_cast<QWidget *>(AddButton),
                       static_cast<QWidget *>(AddPredmetButton)})
        w->setEnabled(false);
}

// --- lock and the save question ----------------------------------------------------------------

bool TxpCourseStructureForm::LockStructure()
{
    if (FLockedDisciplineId == 0)
        return true;
    return xpDataModule()->AddLock(FTableName, FKeyField, FLockedDisciplineId);
}

// Switching the controls off also disables SaveButton, and SetStructureModified takes its new
// state from that button. After a save or a discard it is the following load that enables editing
// again.
void TxpCourseStructureForm::UnlockStructure()
{
    if (FLockedDisciplineId > 0)
        xpDataModule()->RemoveLock(FTableName, FKeyField, FLockedDisciplineId);
    UpdateEditControls(false);
}

// Ties the modified state to the lock. The first edit tries to take it; if it is refused, the
// editing controls go off and the form stays unmodified. If it is granted but editing is not
// allowed for another reason, it is given back at once. Further edits return early, so the lock is
// requested once.
void TxpCourseStructureForm::SetStructureModified(bool Value)
{
    if (FModified == Value)
        return;
    if (Value) {
        const bool locked = LockStructure();
        UpdateEditControls(locked);
        if (locked && !SaveButton->isEnabled() && FLockedDisciplineId > 0)
            xpDataModule()->RemoveLock(FTableName, FKeyField, FLockedDisciplineId);
    } else {
        UnlockStructure();
    }
    // Takes the real outcome and not the requested value: a refused lock leaves the button
    // disabled and FModified false, so no one is later asked to save what could not be saved.
    FModified = SaveButton->isEnabled();
}

// Returns 1 if there is nothing to save, 6 after a successful save, 7 if the changes are dropped
// and 2 if the user cancels or the save is refused. Callers test for 2 alone and then leave
// everything as it is. Dropping the changes also releases the lock.
int TxpCourseStructureForm::AskSaveStructure()
{
    if (!FModified || SaveButton->isHidden() || !SaveButton->isEnabled())
        return 1;
    switch (ConfirmYesNoCancel(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"))) {
    case mrYes: {
        bool ok = false;
        SaveStructure(ok);
        return ok ? 6 : 2;
    }
    case mrNo:
        SetStructureModified(false);
        return 7;
    default:
        return 2;
    }
}

// --- editing -----------------------------------------------------------------------------------

void TxpCourseStructureForm::AddButtonClick()
{
    PVirtualNode focused = Grid->currentItem();
    if (!focused)
        return;
    Grid->EndEditNode();
    TStructureNode *node = NewNode(focused, -1);
    node->Data.cid = FDisciplineId;
    node->Data.module = savedModule();
    focused->setExpanded(true);
    focusNode(node);
    SetStructureModified(true);
}

// Inserts right after the current topic on the same level, or at the end of the top level if none
// is current. The index comes from the owner, which for a top-level topic is the invisible root,
// while NewNode gets the null parent that it reads as the top level.
void TxpCourseStructureForm::AddPredmetButtonClick()
{
    Grid->EndEditNode();
    PVirtualNode focused = Grid->currentItem();
    TStructureNode *node = nullptr;
    if (focused) {
        PVirtualNode parent = focused->parent();
        PVirtualNode owner = parent ? parent : Grid->invisibleRootItem();
        node = NewNode(parent, owner->indexOfChild(focused) + 1);
    } else {
        node = NewNode(nullptr, -1);
    }
    node->Data.cid = FDisciplineId;
    node->Data.module = savedModule();
    focusNode(node);
    SetStructureModified(true);
}

// Gathers the ids of the node and all its descendants as "12,15,18" for an SQL list. Topics
// without a stored row (oid below 1) are left out; if no stored topic remains, the text is empty
// and must not be put into IN ().
QString TxpCourseStructureForm::CollectElementIds(PVirtualNode Node) const
{
    QStringList ids;
    std::function<void(PVirtualNode)> walk = [&](PVirtualNode n) {
        const TStructureNodeData *d = NodeData(n);
        if (d && d->oid >= 1)
            ids.append(QString::number(d->oid));
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i));
    };
    if (Node)
        walk(Node);
    return ids.join(u',');
}

void TxpCourseStructureForm::showRefusalList(int Answer, const QString &Ids)
{
    QString caption, table, key, sql;
    switch (Answer) {
    case 1:
        caption = QStringLiteral("Рабочие программы дисциплин");
        table = QStringLiteral("curriculum_course_details");
        key = QStringLiteral("id_curriculum_course_details");
        sql = QString::fromUtf8(StructureUsedInProgrammesSql);
        break;
    case 2:
        caption = QStringLiteral("Занятия");
        table = QStringLiteral("qdm_sh_module_fact");
        key = QStringLiteral("sh_mod_fact_id");
        sql = QString::fromUtf8(StructureLessonFactsSql);
        break;
    default:
        caption = QStringLiteral("Занятия");
        table = QStringLiteral("qdm_schedule_modules");
        key = QStringLiteral("sh_mod_id");
        sql = QString::fromUtf8(StructurePlannedSql);
        break;
    }
    // The pointer is a QPointer because the form can be destroyed on closing, while this method is
    // still waiting for it; it then turns null instead of dangling.
    QPointer<TxpReadOnlyLookForm> list(
        CreateReadOnlyLookForm(table, key, caption, this, xp::format(sql, {QVariant(Ids)})));
    if (!list)
        return;
    list->show();
    // Wait until the list is closed.
    xp::runWhileShown(list);
}

// Asks the database about the whole subtree, since deleting a node takes its children along.
// Topics not yet stored cannot be in use, so a branch made up of them alone passes without a
// query. Answers 1, 2 and 3 each refuse the deletion, and viewing the list of uses does not change
// that.
bool TxpCourseStructureForm::CanDeleteElement(PVirtualNode Node)
{
    const QString ids = CollectElementIds(Node);
    if (ids.isEmpty())
        return true;
    QVariant answer;
    xpDataModule()->GetValueFromSQLDef(
        answer, QStringLiteral("SELECT check_delete_organization_themes(ARRAY[%1]::int[]);").arg(ids), 0);
    const int a = structureInt(answer);
    QString question;
    switch (a) {
    case 1:
        question = QStringLiteral("Тема используется в РПД, показать?");
        break;
    case 2:
        question = QStringLiteral("По теме имеются проведенные занятия, показать список?");
        break;
    case 3:
        question = QStringLiteral("Задано тематическое планирование, показать список?");
        break;
    default:
        return true;
    }
    if (ConfirmYesNo(question))
        showRefusalList(a, ids);
    return false;
}

// Removes the branch from the tree; the stored rows go at the next save, when they are missing
// from orgs_t. The neighbour to focus is chosen while the indexes still hold: the next sibling,
// else the previous one, else the parent. For the last of three siblings (index 2) that is child
// 1.
void TxpCourseStructureForm::DeleteButtonClick()
{
    PVirtualNode focused = Grid->currentItem();
    if (!focused || !CanDeleteElement(focused))
        return;
    PVirtualNode parent = focused->parent();
    PVirtualNode owner = parent ? parent : Grid->invisibleRootItem();
    const int index = owner->indexOfChild(focused);
    PVirtualNode next = index + 1 < owner->childCount() ? owner->child(index + 1)
                        : index > 0                     ? owner->child(index - 1)
                                                        : parent;
    if (m_lastFocused == focused)
        m_lastFocused = nullptr;
    {
        // With the signals blocked, the focus handlers do not run for a node that is on its way
        // out.
        const QSignalBlocker block(Grid);
        delete owner->takeChild(index);
    }
    m_lastFocused = nullptr;
    if (next)
        focusNode(next);
    else
        GridFocusChanged(nullptr);
    SetStructureModified(true);
}

// Moves the neighbour above to below the current topic, so the current one is not taken out and
// keeps its focus. With A, B, C and B current, A is taken out and inserted at index 1: B, A, C.
// The topic at index 0 stays where it is.
void TxpCourseStructureForm::UpButtonClick()
{
    PVirtualNode focused = Grid->currentItem();
    if (!focused)
        return;
    PVirtualNode owner = focused->parent() ? focused->parent() : Grid->invisibleRootItem();
    const int index = owner->indexOfChild(focused);
    if (index > 0) {
        PVirtualNode previous = owner->child(index - 1);
        moveNode(previous, focused->parent(), index);
        SetStructureModified(true);
    }
    Grid->setFocus();
}

// Here the current topic itself moves, and moveNode gives the focus back. Since the index counts
// after the removal, index + 1 lands behind the next sibling: A at 0 in A, B, C ends up as B, A,
// C.
void TxpCourseStructureForm::DownButtonClick()
{
    PVirtualNode focused = Grid->currentItem();
    if (!focused)
        return;
    PVirtualNode owner = focused->parent() ? focused->parent() : Grid->invisibleRootItem();
    const int index = owner->indexOfChild(focused);
    if (index + 1 < owner->childCount()) {
        moveNode(focused, focused->parent(), index + 1);
        SetStructureModified(true);
    }
}

// Makes the topic the first child of the sibling above it, one level deeper with its own children.
// The first topic of a level has no such sibling and stays put. The new parent is opened, or the
// moved topic would vanish from sight.
void TxpCourseStructureForm::RightButtonClick()
{
    PVirtualNode focused = Grid->currentItem();
    if (!focused)
        return;
    PVirtualNode owner = focused->parent() ? focused->parent() : Grid->invisibleRootItem();
    const int index = owner->indexOfChild(focused);
    if (index == 0)
        return;
    PVirtualNode previous = owner->child(index - 1);
    moveNode(focused, previous, 0);
    previous->setExpanded(true);
    SetStructureModified(true);
}

// Moves the topic out of its parent and places it directly behind it. If C is a child of A and A
// stands at index 0, C goes to index 1 of A's level. A null grandparent means that the topic
// reaches the top level.
void TxpCourseStructureForm::LeftButtonClick()
{
    PVirtualNode focused = Grid->currentItem();
    if (!focused || !focused->parent())
        return;
    PVirtualNode parent = focused->parent();
    PVirtualNode grand = parent->parent();
    PVirtualNode owner = grand ? grand : Grid->invisibleRootItem();
    moveNode(focused, grand, owner->indexOfChild(parent) + 1);
    if (grand)
        grand->setExpanded(true);
    SetStructureModified(true);
}

// Raises the flag that TStructureNode::setData leaves alone. The flag narrows the title checks in
// SaveStructure and does not decide what is written, since the whole tree is stored each time;
// moves therefore do not need it.
void TxpCourseStructureForm::GridNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text)
{
    (void)Column;
    (void)Text;
    TStructureNodeData *d = NodeData(Node);
    if (!d)
        return;
    d->changed = true;
    SetStructureModified(true);
}

// Carries the text of the description box back into the node it belongs to. It is called when the
// focus leaves a node, when the box loses the focus, and before saving. A disabled box is ignored,
// as its text then belongs to no node that can be edited.
void TxpCourseStructureForm::GridFocusChanging(PVirtualNode OldNode)
{
    TStructureNodeData *d = NodeData(OldNode);
    if (!d || !edtDesc->isEnabled())
        return;
    const QString text = edtDesc->toPlainText().trimmed();
    if (text != d->description) {
        d->description = text;
        SetStructureModified(true);
    }
}

void TxpCourseStructureForm::GridFocusChanged(PVirtualNode Node)
{
    m_lastFocused = Node;
    const TStructureNodeData *d = NodeData(Node);
    edtDesc->setPlainText(d ? d->description : QString());
    edtDesc->setEnabled(Node != nullptr);
    // Follows AddPredmetButton, which already reflects whether editing is allowed, so a focus
    // change cannot enable adding in a read-only or locked tree.
    AddButton->setEnabled(Node != nullptr && AddPredmetButton->isEnabled());
    // Opens the editor as the user moves through the tree, but not during a multiple selection,
    // over an editor already open, or when code moves the focus while the tree itself lacks it.
    if (Node && Grid->selectedItems().size() <= 1 && GridEditing(Node, 0) && !Grid->IsEditing() && Grid->hasFocus())
        Grid->EditNode(Node, qMax(0, Grid->currentColumn()));
}

void TxpCourseStructureForm::edtDescExit()
{
    GridFocusChanging(Grid->currentItem());
}

// Sets the flag on topics and passes over module groups, yet still goes down through them, so a
// group can be archived by its contents. The repaint is requested by hand because Data is written
// directly.
void TxpCourseStructureForm::setArchive(PVirtualNode Node, int Value, bool Subtree)
{
    TStructureNodeData *d = NodeData(Node);
    if (d && d->kind == 0) {
        d->archive = Value;
        d->changed = true;
        Grid->InvalidateNode(Node);
    }
    if (Subtree)
        for (int i = 0; i < Node->childCount(); ++i)
            setArchive(Node->child(i), Value, true);
}

void TxpCourseStructureForm::GridNodeClick(PVirtualNode Node, TColumnIndex Column)
{
    const TStructureNodeData *d = NodeData(Node);
    edtDesc->setPlainText(d ? d->description : QString());
    if (!d || Column != 2 || !SaveButton->isEnabled() || d->kind != 0)
        return;
    // Reactivating a topic also reactivates its archived ancestors, so that it does not sit under
    // an archived one; its children keep their state. Archiving works the other way and takes the
    // whole subtree along.
    if (d->archive == 1) {
        for (PVirtualNode n = Node; n; n = n->parent()) {
            const TStructureNodeData *nd = NodeData(n);
            if (nd && nd->archive == 1)
                setArchive(n, 0, false);
        }
    } else {
        setArchive(Node, 1, true);
    }
    SetStructureModified(true);
}

void TxpCourseStructureForm::btnArchiveClick()
{
    if (!Grid->currentItem()) {
        ShowInformation(QStringLiteral("Выберите темы для отправки в архив."));
        return;
    }
    StructureUpdatesGuard updates(Grid);
    // Several topics may be selected at once. If none is, the current one is used, since an item
    // can be current without being selected. Overlapping branches do no harm: the same value is
    // just set twice.
    QList<QTreeWidgetItem *> selected = Grid->selectedItems();
    if (selected.isEmpty())
        selected.append(Grid->currentItem());
    for (PVirtualNode n : selected)
        setArchive(n, 1, true);
    SetStructureModified(true);
}

void TxpCourseStructureForm::FillCodeBtnClick()
{
    if (NumCodeEdt->text().trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Необходимо заполнить числовую часть кода!"));
        NumCodeEdt->setFocus();
        return;
    }
    PVirtualNode focused = Grid->currentItem();
    if (!focused)
        return;
    Grid->EndEditNode();
    qint64 n = NumCodeEdt->text().trimmed().toLongLong();
    const QString prefix = TextCodeEdt->text();
    PVirtualNode owner = focused->parent() ? focused->parent() : Grid->invisibleRootItem();
    // Numbers the siblings from the current topic to the last one and leaves their children alone.
    // With prefix "2", number 5 and the second of four siblings current, the codes are 2.5, 2.6
    // and 2.7; an empty prefix gives 5, 6, 7 without a dot.
    for (int i = owner->indexOfChild(focused); i < owner->childCount(); ++i, ++n) {
        TStructureNodeData *d = NodeData(owner->child(i));
        if (!d)
            continue;
        d->title_index = prefix.isEmpty() ? QString::number(n) : prefix + u'.' + QString::number(n);
        d->changed = true;
        Grid->InvalidateNode(owner->child(i));
    }
    SetStructureModified(true);
}

// Keeps the title and code columns within the visible width by shrinking the one being dragged.
// With 500 pixels, a code column of 90 and a title dragged to 450, the sum of 540 is too wide, and
// the title is set to 500 - 90 - 3 = 407. The header's signals are blocked so the correction does
// not call this method again.
void TxpCourseStructureForm::GridColumnResize(TColumnIndex Column)
{
    if (Column > 1)
        return;
    const int client = Grid->ClientWidth();
    const int w0 = Grid->columnWidth(0), w1 = Grid->columnWidth(1);
    if (w0 + w1 < client)
        return;
    const QSignalBlocker block(Grid->header());
    if (Column == 0)
        Grid->setColumnWidth(0, qMax(10, client - w1 - 3));
    else
        Grid->setColumnWidth(1, qMax(10, client - w0 - 3));
}

void TxpCourseStructureForm::Panel5Resize()
{
    // The room left for the description once both text columns are fully visible: a splitter of
    // 1000 with columns of 420 and 90 and a handle of 5 leaves 480. A result of zero or less means
    // that the columns alone fill the splitter, and the panel is left alone.
    const int room = Splitter1->width() - Grid->columnWidth(0) - Grid->columnWidth(1) - Splitter1->handleWidth() - 5;
    if (room > 0 && Panel5->width() > room) {
        const QSignalBlocker block(Panel5);
        Panel5->setMaximumWidth(room);
    }
}

void TxpCourseStructureForm::CancelButtonClick()
{
    close();
}

// --- saving ------------------------------------------------------------------------------------

void TxpCourseStructureForm::SaveButtonClick()
{
    Grid->EndEditNode();
    // Taking the focus from the description box makes it store its text before anything is
    // checked.
    SaveButton->setFocus();
    if (FDisciplineId < 1) {
        ShowWarning(QStringLiteral("Укажите дисциплину"));
        cbCourse->setFocus();
        return;
    }
    if (FModuleId == 0) {
        ShowWarning(QStringLiteral("Укажите модуль"));
        cbCourseModule->setFocus();
        return;
    }
    bool ok = false;
    SaveStructure(ok);
}

// Works in two stages: checks that may stop it, then the writing. Ok is false if a check or the
// user refused, and AskSaveStructure turns that into 2. Database errors leave as exceptions
// instead. Module 0 is refused because the grouped view holds nodes that are not topics and the
// topics of several modules.
void TxpCourseStructureForm::SaveStructure(bool &Ok)
{
    Ok = true;
    if (FDisciplineId < 1) {
        ShowWarning(QStringLiteral("Выберите дисциплину"));
        Ok = false;
        return;
    }
    if (FModuleId == 0) {
        ShowWarning(QStringLiteral("Выберите модуль"));
        Ok = false;
        return;
    }
    SaveButton->setFocus();
    // The description being typed belongs to the focused node.
    GridFocusChanging(Grid->currentItem());
    SetStatusText(QStringLiteral("Сохранение тем"));
    const QList<PVirtualNode> nodes = AllNodes();

    // Checks first: nothing is written before they pass.
    QString candidates = QStringLiteral("SELECT 0::integer as oid, null::character varying as title");
    for (PVirtualNode n : nodes) {
        const TStructureNodeData *d = NodeData(n);
        if (d->title.isEmpty()) {
            focusNode(n);
            ShowWarning(QStringLiteral("Заполните или удалите пустую тему"));
            Ok = false;
            Grid->setFocus();
            return;
        }
        // New topics and untouched ones need no check, as no grade or lesson can depend on a title
        // that has just been typed or has not changed.
        if (d->oid != 0 && d->changed) {
            SetStatusText(d->title + QStringLiteral(" - изменена"));
            candidates += QStringLiteral("\r\n UNION SELECT %1,%2").arg(QString::number(d->oid), SqlStringLiteral(d->title));
        }
    }
    SetStatusText(QStringLiteral("Проверка изменений"));
    // Keeps the topics whose stored title differs from the new one and was not blank; filling in
    // an empty title is not a renaming. The dummy row in the candidates gives the union its column
    // types and keeps the SQL valid with no changed topic; its null title fails the comparison, so
    // it drops out here.
    const QString retitled =
        QStringLiteral("SELECT t.oid,t.title,d.title as old_title FROM (%1) t JOIN %2 d ON d.%3=t.oid AND "
                       "d.title<>t.title AND COALESCE(TRIM(d.title),'')<>''")
            .arg(candidates, FTableName, FKeyField);
    QString grades;
    // The subquery contains titles typed by users, so it is put in with replace, which does not
    // scan the inserted text again; a percent sign in a title is harmless. Grades forbid the
    // renaming outright, whereas lessons below just ask for confirmation.
    xpDataModule()->GetStringFromSQL(grades, QString::fromUtf8(StructureGradesSql).replace(QStringLiteral("%s"), retitled));
    if (!grades.isEmpty()) {
        ShowWarning(QStringLiteral("Имеются оценки по темам: ") + QStringLiteral("\r\n") + grades);
        Ok = false;
        Grid->setFocus();
        return;
    }
    QString lessons;
    xpDataModule()->GetStringFromSQL(lessons,
                                     QString::fromUtf8(StructureLessonsSql).replace(QStringLiteral("%s"), retitled));
    if (!lessons.isEmpty()
        && !ConfirmYesNo(QStringLiteral("Имеются занятия по темам: ") + QStringLiteral("\r\n") + lessons +
                         QStringLiteral("\r\n") + QStringLiteral("Провести переименования"))) {
        Ok = false;
        Grid->setFocus();
        return;
    }

    // The writing, as one transaction: a failure leaves the stored rows and
    // the tree as they were.
    QList<TStructureNodeData *> added;
    try {
        // New topics get their rows first, because the prev_ref of a following topic needs their
        // real id. The inserted values are placeholders that the UPDATE below replaces within the
        // same transaction.
        TxpTransaction transaction(*xpDataModule());
        for (PVirtualNode n : nodes) {
            TStructureNodeData *d = NodeData(n);
            if (d->oid != 0)
                continue;
            SetStatusText(d->title + QStringLiteral(" - добавлена"));
            QVariant key;
            xpDataModule()->GetValueFromSQL(
                key, QStringLiteral("INSERT INTO ") + FTableName +
                         QStringLiteral(" (cid, termlist_id, level, prev_ref, module, title, title_index) VALUES(0, 0, 0, "
                                        "0, 0, ' ', ' ') RETURNING ") +
                         FKeyField + QStringLiteral(";"));
            d->oid = structureInt(key);
            added.append(d);
        }
        SetStatusText(QStringLiteral("Обновление списка тем завершено"));
        QStringList script;
        script << QStringLiteral("DROP TABLE IF EXISTS orgs_t;") << QStringLiteral("CREATE TEMPORARY TABLE orgs_t(")
               << QStringLiteral("  oid INTEGER,") << QStringLiteral("  title VARCHAR(255),")
               << QStringLiteral("  cid INTEGER,") << QStringLiteral("  termlist_id INTEGER,")
               << QStringLiteral("  level INTEGER,") << QStringLiteral("  prev_ref INTEGER,")
               << QStringLiteral("  position INTEGER,") << QStringLiteral("  module INTEGER,")
               << QStringLiteral("  title_index VARCHAR(20),") << QStringLiteral("  description TEXT,")
               << QStringLiteral("  archive INTEGER") << QStringLiteral("  );");
        if (!nodes.isEmpty()) {
            script << QStringLiteral("INSERT INTO orgs_t (oid, cid,  level, prev_ref, module, position, title, "
                                     "title_index,description, archive) values ");
            // Walks in reading order, so the previous id is that of the line above in the tree.
            // For A with children B and D, C under B, and then E, prev_ref becomes -1, A, B, C and
            // -1. The -1 for level 0 starts a new chain at each top-level topic, which is what
            // LoadStructure looks for.
            qint32 previous = -1;
            for (PVirtualNode n : nodes) {
                const TStructureNodeData *d = NodeData(n);
                SetStatusText(QStringLiteral("загрузка данных для ") + d->title);
                const int level = NodeLevel(n);
                PVirtualNode owner = n->parent() ? n->parent() : Grid->invisibleRootItem();
                const qint32 prevRef = level == 0 ? -1 : previous;
                // One arg call: a "%2" typed in a text is never taken for a placeholder.
                script << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10),")
                              .arg(QString::number(d->oid), QString::number(FDisciplineId), QString::number(level),
                                   QString::number(prevRef), QString::number(savedModule()),
                                   QString::number(owner->indexOfChild(n)), SqlStringLiteral(d->title.left(255)),
                                   SqlStringLiteral(d->title_index.left(20)), SqlStringLiteral(d->description),
                                   QString::number(d->archive));
                previous = d->oid;
            }
            // Each row of values ends in a comma; the last one is replaced by the semicolon that
            // closes the statement.
            script.last().chop(1);
            script.last() += u';';
        }
        SetStatusText(QStringLiteral("Формирование скрипта обновления завершено"));
        xpDataModule()->ExecuteSQL(script.join(QStringLiteral("\r\n")));
        SetStatusText(QStringLiteral("скрипт обновления выполнен"));
        xpDataModule()->ExecuteSQL(
            QStringList{QStringLiteral("UPDATE ") + FTableName, QStringLiteral("SET cid = orgs_t.cid,"),
                        QStringLiteral("    level = orgs_t.level,"), QStringLiteral("    prev_ref = orgs_t.prev_ref,"),
                        QStringLiteral("    module = orgs_t.module,"), QStringLiteral("    title = orgs_t.title,"),
                        QStringLiteral("    termlist_id = 0,"), QStringLiteral("    position = orgs_t.position,"),
                        QStringLiteral("    title_index = orgs_t.title_index,"),
                        QStringLiteral("    description = orgs_t.description, "),
                        QStringLiteral("    archive = orgs_t.archive "), QStringLiteral("FROM orgs_t"),
                        QStringLiteral("WHERE ") + FTableName + u'.' + FKeyField + QStringLiteral(" = orgs_t.oid;")}
                .join(QStringLiteral("\r\n")));
        SetStatusText(QStringLiteral("основная таблица обновлена"));
        // Removes what the user deleted: rows in the snapshot that are no longer in orgs_t. The
        // snapshot condition protects topics that were added to the table after this form loaded
        // its data.
        xpDataModule()->ExecuteSQL(QStringLiteral("DELETE FROM ") + FTableName + QStringLiteral("\r\n") +
                                   QStringLiteral("WHERE ") + FKeyField + QStringLiteral(" NOT IN (SELECT oid from orgs_t) ") +
                                   QStringLiteral(" AND ") + FKeyField +
                                   QStringLiteral(" in (select oid from tmp_org_start) ") + QStringLiteral(" and cid = ") +
                                   QString::number(FDisciplineId) + QStringLiteral(" ") + QStringLiteral(" and module = ") +
                                   QString::number(savedModule()));
        transaction.Commit();
    } catch (...) {
        // The rows behind these ids are gone with the transaction. Resetting them to 0 lets the
        // next save insert the topics again; otherwise its UPDATE would find no row for them and
        // they would be lost without an error.
        for (TStructureNodeData *d : added)
            d->oid = 0;
        SetStatusText(QString());
        throw;
    }
    SetStatusText(QStringLiteral("Сохранение тем завершено"));
    // Has to come before the reload, since LoadStructure asks AskSaveStructure, which would
    // otherwise offer to save the tree just stored. It also gives the lock back.
    SetStructureModified(false);
    if (!FSelectorMode)
        NextButtonClick();
    SetStatusText(QString());
}

// --- the picker --------------------------------------------------------------------------------

void TxpCourseStructureForm::SetupAsSelector(qint32 CurriculumId, qint32 DisciplineId, TNotifyHandler OnSelect,
                                             TNotifyHandler OnDblClick, TNotifyHandler OnFocusChanged)
{
    FCurriculumId = CurriculumId;
    cbCourse->SetEventsLocked(true, false);
    cbCourse->clear();
    xpDataModule()->FillComboFromSQL(
        cbCourse, xp::format(QString::fromUtf8(StructureDisciplinesSql), {QVariant(CurriculumId), QVariant(QString())}),
        false, false);
    cbCourse->SetEventsLocked(false, false);

    auto *select = new TAdvGlowButton(BottomPanel);
    select->setObjectName(QStringLiteral("CurriculumCourseEditSelectButton"));
    select->setText(QStringLiteral("Выбрать"));
    select->setEnabled(false);
    auto *row = static_cast<QHBoxLayout *>(BottomPanel->layout());
    row->insertWidget(row->indexOf(btSaveAs), select);
    if (OnSelect)
        connect(select, &QPushButton::clicked, this,
                [this, select, OnSelect] { Guard(QStringLiteral("SelectButtonClick"), [select, OnSelect] { OnSelect(select); }); });
    btSaveAs->hide();
    btSaveAs->setEnabled(false);

    m_onFocusChanged = std::move(OnFocusChanged);
    m_onDblClick = std::move(OnDblClick);

    if (CurriculumId > 0) {
        // The list may still be empty if the form has not been shown yet, so it is filled when
        // needed. Disabling the box is what FormShow later recognises as a fixed choice, and it
        // also silences the change handler.
        CurriculumEdit->SetEventsLocked(true, false);
        if (CurriculumEdit->count() == 0)
            xpDataModule()->FillComboFromSQL(CurriculumEdit, QString::fromUtf8(StructureCurriculaSql), true, false);
        SelectComboByKey(CurriculumEdit, CurriculumId);
        CurriculumEdit->SetEventsLocked(false, false);
        CurriculumEdit->setEnabled(false);
    }
    if (DisciplineId > 0) {
        // The change handler is kept out, so the two fields it would set are assigned by hand and
        // the module list is not filled. LoadStructure then reads module 0 from the empty box,
        // which shows all modules as groups and leaves the tree uneditable.
        cbCourse->SetEventsLocked(true, false);
        SelectComboByKey(cbCourse, DisciplineId);
        cbCourse->SetEventsLocked(false, false);
        cbCourse->setEnabled(false);
        FDisciplineId = DisciplineId;
        m_prevCourseKey = DisciplineId;
    }
    // Tells SaveStructure not to reload the tree after saving.
    FSelectorMode = true;
    NextButtonClick();
}
