/*
 * Shows how one learner did in one question set and lets the verdicts be changed and saved.
 * RefreshAll reads the questions into Rows, then the grade limits and the heading, and counts the
 * totals last. Rows is the model; the Questions tree mirrors it by position, and changes in the
 * tree are routed by column to handlers that update Rows, rewrite the line and recount. Moving the
 * focus sets ShownQuestion, from which the text, the pictures and both answer trees are loaded.
 * The inputs such as mid, questionset and hwid must be set before RefreshAll, because the SQL is
 * built from them.
 */
#include "StudentTestResultFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "Streams.h"
#include "Variants.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// ShowQuestionText writes this prefix followed by an index into Pictures, and
// IpHtmlDataProvider1GetImage cuts it off again, so both depend on the same text. It has to stay
// in lower case: QUrl lower-cases scheme and host, and the address comes back through a QUrl.
const QString kImagePrefix = QStringLiteral("selvaro://image");

// The question text view: pictures come from the form's list.
class TQuestionHtmlView : public QTextBrowser
{
public:
    using TProvider = std::function<QImage(const QString &)>;
    TQuestionHtmlView(QWidget *Parent, TProvider Provider) : QTextBrowser(Parent), m_provider(std::move(Provider)) {}

protected:
    // Called by the text document whenever it needs a resource. Images are first asked of the
    // provider; a null image means the address is not one of the form's own, and the base class
    // then looks it up in its usual way.
    QVariant loadResource(int Type, const QUrl &Name) override
    {
        if (Type == QTextDocument::ImageResource) {
            const QImage image = m_provider(Name.toString());
            if (!image.isNull())
                return image;
        }
        return QTextBrowser::loadResource(Type, Name);
    }

private:
    // Holds a lambda that captures the form, so the view must not outlive the form.
    TProvider m_provider;
};

QLabel *strLabel(const QString &Name, const QString &Text, QWidget *Parent)
{
    auto *l = new QLabel(Text, Parent);
    l->setObjectName(Name);
    return l;
}

} // namespace

// TDeferredCreate lets buildUi make the widgets before FinishCreate completes the creation.
TStudentTestResultForm::TStudentTestResultForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TStudentTestResultForm::~TStudentTestResultForm() = default;

// Builds the widgets in code and connects them. Each widget has a Qt parent that owns it, so the
// raw pointers in the class are not deleted by hand. No data is read here; that waits for
// RefreshAll.
void TStudentTestResultForm::buildUi()
{
    setObjectName(QStringLiteral("StudentTestResultForm"));
    setWindowTitle(QStringLiteral("Результаты тестирования"));
    resize(1100, 600);
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout;
    top->addWidget(strLabel(QStringLiteral("Label1"), QStringLiteral("Обучающийся"), ClientArea()));
    lbFIO = strLabel(QStringLiteral("lbFIO"), QString(), ClientArea());
    top->addWidget(lbFIO, 1);
    top->addWidget(strLabel(QStringLiteral("Label2"), QStringLiteral("Тест"), ClientArea()));
    lbTest = strLabel(QStringLiteral("lbTest"), QString(), ClientArea());
    top->addWidget(lbTest, 1);
    root->addLayout(top);

    auto *split = new QSplitter(Qt::Horizontal, ClientArea());
    root->addWidget(split, 1);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    Questions = new QTreeWidget(left);
    Questions->setObjectName(QStringLiteral("Questions"));
    Questions->setRootIsDecorated(false);
    Questions->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Вопрос"), QStringLiteral("Баллы"),
                                QStringLiteral("Получено"), QStringLiteral("верно")});
    leftLayout->addWidget(Questions, 1);
    TestDesc = strLabel(QStringLiteral("TestDesc"), QString(), left);
    TestDesc->setWordWrap(true);
    leftLayout->addWidget(TestDesc);
    auto *centre = new QWidget(split);
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->addWidget(strLabel(QStringLiteral("Label3"), QStringLiteral("Текст вопроса"), centre));
    // The view asks for pictures by address while it lays out the page, so Pictures must already
    // be filled when setHtml is called.
    QView = new TQuestionHtmlView(centre, [this](const QString &Url) { return IpHtmlDataProvider1GetImage(Url); });
    QView->setObjectName(QStringLiteral("QView"));
    centreLayout->addWidget(QView, 1);
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(strLabel(QStringLiteral("Label4"), QStringLiteral("Ответ обучающегося"), right));
    Answers = new QTreeWidget(right);
    Answers->setObjectName(QStringLiteral("Answers"));
    Answers->setHeaderLabels({QString(), QStringLiteral("Ответ"), QString()});
    // The hidden columns still carry data: fillAnswerTree puts the answer's id in column 0 and the
    // verdict as True or False in column 2. The user sees the verdict as the background of column
    // 1.
    Answers->setColumnHidden(0, true);
    Answers->setColumnHidden(2, true);
    rightLayout->addWidget(Answers, 1);
    rightLayout->addWidget(strLabel(QStringLiteral("Label5"), QStringLiteral("Правильный ответ"), right));
    Correct = new QTreeWidget(right);
    Correct->setObjectName(QStringLiteral("Correct"));
    // There is no verdict column here, which is why LoadCorrectAnswers calls fillAnswerTree
    // without flags.
    Correct->setHeaderLabels({QString(), QStringLiteral("Ответ")});
    Correct->setColumnHidden(0, true);
    rightLayout->addWidget(Correct, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(strLabel(QStringLiteral("Label6"), QStringLiteral("Рекомендуемая оценка"), ClientArea()));
    Grade = strLabel(QStringLiteral("Grade"), QString(), ClientArea());
    bottom->addWidget(Grade);
    bottom->addWidget(strLabel(QStringLiteral("Label7"), QStringLiteral("Всего баллов"), ClientArea()));
    BallsTotal = strLabel(QStringLiteral("BallsTotal"), QString(), ClientArea());
    bottom->addWidget(BallsTotal);
    bottom->addStretch(1);
    BitBtn1 = new TAdvGlowButton(ClientArea());
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setCaption(QStringLiteral("Сохранить"));
    bottom->addWidget(BitBtn1);
    BitBtn2 = new TAdvGlowButton(ClientArea());
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setCaption(QStringLiteral("Закрыть"));
    BitBtn2->setProperty("cancel", true);
    bottom->addWidget(BitBtn2);
    root->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("BitBtn1Click"), [this] { BitBtn1Click(); }); });
    // Closing does not go through SaveResults, so changes made since the last save are not
    // written.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Item is null when no line is current; it becomes row -1, which QuestionsFocusChanged
    // ignores.
    connect(Questions, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *Item) {
        Guard(QStringLiteral("QuestionsFocusChanged"),
              [this, Item] { QuestionsFocusChanged(Item ? Questions->indexOfTopLevelItem(Item) : -1); });
    });
    // This signal also fires when code changes an item, not only the user. While fillRow writes a
    // line, m_filling is set and the handler returns at once; otherwise the writing would come
    // back in here as if it were an edit.
    connect(Questions, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Item, int Column) {
        if (m_filling)
            return;
        Guard(QStringLiteral("QuestionsChanged"), [this, Item, Column] {
            const int row = Questions->indexOfTopLevelItem(Item);
            if (Column == colCorrect)
                QuestionsChecked(row, Item->checkState(colCorrect) == Qt::Checked);
            else
                QuestionsNewText(row, Column, Item->text(Column));
        });
    });
    connect(Questions, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *Item, int Column) {
        const int row = Questions->indexOfTopLevelItem(Item);
        if (QuestionsEditing(row, Column))
            Questions->editItem(Item, Column);
    });
}

// UpdateTotals needs both the rows and the thresholds, so it has to stay last.
void TStudentTestResultForm::RefreshAll()
{
    LoadQuestions();
    LoadThresholds();
    LoadHeader();
    UpdateTotals();
}

// Copies one element of Rows into the tree line at the same position. The row must exist in Rows
// as well as in the tree, since Rows.at throws when it is out of range; LoadQuestions therefore
// adds to Rows before it calls this.
void TStudentTestResultForm::fillRow(int Row)
{
    QTreeWidgetItem *item = Questions->topLevelItem(Row);
    if (!item)
        return;
    m_filling = true;
    for (int c : {colNum, colName, colScore, colReceived})
        item->setText(c, QuestionsGetText(Row, c));
    item->setCheckState(colCorrect, Rows.at(size_t(Row)).correct ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
}

// Reads the question set again from the database. Unsaved changes in Rows are dropped.
void TStudentTestResultForm::LoadQuestions()
{
    // The tree is emptied before Rows, so that no line ever stands for a row that is already gone.
    Questions->clear();
    Rows.clear();
    // The highest archive number among the learner's answers to this set, or 0 when there are no
    // answers.
    Attempt = xp::sqlInt(xp::format(QStringLiteral("select coalesce((select max(archive) from question_answers where mid=%d and questionset=%d),0)"),
                                {mid, questionset}));
    // Has to run before the next query, which joins tmp_q_res, a table that this form does not
    // fill itself.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("select checktestanswers(%d,%d,%d,%d); "), {mid, questionset, hwid, Attempt}));
    // The query takes the verdict from question_result if one is saved there, else from tmp_q_res,
    // else false. Points follow the same order: a saved score, else the question's full score when
    // the verdict is true, else 0. With a full score of 3 and nothing saved, a right answer gives
    // 3 and a wrong one 0. The join to question_result includes hwid, so a verdict saved for
    // another homework does not count here. A question without a row in tmp_q_res is left out.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select q.id, q.q_name, q.question_text, r.received, "
                       "coalesce(qr.correct, r.q_res, false) as correct, coalesce(q.score, 0) as q_score, "
                       "coalesce(qr.score, case when coalesce(qr.correct, r.q_res, false) then coalesce(q.score, 0) else 0 end) as score "
                       "from questionset_content c join enroll_questions q on q.id = c.id_question "
                       "join tmp_q_res r on r.question = q.id and r.questionset = c.id_set "
                       "left join question_result qr on qr.mid = %0:d and qr.hwid = %1:d and qr.questionset = c.id_set "
                       "and qr.question = q.id "
                       "where c.id_set = %2:d order by c.sortnum, q.id"),
        {mid, hwid, questionset}));
    for (; q && !q->Eof(); q->Next()) {
        TQuestionRow r;
        r.id = q->FieldByName(u"id")->AsInteger();
        // The number shown in the first column counts from 1: Rows is still empty for the first
        // question, which gives 0 + 1.
        r.pos = int(Rows.size()) + 1;
        r.name = q->FieldByName(u"q_name")->AsString();
        r.text = q->FieldByName(u"question_text")->AsString();
        TField *received = q->FieldByName(u"received");
        // A null time becomes an invalid QDateTime, which QuestionsGetText shows as an empty cell.
        r.received = received->IsNull() ? QDateTime() : received->AsDateTime();
        r.correct = q->FieldByName(u"correct")->AsBoolean();
        r.q_score = q->FieldByName(u"q_score")->AsInteger();
        r.score = q->FieldByName(u"score")->AsInteger();
        Rows.push_back(r);
        auto *item = new QTreeWidgetItem(Questions);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setTextAlignment(colScore, Qt::AlignCenter);
        item->setTextAlignment(colCorrect, Qt::AlignCenter);
        fillRow(int(Rows.size()) - 1);
    }
    // Forgets the shown question. Without this, QuestionsFocusChanged would skip the reload if the
    // same question got the focus again after a refresh.
    ShownQuestion = 0;
}

// Fills the limits in the order of the grades 5, 4, 3, 2. The last one is 0, so a total of 0 or
// more that misses the others gets grade 2. If the set is not found, the limits and the
// description stay as they were.
void TStudentTestResultForm::LoadThresholds()
{
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("select * from questionset where id=") + QString::number(questionset));
    if (!q || q->Eof())
        return;
    Thresholds[0] = q->FieldByName(u"ball5")->AsInteger();
    Thresholds[1] = q->FieldByName(u"ball4")->AsInteger();
    Thresholds[2] = q->FieldByName(u"ball3")->AsInteger();
    Thresholds[3] = 0;
    TestDesc->setText(q->FieldByName(u"description")->AsString());
}

// Fills the title and the two names from the lesson given by sheid and week_id. The tables are
// inner joined, so if one of them has no match nothing is returned and the old texts stay.
// concat_ws leaves out a null date or period name together with its comma.
void TStudentTestResultForm::LoadHeader()
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select concat_ws(', ',to_char(v.lesson_date,'dd.mm.yyyy'), l.short_name) as lesson_date  , "
                       "xp_format_fio(p.lastname,p.firstname,p.patronymic,1) as fio, q.name, c.title from vw_schedule v, "
                       "people p, questionset q, courses c, periods l where v.sheid=%0:d and v.week_id=%1:d and q.id=%2:d "
                       "and p.mid=%3:d and c.cid=v.cid and l.lid=v.period "),
        {sheid, week_id, questionset, mid}));
    if (!q || q->Eof())
        return;
    setWindowTitle(xp::format(QStringLiteral("%s: %s"),
                              {q->FieldByName(u"title")->AsString(), q->FieldByName(u"lesson_date")->AsString()}));
    lbFIO->setText(q->FieldByName(u"fio")->AsString());
    lbTest->setText(q->FieldByName(u"name")->AsString());
}

// Adds the points of the questions marked correct and picks the first grade whose limit the total
// reaches. With limits 18, 14, 10 and 0, a total of 15 misses 18, reaches 14 and gives grade 4.
// The search stops at the first hit, so it counts on limits that fall from left to right.
void TStudentTestResultForm::UpdateTotals()
{
    int total = 0;
    for (const TQuestionRow &r : Rows)
        if (r.correct)
            total += r.score;
    Total = total;
    BallsTotal->setText(QString::number(total));
    // Runs parallel to Thresholds: position i in both belongs to the same grade.
    const int grades[4] = {5, 4, 3, 2};
    for (int i = 0; i < 4; ++i) {
        if (total >= Thresholds[i]) {
            GradeValue = grades[i];
            Grade->setText(QString::number(GradeValue));
            break;
        }
    }
}

// Gives the text of a cell from Rows. The verdict column ends in the default branch because it is
// a check box, set by fillRow, and has no text.
QString TStudentTestResultForm::QuestionsGetText(int Row, int Column) const
{
    if (Row < 0 || Row >= int(Rows.size()))
        return QString();
    const TQuestionRow &r = Rows.at(size_t(Row));
    switch (Column) {
    case colNum:
        return QString::number(r.pos);
    case colName:
        return r.name;
    case colScore:
        return QString::number(r.score);
    case colReceived:
        // A date-time above 10 days after the zero date; earlier means none.
        return r.received.isValid() && r.received.date() > QDate(1900, 1, 9)
                   ? r.received.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                   : QString();
    default:
        return QString();
    }
}

// Only the points of a question marked correct may change; for the others UpdateTotals would
// ignore them anyway.
bool TStudentTestResultForm::QuestionsEditing(int Row, int Column) const
{
    return Column == colScore && Row >= 0 && Row < int(Rows.size()) && Rows.at(size_t(Row)).correct;
}

// Takes new text for the points column. Spaces around the number are allowed, so " 4 " becomes 4,
// while "4.5", "abc" or an empty text is not an integer and leaves the score alone.
void TStudentTestResultForm::QuestionsNewText(int Row, int Column, const QString &Text)
{
    if (Column != colScore || Row < 0 || Row >= int(Rows.size()))
        return;
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    if (ok && Rows.at(size_t(Row)).correct)
        Rows[size_t(Row)].score = value;
    // Runs even when the text was refused, which puts the valid number back into the cell.
    fillRow(Row);
    UpdateTotals();
}

// Changing the verdict sets the points anew: the full q_score when ticked, 0 when not. Points
// entered earlier are lost this way: a question worth 5 that had 3 has 5 again after the tick is
// removed and set back.
void TStudentTestResultForm::QuestionsChecked(int Row, bool Checked)
{
    if (Row < 0 || Row >= int(Rows.size()))
        return;
    TQuestionRow &r = Rows[size_t(Row)];
    r.correct = Checked;
    r.score = Checked ? r.q_score : 0;
    fillRow(Row);
    UpdateTotals();
}

// Loads the panes for the newly focused question. An invalid row or the question already shown
// does nothing, which saves the repeated queries and downloads.
void TStudentTestResultForm::QuestionsFocusChanged(int Row)
{
    if (Row < 0 || Row >= int(Rows.size()) || Rows.at(size_t(Row)).id == ShownQuestion)
        return;
    // Must be set before the three calls below, since they take the question from ShownQuestion
    // and not from a parameter.
    ShownQuestion = Rows.at(size_t(Row)).id;
    ShowQuestionText();
    LoadCorrectAnswers();
    LoadLearnerAnswers();
}

// Builds the page from the question's pictures and its text. ImageCache owns the pictures of the
// questions visited so far, while Pictures only points to those of the current one. The cache
// holds unique_ptr, so these pointers stay valid when its vector grows.
void TStudentTestResultForm::ShowQuestionText()
{
    Pictures.clear();
    for (const auto &img : ImageCache)
        if (img->QuestionID == ShownQuestion)
            Pictures.push_back(img.get());
    const QString folder = xp::format(QStringLiteral("Questions\\%d\\"), {ShownQuestion});
    TStringList names;
    // The folder is listed on each visit, but a file is downloaded only if the cache has no
    // picture of that name for this question. A file replaced under the same name therefore keeps
    // its cached bytes until the form is gone.
    dataModule().qdmConnection()->GetDirectoryListing(folder, names);
    for (int i = 0; i < names.Count(); ++i) {
        const QString name = names.Strings(i);
        bool known = false;
        for (TQuestionImage *p : Pictures)
            known = known || p->Name == name;
        if (known)
            continue;
        auto img = std::make_unique<TQuestionImage>();
        img->QuestionID = ShownQuestion;
        img->Name = name;
        TMemoryStream stream;
        dataModule().DownloadFileToStream(xp::format(QStringLiteral("Questions\\%d\\%s"), {ShownQuestion, name}), stream);
        img->Data = stream.Bytes();
        // The raw pointer must be taken before the move on the next line, after which img is null.
        Pictures.push_back(img.get());
        ImageCache.push_back(std::move(img));
    }
    QVariant textValue;
    dataModule().GetValueFromSQL(textValue, xp::format(QStringLiteral("select question_text from enroll_questions where id=%d "),
                                                  {ShownQuestion}));
    // A missing row or a null text gives an empty string, so the page then shows just the
    // pictures.
    const QString text = textValue.isValid() && !xp::varIsNull(textValue) ? textValue.toString() : QString();
    QStringList lines{QStringLiteral("<div>")};
    // The index in the address is the position in Pictures, so that list must not be reordered
    // while the page is shown. The file name goes in with the last arg call; a "%1" inside a name
    // is then not mistaken for a placeholder. Name and text are escaped, so "<" appears as a
    // character and does not start a tag.
    for (size_t i = 0; i < Pictures.size(); ++i)
        lines << QStringLiteral("<img src=\"%1%2\" alt=\"%3\">")
                     .arg(kImagePrefix)
                     .arg(i)
                     .arg(Pictures.at(i)->Name.toHtmlEscaped());
    lines << QStringLiteral("<div>") + text.toHtmlEscaped() + QStringLiteral("</div>");
    lines << QStringLiteral("</div>");
    Html = lines.join(QLatin1Char('\n'));
    QView->setHtml(Html);
}

// Turns an address from the page back into a picture: the prefix followed by 2 gives Pictures[2].
// A different prefix, a suffix that is not a number or an index past the end gives a null image,
// as do bytes that Qt cannot decode.
QImage TStudentTestResultForm::IpHtmlDataProvider1GetImage(const QString &Url) const
{
    if (!Url.startsWith(kImagePrefix))
        return QImage();
    bool ok = false;
    const int index = Url.mid(kImagePrefix.size()).toInt(&ok);
    if (!ok || index < 0 || index >= int(Pictures.size()))
        return QImage();
    return QImage::fromData(Pictures.at(size_t(index))->Data);
}

// Fills either answer tree from a query with the columns id and answer_text. For type 5 it also
// needs task_id and task_name, and with flags the column correct. If the query yields no data set,
// the tree stays empty.
void TStudentTestResultForm::fillAnswerTree(QTreeWidget *Tree, int Type, const QString &SQL, bool WithFlags)
{
    Tree->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    const QColor right(187, 244, 166), wrong(249, 187, 176);
    QTreeWidgetItem *task = nullptr;
    int taskId = -1;
    for (; q && !q->Eof(); q->Next()) {
        QTreeWidgetItem *parent = nullptr;
        if (Type == 5) {
            const int id = q->FieldByName(u"task_id")->AsInteger();
            // A new task line starts when task_id differs from the row before, so the query must
            // return the rows of a task together. Ids 7, 7, 9 give two task lines, but 7, 9, 7
            // would give three.
            if (!task || id != taskId) {
                task = new QTreeWidgetItem(Tree);
                task->setText(0, QString::number(id));
                task->setText(1, q->FieldByName(u"task_name")->AsString());
                task->setBackground(1, palette().color(QPalette::Window));
                taskId = id;
            }
            parent = task;
        }
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
        item->setText(0, q->FieldByName(u"id")->AsString());
        item->setText(1, q->FieldByName(u"answer_text")->AsString());
        if (WithFlags) {
            const bool ok = q->FieldByName(u"correct")->AsBoolean();
            item->setText(2, ok ? QStringLiteral("True") : QStringLiteral("False"));
            item->setBackground(1, ok ? right : wrong);
        }
    }
    // Task lines start collapsed in a QTreeWidget, which would hide the answers below them.
    Tree->expandAll();
}

void TStudentTestResultForm::LoadCorrectAnswers()
{
    const int type =
        xp::sqlInt(xp::format(QStringLiteral("select  q.question_type from enroll_questions q where q.id_parent is null and q.id=%d "),
                          {ShownQuestion}));
    // If the question has child questions, coalesce(t.id, q.id) picks the answers of the children,
    // otherwise its own. Question 7 with children 8 and 9 lists the correct answers of 8 and 9;
    // without children, those of 7.
    fillAnswerTree(Correct, type,
                   xp::format(QStringLiteral("select coalesce(t.id, q.id) as task_id, q.question_type, t.q_num as task_num, "
                                             "t.q_name as task_name, a.id, a.answer_text, a.answer_group "
                                             "from enroll_questions q left join enroll_questions t on t.id_parent = q.id "
                                             "join enroll_answers a on a.question = coalesce(t.id, q.id) and a.correct "
                                             "where q.id = %d order by t.q_num nulls first, a.answer_group"),
                              {ShownQuestion}),
                   false);
}

// The first part of the query lists what the learner answered. The lateral join finds at most one
// stored answer for each, a match by id before a match by text, so no answer appears twice. For
// type 4 the verdict compares the learner's answer_num with the answer_group; otherwise it is the
// stored answer's own flag. The second part applies to type 2 and adds correct answers the learner
// did not choose, flagged false. If 11 and 12 are correct and only 11 was chosen, 11 is shown as
// right and 12 as wrong.
void TStudentTestResultForm::LoadLearnerAnswers()
{
    const int type = xp::sqlInt(xp::format(QStringLiteral("select question_type from enroll_questions where id=%0:d"), {ShownQuestion}));
    fillAnswerTree(
        Answers, type,
        xp::format(
            QStringLiteral(
                "select * from ("
                "select coalesce(t.id, q.id) as task_id, t.q_num as task_num, t.q_name as task_name, "
                "coalesce(v.answer_text, g.answer_text) as answer_text, g.answer_num, g.id, "
                "case when coalesce(t.question_type, q.question_type) = 4 then g.answer_num = v.answer_group "
                "else coalesce(v.correct, false) end as correct "
                "from enroll_questions q left join enroll_questions t on t.id_parent = q.id "
                "join question_answers g on g.question = coalesce(t.id, q.id) and g.mid = %1:d and g.questionset = %2:d "
                "left join lateral (select a.* from enroll_answers a where a.question = g.question "
                "and (a.id = g.answer_id or a.answer_text = g.answer_text) order by (a.id = g.answer_id) desc limit 1) v on true "
                "where q.id = %0:d "
                "union all "
                "select q.id, null, null, a.answer_text, null, a.id, false "
                "from enroll_questions q join enroll_answers a on a.question = q.id and a.correct "
                "where q.id = %0:d and q.question_type = 2 and not exists (select 1 from question_answers g "
                "where g.question = q.id and g.mid = %1:d and g.questionset = %2:d and g.answer_id = a.id)"
                ") x order by x.task_num nulls first, x.answer_num nulls last"),
            {ShownQuestion, mid, questionset}),
        true);
}

// Writes every question, changed or not. For each, the update changes an existing row and the
// insert adds one only where none exists, so exactly one of the two takes effect. After that the
// verdict in LoadQuestions comes from question_result and no longer from the automatic check.
void TStudentTestResultForm::SaveResults()
{
    QString sql;
    for (const TQuestionRow &r : Rows)
        sql += xp::format(
            QStringLiteral("update question_result set score=%4:d, correct=%5:s where mid=%0:d and hwid=%1:d and questionset=%2:d and question=%3:d; \r\n"
                           "insert into question_result(mid,hwid,question,questionset,score,correct) \r\n"
                           "select t.mid,t.hwid,t.question,t.questionset, %4:d, %5:s from (select %0:d as mid, %1:d as hwid, %2:d as questionset, %3:d as question) t \r\n"
                           "where not exists (select 1 from question_result r  where r.mid=t.mid and r.hwid=t.hwid and r.question=t.question and r.questionset=t.questionset); \r\n"),
            {mid, hwid, questionset, r.id, r.score, r.correct ? QStringLiteral("true") : QStringLiteral("false")});
    // Without questions there is no SQL to run.
    if (sql.isEmpty())
        return;
    // The rows of every question or none.
    TxpTransaction::RunBatch(dataModule(), {sql});
}

void TStudentTestResultForm::BitBtn1Click()
{
    SaveResults();
}
