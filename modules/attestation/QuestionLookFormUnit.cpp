/*
 * Shows the list of top-level test questions filtered by course, year and term, and moves
 * questions in and out of the database. The three combos feed one filter clause that both the grid
 * query and the XML export append to the same FROM text, so the two select rows by the same rules.
 * The XML export writes one file plus a "files" folder beside it with a subfolder of pictures per
 * question id; the XML import reads that same layout and inserts new rows. The spreadsheet import
 * instead turns sheet rows into INSERT statements for two temporary tables and lets a database
 * function process them. Filters have to be filled after construction, which the factory function
 * at the end does.
 */
#include "QuestionLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "EnrollQuestionsTableEvents.h"
#include "Field.h"
#include "ModuleSql.h"
#include "Streams.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>

#include <exception>
#include <memory>

namespace {

// Common tail of the list and export queries. It ends inside the WHERE clause, so what is appended
// must begin with "and" or an ORDER BY, and must use the aliases q, c, tl, ey and o. The null
// id_parent test keeps tasks out, since they are stored as child rows of the same table. The year
// comes from the question's term first and from its own eyid only when there is no term; an eyid
// of 0 counts as none.
const char *const kQuestionListFrom =
    " from enroll_questions q join courses c on c.cid=q.cid left join termslist tl on tl.tlid=q.tlid left join "
    "educationyears ey on ey.eyid=coalesce(tl.eyid, nullif(q.eyid,0)) left join organizations o on o.oid=q.oid where "
    "q.id_parent is null ";

// True is written as -1. The import tests these attributes for being non-zero, so 1 in a hand-made
// file works as well.
QString questionListBool(bool Value)
{
    return Value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString questionListAttr(const QString &Text)
{
    return XmlEscapeText(Text);
}

// A picture name of an exchange folder that stays one file of the
// question's store folder.
bool questionListPlainName(const QString &Name)
{
    // The test is on the characters alone, so a harmless-looking name such as "a..b.jpg" is
    // refused too.
    return !Name.isEmpty() && !Name.contains(QLatin1Char('\\')) && !Name.contains(QLatin1Char('/')) &&
           !Name.contains(QStringLiteral("..")) && !Name.contains(QLatin1Char(':'));
}

} // namespace

// The widgets must exist before FinishLookCreate runs. Calling it from this constructor's body
// also means that virtual calls made there reach the overrides of this class, which they could not
// do from the base constructor.
TQuestionLookForm::TQuestionLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TQuestionLookForm::~TQuestionLookForm() = default;

// Builds the filter row above the list and adds three exchange buttons to the inherited bottom
// panel. It only creates and connects; the combos stay empty until FillFilters.
void TQuestionLookForm::buildUi()
{
    setObjectName(QStringLiteral("QuestionLookForm"));
    UnitName = QStringLiteral("QuestionLookFormUnit");
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    // A combo wider than 200 gets the stretch factor 1. With the widths below that is just the
    // course combo (320), which therefore takes the spare room of the row.
    const auto combo = [top, row](const QString &Caption, const char *Name, int Width) {
        auto *label = new QLabel(Caption, top);
        auto *box = new QComboBox(top);
        box->setObjectName(QString::fromLatin1(Name));
        box->setMinimumWidth(Width);
        label->setBuddy(box);
        row->addWidget(label);
        row->addWidget(box, Width > 200 ? 1 : 0);
        return box;
    };
    cbCourse = combo(QStringLiteral("Дисциплина РПД"), "cbCourse", 320);
    cbYear = combo(QStringLiteral("Курс"), "cbYear", 120);
    cbTerm = combo(QStringLiteral("Семестр"), "cbTerm", 140);
    RefreshButton = new TAdvGlowButton(top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setCaption(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    row->addWidget(RefreshButton);
    // Index 0 puts the filters above whatever the base form has already laid out.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);

    // At is the position in the bottom panel's layout. The calls below go in rising order, 4, 5,
    // 6, so a later insertion does not shift an earlier button.
    const auto bottom = [this](const QString &Caption, const char *Name, int At) {
        auto *b = new TAdvGlowButton(BottomPanel);
        b->setObjectName(QString::fromLatin1(Name));
        b->setCaption(Caption);
        b->setAutoDefault(false);
        if (auto *l = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
            l->insertWidget(At, b);
        return b;
    };
    BtnSaveXML = bottom(QStringLiteral("Выгрузить в XML"), "BtnSaveXML", 4);
    BtnLoadXML = bottom(QStringLiteral("Загрузить из XML"), "BtnLoadXML", 5);
    BtnLoadXLS = bottom(QStringLiteral("Загрузить из эл. таблицы"), "BtnLoadXLS", 6);

    // Runs each handler through Guard under the handler's name. Name is captured as a bare pointer
    // and read at click time, so pass only string literals or other text that outlives the form.
    const auto on = [this](TAdvGlowButton *B, const char *Name, void (TQuestionLookForm::*Handler)()) {
        connect(B, &QAbstractButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    on(RefreshButton, "RefreshButtonClick", &TQuestionLookForm::RefreshButtonClick);
    on(BtnSaveXML, "BtnSaveXMLClick", &TQuestionLookForm::BtnSaveXMLClick);
    on(BtnLoadXML, "BtnLoadXMLClick", &TQuestionLookForm::BtnLoadXMLClick);
    on(BtnLoadXLS, "BtnLoadXLSClick", &TQuestionLookForm::BtnLoadXLSClick);
    // A year change refills the term list only. The question list keeps its rows until Refresh is
    // called.
    connect(cbYear, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cbYearChange"), [this] { cbYearChange(); }); });
}

void TQuestionLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
}

// Gives 0 for no selection and for an entry whose data is not a number. The filter clause reads 0
// as "no limit", so an empty combo never narrows the list.
int TQuestionLookForm::comboKey(const QComboBox *Combo)
{
    return Combo->currentIndex() < 0 ? 0 : Combo->currentData().toInt();
}

// Fills courses and years, selects the first entry of each, then fills the terms to match the
// selected year.
void TQuestionLookForm::FillFilters()
{
    // The blocker lasts until the function returns, so neither refilling the years nor selecting
    // index 0 triggers cbYearChange. That is why it is called explicitly at the end: the terms are
    // loaded once, after the year is settled.
    const QSignalBlocker quiet(cbYear);
    dataModule().FillComboFromSQL(cbCourse,
                                  QStringLiteral("select cid, concat_ws(' ',title,course_index) from courses order by 2"),
                                  true, false);
    dataModule().FillComboFromSQL(cbYear, QStringLiteral("select eyid, name from educationyears order by number"), true,
                                  false);
    for (QComboBox *c : {cbCourse, cbYear})
        c->setCurrentIndex(0);
    cbYearChange();
}

// With a year chosen, only its terms are offered; with key 0 the terms of all years are. The first
// entry is selected again, since the previous term may not belong to the new year.
void TQuestionLookForm::cbYearChange()
{
    const int year = comboKey(cbYear);
    dataModule().SetComboItemsFromSQL(
        cbTerm,
        year > 0 ? xp::format(QStringLiteral("select tlid, name from termslist where eyid=%d order by number::int"), {year})
                 : QStringLiteral("select tlid, name from termslist order by number::int"),
        true, false);
    cbTerm->setCurrentIndex(0);
}

void TQuestionLookForm::RefreshButtonClick()
{
    Refresh();
}

// Each condition switches itself off when its key is 0: with course 5 and no year, the text holds
// "c.cid=5 or 5=0" and "0=0", so only the course limits the rows. Questions with no year or no
// term pass any year or term filter through the COALESCE tests. The indexed placeholders let one
// key appear twice in its condition.
QString TQuestionLookForm::GetFilterClause() const
{
    return xp::format(QStringLiteral("and (c.cid=%0:d or %0:d=0) and (ey.eyid=%1:d or COALESCE(ey.eyid,0) = 0 or %1:d=0) "
                                     "and (tl.tlid=%2:d or COALESCE(tl.tlid,0) = 0 or %2:d=0) "),
                      {comboKey(cbCourse), comboKey(cbYear), comboKey(cbTerm)});
}

// ORDER BY 2, 3 refers to output columns, here the discipline and the year name, so inserting or
// moving a column in the SELECT list changes the sorting. The filter must stay between the shared
// FROM text and the ORDER BY.
void TQuestionLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral("select q.id, concat_ws(' ', c.course_index, c.title) as \"Дисциплина РПД\", ey.name as "
                         "\"Курс\", tl.name as \"Семестр\", coalesce(nullif(o.title_index,''), o.title) as \"Тема\", "
                         "q.q_name as \"Название\", q.score as \"Баллы\", (select count(*) from questionset_content qc "
                         "where qc.id_question=q.id) as \"Задания\", case when exists (select 1 from question_answers "
                         "qa where qa.question=q.id) then 'Есть ответы' else '' end as \"Статус\"") +
          QString::fromUtf8(kQuestionListFrom) + GetFilterClause() + QStringLiteral("ORDER BY 2, 3, q.q_num ");
}

// ReadOnly is looked at after the base class has done its part. It disables the export as well as
// the two imports.
void TQuestionLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    for (TAdvGlowButton *b : {BtnSaveXML, BtnLoadXML, BtnLoadXLS})
        b->setEnabled(!ReadOnly);
}

// --- XML exchange

void TQuestionLookForm::BtnSaveXMLClick()
{
    // An empty name means that the dialog was cancelled. The filter is built from the combos as
    // they stand now, so a selection changed since the last refresh already applies to the export.
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("xml файлы|*.xml")));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    ExportXML(file, GetFilterClause());
}

// Downloads the question's pictures to a subfolder named after its id and edits Text in place, so
// that its markers match the file names on disk. The caller has to run this before writing the
// description. ImportImages does the reverse renaming.
void TQuestionLookForm::ExportImages(int QuestionId, const QString &FilesFolder, QString &Text)
{
    const QStringList names = xp::questionbank::SortedPictureNames(QuestionId);
    // Leaving before the folder is made means that a question without pictures gets no empty
    // subfolder.
    if (names.isEmpty())
        return;
    QDir folder(FilesFolder);
    const QString sub = QString::number(QuestionId);
    // The folder must be created first, because QDir::cd fails on a directory that does not exist
    // and the downloads would then land in the parent folder.
    folder.mkpath(sub);
    folder.cd(sub);
    for (const QString &name : names) {
        dataModule().qdmConnection()->DownloadFileToDisk(xp::questionbank::PictureFolder(QuestionId) + name,
                                                         folder.filePath(name));
        // Only names with an underscore are translated. For these the text holds the name
        // OwnPictureName gives, and its first occurrence is replaced by the stored name; later
        // occurrences stay as they are.
        if (!name.contains(QLatin1Char('_')))
            continue;
        const QString own = xp::questionbank::OwnPictureName(name);
        const qsizetype at = Text.indexOf(own);
        if (at >= 0)
            Text.replace(at, own.size(), name);
    }
}

// Collects the whole document in memory and writes it at the end, so an exception during the
// queries leaves FileName untouched, though pictures already downloaded remain. The element and
// attribute names form a contract with ImportQuestion, ImportAnswerVariant and ImportTask; change
// both sides together.
void TQuestionLookForm::ExportXML(const QString &FileName, const QString &Filter)
{
    // Here lesson is the title followed by the index, the reverse of the grid's column. The import
    // looks a course up by exactly this order, so swapping the two would make it find none.
    const QString sql = QStringLiteral("select q.id, q.status, q.question_type, q.question_text, q.q_num, q.q_name, "
                                       "q.q_pos, q.sample_answer, q.weight, q.req_solution, q.multimedia, q.score, "
                                       "q.cid, concat_ws(' ', c.title, c.course_index) as lesson, tl.number::int as "
                                       "period, ey.number as kurs, o.title as tema") +
                        QString::fromUtf8(kQuestionListFrom) + Filter +
                        QStringLiteral("order by c.title, c.cid, o.title,o.oid, q.q_num, q.id ");
    TxpFindIndicatorForm progress(this);
    progress.SetTitle(QStringLiteral("Выгрузка"));
    progress.SetDetail(QStringLiteral("Запрос данных"));
    progress.show();
    // The same statement wrapped as a subquery gives the number of questions, so the progress
    // maximum follows the filter.
    progress.SetMax(xp::sqlInt(xp::format(QStringLiteral("select count(*) from (%s) t"), {sql})));
    // The import derives the same "files" folder from the place of the XML file, so the two have
    // to be moved together.
    const QString files = QFileInfo(FileName).absoluteDir().filePath(QStringLiteral("files"));
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), QStringLiteral("<Questions_List>")};
    // Writes an answer of a question or of a task; the two differ only in the tag. The answer's
    // text is the element's content, the rest are attributes.
    const auto answerLine = [](const char *Tag, TqdmQuery &A, const char *Id) {
        return xp::format(QStringLiteral("<%s id=\"%d\" link=\"%s\" correct=\"%s\" order=\"%d\">%s</%s>"),
                          {QString::fromLatin1(Tag), xp::fieldInt(A, Id), questionListAttr(xp::fieldText(A, "answer_pos")),
                           questionListBool(A.FieldByName(QStringLiteral("correct"))->AsBoolean()),
                           xp::fieldInt(A, "value_num"), questionListAttr(xp::fieldText(A, "answer_text")),
                           QString::fromLatin1(Tag)});
    };
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    for (; !q->Eof(); q->Next()) {
        const int id = xp::fieldInt(*q, "id");
        const QString lesson = xp::fieldText(*q, "lesson");
        progress.SetDetail(xp::format(QStringLiteral("%s %d курс, семестр %d, вопрос %d"),
                                      {lesson, xp::fieldInt(*q, "kurs"), xp::fieldInt(*q, "period"),
                                       xp::fieldInt(*q, "q_num")}));
        // On import the course is found by lesson, and the year and term by the numbers in kurs
        // and period. The id serves only to find the picture folder, and cid is not read back.
        lines << xp::format(
            QStringLiteral("<Question id=\"%d\" status=\"%d\" cid=\"%d\" kurs=\"%d\" period=\"%d\" num=\"%d\"  type=\"%d\" "
                           "solution=\"%s\" media=\"%s\" lesson=\"%s\" theme=\"%s\"  name=\"%s\" link=\"%s\" "
                           "score=\"%d\">"),
            {id, xp::fieldInt(*q, "status"), xp::fieldInt(*q, "cid"), xp::fieldInt(*q, "kurs"), xp::fieldInt(*q, "period"),
             xp::fieldInt(*q, "q_num"), xp::fieldInt(*q, "question_type"),
             questionListBool(q->FieldByName(QStringLiteral("req_solution"))->AsBoolean()),
             questionListBool(q->FieldByName(QStringLiteral("multimedia"))->AsBoolean()), questionListAttr(lesson),
             questionListAttr(xp::fieldText(*q, "tema")), questionListAttr(xp::fieldText(*q, "q_name")),
             questionListAttr(xp::fieldText(*q, "q_pos")), xp::fieldInt(*q, "score")});
        // ExportImages may change the markers in the text, so the description is written after it
        // from the same variable.
        QString text = xp::fieldText(*q, "question_text");
        ExportImages(id, files, text);
        if (!text.isEmpty())
            lines << QStringLiteral("<Description>") + questionListAttr(text) + QStringLiteral("</Description>");
        const QString sample = xp::fieldText(*q, "sample_answer");
        if (!sample.isEmpty())
            lines << QStringLiteral("<Sample_Solution>") + questionListAttr(sample) + QStringLiteral("</Sample_Solution>");
        std::unique_ptr<TqdmQuery> a = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select   a.id as idanswer,a.answer_pos, a.answer_text,a.correct, a.value_num from "
                                      "enroll_answers a where a.question=%d order by a.correct, a.id "),
                       {id}));
        // Without answers the Answers element is left out altogether; the import copes because a
        // null element has no children to walk.
        if (!a->Eof()) {
            lines << QStringLiteral("<Answers>");
            for (; !a->Eof(); a->Next())
                lines << answerLine("Answer_Variant", *a, "idanswer");
            lines << QStringLiteral("</Answers>");
        }
        // One joined query brings tasks and answers together, a row per answer. The left join
        // keeps a task without answers as a single row with a null idanswer. Sorting by t.id
        // within q_num keeps the rows of one task adjacent, which the grouping below depends on.
        std::unique_ptr<TqdmQuery> t = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select t.id as idtask, t.q_num, t.q_pos, t.q_name, a.id as idanswer, a.answer_pos, "
                           "a.answer_text, a.correct, a.value_num from enroll_questions t left join enroll_answers a on "
                           "a.question=t.id where t.id_parent=%d order by t.q_num, t.id, a.correct, a.id "),
            {id}));
        if (!t->Eof()) {
            lines << QStringLiteral("<Tasks>");
            // Id of the task whose element is open, 0 before the first. Rows (7, answer 1), (7,
            // answer 2), (9, no answer) open task 7, add two answers, close it, then open task 9
            // with nothing inside.
            int task = 0;
            for (; !t->Eof(); t->Next()) {
                const int taskId = xp::fieldInt(*t, "idtask");
                if (taskId != task) {
                    if (task != 0)
                        lines << QStringLiteral("</Task>");
                    task = taskId;
                    lines << xp::format(QStringLiteral("<Task id=\"%d\" num=\"%d\" link=\"%s\" name=\"%s\">"),
                                        {taskId, xp::fieldInt(*t, "q_num"), questionListAttr(xp::fieldText(*t, "q_pos")),
                                         questionListAttr(xp::fieldText(*t, "q_name"))});
                }
                // Filters out the row that stands for a task without answers.
                if (xp::fieldInt(*t, "idanswer") != 0)
                    lines << answerLine("Task_Answer", *t, "idanswer");
            }
            // The loop closes a task only when the next one starts, so the last one is closed
            // here. The Eof test above ensures that there was at least one.
            lines << QStringLiteral("</Task>") << QStringLiteral("</Tasks>");
        }
        lines << QStringLiteral("</Question>");
        progress.StepBy(1);
    }
    lines << QStringLiteral("</Questions_List>");
    progress.SetDetail(QStringLiteral("Сохранение"));
    // The text is encoded as UTF-8 to agree with the XML declaration in the first line.
    xp::commitFile(FileName, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    progress.close();
}

void TQuestionLookForm::BtnLoadXMLClick()
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("xml файлы|*.xml")));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    ImportXML(file);
    Refresh();
}

// A missing, blank or non-integer attribute gives 0, so callers cannot tell it from a written 0.
// The -1 of the exported flags is read as -1 and counts as true.
int TQuestionLookForm::GetAttrInt(const QDomElement &Element, const QString &Name)
{
    bool ok = false;
    const int value = Element.attribute(Name).trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString TQuestionLookForm::GetAttrText(const QDomElement &Element, const QString &Name)
{
    return Element.attribute(Name);
}

// Returns a null element when there is no such child. Callers may search it further without a
// test, as its own children are null as well.
QDomElement TQuestionLookForm::FindChildElement(const QDomElement &Parent, const QString &Name)
{
    return Parent.firstChildElement(Name);
}

// A file that cannot be opened or parsed raises an exception; a well-formed file with another root
// element is left without a message and without changes.
void TQuestionLookForm::ImportXML(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(xp::format(QStringLiteral("Не удалось открыть файл %s"), {FileName}));
    QDomDocument doc;
    QString error;
    int line = 0, column = 0;
    if (!doc.setContent(&file, &error, &line, &column))
        throw EReadError(xp::format(QStringLiteral("%s: %s (%d:%d)"), {FileName, error, qint32(line), qint32(column)}));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("Questions_List"))
        return;
    TxpFindIndicatorForm progress(this);
    progress.SetTitle(QStringLiteral("Загрузка из ") + FileName);
    // The maximum counts child nodes of every kind, while a step is made per Question element.
    progress.SetMax(root.childNodes().count());
    progress.show();
    const QString files = QFileInfo(FileName).absoluteDir().filePath(QStringLiteral("files"));
    // No transaction: the questions imported before a failure stay.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.tagName() == QLatin1String("Question"))
            ImportQuestion(e, files, progress);
    progress.close();
}

// Inserts the question first, because its new id names the picture folder in the store and links
// the answers and tasks. No search for an existing question is made: each call that finds its
// course issues a fresh insert.
void TQuestionLookForm::ImportQuestion(const QDomElement &Question, const QString &FilesFolder,
                                       TxpFindIndicatorForm &Progress)
{
    const int sourceId = GetAttrInt(Question, QStringLiteral("id"));
    const QString lesson = GetAttrText(Question, QStringLiteral("lesson"));
    const QString name = GetAttrText(Question, QStringLiteral("name"));
    Progress.SetDetail(xp::format(QStringLiteral("%s: %s"), {lesson, name}));
    // The step comes before the course check, so questions passed over still move the progress on.
    Progress.StepBy(1);
    const QDomElement description = FindChildElement(Question, QStringLiteral("Description"));
    const QDomElement tasks = FindChildElement(Question, QStringLiteral("Tasks"));
    const QDomElement answers = FindChildElement(Question, QStringLiteral("Answers"));
    QString text = description.isNull() ? QString() : description.text();
    // Only courses with status 0 are considered. If several share the same title and index, the
    // lowest cid wins; no match gives 0.
    const int cid = xp::sqlInt(xp::format(QStringLiteral("select coalesce((select  min(cid) from courses where status=0 "
                                                         "and concat_ws(' ',title,course_index)=%0:s),0) "),
                                          {SqlStringLiteral(lesson)}));
    // Without a course the question is passed over before anything is written, along with its
    // pictures, answers and tasks.
    if (cid == 0)
        return;
    // Turns a numeric attribute into an SQL keyword: "-1" becomes true, "0" or a missing attribute
    // becomes false.
    const auto flag = [&Question](const char *Attr) {
        return GetAttrInt(Question, QString::fromLatin1(Attr)) != 0 ? QStringLiteral("true") : QStringLiteral("false");
    };
    // Values are matched by what they say, not by their ids in the source database. An unknown
    // year or term is stored as 0, an unknown topic as null, because min over no rows is null and
    // only the first two are wrapped in coalesce.
    const int id = xp::sqlInt(xp::format(
        QStringLiteral("insert into enroll_questions (status, question_type, cid, eyid, tlid, oid, q_num, q_name, score, "
                       "q_pos, req_solution, multimedia, question_text) values (%d, %d, %d, coalesce((select min(eyid) "
                       "from educationyears where number=%d),0), coalesce((select min(tlid) from termslist where "
                       "number::int=%d),0), (select min(oid) from organizations where title=%s), %d, %s, %d, %s, %s, %s, "
                       "%s) returning id; "),
        {GetAttrInt(Question, QStringLiteral("status")), GetAttrInt(Question, QStringLiteral("type")), cid,
         GetAttrInt(Question, QStringLiteral("kurs")), GetAttrInt(Question, QStringLiteral("period")),
         SqlStringLiteral(GetAttrText(Question, QStringLiteral("theme"))), GetAttrInt(Question, QStringLiteral("num")),
         SqlStringLiteral(name), GetAttrInt(Question, QStringLiteral("score")),
         SqlStringLiteral(GetAttrText(Question, QStringLiteral("link"))), flag("solution"), flag("media"),
         SqlStringLiteral(text)}));
    // The folder carries the id from the file, the upload goes under the new id. The call may
    // rewrite markers in text, so the question text is stored a second time right after it.
    ImportImages(id, QDir(FilesFolder).filePath(QString::number(sourceId)), text);
    dataModule().ExecuteSQL(xp::format(QStringLiteral("update enroll_questions set question_text=%s where id=%d; "),
                                       {SqlStringLiteral(text), id}));
    for (QDomElement a = answers.firstChildElement(QStringLiteral("Answer_Variant")); !a.isNull();
         a = a.nextSiblingElement(QStringLiteral("Answer_Variant")))
        ImportAnswerVariant(id, a);
    for (QDomElement t = tasks.firstChildElement(QStringLiteral("Task")); !t.isNull();
         t = t.nextSiblingElement(QStringLiteral("Task")))
        ImportTask(id, t);
}

// Uploads the *.jpg files of one question's folder in name order and translates the markers in
// Text back. A missing folder is normal, as the export makes none for a question without pictures.
void TQuestionLookForm::ImportImages(int QuestionId, const QString &Folder, QString &Text)
{
    const QDir dir(Folder);
    if (!dir.exists())
        return;
    for (const QString &file : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
        // A name from outside becomes a store path: only plain names.
        if (!questionListPlainName(file))
            continue;
        dataModule().qdmConnection()->UploadFile(dir.filePath(file),
                                                 xp::format(QStringLiteral("Questions\\%d\\%s"), {QuestionId, file}),
                                                 false);
        if (!file.contains(QLatin1Char('_')))
            continue;
        // Mirror of ExportImages: the file name found in the text gives way to the name from
        // OwnPictureName, again at its first occurrence only.
        const qsizetype at = Text.indexOf(file);
        if (at >= 0)
            Text.replace(at, file.size(), xp::questionbank::OwnPictureName(file));
    }
}

// The comparison with 0 in the SQL gives a boolean: -1 becomes (-1<>0), that is true. The returned
// id is not needed here.
void TQuestionLookForm::ImportAnswerVariant(int QuestionId, const QDomElement &Answer)
{
    xp::sqlInt(xp::format(QStringLiteral("insert into enroll_answers (question,correct,value_num,answer_pos,answer_text) "
                                         "values (%d,(%d<>0),%d,%s,%s) returning id; "),
                          {QuestionId, GetAttrInt(Answer, QStringLiteral("correct")),
                           GetAttrInt(Answer, QStringLiteral("order")),
                           SqlStringLiteral(GetAttrText(Answer, QStringLiteral("link"))), SqlStringLiteral(Answer.text())}));
}

// A task is a row of enroll_questions with id_parent set, which is what hides it from the list.
// Its answers refer to the task's own id, not to the parent question, so the task row has to be
// inserted first.
void TQuestionLookForm::ImportTask(int QuestionId, const QDomElement &Task)
{
    const int task = xp::sqlInt(
        xp::format(QStringLiteral("insert into enroll_questions(id_parent,q_num,q_pos,q_name) values (%d,%d,%s,%s) "
                                  "returning id; "),
                   {QuestionId, GetAttrInt(Task, QStringLiteral("num")),
                    SqlStringLiteral(GetAttrText(Task, QStringLiteral("link"))),
                    SqlStringLiteral(GetAttrText(Task, QStringLiteral("name")))}));
    for (QDomElement a = Task.firstChildElement(QStringLiteral("Task_Answer")); !a.isNull();
         a = a.nextSiblingElement(QStringLiteral("Task_Answer")))
        xp::sqlInt(xp::format(QStringLiteral("insert into enroll_answers(question,correct,value_num,answer_text,answer_pos) "
                                             "values (%d,(%d<>0),%d,%s,%s) returning id; "),
                              {task, GetAttrInt(a, QStringLiteral("correct")), GetAttrInt(a, QStringLiteral("order")),
                               SqlStringLiteral(a.text()), SqlStringLiteral(GetAttrText(a, QStringLiteral("link")))}));
}

// --- spreadsheet import

void TQuestionLookForm::BtnLoadXLSClick()
{
    // No refresh is needed after the call, since ImportSpreadsheet does it itself.
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(
        QStringLiteral("Excel Files(.xlsx)|*.xlsx|Excel Files(.xls)|*.xls|Excel Files(.ods)|*.ods")));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    ImportSpreadsheet(file);
}

// Row and Column count from 0. Any cell of a merged range reads as its top left cell, so a course
// merged over three rows is found in each of them. An absent cell gives an empty string and an
// error cell gives the error's text.
QString TQuestionLookForm::ReadCellText(const xp::Worksheet &Sheet, int Row, int Column)
{
    int row = Row, column = Column;
    if (const std::optional<xp::CellRange> merged = Sheet.mergedRangeAt(Row, Column)) {
        row = merged->firstRow;
        column = merged->firstColumn;
    }
    // The readers give a formula's stored result as the cell's value.
    const xp::Cell *cell = Sheet.cell(row, column);
    if (!cell)
        return QString();
    if (xp::isErrorValue(cell->value))
        return xp::cellErrorText(xp::errorCodeOf(cell->value));
    const QString text = cell->value.toString();
    // Formula results also have their inner whitespace collapsed; typed text is only trimmed, so
    // line breaks inside a question survive.
    return cell->formula ? CollapseWhitespace(text) : text.trimmed();
}

// Accepts digits 1 to 9 and separators, or nothing at all: "1,3" becomes "1;3", while "1, 3" fails
// on the space and "10" on the zero, and both give an empty string.
QString TQuestionLookForm::NormaliseCorrect(const QString &Text)
{
    QString text = Text;
    text.replace(QLatin1Char(','), QLatin1Char(';'));
    for (const QChar c : text)
        if (c != u';' && !(c >= u'1' && c <= u'9'))
            return QString();
    return text;
}

// Row 0 holds the headings. Columns 0 to 8 are course, term, topic, number, type, time, score,
// name and text; then come the answer columns and, right after them, the correct answers. The
// sheet row r links the two tables: it is q_num in tmp_answer but num in tmp_question, whose own
// q_num is the number typed in the sheet.
QStringList TQuestionLookForm::SpreadsheetStatements(const xp::Worksheet &Sheet)
{
    // Empty, fractional or other non-integer text becomes 0, so "2.5" is stored as 0.
    const auto number = [](const QString &Text) {
        bool ok = false;
        const int value = Text.toInt(&ok);
        return ok ? value : 0;
    };
    QStringList statements;
    const int rows = Sheet.rowCount();
    for (int r = 1; r < rows; ++r) {
        const QString course = ReadCellText(Sheet, r, 0);
        if (course.isEmpty())
            continue;
        QString cells[9];
        cells[0] = course;
        for (int c = 1; c <= 4; ++c)
            cells[c] = ReadCellText(Sheet, r, c);
        // A row counts as a question only if it has both a course and a type; otherwise it yields
        // no statements.
        if (cells[4].isEmpty())
            continue;
        for (int c = 5; c <= 8; ++c)
            cells[c] = ReadCellText(Sheet, r, c);
        // The headings decide how many answers there are. With "ОТВЕТ" in columns 9 to 12 the loop
        // stops at 13, which is then read as the correct answers. Past the last heading a cell
        // reads as empty, so the loop ends there too.
        int column = 9, position = 0;
        while (ReadCellText(Sheet, 0, column).toUpper() == QStringLiteral("ОТВЕТ")) {
            const QString answer = ReadCellText(Sheet, r, column);
            // The position advances for blank answers as well, so the numbers keep following the
            // columns: with the second of three left blank, the others are stored as 1 and 3.
            ++position;
            if (!answer.isEmpty())
                statements << xp::format(QStringLiteral("INSERT INTO tmp_answer(q_num, answer, num)\r\nVALUES(%d, %s, %d);"),
                                         {r, SqlStringLiteral(answer), position});
            ++column;
        }
        const QString correct = NormaliseCorrect(ReadCellText(Sheet, r, column));
        statements << xp::format(
            QStringLiteral("INSERT INTO tmp_question(course, term, tema, q_num, q_type, q_time, score, q_name, q_text, "
                           "correct, num) \r\nVALUES(%s, %d, %s, %d, %d, %d, %d, %s, %s, %s, %d);"),
            {SqlStringLiteral(cells[0]), number(cells[1]), SqlStringLiteral(cells[2]), number(cells[3]), number(cells[4]),
             number(cells[5]), number(cells[6]), SqlStringLiteral(cells[7]), SqlStringLiteral(cells[8]),
             SqlStringLiteral(correct), r});
    }
    return statements;
}

// Loads the temporary tables, runs the database function on them and reports from what it leaves
// there. Temporary tables belong to one database session, so all these statements must go over the
// same connection.
void TQuestionLookForm::RunSpreadsheetImport(const QStringList &Statements)
{
    // Nothing recognised ends the import before any table is dropped or created.
    if (Statements.isEmpty()) {
        ShowInformation(QStringLiteral("Данные не распознаны"));
        return;
    }
    TxpDataModule &dm = dataModule();
    // The sheet supplies the columns up to num. The inserts leave cid empty and founded at its
    // default true; the report at the end reads both.
    dm.ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS tmp_question; CREATE TEMP TABLE tmp_question (course character varying, term integer, tema "
        "character varying, q_num integer, q_type integer, q_time integer, score integer, q_name character varying, "
        "q_text text, correct character varying, num integer, cid integer, tlid integer DEFAULT 0, oid integer, eyid "
        "integer DEFAULT 0, arr_corrects integer[], founded boolean DEFAULT true);"));
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_answer; CREATE TEMP TABLE tmp_answer (q_num integer, answer "
                                 "text, num integer);"));
    // Sends the statements 15 at a time; mid stops at the end of the list, so 32 statements go as
    // 15, 15 and 2.
    for (qsizetype i = 0; i < Statements.size(); i += 15) {
        QString batch;
        for (const QString &s : Statements.mid(i, 15))
            batch += s + QStringLiteral("\r\n");
        dm.ExecuteSQL(batch);
    }
    {
        // The inner block ends the transaction before the report queries run. The tables are
        // filled before it starts, so a rollback undoes the function's work but not the loaded
        // rows.
        TxpTransaction transaction(dm, {QStringLiteral("start transaction;"), QStringLiteral("commit;"),
                                        QStringLiteral("rollback;")});
        try {
            dm.ExecuteSQL(QStringLiteral("select qdm_import_questions();"));
            transaction.Commit();
        } catch (const std::exception &e) {
            // The warning comes before the rollback the scope sends.
            ShowWarning(QStringLiteral("Произошла ошибка импорта.\r\n") + QString::fromUtf8(e.what()));
        }
    }
    // In SQL, string_agg over no rows is null, and joining a heading to null gives null, so a
    // heading appears only with entries under it. The trimmed test then suppresses the window when
    // both parts are blank.
    const QString report =
        xp::sqlText(QStringLiteral("SELECT 'Не найдены дисциплины: ' || E'\\n' || string_agg(distinct course, E'\\n') "
                                   "FROM tmp_question WHERE cid is null")) +
        QStringLiteral("\n") +
        xp::sqlText(QStringLiteral("SELECT 'Вопросы, которые имеются в базе: ' || E'\\n' || string_agg('Строка '|| "
                                   "num::character varying, E'\\n') FROM tmp_question WHERE cid is not null and founded"));
    if (!report.trimmed().isEmpty())
        ShowInformationForm(report.trimmed());
}

// The whole file is read and turned into statements before the database is touched, so an
// unreadable workbook changes nothing. Only the first sheet is used; a workbook without sheets
// gives an empty list and ends in the "not recognised" message.
void TQuestionLookForm::ImportSpreadsheet(const QString &FileName)
{
    TxpFindIndicatorForm progress(this);
    progress.SetMax(4);
    progress.SetTitle(QStringLiteral("Загрузка файла"));
    progress.show();
    const xp::Workbook book = xp::readWorkbook(FileName);
    progress.StepBy(1);
    progress.SetTitle(QStringLiteral("Считывание информации из файла"));
    const QStringList statements =
        book.sheetCount() > 0 ? SpreadsheetStatements(book.sheet(0)) : QStringList();
    progress.StepBy(1);
    progress.SetTitle(QStringLiteral("Обновление БД"));
    RunSpreadsheetImport(statements);
    progress.StepBy(1);
    // This also runs after a failed import, because RunSpreadsheetImport catches the error of the
    // database function and returns normally.
    Refresh();
    progress.close();
}

// The constructor does not load the filters, so they are filled here, once the table and key names
// are set. A form made without this step has empty combos, whose keys of 0 limit nothing.
TQuestionLookForm *CreateQuestionLookForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *f = new TQuestionLookForm(Owner);
    f->SetTableName(TableName);
    f->SetKeyField(KeyField);
    f->FillFilters();
    return f;
}
