/*
 * Makes a catalogue card in an .xls file for each library book of the chosen organisation and
 * saves the cards together as one zip archive. btnCreateClick hands the organisation's key to
 * PackLibraryCards, which makes a work folder, lets BuildLibraryCards fill it, packs the files and
 * copies the archive to the place the user picks. BuildLibraryCards joins one query for the books
 * with one per list into a TLibraryCardData, and WriteLibraryCard lays that out through
 * TCardWriter. The column aliases in the SQL are the link between the two: the card reads the
 * fields by these names in lower case.
 */
#include "xpLibraryExportFormUnit.h"

#include "Clock.h"
#include "ModuleContract.h"
#include "ProgramMessages.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "ZipArchive.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpUtilUnit.h"
#include "qdm_data_components.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <functional>

namespace {

// Puts several values on separate lines of one cell; the text format of the card has wrapping on,
// which such a cell needs.
const QString Crlf = QStringLiteral("\r\n");

// Gives one row per book of the organisation. The three code tables can each hold several rows for
// a book and their joins multiply: 2 UDK codes and 3 ISBNs make 6 joined rows. DISTINCT inside
// string_agg brings each code back to one mention, and GROUP BY folds the rows into one. A new
// column from another joined table has to go into GROUP BY or into an aggregate.
QString booksSQL(qint64 Client)
{
    // The information type is stored as one text with a colon, and split_part cuts it: "Group:
    // Type" gives "Group" and "Type" once trimmed. The client is a number, so it goes into the
    // text without quoting.
    return QStringLiteral(
               "SELECT B.id, C.name AS client, B.eerCathedra AS cathedra, B.publicationPlace, "
               "B.year AS publicationYear, B.pubNum AS publicationNum, B.title, B.addition, B.series, "
               "B.seriesReleaseNum, B.memo, B.annotation, B.keywords, "
               "B.rm_200h_partKindAndNum_list AS partKindAndNum, B.rm_200i_partName_list AS partName, "
               "B.statImageCount, B.statTableCount, B.statFormulaCount, B.statTestCount, B.statAnimationsCount, "
               "B.statAnimationTestCount, B.eerMedia AS media, B.eerAppendix AS appendix, "
               "replace(OK.name, ' .', '/') AS okso, B.eerClass AS class, "
               "trim(split_part(IT.name, ':', 1)) AS infoTypeGroup, trim(split_part(IT.name, ':', 2)) AS infoTypeType, "
               "string_agg(DISTINCT U.code, ';' ORDER BY U.code) AS udk, "
               "string_agg(DISTINCT BB.code, ';' ORDER BY BB.code) AS bbk, "
               "string_agg(DISTINCT IS_.code, ';' ORDER BY IS_.code) AS isbn, "
               "TC.name AS techCommunic, TP.name AS techPeriod, TS.name AS techStruct, OC.name AS outCarier, "
               "OS.name AS outStatus, SC.name AS outSecrecy, "
               "concat_ws('; ', B.eerReqComputer, B.eerReqVideo, B.eerReqAudio) AS reqComputer, "
               "B.eerReqOS AS reqOs, B.eerReqAdditSoftware AS reqAdditSoftware, B.eerOutKit AS outKit, "
               "B.eerOutStatusWho AS outStatusWho, B.eerOutStatusWhen AS outStatusWhen, "
               "B.eerOutGovernmentRegNum AS outGovernmentRegNum\r\n"
               "FROM library_book B\r\n"
               "JOIN library_book2client BC ON BC.bookId = B.id\r\n"
               "JOIN xp_clients C ON C.idclient = BC.clientId\r\n"
               "LEFT OUTER JOIN library_eerokso OK ON OK.id = B.eerOksoId\r\n"
               "LEFT OUTER JOIN library_eerinfotype IT ON IT.id = B.eerInfoTypeId\r\n"
               "LEFT OUTER JOIN library_eertechcommunic TC ON TC.id = B.eerTechCommunicId\r\n"
               "LEFT OUTER JOIN library_eertechperiod TP ON TP.id = B.eerTechPeriodId\r\n"
               "LEFT OUTER JOIN library_eertechstruct TS ON TS.id = B.eerTechStructId\r\n"
               "LEFT OUTER JOIN library_eeroutcarrier OC ON OC.id = B.eerOutCarrierId\r\n"
               "LEFT OUTER JOIN library_eeroutstatus OS ON OS.id = B.eerOutStatusId\r\n"
               "LEFT OUTER JOIN library_eeroutsecrecy SC ON SC.id = B.eerOutSecrecyId\r\n"
               "LEFT OUTER JOIN library_book2udk U ON U.bookId = B.id\r\n"
               "LEFT OUTER JOIN library_book2bbk BB ON BB.bookId = B.id\r\n"
               "LEFT OUTER JOIN library_book2isbn IS_ ON IS_.bookId = B.id\r\n"
               "WHERE C.idclient = %1\r\n"
               "GROUP BY B.id, C.name, OK.name, IT.name, TC.name, TP.name, TS.name, OC.name, OS.name, SC.name\r\n"
               "ORDER BY B.id")
        .arg(Client);
}

// One list: the reference table, its link table and link column, the text
// expression over the reference row R and the order.
struct TListDef
{
    const char *Reference;
    const char *Link;
    const char *LinkColumn;
    // The column of the reference table that LinkColumn points to; it is not "id" in each table.
    const char *Key;
    // Has to name its result "title", or "eduLvlType" and "eduLvlName" when Target is null, since
    // BuildLibraryCards reads the fields by these names.
    const char *Text;
    const char *Order;
    // The list of the card that takes the texts; null marks the education levels, which fill two
    // lists at once.
    QStringList TLibraryCardData::*Target;
};

// Some expressions put a separator before the name, so a reader group named "Students" reaches the
// card as "/Students". For the forms of education only the part after the first colon is used.
const TListDef Lists[] = {
    {"library_author", "library_book2author", "authorId", "id", "R.name AS title", "R.name", &TLibraryCardData::Authors},
    {"library_eerpurpedulvl", "library_book2eerpurpedulvl", "eerPurposeEducationLevelId", "id",
     "trim(split_part(R.name, ':', 1)) AS eduLvlType, trim(split_part(R.name, ':', 2)) AS eduLvlName", "R.name",
     nullptr},
    {"library_eerpurpeduform", "library_book2eerpurpeduform", "eerPurposeEducationFormId", "id",
     "trim(split_part(R.name, ':', 2)) AS title", "R.name", &TLibraryCardData::EduForms},
    {"training_directions", "library_book2trainingDirection", "directionId", "training_direct_id",
     "R.training_index || ';' || R.training_direct AS title", "R.training_index, R.training_direct",
     &TLibraryCardData::Directions},
    {"library_eerpurpedudetails", "library_book2eerpurpedudetails", "eerPurposeEducationDetailsId", "id",
     "';' || R.name AS title", "R.name", &TLibraryCardData::EduDetails},
    {"library_eerpurpreader", "library_book2eerpurpreader", "eerPurposeReaderId", "id", "'/' || R.name AS title",
     "R.name", &TLibraryCardData::Readers},
    {"courses", "library_book2course", "courseId", "cid", "R.title AS title", "R.title", &TLibraryCardData::Courses},
    {"library_eerpurpose", "library_book2eerpurpose", "eerPurposeId", "id", "R.name AS title", "R.name",
     &TLibraryCardData::Purposes},
    {"library_eerpurplitgroup", "library_book2eerpurplitgroup", "eerPurposeLiteratureGroupId", "id",
     "R.name AS title", "R.name", &TLibraryCardData::LitGroups},
    {"library_eertechdistrib", "library_book2eertechdistrib", "eerTechDistributionId", "id", "R.name AS title",
     "R.name", &TLibraryCardData::Distributions},
};

// Reads one list for the books of the client in a single query, with the book id beside each text
// so that the rows can be handed out later. It picks books through the same link table as
// booksSQL, so both cover the same books.
QString listSQL(const TListDef &L, qint64 Client)
{
    // The seven texts go into one arg() call, which fills the places in a single pass: a percent
    // sign inside an inserted text is not taken for another place. That form takes strings, hence
    // the conversion of Client.
    return QStringLiteral("SELECT L.bookId AS book, R.%1 AS id, %2\r\nFROM %3 R\r\nJOIN %4 L ON L.%5 = R.%1\r\n"
                          "JOIN library_book2client BC ON BC.bookId = L.bookId\r\nWHERE BC.clientId = %6\r\n"
                          "ORDER BY %7")
        .arg(QLatin1String(L.Key), QString::fromUtf8(L.Text), QLatin1String(L.Reference), QLatin1String(L.Link),
             QLatin1String(L.LinkColumn), QString::number(Client), QLatin1String(L.Order));
}

// The card's cell step: values, formats and merges of one sheet.
class TCardWriter
{
public:
    // The formats are added once and used by number for the whole sheet. The numbers belong to
    // this workbook, so each card's workbook needs its own writer.
    TCardWriter(xp::Workbook &Book, xp::Worksheet &Sheet) : m_sheet(Sheet)
    {
        xp::CellFormat section;
        section.bold = true;
        section.fontSize = 12;
        m_section = Book.addFormat(section);
        xp::CellFormat sub;
        sub.bold = true;
        m_sub = Book.addFormat(sub);
        xp::CellFormat text;
        text.wrapText = true;
        text.vertical = xp::VerticalAlignment::Top;
        m_text = Book.addFormat(text);
        // The phone and date formats start as copies of the text format, so they wrap and align to
        // the top as well.
        xp::CellFormat phone = text;
        // A number up to 9999999 shows in the short form and a larger one with the area code:
        // 1234567 as 123-4567 and 4951234567 as (495) 123-4567.
        phone.numberFormat = QStringLiteral("[<=9999999]###-####;(###) ###-####");
        m_phone = Book.addFormat(phone);
        xp::CellFormat date = text;
        date.numberFormat = QStringLiteral("dd.mm.yyyy");
        m_date = Book.addFormat(date);
        // A is narrow for the item numbers, B is wide for the labels, and C to F share one width.
        for (int c = 0; c < 6; ++c)
            Sheet.setColumnWidth(c, c == 0 ? 0.6 : c == 1 ? 2.6 : 2.2);
    }
    // Row is 1-based, column 0 = A.
    void put(int Row, int Column, const QVariant &Value, int Format = -1)
    {
        // The sheet counts rows from 0 and the card from 1, so the shift is made here and in the
        // merges below. A negative Format means the plain text format.
        m_sheet.setCell(Row - 1, Column, Value, Format < 0 ? m_text : Format);
    }
    // A section title: its number in A, the title over A plus Count columns.
    void section(int Row, const QString &Number, const QString &Title, int Count)
    {
        put(Row, 0, Number, m_section);
        put(Row, 1, Title, m_section);
        // The merge runs from column 1 to column Count: 3 covers B to D and leaves the number in A
        // alone.
        m_sheet.mergeCells({Row - 1, 1, Row - 1, Count});
    }
    void subsection(int Row, const QString &Number, const QString &Title)
    {
        put(Row, 0, Number, m_sub);
        put(Row, 1, Title, m_sub);
    }
    // A numbered item: label width 1 puts the value in C, width 2 in D.
    void item(int Row, const QString &Number, const QString &Label, int Width, const QVariant &Value = {})
    {
        put(Row, 0, Number);
        put(Row, 1, Label);
        if (Width == 2)
            m_sheet.mergeCells({Row - 1, 1, Row - 1, 2});
        // An empty value leaves its cell untouched, without even a format, so the caller can fill
        // that cell with a later put.
        if (Value.isValid() && !Value.toString().isEmpty())
            put(Row, Width == 2 ? 3 : 2, Value);
    }
    int phone() const { return m_phone; }
    int date() const { return m_date; }

private:
    // Held by reference, so the sheet has to outlive the writer.
    xp::Worksheet &m_sheet;
    int m_section = 0, m_sub = 0, m_text = 0, m_phone = 0, m_date = 0;
};

} // namespace

// Lists the counts above zero, one to a line, in the order of the table below. With 12 images, 0
// tables and 3 tests the result is "илл 12" and "тестов 3" on two lines; with no counts it is
// empty and the card's cell stays blank.
QString LibraryCountsText(const QHash<QString, QVariant> &Book)
{
    static const QList<QPair<QString, QString>> Counts{
        {QStringLiteral("statimagecount"), QStringLiteral("илл ")},
        {QStringLiteral("stattablecount"), QStringLiteral("табл ")},
        {QStringLiteral("statformulacount"), QStringLiteral("формул ")},
        {QStringLiteral("stattestcount"), QStringLiteral("тестов ")},
        {QStringLiteral("statanimationscount"), QStringLiteral("интерактивных илл ")},
        {QStringLiteral("statanimationtestcount"), QStringLiteral("интерактивных тестов ")}};
    QStringList parts;
    for (const auto &c : Counts) {
        // A missing or null field becomes 0 here and is left out like a real zero.
        const int n = Book.value(c.first).toInt();
        if (n > 0)
            parts << c.second + QString::number(n);
    }
    return parts.join(Crlf);
}

// Rows 1 to 12 are fixed. The authors follow, one to a row, and the rows after them are counted
// from R, so the rest of the card moves down as a block. A row inserted in the middle means
// raising the offsets below it by hand.
void WriteLibraryCard(xp::Workbook &Book, xp::Worksheet &Sheet, const TLibraryCardData &Data, const QString &UserName,
                      const QDate &Today)
{
    TCardWriter w(Book, Sheet);
    // A name that the query did not return gives an empty text and no error, so an alias renamed
    // in booksSQL would just leave its cell blank.
    const auto f = [&Data](const char *Name) { return Data.Book.value(QString::fromLatin1(Name)).toString(); };
    w.put(1, 1, QStringLiteral("Описание составлено:"));
    w.put(2, 1, UserName);
    w.put(2, 3, QStringLiteral("Контактные данные"));
    w.put(3, 2, QStringLiteral("телефон:"));
    // The cell gets no value but has the phone format, ready for a number typed in later.
    w.put(3, 3, QVariant(), w.phone());
    w.put(4, 2, QStringLiteral("email:"));
    w.put(5, 2, QStringLiteral("Дата создания описания"));
    w.put(5, 3, Today, w.date());

    w.section(7, QStringLiteral("1."), QStringLiteral("Выходные сведения"), 3);
    w.subsection(8, QStringLiteral("1.1."), QStringLiteral("Данные об организации"));
    w.item(9, QStringLiteral("1.1.1."), QStringLiteral("Наименование организации"), 1, f("client"));
    w.item(10, QStringLiteral("1.1.2."), QStringLiteral("Кафедра"), 2, f("cathedra"));
    w.subsection(11, QStringLiteral("1.2."), QStringLiteral("Описние ЭОР"));
    // Given without a value, since the next line puts its own caption into C.
    w.item(12, QStringLiteral("1.2.1."), QStringLiteral("Сведения об интеллектуальной ответственности"), 1);
    w.put(12, 2, QStringLiteral("Авторы"));
    w.put(12, 3, QStringLiteral("Фамилия"));
    w.put(12, 4, QStringLiteral("Имя Отчество"));
    for (int i = 0; i < Data.Authors.size(); ++i)
        w.put(13 + i, 3, Data.Authors.at(i));
    // The first row after the authors: 13 with none, 15 with two, who take rows 13 and 14.
    const int R = 13 + int(Data.Authors.size());
    w.subsection(R, QStringLiteral("1.3."), QStringLiteral("Данные об издании"));
    // In these three rows C holds a caption, passed as the item's value, and the data goes into D.
    w.item(R + 1, QStringLiteral("1.3.1."), QStringLiteral("Выходные данные"), 1, QStringLiteral("Место создания ЭОР"));
    w.put(R + 1, 3, f("publicationplace"));
    w.item(R + 2, QStringLiteral("1.3.2."), QStringLiteral("Выходные данные"), 1, QStringLiteral("Год создания ЭОР"));
    w.put(R + 2, 3, f("publicationyear"));
    w.item(R + 3, QStringLiteral("1.3.3."), QStringLiteral("Выходные данные"), 1, QStringLiteral("Номер издания"));
    w.put(R + 3, 3, f("publicationnum"));

    w.section(R + 5, QStringLiteral("2."), QStringLiteral("Описание ЭОР"), 3);
    const QList<QPair<const char *, const char *>> titles{
        {"Заглавие ЭОР", "title"},       {"Сведения, относящиеся к заглавию", "addition"},
        {"Номер части", "partkindandnum"}, {"Заглавие части", "partname"},
        {"Заглавие серии", "series"},      {"Номер выпуска серии", "seriesreleasenum"}};
    // The six titles take rows R + 6 to R + 11 and the numbers 2.1 to 2.6. Row R + 12 is already
    // in use, so a seventh entry would need the rows below moved.
    for (int i = 0; i < titles.size(); ++i)
        w.item(R + 6 + i, QStringLiteral("2.%1.").arg(i + 1), QString::fromUtf8(titles[i].first), 2,
               f(titles[i].second));
    w.item(R + 12, QStringLiteral("2.7."), QStringLiteral("Объем, мб"), 2);
    w.item(R + 13, QStringLiteral("2.7."), QStringLiteral("Объем, стр."), 2);
    w.item(R + 14, QStringLiteral("2.8."),
           QStringLiteral("Наличие иллюстративного материала, пояснительного материала"), 1,
           LibraryCountsText(Data.Book));
    w.item(R + 15, QStringLiteral("2.9."), QStringLiteral("Наличие медиа"), 2, f("media"));
    w.item(R + 16, QStringLiteral("2.10."), QStringLiteral("Приложения"), 2, f("appendix"));

    w.section(R + 18, QStringLiteral("3."), QStringLiteral("Форма / направление образования, целевая аудитория"), 3);
    const QString levels = QStringLiteral("Уровень, вид и подвид образования");
    // This row holds the captions of D, E and F; the row below it holds the data.
    w.item(R + 19, QStringLiteral("3.1."), levels, 2, QStringLiteral("Уровень образования"));
    w.put(R + 19, 4, QStringLiteral("Вид образования"));
    w.put(R + 19, 5, QStringLiteral("Подвид образования"));
    // Types and names are gathered in step, one of each per level, so line n in D belongs to line
    // n in E. Sorting or filtering one list alone would break the pairs.
    w.item(R + 20, QStringLiteral("3.1."), levels, 2, Data.EduLvlTypes.join(Crlf));
    w.put(R + 20, 4, Data.EduLvlNames.join(Crlf));
    w.item(R + 21, QStringLiteral("3.3."), QStringLiteral("Форма обучения"), 1, Data.EduForms.join(Crlf));
    w.item(R + 22, QStringLiteral("3.4."), QStringLiteral("Направление обучения"), 1, f("okso"));
    w.item(R + 23, QStringLiteral("3.5."), QStringLiteral("Специальность"), 2, Data.Directions.join(Crlf));
    w.item(R + 24, QStringLiteral("3.6."), QStringLiteral("Специалиация"), 2);
    w.item(R + 25, QStringLiteral("3.7."), QStringLiteral("Элементы ОПОП или ДПП"), 1, Data.EduDetails.join(Crlf));
    w.item(R + 26, QStringLiteral("3.8."), QStringLiteral("Целевая аудитория"), 1, Data.Readers.join(Crlf));
    // The courses share one run of text divided by semicolons, unlike the lists above, which take
    // a line for each entry.
    w.item(R + 27, QStringLiteral("3.9."), QStringLiteral("Дисциплина (модуль)"), 1,
           Data.Courses.join(QStringLiteral("; ")));
    w.item(R + 28, QStringLiteral("3.10."), QStringLiteral("Курс"), 1, f("class"));

    w.section(R + 30, QStringLiteral("4."), QStringLiteral("Типология"), 4);
    w.item(R + 31, QStringLiteral("4.1."), QStringLiteral("Целевое назначение ЭОР"), 1,
           Data.Purposes.join(QStringLiteral("; ")));
    w.item(R + 32, QStringLiteral("4.2."), QStringLiteral("Группа литературы, к которой относится ЭОР"), 1,
           Data.LitGroups.join(QStringLiteral("; ")));
    // As with the education levels, a row of captions comes first and the group and type follow in
    // the next row.
    w.item(R + 33, QStringLiteral("4.3."), QStringLiteral("Тип ЭОР"), 1, QStringLiteral("Группа"));
    w.put(R + 33, 3, QStringLiteral("Тип"));
    w.item(R + 34, QStringLiteral("4.3."), QStringLiteral("Тип ЭОР"), 1, f("infotypegroup"));
    w.put(R + 34, 3, f("infotypetype"));
    w.item(R + 35, QStringLiteral("4.4."), QStringLiteral("Форма реализации ЭОР"), 1);
    // The five entries take rows R + 36 to R + 40 with the numbers 4.5 to 4.9, which is why 5 is
    // added to the index.
    const QList<QPair<const char *, const char *>> typology{{"Содержание", "memo"},
                                                            {"Аннотация/реферат", "annotation"},
                                                            {"Ключевые слова/теги", "keywords"},
                                                            {"УДК", "udk"},
                                                            {"ББК", "bbk"}};
    for (int i = 0; i < typology.size(); ++i)
        w.item(R + 36 + i, QStringLiteral("4.%1.").arg(i + 5), QString::fromUtf8(typology[i].first), 2,
               f(typology[i].second));

    w.section(R + 42, QStringLiteral("5."),
              QStringLiteral("Технические параметры и технологические характеристики ЭОР"), 2);
    w.item(R + 43, QStringLiteral("5.1."), QStringLiteral("Технология распространения"), 1,
           Data.Distributions.join(QStringLiteral("; ")));
    // Follows item 5.1 with rows R + 44 to R + 47, numbered 5.2 to 5.5; the list after it goes on
    // from R + 48 with 5.6 to 5.9. A longer first list would run into the second in both rows and
    // numbers.
    const QList<QPair<const char *, const char *>> tech{{"Характер взаимодействия пользователя и ЭОР", "techcommunic"},
                                                        {"Периодичность издания", "techperiod"},
                                                        {"Структура ЭОР", "techstruct"},
                                                        {"Вид носителя", "outcarier"}};
    for (int i = 0; i < tech.size(); ++i)
        w.item(R + 44 + i, QStringLiteral("5.%1.").arg(i + 2), QString::fromUtf8(tech[i].first), 1,
               f(tech[i].second));
    const QList<QPair<const char *, const char *>> reqs{
        {"Требования к компьютеру", "reqcomputer"},
        {"Требования к операционной системе", "reqos"},
        {"Необходимое дополнительное программное обеспечение (не входящее в состав электронного издания) и "
         "оборудование",
         "reqadditsoftware"},
        {"Состав пакета", "outkit"}};
    for (int i = 0; i < reqs.size(); ++i)
        w.item(R + 48 + i, QStringLiteral("5.%1.").arg(i + 6), QString::fromUtf8(reqs[i].first), 2,
               f(reqs[i].second));

    w.section(R + 53, QStringLiteral("6."), QStringLiteral("Статус ЭОР"), 2);
    w.item(R + 54, QStringLiteral("6.1."), QStringLiteral("Статус"), 1, f("outstatus"));
    // Captions again: the approval date stands in C and the approving body in D, with their values
    // one row down.
    w.item(R + 55, QStringLiteral("6.1."), QStringLiteral("Статус"), 1, QStringLiteral("Дата утверждения"));
    w.put(R + 55, 3, QStringLiteral("Наименование УМО или иного органа/подразеления"));
    w.item(R + 56, QStringLiteral("6.1."), QStringLiteral("Статус"), 1, f("outstatuswhen"));
    w.put(R + 56, 3, f("outstatuswho"));
    w.item(R + 57, QStringLiteral("6.2."), QStringLiteral("Гриф"), 1, f("outsecrecy"));
    w.item(R + 58, QStringLiteral("6.3."), QStringLiteral("Номер государственной регистрации"), 1,
           f("outgovernmentregnum"));
    w.item(R + 59, QStringLiteral("6.4."), QStringLiteral("ISBN"), 1, f("isbn"));
}

TxpLibraryExportForm::TxpLibraryExportForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The controls have to exist before FinishCreate, which ends the creation that the base was
    // told to defer.
    buildUi();
    FinishCreate();
}

void TxpLibraryExportForm::buildUi()
{
    setObjectName(QStringLiteral("xpLibraryExportForm"));
    setWindowTitle(QStringLiteral("Выгрузка каталожных карточек"));
    resize(520, 170);
    auto *layout = new QVBoxLayout(ClientArea());
    auto *row = new QHBoxLayout;
    lblOrganization = new QLabel(QStringLiteral("Организация"), ClientArea());
    lblOrganization->setObjectName(QStringLiteral("lblOrganization"));
    Organization = new QComboBox(ClientArea());
    Organization->setObjectName(QStringLiteral("Organization"));
    Organization->setMinimumWidth(360);
    lblOrganization->setBuddy(Organization);
    row->addWidget(lblOrganization);
    row->addWidget(Organization, 1);
    layout->addLayout(row);
    ProgressText = new QLabel(ClientArea());
    ProgressText->setObjectName(QStringLiteral("ProgressText"));
    ProgressText->setVisible(false);
    Progress = new QProgressBar(ClientArea());
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setVisible(false);
    layout->addWidget(ProgressText);
    layout->addWidget(Progress);
    layout->addStretch(1);
    pnlBottom = new QWidget(ClientArea());
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *buttons = new QHBoxLayout(pnlBottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    btnCreate = new QPushButton(QStringLiteral("Создать"), pnlBottom);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnClose = new QPushButton(QStringLiteral("Закрыть"), pnlBottom);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnCreate);
    buttons->addWidget(btnClose);
    layout->addWidget(pnlBottom);
    FileSaveDialog = new QFileDialog(this, QStringLiteral("Сохранить файл"));
    FileSaveDialog->setObjectName(QStringLiteral("FileSaveDialog"));
    FileSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    FileSaveDialog->setNameFilters(xp::filterToNameFilters(QStringLiteral("Архив (*.zip)|*.zip")));
    // A name typed without an extension gets .zip.
    FileSaveDialog->setDefaultSuffix(QStringLiteral("zip"));
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

void TxpLibraryExportForm::FormCreate()
{
    TxpForm::FormCreate();
    dataModule().FillComboFromSQL(Organization, QStringLiteral("select c.idclient, c.name from xp_clients c order by c.name"),
                                  false, false);
    // Starts with nothing selected, so that the organisation is a choice of the user;
    // btnCreateClick relies on the index -1 to tell that none was made.
    Organization->setCurrentIndex(-1);
}

void TxpLibraryExportForm::btnCreateClick()
{
    if (Organization->currentIndex() < 0) {
        program_messages::Warning(QStringLiteral("Укажите организацию"));
        Organization->setFocus();
        return;
    }
    PackLibraryCards(GetSelectedKey(Organization, 0));
}

void TxpLibraryExportForm::btnCloseClick()
{
    close();
}

void TxpLibraryExportForm::setStatus(const QString &Text)
{
    // The work runs in the GUI thread, so the label would not repaint without handling events
    // here. This also delivers clicks in the middle of a run, which is why PackLibraryCards
    // disables the controls first.
    ProgressText->setText(Text);
    QApplication::processEvents();
}

// Runs the whole export in order: work folder, cards, archive, question for the target, copy. The
// target is asked for last, so a user who cancels there loses the finished archive along with the
// work folder.
void TxpLibraryExportForm::PackLibraryCards(qint64 Client)
{
    QString temp;
    GetAppTempFolder(temp);
    // A new GUID for each run keeps the files of two runs apart.
    const QString folder = QDir(temp.trimmed()).filePath(QStringLiteral("xpHigtLumera/") + NewGuidText(false));
    LastWorkFolder = folder;
    QDir().mkpath(folder);
    // Set up before the controls are disabled, so a return or an exception from any later step
    // enables them again. The archive lies in the removed folder, so it has to be copied out
    // before the method ends.
    const auto cleanup = qScopeGuard([this, folder] {
        // The work folder goes with its files on every way out.
        QDir(folder).removeRecursively();
        Organization->setEnabled(true);
        btnCreate->setEnabled(true);
        btnClose->setEnabled(true);
    });
    Organization->setEnabled(false);
    btnCreate->setEnabled(false);
    btnClose->setEnabled(false);
    // A provisional range; BuildLibraryCards sets the real one when it knows the number of books.
    Progress->setMaximum(10);
    Progress->setValue(0);
    Progress->setVisible(true);
    ProgressText->setVisible(true);
    setStatus(QStringLiteral("Загрузка данных..."));
    // The user has already been told the reason, so nothing is shown here.
    if (!BuildLibraryCards(Client, folder))
        return;
    setStatus(QStringLiteral("Создание архива"));
    const QString archive = QDir(folder).filePath(QStringLiteral("cards.zip"));
    {
        // The block ends the writer's life before the check for the file below and before the
        // copy.
        xp::ZipWriter zip(archive);
        // The archive is in this same folder, and the *.xls mask keeps it from being packed into
        // itself. The names sort as text, so 10.xls comes before 9.xls.
        for (const QFileInfo &i : QDir(folder).entryInfoList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name)) {
            QFile f(i.absoluteFilePath());
            // A card that can't be read ends the whole run with an exception, so no archive is
            // saved with cards left out.
            if (!f.open(QIODevice::ReadOnly))
                throw EFOpenError(QStringLiteral("Не удалось открыть файл %1").arg(i.absoluteFilePath()));
            zip.add(i.fileName(), f.readAll());
        }
        zip.close();
    }
    // libzip writes no file for an archive without entries: an organisation
    // without books still gets its (empty) archive.
    if (!QFile::exists(archive)) {
        QFile empty(archive);
        if (!empty.open(QIODevice::WriteOnly))
            throw EFCreateError(QStringLiteral("Не удалось создать файл %1").arg(archive));
        // This is the end record of the ZIP format with its counts and sizes at zero: 4 bytes of
        // signature and 18 zero bytes make 22, the size of the smallest valid archive.
        QByteArray record("PK\x05\x06", 4);
        record.append(18, '\0');
        empty.write(record);
    }
    Progress->setMaximum(10);
    Progress->setValue(0);
    Progress->setVisible(true);
    ProgressText->setVisible(true);
    setStatus(QStringLiteral("Сохранение архива"));
    const QString target = xp::runFileDialog(*FileSaveDialog);
    // An empty name means the dialog was cancelled, and the run ends without a message.
    if (target.isEmpty())
        return;
    // QFile::copy does not overwrite, so an existing file is removed first. If the removal fails,
    // the copy fails too and the warning below is shown.
    if (QFile::exists(target))
        QFile::remove(target);
    if (!QFile::copy(archive, target)) {
        program_messages::Warning(QStringLiteral("Не удалось сохранить файл %1").arg(QDir::toNativeSeparators(target)));
        return;
    }
    program_messages::Information(QStringLiteral("Файл успешно сохранен"));
    QApplication::processEvents();
    Progress->setVisible(false);
    ProgressText->setVisible(false);
}

// Writes one file per book into Folder. The result is false only when a workbook can't be created;
// errors from the queries or from writing a file leave as exceptions. An organisation without
// books gives true and no files.
bool TxpLibraryExportForm::BuildLibraryCards(qint64 Client, const QString &Folder)
{
    auto books = dataModule().CreateDataSetFromSQL(booksSQL(Client));
    // The lists, read once and kept per book in list order.
    QHash<qint64, TLibraryCardData> lists;
    for (const TListDef &L : Lists) {
        auto q = dataModule().CreateDataSetFromSQL(listSQL(L, Client));
        for (q->First(); !q->Eof(); q->Next()) {
            // The index operator makes an empty entry the first time a book turns up, and later
            // rows and lists add to it.
            TLibraryCardData &d = lists[q->FieldByName(u"book")->AsVariant().toLongLong()];
            // Target is a pointer to a member of TLibraryCardData, so the same line can fill
            // whichever list the table names.
            if (L.Target)
                (d.*(L.Target)) << q->FieldByName(u"title")->AsString();
            else {
                d.EduLvlTypes << q->FieldByName(u"edulvltype")->AsString();
                d.EduLvlNames << q->FieldByName(u"edulvlname")->AsString();
            }
        }
    }
    const int count = books->RecordCount();
    // With 5 books the maximum is 4 while number runs from 1 to 5, so the value is capped below.
    // The lower bound of 0 covers an empty result; with one book the range is 0 to 0, which
    // QProgressBar shows as a busy bar.
    Progress->setMaximum(std::max(0, count - 1));
    Progress->setValue(0);
    // Without user information the author line of the card stays empty.
    const QString user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->FullName : QString();
    int number = 0;
    for (books->First(); !books->Eof(); books->Next()) {
        ++number;
        Progress->setValue(std::min(number, Progress->maximum()));
        setStatus(QStringLiteral("Сохранение %1 карточки из %2").arg(number).arg(count));
        const qint64 id = books->FieldByName(u"id")->AsVariant().toLongLong();
        // A copy, so the book's own fields added below don't pile up in lists. A book without any
        // list rows gets an empty record.
        TLibraryCardData data = lists.value(id);
        for (int i = 0; i < books->FieldCount(); ++i) {
            const TField *fld = books->Fields().Fields(i);
            // The lower-case names match what the card asks for, and a null becomes an invalid
            // QVariant, which reads as empty text or 0.
            data.Book.insert(fld->FieldName().toLower(), fld->IsNull() ? QVariant() : fld->AsVariant());
        }
        // A fresh workbook per card: nothing of the book before stays on it.
        std::unique_ptr<xp::Workbook> workbook;
        // Only the creation of the workbook is covered; failures while filling or saving the card
        // are not reported as this warning.
        try {
            workbook = std::make_unique<xp::Workbook>();
            workbook->addSheet(QStringLiteral("Ф-У"));
        } catch (const std::exception &) {
            program_messages::Warning(QStringLiteral("Microsoft Office Excel не установлен в системе."));
            return false;
        }
        WriteLibraryCard(*workbook, workbook->sheet(0), data, user, xp::today());
        // The book id is the file name, and the query gives one row per book, so two cards of a
        // run don't share a file.
        const QString file = QDir(Folder).filePath(QString::number(id) + QStringLiteral(".xls"));
        if (QFile::exists(file))
            QFile::remove(file);
        xp::writeXls(*workbook, file);
    }
    return true;
}

// Makes the form available under its class name; it is created with the owner from the request,
// and a refresh has nothing to do.
void registerLibraryExportForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpLibraryExportForm(r.Owner); };
    entry.Refresh = [](QWidget *) {};
    Registry.RegisterForm(QStringLiteral("TxpLibraryExportForm"), entry);
}
