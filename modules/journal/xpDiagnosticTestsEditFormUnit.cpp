/*
 * Edits one diagnostic test: its header fields, its variants, the questions of each variant and
 * its assignments. LoadData reads the stored rows into m_variants and m_questions, which own them;
 * the grids hold plain pointers to those rows and are rebuilt by ShowVariants and ShowQuestions
 * after a change. Button handlers alter the rows in memory only, and SaveData later writes header,
 * variants, questions and assignments in that order inside one transaction, since each step needs
 * keys from the one before. A dtvid or dtqid of 0 marks a row not stored yet. Rows may be freed
 * only after the grids showing them are cleared.
 */
#include "xpDiagnosticTestsEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "SqlText.h"
#include "TextUtils.h"
#include "VarUtils.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "ProgramMessages.h"
#include "RecordSaveRollback.h"
#include "genmessagesunit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// NULL becomes an empty string, which the LEFT JOINs in LoadQuestions make an ordinary case: a
// question without competence links has NULL in its aggregated columns.
QString diagFieldText(TBufDataset &Q, const char16_t *Name)
{
    TField *f = Q.FieldByName(Name);
    return f->IsNull() ? QString() : f->AsString();
}

// NULL becomes 0, the value this form also uses for "no key", so a missing id and an id of 0 can't
// be told apart afterwards.
qint32 diagFieldInt(TBufDataset &Q, const char16_t *Name)
{
    TField *f = Q.FieldByName(Name);
    return f->IsNull() ? 0 : f->AsInteger();
}

// "0", then "," and the positive key of each row: an IN list never empty.
template <class Rows, class Row>
QString diagSavedKeys(const Rows &List, qint32 Row::*Key)
{
    // Keys 12, 0 and 15 give "0,12,15": the unsaved row is left out because it has nothing stored
    // to protect. With no saved rows the result is "0", so a "NOT IN" delete stays valid SQL and
    // removes all rows in its scope. This relies on real keys being positive.
    QString keys = QStringLiteral("0");
    for (const auto &r : List)
        if ((*r).*Key > 0)
            keys += u',' + QString::number((*r).*Key);
    return keys;
}

// The bank joins from a programme's question to its competence and
// indicator codes.
const char *const DiagBankCodeJoins =
    "LEFT JOIN curriculum_course_competences ccc ON ccc.id = ccqr.compet_code_id \r\n"
    "LEFT JOIN competence_codes coc ON coc.compet_code_id = ccc.compet_code_id \r\n"
    "LEFT JOIN curriculum_course_indicators cci ON cci.id = ccqr.indic_code_id \r\n"
    "LEFT JOIN competence_indicators coi ON coi.id = cci.indic_code_id \r\n";

} // namespace

// The base constructor gets the deferred tag so that the widgets can be built before FinishCreate
// runs; overrides such as SetAccess use pVariantButtons and ApplyButton without a null check. The
// lists are filled last, once their combo boxes exist.
TxpDiagnosticTestsEditForm::TxpDiagnosticTestsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
    // FormCreate of the record form: the lists, the assignment page's state.
    Table->SetTableName(QStringLiteral("diagnostic_tests"));
    Table->KeyField = QStringLiteral("dtid");
    // Without a data module the two combo boxes just stay empty, and the form can still be
    // constructed.
    if (xpDataModule()) {
        FillAllSchoolYearsCombo(cxSchoolYear, false, true);
        dataModule().FillComboFromSQL(cxLevel, QStringLiteral("SELECT ps_id, name FROM preparation_structure ORDER BY name"),
                                      false, false);
        // Starts with no level chosen, so sbCurriculumClick asks for one instead of filtering by
        // whichever level comes first in the list.
        cxLevel->setCurrentIndex(-1);
    }
    m_learners.clear();
    GridAssignment->Clear();
    cbGroup->Clear();
    cbGroup->setEnabled(true);
    m_assignmentChanged = false;
    m_selectAllWorking = false;
}

// Members are destroyed before the base class deletes its child widgets, so without this the grids
// would outlive m_variants and m_questions and keep nodes that point to freed rows.
TxpDiagnosticTestsEditForm::~TxpDiagnosticTestsEditForm()
{
    // The grids hold pointers into the rows: they go first.
    for (TVirtualStringTree *g : {GridVariants, GridQuestions, GridAssignment}) {
        // The handler goes before Clear, since losing the focused node could otherwise run
        // GridVariantsChange on a form that is being torn down.
        g->OnFocusChanged = nullptr;
        g->Clear();
    }
}

// Creates the widgets page by page, then attaches the grid callbacks and the button handlers. The
// callbacks come after both grids exist, because a focus change in one rebuilds the other.
void TxpDiagnosticTestsEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpDiagnosticTestsEditForm"));
    setWindowTitle(QStringLiteral("Диагностическая работа"));
    UnitName = QStringLiteral("xpDiagnosticTestsEditFormUnit");
    resize(980, 660);
    // Wraps a member function in a slot that runs it through Guard under the given name. Name is
    // captured as a bare pointer and read at click time, so pass a string literal or something
    // else that lives as long as the form.
    auto guarded = [this](const char *Name, void (TxpDiagnosticTestsEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };

    auto *clientLayout = new QVBoxLayout(ClientPanel);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    PageControl = new TcxPageControl(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    clientLayout->addWidget(PageControl);

    // --- "Главная"
    tsMain = new TcxTabSheet(PageControl);
    tsMain->setObjectName(QStringLiteral("tsMain"));
    PageControl->addTab(tsMain, QStringLiteral("Главная"));
    auto *main = new QGridLayout(tsMain);
    cxTitle = new TcxDBTextEdit(tsMain);
    cxTitle->setObjectName(QStringLiteral("cxTitle"));
    cxTitle->SetDataSource(DataSource);
    cxTitle->SetDataField(QStringLiteral("title"));
    main->addWidget(new QLabel(QStringLiteral("Наименование диагностической работы"), tsMain), 0, 0);
    main->addWidget(cxTitle, 0, 1, 1, 2);
    cxSchoolYear = new TcxComboBox(tsMain);
    cxSchoolYear->setObjectName(QStringLiteral("cxSchoolYear"));
    main->addWidget(new QLabel(QStringLiteral("Учебный год"), tsMain), 1, 0);
    main->addWidget(cxSchoolYear, 1, 1, 1, 2);
    cxLevel = new TcxComboBox(tsMain);
    cxLevel->setObjectName(QStringLiteral("cxLevel"));
    main->addWidget(new QLabel(QStringLiteral("Уровень образования"), tsMain), 2, 0);
    main->addWidget(cxLevel, 2, 1, 1, 2);
    cxCurriculum = new TcxTextEdit(tsMain);
    cxCurriculum->setObjectName(QStringLiteral("cxCurriculum"));
    // Display only: the chosen curriculum lives in the idcurriculum field, and this text is looked
    // up from that key. Typing here would change nothing that is saved.
    cxCurriculum->setReadOnly(true);
    sbCurriculum = new TAdvGlowButton(tsMain);
    sbCurriculum->setObjectName(QStringLiteral("sbCurriculum"));
    sbCurriculum->setText(QStringLiteral("..."));
    sbCurriculum->setAutoDefault(false);
    main->addWidget(new QLabel(QStringLiteral("Учебный план"), tsMain), 3, 0);
    main->addWidget(cxCurriculum, 3, 1);
    main->addWidget(sbCurriculum, 3, 2);
    cxGoal = new TcxDBMemo(tsMain);
    cxGoal->setObjectName(QStringLiteral("cxGoal"));
    cxGoal->SetDataSource(DataSource);
    cxGoal->SetDataField(QStringLiteral("goal"));
    main->addWidget(new QLabel(QStringLiteral("Цель проведения"), tsMain), 4, 0, Qt::AlignTop);
    main->addWidget(cxGoal, 4, 1, 1, 2);
    auto *totals = new QGroupBox(QStringLiteral(" Итого "), tsMain);
    totals->setObjectName(QStringLiteral("gbTotals"));
    auto *totalsLayout = new QGridLayout(totals);
    // Adds a caption and a "0" label in one row and returns the label, so the caller can keep it
    // for later updates.
    auto total = [totals, totalsLayout](const char *Name, const QString &Caption, int Row) {
        totalsLayout->addWidget(new QLabel(Caption, totals), Row, 0);
        auto *value = new QLabel(QStringLiteral("0"), totals);
        value->setObjectName(QString::fromLatin1(Name));
        totalsLayout->addWidget(value, Row, 1);
        return value;
    };
    lVariantsCnt = total("lVariantsCnt", QStringLiteral("Вариантов:"), 0);
    lQuestionsCnt = total("lQuestionsCnt", QStringLiteral("Вопросов:"), 1);
    lAssigmentsCnt = total("lAssigmentsCnt", QStringLiteral("Назначений:"), 2);
    main->addWidget(totals, 5, 0, 1, 3);
    main->setRowStretch(4, 1);

    // --- "Варианты"
    tsVariants = new TcxTabSheet(PageControl);
    tsVariants->setObjectName(QStringLiteral("tsVariants"));
    PageControl->addTab(tsVariants, QStringLiteral("Варианты"));
    auto *variantsLayout = new QVBoxLayout(tsVariants);
    pVariantButtons = new QWidget(tsVariants);
    pVariantButtons->setObjectName(QStringLiteral("pVariantButtons"));
    auto *vb = new QHBoxLayout(pVariantButtons);
    vb->setContentsMargins(0, 0, 0, 0);
    bVariantAdd = xp::record_form::RowButton(pVariantButtons, vb, "bVariantAdd", QStringLiteral("Добавить вариант"));
    bVatiantEdit = xp::record_form::RowButton(pVariantButtons, vb, "bVatiantEdit", QStringLiteral("Изменить"));
    bVariantDelete = xp::record_form::RowButton(pVariantButtons, vb, "bVariantDelete", QStringLiteral("Удалить"));
    bVariantUp = xp::record_form::RowButton(pVariantButtons, vb, "bVariantUp", QStringLiteral("Вверх"));
    bVariantDown = xp::record_form::RowButton(pVariantButtons, vb, "bVariantDown", QStringLiteral("Вниз"));
    vb->addStretch(1);
    variantsLayout->addWidget(pVariantButtons);
    GridVariants = new TVirtualStringTree(tsVariants);
    GridVariants->setObjectName(QStringLiteral("GridVariants"));
    GridVariants->setColumnCount(4);
    // The order of the captions must match the column numbers in OnGetText below; the same holds
    // for the seven captions of GridQuestions.
    GridVariants->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Наименование варианта"),
                                   QStringLiteral("Кол-во вопросов"), QStringLiteral("Баллы")});
    GridVariants->setRootIsDecorated(false);
    GridVariants->setEditTriggers(QAbstractItemView::NoEditTriggers);
    variantsLayout->addWidget(GridVariants, 1);
    pQuetionButtons = new QWidget(tsVariants);
    pQuetionButtons->setObjectName(QStringLiteral("pQuetionButtons"));
    auto *qb = new QHBoxLayout(pQuetionButtons);
    qb->setContentsMargins(0, 0, 0, 0);
    bQuestionAdd = xp::record_form::RowButton(pQuetionButtons, qb, "bQuestionAdd", QStringLiteral("Добавить вопрос"));
    bQuaestionReplace = xp::record_form::RowButton(pQuetionButtons, qb, "bQuaestionReplace", QStringLiteral("Заменить"));
    bQuestionDelete = xp::record_form::RowButton(pQuetionButtons, qb, "bQuestionDelete", QStringLiteral("Удалить из варианта"));
    bQuestionUp = xp::record_form::RowButton(pQuetionButtons, qb, "bQuestionUp", QStringLiteral("Вверх"));
    bQuestionDown = xp::record_form::RowButton(pQuetionButtons, qb, "bQuestionDown", QStringLiteral("Вниз"));
    qb->addStretch(1);
    variantsLayout->addWidget(pQuetionButtons);
    GridQuestions = new TVirtualStringTree(tsVariants);
    GridQuestions->setObjectName(QStringLiteral("GridQuestions"));
    GridQuestions->setColumnCount(7);
    GridQuestions->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Описание"), QStringLiteral("Вопрос"),
                                    QStringLiteral("Дисциплина"), QStringLiteral("Компетенция"),
                                    QStringLiteral("Индикатор"), QStringLiteral("Баллы")});
    GridQuestions->setRootIsDecorated(false);
    GridQuestions->setWordWrap(true);
    GridQuestions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    variantsLayout->addWidget(GridQuestions, 2);

    buildAssignmentPage();

    ApplyButton = new TAdvGlowButton(BottomPanel);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setText(QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(ApplyButton);
    ApplyButton->setAutoDefault(false);
    // The button goes to the left end of the bottom bar. The cast guards insertWidget, which only
    // box layouts have; with another layout the button would remain a child of the panel without a
    // managed place.
    if (auto *bar = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bar->insertWidget(0, ApplyButton);

    // Text is read from the row each time a cell is drawn, not stored in the node. A change to a
    // row therefore shows after a repaint of the viewport, as bVatiantEditClick does, while
    // adding, removing or reordering rows needs a rebuild.
    GridVariants->OnGetText = [](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, QString &t) {
        DiagnosticVariantRow *const *p = TVirtualStringTree::GetNodeData<DiagnosticVariantRow *>(n);
        if (!p || !*p)
            return;
        const DiagnosticVariantRow &v = **p;
        switch (c) {
        case 0: t = QString::number(v.number); break;
        case 1: t = v.title; break;
        case 2: t = QString::number(v.questionCount); break;
        case 3: t = QString::number(v.scoreSum); break;
        default: break;
        }
    };
    GridQuestions->OnGetText = [](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, QString &t) {
        DiagnosticQuestionRow *const *p = TVirtualStringTree::GetNodeData<DiagnosticQuestionRow *>(n);
        if (!p || !*p)
            return;
        const DiagnosticQuestionRow &q = **p;
        switch (c) {
        case 0: t = QString::number(q.number); break;
        case 1: t = q.description; break;
        case 2: t = q.question; break;
        case 3: t = q.discipline; break;
        case 4: t = q.competences; break;
        case 5: t = q.indicators; break;
        case 6: t = QString::number(q.score); break;
        default: break;
        }
    };
    // A row as high as the tallest text from "Описание" to "Компетенция".
    GridQuestions->OnMeasureItem = [](TVirtualStringTree *Sender, QPainter *, PVirtualNode n, int &Height) {
        int tallest = 0;
        for (TColumnIndex c = 1; c <= 4; ++c)
            tallest = std::max(tallest, Sender->ComputeCellTextHeight(n, c));
        // Four pixels are added to the text height. With a default height of 18, a text of 30
        // gives 34, while a text of 14 gives exactly 18 and Height keeps the value it came with,
        // so rows never drop below the default.
        if (tallest + 4 > Sender->DefaultNodeHeight)
            Height = tallest + 4;
    };
    // ShowVariants, LoadVariants and bVariantDeleteClick raise m_showingVariants while they clear
    // or refill the grid. Without the check each passing focus change would rebuild the questions
    // from a half-filled list.
    GridVariants->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode, TColumnIndex) {
        if (!m_showingVariants)
            Guard(QStringLiteral("GridVariantsChange"), [this] { GridVariantsChange(); });
    };

    connect(sbCurriculum, &QPushButton::clicked, this, guarded("sbCurriculumClick", &TxpDiagnosticTestsEditForm::sbCurriculumClick));
    connect(bVariantAdd, &QPushButton::clicked, this, guarded("bVariantAddClick", &TxpDiagnosticTestsEditForm::bVariantAddClick));
    connect(bVatiantEdit, &QPushButton::clicked, this, guarded("bVatiantEditClick", &TxpDiagnosticTestsEditForm::bVatiantEditClick));
    connect(bVariantDelete, &QPushButton::clicked, this,
            guarded("bVariantDeleteClick", &TxpDiagnosticTestsEditForm::bVariantDeleteClick));
    connect(bVariantUp, &QPushButton::clicked, this, guarded("bVariantUpClick", &TxpDiagnosticTestsEditForm::bVariantUpClick));
    connect(bVariantDown, &QPushButton::clicked, this, guarded("bVariantDownClick", &TxpDiagnosticTestsEditForm::bVariantDownClick));
    connect(bQuestionAdd, &QPushButton::clicked, this, guarded("bQuestionAddClick", &TxpDiagnosticTestsEditForm::bQuestionAddClick));
    connect(bQuaestionReplace, &QPushButton::clicked, this,
            guarded("bQuaestionReplaceClick", &TxpDiagnosticTestsEditForm::bQuaestionReplaceClick));
    connect(bQuestionDelete, &QPushButton::clicked, this,
            guarded("bQuestionDeleteClick", &TxpDiagnosticTestsEditForm::bQuestionDeleteClick));
    connect(bQuestionUp, &QPushButton::clicked, this, guarded("bQuestionUpClick", &TxpDiagnosticTestsEditForm::bQuestionUpClick));
    connect(bQuestionDown, &QPushButton::clicked, this,
            guarded("bQuestionDownClick", &TxpDiagnosticTestsEditForm::bQuestionDownClick));
    connect(ApplyButton, &QPushButton::clicked, this, guarded("ApplyButtonClick", &TxpDiagnosticTestsEditForm::ApplyButtonClick));
}

// --- overrides

QString TxpDiagnosticTestsEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpDiagnosticTestsEditForm::GetAccessSection() const
{
    return QStringLiteral("Диагностические работы");
}

// Read-only access disables the two button rows but leaves the grids enabled, so variants and
// their questions can still be browsed. ApplyButtonClick calls this again after its reload.
void TxpDiagnosticTestsEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    pVariantButtons->setEnabled(!ReadOnly);
    pQuetionButtons->setEnabled(!ReadOnly);
    ApplyButton->setVisible(!ReadOnly);
}

void TxpDiagnosticTestsEditForm::FormShow()
{
    TxpEditForm::FormShow();
    PageControl->setCurrentWidget(tsMain);
}

// The key of the test, or 0 while ID is empty or null, that is, before the first save. SaveData
// and IsVariantAssigned test for that 0.
qint32 TxpDiagnosticTestsEditForm::TestKey() const
{
    return xp::varIsEmptyOrNull(ID) ? 0 : qint32(xp::varToInt64(ID));
}

// Taken from the table's field, not from the text box, so a curriculum picked in sbCurriculumClick
// counts at once for validation and for the question list, before anything is saved.
qint32 TxpDiagnosticTestsEditForm::CurriculumKey() const
{
    return diagFieldKeyOf(u"idcurriculum");
}

// Reads an integer key from the current record. A closed table, an absent field and a NULL all
// give 0, so callers need no check of their own.
qint32 TxpDiagnosticTestsEditForm::diagFieldKeyOf(const char16_t *Name) const
{
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The variant and assignment pages stay hidden until the test is stored, as their rows refer to it
// by dtid. "Save and continue" brings them up, because it ends in LoadData.
void TxpDiagnosticTestsEditForm::NewData()
{
    TxpEditForm::NewData();
    PageControl->setTabVisible(PageControl->indexOf(tsAssignment), false);
    PageControl->setTabVisible(PageControl->indexOf(tsVariants), false);
    cxCurriculum->clear();
}

// Fills the form from the stored record. The order matters: questions are tied to variants already
// in memory, totals need the questions, and the selector has to list the variants before a focus
// change tries to select one in it.
void TxpDiagnosticTestsEditForm::LoadData()
{
    TxpEditForm::LoadData();
    PageControl->setTabVisible(PageControl->indexOf(tsAssignment), true);
    PageControl->setTabVisible(PageControl->indexOf(tsVariants), true);
    SelectComboByKey(cxSchoolYear, diagFieldKeyOf(u"school_year"));
    SelectComboByKey(cxLevel, diagFieldKeyOf(u"level"));
    QString name;
    dataModule().GetStringFromSQL(
        name, xp::format(QStringLiteral("SELECT cname FROM curriculum WHERE idcurriculum = %0:d"), {CurriculumKey()}));
    cxCurriculum->setText(name);
    // Year, level and curriculum are fixed once the test exists: SaveData copies the first two
    // into the record only when it is new, and the questions are chosen from the curriculum.
    cxSchoolYear->setEnabled(false);
    cxLevel->setEnabled(false);
    sbCurriculum->setEnabled(false);

    LoadVariants();
    FillVariantSelector();
    LoadQuestions();
    std::vector<DiagnosticVariantRow *> order = VariantsInOrder();
    // The first variant by number gets the focus; with no variants the null call clears the focus
    // and redraws the question grid.
    FocusVariant(order.empty() ? nullptr : order.front());
    // Question counts and score sums are not read from the database. They are added up here from
    // the loaded questions, and the ShowVariants below puts them on screen.
    for (const auto &v : m_variants)
        RecountVariant(v.get());
    ShowVariants();
    ShowQuestions();
    UpdateCounters();

    FillGroupBox();
    LoadAssignmentParams();
}

// Runs the base checks first and stops at the first failure. On failure the main page is brought
// forward before the focus is set, since the field to correct may lie on a page that is not
// showing.
bool TxpDiagnosticTestsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::trim(cxTitle->text()).isEmpty()) {
        program_messages::Information(QStringLiteral("Укажите название"));
        PageControl->setCurrentWidget(tsMain);
        cxTitle->setFocus();
        return false;
    }
    if (CurriculumKey() == 0) {
        program_messages::Information(QStringLiteral("Укажите учебный план"));
        PageControl->setCurrentWidget(tsMain);
        cxCurriculum->setFocus();
        return false;
    }
    return true;
}

// Stores the test and everything below it in one transaction. On an exception the keys given out
// meanwhile are taken back and the exception is passed on, so callers such as ApplyButtonClick
// don't go on to their reload.
void TxpDiagnosticTestsEditForm::SaveData()
{
    // Kept in a variable because the catch block also needs to know how the record stood before
    // the save.
    const bool wasNew = IsNewRecord();
    if (wasNew) {
        // A field can be written only while the dataset is in edit or insert state. Year and level
        // need this step because their combo boxes are not bound to the table.
        if (Table->State() != dsEdit && Table->State() != dsInsert)
            Table->Edit();
        const qint64 year = GetSelectedKey(cxSchoolYear, 0);
        const qint64 level = GetSelectedKey(cxLevel, 0);
        Table->FieldByName(u"school_year")->SetAsInteger(qint32(year));
        Table->FieldByName(u"level")->SetAsInteger(qint32(level));
    }
    // Makes the bound controls hand their pending text to the record, so that the snapshot taken
    // next includes what was typed last.
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
    // What the save hands out in memory, to be taken back when it fails.
    const QVariantList values = xp::record_form::FieldValues(*Table);
    std::vector<std::pair<DiagnosticVariantRow *, qint32>> variantKeys;
    for (const auto &v : m_variants)
        variantKeys.emplace_back(v.get(), v->dtvid);
    // Both dtqid and dtvid are kept, since SaveVariants already changes a question's dtvid before
    // SaveQuestions gives it a key of its own.
    std::vector<std::tuple<DiagnosticQuestionRow *, qint32, qint32>> questionKeys;
    for (const auto &q : m_questions)
        questionKeys.emplace_back(q.get(), q->dtqid, q->dtvid);

    Accepted = true;
    try {
        // The test, its variants, questions and assignments: all or nothing.
        TxpTransaction transaction(dataModule());
        // The base save has to come first: for a new test the key appears only then, and
        // SaveVariants writes it into each variant it inserts.
        TxpEditForm::SaveData();
        SaveVariants();
        SaveQuestions();
        if (TestKey() > 0)
            SaveAssignments();
        transaction.Commit();
    } catch (...) {
        // The transaction object is already destroyed when this runs. Suppose a new variant was
        // given key 57 before a later statement failed: back at 0 it is inserted again on the next
        // try, whereas with 57 it would be sent as an UPDATE for a row that was never kept.
        for (const auto &[v, key] : variantKeys)
            v->dtvid = key;
        for (const auto &[q, key, variant] : questionKeys) {
            q->dtqid = key;
            q->dtvid = variant;
        }
        xp::record_form::RestoreAfterFailedSave(*this, wasNew, TestKey(), values);
        throw;
    }
}

// Saves without closing the form, then reads everything back from the database. If SaveData
// throws, the lines after it don't run, so Modified is left as it was and the rows in memory stay
// on screen.
void TxpDiagnosticTestsEditForm::ApplyButtonClick()
{
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
    if (!ValidateData())
        return;
    SaveData();
    Modified = false;
    if (TestKey() > 0) {
        // The reload replaces all rows in memory, so pointers to variants or questions taken
        // before this point are no longer valid.
        Table->Close();
        LoadData();
        SetAccess();
    }
}

// Lets the user choose from the result of a query. When Picker is set it stands in for the
// selection dialog and gets the same query. False means nothing was chosen; otherwise Result holds
// the chosen key, or a comma list of keys when Multi is set.
bool TxpDiagnosticTestsEditForm::pick(const QString &SQL, const QString &TableName, const QString &Key,
                                      const QString &Caption, bool Multi, QString &Result)
{
    if (Picker)
        return Picker(SQL, TableName, Key, Caption, Multi, Result);
    return SelectValues(SQL, TableName, Key, this, QVariant(), Result, QString(), Caption, false, Multi, 0, QString(),
                        QString(), QString(), false, false);
}

// --- curriculum

void TxpDiagnosticTestsEditForm::sbCurriculumClick()
{
    const qint64 level = cxLevel->currentIndex() >= 0 ? GetSelectedKey(cxLevel, 0) : 0;
    if (level <= 0) {
        program_messages::Information(QStringLiteral("Выберите уровень образования"));
        cxLevel->setFocus();
        return;
    }
    // The inner joins leave out curricula that have no study year attached. Intake years are
    // gathered into one cell, newest first: 2021 and 2023 give "2023, 2021". The ORDER BY repeats
    // the whole year expression because PostgreSQL, in an aggregate with DISTINCT, sorts only by
    // expressions that are also its arguments.
    const QString sql = xp::format(
        QStringLiteral("SELECT c.idcurriculum, c.cname AS \"Учебный план\", ed.dir_reg_num AS \"ФГОС\", \r\n"
                       "  COALESCE(mp.shortname, mp.name) AS \"Военная профессия\", \r\n"
                       "  STRING_AGG(DISTINCT EXTRACT(YEAR FROM sy.begdate)::integer::text, ', ' \r\n"
                       "    ORDER BY EXTRACT(YEAR FROM sy.begdate)::integer::text DESC) AS \"Года набора\" \r\n"
                       "FROM curriculum c \r\n"
                       "JOIN qualif_demands qd ON qd.q_demand_id = c.q_demand_id \r\n"
                       "JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
                       "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
                       "JOIN studyyears2curriculum s2c ON s2c.idcurriculum = c.idcurriculum \r\n"
                       "JOIN studyyears sty ON sty.syid = s2c.syid \r\n"
                       "JOIN school_year sy ON sy.xp_key = sty.school_year \r\n"
                       "WHERE c.status = 1 AND ps.ps_id = %0:d \r\n"
                       "GROUP BY c.idcurriculum, ed.edu_direct_id, mp.mpid"),
        {qint64(level)});
    QString chosen;
    if (!pick(sql, QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), QStringLiteral("Выберите учебный план"),
              false, chosen))
        return;
    qint32 key = 0;
    // The result arrives as text; anything that is not a positive whole number is treated like a
    // cancelled choice and leaves the record untouched.
    if (!xp::tryStrToInt(xp::trim(chosen), key) || key <= 0)
        return;
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(u"idcurriculum")->SetAsInteger(key);
    QString name;
    dataModule().GetStringFromSQL(
        name, xp::format(QStringLiteral("SELECT cname FROM curriculum WHERE idcurriculum = %0:s "), {QString::number(key)}));
    cxCurriculum->setText(name);
    MarkModified();
}

// --- the variants and questions in memory

std::vector<DiagnosticVariantRow *> TxpDiagnosticTestsEditForm::VariantsInOrder() const
{
    std::vector<DiagnosticVariantRow *> out;
    for (const auto &v : m_variants)
        out.push_back(v.get());
    std::stable_sort(out.begin(), out.end(),
                     [](const DiagnosticVariantRow *a, const DiagnosticVariantRow *b) { return a->number < b->number; });
    return out;
}

// Keeps the order of m_questions, so the result is in number order only if SortQuestions ran after
// the last change of numbers. The move handlers and RenumberQuestions depend on that.
std::vector<DiagnosticQuestionRow *> TxpDiagnosticTestsEditForm::QuestionsOf(const DiagnosticVariantRow *Variant) const
{
    std::vector<DiagnosticQuestionRow *> out;
    for (const auto &q : m_questions)
        if (q->variant == Variant)
            out.push_back(q.get());
    return out;
}

void TxpDiagnosticTestsEditForm::SortQuestions()
{
    // By number, an unnumbered row after every numbered one.
    std::stable_sort(m_questions.begin(), m_questions.end(), [](const auto &a, const auto &b) {
        const bool az = a->number == 0, bz = b->number == 0;
        if (az != bz)
            return bz;
        return a->number < b->number;
    });
}

DiagnosticVariantRow *TxpDiagnosticTestsEditForm::FocusedVariant() const
{
    PVirtualNode n = GridVariants->FocusedNode();
    DiagnosticVariantRow *const *p = n ? TVirtualStringTree::GetNodeData<DiagnosticVariantRow *>(n) : nullptr;
    return p ? *p : nullptr;
}

DiagnosticQuestionRow *TxpDiagnosticTestsEditForm::FocusedQuestion() const
{
    PVirtualNode n = GridQuestions->FocusedNode();
    // ShowQuestions keeps the questions of other variants in the grid as hidden nodes. Ignoring a
    // hidden focus keeps the delete, replace and move buttons from acting on a question the user
    // can't see.
    if (!n || n->isHidden())
        return nullptr;
    DiagnosticQuestionRow *const *p = TVirtualStringTree::GetNodeData<DiagnosticQuestionRow *>(n);
    return p ? *p : nullptr;
}

// Finds the node of a variant and focuses it. Null clears the focus and refreshes the questions by
// hand; a variant that isn't in the grid changes nothing. Outside ShowVariants the focus change
// also reaches GridVariantsChange.
void TxpDiagnosticTestsEditForm::FocusVariant(DiagnosticVariantRow *Variant)
{
    for (PVirtualNode n = GridVariants->GetFirst(); n; n = GridVariants->GetNext(n))
        if (*TVirtualStringTree::GetNodeData<DiagnosticVariantRow *>(n) == Variant) {
            GridVariants->SetFocusedNode(n);
            GridVariants->SetSelected(n, true);
            return;
        }
    if (!Variant) {
        GridVariants->SetFocusedNode(nullptr);
        ShowQuestions();
    }
}

void TxpDiagnosticTestsEditForm::FocusQuestion(DiagnosticQuestionRow *Question)
{
    for (PVirtualNode n = GridQuestions->GetFirst(); n; n = GridQuestions->GetNext(n))
        if (*TVirtualStringTree::GetNodeData<DiagnosticQuestionRow *>(n) == Question) {
            GridQuestions->SetFocusedNode(n);
            GridQuestions->SetSelected(n, true);
            return;
        }
}

// Rebuilds the variant grid and, at its end, the question grid. The focused row is remembered by
// its pointer and found again afterwards, so the focus follows the variant even when its position
// has changed.
void TxpDiagnosticTestsEditForm::ShowVariants()
{
    DiagnosticVariantRow *focused = FocusedVariant();
    // With the handler silenced, the question grid is rebuilt once at the end and not at each
    // focus change on the way.
    m_showingVariants = true;
    GridVariants->BeginUpdate();
    GridVariants->Clear();
    for (DiagnosticVariantRow *v : VariantsInOrder()) {
        PVirtualNode n = GridVariants->AddChild(nullptr);
        *GridVariants->GetNodeData<DiagnosticVariantRow *>(n) = v;
    }
    GridVariants->EndUpdate();
    FocusVariant(focused);
    m_showingVariants = false;
    ShowQuestions();
}

// Puts a node in the grid for every question of the test and hides those outside the focused
// variant. Numbering shown is that of each row, but the order is that of m_questions, so sort
// before calling this.
void TxpDiagnosticTestsEditForm::ShowQuestions()
{
    DiagnosticQuestionRow *focused = FocusedQuestion();
    const DiagnosticVariantRow *variant = FocusedVariant();
    GridQuestions->BeginUpdate();
    GridQuestions->Clear();
    for (const auto &q : m_questions) {
        PVirtualNode n = GridQuestions->AddChild(nullptr);
        *GridQuestions->GetNodeData<DiagnosticQuestionRow *>(n) = q.get();
        n->setHidden(q->variant != variant);
    }
    GridQuestions->EndUpdate();
    // The remembered row is read after the grid has been cleared, so it must still exist. Code
    // that erases a question has to clear the grid beforehand; FocusedQuestion then finds no old
    // pointer here.
    if (focused && focused->variant == variant)
        FocusQuestion(focused);
    GridQuestions->viewport()->update();
}

// Adds up the count and score sum of one variant from its questions; null is ignored. It only
// changes the row, so a redraw of the variant grid has to follow.
void TxpDiagnosticTestsEditForm::RecountVariant(DiagnosticVariantRow *Variant)
{
    if (!Variant)
        return;
    Variant->questionCount = 0;
    Variant->scoreSum = 0;
    for (const DiagnosticQuestionRow *q : QuestionsOf(Variant)) {
        ++Variant->questionCount;
        Variant->scoreSum += q->score;
    }
}

// Sets the variant and question totals, the latter over all variants. The assignment total is not
// touched here.
void TxpDiagnosticTestsEditForm::UpdateCounters()
{
    lVariantsCnt->setText(QString::number(m_variants.size()));
    lQuestionsCnt->setText(QString::number(m_questions.size()));
}

// Follows a change of the focused variant: shows its questions and moves the selector on the
// assignment page to the same variant. With no focused variant the selector keeps its choice.
void TxpDiagnosticTestsEditForm::GridVariantsChange()
{
    ShowQuestions();
    if (const DiagnosticVariantRow *v = FocusedVariant())
        SelectComboByKey(cxVariantSelector, v->dtvid);
}

// --- variant operations

bool TxpDiagnosticTestsEditForm::IsVariantAssigned(const DiagnosticVariantRow &Variant) const
{
    const qint32 test = TestKey();
    if (test < 1 || Variant.dtvid < 1)
        return false;
    QVariant count;
    dataModule().GetValueFromSQL(
        count, xp::format(QStringLiteral("SELECT COUNT(*) FROM diagnostic_test_assignments WHERE dtid = %0:d AND dtvid = "
                                         "%1:d AND status = 0"),
                          {test, Variant.dtvid}));
    return !xp::varIsEmptyOrNull(count) && xp::varToInt64(count) > 0;
}

// Adds an empty variant after the existing ones and focuses it. Nothing is written until the next
// save.
void TxpDiagnosticTestsEditForm::bVariantAddClick()
{
    auto row = std::make_unique<DiagnosticVariantRow>();
    const int n = int(m_variants.size()) + 1;
    row->number = n;
    // The number is fixed, but the title moves on until it is free. With two variants titled
    // "Вариант 1" and "Вариант 3", the new one gets number 3, finds "Вариант 3" taken and is named
    // "Вариант 4". The loop ends because only finitely many titles exist.
    for (int i = n;; ++i) {
        const QString title = QStringLiteral("Вариант ") + QString::number(i);
        if (std::none_of(m_variants.begin(), m_variants.end(), [&](const auto &v) { return v->title == title; })) {
            row->title = title;
            break;
        }
    }
    // The plain pointer is taken before the move, as row is empty afterwards.
    DiagnosticVariantRow *added = row.get();
    m_variants.push_back(std::move(row));
    ShowVariants();
    FocusVariant(added);
    lVariantsCnt->setText(QString::number(m_variants.size()));
    FillVariantSelector();
    MarkModified();
}

// Renames the focused variant unless it is already assigned. A blank title or one used by another
// variant is refused with a message, and an unchanged answer doesn't mark the form as modified.
void TxpDiagnosticTestsEditForm::bVatiantEditClick()
{
    DiagnosticVariantRow *v = FocusedVariant();
    if (!v) {
        program_messages::Information(QStringLiteral("Выберите вариант для изменения"));
        return;
    }
    if (IsVariantAssigned(*v)) {
        program_messages::Information(QStringLiteral("Невозможно изменить вариант, так как он уже назначен обучающимся."));
        return;
    }
    const QString caption = QStringLiteral("Изменение");
    const QString prompt = QStringLiteral("Наименование варианта");
    TUserDialogs *dialogs = program_messages::Dialogs();
    // When a dialogs object is installed it answers in place of the input window, with the same
    // caption, prompt and starting text.
    const QString answer = dialogs ? dialogs->InputText(caption, prompt, v->title) : InputText(caption, prompt, v->title);
    if (answer != v->title) {
        if (xp::trim(answer).isEmpty()) {
            program_messages::Information(QStringLiteral("Наименование варианта не может быть пустым"));
        } else if (std::any_of(m_variants.begin(), m_variants.end(),
                               [&](const auto &o) { return o.get() != v && o->title == answer; })) {
            program_messages::Information(QStringLiteral("Такое название варианта уже есть"));
        } else {
            v->title = answer;
            GridVariants->viewport()->update();
            MarkModified();
        }
    }
    FillVariantSelector();
}

// Removes the focused variant together with its questions, from memory only; the stored rows go
// with the next save, where SaveVariants deletes whatever is no longer listed.
void TxpDiagnosticTestsEditForm::bVariantDeleteClick()
{
    DiagnosticVariantRow *v = FocusedVariant();
    if (!v) {
        program_messages::Information(QStringLiteral("Выберите вариант для удаления"));
        return;
    }
    if (!program_messages::ConfirmYesNo(xp::format(QStringLiteral("Вариант \"%s\" будет удалён. Вы уверены?"), {v->title})))
        return;
    if (IsVariantAssigned(*v)) {
        program_messages::Information(xp::format(QStringLiteral("Невозможно удалить вариант \"%s\", так как он уже назначен обучающимся."),
                                   {v->title}));
        return;
    }
    // Both grids are emptied before any row is freed, because their nodes point to the rows and
    // ShowVariants and ShowQuestions start by reading the focused one.
    m_showingVariants = true;
    GridVariants->Clear();
    GridQuestions->Clear();
    m_showingVariants = false;
    // The questions go before their variant, as each holds a pointer to it.
    m_questions.erase(std::remove_if(m_questions.begin(), m_questions.end(),
                                     [v](const auto &q) { return q->variant == v; }),
                      m_questions.end());
    // The order is taken while the variant still exists, since sorting reads its number. Erasing
    // from m_variants moves the owners but not the rows, so the remaining pointers stay good.
    std::vector<DiagnosticVariantRow *> order = VariantsInOrder();
    order.erase(std::remove(order.begin(), order.end(), v), order.end());
    m_variants.erase(std::remove_if(m_variants.begin(), m_variants.end(), [v](const auto &o) { return o.get() == v; }),
                     m_variants.end());
    // Closes the gap: after deleting number 2 of 1, 2, 3, 4 the rest become 1, 2, 3.
    // bVariantAddClick counts on this when it takes the size plus one as the next number.
    int number = 0;
    for (DiagnosticVariantRow *o : order)
        o->number = ++number;
    ShowVariants();
    FocusVariant(order.empty() ? nullptr : order.front());
    UpdateCounters();
    FillVariantSelector();
    MarkModified();
}

// Swaps numbers with the variant before it. No sort of m_variants is needed, since VariantsInOrder
// sorts whenever the grid is filled. The first variant, or no focus, leaves everything as it is.
void TxpDiagnosticTestsEditForm::bVariantUpClick()
{
    DiagnosticVariantRow *v = FocusedVariant();
    std::vector<DiagnosticVariantRow *> order = VariantsInOrder();
    auto it = std::find(order.begin(), order.end(), v);
    if (!v || it == order.begin() || it == order.end())
        return;
    std::swap(v->number, (*(it - 1))->number);
    ShowVariants();
    FocusVariant(v);
    MarkModified();
}

void TxpDiagnosticTestsEditForm::bVariantDownClick()
{
    DiagnosticVariantRow *v = FocusedVariant();
    std::vector<DiagnosticVariantRow *> order = VariantsInOrder();
    auto it = std::find(order.begin(), order.end(), v);
    // The end test comes before the step to the next element: with an empty list or a missing row,
    // moving past end() would be undefined.
    if (!v || it == order.end() || it + 1 == order.end())
        return;
    std::swap(v->number, (*(it + 1))->number);
    ShowVariants();
    FocusVariant(v);
    MarkModified();
}

// --- question operations

void TxpDiagnosticTestsEditForm::bQuestionAddClick()
{
    if (!FocusedVariant()) {
        program_messages::Information(QStringLiteral("Выберите вариант"));
        return;
    }
    PickQuestions(false);
}

void TxpDiagnosticTestsEditForm::bQuaestionReplaceClick()
{
    if (!FocusedQuestion()) {
        program_messages::Information(QStringLiteral("Выберите вопрос для замены"));
        return;
    }
    PickQuestions(true);
}

// Offers bank questions of the test's curriculum and puts the choice into the focused variant:
// several as new rows when adding, one into the focused row when replacing.
void TxpDiagnosticTestsEditForm::PickQuestions(bool Replace)
{
    DiagnosticVariantRow *variant = FocusedVariant();
    DiagnosticQuestionRow *replaced = Replace ? FocusedQuestion() : nullptr;
    if (!variant || (Replace && !replaced))
        return;
    // Excludes the questions of all variants, not only the focused one, so a bank question already
    // used anywhere in the test isn't offered again. The leading 0 keeps the list valid when there
    // are no questions yet.
    QString excluded = QStringLiteral("0");
    for (const auto &q : m_questions)
        excluded += u',' + QString::number(q->eqid);
    const qint32 curriculum = CurriculumKey();
    // Shared by the selection list and by the query that reads the chosen rows, so the aliases eq,
    // cceq, ccqr, coc and coi must stay as they are for both.
    const QString from = QStringLiteral("FROM curriculum_course_enroll_questions cceq \r\n"
                                        "JOIN enroll_questions eq ON eq.id = cceq.id_question \r\n"
                                        "JOIN curriculum_course_question_results ccqr ON ccqr.id_cc_question = cceq.id \r\n") +
                         QString::fromLatin1(DiagBankCodeJoins);
    // The joins repeat a question once per competence and indicator; GROUP BY with DISTINCT in
    // STRING_AGG folds the codes back into one cell. ANY over the two joined columns accepts a
    // curriculum item linked through either of them. Questions that have a parent are left out.
    const QString sql = xp::format(
        QStringLiteral("SELECT eq.id, eq.q_name AS \"Вопрос\", crs.title AS \"Дисциплина\", \r\n"
                       "  STRING_AGG(DISTINCT coc.compet_code, ', ') AS \"Компетенции\", \r\n"
                       "  STRING_AGG(DISTINCT coi.code, ', ') AS \"Индикаторы компетенций\", eq.score AS \"Баллы\" \r\n") +
            from +
            QStringLiteral("JOIN curriculum_course cc ON cc.id_curriculum_course = cceq.id_curriculum_course AND cc.status = 2 \r\n"
                           "JOIN curriculum_detail cd ON cd.id_curr_detail = ANY(cc.id_curr_detail || cc.id_curr_details) \r\n"
                           "JOIN courses crs ON crs.cid = cd.cid \r\n"
                           "WHERE cd.idcurriculum = %0:d AND eq.status = 0 AND eq.id NOT IN (%1:s) \r\n"
                           "  AND COALESCE(eq.id_parent, 0) = 0 \r\n"
                           "GROUP BY eq.id, crs.cid"),
        {curriculum, excluded});
    QString chosen;
    if (!pick(sql, QStringLiteral("enroll_questions"), QStringLiteral("id"), QStringLiteral("Выберите вопрос"), !Replace,
              chosen))
        return;
    // The keys come back as a comma list: read as integers only.
    QStringList keys;
    // Each part is turned into a number and back, so only digits and a sign reach the IN list
    // below. "12, 15,abc" gives "12,15"; empty and non-numeric parts are dropped.
    for (const QString &part : chosen.split(u',', Qt::SkipEmptyParts)) {
        qint32 k = 0;
        if (xp::tryStrToInt(xp::trim(part), k))
            keys << QString::number(k);
    }
    if (keys.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT eq.id, eq.q_name, eq.score, STRING_AGG(DISTINCT coc.compet_code, ', ') AS competences, \r\n"
                       "  STRING_AGG(DISTINCT coi.code, ', ') AS indicators, crs.title \r\n") +
            from +
            QStringLiteral("JOIN curriculum_course cc ON cc.id_curriculum_course = cceq.id_curriculum_course \r\n"
                           "JOIN curriculum_detail cd ON cd.id_curr_detail = ANY(cc.id_curr_detail || cc.id_curr_details) \r\n"
                           "JOIN courses crs ON crs.cid = cd.cid \r\n"
                           "WHERE eq.id IN (%0:s) AND cd.idcurriculum = %1:d \r\n"
                           "GROUP BY eq.id, crs.cid"),
        {keys.join(u','), curriculum}));
    for (q->First(); !q->Eof(); q->Next()) {
        // A replaced row keeps its dtqid and number, so the save updates the stored question in
        // place and it holds its position in the variant.
        DiagnosticQuestionRow *row = replaced;
        if (!Replace) {
            m_questions.push_back(std::make_unique<DiagnosticQuestionRow>());
            row = m_questions.back().get();
        }
        // A new variant may still have dtvid 0 here. The pointer is what ties the question to it,
        // and SaveVariants fills in the key later.
        row->variant = variant;
        row->dtvid = variant->dtvid;
        row->eqid = diagFieldInt(*q, u"id");
        row->question = diagFieldText(*q, u"q_name");
        row->discipline = diagFieldText(*q, u"title");
        row->competences = diagFieldText(*q, u"competences");
        row->indicators = diagFieldText(*q, u"indicators");
        row->score = diagFieldInt(*q, u"score");
    }
    RecountVariant(variant);
    // Numbers come before the redraw: new rows carry no number yet, and the question grid shows
    // m_questions in its current order.
    RenumberQuestions();
    ShowVariants();
    UpdateCounters();
    MarkModified();
}

void TxpDiagnosticTestsEditForm::bQuestionDeleteClick()
{
    DiagnosticQuestionRow *row = FocusedQuestion();
    if (!row) {
        program_messages::Information(QStringLiteral("Выберите вопрос для удаления"));
        return;
    }
    if (!program_messages::ConfirmYesNo(xp::format(QStringLiteral("Вопрос \"%0:s\" будет удален. Вы уверены?"), {row->question})))
        return;
    // Variant and row are both fetched before the grid is cleared, since neither the focused
    // question nor safe node data is available afterwards; the row is then found by its address.
    DiagnosticVariantRow *variant = FocusedVariant();
    GridQuestions->Clear();
    m_questions.erase(std::remove_if(m_questions.begin(), m_questions.end(), [row](const auto &q) { return q.get() == row; }),
                      m_questions.end());
    RecountVariant(variant);
    RenumberQuestions();
    ShowVariants();
    UpdateCounters();
    MarkModified();
}

// Swaps numbers with the previous question of the same variant. Unlike the variants, m_questions
// itself has to be sorted again, because the grid and QuestionsOf follow its order.
void TxpDiagnosticTestsEditForm::bQuestionUpClick()
{
    DiagnosticQuestionRow *row = FocusedQuestion();
    if (!row)
        return;
    std::vector<DiagnosticQuestionRow *> own = QuestionsOf(row->variant);
    auto it = std::find(own.begin(), own.end(), row);
    if (it == own.begin() || it == own.end())
        return;
    std::swap(row->number, (*(it - 1))->number);
    SortQuestions();
    ShowQuestions();
    FocusQuestion(row);
    MarkModified();
}

void TxpDiagnosticTestsEditForm::bQuestionDownClick()
{
    DiagnosticQuestionRow *row = FocusedQuestion();
    if (!row)
        return;
    // Neighbours are looked up within the variant only: m_questions mixes the questions of all
    // variants, so the next element there may belong to another one.
    std::vector<DiagnosticQuestionRow *> own = QuestionsOf(row->variant);
    auto it = std::find(own.begin(), own.end(), row);
    if (it == own.end() || it + 1 == own.end())
        return;
    std::swap(row->number, (*(it + 1))->number);
    SortQuestions();
    ShowQuestions();
    FocusQuestion(row);
    MarkModified();
}

// Gives each variant's questions the numbers 1, 2, 3 and so on without gaps. The first sort puts
// new rows, numbered 0, at the end: 1, 3, 0 becomes 1, 2, 3. The last sort restores the overall
// order by the new numbers.
void TxpDiagnosticTestsEditForm::RenumberQuestions()
{
    SortQuestions();
    for (DiagnosticVariantRow *v : VariantsInOrder()) {
        int n = 0;
        for (DiagnosticQuestionRow *q : QuestionsOf(v))
            q->number = ++n;
    }
    SortQuestions();
}

// --- loading and saving

void TxpDiagnosticTestsEditForm::LoadVariants()
{
    m_showingVariants = true;
    GridVariants->Clear();
    GridQuestions->Clear();
    m_showingVariants = false;
    m_questions.clear();
    m_variants.clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT dtvid, number, title FROM diagnostic_test_variants WHERE dtid = %0:d ORDER BY number"),
                   {TestKey()}));
    for (q->First(); !q->Eof(); q->Next()) {
        auto v = std::make_unique<DiagnosticVariantRow>();
        v->dtvid = diagFieldInt(*q, u"dtvid");
        v->number = diagFieldInt(*q, u"number");
        v->title = diagFieldText(*q, u"title");
        m_variants.push_back(std::move(v));
    }
    ShowVariants();
}

// Needs the variants loaded first, since each question is tied to its variant by matching dtvid.
// Calling it again replaces the questions and leaves the variants alone.
void TxpDiagnosticTestsEditForm::LoadQuestions()
{
    GridQuestions->Clear();
    m_questions.clear();
    // Every stored question of the test's variants, one row each: the bank's
    // columns stay empty where its links have gone, so that a save never
    // deletes a question the user did not remove.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT dtq.dtqid, dtq.dtvid, eq.id, dtq.number, eq.question_text, eq.q_name, eq.score, \r\n"
                       "  STRING_AGG(DISTINCT coc.compet_code, ', ') AS competences, \r\n"
                       "  STRING_AGG(DISTINCT coi.code, ', ') AS indicators, MIN(crs.title) AS title \r\n"
                       "FROM diagnostic_test_questions dtq \r\n"
                       "JOIN diagnostic_test_variants dtv ON dtv.dtvid = dtq.dtvid \r\n"
                       "LEFT JOIN enroll_questions eq ON eq.id = dtq.eqid \r\n"
                       "LEFT JOIN (curriculum_course_enroll_questions cceq \r\n"
                       "  JOIN curriculum_course cc ON cc.id_curriculum_course = cceq.id_curriculum_course \r\n"
                       "  JOIN curriculum_detail cd ON cd.id_curr_detail = ANY(cc.id_curr_detail || cc.id_curr_details) \r\n"
                       "    AND cd.idcurriculum = %1:d \r\n"
                       "  JOIN courses crs ON crs.cid = cd.cid) ON cceq.id_question = dtq.eqid \r\n"
                       "LEFT JOIN curriculum_course_question_results ccqr ON ccqr.id_cc_question = cceq.id \r\n") +
            QString::fromLatin1(DiagBankCodeJoins) +
            QStringLiteral("WHERE dtv.dtid = %0:d \r\n"
                           "GROUP BY dtq.dtqid, eq.id \r\n"
                           "ORDER BY dtq.number, dtq.dtqid"),
        {TestKey(), CurriculumKey()}));
    for (q->First(); !q->Eof(); q->Next()) {
        auto row = std::make_unique<DiagnosticQuestionRow>();
        row->dtqid = diagFieldInt(*q, u"dtqid");
        row->dtvid = diagFieldInt(*q, u"dtvid");
        for (const auto &v : m_variants)
            if (v->dtvid == row->dtvid)
                row->variant = v.get();
        row->eqid = diagFieldInt(*q, u"id");
        row->number = diagFieldInt(*q, u"number");
        row->description = diagFieldText(*q, u"q_name");
        row->question = diagFieldText(*q, u"question_text");
        row->discipline = diagFieldText(*q, u"title");
        row->competences = diagFieldText(*q, u"competences");
        row->indicators = diagFieldText(*q, u"indicators");
        row->score = diagFieldInt(*q, u"score");
        m_questions.push_back(std::move(row));
    }
    SortQuestions();
    ShowQuestions();
}

// Brings the stored variants in line with m_variants: deletes the missing ones, updates those with
// a key, then inserts the new ones. It must run inside SaveData's transaction and before
// SaveQuestions, which needs the new variant keys.
void TxpDiagnosticTestsEditForm::SaveVariants()
{
    TxpDataModule &dm = dataModule();
    const qint32 test = TestKey();
    const QString keys = diagSavedKeys(m_variants, &DiagnosticVariantRow::dtvid);
    QStringList script;
    // One statement removes the dropped variants and their questions: the outer DELETE takes the
    // keys that the inner one returns. SaveQuestions wouldn't catch those questions, as it looks
    // only at variants still in memory. If keys is "0,12,15", a stored variant 13 of this test
    // goes.
    script << xp::format(QStringLiteral("WITH deleted AS (DELETE FROM diagnostic_test_variants WHERE dtid = %0:d AND dtvid "
                                        "NOT IN (%1:s) RETURNING dtvid) DELETE FROM diagnostic_test_questions WHERE dtvid IN "
                                        "(SELECT dtvid FROM deleted);"),
                         {test, keys});
    for (const auto &v : m_variants)
        if (v->dtvid > 0)
            script << xp::format(QStringLiteral("UPDATE diagnostic_test_variants SET title = %0:s, number = %1:d WHERE dtvid = "
                                                "%2:d;"),
                                 {SqlStringLiteral(v->title), v->number, v->dtvid});
    dm.ExecuteSQL(script.join(QStringLiteral("\r\n")));
    // Inserts run one by one, outside the joined script, because each has to return its new key.
    // Storing it in the row makes the next save update the variant instead of inserting it twice.
    for (const auto &v : m_variants) {
        if (v->dtvid != 0)
            continue;
        QVariant key;
        dm.GetValueFromSQL(key, xp::format(QStringLiteral("INSERT INTO diagnostic_test_variants (dtid, title, number) VALUES "
                                                          "(%0:d, %1:s, %2:d) RETURNING dtvid"),
                                           {test, SqlStringLiteral(v->title), v->number}));
        v->dtvid = qint32(xp::varToInt64(key));
    }
    // Questions of variants that have just been inserted still carry the old dtvid; this brings
    // them in step with the variant they point to.
    for (const auto &q : m_questions)
        if (q->variant)
            q->dtvid = q->variant->dtvid;
}

// Works like SaveVariants, one level down. The variant keys are collected after SaveVariants has
// filled them in, so variants added in this save are covered as well.
void TxpDiagnosticTestsEditForm::SaveQuestions()
{
    TxpDataModule &dm = dataModule();
    const QString questionKeys = diagSavedKeys(m_questions, &DiagnosticQuestionRow::dtqid);
    const QString variantKeys = diagSavedKeys(m_variants, &DiagnosticVariantRow::dtvid);
    QStringList script;
    // With stored questions 31, 32 and 33 and 32 removed on the form, the list is "0,31,33" and
    // only 32 is deleted. The limit to this test's variants keeps the NOT IN from reaching
    // questions of other tests.
    script << xp::format(QStringLiteral("DELETE FROM diagnostic_test_questions WHERE dtvid IN (%0:s) AND dtqid NOT IN (%1:s);"),
                         {variantKeys, questionKeys});
    // The variant isn't written here, because the form's operations change a question's number or
    // content but don't move it to another variant.
    for (const auto &q : m_questions)
        if (q->dtqid > 0)
            script << xp::format(QStringLiteral("UPDATE diagnostic_test_questions SET eqid = %0:d, number = %1:d WHERE dtqid = "
                                                "%2:d;"),
                                 {q->eqid, q->number, q->dtqid});
    dm.ExecuteSQL(script.join(QStringLiteral("\r\n")));
    for (const auto &q : m_questions) {
        if (q->dtqid != 0)
            continue;
        QVariant key;
        dm.GetValueFromSQL(key, xp::format(QStringLiteral("INSERT INTO diagnostic_test_questions (dtvid, eqid, number) VALUES "
                                                          "(%0:d, %1:d, %2:d) RETURNING dtqid"),
                                           {q->variant ? q->variant->dtvid : q->dtvid, q->eqid, q->number}));
        // The key makes the row count as stored from now on; if a later step fails, SaveData sets
        // it back to 0.
        q->dtqid = qint32(xp::varToInt64(key));
    }
}
