/*
 * Edits one receive plan together with the entrance disciplines that belong to it. The choice of
 * level, form, direction and military profession works as a cascade: a change refills the lists
 * below it, and a chosen direction or profession sets the fields above it. The level also decides
 * which pair of discipline blocks is shown, which m_kind remembers for validation. The m_loading
 * and m_syncing flags keep changes made by code from starting a new synchronisation. On saving,
 * the plan and its disciplines are written in one transaction, the disciplines by deleting the old
 * rows and inserting the grid's rows.
 */
#include "TxpReceivePlan2EditForm.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The state-exam subjects of the entrance blocks, in the order of their
// picker (no code -8).
struct TCampaignExamSubject
{
    qint64 Code;
    const char *Name;
};
// The codes are negative so that they share one column with the ids of meta_course: DisciplineName
// looks up a negative code here and the others in the database. The codes are stored with the
// plan, so changing one would give saved rows another meaning.
constexpr TCampaignExamSubject CampaignExamSubjects[] = {
    {-1, "Русский язык"}, {-2, "Математика"}, {-3, "Иностранный язык"}, {-4, "Информатика"}, {-5, "История"},
    {-6, "Физика"},       {-7, "География"},  {-9, "Обществознание"},   {-10, "Химия"},      {-11, "Биология"},
};

QString campaignKeyList(const QList<qint64> &Codes)
{
    // The leading 0 keeps the list from being empty, as "NOT IN ()" is not valid SQL. Codes 5 and
    // 9 give "0,5,9", and no codes give "0".
    QString list = QStringLiteral("0");
    for (qint64 c : Codes)
        list += QLatin1Char(',') + QString::number(c);
    return list;
}
} // namespace

TxpReceivePlan2EditForm::TxpReceivePlan2EditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The controls and the table's key have to be in place before FinishCreate goes on with the
    // creation.
    buildUi();
    FinishCreate();
    // FormCreate: the record lock and the uniqueness check use the table.
    TableName = QStringLiteral("receiveplan");
}

TxpReceivePlan2EditForm::~TxpReceivePlan2EditForm() = default;

void TxpReceivePlan2EditForm::buildUi()
{
    setObjectName(QStringLiteral("xpReceivePlan2EditForm"));
    setWindowTitle(QStringLiteral("План набора"));
    Table->SetTableName(QStringLiteral("receiveplan"));
    Table->KeyField = QStringLiteral("planid");
    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    tsMain = new QWidget(PageControl);
    tsMain->setObjectName(QStringLiteral("tsMain"));
    PageControl->addTab(tsMain, QStringLiteral("Главная"));
    tsDisciplines = new QWidget(PageControl);
    tsDisciplines->setObjectName(QStringLiteral("tsDisciplines"));
    PageControl->addTab(tsDisciplines, QStringLiteral("Вступительные дисциплины"));

    auto *grid = new QGridLayout(tsMain);
    int row = 0;
    // Each call fills one grid row with a label and its control and moves row on, so the order of
    // the calls is the order on the page.
    auto add = [&](const QString &caption, QWidget *w) {
        auto *l = new QLabel(caption, tsMain);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1);
    };
    auto combo = [&](const char *name) {
        auto *c = new TcxComboBox(tsMain);
        c->setObjectName(QString::fromLatin1(name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        return c;
    };
    cbEduLevel = combo("cbEduLevel");
    add(QStringLiteral("Уровень образования"), cbEduLevel);
    cbEduForm = combo("cbEduForm");
    // The empty first item means that the form does not narrow the lists. The other texts are
    // compared with the EduForm column as they stand, so they must match the stored spelling.
    for (const QString &s : {QString(), QStringLiteral("очная"), QStringLiteral("очно-заочная"), QStringLiteral("заочная")})
        cbEduForm->addItem(s);
    add(QStringLiteral("Форма обучения"), cbEduForm);
    cbEduDirect = combo("cbEduDirect");
    add(QStringLiteral("Направление подготовки"), cbEduDirect);
    cbMilProf = combo("cbMilProf");
    add(QStringLiteral("Военная специальность"), cbMilProf);
    edDateFrom = new TcxDateEdit(tsMain);
    edDateFrom->setObjectName(QStringLiteral("edDateFrom"));
    edDateTo = new TcxDateEdit(tsMain);
    edDateTo->setObjectName(QStringLiteral("edDateTo"));
    {
        // Both dates share one grid row, so a small container widget takes the place of the single
        // control.
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(edDateFrom);
        h->addWidget(edDateTo);
        add(QStringLiteral("Период набора"), w);
    }
    cbStudyYear = combo("cbStudyYear");
    add(QStringLiteral("Год набора"), cbStudyYear);
    cbEduFunde = combo("cbEduFunde");
    add(QStringLiteral("Основа обучения"), cbEduFunde);
    edtTotalCnt = new TcxSpinEdit(tsMain);
    edtTotalCnt->setObjectName(QStringLiteral("edtTotalCnt"));
    edtTotalCnt->setRange(0, 100);
    add(QStringLiteral("Общее количество мест"), edtTotalCnt);
    edtQuotaCnt = new TcxSpinEdit(tsMain);
    edtQuotaCnt->setObjectName(QStringLiteral("edtQuotaCnt"));
    edtQuotaCnt->setRange(0, 100);
    add(QStringLiteral("Количество квотных мест"), edtQuotaCnt);
    grid->setRowStretch(row, 1);

    auto *blocks = new QVBoxLayout(tsDisciplines);
    // The numbers 100 to 103 are stored in the taghs column and bring a saved row back to its
    // block. Validation also relies on their order: up to 101 are the exam blocks, from 102 on the
    // complex task.
    buildBlock(gbEGE, 100, "gbEGE", QStringLiteral("ЕГЭ"), "sgEGE", "btnAddEGE", "btnDelEGE", true, tsDisciplines);
    buildBlock(gbDVI, 101, "gbDVI", QStringLiteral("Дополнительные вступительные испытания"), "sgDVI", "btnAddDVI",
               "btnDelDVI", false, tsDisciplines);
    buildBlock(gbComplexTheoretical, 102, "gbComplexTheoretical",
               QStringLiteral("Комплексное тактическое задание, теоретическая часть"), "sgComplTheor", "btnAddComplTheor",
               "btnDelComplTheor", true, tsDisciplines);
    buildBlock(gbComplexPractical, 103, "gbComplexPractical",
               QStringLiteral("Комплексное тактическое задание, практическая часть"), "sgComplPract", "btnAddComplPract",
               "btnDelComplPract", true, tsDisciplines);
    for (TBlock *b : Blocks())
        blocks->addWidget(b->Box, 1);
    // No level is chosen yet, so no block is shown.
    showBlocks(0);

    // Wraps a handler so that it runs inside Guard. The returned lambda keeps the label as a bare
    // pointer, so labels must be string literals or live as long as the connection.
    auto guarded = [this](const char *label, std::function<void()> f) {
        return [this, label, f] { Guard(QString::fromLatin1(label), f); };
    };
    // Connected after the items of cbEduForm were added, since the first item added to a combo box
    // changes its index and would start the cascade while the form is still being built.
    connect(cbEduLevel, qOverload<int>(&QComboBox::currentIndexChanged), this, guarded("cbEduLevelChange", [this] { cbEduLevelChange(); }));
    connect(cbEduForm, qOverload<int>(&QComboBox::currentIndexChanged), this,
            guarded("cbEduFormcxComboBoxPropertiesChange", [this] { cbEduFormcxComboBoxPropertiesChange(); }));
    connect(cbEduDirect, qOverload<int>(&QComboBox::currentIndexChanged), this,
            guarded("cbEduDirectcxComboBoxPropertiesChange", [this] { cbEduDirectcxComboBoxPropertiesChange(); }));
    connect(cbMilProf, qOverload<int>(&QComboBox::currentIndexChanged), this,
            guarded("cbMilProfcxComboBoxPropertiesChange", [this] { cbMilProfcxComboBoxPropertiesChange(); }));
    connect(gbEGE.Add, &QPushButton::clicked, this, guarded("btnAddEGEClick", [this] { AddExamSubjects(); }));
    gbEGE.Name->Properties()->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("EGEDisciplineColumnPropertiesButtonClick"), [this] { ChangeExamSubject(); }); });
    // The loop variable is captured by value: it points to a block held by the form and so stays
    // valid after the loop ends.
    for (TBlock *b : {&gbDVI, &gbComplexTheoretical, &gbComplexPractical}) {
        connect(b->Add, &QPushButton::clicked, this, guarded("AddEntranceCourses", [this, b] { AddEntranceCourses(*b); }));
        b->Name->Properties()->setOnButtonClick([this, b](QObject *) {
            Guard(QStringLiteral("DisciplineColumnPropertiesButtonClick"), [this, b] { ChangeEntranceCourse(*b); });
        });
    }
    // Deletes the focused row from the grid alone; the database follows when the plan is saved.
    for (TBlock *b : Blocks())
        connect(b->Del, &QPushButton::clicked, this, guarded("btnDelClick", [b] {
                    if (TcxTreeListNode *n = b->Grid->GetFocusedNode())
                        n->Delete();
                }));
    resize(720, 560);
}

void TxpReceivePlan2EditForm::buildBlock(TBlock &Block, int Code, const char *Name, const QString &Caption,
                                         const char *GridName, const char *AddName, const char *DelName, bool Profile,
                                         QWidget *Parent)
{
    // Code ties the block to its rows in receive_pass_grade_hs when loading, validating and
    // saving.
    Block.Code = Code;
    Block.Box = new QGroupBox(Caption, Parent);
    Block.Box->setObjectName(QString::fromLatin1(Name));
    auto *v = new QVBoxLayout(Block.Box);
    Block.Grid = new TcxTreeList(Block.Box);
    Block.Grid->setObjectName(QString::fromLatin1(GridName));
    Block.Grid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    TcxTreeListBand *band = Block.Grid->Bands().Add();
    // A column that is not read-only also needs the editing option of its own, next to the one set
    // on the grid.
    auto column = [&](const QString &caption, const char *type, bool readOnly) {
        TcxTreeListColumn *c = Block.Grid->CreateColumn(band);
        c->Caption()->setText(caption);
        c->DataBinding()->setValueType(QString::fromLatin1(type));
        c->Properties()->setReadOnly(readOnly);
        if (!readOnly)
            c->setOptions({TcxTreeDataOption::tlEditing});
        return c;
    };
    Block.Name = column(QStringLiteral("Дисциплина"), "String", false);
    Block.Name->Properties()->setColumnEditorClass(TColumnEditorClass::ceButtonEdit);
    Block.Name->setWidth(320);
    Block.Min = column(QStringLiteral("Мин. балл"), "Integer", false);
    Block.Profile = column(QStringLiteral("Профильная"), "Boolean", false);
    Block.Profile->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    Block.Profile->Properties()->setTrueValue(true);
    Block.Profile->Properties()->setFalseValue(false);
    // A block without profile marks hides the column but still has it, so appendDiscipline can set
    // the same four values in each block.
    Block.Profile->setVisible(Profile);
    // The hidden code is what gets saved and compared for duplicates; the name column is there for
    // display. Whatever changes one must change the other too.
    Block.CodeCol = column(QString(), "Integer", true);
    Block.CodeCol->setVisible(false);
    Block.Grid->loaded();
    v->addWidget(Block.Grid, 1);
    auto *h = new QHBoxLayout;
    v->addLayout(h);
    Block.Add = new TAdvGlowButton(Block.Box);
    Block.Add->setObjectName(QString::fromLatin1(AddName));
    Block.Add->setText(QStringLiteral("Добавить"));
    // In a Qt dialog an auto-default button can be pressed by Enter, which here would open a
    // picker while the user is typing.
    Block.Add->setAutoDefault(false);
    Block.Del = new TAdvGlowButton(Block.Box);
    Block.Del->setObjectName(QString::fromLatin1(DelName));
    Block.Del->setText(QStringLiteral("Удалить"));
    Block.Del->setAutoDefault(false);
    h->addWidget(Block.Add);
    h->addWidget(Block.Del);
    h->addStretch(1);
}

// Kind 2 shows the two exam blocks, kind 1 the two parts of the complex task, and 0 none. Rows of
// a hidden block stay in its grid, so a caller that switches the kind has to empty the grids
// itself.
void TxpReceivePlan2EditForm::showBlocks(int Kind)
{
    m_kind = Kind;
    gbEGE.Box->setVisible(Kind == 2);
    gbDVI.Box->setVisible(Kind == 2);
    gbComplexTheoretical.Box->setVisible(Kind == 1);
    gbComplexPractical.Box->setVisible(Kind == 1);
}

void TxpReceivePlan2EditForm::FormShow()
{
    {
        // The lists are filled before the base FormShow, because LoadData and NewData select years
        // and funding by key and can find just what is already there. The inner scope ends the
        // loading state before the base call.
        m_loading = true;
        const auto done = qScopeGuard([this] { m_loading = false; });
        dataModule().FillComboFromSQL(cbStudyYear,
                                      QStringLiteral("SELECT sy.syid, sy.name FROM studyyears sy JOIN school_year s ON "
                                                     "s.xp_key = sy.school_year ORDER BY s.begdate DESC"),
                                      false, false);
        // A filled combo may stand on its first item; -1 makes the user choose, and ValidateData
        // rejects a missing year.
        cbStudyYear->setCurrentIndex(-1);
        dataModule().FillComboFromSQL(cbEduLevel, QStringLiteral("SELECT ps_id, name FROM preparation_structure ORDER BY name"),
                                      false, false);
        cbEduLevel->setCurrentIndex(-1);
        // Directions come before professions, because the profession query reads the selected
        // direction.
        ReloadDirections();
        ReloadMilProfs();
        dataModule().FillComboFromSQL(
            cbEduFunde, QStringLiteral("SELECT id, name FROM svo_codes WHERE razdel_code = '790002' ORDER BY name"), false,
            false);
        cbEduFunde->setCurrentIndex(-1);
    }
    TxpEditForm::FormShow();
}

void TxpReceivePlan2EditForm::ReloadDirections()
{
    const QString form = cbEduForm->currentText().trimmed();
    const qint64 level = GetSelectedKey(cbEduLevel, 0);
    // A refill is no choice of the user's: the cascades stay quiet.
    const QSignalBlocker block(cbEduDirect);
    // An empty form or a level of 0 switches its condition off: level 3 without a form gives "'' =
    // ''" for the form and "3 = 0 OR program_level = 3" for the level. The placeholder has no
    // quotes of its own, since SqlStringLiteral supplies the literal.
    dataModule().FillComboFromSQL(
        cbEduDirect,
        xp::format(QStringLiteral("SELECT edu_direct_id, program_name FROM edu_direction WHERE (%0:s = '' OR \"EduForm\" = "
                                  "%0:s) AND (%1:d = 0 OR program_level = %1:d) ORDER BY program_name"),
                   {SqlStringLiteral(form), level}),
        false, false);
}

// Call this after ReloadDirections, whose refill can change the direction read here. Three filters
// apply, and an empty text or a 0 turns its filter off.
void TxpReceivePlan2EditForm::ReloadMilProfs()
{
    const QString form = cbEduForm->currentText().trimmed();
    const qint64 level = GetSelectedKey(cbEduLevel, 0);
    const qint64 direction = GetSelectedKey(cbEduDirect, 0);
    // Keeps the refill from reaching cbMilProfcxComboBoxPropertiesChange, which would take the new
    // index for a choice and change the level and direction.
    const QSignalBlocker block(cbMilProf);
    dataModule().FillComboFromSQL(
        cbMilProf,
        xp::format(QStringLiteral("SELECT mp.mpid, mp.name FROM militaryprofession mp JOIN edu_direction ed ON "
                                  "ed.edu_direct_id = mp.edu_direct_id WHERE (%0:s = '' OR ed.\"EduForm\" = %0:s) AND "
                                  "(%1:d = 0 OR ed.program_level = %1:d) AND (%2:d = 0 OR ed.edu_direct_id = %2:d) "
                                  "ORDER BY mp.name"),
                   {SqlStringLiteral(form), level, direction}),
        false, false);
    // The fill keeps the items of an unchanged query, the first item with them.
    if (cbMilProf->count() == 0 || ItemKey(cbMilProf, 0) != 0
        || cbMilProf->itemText(0) != QStringLiteral("Не предусмотрена")) {
        // Key 0 stands for no profession; SaveData turns it into a database null and LoadData
        // turns the null back into 0.
        cbMilProf->insertItem(0, QStringLiteral("Не предусмотрена"), QVariant(qint64(0)));
    }
    // Each reload ends on this item, so a caller that wants to keep a profession has to select it
    // again afterwards.
    cbMilProf->setCurrentIndex(0);
}

bool TxpReceivePlan2EditForm::IsComplexTaskLevel(qint64 Level)
{
    // A level that is not found yields 0 and so counts as one without the complex task.
    const int kind = xp::sqlInt(
        xp::format(QStringLiteral("SELECT preparation_level FROM preparation_structure WHERE ps_id = %d"), {Level}), 0);
    return kind == 1 || kind == 4;
}

bool TxpReceivePlan2EditForm::anyDisciplines()
{
    // Looks at the hidden blocks too, as a change of kind would delete their rows as well.
    for (TBlock *b : Blocks())
        if (b->Grid->GetFirstNode())
            return true;
    return false;
}

void TxpReceivePlan2EditForm::emptyGrids()
{
    for (TBlock *b : Blocks())
        b->Grid->Clear();
}

void TxpReceivePlan2EditForm::cbEduLevelChange()
{
    const qint64 level = GetSelectedKey(cbEduLevel, 0);
    if (level < 1) {
        showBlocks(0);
    } else {
        // Switching between two levels of the same kind keeps the disciplines. With kind 2 and one
        // subject entered, a level of kind 1 asks first; a yes empties the grids, a no restores
        // the previous level.
        const int kind = IsComplexTaskLevel(level) ? 1 : 2;
        if (kind != m_kind && anyDisciplines()) {
            if (!ConfirmYesNo(QStringLiteral(
                    "При изменении уровня образования добавленные вступительные дисциплины будут удалены. Продолжить?"))) {
                {
                    // Without the blocker, putting the old level back would run this handler
                    // again. m_level still holds the last accepted level here, and if the list
                    // does not contain it, the selection is cleared.
                    const QSignalBlocker block(cbEduLevel);
                    if (!SelectComboByKey(cbEduLevel, m_level))
                        cbEduLevel->setCurrentIndex(-1);
                }
                // Both lists are filled again to fit the restored level before the handler leaves.
                ReloadDirections();
                ReloadMilProfs();
                return;
            }
            emptyGrids();
        }
        showBlocks(kind);
    }
    // Recorded after the question has been passed, so that a later refusal returns to a level that
    // was really in effect.
    m_level = level;
    ReloadDirections();
    ReloadMilProfs();
}

void TxpReceivePlan2EditForm::cbEduFormcxComboBoxPropertiesChange()
{
    // The order matters: the profession list depends on the direction left selected by the first
    // reload.
    ReloadDirections();
    ReloadMilProfs();
}

void TxpReceivePlan2EditForm::cbEduDirectcxComboBoxPropertiesChange()
{
    // Runs before the flags are checked, so the profession list follows the direction during
    // loading and synchronising too.
    ReloadMilProfs();
    if (m_loading || m_syncing)
        return;
    // SyncFromDirection changes other combos, which can lead back to this handler; the flag makes
    // that nested call stop after its reload.
    m_syncing = true;
    const auto done = qScopeGuard([this] { m_syncing = false; });
    SyncFromDirection(GetSelectedKey(cbEduDirect, 0));
}

void TxpReceivePlan2EditForm::cbMilProfcxComboBoxPropertiesChange()
{
    if (m_loading || m_syncing)
        return;
    // The item with key 0 has no direction to follow, so choosing it leaves the other fields
    // alone.
    const qint64 prof = GetSelectedKey(cbMilProf, 0);
    if (prof <= 0)
        return;
    const int direction =
        xp::sqlInt(xp::format(QStringLiteral("SELECT edu_direct_id FROM militaryprofession WHERE mpid = %d "), {prof}), 0);
    if (direction <= 0)
        return;
    m_syncing = true;
    const auto done = qScopeGuard([this] { m_syncing = false; });
    SyncFromDirection(direction);
    // The synchronisation may have reloaded the professions and put the combo back on its first
    // item, so the user's choice is selected again.
    SelectComboByKey(cbMilProf, prof);
}

// Makes level and form agree with a direction, then makes sure that the direction itself is
// selected. Callers set m_syncing first, since the changes made here fire the same handlers as the
// user's.
void TxpReceivePlan2EditForm::SyncFromDirection(qint64 Direction)
{
    if (Direction <= 0)
        return;
    const auto q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT ps.ps_id, ed.\"EduForm\" AS edu_form FROM edu_direction ed JOIN "
                                  "preparation_structure ps ON ps.ps_id = ed.program_level WHERE ed.edu_direct_id = %d"),
                   {Direction}));
    // A direction that is missing, or whose level is missing, changes nothing.
    if (q->Eof())
        return;
    const qint64 level = q->FieldByName(u"ps_id")->AsLargeInt();
    const QString form = q->FieldByName(u"edu_form")->AsString().trimmed();
    if (level <= 0)
        return;
    // An equal level is left alone. A different one goes through cbEduLevelChange, which refills
    // the lists and may ask before it deletes disciplines.
    if (GetSelectedKey(cbEduLevel, 0) != level)
        SelectComboByKey(cbEduLevel, level);
    if (cbEduForm->currentText().trimmed() != form) {
        // A stored form that is not among the items leaves the current form as it is.
        const int i = cbEduForm->findText(form);
        if (i >= 0)
            cbEduForm->setCurrentIndex(i);
    }
    // Must come last, because the steps above may have refilled the direction list and lost the
    // selection.
    if (GetSelectedKey(cbEduDirect, 0) != Direction)
        SelectComboByKey(cbEduDirect, Direction);
}

void TxpReceivePlan2EditForm::NewData()
{
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    TxpEditForm::NewData();
    // Takes the study year whose school year contains the day one year from now: in March, the one
    // that will be running next March. Overlapping school years are settled by the earlier start,
    // then by the smaller syid. No match gives 0, and the year is left unselected.
    const int year = xp::sqlInt(QStringLiteral("SELECT st.syid FROM studyyears st JOIN school_year sy ON sy.xp_key = "
                                               "st.school_year WHERE now() + INTERVAL '1 year' BETWEEN sy.begdate AND "
                                               "sy.enddate ORDER BY sy.begdate, st.syid LIMIT 1"),
                                0);
    if (!SelectComboByKey(cbStudyYear, year))
        cbStudyYear->setCurrentIndex(-1);
    // The proposed period starts twelve months from today and lasts one month. QDate::addMonths
    // moves a day that does not exist to the end of the month, so 29 February leads to 28
    // February.
    const QDate start = xp::today().addMonths(12);
    edDateFrom->setDate(start);
    edDateTo->setDate(start.addMonths(1));
    // Clears what an earlier record may have left: a remaining row would otherwise be saved with
    // the new plan.
    m_level = 0;
    emptyGrids();
    showBlocks(0);
}

void TxpReceivePlan2EditForm::LoadData()
{
    // While the flag is set, selecting the direction and profession below does not start a
    // synchronisation back to the level and form.
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    TxpEditForm::LoadData();
    auto field = [this](const char *name) { return Table->FieldByName(QString::fromLatin1(name)); };
    const qint64 direction = field("edudirection")->AsLargeInt();
    // The level is not read from the plan but derived from its direction; a direction that is not
    // found gives 0, and no blocks are shown.
    const qint64 level = xp::sqlInt(
        xp::format(QStringLiteral("SELECT ps.ps_id FROM edu_direction ed JOIN preparation_structure ps ON ps.ps_id = "
                                  "ed.program_level WHERE ed.edu_direct_id = %d"),
                   {direction}),
        0);
    // The level goes before the direction and the direction before the profession: a change of the
    // earlier one reloads the later ones, and the profession would fall back to its first item.
    SelectComboByKey(cbEduLevel, level);
    SelectComboByKey(cbStudyYear, field("yearid")->AsLargeInt());
    SelectComboByKey(cbEduDirect, direction);
    SelectComboByKey(cbMilProf, field("militaryprofession")->IsNull() ? 0 : field("militaryprofession")->AsLargeInt());
    SelectComboByKey(cbEduFunde, field("edu_funde_id")->AsLargeInt());
    edtTotalCnt->setValue(field("amount")->AsInteger());
    edtQuotaCnt->setValue(field("amount_quota")->AsInteger());
    edDateFrom->setDate(field("date_start")->AsDateTime().date());
    edDateTo->setDate(field("date_finish")->AsDateTime().date());
    // Set here as well as in the level's handler, because a combo that already stands on this
    // level emits no change.
    m_level = level;
    showBlocks(level < 1 ? 0 : IsComplexTaskLevel(level) ? 1 : 2);
    // Comes after the level is settled, since a change of level can empty the grids.
    LoadDisciplines();
}

QString TxpReceivePlan2EditForm::DisciplineName(qint64 Code)
{
    // Code -6 is found in the table of exam subjects, while 12 is looked up in meta_course. A
    // negative code that the table does not have, such as -8, gives an empty name.
    if (Code < 0) {
        for (const auto &s : CampaignExamSubjects)
            if (s.Code == Code)
                return QString::fromUtf8(s.Name);
        return QString();
    }
    return xp::sqlText(xp::format(QStringLiteral("SELECT name FROM meta_course WHERE id = %d "), {Code}));
}

// Adds a row to the grid and writes nothing to the database. Name and code are passed separately,
// so the caller must see that they belong together.
void TxpReceivePlan2EditForm::appendDiscipline(TBlock &Block, const QString &Name, int Min, bool Profile, qint64 Code)
{
    TcxTreeListNode *n = Block.Grid->Add();
    n->setValue(Block.Name->GetItemIndex(), Name);
    n->setValue(Block.Min->GetItemIndex(), Min);
    n->setValue(Block.Profile->GetItemIndex(), Profile);
    n->setValue(Block.CodeCol->GetItemIndex(), Code);
}

void TxpReceivePlan2EditForm::LoadDisciplines()
{
    emptyGrids();
    for (TBlock *b : Blocks())
        b->Grid->BeginUpdate();
    // The guard ends the update in each block even if reading the rows throws.
    const auto updated = qScopeGuard([this] {
        for (TBlock *b : Blocks())
            b->Grid->EndUpdate();
    });
    // Within a block the rows come in the order of their ids. The tag filter leaves out rows of
    // the same plan that do not belong to these four blocks.
    const auto q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT taghs, disc_type, val_min, is_specialized FROM receive_pass_grade_hs WHERE "
                                  "planid = %0:d AND taghs IN (100, 101, 102, 103) ORDER BY taghs, id"),
                   {ID.toLongLong()}));
    for (; !q->Eof(); q->Next()) {
        const int tag = q->FieldByName(u"taghs")->AsInteger();
        for (TBlock *b : Blocks())
            if (b->Code == tag) {
                const qint64 code = q->FieldByName(u"disc_type")->AsLargeInt();
                // Block 101 has its profile column hidden, so the mark is held at false there,
                // just as SaveDisciplines does.
                appendDiscipline(*b, DisciplineName(code), q->FieldByName(u"val_min")->AsInteger(),
                                 tag != 101 && q->FieldByName(u"is_specialized")->AsBoolean(), code);
            }
    }
}

// Returns false in each case, so that ValidateData can warn and fail in one return statement. The
// page is switched before the focus is set, so that the control is visible when it gets it.
bool TxpReceivePlan2EditForm::warnOn(QWidget *Control, const QString &Text, bool Page)
{
    ShowWarning(Text);
    if (Page)
        PageControl->setCurrentWidget(tsMain);
    if (Control)
        Control->setFocus();
    return false;
}

bool TxpReceivePlan2EditForm::ValidateData()
{
    const QDate from = edDateFrom->Date();
    const QDate to = edDateTo->Date();
    // Both dates are checked for validity first, as the comparison further down means nothing for
    // an invalid one.
    if (!from.isValid() || !to.isValid()) {
        ShowWarning(QStringLiteral("Укажите период."));
        return false;
    }
    // Keys below 1 cover the default 0 that is returned when nothing is selected; the direction
    // and funding checks work the same way.
    if (GetSelectedKey(cbStudyYear, 0) < 1)
        return warnOn(cbStudyYear, QStringLiteral("Укажите год набора."));
    if (from > to)
        return warnOn(edDateFrom, QStringLiteral("Дата начала периода не может быть позже даты окончания."));
    if (edtTotalCnt->value() < 1)
        return warnOn(edtTotalCnt, QStringLiteral("Общее количество мест должно быть больше нуля."));
    // Equal numbers pass: 10 quota places out of 10 are accepted, 11 are not.
    if (edtTotalCnt->value() < edtQuotaCnt->value())
        return warnOn(edtQuotaCnt, QStringLiteral("Количество квотных мест не может превышать общее количество мест."));
    if (GetSelectedKey(cbEduDirect, 0) < 1)
        return warnOn(cbEduDirect, QStringLiteral("Укажите направление подготовки."));
    if (GetSelectedKey(cbEduFunde, 0) < 1)
        return warnOn(cbEduFunde, QStringLiteral("Укажите основу обучения."));
    // The database check runs after the field checks, so it gets a complete set of keys and dates.
    // If it fails, the disciplines are not checked, and the user sees one warning at a time.
    return CheckPlanConflicts() && ValidateDisciplines();
}

bool TxpReceivePlan2EditForm::CheckPlanConflicts()
{
    const qint64 prof = GetSelectedKey(cbMilProf, 0);
    // The decision lies in the database function. It receives 0 in place of a missing profession
    // and, for a new record, in place of the plan's id.
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT approved, err_text FROM xp_check_receiveplan_conflict(%0:d, %1:d, %2:s, %3:s, %4:d, %5:d, "
                       "%6:d)"),
        {GetSelectedKey(cbStudyYear, 0), GetSelectedKey(cbEduDirect, 0), SqlDateLiteral(edDateFrom->Date()),
         SqlDateLiteral(edDateTo->Date()), GetSelectedKey(cbEduFunde, 0), prof < 1 ? 0 : prof,
         IsNewRecord() ? 0 : ID.toLongLong()}));
    // An empty result counts as approval; otherwise the function's own text is shown as the
    // warning.
    if (q->Eof() || q->FieldByName(u"approved")->AsBoolean())
        return true;
    ShowWarning(q->FieldByName(u"err_text")->AsString().trimmed());
    return false;
}

bool TxpReceivePlan2EditForm::ValidateDisciplines()
{
    for (TBlock *b : Blocks()) {
        // Matches the pairs of showBlocks: codes 100 and 101 count for kind 2, codes 102 and 103
        // for kind 1. Blocks that are not shown are skipped, since the user could not see the row
        // a warning is about.
        const bool shown = (b->Code <= 101 && m_kind == 2) || (b->Code >= 102 && m_kind == 1);
        if (!shown)
            continue;
        // Starts anew for each block, so the same discipline may stand in both the theoretical and
        // the practical part.
        QList<qint64> seen;
        for (TcxTreeListNode *n = b->Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
            const QString name = n->getValue(b->Name->GetItemIndex()).toString();
            const QVariant min = n->getValue(b->Min->GetItemIndex());
            const qint64 code = n->getValue(b->CodeCol->GetItemIndex()).toLongLong();
            // Added rows start with a minimum of 0 and fail here until a score is entered. Text
            // that is not a number converts to 0 and fails too.
            if (min.isNull() || min.toString().isEmpty() || min.toInt() < 1) {
                PageControl->setCurrentWidget(tsDisciplines);
                ShowWarning(QStringLiteral("Укажите минимальный балл для дисциплины \"%1\".").arg(name));
                n->SetFocused();
                return false;
            }
            // Duplicates are found by code, not by name. Rows with code 0 are passed over, as
            // SaveDisciplines does not write them.
            if (code != 0 && seen.contains(code)) {
                PageControl->setCurrentWidget(tsDisciplines);
                ShowWarning(QStringLiteral("Дисциплина \"%1\" добавлена в этот блок повторно.").arg(name));
                n->SetFocused();
                return false;
            }
            if (code != 0)
                seen << code;
        }
    }
    return true;
}

void TxpReceivePlan2EditForm::SaveButtonClick()
{
    Accepted = true;
    TxpEditForm::SaveButtonClick();
}

void TxpReceivePlan2EditForm::SaveData()
{
    // A record already being edited or inserted keeps its state, so a new plan stays an insert.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    auto field = [this](const char *name) { return Table->FieldByName(QString::fromLatin1(name)); };
    field("yearid")->SetAsLargeInt(GetSelectedKey(cbStudyYear, 0));
    field("amount")->SetAsInteger(edtTotalCnt->value());
    field("amount_quota")->SetAsInteger(edtQuotaCnt->value());
    field("edudirection")->SetAsLargeInt(GetSelectedKey(cbEduDirect, 0));
    // With a null QTime, QDateTime sets a valid date to midnight; LoadData reads back just the
    // date part.
    field("date_start")->SetAsDateTime(QDateTime(edDateFrom->Date(), QTime()));
    field("date_finish")->SetAsDateTime(QDateTime(edDateTo->Date(), QTime()));
    field("edu_funde_id")->SetAsLargeInt(GetSelectedKey(cbEduFunde, 0));
    const qint64 prof = GetSelectedKey(cbMilProf, 0);
    if (prof < 1)
        field("militaryprofession")->Clear();
    else
        field("militaryprofession")->SetAsLargeInt(prof);
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The plan is saved first, because SaveDisciplines writes its rows under the plan's ID.
        TxpEditForm::SaveData();
        SaveDisciplines();
    });
}

void TxpReceivePlan2EditForm::SaveDisciplines()
{
    const qint64 key = ID.toLongLong();
    // The plan's rows are replaced as a whole, so rows deleted in the grid need no tracking. The
    // list of tags protects rows that the plan may have under other tags.
    QString sql = xp::format(QStringLiteral("DELETE FROM receive_pass_grade_hs WHERE planid = %0:d AND taghs IN "
                                            "(%1:d,%2:d,%3:d,%4:d); "),
                             {key, 100, 101, 102, 103});
    for (TBlock *b : Blocks())
        for (TcxTreeListNode *n = b->Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
            const qint64 code = n->getValue(b->CodeCol->GetItemIndex()).toLongLong();
            // A row without a discipline has nothing to refer to and is left out.
            if (code == 0)
                continue;
            const bool profile = b->Code != 101 && n->getValue(b->Profile->GetItemIndex()).toBool();
            // For plan 15, subject -2 in block 100 with a minimum of 39 and the profile mark gives
            // VALUES (15, 100, -2, 39, true).
            sql += xp::format(QStringLiteral("INSERT INTO receive_pass_grade_hs(planid, taghs, disc_type, val_min, "
                                             "is_specialized) VALUES (%0:d, %1:d, %2:d, %3:d, %4:s); "),
                              {key, b->Code, code, n->getValue(b->Min->GetItemIndex()).toInt(),
                               profile ? QStringLiteral("true") : QStringLiteral("false")});
        }
    // The delete and the inserts go out in a single call; with empty grids the delete alone is
    // sent.
    dataModule().ExecuteSQL(sql);
}

QList<qint64> TxpReceivePlan2EditForm::Codes(const TBlock &Block, const TcxTreeListNode *Without)
{
    QList<qint64> out;
    // The Without row is left out so that, when it is being changed, its present discipline can
    // still be offered; null leaves out nothing.
    for (TcxTreeListNode *n = Block.Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (n != Without)
            out << n->getValue(Block.CodeCol->GetItemIndex()).toLongLong();
    return out;
}

// Returns the chosen codes joined by commas, such as "-1,-6". Cancelling and confirming without a
// choice both give an empty string, which callers treat as no change.
QString TxpReceivePlan2EditForm::ChooseExamSubjects(bool Multi, const QList<qint64> &Exclude)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ChooseExamSubjects"));
    dialog.setWindowTitle(QStringLiteral("Выбор дисциплины ЕГЭ"));
    dialog.resize(260, 320);
    auto *v = new QVBoxLayout(&dialog);
    v->setContentsMargins(0, 0, 0, 0);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lbSubjects"));
    for (const auto &s : CampaignExamSubjects) {
        // Subjects already in the block are not offered, which prevents duplicates before
        // validation looks for them.
        if (Exclude.contains(s.Code))
            continue;
        auto *item = new QListWidgetItem(QString::fromUtf8(s.Name), list);
        // The item carries its code, so the result does not depend on the shown text or on the
        // position in the shortened list.
        item->setData(Qt::UserRole, s.Code);
        if (Multi) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    v->addWidget(list, 1);
    auto *panel = new QWidget(&dialog);
    panel->setFixedHeight(40);
    auto *h = new QHBoxLayout(panel);
    h->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("ОК"), panel);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), panel);
    cancel->setProperty("cancel", true);
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addWidget(panel);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    QStringList codes;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        // With several choices allowed the check marks count and the highlighted row is ignored;
        // otherwise the current row is the choice.
        if (Multi ? item->checkState() == Qt::Checked : item == list->currentItem())
            codes << QString::number(item->data(Qt::UserRole).toLongLong());
    }
    return codes.join(QLatin1Char(','));
}

void TxpReceivePlan2EditForm::AddExamSubjects()
{
    const QString codes = ChooseExamSubjects(true, Codes(gbEGE));
    if (codes.isEmpty())
        return;
    gbEGE.Grid->BeginUpdate();
    // New rows start with a minimum of 0 and no profile mark; ValidateDisciplines insists on a
    // minimum before the plan can be saved.
    for (const QString &c : codes.split(QLatin1Char(',')))
        appendDiscipline(gbEGE, DisciplineName(c.toLongLong()), 0, false, c.toLongLong());
    gbEGE.Grid->EndUpdate();
}

void TxpReceivePlan2EditForm::ChangeExamSubject()
{
    TcxTreeListNode *n = gbEGE.Grid->GetFocusedNode();
    if (!n)
        return;
    const QString code = ChooseExamSubjects(false, Codes(gbEGE, n));
    if (code.isEmpty())
        return;
    // Name and code change together, while the minimum score and the profile mark of the row stay
    // as they were.
    n->setValue(gbEGE.Name->GetItemIndex(), DisciplineName(code.toLongLong()));
    n->setValue(gbEGE.CodeCol->GetItemIndex(), code.toLongLong());
}

QString TxpReceivePlan2EditForm::EntranceCoursesSQL(const TBlock &Block, bool WithoutFocused) const
{
    // Courses already in the block are excluded: codes 4 and 7 give "NOT IN (0,4,7)". With
    // WithoutFocused, the focused row's own course stays on offer, as a change needs.
    const QList<qint64> codes = Codes(Block, WithoutFocused ? Block.Grid->GetFocusedNode() : nullptr);
    return QStringLiteral("SELECT id, name AS \"Дисциплина\" FROM meta_course WHERE InEntranceExamUse = 1 AND id NOT IN "
                          "(%1) ORDER BY name")
        .arg(campaignKeyList(codes));
}

void TxpReceivePlan2EditForm::AddEntranceCourses(TBlock &Block)
{
    const QString sql = EntranceCoursesSQL(Block, false);
    QString result;
    // PickValues, when set, takes the place of the selection dialog and gets the same query. Both
    // hand back the keys as text in result.
    const bool chosen = PickValues ? PickValues(sql, true, result)
                                   : SelectValues(sql, QStringLiteral("meta_course"), QStringLiteral("id"), this, QVariant(),
                                                  result, QString(), QStringLiteral("Выбор дисциплины"), false, true, 0,
                                                  QString(), QString(), QString(), false, false);
    if (!chosen)
        return;
    QList<qint64> keys;
    // Empty parts are skipped and spaces trimmed, so a result like "4, 7," gives the keys 4 and 7.
    for (const QString &k : result.split(QLatin1Char(','), Qt::SkipEmptyParts))
        keys << k.trimmed().toLongLong();
    if (keys.isEmpty())
        return;
    // The chosen rows as the picker's query has them, in name order.
    const auto q = dataModule().CreateDataSetFromSQL(sql);
    // Keys that the query does not return add no row, and the names come from the query instead of
    // a lookup for each key.
    Block.Grid->BeginUpdate();
    for (; !q->Eof(); q->Next())
        if (keys.contains(q->Fields()[0]->AsLargeInt()))
            appendDiscipline(Block, q->Fields()[1]->AsString(), 0, false, q->Fields()[0]->AsLargeInt());
    Block.Grid->EndUpdate();
}

void TxpReceivePlan2EditForm::ChangeEntranceCourse(TBlock &Block)
{
    TcxTreeListNode *n = Block.Grid->GetFocusedNode();
    if (!n)
        return;
    const QString sql = EntranceCoursesSQL(Block, true);
    QString result;
    const bool chosen = PickValues ? PickValues(sql, false, result)
                                   : SelectValues(sql, QStringLiteral("meta_course"), QStringLiteral("id"), this, QVariant(),
                                                  result, QString(), QStringLiteral("Выбор дисциплины"), false, false, 0,
                                                  QString(), QString(), QString(), false, false);
    // An empty result or one that is not a single number converts to 0, which leaves the row
    // unchanged, as cancelling does.
    const qint64 key = result.trimmed().toLongLong();
    if (!chosen || key == 0)
        return;
    // The same query supplies the name for the key. If the key is not among its rows, the grid row
    // keeps both its name and its code.
    const auto q = dataModule().CreateDataSetFromSQL(sql);
    for (; !q->Eof(); q->Next())
        if (q->Fields()[0]->AsLargeInt() == key) {
            n->setValue(Block.Name->GetItemIndex(), q->Fields()[1]->AsString());
            n->setValue(Block.CodeCol->GetItemIndex(), key);
        }
}
