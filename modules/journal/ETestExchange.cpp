/*
 * Exchanges test requests and results between the journal and two outside testing stations, a
 * trainer that works with XML files and a shooting range that takes a text list and returns an
 * HTML page. The request methods record a row in etest_request and then upload the learners' data
 * to the exchange folder; the load methods start from that row, so asking has to come before
 * loading. Imported results go through storeResult into etest_result, and LoadETestGrid reads them
 * back into the grid. Sheid, WeekId and Students choose the lesson and its learners; the code here
 * only reads them, so they must be set before a button is used.
 */
#include "ETestExchange.h"

#include "Clock.h"
#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "JournalFolders.h"
#include "ProgramMessages.h"
#include "SqlText.h"
#include "Streams.h"
#include "XmlText.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "genmessagesunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xml_data_utils.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpFileDialogs.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCodec>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Ends uploaded lines and also separates the parts of composed messages.
const QString LineBreak = QStringLiteral("\r\n");
// Matches names such as 2024-05-17_09-30-00_x.xml. The question marks are escaped because two of
// them followed by a hyphen form a trigraph, which some language modes replace with a tilde.
const QString TrainerFileMask = QStringLiteral("\?\?\?\?-\?\?-\?\?_\?\?-\?\?-\?\?_*.xml");
const QString SaveGradeError = QStringLiteral("Ошибка при сохранении оценки.");

// The current user's mid, or 0 when there is no user info; it is written as the creator of a
// request and as the teacher of an imported grade.
int currentUserMid()
{
    const TxpUserInfo *info = xpApp().GetUserInfo();
    return info ? info->Mid : 0;
}

// A null field reads as an empty string, so callers don't have to tell null from empty.
QString resultField(TBufDataset &q, const char16_t *name)
{
    TField *f = q.FieldByName(name);
    return f->IsNull() ? QString() : f->AsString();
}

// The field's text escaped for an XML element. The request is assembled from plain strings, so a
// course title holding an ampersand or an angle bracket would otherwise break the document.
QString xmlText(TBufDataset &q, const char16_t *name)
{
    return TXMLData::XmlEscapeValue(resultField(q, name));
}

// Every line ended by CR LF, the last one too; UTF-8 without a byte-order mark.
void uploadLines(const QStringList &lines, const QString &path)
{
    QString text;
    for (const QString &line : lines)
        text += line + LineBreak;
    // toUtf8 adds no byte-order mark. An empty list of lines still uploads, as an empty stream.
    TMemoryStream stream(text.toUtf8());
    xpDataModule()->qdmConnection()->UploadStream(stream, path, false);
}

// An exchange document's text by the encoding it declares: the program's
// XML reader first (UTF-8, Latin-1 and the registered decoders, windows-1251
// among them), then the codecs of Qt's compatibility module (koi8-r ...).
QString etestDocumentText(const QByteArray &bytes, const QString &what)
{
    QString text, error;
    if (ReadXmlText(bytes, text, &error))
        return text;
    // codecForName returns null for a name Qt doesn't know, and then the first reader's error is
    // thrown, prefixed with the file name or character set given in what.
    if (QTextCodec *codec = QTextCodec::codecForName(XmlDeclaredEncoding(bytes).toLatin1()))
        return codec->toUnicode(bytes);
    throw Exception(what + QStringLiteral(": ") + error);
}

// The bytes of a page in its character set, read as the XML documents are.
QString etestPageText(const QByteArray &bytes, const QString &charset)
{
    // The page fragment has no declaration of its own, so one is put in front for the decoder and
    // cut off again afterwards. The cut uses the byte length as a character count, which holds
    // because the declaration is plain ASCII, one byte to a character.
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"" + charset.toLatin1() + "\"?>";
    return etestDocumentText(declaration + bytes, charset).mid(declaration.size());
}

// A cell's text: the value of its first child node.
QString cellText(const QDomElement &cell)
{
    // Only a leading text node counts: a cell that is empty or starts with a nested element gives
    // an empty string, so "<td>7</td>" reads as 7 but "<td><b>7</b></td>" as nothing.
    return cell.firstChild().nodeValue();
}

// The station's request of the occurrence; 0, after the warning, when the
// test was never asked for.
int existingRequest(const QString &sql)
{
    // The default of 0 stands for a missing row, so callers need to test only for 0 and return;
    // the user has been told by then.
    QVariant request;
    xpDataModule()->GetValueFromSQLDef(request, sql, QVariant(0));
    if (request.toInt() == 0)
        program_messages::Warning(QStringLiteral("Тестирование не проводилось"));
    return request.toInt();
}

} // namespace

// Builds the controls, wires the buttons and ends by looking up the grid's columns.
TETestExchange::TETestExchange(QWidget *parent) : QWidget(parent)
{
    eTestType = new TcxComboBox(this);
    eTestType->setObjectName(QStringLiteral("eTestType"));
    // The order of the items is the contract with both click handlers, which switch on the index:
    // 0 is the trainer, 1 the shooting range.
    eTestType->ItemList().Add(QStringLiteral("Виртуальный тренажер"));
    eTestType->ItemList().Add(QStringLiteral("Интерактивный тир"));
    // Nothing is selected at first, and until a type is chosen both buttons do nothing.
    eTestType->setCurrentIndex(-1);
    ETestAskButton = new QPushButton(QStringLiteral("Запрос"), this);
    ETestAskButton->setObjectName(QStringLiteral("ETestAskButton"));
    ETestLoadButton = new QPushButton(QStringLiteral("Результат"), this);
    ETestLoadButton->setObjectName(QStringLiteral("ETestLoadButton"));

    eTestGrid = new TxpTreeList(this);
    eTestGrid->setObjectName(QStringLiteral("eTestGrid"));
    const struct
    {
        // These names are looked up again in eTestGridLoaded, so a rename must be made in both
        // places. The two id columns carry data but stay hidden.
        const char *name;
        const char16_t *caption;
        bool visible;
    } columns[] = {
        {"eTestMidColumn", u"", false},           {"eTestFIOColumn", u"Студент", true},
        {"eTestIDColumn", u"", false},            {"eTestGradeColumn", u"Баллы", true},
        {"eTestInfoColumn", u"Комментарий", true},
    };
    for (const auto &c : columns) {
        TcxTreeListColumn *column = eTestGrid->CreateColumn();
        column->setName(QString::fromLatin1(c.name));
        column->Caption()->setText(QString::fromUtf16(c.caption));
        column->setVisible(c.visible);
    }

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Способ тестирования"), this));
    bar->addWidget(eTestType);
    bar->addWidget(ETestAskButton);
    bar->addWidget(ETestLoadButton);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(eTestGrid, 1);

    // The handlers throw on unreadable files, so each click runs through runGuarded under the
    // handler's name instead of letting an exception escape into Qt's event loop.
    connect(ETestAskButton, &QPushButton::clicked, this, [this] {
        xp::runGuarded(this, QStringLiteral("ETestAskButtonClick"), QStringLiteral("forms"),
                       [this] { ETestAskButtonClick(); });
    });
    connect(ETestLoadButton, &QPushButton::clicked, this, [this] {
        xp::runGuarded(this, QStringLiteral("ETestLoadButtonClick"), QStringLiteral("forms"),
                       [this] { ETestLoadButtonClick(); });
    });
    // Has to follow the creation of the columns: LoadETestGrid uses the pointers set here without
    // a null check.
    eTestGridLoaded();
}

TETestExchange::~TETestExchange() = default;

// Blocks both asking and loading; the type list stays usable, and results already in the grid
// remain visible.
void TETestExchange::SetReadOnly(bool readOnly)
{
    ETestAskButton->setEnabled(!readOnly);
    ETestLoadButton->setEnabled(!readOnly);
}

// The learners' mids as the inside of an SQL IN list, for example "-1,15,27" for two learners. The
// leading -1 keeps the list valid when there are no students, since "IN ()" is a syntax error.
QString TETestExchange::learnerKeys() const
{
    QString keys = QStringLiteral("-1");
    for (int i = 0; i < Students.Count(); ++i)
        keys += QLatin1Char(',') + QString::number(Students.Objects(i).toInt());
    return keys;
}

// Stores one learner's result for a request, replacing an earlier one. The INSERT adds a row only
// if the pair of request and learner has none, then the UPDATE sets grade and comment in either
// case. Loading 7.5 and later 8 for the same pair therefore leaves one row with 8. The numbered
// placeholders let each argument be used in both statements.
void TETestExchange::storeResult(int request, int mid, const QString &grade, const QString &comment)
{
    xpDataModule()->ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO etest_result(request,student_mid,grade,comment) SELECT "
                       "r.request,r.mid,r.grade,r.comment FROM  (SELECT %0:d::integer as request, %1:d::integer as "
                       "mid, %2:s::character varying as grade, %3:s:: character varying as comment) r WHERE NOT "
                       "EXISTS (SELECT id FROM etest_result WHERE request=%0:d AND student_mid=%1:d); UPDATE "
                       "etest_result SET grade=%2:s, comment=%3:s WHERE request=%0:d AND student_mid=%1:d; "),
        {request, mid, SqlStringLiteral(grade), SqlStringLiteral(comment)}));
}

// Asks for a trainer test: records the request, then uploads the photos and students.xml. Pressing
// the button again adds no second row and keeps the first creation time, but builds and uploads
// the files anew.
void TETestExchange::WriteTrainerRequest()
{
    TxpDataModule *dm = xpDataModule();
    // The INSERT leaves test_type out, and the check reads a null type as 0, so a trainer request
    // is found whether the column is null or zero. LoadTrainerResults uses the same condition.
    dm->ExecuteSQL(xp::format(QStringLiteral("INSERT INTO etest_request(sheid,week_id,create_mid,createtime) SELECT "
                                             "%0:d, %1:d, %2:d, NOW() WHERE NOT EXISTS( SELECT 1 FROM etest_request "
                                             "WHERE COALESCE(test_type,0)=0 and sheid=%0:d AND week_id=%1:d); "),
                              {Sheid, WeekId, currentUserMid()}));

    QDateTime lessonTime;
    {
        // The start of the lesson is its date plus the period's starttime in minutes: 510 adds 8
        // hours 30 minutes. Without a period the coalesce adds nothing and the date stands alone.
        std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT s.lesson_date + coalesce(p.starttime, 0) * interval '1 minute' AS lesson_time "
                           "FROM qdm_schedule sh JOIN vw_schedule s ON s.sheid = sh.sheid "
                           "LEFT JOIN periods p ON p.lid = sh.period WHERE sh.sheid = %d AND s.week_id = %d"),
            {Sheid, WeekId}));
        if (!q->Eof() && !q->FieldByName(u"lesson_time")->IsNull())
            lessonTime = q->FieldByName(u"lesson_time")->AsDateTime();
    }

    // The document is gathered line by line and uploaded only at the end. An unknown lesson time
    // is still written, as the literal of TDateTime(0), so the element is always present.
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?>") << QStringLiteral("<WXE_eTest>")
          << xp::format(QStringLiteral("<sheid id=\"%d\"/>"), {Sheid})
          << xp::format(QStringLiteral("<week_id id=\"%d\"/>"), {WeekId})
          << xp::format(QStringLiteral("<lesson_time>%s</lesson_time>"),
                        {lessonTime.isValid() ? SqlDateTimeLiteral(lessonTime) : SqlDateTimeLiteral(TDateTime(0))})
          << xp::format(QStringLiteral("<request_time>%s</request_time>"), {SqlDateTimeLiteral(xp::now())});

    {
        // Describes the lesson in one row. The lesson type comes from the module's event type and
        // falls back to the pair type; a group with a different owner group is shown as "Owner
        // (Group)". With several modules for the week, the one with the lowest sh_mod_id wins. The
        // LEFT JOINs keep lessons that have no module, whose topic is then empty.
        std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT c.cid, g.gid, c.title AS course, coalesce(o.title, '') AS tema, "
                           "coalesce(e.typename, pt.typename, '') AS lessontype, "
                           "CASE WHEN og.gid IS NOT NULL THEN og.name || ' (' || g.name || ')' ELSE g.name END "
                           "AS groupname "
                           "FROM qdm_schedule s JOIN courses c ON c.cid = s.cid JOIN groupname g ON g.gid = s.gid "
                           "LEFT JOIN groupname og ON og.gid = NULLIF(g.owner_gid, 0) AND og.gid <> g.gid "
                           "LEFT JOIN qdm_schedule_modules m ON m.sheid = s.sheid AND m.week_id = %1:d "
                           "LEFT JOIN eventtools e ON e.typeid = NULLIF(m.event_type, 0) "
                           "LEFT JOIN eventtools pt ON pt.typeid = s.pair_type_id "
                           "LEFT JOIN organizations o ON o.oid = m.module_id "
                           "WHERE s.sheid = %0:d ORDER BY m.sh_mod_id LIMIT 1"),
            {Sheid, WeekId}));
        // With no row, as when the course or group isn't found, these six elements are left out
        // and the students are still written.
        if (!q->Eof()) {
            lines << xp::format(QStringLiteral("<cid id=\"%d\"/>"), {q->FieldByName(u"cid")->AsInteger()})
                  << xp::format(QStringLiteral("<gid id=\"%d\"/>"), {q->FieldByName(u"gid")->AsInteger()})
                  << xp::format(QStringLiteral("<course>%s</course>"), {xmlText(*q, u"course")})
                  << xp::format(QStringLiteral("<tema>%s</tema>"), {xmlText(*q, u"tema")})
                  << xp::format(QStringLiteral("<lessontype>%s</lessontype>"), {xmlText(*q, u"lessontype")})
                  << xp::format(QStringLiteral("<group>%s</group>"), {xmlText(*q, u"groupname")});
        }
    }

    lines << QStringLiteral("<students>");
    {
        // The inner join leaves out learners who have no personal file, though LoadETestGrid still
        // lists them.
        std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT p.mid, p.lastname, p.firstname, p.patronymic, pf.photo FROM people p "
                           "JOIN xp_personal_file pf ON pf.mid = p.mid WHERE p.mid IN (%s) "
                           "ORDER BY p.lastname, p.firstname"),
            {learnerKeys()}));
        for (q->First(); !q->Eof(); q->Next()) {
            const int mid = q->FieldByName(u"mid")->AsInteger();
            lines << xp::format(QStringLiteral("<student id=\"%d\">"), {mid})
                  << xp::format(QStringLiteral("<lastname>%s</lastname>"), {xmlText(*q, u"lastname")})
                  << xp::format(QStringLiteral("<firstname>%s</firstname>"), {xmlText(*q, u"firstname")})
                  << xp::format(QStringLiteral("<patronymic>%s</patronymic>"), {xmlText(*q, u"patronymic")});
            // A null photo and an empty one are treated alike: nothing is uploaded and an empty
            // photo element is written.
            TField *photo = q->FieldByName(u"photo");
            const QByteArray bytes = photo->IsNull() ? QByteArray() : photo->AsBytes();
            if (!bytes.isEmpty()) {
                TMemoryStream stream(bytes);
                // The file is named by mid, photo15.jpeg for learner 15, and the XML line below
                // must carry the same name.
                dm->qdmConnection()->UploadStream(
                    stream, xp::format(QStringLiteral("%s/photo%d.jpeg"), {journal_folders::ETest(), mid}), false);
                lines << xp::format(QStringLiteral("<photo>photo%d.jpeg</photo>"), {mid});
            } else {
                lines << QStringLiteral("<photo/>");
            }
            lines << QStringLiteral("</student>");
        }
    }
    lines << QStringLiteral("</students>") << QStringLiteral("</WXE_eTest>");
    // Uploaded last, so the photos the document refers to are already in the folder when it
    // appears.
    uploadLines(lines, xp::format(QStringLiteral("%s\\students.xml"), {journal_folders::ETest()}));
    program_messages::Information(QStringLiteral("Запрос сформирован."));
}

// Asks for a shooting test by uploading the learners' names, one to a line. The list carries no
// ids, so LoadShootingResults has to find the learners by name again.
void TETestExchange::WriteShootingRequest()
{
    TxpDataModule *dm = xpDataModule();
    // The check looks at type 1 alone, so a lesson can have a trainer request and a shooting
    // request side by side.
    dm->ExecuteSQL(xp::format(QStringLiteral("INSERT INTO etest_request(test_type,sheid,week_id,create_mid,createtime) "
                                             "SELECT 1,%0:d, %1:d, %2:d, NOW() WHERE NOT EXISTS( SELECT 1 FROM "
                                             "etest_request WHERE test_type=1 and sheid=%0:d AND week_id=%1:d); "),
                              {Sheid, WeekId, currentUserMid()}));
    QStringList lines;
    // The last argument 0 of xp_format_fio picks the form of the name. LoadShootingResults
    // compares with the same form, so the two calls must change together. ORDER BY 2 sorts by that
    // name.
    std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT p.mid, xp_format_fio(p.lastname,p.firstname,p.patronymic,0) as fio FROM "
                                  "people p  JOIN xp_personal_file pf ON pf.mid=p.mid WHERE p.mid IN (%s) ORDER BY 2 "),
                   {learnerKeys()}));
    for (q->First(); !q->Eof(); q->Next())
        lines << resultField(*q, u"fio");
    uploadLines(lines, ConcatPaths({journal_folders::ETest(), QStringLiteral("students.txt")}));
    program_messages::Information(QStringLiteral("Запрос сформирован."));
}

// Turns the station's rating into a journal mark and puts ten times the rating, cut to a whole
// number, in value. "7.95" gives 79 and so "3", while "8" gives 80 and "4": the bounds 70, 80 and
// 90 belong to the higher mark.
QString TETestExchange::TrainerGrade(const QString &rating, int &value)
{
    value = 0;
    const QString text = rating.trimmed();
    // An empty rating gives an empty mark, unlike text that isn't a number, which keeps value at 0
    // and gets "2".
    if (text.isEmpty())
        return QString();
    bool ok = false;
    const double r = text.toDouble(&ok);
    // The small allowance keeps 2.3 from reading as 22.999...
    if (ok && std::isfinite(r))
        value = int(std::trunc(r * 10 + (r >= 0 ? 1e-9 : -1e-9)));
    if (value < 70)
        return QStringLiteral("2");
    if (value < 80)
        return QStringLiteral("3");
    if (value < 90)
        return QStringLiteral("4");
    return QStringLiteral("5");
}

// Imports a folder of trainer result files, one learner to a file. A file that doesn't fit the
// lesson is noted and skipped; one that can't be opened or parsed throws and ends the import, so
// the files after it aren't read.
void TETestExchange::LoadTrainerResults()
{
    TxpDataModule *dm = xpDataModule();
    // Checked before the folder dialog, so the user isn't asked for files that could not be
    // attached to a request.
    const int request = existingRequest(xp::format(
        QStringLiteral("SELECT id FROM etest_request WHERE sheid=%d AND week_id=%d AND COALESCE(test_type,0)=0"),
        {Sheid, WeekId}));
    if (request == 0)
        return;

    QFileDialog eTestFolder(this);
    eTestFolder.setObjectName(QStringLiteral("eTestFolder"));
    eTestFolder.setFileMode(QFileDialog::Directory);
    eTestFolder.setOption(QFileDialog::ShowDirsOnly, true);
    const QString folder = xp::runFileDialog(eTestFolder);
    if (folder.isEmpty())
        return;

    // Name order: the names begin with the date and time of the test, so a
    // later result of a learner comes after an earlier one.
    const QDir dir(folder);
    QStringList files = dir.entryList({TrainerFileMask}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    // QString's own comparison goes by character codes, not by locale, which suits names led by
    // zero-padded dates. Processing in this order matters because storeResult keeps whatever is
    // written last.
    std::sort(files.begin(), files.end());
    if (files.isEmpty()) {
        program_messages::Warning(QStringLiteral("Файлов для загрузки не найдено"));
        return;
    }

    // Counts saved files, not learners: two files for the same learner add 2.
    int loaded = 0;
    TStringList errors;
    const int teacher = currentUserMid();
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(xp::format(QStringLiteral("Не удалось открыть файл %s"), {file.fileName()}));
        QDomDocument doc;
        QString parseError;
        int line = 0;
        int column = 0;
        // The text is decoded before parsing, so QDomDocument gets characters and the declared
        // encoding has already been dealt with.
        if (!doc.setContent(etestDocumentText(file.readAll(), name), &parseError, &line, &column))
            throw Exception(xp::format(QStringLiteral("%s: %s (%d:%d)"),
                                       {name, parseError, qint32(line), qint32(column)}));
        const QDomElement root = doc.documentElement();
        if (root.tagName() != QLatin1String("WXE_eResult")) {
            errors.Add(name + QStringLiteral(" - неверный формат файла"));
            continue;
        }

        int mid = 0, sheid = 0, weekId = 0, cid = 0, gid = 0;
        QString rating, note, timeInterval;
        // Collects the known elements in whatever order they come. Empty ones are skipped and
        // leave 0, and if a tag is repeated the last non-empty value counts.
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            const QString text = e.text();
            if (text.isEmpty())
                continue;
            const QString tag = e.tagName();
            // Text that isn't a number gives 0, so a garbled id is reported below like a missing
            // one.
            const int number = text.toInt();
            if (tag == QLatin1String("mid"))
                mid = number;
            else if (tag == QLatin1String("sheid"))
                sheid = number;
            else if (tag == QLatin1String("week_id"))
                weekId = number;
            else if (tag == QLatin1String("cid"))
                cid = number;
            else if (tag == QLatin1String("gid"))
                gid = number;
            else if (tag == QLatin1String("rating"))
                rating = text;
            else if (tag == QLatin1String("note"))
                note = text;
            else if (tag == QLatin1String("timeinterval"))
                timeInterval = text;
        }

        QString failure;
        // The tests run from cheap to specific and stop at the first failure, so each rejected
        // file adds one message. The database is asked only once all five ids are present.
        if (sheid == 0)
            failure = QStringLiteral(" - не заполнено поле sheid");
        else if (weekId == 0)
            failure = QStringLiteral(" - не заполнено поле week_id");
        else if (cid == 0)
            failure = QStringLiteral(" - не заполнено поле cid");
        else if (gid == 0)
            failure = QStringLiteral(" - не заполнено поле gid");
        else if (mid == 0)
            failure = QStringLiteral(" - не заполнено поле mid");
        else {
            // Confirms that the course and group in the file really belong to the scheduled
            // lesson, even when sheid and week_id exist. The comparisons after it then tie the
            // file to the lesson open here and its list of learners.
            std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
                xp::format(QStringLiteral("SELECT 1 FROM vw_schedule s WHERE s.sheid=%d AND s.week_id=%d AND "
                                          "s.cid=%d AND s.main_gid=%d"),
                           {sheid, weekId, cid, gid}));
            if (q->Eof())
                failure = QStringLiteral(" - не найдено расписание");
            else if (sheid != Sheid || weekId != WeekId || mid < 1)
                failure = QStringLiteral(" - результаты по другому занятию");
            else if (Students.IndexOfObject(QVariant(mid)) < 0)
                failure = QStringLiteral(" - курсант отсутствует");
        }
        if (!failure.isEmpty()) {
            errors.Add(name + failure);
            continue;
        }

        int value = 0;
        // A rating of "7.95" is stored as 7.9 points in etest_result, from value 79, while the
        // journal gets the mark "3".
        const QString grade = TrainerGrade(rating, value);
        try {
            storeResult(request, mid, qdmDataSet::FloatToSqlStr(value / 10.0), note);
            dm->ExecuteSQL(xp::format(QStringLiteral("call xp_upsave_journal_grade (%d,%d,%s,null,%d,%d,%s,0); "),
                                      {sheid, weekId, SqlStringLiteral(grade), mid, teacher, SqlStringLiteral(note)}));
            QString text;
            // The journal procedure reports refusals as text in ErrMsg rather than by an
            // exception, so it is read right after the call. A refused file isn't counted as
            // loaded, although storeResult has already run for it.
            dm->GetStringFromSQL(text, QStringLiteral("select ErrMessage from ErrMsg"));
            if (!text.isEmpty())
                errors.Add(SaveGradeError + text);
            else
                ++loaded;
        } catch (const std::exception &e) {
            // A silent abort must pass through and stop the import. Other failures are shown at
            // once, and the loop goes on with the next file.
            if (xp::isSilentAbort(e))
                throw;
            program_messages::ErrorReport(SaveGradeError + LineBreak + xp::exceptionMessage(e));
        }
    }

    // Collected errors take precedence: the warning lists them and still gives the number of
    // results that were saved.
    if (errors.Count() > 0)
        program_messages::Warning(xp::format(QStringLiteral("При загрузке возникли ошибки: %s Загружено %d результатов."),
                               {errors.Text(), loaded}));
    else if (loaded == 0)
        program_messages::Warning(QStringLiteral("Результатов для загрузки не обнаружено."));
    else
        program_messages::Information(xp::format(QStringLiteral("Загружено %d результатов тестирования."), {loaded}));
    // Runs after errors too, since some files may have been stored.
    LoadETestGrid(Sheid, WeekId);
}

// Imports the range's HTML report. Its heading becomes the request's info, and its table gives one
// result per learner, matched by name. Only etest_result is written; unlike the trainer import, no
// journal mark is set.
void TETestExchange::LoadShootingResults()
{
    TxpDataModule *dm = xpDataModule();
    const int request = existingRequest(xp::format(
        QStringLiteral("SELECT id FROM etest_request WHERE test_type=1 and sheid=%d AND week_id=%d"), {Sheid, WeekId}));
    if (request == 0)
        return;

    QFileDialog eTestResultDialog(this);
    eTestResultDialog.setObjectName(QStringLiteral("eTestResultDialog"));
    eTestResultDialog.setAcceptMode(QFileDialog::AcceptOpen);
    eTestResultDialog.setFileMode(QFileDialog::ExistingFile);
    eTestResultDialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("html|*.html")));
    const QString fileName = xp::runFileDialog(eTestResultDialog);
    if (fileName.isEmpty())
        return;

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(xp::format(QStringLiteral("Не удалось открыть файл %s"), {fileName}));
    const QByteArray page = file.readAll();
    // The character set of the page's meta tag, else of its XML declaration.
    QString charset = DetectHtmlCharset(page);
    if (charset == QLatin1String("UTF-8") && !XmlDeclaredEncoding(page).isEmpty())
        charset = XmlDeclaredEncoding(page);

    // The heading: from the first "<body" up to the first "<table".
    const qsizetype body = std::max<qsizetype>(page.indexOf("<body"), 0);
    // The search is case-sensitive, so the markers have to be in lower case in the page.
    const qsizetype tableBytes = page.indexOf("<table");
    // The heading is decoded by the page's character set first and handed over as UTF-8, so the
    // HTML converter gets one fixed encoding. With no table after the body's start the heading is
    // empty.
    const QString heading = tableBytes > body
                                ? HtmlToPlainText(etestPageText(page.mid(body, tableBytes - body), charset).toUtf8(),
                                                  QStringLiteral("UTF-8"))
                                : QString();

    // The table: from the first "<table" through the first "</table>", read
    // as an XML document declaring the page's character set.
    const qsizetype tableEnd = page.indexOf("</table>");
    QByteArray table;
    // The 8 is the length of "</table>", so the closing tag is included. If either marker is
    // missing the table stays empty and the parse below fails.
    if (tableBytes >= 0 && tableEnd >= tableBytes)
        table = page.mid(tableBytes, tableEnd + 8 - tableBytes);
    QDomDocument doc;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!doc.setContent(etestDocumentText("<?xml version=\"1.0\" encoding=\"" + charset.toLatin1() + "\"?>"
                                              + LineBreak.toLatin1() + table,
                                          fileName),
                        &parseError, &line, &column))
        throw Exception(xp::format(QStringLiteral("%s (%d:%d)"), {parseError, qint32(line), qint32(column)}));

    const QString keys = learnerKeys();
    int loaded = 0;
    // Kept outside the loop because the titles come from an earlier row than the values they
    // label.
    QStringList headers;
    // Visits the rows directly under the table element; rows wrapped in another element are not
    // reached.
    for (QDomElement row = doc.documentElement().firstChildElement(QStringLiteral("tr")); !row.isNull();
         row = row.nextSiblingElement(QStringLiteral("tr"))) {
        QStringList cells;
        for (QDomElement cell = row.firstChildElement(); !cell.isNull(); cell = cell.nextSiblingElement()) {
            if (cell.tagName() == QLatin1String("th"))
                headers << cellText(cell);
            else if (cell.tagName() == QLatin1String("td"))
                cells << cellText(cell);
        }
        // Column 1 holds the name and column 6 the score. QStringList::value gives an empty string
        // past the end, so a row made only of th cells has no name and is skipped.
        const QString name = cells.value(1);
        const QString score = cells.value(6);
        if (name.isEmpty())
            continue;
        QString comment;
        // Joins the remaining filled columns as "title:value". With titles No, Name, Hits, Shots
        // and cells 1, X, 8, 10 the comment is "Hits:8 Shots:10". The size check covers rows with
        // fewer cells than there are titles.
        for (int i = 2; i < headers.size(); ++i) {
            if (i == 6 || i >= cells.size() || cells.at(i).isEmpty())
                continue;
            comment += headers.at(i) + QLatin1Char(':') + cells.at(i) + QLatin1Char(' ');
        }
        while (!comment.isEmpty() && comment.back().isSpace())
            comment.chop(1);

        QVariant learner;
        // Looks only among this lesson's learners. If two share the same formatted name the lower
        // mid is taken; if none matches the coalesce gives 0 and the row is passed over without
        // being counted.
        dm->GetValueFromSQL(learner, xp::format(QStringLiteral("select coalesce((select min(p.mid) from people p where "
                                                               "p.mid in (%0:s) and "
                                                               "xp_format_fio(p.lastname,p.firstname,p.patronymic,0)="
                                                               "%1:s),0)"),
                                                {keys, SqlStringLiteral(name)}));
        const int mid = learner.toInt();
        if (mid == 0)
            continue;
        // The score is stored as the page gives it, with no conversion to a number or a mark.
        storeResult(request, mid, score, comment);
        ++loaded;
    }

    // The heading replaces the request's info only when at least one row was matched, so a page
    // with no known learner changes nothing.
    if (loaded > 0) {
        dm->ExecuteSQL(xp::format(QStringLiteral("UPDATE etest_request SET info=%1:s WHERE id=%0:d; "),
                                  {request, SqlStringLiteral(heading)}));
        LoadETestGrid(Sheid, WeekId);
        program_messages::Information(xp::format(QStringLiteral("Загружено %d результатов тестирования."), {loaded}));
    } else {
        program_messages::Warning(QStringLiteral("Результатов для загрузки не обнаружено."));
    }
}

// Finds the columns by the names the constructor gave them; the pointers serve LoadETestGrid.
void TETestExchange::eTestGridLoaded()
{
    eTestMidColumn = eTestGrid->ColumnByName(QStringLiteral("eTestMidColumn"));
    eTestFIOColumn = eTestGrid->ColumnByName(QStringLiteral("eTestFIOColumn"));
    eTestIDColumn = eTestGrid->ColumnByName(QStringLiteral("eTestIDColumn"));
    eTestGradeColumn = eTestGrid->ColumnByName(QStringLiteral("eTestGradeColumn"));
    eTestInfoColumn = eTestGrid->ColumnByName(QStringLiteral("eTestInfoColumn"));
}

// Refills the grid for a lesson. The LEFT JOINs keep learners without a request or result, who
// appear with empty grade and comment. The request join doesn't look at test_type, so results of
// either kind are shown.
void TETestExchange::LoadETestGrid(int sheid, int weekId)
{
    const QString keys = learnerKeys();
    // The clearing and refilling are bracketed as one update, which EndUpdate must close.
    eTestGrid->BeginUpdate();
    eTestGrid->Clear();
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT p.mid, xp_format_fio(p.lastname,p.firstname,p.patronymic,1) AS fio, a.id, a.grade, "
                       "a.comment, pf.sex <> 'женский' AS is_male FROM people p "
                       "LEFT JOIN etest_request q ON q.sheid = %d AND q.week_id = %d "
                       "LEFT JOIN etest_result a ON a.request = q.id AND a.student_mid = p.mid "
                       "LEFT JOIN xp_personal_file pf ON pf.mid = p.mid "
                       "WHERE p.mid IN (%s) ORDER BY is_male DESC, fio"),
        {sheid, weekId, keys}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = eTestGrid->Add();
        // Values are placed by each column's ItemIndex rather than by fixed numbers, so this
        // doesn't depend on the order in which the constructor lists the columns.
        node->setValue(eTestMidColumn->ItemIndex(), q->FieldByName(u"mid")->AsVariant());
        node->setValue(eTestFIOColumn->ItemIndex(), q->FieldByName(u"fio")->AsVariant());
        node->setValue(eTestIDColumn->ItemIndex(), q->FieldByName(u"id")->AsVariant());
        node->setValue(eTestGradeColumn->ItemIndex(), q->FieldByName(u"grade")->AsVariant());
        node->setValue(eTestInfoColumn->ItemIndex(), q->FieldByName(u"comment")->AsVariant());
    }
    eTestGrid->EndUpdate();
}

void TETestExchange::ETestAskButtonClick()
{
    // The cases follow the order of the items added in the constructor; -1, no selection, falls to
    // the default and does nothing.
    switch (eTestType->ItemIndex()) {
    case 0: WriteTrainerRequest(); break;
    case 1: WriteShootingRequest(); break;
    default: break;
    }
}

void TETestExchange::ETestLoadButtonClick()
{
    // Must use the same indexes as ETestAskButtonClick, since each loader accepts only requests of
    // its own type.
    switch (eTestType->ItemIndex()) {
    case 0: LoadTrainerResults(); break;
    case 1: LoadShootingResults(); break;
    default: break;
    }
}
