// The state-exam request file of the marked applicants and the import of
// the register's result file into their grades.
#include "xpApplicantFormUnit.h"

#include "Clock.h"
#include "ModuleSql.h"
#include "XmlText.h"
#include "report_frames/xpDocsJournalPrintFormUnit.h"
#include "qdm_data_components.h"
#include "TableEventsCatalogue.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <map>

namespace applicant_state_exam {

// Ties one grade column of xp_applicant to the register's subject names that feed it. Where
// several names share a column, the import stores the highest ball found among them.
struct TFixedSubject
{
    const char *Column;
    QStringList Subjects;
};

const std::array<TFixedSubject, 7> &fixedSubjects()
{
    static const std::array<TFixedSubject, 7> list{{
        {"child_mark_russ", {QStringLiteral("Русский язык")}},
        {"child_mark_math", {QStringLiteral("Математика"), QStringLiteral("Математика базовая")}},
        {"child_mark_lang",
         {QStringLiteral("Английский язык"), QStringLiteral("Немецкий язык"), QStringLiteral("Французский язык"),
          QStringLiteral("Испанский язык"), QStringLiteral("Английский язык (устный)"), QStringLiteral("Немецкий язык (устный)"),
          QStringLiteral("Французский язык (устный)"), QStringLiteral("Испанский язык (устный)")}},
        {"child_mark_info", {QStringLiteral("Информатика и ИКТ")}},
        {"child_mark_hist", {QStringLiteral("История")}},
        {"child_mark_phys", {QStringLiteral("Физика")}},
        {"child_mark_geog", {QStringLiteral("География")}},
    }};
    return list;
}

// Makes the inside of an SQL IN list, with each text quoted by SqlStringLiteral. An empty list
// would give an empty IN, which the server rejects, so callers pass at least one text.
QString literals(const QStringList &Texts)
{
    QStringList out;
    for (const QString &t : Texts)
        out << SqlStringLiteral(t);
    return out.join(QStringLiteral(", "));
}

// Every fixed subject text and the empty one.
QString knownSubjects()
{
    QStringList all;
    for (const TFixedSubject &s : fixedSubjects())
        all << s.Subjects;
    // The result is used inside NOT IN conditions: a subject listed here gets no new meta_course
    // row and takes none of the applicant's four free slots.
    return literals(all) + QStringLiteral(", ''");
}

QString text(const QString &Field)
{
    return SqlStringLiteral(Field) + QStringLiteral("::character varying");
}

// Gives SQL text, not a value: "85" becomes 85, while "abc" or "40000" becomes the bare word NULL,
// so a header or a bad number does not break the INSERT.
QString number(const QString &Field)
{
    const QVariant v = StateExamNumber(Field);
    return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toInt());
}

// The register's date in one of its formats; null when the text is none.
QDate readDate(const QString &Field)
{
    const QString f = Field.trimmed();
    // A format has to fit the whole text, so the order of the list does not matter: "05.06.2024"
    // fails the first format and reads by the second as 5 June 2024. A time part is accepted and
    // then dropped.
    for (const char *fmt : {"yyyy-MM-dd", "dd.MM.yyyy", "yyyy-MM-dd hh:mm:ss", "dd.MM.yyyy hh:mm:ss"}) {
        const QDateTime d = QDateTime::fromString(f, QLatin1String(fmt));
        if (d.isValid())
            return d.date();
    }
    return {};
}

// A date that does not read enters as NULL: a header line matches nobody,
// and a matched line with such a date stops the import before this runs.
QString date(const QString &Field)
{
    // The date is rewritten year first, a form the server reads the same way whatever its date
    // style is.
    const QDate d = readDate(Field);
    return d.isValid() ? SqlStringLiteral(d.toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral("::date")
                       : QStringLiteral("NULL");
}

// The applicants a line of the file names.
QString matchSQL(const QStringList &F)
{
    // Names compare without regard to case, and a missing patronymic equals an empty field. Series
    // and number must both fit the same document, either the current or the old one. F needs at
    // least five fields. The text starts with a space and ends the statement, so it can follow any
    // select list.
    return QStringLiteral(" FROM xp_applicant a WHERE upper(a.child_lastname) = upper(") + text(F[0])
           + QStringLiteral(") AND upper(a.child_firstname) = upper(") + text(F[1])
           + QStringLiteral(") AND upper(coalesce(a.child_midname, '')) = upper(") + text(F[2])
           + QStringLiteral(") AND ((trim(a.documentseria) = trim(") + text(F[3]) + QStringLiteral(") AND trim(a.documentnumber) = trim(")
           + text(F[4]) + QStringLiteral(")) OR (trim(a.olddocumentseria) = trim(") + text(F[3])
           + QStringLiteral(") AND trim(a.olddocumentnumber) = trim(") + text(F[4]) + QStringLiteral(")));");
}

QString decode1251(const QByteArray &Line)
{
    // The code page has one byte per character, so a buffer of as many UTF-16 units as the line
    // has bytes is large enough. The decoder writes straight into the string's own storage.
    QString out(Line.size(), QChar());
    std::size_t in = std::size_t(Line.size()), room = std::size_t(Line.size());
    Cp1251Decode(nullptr, Line.constData(), in, reinterpret_cast<char16_t *>(out.data()), room);
    return out;
}

} // namespace applicant_state_exam

// Returns either exactly Width fields or an empty list, so callers may index up to Width - 1 once
// they have checked for empty.
QStringList StateExamLineFields(const QString &Line, int Width)
{
    QString l = Line;
    if (l.isEmpty())
        return {};
    // Semicolons go first because they may stand after the closing quote: a line ending in "; ; ;"
    // without the spaces would otherwise keep its quote in the last field. The length is checked
    // again after each step, since a line may consist of nothing but these characters.
    while (l.endsWith(QLatin1Char(';')))
        l.chop(1);
    if (l.isEmpty())
        return {};
    if (l.startsWith(QLatin1Char('"')))
        l.remove(0, 1);
    if (l.endsWith(QLatin1Char('"')))
        l.chop(1);
    if (l.isEmpty())
        return {};
    QStringList parts;
    // A line with too few fields is dropped as a whole; surplus fields at the end are cut off.
    if (SplitByChars(l, QStringLiteral("\t"), parts) < Width)
        return {};
    return parts.mid(0, Width);
}

int StateExamFileFormat(const QStringList &Lines)
{
    // The first line that splits into exactly 14 or 8 parts decides for the whole file, and lines
    // with other counts before it, such as a title, are passed over. Outer quotes and trailing
    // semicolons need no removal here, as they do not change the number of tabs.
    for (const QString &l : Lines) {
        QStringList parts;
        const int n = SplitByChars(l, QStringLiteral("\t"), parts);
        if (n == 14 || n == 8)
            return n;
    }
    return 0;
}

QStringList StateExamFileLines(const QByteArray &Bytes, int Encoding)
{
    QByteArray data = Bytes;
    // Left in place, the byte order mark would become part of the first field of the first line,
    // and that surname would match nobody.
    if (Encoding == 1 && data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QList<QByteArray> raw;
    int start = 0;
    // Splitting the bytes before decoding is sound in both encodings, because CR and LF never
    // occur inside a multibyte UTF-8 character. CR, LF and the CR LF pair each end one line. Empty
    // lines are kept, so that an index in the result plus one is the line number in the file.
    for (int i = 0; i < data.size(); ++i) {
        if (data[i] == '\r' || data[i] == '\n') {
            raw << data.mid(start, i - start);
            if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // Adds a last line that has no line end. A file that does end with one gets no extra empty
    // line.
    if (start < data.size())
        raw << data.mid(start);
    QStringList lines;
    for (const QByteArray &l : raw)
        lines << (Encoding == 1 ? QString::fromUtf8(l) : applicant_state_exam::decode1251(l));
    return lines;
}

QVariant StateExamNumber(const QString &Field)
{
    // The pattern is stricter than toInt, which would let surrounding spaces through. "+85" reads
    // as 85, while " 85" and "85.0" read as none.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(Field).hasMatch())
        return QVariant();
    bool ok = false;
    // A run of digits too long for an int passes the pattern and is caught by ok.
    const int v = Field.toInt(&ok);
    // The columns are smallint: a larger number reads as none.
    if (!ok || v < -32768 || v > 32767)
        return QVariant();
    return v;
}

QString StateExamInsertSQL(const QStringList &Fields, int Width)
{
    using namespace applicant_state_exam;
    // Fields must come from StateExamLineFields with the same Width. Values must stay in the order
    // of the column list, and the two layouts differ from the sixth field on: with 14 fields f[5]
    // is the subject and f[6] the ball, with 8 fields f[5] is the date, f[6] the subject and f[7]
    // the ball.
    const QStringList &f = Fields;
    QString columns, values;
    if (Width == 14) {
        columns = QStringLiteral("lastname, firstname, patronymic, docseria, docnumber, subject, ball, year, region, status, "
                                 "app_sign, app_number, typo_num, app_status");
        values = QStringList{text(f[0]), text(f[1]), text(f[2]), text(f[3]), text(f[4]), text(f[5]), number(f[6]),
                             number(f[7]), number(f[8]), text(f[9]), number(f[10]), number(f[11]), text(f[12]), text(f[13])}
                     .join(QStringLiteral(", "));
    } else {
        columns = QStringLiteral("lastname, firstname, patronymic, docseria, docnumber, exam_date, subject, ball");
        values = QStringList{text(f[0]), text(f[1]), text(f[2]), text(f[3]), text(f[4]), date(f[5]), text(f[6]), number(f[7])}
                     .join(QStringLiteral(", "));
    }
    // INSERT from SELECT adds one row for each applicant the line matches and none when nobody
    // matches, so foreign lines and headers vanish without an error.
    return QStringLiteral("INSERT INTO tmp_gia (app_key, ") + columns + QStringLiteral(") SELECT a.xp_key, ") + values
           + matchSQL(f);
}

int StateExamUnreadableDateColumn(const QStringList &Fields, int Width)
{
    using namespace applicant_state_exam;
    // An empty date is allowed and is stored as NULL. The cheap tests come first, so the database
    // is asked only about lines whose date has text that does not read.
    if (Width != 8 || Fields.size() < 6 || Fields[5].trimmed().isEmpty() || readDate(Fields[5]).isValid())
        return 0;
    // Returns the column number counted from one, for the warning. A header such as "Дата" does
    // not read either, but it matches no applicant and gives 0.
    return xp::sqlInt(QStringLiteral("SELECT count(*)") + matchSQL(Fields), 0) > 0 ? 6 : 0;
}

// --- the form's commands ----------------------------------------------------

bool TxpApplicantForm::StateExamRequestLines(QStringList &Lines)
{
    Lines.clear();
    QString marked;
    DataSource()->SelectedIDs(marked);
    // The key list is put into the text of both halves of the UNION, so it passes through
    // SafeKeyList first. The second half adds a line for a filled old passport, and UNION merges
    // it with the first when both documents are the same.
    const QString ids = xp::SafeKeyList(marked);
    // The current document is a passport when it is the first item of the
    // record's list, the Russian citizen's passport.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT A.child_lastname AS l, A.child_firstname AS f, coalesce(A.child_midname, '') AS m, "
                       "IF(A.documenttype = 0, 'Паспорт', coalesce(A.documenttype::text, '')) AS t, A.documentseria AS s, "
                       "A.documentnumber AS n FROM xp_applicant A WHERE A.xp_key IN (")
        + ids
        + QStringLiteral(")\r\nUNION\r\nSELECT A.child_lastname, A.child_firstname, coalesce(A.child_midname, ''), 'Паспорт', "
                         "A.olddocumentseria, A.olddocumentnumber FROM xp_applicant A WHERE A.xp_key IN (")
        + ids
        + QStringLiteral(") AND coalesce(trim(A.olddocumentseria), '') <> '' AND coalesce(trim(A.olddocumentnumber), '') <> ''\r\n"
                         "ORDER BY 1, 2, 3, 4, 5, 6"));
    for (q->First(); !q->Eof(); q->Next()) {
        const QString l = xp::fieldText(*q, "l"), f = xp::fieldText(*q, "f"), m = xp::fieldText(*q, "m");
        // Only the current document can fail here, as the old one is selected with the passport
        // type fixed. One failing applicant cancels the request, and Lines is cleared so that no
        // partial list is left to the caller.
        if (xp::fieldText(*q, "t") != QStringLiteral("Паспорт")) {
            ShowWarning(xp::format(QStringLiteral("Кандидат %s %s %s имеет неверный тип  документ. Должен быть "), {l, f, m})
                        + QStringLiteral("\"Паспорт\""));
            Lines.clear();
            return false;
        }
        const QString s = xp::fieldText(*q, "s"), n = xp::fieldText(*q, "n");
        if (s.trimmed().isEmpty() || n.trimmed().isEmpty()) {
            ShowWarning(xp::format(QStringLiteral("У кандидата %s %s %s не заполнены паспортные данные"), {l, f, m}));
            Lines.clear();
            return false;
        }
        // Same five fields in the same order as the ones matchSQL compares at the start of a
        // result line.
        Lines << QStringList{l, f, m, s, n}.join(QLatin1Char('\t'));
    }
    return true;
}

void TxpApplicantForm::WriteStateExamRequest()
{
    if (DataSource()->SelectedCount() == 0) {
        ShowWarning(QStringLiteral("Укажите хотя бы одну запись."));
        return;
    }
    QStringList lines;
    // A refusal has already shown its own warning, so nothing more is said. This runs before the
    // file dialog, so a refused request neither creates nor truncates a file.
    if (!StateExamRequestLines(lines) || lines.isEmpty())
        return;
    SaveDialog->selectFile(QStringLiteral("Request_GIA_") + xp::today().toString(QStringLiteral("dd_MM_yyyy"))
                           + QStringLiteral(".csv"));
    const QString name = xp::runFileDialog(*SaveDialog);
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Не удаётся создать файл \"%1\"").arg(name));
    // The file is opened without text translation, so the CR LF written here reaches the disk as
    // it is on any platform.
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    file.write(out);
}

void TxpApplicantForm::ImportStateExamResults()
{
    const QString name = xp::runFileDialog(*OpenDialog);
    if (name.isEmpty())
        return;
    ImportStateExamFile(name);
}

void TxpApplicantForm::ImportStateExamFile(const QString &FileName)
{
    using namespace applicant_state_exam;
    // An empty file has no encoding to tell: it ends the command quietly.
    if (QFileInfo(FileName).exists() && QFileInfo(FileName).size() == 0)
        return;
    const int encoding = DetectFileEncoding(FileName);
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Не удаётся открыть файл \"%1\"").arg(FileName));
    const QStringList lines = StateExamFileLines(file.readAll(), encoding);
    if (lines.isEmpty())
        return;
    const int width = StateExamFileFormat(lines);
    if (width == 0) {
        ShowWarning(QStringLiteral("Неправильный формат файла результатов"));
        return;
    }
    // A date of a matched line that does not read stops the import before
    // anything of the file is stored: the latest result could not be told.
    QStringList inserts;
    // This pass only checks lines and collects statements; they run after the loop, once the whole
    // file has passed.
    for (int n = 0; n < lines.size(); ++n) {
        const QStringList fields = StateExamLineFields(lines[n], width);
        if (fields.isEmpty())
            continue;
        if (const int column = StateExamUnreadableDateColumn(fields, width); column > 0) {
            ShowWarning(xp::format(QStringLiteral("Строка %0:d, столбец %1:d: не удаётся прочитать дату \"%2:s\". "
                                                  "Данные из файла не загружены."),
                                   {n + 1, column, fields[column - 1]}));
            return;
        }
        inserts << StateExamInsertSQL(fields, width);
    }
    TxpDataModule &dm = dataModule();
    const QString names = QStringLiteral("lastname character varying(100), firstname character varying(100), patronymic "
                                         "character varying(100), docseria character varying(10), docnumber character varying(10), ");
    // The column set must agree with the one StateExamInsertSQL uses for the same width. A
    // temporary table lives as long as the database session, so one left by an earlier import,
    // perhaps of the other layout, is dropped first.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_gia; CREATE TEMPORARY TABLE tmp_gia (app_key integer, ") + names
                  + (width == 14 ? QStringLiteral("subject character varying(100), ball smallint, year smallint, region smallint, "
                                                  "status character varying(100), app_sign smallint, app_number smallint, "
                                                  "typo_num character varying(20), app_status character varying(20));")
                                 : QStringLiteral("exam_date date, subject character varying(100), ball smallint);")));
    for (const QString &s : inserts)
        dm.ExecuteSQL(s);
    if (xp::sqlInt(QStringLiteral("SELECT count(*) FROM tmp_gia")) == 0) {
        ShowWarning(QStringLiteral("Не удалось соотнести данные из файла с данными личных дел кандидатов."));
        return;
    }
    // With 14 fields the order of the two deletions matters: a ball of 90 with a rejected status
    // must go first, or it would push out a valid 80. Then the highest ball per applicant and
    // subject stays. With 8 fields the latest date wins even if its ball is lower: 70 on 1 June
    // gives way to 64 on 20 June. A NULL date compares as neither later nor earlier, so such a row
    // stays.
    if (width == 14)
        dm.ExecuteSQL(QStringLiteral(
            "DELETE FROM tmp_gia WHERE ball = 0 OR coalesce(app_status, '') NOT IN ('Отсутствует', 'Завершена'); "
            "DELETE FROM tmp_gia t WHERE EXISTS (SELECT 1 FROM tmp_gia o WHERE o.app_key = t.app_key AND o.subject = t.subject "
            "AND o.ball > t.ball);"));
    else
        dm.ExecuteSQL(QStringLiteral("DELETE FROM tmp_gia t WHERE EXISTS (SELECT 1 FROM tmp_gia o WHERE o.app_key = t.app_key AND "
                                     "o.subject = t.subject AND o.exam_date > t.exam_date);"));
    // Counted after the deletions, so an applicant whose rows were all removed is not included.
    const int updated = xp::sqlInt(QStringLiteral("SELECT count(DISTINCT app_key) FROM tmp_gia"));
    // DISTINCT ON with the descending sort takes one row per applicant, the highest ball: English
    // 71 and German 80 store 80 in child_mark_lang. Rows without a ball are left out, since they
    // would sort first and overwrite a grade with NULL. Applicants with no row for the subject
    // keep their grade.
    for (const TFixedSubject &s : fixedSubjects())
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE xp_applicant a SET %0:s = g.ball FROM (SELECT DISTINCT ON (app_key) "
                                                "app_key, ball FROM tmp_gia WHERE subject IN (%1:s) AND ball IS NOT NULL ORDER BY "
                                                "app_key, ball DESC) g WHERE a.xp_key = g.app_key;"),
                                 {QString::fromLatin1(s.Column), literals(s.Subjects)}));
    const QString known = knownSubjects();
    // Must run before the next query, which looks up course ids by name. The NOT EXISTS test keeps
    // a repeated import from adding the same course again.
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO meta_course (name, comment, inentranceexamuse) SELECT DISTINCT g.subject, "
                                            "'Для ГИА', 1 FROM tmp_gia g WHERE g.subject NOT IN (%0:s) AND NOT EXISTS (SELECT 1 "
                                            "FROM meta_course m WHERE m.name = g.subject); UPDATE meta_course SET "
                                            "inentranceexamuse = 1 WHERE name IN (SELECT subject FROM tmp_gia);"),
                             {known}));
    // The loop below relies on the order by app_key, because it treats a change of key as the end
    // of an applicant. Where a course name occurs more than once, the lowest id is used.
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT g.app_key, (SELECT min(m.id) FROM meta_course m WHERE m.name = g.subject) AS course, g.ball, "
                       "a.f_courses_child_mark_01 AS c1, a.f_courses_child_mark_02 AS c2, a.f_courses_child_mark_03 AS c3, "
                       "a.f_courses_child_mark_04 AS c4 FROM tmp_gia g JOIN xp_applicant a ON a.xp_key = g.app_key WHERE "
                       "g.subject NOT IN (%0:s) ORDER BY g.app_key, g.subject"),
        {known}));
    QStringList updates;
    int applicant = 0;
    // State of the applicant being read: courses holds the course id in each of the four slots, 0
    // for a free one, and grades the new balls. A grade of 0 means that the slot is not written.
    std::array<int, 4> courses{}, grades{};
    // Turns the collected state into one UPDATE. The starting key 0 makes the call before the
    // first applicant do nothing.
    const auto flush = [&] {
        if (applicant <= 0)
            return;
        QString pieces;
        // Only slots with a new ball are written. With course 9 and ball 77 in the second slot the
        // piece is " f_courses_child_mark_02 = 9, child_mark_disc_02 = 77,", and the last comma is
        // cut off below.
        for (int k = 0; k < 4; ++k)
            if (grades[k] >= 1)
                pieces += xp::format(QStringLiteral(" f_courses_child_mark_0%0:d = %1:d, child_mark_disc_0%0:d = %2:d,"),
                                     {k + 1, courses[k], grades[k]});
        if (!pieces.isEmpty()) {
            pieces.chop(1);
            updates << xp::format(QStringLiteral("UPDATE xp_applicant SET %1:s WHERE xp_key=%0:d; "), {applicant, pieces});
        }
    };
    for (q->First(); !q->Eof(); q->Next()) {
        const int key = xp::fieldInt(*q, "app_key");
        if (key != applicant) {
            flush();
            applicant = key;
            courses = {xp::fieldInt(*q, "c1"), xp::fieldInt(*q, "c2"), xp::fieldInt(*q, "c3"), xp::fieldInt(*q, "c4")};
            grades = {};
        }
        // A missing ball fills no slot.
        if (q->FieldByName(u"ball")->IsNull())
            continue;
        const int course = xp::fieldInt(*q, "course"), ball = xp::fieldInt(*q, "ball");
        int slot = -1;
        // A slot that already has the course is preferred, so importing again renews the ball
        // instead of using a second slot. With courses 5, 9, 0, 0 the course 9 goes to the second
        // slot and a new course 12 to the third.
        for (int k = 0; k < 4 && slot < 0; ++k)
            if (courses[k] == course)
                slot = k;
        for (int k = 0; k < 4 && slot < 0; ++k)
            if (courses[k] == 0)
                slot = k;
        // With all four slots held by other courses the result is passed over; courses already
        // chosen are not replaced.
        if (slot < 0)
            continue;
        // Recorded at once, so that the applicant's next subject sees the slot as taken.
        courses[slot] = course;
        grades[slot] = ball;
    }
    // No change of key follows the last applicant, so the loop itself does not write that one.
    flush();
    for (const QString &u : updates)
        dm.ExecuteSQL(u);
    // Reached with zero when lines did match applicants but the deletions above left no row.
    if (updated < 1)
        ShowWarning(QStringLiteral("Данных для обновления не найдено."));
    else
        ShowInformation(xp::format(QStringLiteral("Обновлены данные по %d кандидатам."), {updated}));
}
