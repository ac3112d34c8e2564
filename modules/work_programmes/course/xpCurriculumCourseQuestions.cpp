// The current-control questions of a work programme: questions of the
// discipline's bank linked to the programme, each with the programme's
// learning results it checks. The grid is rebuilt from the database merged
// with the changes not yet written, which the tab's save writes at once.
#include "xpCurriculumCourseEditFormUnit.h"

#include "Format.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"

#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

// The grid's columns, found by name when the grid is loaded.
const char *const QuestionColumnNames[TxpCurriculumCourseEditForm::QuestionColumnCount] = {
    "QuestionsCCEQIDCol",     "QuestionsNameCol",          "QuestionsResultsCol",
    "QuestionsCodeCol",       "QuestionsResultTypeCol",    "QuestionsResultIDCol",
    "QuestionsResultTypeIntCol", "QuestionsCompetCodeIDCol", "QuestionsIndicCodeIDCol",
};

// The type numbers 0 to 3 are the ones AddQuestionResults gives its candidates, and both places
// spell the names the same, so stored and unsaved rows read alike in the grid. There is no ELSE: a
// question without results has a null type and gets a null name, which questionText turns into
// empty text.
const char *const QuestionResultTypeName =
    "CASE ccqr.result_type WHEN 0 THEN 'Знать' WHEN 1 THEN 'Уметь' WHEN 2 THEN 'Владеть' WHEN 3 THEN 'Иметь практический опыт' END";
// The result's text: the programme's competence row, else its indicator
// row; practical experience from the directory's competence.
const char *const QuestionResultColumns =
    "%0:s AS result_type_name, COALESCE(cc.compet_code, ci.code) AS comp_code, \r\n"
    "CASE ccqr.result_type WHEN 0 THEN CASE WHEN ccqr.compet_code_id IS NOT NULL THEN ccc.know ELSE cci.know END \r\n"
    "  WHEN 1 THEN CASE WHEN ccqr.compet_code_id IS NOT NULL THEN ccc.be_able ELSE cci.be_able END \r\n"
    "  WHEN 2 THEN CASE WHEN ccqr.compet_code_id IS NOT NULL THEN ccc.have ELSE cci.have END \r\n"
    "  WHEN 3 THEN cc.experience END AS results, \r\n"
    "COALESCE(ccqr.result_type, -1) AS result_type_int, COALESCE(ccqr.compet_code_id, 0) AS compet_row, \r\n"
    "COALESCE(ccqr.indic_code_id, 0) AS indic_row \r\n";
// ccqr.compet_code_id holds the id of the programme's own competence row (ccc.id), not of the
// directory entry; the directory code is reached one join further. Indicators follow the same
// pattern. The joins are all LEFT because a result fills one of the two keys, and inner joins
// would drop the result for lack of the other.
const char *const QuestionResultJoins =
    "LEFT JOIN curriculum_course_competences ccc ON ccc.id = ccqr.compet_code_id \r\n"
    "LEFT JOIN competence_codes cc ON cc.compet_code_id = ccc.compet_code_id \r\n"
    "LEFT JOIN curriculum_course_indicators cci ON cci.id = ccqr.indic_code_id \r\n"
    "LEFT JOIN competence_indicators ci ON ci.id = cci.indic_code_id \r\n";
// A question with no results still gives one row, with result_id 0 and result_type_int -1, so it
// stays visible in the grid. Sorting by cceq.id after the name keeps the rows of one link together
// even when two questions share a name; LoadEnrollQuestions depends on that to detect where a
// question begins.
const char *const StoredQuestionsSQL =
    "SELECT cceq.id AS cceq_id, COALESCE(ccqr.id, 0) AS result_id, eq.q_name, %0:s"
    "FROM curriculum_course_enroll_questions cceq \r\n"
    "JOIN enroll_questions eq ON eq.id = cceq.id_question \r\n"
    "LEFT JOIN curriculum_course_question_results ccqr ON ccqr.id_cc_question = cceq.id \r\n"
    "%1:s"
    "WHERE cceq.id_curriculum_course = %2:d \r\n"
    "ORDER BY eq.q_name, cceq.id, ccqr.result_type, COALESCE(cc.compet_code, ci.code);";
// The results of a single link, in the order StoredQuestionsSQL uses within a question, so a
// question's rows keep their places when its stored rows are replaced by a pending list.
const char *const StoredResultsSQL =
    "SELECT ccqr.result_type, %0:s"
    "FROM curriculum_course_question_results ccqr \r\n"
    "%1:s"
    "WHERE ccqr.id_cc_question = %2:d \r\n"
    "ORDER BY ccqr.result_type, COALESCE(cc.compet_code, ci.code)";

// The second condition leaves out questions whose link is already in the database. Additions not
// yet written are unknown to the database, so the caller excludes them through the filter put in
// at %2:s, which may be empty.
const char *const QuestionPickSQL =
    "SELECT eq.id, eq.q_name AS \"Вопрос\" FROM enroll_questions eq \r\n"
    "WHERE eq.cid = %0:d \r\n"
    "  AND eq.id NOT IN (SELECT cceq.id_question FROM curriculum_course_enroll_questions cceq WHERE cceq.id_curriculum_course = %1:d \r\n"
    "  ) \r\n"
    "%2:s"
    "ORDER BY eq.q_name;";
// Reads back the texts of the picked ids. The order by name also decides the order in which the
// additions are queued and receive their temporary keys.
const char *const QuestionReadSQL = "SELECT id, q_name FROM enroll_questions \r\nWHERE id IN (%s) \r\nORDER BY q_name";

// The programme's learning results that are not empty: result_type, the
// type's name, code_val, result_text and the row keys ccc_id / cci_id, 0 for
// none (a null key would make "NOT (... ccc_id = n ...)" unknown and hide
// the indicator rows from every question that has a competence result).
const char *const ResultCandidateSQL =
    "SELECT %1:d AS result_type, '%2:s'::varchar AS type_name, c.compet_code AS code_val, trim(%3:s) AS result_text, \r\n"
    "  ccc.id AS ccc_id, 0 AS cci_id \r\n"
    "FROM curriculum_course_competences ccc JOIN competence_codes c ON c.compet_code_id = ccc.compet_code_id \r\n"
    "WHERE ccc.id_curriculum_course = %0:d AND trim(coalesce(%3:s, '')) <> '' \r\n";
// The columns must keep the order and types of ResultCandidateSQL, since UNION ALL matches them by
// position. Here the competence key is the constant 0 and the indicator key is the real one.
const char *const IndicatorCandidateSQL =
    "SELECT %1:d AS result_type, '%2:s'::varchar AS type_name, i.code AS code_val, trim(%3:s) AS result_text, \r\n"
    "  0 AS ccc_id, cci.id AS cci_id \r\n"
    "FROM curriculum_course_indicators cci JOIN competence_indicators i ON i.id = cci.indic_code_id \r\n"
    "WHERE cci.id_curriculum_course = %0:d AND trim(coalesce(%3:s, '')) <> '' \r\n";
// Candidates come from two tables and have no common key, so the row number serves as the id the
// picker returns. It means something only against the same candidate text.
const char *const ResultPickSQL =
    "SELECT row_number() OVER (ORDER BY result_type, code_val) AS id, type_name AS \"Тип результата\", \r\n"
    "  code_val AS \"Код компетенции/индикатора\", result_text AS \"Результат обучения\" \r\n"
    "FROM (%s) t \r\n"
    "ORDER BY result_type, code_val";
// Turns the picked row numbers back into full candidates, keys included, by numbering them with
// the same ordering. It must get the very candidate query that was given to ResultPickSQL: another
// filter would shift the numbers and select other results.
const char *const ResultReadSQL =
    "SELECT * FROM (SELECT row_number() OVER (ORDER BY result_type, code_val) AS id, t.* FROM (%0:s) t) rn \r\n"
    "WHERE rn.id IN (%1:s) ORDER BY rn.id";

// A result names just one of its two keys when written. Readers turn the absent one into 0 and
// take a non-zero competence key as the sign of a competence result.
const char *const ResultInsertCompetenceSQL =
    "INSERT INTO curriculum_course_question_results (id_cc_question, result_type, compet_code_id) VALUES (%d, %d, %d);";
const char *const ResultInsertIndicatorSQL =
    "INSERT INTO curriculum_course_question_results (id_cc_question, result_type, indic_code_id) VALUES (%d, %d, %d);";

// Gives empty text for a null field, which is normal here: the LEFT JOINs leave the type name,
// code and text null for a question without results.
QString questionText(TqdmQuery &Q, const char *Field)
{
    TField *f = Q.FieldByName(QString::fromLatin1(Field));
    return f->IsNull() ? QString() : f->AsString();
}

} // namespace

// Builds the columns first, then lets the grid report that it is loaded, then connects the
// buttons. The column names must equal those in QuestionColumnNames, because the indexes used by
// the rest of the code are found by these names.
void TxpCurriculumCourseEditForm::setupQuestionsGrid()
{
    // The hidden columns carry the keys of each row: the link, the numeric result type and the
    // competence or indicator row. The delete handler identifies a result by them, not by the
    // visible text.
    const struct
    {
        const char *Name;
        const char *Caption;
        const char *Type;
        int Width;
        bool Visible;
    } columns[] = {
        {"QuestionsCCEQIDCol", "QuestionsCCEQIDCol", "Integer", 40, false},
        {"QuestionsNameCol", "Вопрос", "String", 300, true},
        {"QuestionsResultsCol", "Результаты обучения", "String", 300, true},
        {"QuestionsCodeCol", "Код компетенции/индикатора", "String", 120, true},
        {"QuestionsResultTypeCol", "Тип результата", "String", 120, true},
        {"QuestionsResultIDCol", "QuestionsResultIDCol", "Integer", 40, false},
        {"QuestionsResultTypeIntCol", "QuestionsResultTypeIntCol", "Integer", 40, false},
        {"QuestionsCompetCodeIDCol", "QuestionsCompetCodeIDCol", "Integer", 40, false},
        {"QuestionsIndicCodeIDCol", "QuestionsIndicCodeIDCol", "Integer", 40, false},
    };
    for (const auto &c : columns)
        xp::addTreeListColumn(QuestionsGrid, c.Name, QString::fromUtf8(c.Caption), c.Type, c.Width, c.Visible);
    // The handler is attached before loaded() is called and after the columns are added, since it
    // looks each of them up by name.
    QuestionsGrid->setOnLoaded([this](QObject *) { QuestionsGridLoaded(); });
    QuestionsGrid->loaded();
    // Each click runs its handler inside Guard under the handler's name. The lambda keeps only the
    // pointer Name, which stays valid after this method returns because the callers pass string
    // literals.
    const auto wire = [this](QPushButton *Button, const char *Name, void (TxpCurriculumCourseEditForm::*Handler)()) {
        connect(Button, &QPushButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    wire(btnQuestionsCreate, "btnQuestionsCreateClick", &TxpCurriculumCourseEditForm::btnQuestionsCreateClick);
    wire(btnQuestionsAdd, "btnQuestionsAddClick", &TxpCurriculumCourseEditForm::btnQuestionsAddClick);
    wire(btnQuestionsDel, "btnQuestionsDelClick", &TxpCurriculumCourseEditForm::btnQuestionsDelClick);
    wire(btnQuestionResultAdd, "btnQuestionResultAddClick", &TxpCurriculumCourseEditForm::btnQuestionResultAddClick);
    wire(btnQuestionResultDel, "btnQuestionResultDelClick", &TxpCurriculumCourseEditForm::btnQuestionResultDelClick);
    wire(btnQuestionsEdit, "btnQuestionsEditClick", &TxpCurriculumCourseEditForm::btnQuestionsEditClick);
}

// Caches the position of each column so that rows can be filled without a search by name. Slot c
// belongs to entry c of QuestionColumnNames, so that list and the column constants passed to qcol
// have to stay in the same order. A column that is not found gets -1.
void TxpCurriculumCourseEditForm::QuestionsGridLoaded()
{
    for (int c = 0; c < QuestionColumnCount; ++c) {
        TcxTreeListColumn *column = QuestionsGrid->ColumnByName(QString::fromLatin1(QuestionColumnNames[c]));
        QuestionColumns[size_t(c)] = column ? column->ItemIndex() : -1;
    }
}

// Called by the handlers after they change the pending lists. Editing a question's own text does
// not call it, as that text is stored by the question's form and not by this tab.
void TxpCurriculumCourseEditForm::markQuestionsChanged()
{
    if (QWidget *tab = FindParentTabSheet(QuestionsGrid))
        SetPageState(tab, 2);
}

// The sign of the key tells where the question lives: above zero it is the id of a stored link,
// below zero the temporary key of an addition not yet written. 0 is also the answer when no row is
// focused, so handlers test the focus first.
qint32 TxpCurriculumCourseEditForm::focusedQuestionKey() const
{
    TcxTreeListNode *node = QuestionsGrid->GetFocusedNode();
    return node ? qint32(xp::varToInt64(node->getValue(qcol(qCCEQIDCol)))) : 0;
}

// The name cells are made from pointers to the TQuestionInfo objects that QuestionInfos owns. The
// grid is emptied first so that no node is left with a cell whose object is gone.
void TxpCurriculumCourseEditForm::ClearQuestionInfos()
{
    QuestionsGrid->Clear();
    QuestionInfos.clear();
}

bool TxpCurriculumCourseEditForm::IsPendingEnrollDelete(qint32 Key) const
{
    return std::any_of(PendingEnrollDeletes.begin(), PendingEnrollDeletes.end(), [Key](const auto &d) { return d->LinkKey == Key; });
}

// The list keeps ownership. The returned pointer survives later additions to the list, because
// each entry is allocated separately, but not the removal of that entry. Null means the question's
// results have not been touched, which differs from an entry with an empty list: that one says the
// question is to have no results.
TPendingQuestion *TxpCurriculumCourseEditForm::FindPendingQuestion(qint32 Key) const
{
    for (const auto &q : PendingQuestions)
        if (q->Key == Key)
            return q.get();
    return nullptr;
}

// Returns the question's editable list of results, creating it on first use. The entry holds the
// complete list and not a set of differences, because saving replaces all stored results of the
// question with it.
TPendingQuestion *TxpCurriculumCourseEditForm::GetPendingQuestion(qint32 Key)
{
    if (TPendingQuestion *found = FindPendingQuestion(Key))
        return found;
    auto pending = std::make_unique<TPendingQuestion>();
    pending->Key = Key;
    // A stored question starts from its rows in the database; without this, adding one result
    // would make the save delete the others. A new addition has a key below zero and nothing
    // stored, so its list starts empty.
    if (Key > 0) {
        // The inner format runs first because QuestionResultColumns has a placeholder of its own
        // for the type name expression. The finished columns then go into the outer query.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QString::fromUtf8(StoredResultsSQL),
            {xp::format(QString::fromUtf8(QuestionResultColumns), {QString::fromUtf8(QuestionResultTypeName)}),
             QString::fromUtf8(QuestionResultJoins), Key}));
        for (; !q->Eof(); q->Next()) {
            auto item = std::make_unique<TPendingResultItem>();
            item->ResultType = q->FieldByName(QStringLiteral("result_type"))->AsInteger();
            item->CompetenceRow = q->FieldByName(QStringLiteral("compet_row"))->AsInteger();
            item->IndicatorRow = q->FieldByName(QStringLiteral("indic_row"))->AsInteger();
            item->TypeName = questionText(*q, "result_type_name");
            item->Code = questionText(*q, "comp_code");
            item->Text = questionText(*q, "results");
            pending->Items.push_back(std::move(item));
        }
    }
    PendingQuestions.push_back(std::move(pending));
    return PendingQuestions.back().get();
}

// Draws a question from its pending list, one row for each result. All its rows share one cell
// value made from Cell, so that object must live as long as the rows do.
void TxpCurriculumCourseEditForm::AddQuestionRows(qint32 Key, const TPendingQuestion *Pending, TQuestionInfo *Cell)
{
    QVariant cell;
    VarFromCellData(cell, Cell);
    const auto row = [&](const QString &TypeName, const QString &Code, const QString &Text, qint32 Type, qint32 Competence,
                         qint32 Indicator) {
        TcxTreeListNode *n = QuestionsGrid->Add();
        n->setValue(qcol(qCCEQIDCol), Key);
        // Rows drawn from memory carry no stored result id; the pending items do not keep one.
        n->setValue(qcol(qResultIDCol), 0);
        n->setValue(qcol(qNameCol), cell);
        n->setValue(qcol(qResultTypeCol), TypeName);
        n->setValue(qcol(qCodeCol), Code);
        n->setValue(qcol(qResultsCol), Text);
        n->setValue(qcol(qResultTypeIntCol), Type);
        n->setValue(qcol(qCompetCodeIDCol), Competence);
        n->setValue(qcol(qIndicCodeIDCol), Indicator);
    };
    // A question without results still needs a row, or it could be neither seen nor focused. Type
    // -1 marks the row as holding no result, the same value the stored query gives, and
    // btnQuestionResultDelClick checks for it.
    if (!Pending || Pending->Items.empty()) {
        row(QString(), QString(), QString(), -1, 0, 0);
        return;
    }
    for (const auto &i : Pending->Items)
        row(i->TypeName, i->Code, i->Text, i->ResultType, i->CompetenceRow, i->IndicatorRow);
}

// Rebuilds the grid from the stored links overlaid with the three pending lists: links awaiting
// deletion are left out, touched questions show their pending results, and additions follow at the
// end. It changes none of the pending lists, so the handlers can call it after every change.
void TxpCurriculumCourseEditForm::LoadEnrollQuestions()
{
    QuestionsGrid->BeginUpdate();
    ClearQuestionInfos();
    const qint32 key = qint32(xp::varToInt64(ID));
    // Without a programme id there are no links to read and the grid stays empty. This exit needs
    // its own EndUpdate to match the BeginUpdate above.
    if (key == 0) {
        QuestionsGrid->EndUpdate();
        return;
    }
    {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QString::fromUtf8(StoredQuestionsSQL),
            {xp::format(QString::fromUtf8(QuestionResultColumns), {QString::fromUtf8(QuestionResultTypeName)}),
             QString::fromUtf8(QuestionResultJoins), key}));
        // current and skip carry the state from row to row. Take rows of links 7, 7, 9 where 7 has
        // a pending list: the first row draws that whole list and sets skip, the second is passed
        // over, and the third starts link 9, which clears skip and is drawn from the query.
        qint32 current = 0;
        bool skip = false;
        QVariant cell;
        for (; !q->Eof(); q->Next()) {
            const qint32 link = q->FieldByName(QStringLiteral("cceq_id"))->AsInteger();
            if (link != current) {
                current = link;
                skip = IsPendingEnrollDelete(link);
                if (skip)
                    continue;
                // One info object is made for each question, not for each result, and the cell
                // built from it is reused for the following rows of the same link.
                QuestionInfos.push_back(std::make_unique<TQuestionInfo>(questionText(*q, "q_name")));
                VarFromCellData(cell, QuestionInfos.back().get());
                // A touched question shows its pending list instead of the stored rows.
                if (const TPendingQuestion *pending = FindPendingQuestion(link)) {
                    AddQuestionRows(link, pending, QuestionInfos.back().get());
                    skip = true;
                    continue;
                }
            }
            if (skip)
                continue;
            TcxTreeListNode *n = QuestionsGrid->Add();
            n->setValue(qcol(qCCEQIDCol), link);
            n->setValue(qcol(qResultIDCol), q->FieldByName(QStringLiteral("result_id"))->AsInteger());
            n->setValue(qcol(qNameCol), cell);
            n->setValue(qcol(qResultTypeCol), questionText(*q, "result_type_name"));
            n->setValue(qcol(qCodeCol), questionText(*q, "comp_code"));
            n->setValue(qcol(qResultsCol), questionText(*q, "results"));
            n->setValue(qcol(qResultTypeIntCol), q->FieldByName(QStringLiteral("result_type_int"))->AsInteger());
            n->setValue(qcol(qCompetCodeIDCol), q->FieldByName(QStringLiteral("compet_row"))->AsInteger());
            n->setValue(qcol(qIndicCodeIDCol), q->FieldByName(QStringLiteral("indic_row"))->AsInteger());
        }
    }
    // Additions have no stored rows, so their results can come only from a pending list filed
    // under the temporary key. If there is none, AddQuestionRows gets null and draws the single
    // row without a result.
    for (const auto &add : PendingEnrollAdds) {
        QuestionInfos.push_back(std::make_unique<TQuestionInfo>(add->Text));
        AddQuestionRows(add->TempKey, FindPendingQuestion(add->TempKey), QuestionInfos.back().get());
    }
    QuestionsGrid->EndUpdate();
    QuestionsGrid->ApplyBestFit();
    QuestionsGrid->UpdateView();
}

// Opens the question form for a new question of this discipline and queues its link to the
// programme. The question already exists in the bank once the form is accepted, as its text is
// read back from there; the link alone waits for the tab's save.
void TxpCurriculumCourseEditForm::btnQuestionsCreateClick()
{
    TxpEditFormRef form = CreateEditForm(QStringLiteral("enroll_questions"), QStringLiteral("id"), this, QString(), 0);
    if (!form) {
        if (xp::TModuleShell *shell = xp::moduleShell())
            shell->ModuleMissing(QStringLiteral("enroll_questions"));
        return;
    }
    form->ID = QVariant(qint32(0));
    form->setParam(QStringLiteral("cid"), CourseId);
    form->ShowModal();
    // The reference is tested again because the form may have gone while the modal loop ran.
    if (!form || !form->Accepted)
        return;
    const qint32 question = qint32(xp::varToInt64(form->ID));
    QString text;
    dataModule().GetStringFromSQL(text, QStringLiteral("SELECT q_name FROM enroll_questions WHERE id = ") + QString::number(question));
    // The counter is read and then lowered, so keys do not repeat: if it stands at -4, this
    // addition gets -4 and the next one -5. Keys below zero cannot be confused with link ids from
    // the database.
    PendingEnrollAdds.push_back(std::make_unique<TPendingEnrollAdd>(TPendingEnrollAdd{question, text, TempKeyCounter--}));
    markQuestionsChanged();
    LoadEnrollQuestions();
}

// Queues links to questions picked from the discipline's bank. With additions of questions 12 and
// 15 waiting, the filter becomes "AND eq.id NOT IN (12,15)", so they are not offered twice. With
// none waiting the whole filter is left out, because an empty IN list is not valid SQL.
void TxpCurriculumCourseEditForm::btnQuestionsAddClick()
{
    QString pendingKeys;
    for (const auto &add : PendingEnrollAdds)
        pendingKeys += (pendingKeys.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(add->QuestionKey);
    const QString pendingFilter = pendingKeys.isEmpty() ? QString() : QStringLiteral("  AND eq.id NOT IN (") + pendingKeys + QStringLiteral(") \r\n");
    const qint32 key = qint32(xp::varToInt64(ID));
    QString chosen;
    // An empty choice has to stop here as well as a cancelled one: the chosen ids go straight into
    // an IN list below.
    if (!SelectValues(xp::format(QString::fromUtf8(QuestionPickSQL), {CourseId, key, pendingFilter}), QStringLiteral("enroll_questions"),
                      QStringLiteral("id"), this, xp::varNull(), chosen, QString(), QStringLiteral("Выбрать вопросы"), false, true, 0,
                      QString(), QString(), QString(), false, false)
        || chosen.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(QuestionReadSQL), {chosen}));
    for (; !q->Eof(); q->Next())
        PendingEnrollAdds.push_back(std::make_unique<TPendingEnrollAdd>(
            TPendingEnrollAdd{q->FieldByName(QStringLiteral("id"))->AsInteger(), questionText(*q, "q_name"), TempKeyCounter--}));
    markQuestionsChanged();
    LoadEnrollQuestions();
}

// Removes the focused question from the programme. An unsaved addition is simply forgotten, as the
// database knows nothing of it; a stored link is put on the deletion list, once, and disappears
// from the grid on the reload.
void TxpCurriculumCourseEditForm::btnQuestionsDelClick()
{
    if (!QuestionsGrid->GetFocusedNode())
        return;
    const qint32 key = focusedQuestionKey();
    if (key < 0) {
        for (auto it = PendingEnrollAdds.rbegin(); it != PendingEnrollAdds.rend(); ++it)
            if ((*it)->TempKey == key) {
                // erase needs a forward iterator, and base() of a reverse iterator points one
                // element further on, hence the step with std::next. For the last of three entries
                // base() is the end, while next(it).base() is the third entry. The loop must stop
                // after this, since the erase makes it unusable.
                PendingEnrollAdds.erase(std::next(it).base());
                break;
            }
    } else if (key > 0 && !IsPendingEnrollDelete(key)) {
        PendingEnrollDeletes.push_back(std::make_unique<TPendingEnrollDelete>(TPendingEnrollDelete{key}));
    }
    // Results edited before the deletion go too. If the entry stayed, the save would first delete
    // the link and then insert results for it.
    PendingQuestions.erase(
        std::remove_if(PendingQuestions.begin(), PendingQuestions.end(), [key](const auto &q) { return q->Key == key; }),
        PendingQuestions.end());
    markQuestionsChanged();
    LoadEnrollQuestions();
}

// Offers the programme's learning results that the question does not have yet and appends the
// chosen ones to its pending list. Candidates are one SELECT for each pair of source and result
// type, joined into a union, from which the attached results are then taken away.
void TxpCurriculumCourseEditForm::AddQuestionResults(qint32 Key)
{
    const qint32 programme = qint32(xp::varToInt64(ID));
    // Competence picks which of the two templates is filled. Column is an SQL expression put into
    // it, so its alias must be one that the template defines: ccc or c for competences, cci for
    // indicators.
    struct TCandidate
    {
        bool Competence;
        int Type;
        const char *Name;
        const char *Column;
    };
    std::vector<TCandidate> parts = {{true, 0, "Знать", "ccc.know"}, {true, 1, "Уметь", "ccc.be_able"}};
    // For competences, practical experience (type 3) takes the place of type 2 in experience mode.
    // The indicator candidates added below are the same in both modes.
    if (ExperienceMode())
        parts.push_back({true, 3, "Иметь практический опыт", "c.experience"});
    else
        parts.push_back({true, 2, "Владеть", "ccc.have"});
    parts.push_back({false, 0, "Знать", "cci.know"});
    parts.push_back({false, 1, "Уметь", "cci.be_able"});
    parts.push_back({false, 2, "Владеть", "cci.have"});
    QStringList unions;
    for (const TCandidate &p : parts)
        unions << xp::format(QString::fromUtf8(p.Competence ? ResultCandidateSQL : IndicatorCandidateSQL),
                             {programme, p.Type, QString::fromUtf8(p.Name), QString::fromLatin1(p.Column)});
    QString candidates = unions.join(QStringLiteral("  UNION ALL \r\n"));

    // What the question has already: its pending list, else its stored rows.
    QStringList conditions;
    // A result is identified by its type together with its row, since one competence row can
    // supply several types. For type 1 of row 5 this gives "(result_type = 1 AND ccc_id = 5)",
    // which hides that result but still offers type 0 of row 5.
    const auto attached = [&](qint32 Type, qint32 Competence, qint32 Indicator) {
        conditions << (Competence != 0 ? xp::format(QStringLiteral("(result_type = %d AND ccc_id = %d)"), {Type, Competence})
                                       : xp::format(QStringLiteral("(result_type = %d AND cci_id = %d)"), {Type, Indicator}));
    };
    // A pending list takes precedence even when it is empty, so a result removed but not yet saved
    // can be chosen again. An addition without a list has nothing attached, and no condition is
    // made.
    if (const TPendingQuestion *pending = FindPendingQuestion(Key)) {
        for (const auto &i : pending->Items)
            attached(i->ResultType, i->CompetenceRow, i->IndicatorRow);
    } else if (Key > 0) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT ccqr.result_type, COALESCE(ccqr.compet_code_id, 0) AS ccc_id, COALESCE(ccqr.indic_code_id, 0) AS cci_id "
                           "FROM curriculum_course_question_results ccqr WHERE ccqr.id_cc_question = ")
            + QString::number(Key));
        for (; !q->Eof(); q->Next())
            attached(q->FieldByName(QStringLiteral("result_type"))->AsInteger(), q->FieldByName(QStringLiteral("ccc_id"))->AsInteger(),
                     q->FieldByName(QStringLiteral("cci_id"))->AsInteger());
    }
    // The union is wrapped in a subquery so that the condition applies to all its parts; added
    // directly, it would belong to the last SELECT alone.
    if (!conditions.isEmpty())
        candidates = QStringLiteral("SELECT * FROM (\r\n") + candidates + QStringLiteral("\r\n) t_all\r\nWHERE NOT (")
                     + conditions.join(QStringLiteral(" OR ")) + u')';

    QString chosen;
    if (!SelectValues(xp::format(QString::fromUtf8(ResultPickSQL), {candidates}), QString(), QStringLiteral("id"), this, xp::varNull(),
                      chosen, QString(), QStringLiteral("Результаты обучения"), false, true, 0, QString(), QString(), QString(), false,
                      false)
        || chosen.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(ResultReadSQL), {candidates, chosen}));
    // The pending list is requested only after a choice was made, so closing the picker does not
    // mark the question as touched. For a stored question this call also loads its existing
    // results, and the new ones are added behind them.
    TPendingQuestion *pending = GetPendingQuestion(Key);
    for (; !q->Eof(); q->Next()) {
        auto item = std::make_unique<TPendingResultItem>();
        item->ResultType = q->FieldByName(QStringLiteral("result_type"))->AsInteger();
        TField *competence = q->FieldByName(QStringLiteral("ccc_id"));
        TField *indicator = q->FieldByName(QStringLiteral("cci_id"));
        item->CompetenceRow = competence->IsNull() ? 0 : competence->AsInteger();
        item->IndicatorRow = indicator->IsNull() ? 0 : indicator->AsInteger();
        item->TypeName = questionText(*q, "type_name");
        item->Code = questionText(*q, "code_val");
        item->Text = questionText(*q, "result_text");
        pending->Items.push_back(std::move(item));
    }
    markQuestionsChanged();
    LoadEnrollQuestions();
}

void TxpCurriculumCourseEditForm::btnQuestionResultAddClick()
{
    if (!QuestionsGrid->GetFocusedNode())
        return;
    AddQuestionResults(focusedQuestionKey());
}

// Takes the focused result off the question's pending list. Stored results are first copied into
// that list by GetPendingQuestion, so the others are kept when the save rewrites them. Removing
// the last one leaves an empty list, which the save turns into a question without results.
void TxpCurriculumCourseEditForm::btnQuestionResultDelClick()
{
    TcxTreeListNode *node = QuestionsGrid->GetFocusedNode();
    if (!node)
        return;
    const qint32 key = focusedQuestionKey();
    const qint32 type = qint32(xp::varToInt64(node->getValue(qcol(qResultTypeIntCol))));
    const qint32 competence = qint32(xp::varToInt64(node->getValue(qcol(qCompetCodeIDCol))));
    const qint32 indicator = qint32(xp::varToInt64(node->getValue(qcol(qIndicCodeIDCol))));
    if (type >= 0) {
        TPendingQuestion *pending = GetPendingQuestion(key);
        for (auto it = pending->Items.rbegin(); it != pending->Items.rend(); ++it) {
            const TPendingResultItem &i = **it;
            // Keys are compared only when they are not 0. An indicator result has competence key
            // 0, and without the test it would match every other indicator result of the same
            // type.
            if (i.ResultType == type
                && ((competence != 0 && i.CompetenceRow == competence) || (indicator != 0 && i.IndicatorRow == indicator))) {
                pending->Items.erase(std::next(it).base());
                break;
            }
        }
    }
    markQuestionsChanged();
    LoadEnrollQuestions();
}

// Opens the focused question in its own form. The grid key is a link id or a temporary key, never
// the question's id, so the id is first taken from the pending addition or looked up through the
// link.
void TxpCurriculumCourseEditForm::btnQuestionsEditClick()
{
    if (!QuestionsGrid->GetFocusedNode())
        return;
    const qint32 key = focusedQuestionKey();
    TPendingEnrollAdd *addition = nullptr;
    qint32 question = 0;
    if (key < 0) {
        for (const auto &a : PendingEnrollAdds)
            if (a->TempKey == key)
                addition = a.get();
        if (!addition)
            return;
        question = addition->QuestionKey;
    } else {
        QVariant v;
        dataModule().GetValueFromSQLDef(
            v, QStringLiteral("SELECT id_question FROM curriculum_course_enroll_questions WHERE id = ") + QString::number(key), 0);
        question = qint32(xp::varToInt64(v));
    }
    TxpEditFormRef form = CreateEditForm(QStringLiteral("enroll_questions"), QStringLiteral("id"), this, QString(), question);
    if (!form) {
        if (xp::TModuleShell *shell = xp::moduleShell())
            shell->ModuleMissing(QStringLiteral("enroll_questions"));
        return;
    }
    form->ID = QVariant(question);
    form->ShowModal();
    if (!form || !form->Accepted)
        return;
    // An addition carries its own copy of the text, which has to be refreshed after the edit. The
    // text of a stored question is read anew by the reload below.
    if (addition)
        dataModule().GetStringFromSQL(addition->Text,
                                      QStringLiteral("SELECT q_name FROM enroll_questions WHERE id = ") + QString::number(question));
    LoadEnrollQuestions();
}

// Writes the three pending lists in one transaction: deletions, then additions with their results,
// then the changed results of links that already existed. The programme must have its id by now,
// as the new links refer to it.
void TxpCurriculumCourseEditForm::ApplyPendingEnrollChanges()
{
    TxpDataModule &dm = dataModule();
    const qint32 programme = qint32(xp::varToInt64(ID));
    // Link must be a real link id from the database, not a temporary key. A non-zero competence
    // key selects the competence form of the insert, and otherwise the indicator key is written.
    const auto insertItems = [&dm](qint32 Link, const TPendingQuestion &Pending) {
        for (const auto &i : Pending.Items)
            dm.ExecuteSQL(i->CompetenceRow != 0
                              ? xp::format(QString::fromUtf8(ResultInsertCompetenceSQL), {Link, i->ResultType, i->CompetenceRow})
                              : xp::format(QString::fromUtf8(ResultInsertIndicatorSQL), {Link, i->ResultType, i->IndicatorRow}));
    };
    // All or nothing: the lists are emptied only after the commit, so a failed
    // save can be repeated without linking a question twice or losing results.
    {
        TxpTransaction transaction(dm);
        // The results go before their link, so that none is left referring to a link that no
        // longer exists.
        for (const auto &d : PendingEnrollDeletes) {
            dm.ExecuteSQL(QStringLiteral("DELETE FROM curriculum_course_question_results WHERE id_cc_question = ") + QString::number(d->LinkKey)
                          + u';');
            dm.ExecuteSQL(QStringLiteral("DELETE FROM curriculum_course_enroll_questions WHERE id = ") + QString::number(d->LinkKey) + u';');
        }
        // The insert returns the new link id, which replaces the temporary key for the results. If
        // addition -2 gets link 310, the items filed under -2 are written with id_cc_question 310.
        for (const auto &a : PendingEnrollAdds) {
            QVariant link;
            dm.GetValueFromSQLDef(link,
                                  xp::format(QStringLiteral("INSERT INTO curriculum_course_enroll_questions (id_curriculum_course, "
                                                            "id_question) VALUES (%d, %d) RETURNING id;"),
                                             {programme, a->QuestionKey}),
                                  QVariant());
            if (xp::varIsEmptyOrNull(link))
                continue;
            if (const TPendingQuestion *pending = FindPendingQuestion(a->TempKey))
                insertItems(qint32(xp::varToInt64(link)), *pending);
        }
        // Entries below zero belong to additions and were written with them above. For the rest,
        // all stored results are deleted and the full list inserted again, so an empty list just
        // clears the question.
        for (const auto &p : PendingQuestions) {
            if (p->Key < 0)
                continue;
            dm.ExecuteSQL(QStringLiteral("DELETE FROM curriculum_course_question_results WHERE id_cc_question = ") + QString::number(p->Key)
                          + u';');
            insertItems(p->Key, *p);
        }
        transaction.Commit();
    }
    PendingEnrollDeletes.clear();
    PendingEnrollAdds.clear();
    PendingQuestions.clear();
}
