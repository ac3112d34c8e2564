// The model file of the outside system's exchange: element lines, value
// texts, sections, objects, references and the whole file against its golden
// copy, on in-memory datasets.

#include "integration/TxpIntegrationModel.h"

#include "BufDataset.h"
#include "DateFormat.h"
#include "Field.h"
#include "Streams.h"
#include "VarUtils.h"
#include "Variants.h"
#include "xpAppUnit.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Model = TxpIntegrationModel;
using Desc = TxpIntegrationExchangeXmlField;

// Goes through UTF-8 std::string, so that a failed EXPECT_EQ prints both sides as readable text.
std::string s(const QString &t)
{
    return t.toStdString();
}

// One column of an in-memory dataset. Its place in the list matters to the tests: the model
// numbers attributes by column order and takes an object's name from the first column.
struct Column
{
    // UTF-8 text, since some tests name columns in Cyrillic; dataSet converts it with fromUtf8.
    const char *Name;
    TFieldType Type;
};

// A loaded dataset of the columns and rows, on its first row.
std::unique_ptr<TBufDataset> dataSet(const std::vector<Column> &Columns, const std::vector<std::vector<QVariant>> &Rows)
{
    auto ds = std::make_unique<TBufDataset>();
    // Only string columns are given a length, 255 characters; the other types pass 0.
    for (const Column &c : Columns)
        ds->FieldDefs().Add(QString::fromUtf8(c.Name), c.Type, c.Type == ftString ? 255 : 0);
    ds->CreateDataset();
    for (const auto &row : Rows)
        ds->AppendRow(row);
    // Folds the appended rows into the base data, so the set starts with no pending changes.
    ds->MergeChangeLog();
    ds->First();
    return ds;
}

// Runs one section over every row of the dataset.
void runSection(Model &M, int ObjType, const QString &Code, const QString &Title, const QList<Desc> &Descriptions,
                TBufDataset &Ds)
{
    // The order is fixed: BeginSection reads the columns and writes the definitions, AddObject
    // then writes the current row, EndSection closes. The loop rewinds by itself, so the dataset
    // may come in on any row, but it is left at its end; a caller that wants a field afterwards
    // must call First again.
    M.BeginSection(ObjType, Code, Title, Descriptions, Ds);
    for (Ds.First(); !Ds.Eof(); Ds.Next())
        M.AddObject(Ds);
    M.EndSection();
}

// The lines an element takes up depend on three inputs: a comment adds a line before it, children
// spread it over several lines and displace the value, and otherwise the value decides between a
// self-closed tag and an open and close pair.
TEST(IntegrationModel, WriteXmlElementLines)
{
    // The second child carries its own indent, which shows that child lines are copied as they
    // are, neither indented again nor escaped.
    const QStringList children{QStringLiteral("<a/>"), QStringLiteral("  <b>x</b>")};
    struct Case
    {
        const char *Trace;
        // A null pointer means no children, and only then is the value looked at.
        const QStringList *Children;
        // A null and an unassigned variant are two different cases: xp::varNull() gives a
        // self-closed element, while QVariant() gives an opening and a closing tag with nothing
        // between.
        QVariant Value;
        QString Comment;
        // Only the lines the call adds; the line already in the list is put in front at the
        // comparison.
        QStringList Expected;
    } cases[] = {
        {"comment first, unescaped", nullptr, xp::varNull(), QStringLiteral("7001 <Подр> & \"x\""),
         {QStringLiteral("<!-- 7001 <Подр> & \"x\" -->"), QStringLiteral("<e k=\"1\" t=\"a&amp;b\"/>")}},
        {"null, no children: self-closed", nullptr, xp::varNull(), QString(), {QStringLiteral("<e k=\"1\" t=\"a&amp;b\"/>")}},
        {"children: value ignored", &children, QStringLiteral("ignored"), QString(),
         {QStringLiteral("<e k=\"1\" t=\"a&amp;b\">"), QStringLiteral("<a/>"), QStringLiteral("  <b>x</b>"), QStringLiteral("</e>")}},
        {"a value on one line", nullptr, QStringLiteral("Иванов & Co"), QString(),
         {QStringLiteral("<e k=\"1\" t=\"a&amp;b\">Иванов &amp; Co</e>")}},
        {"unassigned: empty content", nullptr, QVariant(), QString(), {QStringLiteral("<e k=\"1\" t=\"a&amp;b\"></e>")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Trace);
        // The list starts with a line of its own, so a call that cleared or replaced the list
        // instead of appending to it would fail.
        QStringList lines{QStringLiteral("before")};
        // Names and values are parallel lists: k takes 1 and t takes a&b. Attribute values are
        // escaped, so t comes out as a&amp;b, unlike the comment text, which keeps its marks.
        Model::WriteXmlElement(lines, c.Children, QStringLiteral("e"), {QStringLiteral("k"), QStringLiteral("t")},
                               {1, QStringLiteral("a&b")}, c.Value, c.Comment);
        EXPECT_EQ(lines, QStringList{QStringLiteral("before")} + c.Expected);
    }
}

TEST(IntegrationModel, ValueTexts)
{
    // Each row fixes the text of one kind of variant. Fractional numbers get two decimals and a
    // point, so 12.3456 as currency becomes 12.35. Dates are written year, day, month: 5 March
    // 2026 is expected as 2026-05-03. The date variant adds 0.5 of a day, which is noon, and the
    // time does not reach the text. The value -2.675001 lies just past the half, so its rounding
    // to -2.68 does not hang on how a double stores an exact half. A byte array gives an empty
    // text, as binary columns go through the Base64 path.
    const struct
    {
        const char *Trace;
        QVariant Value;
        QString Expected;
    } cases[] = {
        {"unassigned", QVariant(), QString()},
        {"null", xp::varNull(), QStringLiteral("NULL")},
        {"64-bit negative", QVariant(qint64(-5)), QStringLiteral("-5")},
        {"32-bit", QVariant(7001), QStringLiteral("7001")},
        {"unsigned", QVariant(quint32(4000000000u)), QStringLiteral("4000000000")},
        {"double", QVariant(3.14159), QStringLiteral("3.14")},
        {"double rounds up", QVariant(-2.675001), QStringLiteral("-2.68")},
        {"double of ten integer digits", QVariant(1234567890.5), QStringLiteral("1234567890.00")},
        {"single", QVariant(2.5f), QStringLiteral("2.50")},
        {"currency", QVariant::fromValue(xp::Currency::fromDouble(12.3456)), QStringLiteral("12.35")},
        {"date-time", QVariant(QDateTime(QDate(2024, 12, 25), QTime(17, 45))), QStringLiteral("2024-25-12")},
        {"date", QVariant(QDate(2026, 3, 5)), QStringLiteral("2026-05-03")},
        {"date variant", QVariant::fromValue(xp::VarDate{xp::dateToDays(QDate(2024, 12, 25)) + 0.5}),
         QStringLiteral("2024-25-12")},
        {"true", QVariant(true), QStringLiteral("true")},
        {"false", QVariant(false), QStringLiteral("false")},
        {"marks", QVariant(QStringLiteral("a<b & \"c\" 'd'>")), QStringLiteral("a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;")},
        {"Cyrillic and control characters", QVariant(QStringLiteral("Ёж\tи\r\nёлка\x01")),
         QStringLiteral("Ёж\tи\r\nёлка\x01")},
        {"another kind", QVariant(QByteArray("\x01\x02")), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Trace);
        // A null is the word NULL here. In an object this text shows up only in the name
        // attribute; a null column is written as an attribute element with null="true" instead.
        EXPECT_EQ(s(Model::XmlValueText(c.Value)), s(c.Expected));
    }
}

TEST(IntegrationModel, EscapeCopiesMultiByteCharactersAndHexIsUpperCase)
{
    // "€" is three bytes, "😀" four: none of them is one of the marks.
    EXPECT_EQ(s(Model::XmlEscape(QStringLiteral("€😀я&"))), s(QStringLiteral("€😀я&amp;")));
    // The length 3 is given because the first byte is zero, which would otherwise end the literal
    // at once.
    TMemoryStream stream(QByteArray("\x00\xAB\x7F", 3));
    // The stream is left on its last byte. The expected text still holds all three bytes, so
    // BlobToHex has to start from the beginning whatever the position.
    stream.SetPosition(2);
    EXPECT_EQ(s(Model::BlobToHex(stream)), "0x00AB7F");
}

TEST(IntegrationModel, DataTypesOfFieldTypes)
{
    // The numbers are the codes of the dictionary that StartRun writes, where 1 is string and 6 is
    // bytea. Types without a code of their own fall back to 1, and that includes ftTime,
    // ftCurrency, ftBCD and ftAutoInc, although related types such as ftDateTime, ftFloat and
    // ftInteger have codes.
    const std::pair<TFieldType, int> cases[] = {
        {ftSmallint, 2}, {ftInteger, 2}, {ftWord, 2}, {ftLargeint, 2}, {ftBoolean, 4}, {ftFloat, 3},
        {ftDate, 5},     {ftDateTime, 5}, {ftBlob, 6}, {ftString, 1},  {ftTime, 1},    {ftCurrency, 1},
        {ftBCD, 1},      {ftMemo, 1},     {ftAutoInc, 1},
    };
    for (const auto &[type, expected] : cases) {
        SCOPED_TRACE(s(xp::fieldTypeName(type)));
        EXPECT_EQ(Model::FieldTypeToDataType(type), expected);
    }
}

TEST(IntegrationModel, StartRunWritesTheDictionaries)
{
    Model m;
    m.StartRun();
    // These codes return in the attrtype of each definition: 6 for a plain column, 3 for one that
    // refers to a classifier, 9 for the photo in all_people. The lines keep this order, which is
    // not the order of the codes.
    EXPECT_EQ(m.FAttrTypes, (QStringList{QStringLiteral("<attrtype name=\"Ручной ввод\" code=\"6\"/>"),
                                         QStringLiteral("<attrtype name=\"выбор из классификаторов\" code=\"3\"/>"),
                                         QStringLiteral("<attrtype name=\"Фотография\" code=\"9\"/>")}));
    // A hard stop, because first and last on an empty list are not allowed.
    ASSERT_EQ(m.FDataTypes.size(), 6);
    EXPECT_EQ(s(m.FDataTypes.first()), "<datatype name=\"string\" code=\"1\"/>");
    EXPECT_EQ(s(m.FDataTypes.last()), "<datatype name=\"bytea\" code=\"6\"/>");
}

TEST(IntegrationModel, BeginSectionWritesTheObjectTypeAndDefinitions)
{
    Model m;
    m.StartRun();
    // No rows are needed: definitions come from the columns alone.
    auto pod = dataSet({{"name", ftString}, {"parent", ftInteger}, {"opened", ftDate}}, {});
    // Only parent is described, so name and opened keep their field names. The third part of a
    // description is the classifier reference; when it is filled, the definition gets a classif
    // attribute and type 3.
    m.BeginSection(7001, QStringLiteral("pod"), QStringLiteral("Подразделения"),
                   {{QStringLiteral("parent"), QStringLiteral("Вышестоящее"), QStringLiteral("{#pod}")}}, *pod);
    m.EndSection();
    EXPECT_EQ(m.FObjTypes, (QStringList{QStringLiteral("<!-- Подразделения -->"), QStringLiteral("<objtype name=\"pod\" code=\"7001\"/>")}));
    ASSERT_EQ(m.FAttrDefs.size(), 1u);
    // An attribute code is the section number, an underscore and 60000 plus the column's place
    // counted from 1, so opened, the third column, becomes 7001_60003. The objects refer to their
    // definitions by this code.
    EXPECT_EQ(m.FAttrDefs[0],
              (QStringList{QStringLiteral("<!-- 7001 Подразделения -->"),
                           QStringLiteral("<attrdef attrtype=\"6\" datatype=\"1\" name=\"name\" code=\"7001_60001\"/>"),
                           QStringLiteral("<attrdef attrtype=\"3\" classif=\"{#pod}\" datatype=\"2\" name=\"Вышестоящее\" code=\"7001_60002\"/>"),
                           QStringLiteral("<attrdef attrtype=\"6\" datatype=\"5\" name=\"opened\" code=\"7001_60003\"/>")}));
    // A section without rows still has its own entry in FObjects, so the index of a section is the
    // same in FObjects and FAttrDefs.
    EXPECT_TRUE(m.FObjects[0].isEmpty());
    // The pair ties the code used in references to the section number that replaces it.
    EXPECT_EQ(m.FSectionCodes, (QList<QPair<QString, int>>{{QStringLiteral("pod"), 7001}}));
    EXPECT_EQ(m.FSectionCount, 1);

    // The photo of a person is its own attribute type; a section without a
    // title has no comment before its object type, and its first definition
    // carries the number and one blank.
    auto people = dataSet({{"fio", ftString}, {"photo", ftBlob}}, {});
    m.BeginSection(7002, QStringLiteral("all_people"), QString(), {}, *people);
    m.EndSection();
    // Skips the two lines of the first section, its title comment and its object type.
    EXPECT_EQ(m.FObjTypes.mid(2), QStringList{QStringLiteral("<objtype name=\"all_people\" code=\"7002\"/>")});
    EXPECT_EQ(m.FAttrDefs[1], (QStringList{QStringLiteral("<!-- 7002  -->"),
                                           QStringLiteral("<attrdef attrtype=\"6\" datatype=\"1\" name=\"fio\" code=\"7002_60001\"/>"),
                                           QStringLiteral("<attrdef attrtype=\"9\" datatype=\"6\" name=\"photo\" code=\"7002_60002\"/>")}));
    // The same binary column in another section is entered by hand.
    auto other = dataSet({{"photo", ftBlob}}, {});
    // EndSection is not called here, since the definitions are complete as soon as BeginSection
    // returns.
    m.BeginSection(7003, QStringLiteral("docs"), QStringLiteral("Документы"), {}, *other);
    EXPECT_EQ(s(m.FAttrDefs[2].last()), "<attrdef attrtype=\"6\" datatype=\"6\" name=\"photo\" code=\"7003_60001\"/>");
}

TEST(IntegrationModel, ColumnsMatchTheFirstFittingDescription)
{
    // Case is ignored, and a description fits when its full name equals the field name or begins
    // with it, so an alias cut short still finds its description. The reverse does not count: cod
    // is no match for code. The list is searched in order, so post takes post_full, which stands
    // first, although an exact match follows. With no caption, a cut alias is replaced by the full
    // name, while a full match keeps the field's own spelling.
    const struct
    {
        const char *Trace;
        const char *Field;
        QList<Desc> Descriptions;
        const char *Name;
    } cases[] = {
        {"full name with a caption", "Rank", {{QStringLiteral("rank"), QStringLiteral("Звание"), QString()}}, "Звание"},
        {"full name without a caption", "rank", {{QStringLiteral("RANK"), QString(), QString()}}, "rank"},
        {"cut alias takes the caption", "Наименование_подразде",
         {{QStringLiteral("Наименование_подразделения"), QStringLiteral("Подразделение"), QString()}}, "Подразделение"},
        {"cut alias takes the full name", "Наименование_подразде",
         {{QStringLiteral("Наименование_подразделения"), QString(), QString()}}, "Наименование_подразделения"},
        {"no match keeps the field's name", "code", {{QStringLiteral("cod"), QStringLiteral("Код"), QString()}}, "code"},
        {"the first that begins with the name wins", "post",
         {{QStringLiteral("post_full"), QStringLiteral("Должность полностью"), QString()},
          {QStringLiteral("post"), QStringLiteral("Должность"), QString()}},
         "Должность полностью"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Trace);
        // A new model for each case, so that index 0 is the section under test.
        Model m;
        m.StartRun();
        auto ds = dataSet({{c.Field, ftString}}, {});
        m.BeginSection(7010, QStringLiteral("x"), QStringLiteral("X"), c.Descriptions, *ds);
        // The comment line and the one definition; the next check reads the second line, so a
        // wrong count must stop here.
        ASSERT_EQ(m.FAttrDefs[0].size(), 2);
        EXPECT_EQ(s(m.FAttrDefs[0].at(1)),
                  s(QStringLiteral("<attrdef attrtype=\"6\" datatype=\"1\" name=\"%1\" code=\"7010_60001\"/>").arg(QString::fromUtf8(c.Name))));
    }
}

TEST(IntegrationModel, ObjectsCarryCodesNamesAndValues)
{
    Model m;
    m.StartRun();
    // The second row is null in the name and head columns but has 0.0 as its budget, which
    // separates null from zero.
    auto pod = dataSet({{"name", ftString}, {"head", ftInteger}, {"budget", ftFloat}},
                       {{QStringLiteral("Кафедра \"Тактики\""), 12, 1500.257}, {xp::varNull(), xp::varNull(), 0.0}});
    runSection(m, 7001, QStringLiteral("pod"), QStringLiteral("Подразделения"), {}, *pod);
    // The object name repeats the first column, and the object code is the section number with
    // 80000000 plus the row's number, so row 2 is 7001_80000002. Zero is a value and gives 0.00,
    // while a null column gives an element marked null="true" with no content. The value 1500.257
    // is rounded to 1500.26.
    EXPECT_EQ(m.FObjects[0],
              (QStringList{QStringLiteral("<object objtype=\"7001\" name=\"Кафедра &quot;Тактики&quot;\" code=\"7001_80000001\">"),
                           QStringLiteral("<attribute code=\"7001_60001\">Кафедра &quot;Тактики&quot;</attribute>"),
                           QStringLiteral("<attribute code=\"7001_60002\">12</attribute>"),
                           QStringLiteral("<attribute code=\"7001_60003\">1500.26</attribute>"), QStringLiteral("</object>"),
                           QStringLiteral("<object objtype=\"7001\" name=\"NULL\" code=\"7001_80000002\">"),
                           QStringLiteral("<attribute null=\"true\" code=\"7001_60001\"/>"),
                           QStringLiteral("<attribute null=\"true\" code=\"7001_60002\"/>"),
                           QStringLiteral("<attribute code=\"7001_60003\">0.00</attribute>"), QStringLiteral("</object>")}));

    // The counters start again in the next section; in a single-column
    // section the first object carries the definitions' comment.
    auto ranks = dataSet({{"title", ftString}}, {{QStringLiteral("Майор")}, {QStringLiteral("Капитан")}});
    runSection(m, 7002, QStringLiteral("ranks"), QStringLiteral("Звания"), {}, *ranks);
    // The comment stands only before the first object; the second follows with no line between
    // them.
    EXPECT_EQ(m.FObjects[1],
              (QStringList{QStringLiteral("<!-- 7002 Звания -->"),
                           QStringLiteral("<object objtype=\"7002\" name=\"Майор\" code=\"7002_80000001\">"),
                           QStringLiteral("<attribute code=\"7002_60001\">Майор</attribute>"), QStringLiteral("</object>"),
                           QStringLiteral("<object objtype=\"7002\" name=\"Капитан\" code=\"7002_80000002\">"),
                           QStringLiteral("<attribute code=\"7002_60001\">Капитан</attribute>"), QStringLiteral("</object>")}));
}

TEST(IntegrationModel, PhotosOfPeopleAreBase64OfTheirBytes)
{
    QByteArray photo(100000, Qt::Uninitialized);
    // The pattern moves on by one every 256 bytes: byte 0 is 0 and byte 256 is 1, as 1792 + 1 is
    // 1793 and its low byte is 1. Neighbouring blocks therefore differ, and a block lost, doubled
    // or swapped changes the result.
    for (int i = 0; i < photo.size(); ++i)
        photo[i] = char((i * 7 + i / 256) & 0xFF);
    Model m;
    m.StartRun();
    auto people = dataSet({{"fio", ftString}, {"photo", ftBlob}}, {{QStringLiteral("Иванов И.И."), photo}});
    runSection(m, 7034, QStringLiteral("all_people"), QStringLiteral("Люди"), {}, *people);
    // Opening tag, fio, photo, closing tag. With two columns there is no comment line in front, so
    // the photo is at index 2.
    ASSERT_EQ(m.FObjects[0].size(), 4);
    const QString expected = QStringLiteral("<attribute code=\"7034_60002\">%1</attribute>").arg(QString::fromLatin1(photo.toBase64()));
    EXPECT_EQ(s(m.FObjects[0].at(2)), s(expected));
    // The Base64 text must not be wrapped, because each entry of the list is one line of the file.
    EXPECT_FALSE(m.FObjects[0].at(2).contains(u'\n'));
    // runSection left the dataset at its end, so it has to return to the row before the field is
    // read.
    people->First();
    EXPECT_EQ(s(Model::BlobToBase64(*people, people->FieldByName(u"photo"))), s(QString::fromLatin1(photo.toBase64())));
}

// A stream that hands out its bytes in pieces shorter than asked.
class ShortReadStream : public TMemoryStream
{
public:
    using TMemoryStream::TMemoryStream;
    // Each call takes the next length from the cycle and never returns more than was asked. The
    // lengths 1000, 49151 and 7 are not multiples of three, and Base64 turns three bytes into four
    // characters. A reader that encoded each piece alone would put padding in the middle of the
    // text, so the bytes have to be gathered first.
    qint64 Read(void *Buffer, qint64 Count) override
    {
        static const qint64 pieces[] = {1000, 49151, 7, 49152, 3};
        return TMemoryStream::Read(Buffer, qMin(Count, pieces[m_reads++ % std::size(pieces)]));
    }

private:
    // Counts the calls on this stream, so each new stream begins with the 1000-byte piece.
    size_t m_reads = 0;
};

TEST(IntegrationModel, ShortReadsGiveTheBase64OfTheWholeValue)
{
    // The sizes sit around the edges of the pieces: empty, a single byte, just under, at and just
    // over the first piece, then 50152, which is 1000 + 49151 + 1. The last, 200000, is more than
    // the 99313 bytes of a whole cycle.
    for (const int size : {0, 1, 999, 1000, 1001, 50152, 200000}) {
        QByteArray photo(size, Qt::Uninitialized);
        for (int i = 0; i < photo.size(); ++i)
            photo[i] = char((i * 13 + i / 97) & 0xFF);
        ShortReadStream stream(photo);
        // The size is added to the message because there is no trace to tell which round failed.
        EXPECT_EQ(s(Model::StreamToBase64(stream)), s(QString::fromLatin1(photo.toBase64()))) << size;
    }
}

TEST(IntegrationModel, ReferencesResolveOnlyToSectionsOfTheRun)
{
    Model m;
    m.StartRun();
    // The row holds the text of a reference as plain data, which must come through unchanged.
    auto pod = dataSet({{"name", ftString}, {"parent", ftInteger}}, {{QStringLiteral("{#pod}"), 1}});
    // The references cover both outcomes: {#POD} differs from the section code only in case and is
    // resolved, while {#staff} names no section of this run and stays as written. The descriptions
    // are listed in another order than the columns, yet the definitions follow the columns.
    runSection(m, 7001, QStringLiteral("pod"), QStringLiteral("{#pod}"),
               {{QStringLiteral("parent"), QString(), QStringLiteral("{#POD}")},
                {QStringLiteral("name"), QString(), QStringLiteral("{#staff}")}},
               *pod);
    // Copies taken before resolving, to compare with afterwards.
    const QStringList objTypes = m.FObjTypes;
    const QStringList objects = m.FObjects[0];
    m.ResolveClassifierRefs();
    // The replacement works on whole definition lines, so the reference in the title's comment
    // becomes #7001 as well.
    EXPECT_EQ(m.FAttrDefs[0],
              (QStringList{QStringLiteral("<!-- 7001 #7001 -->"),
                           QStringLiteral("<attrdef attrtype=\"3\" classif=\"{#staff}\" datatype=\"1\" name=\"name\" code=\"7001_60001\"/>"),
                           QStringLiteral("<attrdef attrtype=\"3\" classif=\"#7001\" datatype=\"2\" name=\"parent\" code=\"7001_60002\"/>")}));
    EXPECT_EQ(m.FObjTypes, objTypes);
    EXPECT_EQ(m.FObjects[0], objects);
    // Makes sure the comparison above means something: the objects did hold a reference that could
    // have been replaced.
    EXPECT_TRUE(m.FObjects[0].join(QString()).contains(QLatin1String("{#pod}")));
}

TEST(IntegrationModel, TheModelFileMatchesItsGoldenCopy)
{
    TxpApp &app = xpApp();
    // The application object is shared by the whole test program, so its version and date are kept
    // here and put back below.
    const QString keepVersion = app.AppVersion;
    const TDateTime keepDate = app.VersionDate;
    // Fixed values, so that the output can match a stored file whatever the real version is.
    app.AppVersion = QStringLiteral("1.1.97.3");
    app.VersionDate = xp::dateToDays(QDate(2026, 3, 5));

    Model m;
    m.StartRun();
    auto pod = dataSet({{"name", ftString}, {"head", ftInteger}}, {{QStringLiteral("Кафедра <1>"), 5}, {xp::varNull(), xp::varNull()}});
    runSection(m, 7001, QStringLiteral("pod"), QStringLiteral("Подразделения"),
               {{QStringLiteral("name"), QStringLiteral("Наименование"), QString()}, {QStringLiteral("head"), QString(), QStringLiteral("{#POD}")}},
               *pod);
    auto posts = dataSet({{"title", ftString}}, {{QStringLiteral("Начальник")}});
    // The second section brings in the rarer shapes: no title, a single column and a reference
    // that cannot be resolved.
    runSection(m, 7002, QStringLiteral("posts"), QString(), {{QStringLiteral("title"), QString(), QStringLiteral("{#ranks}")}}, *posts);
    // Comes after the last section, when the codes of the whole run are known, and before the
    // document is put together from the definitions.
    m.ResolveClassifierRefs();
    QStringList document;
    m.WriteModelFile(document);
    // Put back before the first ASSERT, which would leave the function on failure and pass the
    // changed values on to later tests.
    app.AppVersion = keepVersion;
    app.VersionDate = keepDate;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("model.xml"));
    Model::SaveModelFile(document, path);
    // The data folder is a macro holding a string literal, which the compiler joins to the file
    // name.
    QFile saved(path), golden(QStringLiteral(QOVA_DATA_EXCHANGE_TEST_DATA "/integration_model.xml"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Read once and kept, because the same bytes serve the comparison, the check for a byte order
    // mark and the hash.
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(bytes.toStdString(), golden.readAll().toStdString());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // The hash is computed from the document in memory but must equal the upper-case SHA-1 of the
    // saved file. Encoding and line ends therefore have to be the same in ModelTextHash and
    // SaveModelFile; a change to one needs the same change in the other.
    EXPECT_EQ(s(Model::ModelTextHash(document)),
              QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper().toStdString());
    // SHA-1 has 20 bytes, two hex digits each.
    EXPECT_EQ(Model::ModelTextHash(document).size(), 40);
}

} // namespace
