/*
 * Edits one question set: its fields on the first tab and its ordered questions on the second,
 * hidden one. The questions live in Rows while the form is open: LoadData and QAddClick append to
 * it, the remove and move buttons rearrange it, and the list draws its text from it by position.
 * The database sees none of these changes until SaveData, which writes the set and then turns Rows
 * into questionset_content records. Course, year, term and topic depend on each other, so their
 * change handlers reopen the term and topic lookups. A key of 0 in these fields means no
 * restriction or nothing chosen.
 */
#include "QuestionSetEditFormUnit.h"

#include "AdvGlowButton.h"
#include "EnrollQuestionsTableEvents.h"
#include "Field.h"
#include "ModuleSql.h"
#include "RecordSaveRollback.h"
#include "TableEventsCatalogue.h"
#include "VirtualStringTree.h"
#include "cxDBControls.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpRecordFormControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

// The deferred tag leaves the base class's creation unfinished until FinishCreate, so the table
// name, key field and controls set up in buildUi already exist when it runs. Keep this order.
TQuestionSetEditForm::TQuestionSetEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TQuestionSetEditForm::~TQuestionSetEditForm() = default;

// Sets the table and key, creates the lookups, then the controls bound to them, and connects the
// handlers last. The bound boxes take their data sources as arguments, so the lookups must be made
// before them.
void TQuestionSetEditForm::buildUi()
{
    setObjectName(QStringLiteral("QuestionSetEditForm"));
    setWindowTitle(QStringLiteral("Тестовые задания"));
    UnitName = QStringLiteral("QuestionSetEditFormUnit");
    Table->SetTableName(QStringLiteral("questionset"));
    Table->KeyField = QStringLiteral("id");
    TableName = QStringLiteral("questionset");

    const auto lookup = [this](std::unique_ptr<TqdmQuery> &Query, TDataSource *&Source, const QString &SQL) {
        xp::questionbank::MakeLookup(this, Query, Source, SQL);
    };
    // Offers only courses that have at least one question in enroll_questions.
    lookup(qryCourses, dsCourses,
           QStringLiteral("select cid, concat_ws(' ', title, course_index)::varchar(255) as title from courses where cid in "
                          "(select cid from enroll_questions) order by 2"));
    // The added 'все' row has key 0 and sort number -1, which puts it ahead of the real years, all
    // with a number above 0.
    lookup(qryYears, dsYears,
           QStringLiteral("select 0::int as eyid, 'все'::varchar as name, -1 as n union all select eyid, name, number from "
                          "educationyears where number>0 order by 3"));
    // Terms and topics depend on the record's own fields, so FillTerms and FillTopics give these
    // two queries their statements and open them.
    lookup(qryTerms, dsTerms, QString());
    lookup(qryTopics, dsTopics, QString());

    auto *root = new QVBoxLayout(ClientPanel);
    Pages = new QTabWidget(ClientPanel);
    Pages->setObjectName(QStringLiteral("Pages"));
    root->addWidget(Pages);
    MainTab = new QWidget(Pages);
    MainTab->setObjectName(QStringLiteral("MainTab"));
    Pages->addTab(MainTab, QStringLiteral("Основная"));
    QTab = new QWidget(Pages);
    QTab->setObjectName(QStringLiteral("QTab"));
    Pages->addTab(QTab, QStringLiteral("Вопросы"));

    auto *grid = new QGridLayout(MainTab);
    const auto text = [this](QWidget *Parent, const char *Name, const char *Field, int MaxLength) {
        return xp::record_form::DBText(Parent, DataSource, Name, Field, MaxLength);
    };
    const auto bound = [this](const char *Name, const char *Field, TDataSource *Source, const char *Key, const char *List) {
        return xp::record_form::DBLookup(MainTab, DataSource, Name, Field, Source, QString::fromLatin1(Key),
                                         QString::fromLatin1(List));
    };
    const auto label = [this](const QString &Caption) { return new QLabel(Caption, MainTab); };
    edtName = text(MainTab, "edtName", "name", 250);
    edtCourse = bound("edtCourse", "cid", dsCourses, "cid", "title");
    // Unlike the edits around it, this box is not bound to a field, and neither is
    // cbshuffleanswers. NewData and LoadData set both by hand and SaveData copies them back; a
    // further plain check box would need the same three steps.
    cbPrivate = new QCheckBox(QStringLiteral("частный"), MainTab);
    cbPrivate->setObjectName(QStringLiteral("cbPrivate"));
    edtDesc = xp::record_form::DBMemo(MainTab, DataSource, "edtDesc", "description");
    edtDesc->setMaximumHeight(80);
    edtTema = bound("edtTema", "oid", dsTopics, "oid", "title");
    edtKurs = bound("edtKurs", "eyid", dsYears, "eyid", "name");
    edtSemestr = bound("edtSemestr", "tlid", dsTerms, "tlid", "name");
    int row = 0;
    grid->addWidget(label(QStringLiteral("Наименование")), row, 0);
    grid->addWidget(edtName, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Дисциплина РПД")), row, 0);
    grid->addWidget(edtCourse, row, 1, 1, 2);
    grid->addWidget(cbPrivate, row++, 3);
    grid->addWidget(label(QStringLiteral("Описание")), row, 0, Qt::AlignTop);
    grid->addWidget(edtDesc, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Тема")), row, 0);
    grid->addWidget(edtTema, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Курс")), row, 0);
    grid->addWidget(edtKurs, row, 1);
    grid->addWidget(label(QStringLiteral("Семестр")), row, 2);
    grid->addWidget(edtSemestr, row++, 3);
    auto *marks = new QGroupBox(QStringLiteral("Оценивание результатов"), MainTab);
    auto *mg = new QHBoxLayout(marks);
    edtBall5 = text(marks, "edtBall5", "ball5", 4);
    edtBall4 = text(marks, "edtBall4", "ball4", 4);
    edtBall3 = text(marks, "edtBall3", "ball3", 4);
    for (const auto &[caption, edit] : {std::pair{"на 5", edtBall5}, std::pair{"на 4", edtBall4}, std::pair{"на 3", edtBall3}}) {
        mg->addWidget(new QLabel(QString::fromUtf8(caption), marks));
        mg->addWidget(edit);
    }
    grid->addWidget(marks, row++, 0, 1, 4);
    edtCountTrying = text(MainTab, "edtCountTrying", "trying", 3);
    grid->addWidget(label(QStringLiteral("Количество попыток")), row, 0);
    grid->addWidget(edtCountTrying, row++, 1);
    cbshuffleanswers = new QCheckBox(QStringLiteral("Перемешивать варианты ответов"), MainTab);
    cbshuffleanswers->setObjectName(QStringLiteral("cbshuffleanswers"));
    grid->addWidget(cbshuffleanswers, row++, 0, 1, 4);
    // By now row is 8, one past the last used row, so spare height goes to an empty row and the
    // fields stay together at the top.
    grid->setRowStretch(row, 1);

    auto *qv = new QVBoxLayout(QTab);
    auto *qh = new QHBoxLayout;
    QList = new TVirtualStringTree(QTab);
    QList->setObjectName(QStringLiteral("QList"));
    QList->setColumnCount(3);
    QList->setHeaderLabels({QStringLiteral("Вопрос"), QStringLiteral("Тема"), QStringLiteral("Баллы")});
    QList->setRootIsDecorated(false);
    QList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The nodes hold no text of their own: a node's position in the list is its index in Rows. Any
    // change to the order or number of Rows must therefore be followed by fillList. The range
    // check covers a node that has no matching row. A score below 1 is drawn blank, so 0 shows
    // nothing and 3 shows "3".
    QList->OnGetText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const int i = QList->indexOfTopLevelItem(Node);
        if (i < 0 || size_t(i) >= Rows.size())
            return;
        const TRow &r = Rows.at(size_t(i));
        Text = Column == 0 ? r.Name : Column == 1 ? r.Topic : r.Score < 1 ? QString() : QString::number(r.Score);
    };
    auto *qb = new QVBoxLayout;
    const auto button = [this](const char *Name, const QString &Caption) {
        auto *b = new TAdvGlowButton(QTab);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        return b;
    };
    QAdd = button("QAdd", QStringLiteral("Добавить"));
    QRemove = button("QRemove", QStringLiteral("Удалить"));
    MoveUp = button("MoveUp", QStringLiteral("Вверх"));
    MoveDown = button("MoveDown", QStringLiteral("Вниз"));
    for (TAdvGlowButton *b : {QAdd, QRemove, MoveUp, MoveDown})
        qb->addWidget(b);
    qb->addStretch();
    qh->addWidget(QList, 1);
    qh->addLayout(qb);
    qv->addLayout(qh);
    // Placed under the tabs in the client panel rather than on a page, so it can be seen from
    // either tab.
    lblError = new QLabel(QStringLiteral("  В закрепленных вопросах отсутствует время и(или) баллы  "), ClientPanel);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setStyleSheet(QStringLiteral("color: maroon;"));
    lblError->setVisible(false);
    root->addWidget(lblError);

    // Runs each button's handler inside Guard under the handler's own name, so a new button should
    // be connected through here as well.
    const auto on = [this](TAdvGlowButton *B, const char *Name, void (TQuestionSetEditForm::*Handler)()) {
        connect(B, &QAbstractButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    on(QAdd, "QAddClick", &TQuestionSetEditForm::QAddClick);
    on(QRemove, "QRemoveClick", &TQuestionSetEditForm::QRemoveClick);
    on(MoveUp, "MoveUpClick", &TQuestionSetEditForm::MoveUpClick);
    on(MoveDown, "MoveDownClick", &TQuestionSetEditForm::MoveDownClick);
    // Changes that arrive while the form is updating itself are ignored; otherwise filling the
    // fields would set off the handlers and reopen the lookups in the middle of it.
    const auto change = [this](TcxDBLookupComboBox *C, const char *Name, void (TQuestionSetEditForm::*Handler)()) {
        C->Properties()->setOnChange([this, Name, Handler](QObject *) {
            if (!IsUpdating())
                Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); });
        });
    };
    change(edtCourse, "edtCourseChange", &TQuestionSetEditForm::edtCourseChange);
    change(edtKurs, "edtKursChange", &TQuestionSetEditForm::edtKursChange);
    change(edtSemestr, "edtSemestrChange", &TQuestionSetEditForm::edtSemestrChange);
    change(edtTema, "edtTemacxLookupComboBoxPropertiesChange",
           &TQuestionSetEditForm::edtTemacxLookupComboBoxPropertiesChange);
    // Index 1 is the question tab. It stays hidden until NewData, LoadData or edtCourseChange
    // finds a course, because questions are picked by course.
    Pages->setTabVisible(1, false);
    resize(760, 560);
}

qint32 TQuestionSetEditForm::recordId() const
{
    return Table->FieldByName(QStringLiteral("id"))->AsInteger();
}

// Callers compare the result with 0, the key of the 'все' and 'не задана' rows: above 0 means a
// real choice.
int TQuestionSetEditForm::fieldKey(const char *Name) const
{
    return Table->FieldByName(QString::fromLatin1(Name))->AsInteger();
}

// Opens the two lookups whose statements are fixed, before the base class's own show step. The
// term and topic lookups are opened by their Fill methods.
void TQuestionSetEditForm::OnDoShow()
{
    for (TqdmQuery *q : {qryCourses.get(), qryYears.get()}) {
        q->SetConnection(dataModule().qdmConnection());
        q->Open();
    }
    TxpEditForm::OnDoShow();
}

// Prepares a new set: the current user as author, or 0 if there is no user information, and one
// attempt. The term and topic lists are filled after the keys are set because their statements
// read those fields.
void TQuestionSetEditForm::NewData()
{
    TxpEditForm::NewData();
    const auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    field("author")->SetAsInteger(xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0);
    field("trying")->SetAsInteger(1);
    // Homework takes course, year and term from the form's parameters and locks each box that
    // received a key. With course 12, year 0 and term 0, only the course is locked. Other sets
    // start with 'все' for year and term.
    if (Homework()) {
        for (const char *name : {"cid", "eyid", "tlid"})
            field(name)->SetAsInteger(getParam(QString::fromLatin1(name)));
        edtCourse->setEnabled(fieldKey("cid") == 0);
        edtKurs->setEnabled(fieldKey("eyid") == 0);
        edtSemestr->setEnabled(fieldKey("tlid") == 0);
    } else {
        field("eyid")->SetAsInteger(0);
        field("tlid")->SetAsInteger(0);
    }
    cbPrivate->setChecked(false);
    cbshuffleanswers->setChecked(false);
    FillTerms();
    FillTopics();
    // For a set that is not homework the tab stays hidden here and appears once a course is
    // chosen, through edtCourseChange.
    Pages->setTabVisible(1, Homework() && fieldKey("cid") > 0);
    fillList();
}

void TQuestionSetEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // LoadQuestions appends, so Rows must be emptied first or a second load would list the
    // questions twice.
    Rows.clear();
    // sortnum comes first in the order because it holds the position that SaveQuestions wrote;
    // number and name only settle ties.
    LoadQuestions(xp::format(
        QStringLiteral("select q.id, concat_ws(' ',q.q_num::varchar,q.q_name) as name,q.score, q.worktime, o.title_index   "
                       "from questionset_content c   join enroll_questions q on q.id=c.id_question   left join "
                       "organizations o on o.oid=q.oid where c.id_set=%0:d order by c.sortnum,q.q_num,q.q_name "),
        {recordId()}));
    CheckTimeScore();
    // A course, year or term already stored in the set can't be changed here; a box is open only
    // while its key is 0.
    edtCourse->setEnabled(fieldKey("cid") == 0);
    edtKurs->setEnabled(fieldKey("eyid") == 0);
    edtSemestr->setEnabled(fieldKey("tlid") == 0);
    cbPrivate->setChecked(Table->FieldByName(QStringLiteral("private"))->AsBoolean());
    cbshuffleanswers->setChecked(Table->FieldByName(QStringLiteral("shuffle_answers"))->AsBoolean());
    FillTerms();
    FillTopics();
    Pages->setTabVisible(1, fieldKey("cid") > 0);
    // Called directly so that the topic column matches the loaded topic without waiting for a
    // change in the box.
    edtTemacxLookupComboBoxPropertiesChange();
}

// Appends the statement's rows to Rows and redraws the list. Fields are read by name, so the
// callers may order their columns differently, but each statement must return id, name,
// title_index, score and worktime.
void TQuestionSetEditForm::LoadQuestions(const QString &SQL)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    for (; !q->Eof(); q->Next())
        Rows.push_back({xp::fieldInt(*q, "id"), xp::fieldText(*q, "name"), xp::fieldText(*q, "title_index"),
                        xp::fieldInt(*q, "score"), xp::fieldInt(*q, "worktime")});
    fillList();
}

// Rebuilds the list with one empty node per entry of Rows; OnGetText supplies the text. The old
// nodes are gone afterwards, so a caller that wants to keep the focus must set it again on a new
// node.
void TQuestionSetEditForm::fillList()
{
    QList->clear();
    for (size_t i = 0; i < Rows.size(); ++i)
        QList->AddChild(nullptr);
}

// A single question with zero time or zero score is enough to show the warning line. It only
// informs: ValidateData does not look at it.
void TQuestionSetEditForm::CheckTimeScore()
{
    // Once shown, the line stays for the form's life.
    for (const TRow &r : Rows)
        if (r.Minutes == 0 || r.Score == 0)
            lblError->setVisible(true);
}

// With a year chosen, lists the terms of that year, otherwise all terms. The 'все' row with key 0
// is added in both cases, and its sort number -1 is meant to keep it at the top.
void TQuestionSetEditForm::FillTerms()
{
    const int year = fieldKey("eyid");
    qryTerms->Close();
    qryTerms->SetConnection(dataModule().qdmConnection());
    qryTerms->SetSQL(year > 0 ? xp::format(QStringLiteral("select 0::int as tlid, 'все'::varchar as name, -1 as n union all "
                                                          "select tlid, name, number::int from termslist where eyid=%d order "
                                                          "by 3"),
                                           {year})
                              : QStringLiteral("select 0::int as tlid, 'все'::varchar as name, -1 as n union all select tlid, "
                                               "name, number::int from termslist order by 3"));
    qryTerms->Open();
}

// Lists the course's topics that have at least one question of that same course. Ids are compared
// as text because the field values are passed as quoted literals. A year or term of 0 switches its
// condition off: with year 2 and term 0, a topic passes if its term belongs to year 2. The ' не
// задана' row has key 0 and comes first, since the false result of oid>0 sorts before true.
void TQuestionSetEditForm::FillTopics()
{
    const auto literal = [this](const char *Name) {
        return SqlStringLiteral(Table->FieldByName(QString::fromLatin1(Name))->AsString());
    };
    qryTopics->Close();
    qryTopics->SetConnection(dataModule().qdmConnection());
    qryTopics->SetSQL(xp::format(
        QStringLiteral("select oid, title::varchar(254) as title from (select 0::int as oid, ' не задана'::varchar as title "
                       "union select o.oid, concat_ws(' ', o.title_index, o.title)::varchar from organizations o where "
                       "o.cid::text=%0:s and exists (select 1 from enroll_questions q where q.oid=o.oid and q.cid=o.cid) "
                       "and (coalesce(nullif(%1:s,''),'0')='0' or o.termlist_id in (select tlid from termslist where "
                       "eyid::text=%1:s)) and (coalesce(nullif(%2:s,''),'0')='0' or o.termlist_id::text=%2:s)) t order by "
                       "oid>0, title"),
        {literal("cid"), literal("eyid"), literal("tlid")}));
    qryTopics->Open();
}

// Topics belong to a course, so the list is reopened for the new one; the question tab is shown
// only while a course is chosen.
void TQuestionSetEditForm::edtCourseChange()
{
    FillTopics();
    Pages->setTabVisible(1, fieldKey("cid") > 0);
}

// The topic list is refreshed for every year change, including a change to 'все', because its
// statement filters by year.
void TQuestionSetEditForm::edtKursChange()
{
    if (fieldKey("eyid") > 0)
        FillTerms();
    FillTopics();
}

void TQuestionSetEditForm::edtSemestrChange()
{
    FillTopics();
}

// The topic column is shown only while the set has no topic of its own.
void TQuestionSetEditForm::edtTemacxLookupComboBoxPropertiesChange()
{
    QList->setColumnHidden(1, fieldKey("oid") > 0);
}

// Lets the user pick questions that are not in the set yet and appends them to Rows. Nothing is
// written here; SaveQuestions does that.
void TQuestionSetEditForm::QAddClick()
{
    const int cid = fieldKey("cid");
    if (cid <= 0)
        return;
    // Starting with 0 keeps the "not in" list valid SQL when Rows is empty. With questions 5 and 9
    // already listed it becomes "0,5,9", so neither is offered again and Rows gets no duplicates
    // from here.
    QString excluded = QStringLiteral("0");
    for (const TRow &r : Rows)
        excluded += QLatin1Char(',') + QString::number(r.Id);
    const int oid = fieldKey("oid"), eyid = fieldKey("eyid"), tlid = fieldKey("tlid");
    // Takes questions of the course that have no parent. Year and term each pass if they match, if
    // the question has none, or if the set's own is 0: for a set of year 2, questions of year 2 or
    // without a year pass and those of year 3 do not. The text must end in a space, because both
    // statements below continue straight after it.
    const QString where = xp::format(
        QStringLiteral("from enroll_questions q left join organizations o on o.oid=q.oid where q.id_parent is null and "
                       "q.cid=%0:d and (q.eyid=%1:d or coalesce(q.eyid,0)=0 or %1:d=0) and (q.tlid=%2:d or "
                       "coalesce(q.tlid,0)=0 or %2:d=0) and q.id not in (%3:s) "),
        {cid, eyid, tlid, excluded});
    // A chosen topic counts only while it belongs to the chosen year and term,
    // as the topic list offers it.
    const QString sql =
        oid > 0 ? xp::format(QStringLiteral("select q.id, concat_ws(' ',q.q_num::varchar,q.q_name) as \"Вопрос\" %0:sand "
                                            "q.oid=%1:d and (%2:d=0 or o.termlist_id in (select tlid from termslist where "
                                            "eyid=%2:d)) and (%3:d=0 or o.termlist_id=%3:d) order by q.question_text"),
                             {where, oid, eyid, tlid})
                : QStringLiteral("select q.id, concat_ws(' ',q.q_num::varchar,q.q_name) as \"Вопрос\", o.title_index as "
                                 "\"Тема\", q.score as \"Сложность\" ") +
                      where + QStringLiteral("order by q.question_text");
    // Counts the rows of the very statement the picker will show, so an empty result gives an
    // explanation instead of an empty picker.
    if (xp::sqlInt(xp::format(QStringLiteral("select count(*) from (%s) t"), {sql})) == 0) {
        ShowWarning(QStringLiteral("Вопросы для добавления отсутствуют. Перейдите в справочник \"Вопросы для тестирования\" "
                                   "и добавьте их для вашей дисциплины. "));
        return;
    }
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("enroll_questions"), QStringLiteral("id"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Вопросы"), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    // The keys are placed directly into the "in" list of the next statement, so they go through
    // SafeKeyList first. An empty result or a lone 0 means there is nothing to add.
    const QString keys = xp::SafeKeyList(chosen);
    if (keys.isEmpty() || keys == QStringLiteral("0"))
        return;
    // The picked questions go after the existing ones, sorted by number and name among themselves;
    // the order already set by the user is untouched.
    LoadQuestions(xp::format(QStringLiteral("select q.id, concat_ws(' ',q.q_num::varchar,q.q_name) as name, o.title_index, "
                                            "q.worktime, q.score  from enroll_questions q    left join organizations o on "
                                            "o.oid=q.oid where q.id in (%0:s) order by q.q_num,q.q_name "),
                             {keys}));
    CheckTimeScore();
}

// Takes the focused question out of Rows only. Its questionset_content record is deleted when the
// set is saved.
void TQuestionSetEditForm::QRemoveClick()
{
    const int i = QList->indexOfTopLevelItem(QList->FocusedNode());
    if (i < 0 || size_t(i) >= Rows.size())
        return;
    Rows.erase(Rows.begin() + i);
    fillList();
    CheckTimeScore();
}

// An index below 1 covers both no focused row and the top row. From index 2, entries 2 and 1
// change places and the focus goes to the new node at 1, so repeated clicks keep moving the same
// question.
void TQuestionSetEditForm::MoveUpClick()
{
    const int i = QList->indexOfTopLevelItem(QList->FocusedNode());
    if (i < 1 || size_t(i) >= Rows.size())
        return;
    std::swap(Rows[size_t(i)], Rows[size_t(i - 1)]);
    fillList();
    QList->SetFocusedNode(QList->topLevelItem(i - 1));
}

// The mirror of MoveUpClick. With three rows, index 2 is the last: 2 + 1 >= 3, so nothing moves.
void TQuestionSetEditForm::MoveDownClick()
{
    const int i = QList->indexOfTopLevelItem(QList->FocusedNode());
    if (i < 0 || size_t(i) + 1 >= Rows.size())
        return;
    std::swap(Rows[size_t(i)], Rows[size_t(i + 1)]);
    fillList();
    QList->SetFocusedNode(QList->topLevelItem(i + 1));
}

// Runs the base class's checks first, then stops at the first failure.
bool TQuestionSetEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Turns to the page that holds the problem before warning, and returns false so that callers
    // can return its result directly.
    const auto refuse = [this](QWidget *Page, const QString &Text) {
        Pages->setCurrentWidget(Page);
        ShowWarning(Text);
        return false;
    };
    if (edtName->text().trimmed().isEmpty())
        return refuse(MainTab, QStringLiteral("Задайте название теста"));
    if (fieldKey("cid") <= 0)
        return refuse(MainTab, QStringLiteral("Выберите дисциплину РПД"));
    // Only homework must have questions; other sets may be saved without them. This check follows
    // the course check because the question tab it turns to is shown only for a set with a course.
    if (Homework() && Rows.empty())
        return refuse(QTab, QStringLiteral("Необходимо заполнить список вопросов"));
    return true;
}

void TQuestionSetEditForm::SaveData()
{
    // The two check boxes are not bound, so their state is copied into the fields here, with the
    // table put into edit state first. A read-only table is left alone.
    if (!Table->ReadOnly) {
        Table->Edit();
        // Boolean columns: written as booleans, not as the numbers 1 and 0.
        Table->FieldByName(QStringLiteral("private"))->SetAsBoolean(cbPrivate->isChecked());
        Table->FieldByName(QStringLiteral("shuffle_answers"))->SetAsBoolean(cbshuffleanswers->isChecked());
    }
    MarkModified();
    Accepted = true;
    // The set and its questions: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The set's own record is saved first, because SaveQuestions reads its id to link the
        // questions to it.
        TxpEditForm::SaveData();
        SaveQuestions();
    });
}

// Makes questionset_content match Rows by one script: delete what is no longer listed, then for
// each question insert it if absent and set its position. Records of questions that stay are
// updated in place, not recreated.
void TQuestionSetEditForm::SaveQuestions()
{
    const qint32 id = recordId();
    // The leading 0 keeps the list valid when Rows is empty; "not in (0)" then removes the set's
    // questions altogether.
    QString keep = QStringLiteral("0");
    for (const TRow &r : Rows)
        keep += QLatin1Char(',') + QString::number(r.Id);
    QString sql = xp::format(QStringLiteral("delete from questionset_content where id_set=%0:d and id_question not in (%1:s); \r\n"),
                             {id, keep});
    // Positions count from 1 in the order of Rows: for questions 7 and 4, 7 gets sortnum 1 and 4
    // gets 2. The counter is raised once per question, and the insert and the update both use that
    // one value. The update is needed for questions already stored, which the insert skips.
    int position = 0;
    for (const TRow &r : Rows)
        sql += xp::format(QStringLiteral("insert into questionset_content(id_set,id_question,sortnum) select t.id_set,t.id_question, "
                                         "%2:d from (select %0:d as id_set, %1:d as id_question) t where not exists (select 1 from  "
                                         "questionset_content q where q.id_set=t.id_set and q.id_question=t.id_question); "
                                         "\r\nupdate questionset_content set sortnum=%2:d where id_set=%0:d and id_question=%1:d; "
                                         "\r\n"),
                          {id, r.Id, ++position});
    // The whole script goes in a single call, inside the transaction that SaveData has opened
    // around this method.
    dataModule().ExecuteSQL(sql);
}
