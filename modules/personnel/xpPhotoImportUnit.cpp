/*
 * Matches photo files to people in the database and stores each matched picture, re-encoded as
 * JPEG, in the person's record. The two import functions turn a numeric style into a way of
 * reading the file name and build a search query from it. A shared walk runs that query, asks the
 * user when several people fit, saves the photo and adds a line to the Ok or Errors list. Style 2
 * takes its data from photo_config.txt, which is read before the walk starts. The lists belong to
 * the caller, and no state is kept here between calls.
 */
#include "xpPhotoImportUnit.h"

#include "Exception.h"
#include "Format.h"
#include "IniFile.h"
#include "StringList.h"
#include "Streams.h"
#include "cxDBImage.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <memory>

namespace {

// One person a query found for a file.
struct TPhotoCandidate
{
    // Shown in the choice list, in the progress window and in the result lines.
    QString Text;
    qint32 PersonId = 0;
};

// Latin to Cyrillic; the first entry of a Latin text wins.
const char *const PhotoTranslit[][2] = {
    {"A", "А"},  {"B", "Б"},  {"V", "В"},  {"G", "Г"},   {"D", "Д"},  {"E", "Е"},  {"ZH", "Ж"}, {"Z", "З"},
    {"I", "И"},  {"J", "Й"},  {"K", "К"},  {"L", "Л"},   {"M", "М"},  {"N", "Н"},  {"O", "О"},  {"P", "П"},
    {"R", "Р"},  {"S", "С"},  {"T", "Т"},  {"U", "У"},   {"F", "Ф"},  {"H", "Х"},  {"TS", "Ц"}, {"CH", "Ч"},
    {"SH", "Ш"}, {"SCH", "Щ"}, {"Y", "Ы"}, {"E", "Э"},   {"YU", "Ю"}, {"YA", "Я"}};

// Looks at the last suffix only and ignores its case, so "a.b.JPG" passes. The content is not
// examined here; a file that is no picture fails later, when SavePersonPhoto reads it.
bool isPhotoFile(const QString &Path)
{
    const QString ext = QFileInfo(Path).suffix().toLower();
    return ext == QLatin1String("jpeg") || ext == QLatin1String("jpg") || ext == QLatin1String("png");
}

// Only ASCII letters change case, as the file-name keys are compared.
QString asciiCase(const QString &Text, bool Upper)
{
    // Shifts by 32, the distance between the two ASCII cases, so Cyrillic letters and digits stay
    // as they are. The length never changes, which lets photoLoginKey test the lowered text and
    // cut the original at the same position.
    QString out = Text;
    for (QChar &c : out) {
        if (Upper && c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        else if (!Upper && c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return out;
}

// Runs a query whose rows give a person id and a display text; the id comes back through Objects,
// the text through Strings. Errors of the query are not caught here or in runPhotoImport, so they
// end the whole run.
std::vector<TPhotoCandidate> photoCandidates(const QString &Sql)
{
    TStringList items;
    dataModule().SetItemsFromSQL(&items, Sql, false, false);
    std::vector<TPhotoCandidate> out;
    for (int i = 0; i < items.Count(); ++i)
        out.push_back({items.Strings(i), qint32(items.Objects(i).toLongLong())});
    return out;
}

// Finds the first record with this file name, ignoring case; later duplicates are not reached. The
// pointer leads into Records, so the vector must not grow while it is in use.
const TPhotoConfigEntry *photoRecord(const std::vector<TPhotoConfigEntry> &Records, const QString &FileName)
{
    for (const TPhotoConfigEntry &r : Records)
        if (r.FileName.compare(FileName, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// The chosen candidate: none, the only one, or the user's choice.
const TPhotoCandidate *photoChoice(const std::vector<TPhotoCandidate> &Candidates, const QString &Title,
                                   const QString &File, TxpFindIndicatorForm &Progress)
{
    // The result points into Candidates and is valid only as long as that vector lives. Null
    // covers both no candidate and no choice made, so the walk handles the two alike.
    if (Candidates.empty())
        return nullptr;
    if (Candidates.size() == 1)
        return &Candidates.front();
    QStringList texts;
    for (const TPhotoCandidate &c : Candidates)
        texts << c.Text;
    // The progress window steps aside while the question is open and returns whatever the answer
    // was.
    Progress.hide();
    const int index = InputComboIndex(Title, File, texts, 0);
    Progress.show();
    // An index outside the list counts as no choice. The file then gets the same not-found line as
    // one without candidates.
    return index >= 0 && index < int(Candidates.size()) ? &Candidates[size_t(index)] : nullptr;
}

// The progress window of a run, and the common walk over the files: the
// query of a file (empty: no candidates) and its not-found line come from
// the style's callback.
struct TPhotoFileCase
{
    // Must select the person id and the display text, in that order, when it can return rows.
    QString Query;
    // The line for Errors when nobody is chosen; left empty, the file is passed over without a
    // line.
    QString NotFound;
};

// Walks the files one by one: the callback makes the query, photoChoice settles on a person,
// SavePersonPhoto stores the picture. Lines are appended to Errors and Ok, which are not cleared.
// Learners only selects the form of the line for a failed save.
void runPhotoImport(QWidget *Owner, const QStringList &Files, QStringList &Errors, QStringList &Ok, const QString &Title,
                    bool Learners, const std::function<TPhotoFileCase(const QString &File, const QString &Name)> &CaseOf)
{
    // Held by a unique_ptr so that the window also goes away when a query or the callback throws.
    auto progress = std::make_unique<TxpFindIndicatorForm>(Owner);
    progress->setWindowTitle(QStringLiteral("Загрузка фотографий..."));
    progress->SetTitle(QStringLiteral("Загрузка фотографий..."));
    progress->SetDetail(QStringLiteral("Идет загрузка данных"));
    progress->SetMax(12);
    progress->SetPosition(0);
    progress->setEnabled(false);
    progress->show();
    const int count = int(Files.size());
    for (int i = 0; i < count; ++i) {
        const QString &file = Files[i];
        // Files of other types are skipped without a line in either list.
        if (!isPhotoFile(file))
            continue;
        // Scales the file number to the 12 steps of the bar: file 3 of 6 gives 3 * 12 / 6 = 6, and
        // the last file gives 12. Integer division rounds down, so with 100 files the bar first
        // moves at the ninth. The loop body runs only when count is above zero, so the division is
        // sound.
        progress->SetPosition((i + 1) * 12 / count);
        progress->SetDetail(file);
        // Cuts the last suffix only: "Ivanov.I.P.jpg" gives "Ivanov.I.P", so initials set off by
        // dots survive.
        const QString name = QFileInfo(file).completeBaseName();
        const TPhotoFileCase c = CaseOf(file, name);
        const std::vector<TPhotoCandidate> candidates =
            c.Query.isEmpty() ? std::vector<TPhotoCandidate>() : photoCandidates(c.Query);
        const TPhotoCandidate *chosen = photoChoice(candidates, Title, file, *progress);
        if (!chosen) {
            if (!c.NotFound.isEmpty())
                Errors << c.NotFound;
            continue;
        }
        progress->SetDetail(xp::format(QStringLiteral("%d %s"), {i, chosen->Text}));
        // Only the save is guarded: one unreadable picture or failed update costs its own file,
        // and the walk goes on to the next.
        try {
            SavePersonPhoto(chosen->PersonId, file);
            Ok << xp::format(QStringLiteral("%s\t=\t%s"), {file, chosen->Text});
        } catch (const std::exception &e) {
            // Learner lines carry the text of the exception as a third column; staff lines name
            // only the file and the person.
            if (Learners) {
                Errors << xp::format(QStringLiteral("%s\t=\t%s\t%s"),
                                     {file, chosen->Text, xp::exceptionMessage(e)});
            } else {
                Errors << xp::format(QStringLiteral("%s\t=\t%s"), {file, chosen->Text});
            }
        }
    }
    progress->close();
}

// Reads the configuration for style 2 only, from the folder of the first file, so one
// photo_config.txt serves the whole run even when the files lie in subfolders. Other styles, an
// empty file list or an absent configuration give no records.
std::vector<TPhotoConfigEntry> photoConfigOf(int Style, const QStringList &Files)
{
    std::vector<TPhotoConfigEntry> records;
    if (Style == 2 && !Files.isEmpty())
        ReadPhotoConfig(QFileInfo(Files.first()).path() + QStringLiteral("/photo_config.txt"), records);
    return records;
}

// Tells two failures apart: the file has no record in the configuration, or it has one but no
// person was chosen. The second line shows the date, the login and the surname derived from it,
// the values the search used.
QString photoNotFoundByLogin(const QString &File, const TPhotoConfigEntry *Record)
{
    if (!Record)
        return File + QStringLiteral("\t\tне найден логин");
    return File + u'\t' + Record->BirthDate.toString(QStringLiteral("dd.MM.yyyy")) + u'\t' + Record->Login + u'\t' +
           TranslitToCyrillic(Record->Login);
}

// The login key of style 1: empty without the prefix.
QString photoLoginKey(const QString &Name)
{
    // The prefix is matched without regard to case, and the rest is raised to upper case for
    // comparison with upper(...) in SQL. "32_LOGO_ivanov" gives "IVANOV". A name that consists of
    // the prefix alone also gives an empty key, and the callers then build no query.
    const QString prefix = QStringLiteral("32_logo_");
    if (!asciiCase(Name, false).startsWith(prefix))
        return QString();
    return asciiCase(Name.mid(prefix.size()), true);
}

} // namespace

// Appends the files of the folder and, by recursion, of its subfolders, hidden and system ones
// included. Files is not cleared, so one list can collect several folders. File types are not
// filtered here; runPhotoImport does that.
void ListPhotoFiles(const QString &Folder, QStringList &Files)
{
    // Leaving out "." and ".." is essential, since the recursion below would otherwise enter the
    // same folder again and again.
    QDirIterator it(Folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString path = Folder + QStringLiteral("/") + info.fileName();
        if (info.isDir())
            ListPhotoFiles(path, Files);
        else
            Files << path;
    }
}

// The style is 0 when the folder has no photo.ini or the key is absent. The number is returned
// unchecked; the import functions do nothing for one outside their range, 0 to 2 for staff and 0
// to 3 for learners.
int PhotoFileNameStyle(const QString &Folder)
{
    const QString ini = Folder + QStringLiteral("/photo.ini");
    if (!QFileInfo::exists(ini))
        return 0;
    return TIniFile(ini).ReadInteger(QStringLiteral("PARAMS"), QStringLiteral("FILENAMESTYLE"), 0);
}

// Creates the folder if needed, so callers can write into it at once. Backslashes become slashes
// because the callers append file names with a slash.
QString PhotoOutputFolder()
{
    QString folder = xp::format(QStringLiteral("%sQOVA"), {GetSpecialFolderPath(7)});
    folder.replace(u'\\', u'/');
    QDir().mkpath(folder);
    return folder;
}

// Replaces an existing file and writes UTF-8 with a CRLF after every line, the last one included.
// A file that cannot be opened raises an exception.
void SavePhotoList(const QStringList &Lines, const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Не удалось записать файл ") + FileName);
    for (const QString &line : Lines)
        file.write((line + QStringLiteral("\r\n")).toUtf8());
}

// Writes the results of a run as Kind plus "_photo_ok.txt" and Kind plus "_photo_error.txt". An
// empty list writes no file, and the warning with the path appears only when there were errors.
void SavePhotoImportLists(const QStringList &Ok, const QStringList &Errors, const QString &Kind)
{
    const QString output = PhotoOutputFolder();
    if (!Ok.isEmpty())
        SavePhotoList(Ok, output + QLatin1Char('/') + Kind + QStringLiteral("_photo_ok.txt"));
    if (!Errors.isEmpty()) {
        const QString path = output + QLatin1Char('/') + Kind + QStringLiteral("_photo_error.txt");
        SavePhotoList(Errors, path);
        ShowWarning(QStringLiteral("Список необработанных фотографий сохранён в ") + QStringLiteral("\r\n") + path);
    }
}

// Appends the records of a tab-separated UTF-8 file and returns how many it added. A file that
// cannot be opened counts as having none.
int ReadPhotoConfig(const QString &FileName, std::vector<TPhotoConfigEntry> &Records)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(u'\n');
    int stored = 0;
    // Starts at 1 because the first line is not read as data. Reading stops after 5000 stored
    // records; skipped lines do not count towards that limit.
    for (int i = 1; i < lines.size() && stored < 5000; ++i) {
        QString line = lines[i];
        line.remove(u'\r');
        const QStringList fields = line.split(u'\t');
        // The photo path is the seventh field, so shorter lines, such as the empty one after a
        // final line break, are passed over.
        if (fields.size() < 7)
            continue;
        // Text that is no number becomes 0, which the date test below treats as a missing part.
        const auto number = [](const QString &Text) {
            bool ok = false;
            const int v = Text.trimmed().toInt(&ok);
            return ok ? v : 0;
        };
        const int day = number(fields[1]), month = number(fields[2]), year = number(fields[3]);
        // Stands in when a part of the date is missing or below 1. Fields 15, 3, 1990 give
        // 15.03.1990, and 0, 3, 1990 keeps this default. Fields 31, 2, 2000 are all positive but
        // form no date, so they raise an exception and end the import before its progress window
        // opens.
        QDate date(1901, 1, 1);
        if (day >= 1 && month >= 1 && year >= 1) {
            date = QDate(year, month, day);
            if (!date.isValid())
                throw Exception(xp::format(QStringLiteral("Неверная дата в %s: %d.%d.%d"), {FileName, day, month, year}));
        }
        // Keeps only the name after the last slash, because photoRecord compares bare file names.
        QString photo = fields[6];
        const int slash = photo.lastIndexOf(u'/');
        if (slash >= 0)
            photo = photo.mid(slash + 1);
        Records.push_back({fields[0], photo, date});
        ++stored;
    }
    return stored;
}

// Turns a login into a Cyrillic surname to search by. The first character is dropped, just as the
// login queries do with substr(p.login,2).
QString TranslitToCyrillic(const QString &Text)
{
    const QString t = Text.mid(1).toUpper();
    QString out;
    int at = 0;
    while (at < t.size()) {
        bool found = false;
        // Tries three letters, then two, then one, so that a longer entry wins over its parts.
        // "xSCHUKIN" loses its x, SCH is taken as one letter rather than as S and CH, and the
        // result is "ЩУКИН".
        for (int len = 3; len >= 1 && !found; --len) {
            if (at + len > t.size())
                continue;
            const QString part = t.mid(at, len);
            for (const auto &entry : PhotoTranslit) {
                if (part == QLatin1String(entry[0])) {
                    out += QString::fromUtf8(entry[1]);
                    at += len;
                    found = true;
                    break;
                }
            }
        }
        // Characters without an entry, such as digits, Q or a C standing alone, are left out of
        // the result.
        if (!found)
            ++at;
    }
    return out;
}

// Reads the picture, turns it upright, limits its size and writes it as JPEG, whatever the source
// format was. The update comes last, so a failure in reading or encoding leaves the stored photo
// untouched.
void SavePersonPhoto(qint32 PersonId, const QString &FileName)
{
    if (PersonId < 1 || !QFileInfo::exists(FileName))
        return;
    QImageReader reader(FileName);
    // The orientation is applied by hand below; with the automatic transform on as well, a picture
    // would be turned twice.
    reader.setAutoTransform(false);
    // The format is known only before the read.
    const QByteArray format = reader.format();
    QImage picture = reader.read();
    if (picture.isNull())
        throw Exception(reader.errorString());
    if (format == "jpeg" || format == "jpg") {
        // The EXIF values 3, 6 and 8 are the pure rotations. Mirrored orientations and an absent
        // tag fall to the default and leave the picture as read.
        switch (GetJpegExifOrientation(FileName)) {
        case 3: RotatePicture(picture, 180); break;
        case 6: RotatePicture(picture, 90); break;
        case 8: RotatePicture(picture, 270); break;
        default: break;
        }
    }
    // The test comes after the rotation, so it sees the upright width: a 600 by 300 shot with
    // orientation 6 is 300 wide by now and is not scaled.
    if (picture.width() > 400)
        FitPictureInto(picture, 400, 400);
    QByteArray bytes;
    {
        // The buffer writes straight into bytes. The inner scope ends the writer and the buffer
        // before bytes is read for the update.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(85);
        if (!writer.write(picture))
            throw Exception(writer.errorString());
    }
    TMemoryStream stream(bytes);
    dataModule().ExecuteSQL(QStringLiteral("UPDATE xp_personal_file SET\r\n  photo = ") + StreamToSqlHex(stream) +
                            QStringLiteral("\r\nWHERE mid = ") + QString::number(PersonId) + QStringLiteral(";"));
}

void ImportStaffPhotos(QWidget *Owner, int Style, const QStringList &Files, QStringList &Errors, QStringList &Ok,
                       const QString &PhotoJoin, const QString &StatusText, const QString &PersonFilter)
{
    // "Все" means no restriction by status. The text begins with "and" because it directly follows
    // the ON condition of the xp_personal_file join that ends the query head.
    const QString status = StatusText == QStringLiteral("Все")
                               ? QString()
                               : QStringLiteral("  and pf.WorkStatus = ") + SqlStringLiteral(StatusText);
    // PhotoJoin and PersonFilter come last, and the style conditions are appended behind them
    // starting with AND. Together they must therefore end in something an AND can continue; with
    // both empty, that is the ON condition of the teachers join.
    const QString joins = status + QStringLiteral("  LEFT JOIN positions ps on ps.pid = pf.\"Position\" ") +
                          QStringLiteral(" INNER JOIN teachers t ON t.mid=p.mid ") + PhotoJoin + QStringLiteral(" ") +
                          PersonFilter;
    const QString head = QStringLiteral("SELECT p.mid, concat_ws(', должность - ',xp_f_get_mid_fio(p.mid,0), ps.name) as fio "
                                        "FROM people p  INNER JOIN xp_personal_file pf ON pf.mid = p.mid ") +
                         joins;
    if (Style < 0 || Style > 2) {
        return;
    }
    const std::vector<TPhotoConfigEntry> records = photoConfigOf(Style, Files);
    runPhotoImport(Owner, Files, Errors, Ok, QStringLiteral("Сопоставление файла, выберите сотрудника"), false,
                   [&](const QString &File, const QString &Name) {
                       TPhotoFileCase c;
                       if (Style == 0) {
                           // Compares beginnings: each database name is cut to the length of the
                           // part from the file name. The percent sign is a wildcard and not a
                           // letter, so it is left out of the count: a first name "Iv%" counts 2,
                           // left('Ivan', 2) is 'Iv', and that matches the pattern.
                           QString last, first, middle;
                           SplitFullName(Name, last, first, middle);
                           const qint64 nL = last.size();
                           const qint64 nF = QString(first).remove(u'%').size();
                           const qint64 nP = QString(middle).remove(u'%').size();
                           c.Query = head + xp::format(QStringLiteral(" AND left(p.lastname, %3:d) ilike %0:s  AND "
                                                                      "left(p.firstname, %4:d) ilike %1:s  AND "
                                                                      "left(p.patronymic, %5:d) ilike %2:s "),
                                                       {SqlStringLiteral(last), SqlStringLiteral(first),
                                                        SqlStringLiteral(middle), nL, nF, nP});
                           c.NotFound = File + u'\t' + last + u'\t' + first + u'\t' + middle +
                                        QStringLiteral("\tне найдено ФИО");
                       } else if (Style == 1) {
                           // A name without the prefix gives an empty key and no query, so the
                           // file goes straight to the not-found line.
                           const QString key = photoLoginKey(Name);
                           if (!key.isEmpty())
                               c.Query = head + xp::format(QStringLiteral(" AND upper(substr(p.login,2)) = %0:s"),
                                                           {SqlStringLiteral(key)});
                           c.NotFound = File + u'\t' + key + QStringLiteral("\t\t\tне найдено ФИО");
                       } else {
                           const TPhotoConfigEntry *r = photoRecord(records, QFileInfo(File).fileName());
                           // Without a record the query stays empty. With one, a matching birth
                           // date or a matching surname is enough, so several people may come up;
                           // the login in the display text helps the user choose.
                           if (r)
                               c.Query = xp::format(
                                   QStringLiteral("SELECT p.mid, concat_ws(' ',xp_f_get_mid_fio(p.mid,0),',должность -', "
                                                  "ps.name,'Логин-',%s) as fio FROM people p  INNER JOIN xp_personal_file pf "
                                                  "ON pf.mid = p.mid ") +
                                       joins + QStringLiteral(" AND (pf.birthday = %s OR upper(p.LastName) = %s) "),
                                   {SqlStringLiteral(r->Login), SqlDateLiteral(r->BirthDate),
                                    SqlStringLiteral(TranslitToCyrillic(r->Login))});
                           c.NotFound = photoNotFoundByLogin(File, r);
                       }
                       return c;
                   });
}

// Works like the staff import, with people restricted to students. An unknown style returns before
// the lists are touched.
void ImportLearnerPhotos(QWidget *Owner, int Style, const QStringList &Files, QStringList &Errors, QStringList &Ok,
                         qint32 FacultyId, qint32 CathedraId, qint32 GroupId)
{
    if (Style < 0 || Style > 3)
        return;
    // An id of zero or below sets no restriction. Each part starts with AND because it follows the
    // WHERE of the base query. Group, cathedra and faculty are outer joined, so any of these
    // filters also drops people who have no group.
    QString filters;
    if (GroupId > 0)
        filters += QStringLiteral(" AND g.gid = ") + QString::number(GroupId);
    if (CathedraId > 0)
        filters += QStringLiteral(" AND cf.idcathedra = ") + QString::number(CathedraId);
    if (FacultyId > 0)
        filters += QStringLiteral(" AND f.idFaculty = ") + QString::number(FacultyId);
    // Builds the common query up to its WHERE; callers add conditions beginning with AND. The
    // faculty of the group itself takes precedence, and that of its cathedra is used only when the
    // group has none.
    const auto base = [](const QString &Column, const QString &Blanks) {
        return QStringLiteral("SELECT p.mid, ") + Column +
               QStringLiteral(" FROM people p  INNER JOIN xp_personal_file pf ON pf.mid = p.mid  LEFT JOIN groupuser gu "
                              "ON gu.mid = p.mid AND gu.cid = -1   LEFT JOIN groupname g ON g.gid = gu.gid    LEFT JOIN "
                              "cathedras cf ON cf.idcathedra = g.idcathedra     LEFT JOIN faculty f ON f.idfaculty = "
                              "coalesce(g.idfaculty, cf.faculty) WHERE") +
               Blanks + QStringLiteral("EXISTS (SELECT 1 FROM students WHERE students.mid=p.mid) ");
    };
    const QString column = QStringLiteral("concat_ws(', группа ',xp_f_get_mid_fio(p.mid,0), g.name) as fio");
    const std::vector<TPhotoConfigEntry> records = photoConfigOf(Style, Files);
    runPhotoImport(
        Owner, Files, Errors, Ok, QStringLiteral("Сопоставление файла, выберите студента"), true,
        [&](const QString &File, const QString &Name) {
            TPhotoFileCase c;
            if (Style == 0) {
                // Lowers the name, turns underscores and punctuation into spaces and compares it
                // with nine spellings of each student, weighted by how much of the name they hold.
                // "Ivanov_Ivan" becomes "ivanov ivan" and fits surname plus first name at weight
                // 80. Only the highest weight reached counts, and it must belong to exactly one
                // student: two namesakes at 80 give no row, so this style never asks the user.
                c.Query = xp::format(
                    QStringLiteral(
                        "WITH norm_inp AS ( \r\n  SELECT regexp_replace(trim(lower(TRANSLATE(%0:s, 'ё_.,;', 'е    '))), "
                        "'\\s+', ' ', 'g') AS s \r\n), \r\n"
                        "p AS ( \r\n  SELECT DISTINCT pe.mid, lower(pe.lastname) AS l, lower(pe.firstname) AS f, "
                        "lower(pe.patronymic) AS p_, \r\n    lower(left(pe.firstname, 1)) AS fi, lower(left(pe.patronymic, 1)) "
                        "AS pi \r\n  FROM people pe \r\n  JOIN students st ON st.mid = pe.mid \r\n), \r\n"
                        "variants AS ( \r\n"
                        "  SELECT mid, concat_ws(' ', l, f, p_) AS v, 100 AS w FROM p UNION ALL \r\n"
                        "  SELECT mid, concat_ws(' ', f, p_, l), 95 FROM p UNION ALL \r\n"
                        "  SELECT mid, concat_ws(' ', l, f), 80 FROM p UNION ALL \r\n"
                        "  SELECT mid, concat_ws(' ', f, l), 78 FROM p UNION ALL \r\n"
                        "  SELECT mid, concat_ws(' ', l, fi, pi), 60 FROM p UNION ALL \r\n"
                        "  SELECT mid, concat_ws(' ', fi, pi, l), 58 FROM p UNION ALL \r\n"
                        "  SELECT mid, concat_ws(' ', l, fi), 50 FROM p UNION ALL \r\n"
                        "  SELECT mid, concat_ws(' ', fi, l), 48 FROM p UNION ALL \r\n"
                        "  SELECT mid, l, 10 FROM p \r\n), \r\n"
                        "matched AS ( \r\n  SELECT v.mid, v.w FROM variants v, norm_inp n WHERE v.v = n.s \r\n), \r\n"
                        "winners AS ( \r\n  SELECT DISTINCT mid FROM matched WHERE w = (SELECT max(w) FROM matched) \r\n), \r\n"
                        "res AS ( \r\n  SELECT mid FROM winners WHERE (SELECT count(*) FROM winners) = 1 \r\n) \r\n"
                        "SELECT \r\n  r.mid, \r\n  CONCAT_WS(', группа ', xp_f_get_mid_fio(r.mid, 0), g.name) \r\nFROM res r \r\n"
                        "INNER JOIN xp_personal_file pf ON pf.mid = r.mid \r\n"
                        "LEFT JOIN groupuser gu ON gu.mid = r.mid AND gu.cid = -1 \r\n"
                        "LEFT JOIN groupname g ON g.gid = gu.gid \r\n"
                        "LEFT JOIN cathedras cf ON cf.idcathedra = g.idcathedra \r\n"
                        "LEFT JOIN faculty f ON f.idfaculty = coalesce(g.idfaculty, cf.faculty) \r\n"
                        "WHERE r.mid IS NOT NULL"),
                    {SqlStringLiteral(Name)});
                c.NotFound = File + QStringLiteral("\t\t\t\tне найдено ФИО");
            } else if (Style == 1) {
                const QString key = photoLoginKey(Name);
                // The key is already in upper case and lacks the first character of the login,
                // which the left side of the comparison mirrors.
                if (!key.isEmpty())
                    c.Query = base(column, QStringLiteral("   ")) + filters +
                              xp::format(QStringLiteral(" AND upper(substr(p.login,2)) = %0:s"), {SqlStringLiteral(key)});
                c.NotFound = File + u'\t' + key + QStringLiteral("\t\t\tне найдено ФИО");
            } else if (Style == 2) {
                const TPhotoConfigEntry *r = photoRecord(records, QFileInfo(File).fileName());
                // A file without a record gets a query that returns no rows, which leads to the
                // same not-found line as an empty query would.
                c.Query = r ? xp::format(base(QStringLiteral("concat_ws(' ',xp_f_get_mid_fio(p.mid,0),', группа ', g.name,"
                                                             "' LOGIN= ',%s) as fio"),
                                              QStringLiteral("    ")) +
                                             filters + QStringLiteral(" AND (pf.birthday = %s OR upper(p.LastName) = %s) "),
                                         {SqlStringLiteral(r->Login), SqlDateLiteral(r->BirthDate),
                                          SqlStringLiteral(TranslitToCyrillic(r->Login))})
                            : QStringLiteral("SELECT 1 WHERE 1=0");
                c.NotFound = photoNotFoundByLogin(File, r);
            } else {
                // The whole name must be a positive number, yet it is compared as text, so leading
                // zeros count: "0012" passes the test as 12 but is searched for as "0012".
                // NotFound stays empty in this style, so a file without a match leaves no line.
                bool ok = false;
                const qint64 number = Name.toLongLong(&ok);
                if (ok && number > 0)
                    c.Query = base(column, QStringLiteral("  ")) + filters +
                              xp::format(QStringLiteral(" AND pf.\"MilDocNumber\" = %0:s"), {SqlStringLiteral(Name)});
            }
            return c;
        });
}
