// The place of the practice among the disciplines of the curriculum (what it
// needs, what it prepares for) and its evaluation fund (the forms of interim
// attestation, the questions and the practical tasks).
#include "xpcurriculumpracticeeditformunit.h"

#include "Format.h"
#include "VarUtils.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextCursor>
#include <QVBoxLayout>

#include <functional>

namespace {

// Runs two pages of the practice form: the disciplines linked to the practice, and its attestation
// questions and tasks. A Load method fills a grid's node data from a query, the handlers change
// that data in memory, and a Save method writes it back. Required disciplines share one memo,
// whose text moves into the node data when the row or the focus changes. Questions and tasks run
// through the same code, steered by a small record of names, with the grid's Tag property marking
// unsaved changes. The build methods must run before the rest.
QPushButton *practiceFundButton(const char *Name, const QString &Caption, QWidget *Parent)
{
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

// The requirement memo: leaving it stores its text in the focused row.
using TPracticeRequirementMemo = xp::work_programmes::TExitMemo;

// The names that differ between questions and tasks, so that one set of methods serves both.
// Table, Number and Text go into the SQL as identifiers; Caption is handed to AskAttestationItem.
// The captions are Cyrillic and need fromUtf8, while the identifiers are plain Latin.
struct TPracticeFundTable
{
    const char *Caption;
    const char *Table;
    const char *Number;
    const char *Text;
};
const TPracticeFundTable PracticeQuestionsTable{"Вопросы к экзамену (зачёту)", "curriculum_practice_attestation_questions", "qnumber",
                                                "qtext"};
const TPracticeFundTable PracticeTasksTable{"Практические к экзамену (зачёту)", "curriculum_practice_attestation_tasks", "tnumber",
                                            "ttext"};

// Takes two values in this order: the keys to leave out, then the curriculum. The key list must
// not be empty, since NOT IN () is no valid SQL; the callers start it with 0. Both discipline
// grids use this query, and each passes the keys of its own rows.
const char *const PracticeDisciplinePickerSQL =
    "SELECT crs.cid,mc.name as \"Дисциплина\", concat_ws(' ',crs.title,concat('(', crs.course_index,')')) as \"РПД\" FROM courses crs "
    "LEFT JOIN meta_course mc ON mc.id=crs.meta_course WHERE crs.cid NOT IN (%s) AND crs.cid IN (SELECT cid FROM curriculum_detail cd "
    "WHERE idcurriculum=%d) ORDER BY 2,3";

} // namespace

// --- building

void TxpCurriculumPracticeEditForm::buildStructPage()
{
    auto *v = new QVBoxLayout(StructPage);
    v->addWidget(new QLabel(QStringLiteral("Виды профессиональной деятельности"), StructPage));
    // This memo is bound to a column of the practice record through DataSource, unlike the two
    // grids below, which are filled and saved by queries of their own.
    cxDBMemo2 = xp::record_form::DBMemo(StructPage, DataSource, "cxDBMemo2", "be_able");
    v->addWidget(cxDBMemo2, 1);
    v->addWidget(new QLabel(QStringLiteral("Для эффективного прохождения практики обучающиеся должны изучить:"), StructPage));
    auto *split = new QSplitter(Qt::Horizontal, StructPage);
    ReqGrid = new TVirtualStringTree(split);
    ReqGrid->setObjectName(QStringLiteral("ReqGrid"));
    ReqGrid->setColumnCount(2);
    ReqGrid->setHeaderLabels({QStringLiteral("Индекс"), QStringLiteral("Дисциплина")});
    ReqGrid->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        if (const TPracticeRequirementNodeData *d = RequirementData(Node))
            Text = Column == 0 ? d->Code : d->Title;
    };
    // Nothing is edited in the cells: rows come from the picker and the text is written in the
    // memo beside the grid.
    ReqGrid->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex, bool &Allowed) { Allowed = false; };
    // The order matters. The memo still shows the text of the row being left, so that is stored
    // first and then replaced by the text of the new row; the other way round the left row would
    // receive the new row's text.
    connect(ReqGrid, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *Current, QTreeWidgetItem *Previous) {
        ReqGridFocusChanging(Previous);
        ReqGridFocusChanged(Current);
    });
    auto *memoSide = new QWidget(split);
    auto *mv = new QVBoxLayout(memoSide);
    mv->setContentsMargins(0, 0, 0, 0);
    // The memo also stores its text on losing the focus, since going from it to a button changes
    // no row.
    mDisciplineText = new TPracticeRequirementMemo(memoSide, [this] { mDisciplineTextExit(); });
    mDisciplineText->setObjectName(QStringLiteral("mDisciplineText"));
    mv->addWidget(mDisciplineText, 1);
    auto *mb = new QHBoxLayout;
    AddReqTheme = practiceFundButton("AddReqTheme", QStringLiteral("Раздел/тема "), memoSide);
    AddReqCompetence = practiceFundButton("AddReqCompetence", QStringLiteral("Компетенции"), memoSide);
    mb->addWidget(AddReqTheme);
    mb->addWidget(AddReqCompetence);
    mb->addStretch(1);
    mv->addLayout(mb);
    split->addWidget(ReqGrid);
    split->addWidget(memoSide);
    v->addWidget(split, 2);
    // Lays the buttons in a line, kept to the left by the stretch at the end.
    auto buttons = [&](std::initializer_list<QPushButton *> List) {
        auto *h = new QHBoxLayout;
        for (QPushButton *b : List)
            h->addWidget(b);
        h->addStretch(1);
        v->addLayout(h);
    };
    AddReq = practiceFundButton("AddReq", QStringLiteral("Добавить дисциплину"), StructPage);
    RemoveReq = practiceFundButton("RemoveReq", QStringLiteral("Удалить"), StructPage);
    buttons({AddReq, RemoveReq});
    v->addWidget(new QLabel(QStringLiteral("Эффективное прохождение практики является основой для изучения таких дисциплин как:"), StructPage));
    NextCourseGrid = new TVirtualStringTree(StructPage);
    NextCourseGrid->setObjectName(QStringLiteral("NextCourseGrid"));
    NextCourseGrid->setColumnCount(1);
    NextCourseGrid->setHeaderLabels({QStringLiteral("Название")});
    NextCourseGrid->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex, QString &Text) {
        if (const TNextCourseNodeData *d = NextCourseData(Node))
            Text = d->Text;
    };
    NextCourseGrid->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex, bool &Allowed) { Allowed = false; };
    v->addWidget(NextCourseGrid, 1);
    AddNextCourse = practiceFundButton("AddNextCourse", QStringLiteral("Добавить дисциплину"), StructPage);
    RemoveNextCourse = practiceFundButton("RemoveNextCourse", QStringLiteral("Удалить"), StructPage);
    buttons({AddNextCourse, RemoveNextCourse});
    // Ties each button to its method and to the name passed to Guard, so a new button on this page
    // needs one more line here.
    const struct
    {
        QPushButton *Button;
        void (TxpCurriculumPracticeEditForm::*Handler)();
        const char *Name;
    } handlers[] = {{AddReq, &TxpCurriculumPracticeEditForm::AddReqClick, "AddReqClick"},
                    {RemoveReq, &TxpCurriculumPracticeEditForm::RemoveReqClick, "RemoveReqClick"},
                    {AddReqCompetence, &TxpCurriculumPracticeEditForm::AddReqCompetenceClick, "AddReqCompetenceClick"},
                    {AddReqTheme, &TxpCurriculumPracticeEditForm::AddReqThemeClick, "AddReqThemeClick"},
                    {AddNextCourse, &TxpCurriculumPracticeEditForm::AddNextCourseClick, "AddNextCourseClick"},
                    {RemoveNextCourse, &TxpCurriculumPracticeEditForm::RemoveNextCourseClick, "RemoveNextCourseClick"}};
    // h is captured by value: the array and the loop variable are gone by the time a button is
    // clicked.
    for (const auto &h : handlers)
        connect(h.Button, &QPushButton::clicked, this,
                [this, h] { Guard(QString::fromLatin1(h.Name), [this, h] { (this->*h.Handler)(); }); });
}

void TxpCurriculumPracticeEditForm::buildAttestationPage()
{
    auto *v = new QVBoxLayout(tsAttestation);
    v->addWidget(new QLabel(QStringLiteral("Форма проведения промежуточной аттестации."), tsAttestation));
    roControlForm = new QPlainTextEdit(tsAttestation);
    roControlForm->setObjectName(QStringLiteral("roControlForm"));
    roControlForm->setReadOnly(true);
    roControlForm->setMaximumHeight(60);
    v->addWidget(roControlForm);
    v->addWidget(new QLabel(QStringLiteral("Критерии промежуточной аттестации"), tsAttestation));
    edtCertDesc = xp::record_form::DBMemo(tsAttestation, DataSource, "edtCertDesc", "cert_desc");
    v->addWidget(edtCertDesc, 1);
    v->addWidget(new QLabel(QStringLiteral("Перечень тем, вопросов, практических заданий, выносимых на промежуточную аттестацию:"), tsAttestation));
    // Builds one list with its five buttons. The grid and the buttons are passed as references to
    // pointers because the form's fields are filled from inside; the handlers are connected
    // further down, once both calls have set those fields.
    auto list = [&](TVirtualStringTree *&List, const char *Name, const QString &Caption, QPushButton *&Add, const char *AddName,
                    QPushButton *&Del, const char *DelName, QPushButton *&Up, const char *UpName, QPushButton *&Down, const char *DownName,
                    QPushButton *&Edit, const char *EditName) {
        v->addWidget(new QLabel(Caption, tsAttestation));
        List = new TVirtualStringTree(tsAttestation);
        List->setObjectName(QString::fromLatin1(Name));
        List->setColumnCount(2);
        List->header()->setVisible(false);
        List->setColumnWidth(0, 40);
        List->setWordWrap(true);
        List->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
            const TPracticeAttestationItemData *d = AttestationItem(Node);
            if (!d)
                return;
            // Column 0 shows the number. Column 1 shows the text and, when the item has a file,
            // the file name on a line below it.
            if (Column == 0)
                Text = QString::number(d->Number);
            else
                Text = d->FileName.isEmpty() ? d->Text : d->Text + QStringLiteral("\r\n") + d->FileName;
        };
        List->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex, bool &Allowed) { Allowed = false; };
        // The row height follows the text of column 1, where wrapped questions and the file name
        // take several lines, with 4 added as room.
        List->OnMeasureItem = [](TVirtualStringTree *Sender, QPainter *, PVirtualNode Node, int &Height) {
            Height = Sender->ComputeCellTextHeight(Node, 1) + 4;
        };
        v->addWidget(List, 1);
        auto *h = new QHBoxLayout;
        Add = practiceFundButton(AddName, QStringLiteral("Добавить"), tsAttestation);
        Del = practiceFundButton(DelName, QStringLiteral("Удалить"), tsAttestation);
        Up = practiceFundButton(UpName, QStringLiteral("Вверх"), tsAttestation);
        Up->setToolTip(QStringLiteral("Переместить вверх"));
        Down = practiceFundButton(DownName, QStringLiteral("Вниз"), tsAttestation);
        Down->setToolTip(QStringLiteral("Переместить вниз"));
        Edit = practiceFundButton(EditName, QStringLiteral("Изменить"), tsAttestation);
        for (QPushButton *b : {Add, Del, Up, Down, Edit})
            h->addWidget(b);
        h->addStretch(1);
        v->addLayout(h);
    };
    list(vtQuestions, "vtQuestions", QStringLiteral("Теоретические вопросы"), bAttestationQuestionAdd, "bAttestationQuestionAdd",
         bAttestationQuestionDelete, "bAttestationQuestionDelete", bAttestationQuestionUp, "bAttestationQuestionUp", bAttestationQuestionDown,
         "bAttestationQuestionDown", bAttestationQuestionEdit, "bAttestationQuestionEdit");
    list(vtTasks, "vtTasks", QStringLiteral("Практические задания"), bAttestationTaskAdd, "bAttestationTaskAdd", bAttestationTaskDelete,
         "bAttestationTaskDelete", bAttestationTaskUp, "bAttestationTaskUp", bAttestationTaskDown, "bAttestationTaskDown",
         bAttestationTaskEdit, "bAttestationTaskEdit");
    // bAttestationTasksAdd belongs to the question list, and bAttestationTaskAddClick to the
    // tasks. The names are close, so the grid passed inside the method tells which list it serves.
    const struct
    {
        QPushButton *Button;
        void (TxpCurriculumPracticeEditForm::*Handler)();
        const char *Name;
    } handlers[] = {{bAttestationQuestionAdd, &TxpCurriculumPracticeEditForm::bAttestationTasksAdd, "bAttestationTasksAdd"},
                    {bAttestationQuestionEdit, &TxpCurriculumPracticeEditForm::bAttestationQuestionEditClick, "bAttestationQuestionEditClick"},
                    {bAttestationQuestionDelete, &TxpCurriculumPracticeEditForm::bAttestationQuestionDeleteClick,
                     "bAttestationQuestionDeleteClick"},
                    {bAttestationQuestionUp, &TxpCurriculumPracticeEditForm::bAttestationQuestionUpClick, "bAttestationQuestionUpClick"},
                    {bAttestationQuestionDown, &TxpCurriculumPracticeEditForm::bAttestationQuestionDownClick, "bAttestationQuestionDownClick"},
                    {bAttestationTaskAdd, &TxpCurriculumPracticeEditForm::bAttestationTaskAddClick, "bAttestationTaskAddClick"},
                    {bAttestationTaskEdit, &TxpCurriculumPracticeEditForm::bAttestationTaskEditClick, "bAttestationTaskEditClick"},
                    {bAttestationTaskDelete, &TxpCurriculumPracticeEditForm::bAttestationTaskDeleteClick, "bAttestationTaskDeleteClick"},
                    {bAttestationTaskUp, &TxpCurriculumPracticeEditForm::bAttestationTaskUpClick, "bAttestationTaskUpClick"},
                    {bAttestationTaskDown, &TxpCurriculumPracticeEditForm::bAttestationTaskDownClick, "bAttestationTaskDownClick"}};
    for (const auto &h : handlers)
        connect(h.Button, &QPushButton::clicked, this,
                [this, h] { Guard(QString::fromLatin1(h.Name), [this, h] { (this->*h.Handler)(); }); });
}

// --- required disciplines

TPracticeRequirementNodeData *TxpCurriculumPracticeEditForm::RequirementData(QTreeWidgetItem *Node)
{
    // A null node gives null, so the focus handlers can pass on a missing row without a check
    // before the call.
    return Node ? TVirtualStringTree::GetNodeData<TPracticeRequirementNodeData>(Node) : nullptr;
}

void TxpCurriculumPracticeEditForm::LoadRequirements()
{
    // Emptying is no focus change of the user's: no text is copied.
    const QSignalBlocker quiet(ReqGrid);
    ReqGrid->BeginUpdate();
    ReqGrid->Clear();
    // Rows with both oid and req_oid null link whole disciplines. SaveRequirements deletes by the
    // same conditions, so it replaces what is read here and leaves links of single themes alone.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT r.id, crs.cid, crs.course_index, crs.title, r.descript FROM organization_requirements r JOIN "
                                  "courses crs ON crs.cid=r.req_cid WHERE r.mode=1 and r.cid=%d AND idcurriculum=%d AND r.oid IS NULL AND "
                                  "r.req_oid IS NULL ORDER BY crs.title, crs.course_index "),
                   {CourseId, CurriculumId}));
    for (; !q->Eof(); q->Next()) {
        TField *text = q->FieldByName(QStringLiteral("descript"));
        *RequirementData(ReqGrid->AddChild(nullptr)) = {q->FieldByName(QStringLiteral("cid"))->AsInteger(),
                                                        q->FieldByName(QStringLiteral("course_index"))->AsString(),
                                                        q->FieldByName(QStringLiteral("title"))->AsString(),
                                                        text->IsNull() ? QString() : text->AsString()};
    }
    ReqGrid->EndUpdate();
    // With the signals blocked no focus handler runs, so the memo and the two buttons are reset by
    // hand to match the missing choice.
    ReqGrid->setCurrentItem(nullptr);
    mDisciplineText->clear();
    AddReqTheme->setEnabled(false);
    AddReqCompetence->setEnabled(false);
}

// Adds the picked disciplines below the present rows with an empty text; SaveRequirements stores
// them later. An empty key list skips the query, as IN () would not parse, but the current row is
// dropped in either case.
void TxpCurriculumPracticeEditForm::AppendRequirements(const QString &Keys)
{
    const QString keys = xp::work_programmes::PickedKeyList(Keys);
    if (!keys.isEmpty()) {
        ReqGrid->BeginUpdate();
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT cid, course_index, title FROM courses WHERE cid IN (%s) ORDER BY course_index"), {keys}));
        for (; !q->Eof(); q->Next())
            *RequirementData(ReqGrid->AddChild(nullptr)) = {q->FieldByName(QStringLiteral("cid"))->AsInteger(),
                                                            q->FieldByName(QStringLiteral("course_index"))->AsString(),
                                                            q->FieldByName(QStringLiteral("title"))->AsString(), QString()};
        ReqGrid->EndUpdate();
    }
    // The signals are not blocked here: dropping the current row first stores the memo's text in
    // it and then empties the memo.
    ReqGrid->setCurrentItem(nullptr);
    UpdateRequirementButtons();
}

void TxpCurriculumPracticeEditForm::AddReqClick()
{
    // The disciplines already in the grid are left out of the picker: rows with cid 12 and 40 make
    // the list 0,12,40.
    QString listed = QStringLiteral("0");
    for (int i = 0; i < ReqGrid->topLevelItemCount(); ++i)
        listed += u',' + QString::number(RequirementData(ReqGrid->topLevelItem(i))->Cid);
    QString chosen;
    const bool ok = SelectValues(xp::format(QString::fromUtf8(PracticeDisciplinePickerSQL), {listed, CurriculumId}), QStringLiteral("courses"),
                                 QStringLiteral("cid"), this, QVariant(), chosen, QString(), QString(), false, true, 0, QString(), QString(),
                                 QString(), false, false);
    // A cancelled choice goes on with an empty list, so the current row and the buttons end in the
    // same state as after an accepted one.
    AppendRequirements(ok ? chosen : QString());
}

void TxpCurriculumPracticeEditForm::RemoveReqClick()
{
    if (QTreeWidgetItem *row = ReqGrid->FocusedNode()) {
        // The row goes: its text must not be copied into the next one.
        const QSignalBlocker quiet(ReqGrid);
        ReqGrid->DeleteNode(row);
        // The view may make a neighbour current after the delete. That choice is dropped, so the
        // emptied memo belongs to no row.
        ReqGrid->setCurrentItem(nullptr);
        mDisciplineText->clear();
    }
    UpdateRequirementButtons();
}

// Stores the memo's text in the row being left. Node is null when no row was current, and then
// there is nothing to store.
void TxpCurriculumPracticeEditForm::ReqGridFocusChanging(QTreeWidgetItem *Node)
{
    if (TPracticeRequirementNodeData *d = RequirementData(Node))
        d->Text = mDisciplineText->toPlainText();
}

// Shows the text of the new current row, or an empty memo when there is none, and brings the
// buttons in line.
void TxpCurriculumPracticeEditForm::ReqGridFocusChanged(QTreeWidgetItem *Node)
{
    const TPracticeRequirementNodeData *d = RequirementData(Node);
    mDisciplineText->setPlainText(d ? d->Text : QString());
    UpdateRequirementButtons();
}

// Copies the memo into the current row. Besides the focus leaving the memo, the two insert methods
// and SaveRequirements call it, because a text changed by code or still being typed has caused no
// change of row.
void TxpCurriculumPracticeEditForm::mDisciplineTextExit()
{
    if (TPracticeRequirementNodeData *d = RequirementData(ReqGrid->currentItem()))
        d->Text = mDisciplineText->toPlainText();
}

void TxpCurriculumPracticeEditForm::UpdateRequirementButtons()
{
    // Editing needs three things together: the form is not read-only, cbStatus stands at its first
    // entry, and a row is current. The memo takes the opposite as its read-only state, so no text
    // can be typed that would belong to no row.
    const bool e = !ReadOnly && cbStatus->currentIndex() == 0 && ReqGrid->currentItem();
    AddReqTheme->setEnabled(e);
    AddReqCompetence->setEnabled(e);
    mDisciplineText->setReadOnly(!e);
}

// Turns the picked competences and indicators into lines of the memo. Both kinds come in one key
// list: a key with the bit 268435456 (2 to the 28th) set is an indicator, one without it a
// competence. Indicator 15 arrives as 268435471, and the mask gives 15 back. AddReqCompetenceClick
// sets the same bit, so the two queries have to change together.
void TxpCurriculumPracticeEditForm::InsertCompetenceTexts(const QString &Keys)
{
    QString text;
    // WITH ORDINALITY numbers the keys as they stand in the list, so the lines keep that order.
    // concat_ws leaves out null parts, and a label joined to a null is null itself, so a
    // competence without a text for one of the three parts loses that label too.
    dataModule().GetStringFromSQL(
        text, xp::format(QStringLiteral("SELECT string_agg(line, E'\\n' ORDER BY ord) FROM (SELECT k.ord, concat_ws(', ', "
                                        "coalesce(c.compet_code, i.code), 'знать: ' || coalesce(c.know, i.know), 'уметь: ' || "
                                        "coalesce(c.be_able, i.be_able), 'владеть: ' || coalesce(c.have, i.have)) AS line FROM "
                                        "unnest(STRING_TO_ARRAY(%s, ',')::integer[]) WITH ORDINALITY AS k(id, ord) LEFT JOIN competence_codes "
                                        "c ON k.id & 268435456 = 0 AND c.compet_code_id = k.id LEFT JOIN competence_indicators i ON k.id & "
                                        "268435456 <> 0 AND i.id = k.id & ~268435456) t"),
                         {SqlStringLiteral(xp::work_programmes::PickedKeyList(Keys))}));
    // When nothing was found, the memo and its selection stay as they are.
    if (text.isEmpty())
        return;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QTextCursor cursor = mDisciplineText->textCursor();
    // The new lines should start on a line of their own, so a break goes in front when the text
    // before them does not end with one. With one character or none before the insertion no break
    // is added.
    const QString before = mDisciplineText->toPlainText().left(cursor.selectionStart());
    if (before.size() > 1 && !before.endsWith(u'\n'))
        text.prepend(QStringLiteral("\r\n"));
    // Inserting replaces the selected text, which is why the text before it was taken up to the
    // start of the selection.
    cursor.insertText(text);
    mDisciplineText->setTextCursor(cursor);
    // A change made by code does not wait for the memo to lose the focus: the row gets the new
    // text at once.
    mDisciplineTextExit();
}

// Inserts the picked themes at the cursor, or over the selection, as one run of text such as "1.2.
// Title, 1.3. Title". A theme with a null index or title makes a null string, which STRING_AGG
// leaves out. An empty list ends here, before IN () could reach the database.
void TxpCurriculumPracticeEditForm::InsertThemeTexts(const QString &Keys)
{
    const QString keys = xp::work_programmes::PickedKeyList(Keys);
    if (keys.isEmpty())
        return;
    QString text;
    dataModule().GetStringFromSQL(
        text, xp::format(QStringLiteral("SELECT STRING_AGG(title_index || '. ' || title, ', ') FROM organizations WHERE oid IN (%0:s) "), {keys}));
    QTextCursor cursor = mDisciplineText->textCursor();
    cursor.insertText(text);
    mDisciplineText->setTextCursor(cursor);
    mDisciplineTextExit();
}

// Offers themes from two sources joined by UNION, which drops duplicates: course programmes and
// practices with status 2, both in the curriculum of this practice. A theme is taken only if its
// cid is that of the programme's own course. Titles are indented by two spaces per level, so level
// 2 gets four and a null level none.
void TxpCurriculumPracticeEditForm::AddReqThemeClick()
{
    if (!ReqGrid->currentItem())
        return;
    // The sections and themes used by the approved programmes of the
    // curriculum, in the order of their structures.
    const QString sql = xp::format(
        QStringLiteral("SELECT o.oid, repeat('  ', coalesce(o.level, 0)) || concat_ws('. ', o.title_index, o.title) AS \"Раздел/тема\" "
                       "FROM organizations o WHERE o.oid IN (SELECT ccd.oid FROM curriculum_course cc JOIN curriculum_detail cd ON "
                       "cd.id_curr_detail = ANY(cc.id_curr_detail || cc.id_curr_details) JOIN curriculum_course_details ccd ON "
                       "ccd.id_curriculum_course = cc.id_curriculum_course JOIN organizations t ON t.oid = ccd.oid AND t.cid = cd.cid JOIN "
                       "curriculum_practice p ON p.id_curriculum_practice = %0:d WHERE cc.status = 2 AND cd.idcurriculum = p.idcurriculum "
                       "UNION SELECT d.oid FROM curriculum_practice o2 JOIN curriculum_practice_details d ON d.id_curriculum_practice = "
                       "o2.id_curriculum_practice JOIN organizations t ON t.oid = d.oid AND t.cid = o2.cid JOIN curriculum_practice p ON "
                       "p.id_curriculum_practice = %0:d WHERE o2.status = 2 AND o2.idcurriculum = p.idcurriculum) ORDER BY o.cid, "
                       "o.title_index, o.oid"),
        {key()});
    QString chosen;
    const auto setup = [](TxpLookupForm *Picker) {
        // A click on a column title must not re-sort the rows.
        if (Picker && Picker->DataGrid)
            Picker->DataGrid->setSortingEnabled(false);
    };
    if (!SelectValueWithFilter(sql, QStringLiteral("organizations"), QStringLiteral("oid"), this, chosen, setup, setup, nullptr))
        return;
    InsertThemeTexts(chosen);
}

// Unites four selections: competences and indicators of the course programmes, then those of the
// other practices, all within this practice's curriculum; the practice itself is left out by the
// <> condition. Competences and indicators come from two tables whose ids may coincide, so an
// indicator's id gets the bit 268435456 to stay distinct in the single id column.
void TxpCurriculumPracticeEditForm::AddReqCompetenceClick()
{
    if (!ReqGrid->currentItem())
        return;
    QString chosen;
    // _row_type is 0 for a competence and 1 for an indicator, which PaintPickerRow reads for the
    // colouring. _sort is the competence code, followed for an indicator by its own code, so
    // indicators are sorted by the competence they belong to.
    const QString sql = xp::format(
        QStringLiteral("SELECT DISTINCT * FROM ( \r\n"
                       "SELECT 0 as _row_type, c.compet_code_id as id, c.compet_code as \"Код\", c.know as \"Знать\", c.be_able as "
                       "\"Уметь\", c.have as \"Владеть\", c.compet_code as _sort FROM curriculum_course cc JOIN curriculum_detail cd ON "
                       "cd.id_curr_detail = ANY(cc.id_curr_detail || cc.id_curr_details) JOIN curriculum_course_competences x ON "
                       "x.id_curriculum_course = cc.id_curriculum_course JOIN competence_codes c ON c.compet_code_id = x.compet_code_id "
                       "JOIN curriculum_practice p ON p.id_curriculum_practice = %0:d WHERE cd.idcurriculum = p.idcurriculum \r\n"
                       "UNION SELECT 1, ci.id | 268435456, ci.code, ci.know, ci.be_able, ci.have, concat(c.compet_code, ci.code) FROM "
                       "curriculum_course cc JOIN curriculum_detail cd ON cd.id_curr_detail = ANY(cc.id_curr_detail || cc.id_curr_details) "
                       "JOIN curriculum_course_indicators x ON x.id_curriculum_course = cc.id_curriculum_course JOIN competence_indicators ci "
                       "ON ci.id = x.indic_code_id JOIN competence_codes c ON c.compet_code_id = ci.compet_code_id JOIN curriculum_practice p "
                       "ON p.id_curriculum_practice = %0:d WHERE cd.idcurriculum = p.idcurriculum \r\n"
                       "UNION SELECT 0, c.compet_code_id, c.compet_code, c.know, c.be_able, c.have, c.compet_code FROM curriculum_practice "
                       "o JOIN curriculum_practice_competences x ON x.id_curriculum_practice = o.id_curriculum_practice JOIN competence_codes "
                       "c ON c.compet_code_id = x.compet_code_id JOIN curriculum_practice p ON p.id_curriculum_practice = %0:d WHERE "
                       "o.idcurriculum = p.idcurriculum AND o.id_curriculum_practice <> p.id_curriculum_practice \r\n"
                       "UNION SELECT 1, ci.id | 268435456, ci.code, ci.know, ci.be_able, ci.have, concat(c.compet_code, ci.code) FROM "
                       "curriculum_practice o JOIN curriculum_practice_indicators x ON x.id_curriculum_practice = o.id_curriculum_practice "
                       "JOIN competence_indicators ci ON ci.id = x.indic_code_id JOIN competence_codes c ON c.compet_code_id = "
                       "ci.compet_code_id JOIN curriculum_practice p ON p.id_curriculum_practice = %0:d WHERE o.idcurriculum = "
                       "p.idcurriculum AND o.id_curriculum_practice <> p.id_curriculum_practice) t ORDER BY _sort"),
        {key()});
    const auto setup = [this](TxpLookupForm *Picker) { SetupCompetencePicker(Picker); };
    if (!SelectValueWithFilter(sql, QString(), QStringLiteral("id"), this, chosen, setup, nullptr, nullptr))
        return;
    InsertCompetenceTexts(chosen);
}

// Switches off sorting by column, so the rows keep the _sort order with indicators grouped by
// competence, and hands the row background to PaintPickerRow. A picker without a grid is left
// unchanged.
void TxpCurriculumPracticeEditForm::SetupCompetencePicker(TxpLookupForm *Picker)
{
    if (!Picker || !Picker->DataGrid)
        return;
    Picker->setWindowTitle(QStringLiteral("Выбор значения"));
    Picker->DataGrid->setSortingEnabled(false);
    Picker->DataGrid->setOnGetCellParams(
        [this, Picker](TColumnEh *, int Record, QColor &Background) { PaintPickerRow(Picker, Record, Background); });
}

// Colours the competence rows so that they stand out among the indicators. Background is changed
// in place: a picker without data, a record outside the table, a missing _row_type column or a
// null in it leaves the colour that was given.
void TxpCurriculumPracticeEditForm::PaintPickerRow(TxpLookupForm *Picker, int Record, QColor &Background)
{
    xp::MemTable *t = Picker && Picker->DataSource() ? Picker->DataSource()->MemTable() : nullptr;
    if (!t || Record < 0 || Record >= t->recordCount())
        return;
    const int kind = t->indexOfField(u"_row_type");
    // $F0CAA6 of the original palette is blue-green-red: RGB A6CAF0.
    if (kind >= 0 && !t->value(Record, kind).isNull() && t->value(Record, kind).toInt() == 0)
        Background = QColor(0xA6, 0xCA, 0xF0);
}

void TxpCurriculumPracticeEditForm::SaveRequirements()
{
    // Saving may start while the cursor is still in the memo, so its text is taken into the
    // current row first.
    mDisciplineTextExit();
    // The node data holds no link id, so the stored links are not compared but deleted and written
    // again, all in one text. With an empty grid the delete stands alone and the practice ends
    // with no required disciplines.
    QString sql = xp::format(QStringLiteral("DELETE FROM organization_requirements WHERE mode=1 AND req_oid IS NULL AND oid IS NULL AND "
                                            "idcurriculum=%d AND cid=%d; "),
                             {CurriculumId, CourseId});
    for (int i = 0; i < ReqGrid->topLevelItemCount(); ++i) {
        const TPracticeRequirementNodeData *d = RequirementData(ReqGrid->topLevelItem(i));
        sql += xp::format(QStringLiteral("INSERT INTO organization_requirements (mode, idcurriculum, cid, req_cid, descript) VALUES (1, %d, "
                                         "%d, %d, %s); "),
                          {CurriculumId, CourseId, d->Cid, SqlStringLiteral(d->Text)});
    }
    dataModule().ExecuteSQL(sql);
}

// --- following disciplines

TNextCourseNodeData *TxpCurriculumPracticeEditForm::NextCourseData(QTreeWidgetItem *Node)
{
    // Null in, null out, as in RequirementData.
    return Node ? TVirtualStringTree::GetNodeData<TNextCourseNodeData>(Node) : nullptr;
}

void TxpCurriculumPracticeEditForm::LoadNextCourses()
{
    NextCourseGrid->BeginUpdate();
    NextCourseGrid->Clear();
    // The same table read from the other side: for the required disciplines the practice is cid,
    // here it is req_cid, and cid is the discipline that builds on it. The link's id is kept in
    // the node, so that SaveNextCourses can tell stored rows from new ones.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT r.id, crs.cid, concat_ws(' ',crs.title,crs.course_index) as course FROM organization_requirements "
                                  "r JOIN courses crs ON crs.cid=r.cid WHERE r.mode=1 and r.req_cid=%d AND idcurriculum=%d ORDER BY "
                                  "crs.title,crs.course_index"),
                   {CourseId, CurriculumId}));
    for (; !q->Eof(); q->Next())
        *NextCourseData(NextCourseGrid->AddChild(nullptr)) = {q->FieldByName(QStringLiteral("id"))->AsInteger(),
                                                              q->FieldByName(QStringLiteral("cid"))->AsInteger(),
                                                              q->FieldByName(QStringLiteral("course"))->AsString()};
    NextCourseGrid->EndUpdate();
}

// New rows get Id 0, the mark of a link that is not stored yet. They go below the present rows,
// and an empty choice leaves the grid as it is.
void TxpCurriculumPracticeEditForm::AppendNextCourses(const QString &Keys)
{
    const QString keys = xp::work_programmes::PickedKeyList(Keys);
    if (keys.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT crs.cid, concat_ws(' ', crs.course_index,crs.title) as course FROM courses crs WHERE crs.cid IN (%s) ORDER BY 2"),
        {keys}));
    for (; !q->Eof(); q->Next())
        *NextCourseData(NextCourseGrid->AddChild(nullptr)) = {0, q->FieldByName(QStringLiteral("cid"))->AsInteger(),
                                                              q->FieldByName(QStringLiteral("course"))->AsString()};
}

void TxpCurriculumPracticeEditForm::AddNextCourseClick()
{
    // Disciplines in the grid are left out of the picker, whether they are stored already or were
    // just added.
    QString listed = QStringLiteral("0");
    for (int i = 0; i < NextCourseGrid->topLevelItemCount(); ++i)
        listed += u',' + QString::number(NextCourseData(NextCourseGrid->topLevelItem(i))->Cid);
    QString chosen;
    if (!SelectValues(xp::format(QString::fromUtf8(PracticeDisciplinePickerSQL), {listed, CurriculumId}), QStringLiteral("courses"),
                      QStringLiteral("cid"), this, QVariant(), chosen, QString(), QString(), false, true, 0, QString(), QString(), QString(),
                      false, false))
        return;
    AppendNextCourses(chosen);
}

// Takes the row out of the grid only. The stored link goes later, when SaveNextCourses no longer
// lists its id among the kept ones.
void TxpCurriculumPracticeEditForm::RemoveNextCourseClick()
{
    if (PVirtualNode node = NextCourseGrid->FocusedNode())
        NextCourseGrid->DeleteNode(node);
}

// Unlike SaveRequirements, this leaves the stored links in place and writes the differences. Ids 7
// and 9 in the grid make the kept list 0,7,9; links outside it are deleted, and rows with Id 0 are
// inserted. The leading 0 keeps the list valid when no stored link is left.
void TxpCurriculumPracticeEditForm::SaveNextCourses()
{
    QString kept = QStringLiteral("0");
    QString inserts;
    for (int i = 0; i < NextCourseGrid->topLevelItemCount(); ++i) {
        const TNextCourseNodeData *d = NextCourseData(NextCourseGrid->topLevelItem(i));
        if (d->Id != 0)
            kept += u',' + QString::number(d->Id);
        else
            inserts += xp::format(QStringLiteral("INSERT INTO organization_requirements(mode,idcurriculum,req_cid,cid) VALUES (1,%d,%d,%d); "),
                                  {CurriculumId, CourseId, d->Cid})
                       + QStringLiteral("\r\n");
    }
    // The delete has to come before the inserts: the new links have ids that are not in the kept
    // list and would be removed at once.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM organization_requirements WHERE mode=1 and req_oid IS NULL and oid IS NULL "
                                                      "AND idcurriculum=%0:d AND req_cid=%1:d AND id NOT IN (%2:s); "),
                                       {CurriculumId, CourseId, kept}));
    if (!inserts.isEmpty())
        dataModule().ExecuteSQL(inserts);
}

// --- forms of interim attestation

void TxpCurriculumPracticeEditForm::LoadControlFormText()
{
    QString text;
    // Takes the discipline's first curriculum_detail row by id, unnests its four term arrays with
    // a kind from 1 to 4 and turns the kind into a label. A test in term 5 and an exam in term 6
    // give two lines, label first and then the term's name, joined by a comma and a line break.
    // Terms are sorted by number, and labels within a term by name.
    dataModule().GetStringFromSQL(
        text, xp::format(QStringLiteral("SELECT string_agg(concat_ws(' - ', et.cert_type, tl.name), E', \\n' ORDER BY StrToInt(tl.\"number\"), "
                                        "et.cert_type) FROM (SELECT * FROM curriculum_detail WHERE idcurriculum=%0:d AND cid=%1:d ORDER BY "
                                        "id_curr_detail LIMIT 1) cd CROSS JOIN LATERAL (SELECT 3 AS kind, unnest(cd.fin_exam) AS tlid UNION ALL "
                                        "SELECT 1, unnest(cd.fin_test) UNION ALL SELECT 2, unnest(cd.fin_test_with_grade) UNION ALL SELECT 4, "
                                        "unnest(cd.fin_test_work)) k JOIN termslist tl ON tl.tlid = k.tlid CROSS JOIN LATERAL (SELECT CASE "
                                        "k.kind WHEN 1 THEN 'Зачет' WHEN 2 THEN 'Зачет с оценкой' WHEN 3 THEN 'Экзамен' ELSE 'Курсовая работа' "
                                        "END AS cert_type) et"),
                         {CurriculumId, CourseId}));
    roControlForm->setPlainText(text);
}

// --- questions and tasks

TPracticeAttestationItemData *TxpCurriculumPracticeEditForm::AttestationItem(QTreeWidgetItem *Node)
{
    // Null in, null out; the callers that already hold a row of the list use the result without a
    // check.
    return Node ? TVirtualStringTree::GetNodeData<TPracticeAttestationItemData>(Node) : nullptr;
}

// Fills either list. The grid passed decides the table and its column names, and a grid other than
// vtQuestions is taken as the tasks.
void TxpCurriculumPracticeEditForm::loadAttestationList(TVirtualStringTree *List)
{
    const TPracticeFundTable &t = List == vtQuestions ? PracticeQuestionsTable : PracticeTasksTable;
    List->BeginUpdate();
    List->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT * FROM %s WHERE id_curriculum_practice = %d ORDER BY %s; "),
                   {QString::fromLatin1(t.Table), key(), QString::fromLatin1(t.Number)}));
    for (; !q->Eof(); q->Next()) {
        TField *text = q->FieldByName(QString::fromLatin1(t.Text));
        TField *file = q->FieldByName(QStringLiteral("file_name"));
        *AttestationItem(List->AddChild(nullptr)) = {q->FieldByName(QString::fromLatin1(t.Number))->AsInteger(),
                                                     text->IsNull() ? QString() : text->AsString(),
                                                     file->IsNull() ? QString() : file->AsString()};
    }
    List->EndUpdate();
    // Tag 0 says the grid equals the stored list. The edit methods set it to 1, and
    // saveAttestationList writes nothing unless it finds 1.
    List->setProperty("Tag", 0);
}

void TxpCurriculumPracticeEditForm::LoadAttestationQuestions()
{
    loadAttestationList(vtQuestions);
}

void TxpCurriculumPracticeEditForm::LoadAttestationTasks()
{
    loadAttestationList(vtTasks);
}

// Sets the numbers to 1, 2, 3 and so on by position, since they are both shown and saved. Tag is
// not touched, so renumbering alone does not mark the list as changed.
void TxpCurriculumPracticeEditForm::renumberAttestationList(TVirtualStringTree *List)
{
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        AttestationItem(List->topLevelItem(i))->Number = i + 1;
    List->viewport()->update();
}

void TxpCurriculumPracticeEditForm::RenumberAttestationQuestions()
{
    renumberAttestationList(vtQuestions);
}

void TxpCurriculumPracticeEditForm::RenumberAttestationTasks()
{
    renumberAttestationList(vtTasks);
}

// Replaces the stored list as a whole, and only if it was changed. The number column is written
// from the node data and is what the load sorts by, so the rows have to be renumbered before this
// runs.
void TxpCurriculumPracticeEditForm::saveAttestationList(TVirtualStringTree *List)
{
    if (List->property("Tag").toInt() != 1)
        return;
    const TPracticeFundTable &t = List == vtQuestions ? PracticeQuestionsTable : PracticeTasksTable;
    // One transaction: a failing insert keeps the stored list and the mark.
    QStringList statements{xp::format(QStringLiteral("DELETE FROM %s WHERE id_curriculum_practice = %d; "),
                                      {QString::fromLatin1(t.Table), key()})};
    // The delete already leads the batch, so a grid that was emptied is stored as no rows.
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        const TPracticeAttestationItemData *d = AttestationItem(List->topLevelItem(i));
        statements << xp::format(QStringLiteral("INSERT INTO %s (id_curriculum_practice, %s, %s, file_name) VALUES (%d, %d, %s, %s); "),
                                 {QString::fromLatin1(t.Table), QString::fromLatin1(t.Number), QString::fromLatin1(t.Text), key(), d->Number,
                                  SqlStringLiteral(d->Text), SqlStringLiteral(d->FileName)});
    }
    TxpTransaction::RunBatch(dataModule(), statements);
    List->setProperty("Tag", 0);
}

void TxpCurriculumPracticeEditForm::SaveAttestationQuestions()
{
    saveAttestationList(vtQuestions);
}

void TxpCurriculumPracticeEditForm::SaveAttestationTasks()
{
    saveAttestationList(vtTasks);
}

// Adds an item or changes the focused one through the same dialog. Adding needs no focused row and
// starts from empty values; changing without a focused row does nothing.
void TxpCurriculumPracticeEditForm::editAttestationItem(TVirtualStringTree *List, bool Add)
{
    PVirtualNode focused = Add ? nullptr : List->FocusedNode();
    if (!Add && !focused)
        return;
    const TPracticeFundTable &t = List == vtQuestions ? PracticeQuestionsTable : PracticeTasksTable;
    QString text, file;
    if (focused) {
        text = AttestationItem(focused)->Text;
        file = AttestationItem(focused)->FileName;
    }
    // The dialog works on local copies, so a cancelled one leaves the node data and Tag as they
    // were.
    if (!AskAttestationItem(QString::fromUtf8(t.Caption), CourseFiles, text, file))
        return;
    if (Add) {
        List->BeginUpdate();
        *AttestationItem(List->AddChild(nullptr)) = {List->topLevelItemCount(), text, file};
        List->EndUpdate();
        // The number set on adding is provisional, as the count is read before the new row exists:
        // with three rows it is 3, and the renumbering makes it 4.
        renumberAttestationList(List);
    } else {
        AttestationItem(focused)->Text = text;
        AttestationItem(focused)->FileName = file;
        List->viewport()->update();
    }
    List->setProperty("Tag", 1);
}

// Removes the focused item without asking and closes the gap in the numbers: after deleting 2 from
// 1, 2, 3 the remaining rows read 1 and 2. The stored list changes when it is saved.
void TxpCurriculumPracticeEditForm::deleteAttestationItem(TVirtualStringTree *List)
{
    PVirtualNode focused = List->FocusedNode();
    if (!focused)
        return;
    List->DeleteNode(focused);
    renumberAttestationList(List);
    List->setProperty("Tag", 1);
}

// Swaps the focused item with its neighbour. At the first or last place nothing moves and Tag
// keeps its value; the renumbering at the end then sets the same numbers again.
void TxpCurriculumPracticeEditForm::moveAttestationItem(TVirtualStringTree *List, bool Up)
{
    if (PVirtualNode focused = List->FocusedNode()) {
        const int index = List->indexOfTopLevelItem(focused);
        const int other = Up ? index - 1 : index + 1;
        if (other >= 0 && other < List->topLevelItemCount()) {
            List->MoveTo(focused, List->topLevelItem(other), Up ? TVTNodeAttachMode::amInsertBefore : TVTNodeAttachMode::amInsertAfter);
            // The focus is put back on the moved row, so repeated clicks carry the same item
            // further.
            List->SetFocusedNode(focused);
            List->setProperty("Tag", 1);
        }
    }
    renumberAttestationList(List);
}

// Adds a theoretical question, whatever the name suggests: the grid passed is vtQuestions.
void TxpCurriculumPracticeEditForm::bAttestationTasksAdd()
{
    editAttestationItem(vtQuestions, true);
}

void TxpCurriculumPracticeEditForm::bAttestationQuestionEditClick()
{
    editAttestationItem(vtQuestions, false);
}

void TxpCurriculumPracticeEditForm::bAttestationQuestionDeleteClick()
{
    deleteAttestationItem(vtQuestions);
}

void TxpCurriculumPracticeEditForm::bAttestationQuestionUpClick()
{
    moveAttestationItem(vtQuestions, true);
}

void TxpCurriculumPracticeEditForm::bAttestationQuestionDownClick()
{
    moveAttestationItem(vtQuestions, false);
}

void TxpCurriculumPracticeEditForm::bAttestationTaskAddClick()
{
    editAttestationItem(vtTasks, true);
}

void TxpCurriculumPracticeEditForm::bAttestationTaskEditClick()
{
    editAttestationItem(vtTasks, false);
}

void TxpCurriculumPracticeEditForm::bAttestationTaskDeleteClick()
{
    deleteAttestationItem(vtTasks);
}

void TxpCurriculumPracticeEditForm::bAttestationTaskUpClick()
{
    moveAttestationItem(vtTasks, true);
}

void TxpCurriculumPracticeEditForm::bAttestationTaskDownClick()
{
    moveAttestationItem(vtTasks, false);
}

// Tells whether a file may be deleted, that is, whether no stored question or task of this
// practice names it. The first table with a match shows the message and ends the check, so a file
// used in both is reported once. btnDeleteFileClick relies on the false result to stop the whole
// delete.
bool TxpCurriculumPracticeEditForm::AttestationFileFree(const QString &FileName)
{
    for (const char *table : {"curriculum_practice_attestation_questions", "curriculum_practice_attestation_tasks"}) {
        QVariant count;
        // The file name is added behind the formatted text, so a percent sign in it is not read as
        // a placeholder.
        dataModule().GetValueFromSQLDef(count,
                                        xp::format(QStringLiteral("SELECT COUNT(file_name) FROM %s WHERE id_curriculum_practice = %d AND "
                                                                  "file_name = "),
                                                   {QString::fromLatin1(table), key()})
                                            + SqlStringLiteral(FileName),
                                        0);
        if (xp::varToInt64(count) != 0) {
            ShowInformation(QStringLiteral("Невозможно удалить файл, так как он используется в промежуточной аттестации"));
            return false;
        }
    }
    return true;
}
