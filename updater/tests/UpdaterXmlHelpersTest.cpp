// The updater's XML helpers: the reader with windows-1251, the DOM walks,
// numbered lines, the attribute texts, the freeing helpers and the objects
// that report being left alive.
#include "DateUtils.h"
#include "Exception.h"
#include "Streams.h"
#include "VarUtils.h"
#include "Variants.h"
#include "qdmXMLCommon.h"
#include "xml_data_utils.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// TABLE occurs both inside TABLES and directly under the root, so a search at the wrong depth
// shows up. "Groups" has a capital letter for the check that attribute values are compared with
// case.
const char *const Fixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<DB DB_Name="qova" DB_CHARACTER_SET="UTF8" ExportTablesAndKeys="people:mid">
  <TABLES>
    <TABLE NAME="people"><FIELD NAME="mid"/><FIELD NAME="login"/></TABLE>
    <TABLE NAME="Groups"><FIELD NAME="gid"/></TABLE>
  </TABLES>
  <TABLE NAME="top"/>
</DB>)";

TEST(UpdaterXmlRead, DeclaredEncodingsAreDecoded)
{
    // Spellings of the same encoding, each parsed in both forms of its pair, since the reader must
    // accept the name in any of them.
    const std::pair<const char *, const char *> names[] = {
        {"WINDOWS-1251", "windows-1251"}, {"cp1251", "CP1251"}, {"1251", "1251"}, {"win1251", "Win1251"}};
    for (const auto &[a, b] : names) {
        for (const char *name : {a, b}) {
            // In windows-1251 the bytes C0 and FF are А and я, and 98 has no character assigned,
            // so the row also fixes what becomes of such a byte. The sequence is not valid UTF-8,
            // so a reader that ignored the declaration could not produce the expected text.
            const QByteArray bytes = QByteArray("<?xml version=\"1.0\" encoding=\"") + name
                + "\"?><R v=\"\xC0\x98\xFF\"/>";
            const QDomDocument d = xp::loadXml(bytes);
            EXPECT_EQ(d.documentElement().attribute(QStringLiteral("v")), QString::fromUtf16(u"А я")) << name;
        }
    }
    const QDomDocument utf8 = xp::loadXml(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><R v=\"Ёж\"/>").toUtf8());
    EXPECT_EQ(utf8.documentElement().attribute(QStringLiteral("v")), QStringLiteral("Ёж"));
    // Without a declaration the bytes are taken as UTF-8, the default of XML.
    const QDomDocument bare = xp::loadXml(QStringLiteral("<R v=\"Ёж\"/>").toUtf8());
    EXPECT_EQ(bare.documentElement().attribute(QStringLiteral("v")), QStringLiteral("Ёж"));
    // An element left open must raise an exception instead of giving back a partial document.
    EXPECT_THROW(xp::loadXml("<R>"), Exception);
}

TEST(UpdaterXmlDom, FindAndCollectByPath)
{
    const QDomDocument d = xp::loadXml(Fixture);
    const QDomElement root = d.documentElement();
    const QStringList tableOnly{QStringLiteral("TABLE")};
    // Only the given node's children are looked at.
    EXPECT_EQ(FindXmlNode(root, tableOnly, 0, QStringLiteral("NAME"), QStringLiteral("top")).attribute(QStringLiteral("NAME")),
              QStringLiteral("top"));
    // "people" lies one level deeper, under TABLES, so a path of one step from the root does not
    // reach it.
    EXPECT_TRUE(FindXmlNode(root, tableOnly, 0, QStringLiteral("NAME"), QStringLiteral("people")).isNull());
    const QStringList deep{QStringLiteral("TABLES"), QStringLiteral("TABLE")};
    EXPECT_FALSE(FindXmlNode(root, deep, 0, QStringLiteral("NAME"), QStringLiteral("Groups")).isNull());
    // Attribute values are compared with case: "groups" does not find "Groups".
    EXPECT_TRUE(FindXmlNode(root, deep, 0, QStringLiteral("NAME"), QStringLiteral("groups")).isNull());
    // With no attribute name the search finds nothing; it does not fall back to the first TABLE on
    // the path.
    EXPECT_TRUE(FindXmlNode(root, deep, 0, QString(), QString()).isNull());
    // The parent is checked as well, which proves that the hit came from the right table.
    const QDomElement login = FindXmlNode(root, {QStringLiteral("TABLES"), QStringLiteral("TABLE"), QStringLiteral("FIELD")},
                                          0, QStringLiteral("NAME"), QStringLiteral("login"));
    EXPECT_EQ(login.parentNode().toElement().attribute(QStringLiteral("NAME")), QStringLiteral("people"));

    QList<QDomElement> fields;
    // Gathers the matches of both tables in document order. The TABLE directly under the root is
    // not on this path.
    CollectXmlNodes(root, {QStringLiteral("TABLES"), QStringLiteral("TABLE"), QStringLiteral("FIELD")}, 0, fields);
    QStringList names;
    for (const QDomElement &f : fields)
        names << f.attribute(QStringLiteral("NAME"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("mid"), QStringLiteral("login"), QStringLiteral("gid")}));

    EXPECT_EQ(GetDBName(d), QStringLiteral("qova"));
    EXPECT_EQ(GetDBCharacterSet(d), QStringLiteral("UTF8"));
    EXPECT_EQ(GetExportTablesAndKeys(d), QStringLiteral("people:mid"));
    // A document without a root element gives an empty string and no failure.
    EXPECT_EQ(GetExportTablesAndKeys(QDomDocument()), QString());
}

// Runs AddXmlTextLines on a fresh document and returns each child as "N=sql", for example
// "00000=select 1". The values are read from the DOM without being written out, so they appear
// unescaped. The tag check is an EXPECT because ASSERT cannot be used in a function that returns a
// value.
QStringList lineElements(const QString &text)
{
    QDomDocument d;
    d.appendChild(d.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\"")));
    // A QDomElement is a handle to a shared node, so lines added through body land in the
    // document.
    QDomElement body = AddXmlChild(d, QStringLiteral("BODY"));
    AddXmlTextLines(text, body);
    QStringList out;
    for (QDomElement e = body.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        EXPECT_EQ(e.tagName(), QStringLiteral("LINE"));
        out << e.attribute(QStringLiteral("N")) + u'=' + e.attribute(QStringLiteral("sql"));
    }
    return out;
}

TEST(UpdaterXmlDom, TextLinesAreNumberedFromZero)
{
    // A blank line in the middle keeps its number, while a final line break adds no line and a
    // last line of blanks is dropped. Empty text gives no elements at all.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("a\r\n\r\nc<&\"\r\n"), {QStringLiteral("00000=a"), QStringLiteral("00001="), QStringLiteral("00002=c<&\"")}},
        {QStringLiteral("select 1"), {QStringLiteral("00000=select 1")}},
        {QStringLiteral("x\n   "), {QStringLiteral("00000=x")}},
        {QString(), {}},
    };
    for (const auto &[text, want] : cases)
        EXPECT_EQ(lineElements(text), want) << text.toStdString();
    // 100001 lines number up to 100000, which has six digits: the width of five is a minimum and
    // longer numbers are not cut. The size is asserted first because last() needs a non-empty
    // list.
    const QStringList many = lineElements(QStringLiteral("l\n").repeated(100001));
    ASSERT_EQ(many.size(), 100001);
    EXPECT_EQ(many.last(), QStringLiteral("100000=l"));
    EXPECT_EQ(ZeroPadInt(5, 7), QStringLiteral("00007"));
    EXPECT_EQ(ZeroPadInt(5, 123456), QStringLiteral("123456"));
    // The zeros go in front of the finished text, minus sign included: "-7" has two characters and
    // gets three zeros.
    EXPECT_EQ(ZeroPadInt(5, -7), QStringLiteral("000-7"));
}

TEST(UpdaterXmlDom, WrittenAttributesReadBack)
{
    QDomDocument d;
    d.appendChild(d.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = AddXmlChild(d, QStringLiteral("DB"));
    SetXmlAttribute(root, QStringLiteral("DB_Name"), QStringLiteral("old"));
    // Setting the name again replaces the old value. The new one holds an ampersand, quotes and
    // Cyrillic, which must survive being written as bytes and parsed again.
    SetXmlAttribute(root, QStringLiteral("DB_Name"), QStringLiteral("учёт & \"кадры\""));
    AddXmlTextLines(QStringLiteral("a\r\nb"), AddXmlChild(root, QStringLiteral("SQL")));
    const QDomDocument back = xp::loadXml(d.toByteArray());
    EXPECT_EQ(GetDBName(back), QStringLiteral("учёт & \"кадры\""));
    EXPECT_EQ(back.documentElement().firstChildElement().childNodes().size(), 2);
}

TEST(UpdaterXmlLists, SplitToListKeepsEmptyPieces)
{
    // The second argument is a set of single-character separators. A separator at the end leaves
    // an empty last piece, yet empty text gives no pieces instead of one empty piece.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("a,,b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a,"), {QStringLiteral("a"), QString()}},
        {QStringLiteral("a;b,c"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QString(), {}},
    };
    for (const auto &[text, want] : cases)
        EXPECT_EQ(SplitToList(text, QStringLiteral(",;")), want) << text.toStdString();
    // Without separators the result is an empty list, not the whole text as one piece.
    EXPECT_EQ(SplitToList(QStringLiteral("a,b"), QString()), QStringList());
}

TEST(UpdaterXmlData, AttributeTexts)
{
    // The five characters XML reserves become entities; a tab passes through unchanged.
    EXPECT_EQ(TXMLData::Escape(QStringLiteral("a<b & c")), QStringLiteral("a&lt;b &amp; c"));
    EXPECT_EQ(TXMLData::Escape(QStringLiteral("\"'>\t")), QStringLiteral("&quot;&apos;&gt;\t"));
    // A stream without bytes still gets the prefix, so the result is not an empty string.
    TMemoryStream empty;
    EXPECT_EQ(TXMLData::BinaryToHex(empty), QStringLiteral("0x"));
    TMemoryStream bytes(QByteArray("\x01\xAB", 2));
    EXPECT_EQ(TXMLData::BinaryToHex(bytes), QStringLiteral("0x01AB"));
    // The 120 milliseconds must come back as exactly three digits after the conversion to a
    // TDateTime; DateValue leaves out the time of the same value.
    const TDateTime t = xp::dateTimeToDays(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 120)));
    EXPECT_EQ(TXMLData::DateTimeValue(t), QStringLiteral("2024-03-05T14:07:09.120"));
    EXPECT_EQ(TXMLData::DateValue(t), QStringLiteral("2024-03-05"));

    // An invalid variant clears the target, a null one writes NULL, and an unsupported kind such
    // as a list leaves the target as it was. Byte arrays turn into hex: "AB" is 41 and 42.
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(), QString()},
        {xp::varNull(), QStringLiteral("NULL")},
        {QVariant::fromValue(xp::Currency::fromDouble(1.5)), QStringLiteral("1.5")},
        {QVariant(-12), QStringLiteral("-12")},
        {QVariant(true), QStringLiteral("true")},
        {QVariant(QStringLiteral("a&b")), QStringLiteral("a&amp;b")},
        {QVariant(QByteArray("AB")), QStringLiteral("0x4142")},
        {QVariant(QVariantList{1, 2}), QStringLiteral("kept")},
    };
    for (const auto &[value, want] : cases) {
        // Filled beforehand, so that a target that was cleared can be told from one that was not
        // touched.
        QString target = QStringLiteral("kept");
        TXMLData::VariantValue(value, target);
        EXPECT_EQ(target, want) << value.typeName();
    }
}

// The expected chains and exit report contain the text of this override. A call made from the base
// class constructor would not reach it, since virtual calls there stop at the base.
class TDBTable_pg : public TLoggedObject
{
public:
    using TLoggedObject::TLoggedObject;
    QString ClassName() const override { return QStringLiteral("TDBTable_pg"); }
};
class TDBField_pg : public TLoggedObject
{
public:
    using TLoggedObject::TLoggedObject;
    QString ClassName() const override { return QStringLiteral("TDBField_pg"); }
};

// A file that cannot be opened gives a marker text, so a missing file cannot pass for the empty
// output some checks expect.
QByteArray childOutput(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no output file>");
}

TEST(UpdaterLoggedObjects, OnlyObjectsLeftAliveAreReportedAtExit)
{
    // Only the difference is checked, so objects that were registered earlier do not disturb the
    // counts.
    const std::size_t before = TLoggedObject::LoggedObjects().size();
    {
        TDBTable_pg table(nullptr, QStringLiteral("people"));
        // Declared after its owner and therefore destroyed before it, so the owner pointer stays
        // valid for the field's whole life. The chain runs from the object outward, with a dot
        // after each link.
        TDBField_pg field(&table, QStringLiteral("id"));
        EXPECT_EQ(TLoggedObject::LoggedObjects().size(), before + 2);
        EXPECT_EQ(field.OwnerChain(), QStringLiteral("TDBField_pg:id.TDBTable_pg:people."));
    }
    EXPECT_EQ(TLoggedObject::LoggedObjects().size(), before);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // In the fast style the forked child goes straight on with the statement and shares the path
    // chosen above. The threadsafe style would run the test again from its start in the child,
    // with another temporary folder, and the parent would read the wrong place.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString freed = dir.filePath(QStringLiteral("freed.txt"));
    // std::exit runs the exit handlers and static destructors and flushes stdout, so a report made
    // at exit reaches the file. It does not destroy local objects: the table has to be reset by
    // hand, and the child does not remove the folder that the parent still reads.
    EXPECT_EXIT(
        {
            std::freopen(freed.toLocal8Bit().constData(), "w", stdout);
            auto table = std::make_unique<TDBTable_pg>(nullptr, QStringLiteral("people"));
            table.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(childOutput(freed), QByteArray());

    const QString leaked = dir.filePath(QStringLiteral("leaked.txt"));
    // Neither object is deleted here. The report lists them in the order of creation, each with
    // its chain of owners.
    EXPECT_EXIT(
        {
            std::freopen(leaked.toLocal8Bit().constData(), "w", stdout);
            auto *table = new TDBTable_pg(nullptr, QStringLiteral("people"));
            new TDBField_pg(table, QStringLiteral("id"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(childOutput(leaked), QByteArray("TDBTable_pg:people.\nTDBField_pg:id.TDBTable_pg:people.\n"));
}

class TItem : public TStringsObject
{
public:
    QString ClassName() const override { return QStringLiteral("TItem"); }
};

// The deleter frees the object and counts it before it may throw, so a failing item counts as
// freed too. It keeps the pointer to the counter, which must outlive the item.
TStringsObjectPtr item(int *freed, bool fails = false)
{
    return TStringsObjectPtr(new TItem, TStringsObjectDeleter{[freed, fails](TStringsObject *o) {
                                 delete o;
                                 ++*freed;
                                 if (fails)
                                     throw Exception(QStringLiteral("free failed"));
                             }});
}

// Standard output of the statement, through a file.
template <class F>
QByteArray capturedStdout(F &&body)
{
    // Empties the buffer first, so that earlier output does not end up in the file.
    std::fflush(stdout);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // Keeps the real standard output open under a second descriptor while freopen points the
    // stream at the file. The body must catch its own exceptions, or the lines that restore the
    // stream are skipped.
    const int saved = dup(fileno(stdout));
    EXPECT_NE(std::freopen(path.toLocal8Bit().constData(), "w", stdout), nullptr);
    body();
    // The body's text must leave the buffer before the descriptor is switched back, or it would go
    // to the real output and be missing from the file.
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    // The file is read before dir goes out of scope and removes it.
    return childOutput(path);
}

TEST(UpdaterFreeing, NestedListsAreFreedAndAFailureIsReportedAndPassedOn)
{
    // Declared before the lists, so that it is still there when an item left in one of them is
    // freed at the end of the test.
    int freed = 0;
    auto list = std::make_unique<TObjectStrings>();
    auto nested = std::make_unique<TObjectStrings>();
    nested->Add(QStringLiteral("inner"), item(&freed));
    list->Add(QStringLiteral("a"), item(&freed));
    list->Add(QStringLiteral("none"));
    // The nested list becomes an object of the outer one, which owns it from here on. The count of
    // 2 below is "a" plus "inner"; the entry without an object adds nothing.
    list->Add(QStringLiteral("sub"), TStringsObjectPtr(nested.release()));
    EXPECT_EQ(capturedStdout([&] { FreeStringsDeep(QStringLiteral("model"), list); }), QByteArray());
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(freed, 2);

    freed = 0;
    list = std::make_unique<TObjectStrings>();
    list->Add(QStringLiteral("ok"), item(&freed));
    list->Add(QStringLiteral("bad"), item(&freed, true));
    list->Add(QStringLiteral("left"), item(&freed));
    bool raised = false;
    // The exception is caught inside the captured body, so that standard output is restored before
    // the checks run.
    const QByteArray out = capturedStdout([&] {
        try {
            FreeStringsDeep(QStringLiteral("model"), list);
        } catch (const Exception &e) {
            raised = e.message() == QStringLiteral("free failed");
        }
    });
    EXPECT_TRUE(raised);
    // The report gives the caller's label, the index, the entry's name and its class. Freeing
    // stops there: "ok" and "bad" are counted, while the list and its third object remain.
    EXPECT_EQ(out, QByteArray("model freestrings 1 bad TItem\n"));
    EXPECT_EQ(freed, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->Items[2].Object, nullptr);

    freed = 0;
    // Unlike FreeStringsDeep, this helper reports the failure without passing it on and still
    // clears the pointer.
    TStringsObjectPtr one = item(&freed, true);
    EXPECT_EQ(capturedStdout([&] { EXPECT_NO_THROW(FreeObjectReported(QStringLiteral("cmp"), one)); }),
              QByteArray("cmp free error\n"));
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(freed, 1);
}

// Numbered lines with a three-digit number: content from column 4.
QStringList numbered(const QStringList &contents)
{
    // The first row of {"create"} becomes "000create". Columns count from 1, which is why the
    // tests pass 4 for the text behind three digits.
    QStringList lines;
    for (int i = 0; i < contents.size(); ++i)
        lines << ZeroPadInt(3, i) + contents.at(i);
    return lines;
}

TEST(UpdaterJournal, TagSearches)
{
    const QStringList l = numbered({QStringLiteral("create"), QStringLiteral(" begin "), QStringLiteral("x"),
                                    QStringLiteral("END"), QStringLiteral("end;")});
    // Blanks around the tag and its case are ignored, but the rest must match in full: "end;" in
    // the last row is not taken for END.
    EXPECT_EQ(FindBeginLine(l, 4), 1);
    EXPECT_EQ(FindEndLine(l, 4), 3);
    // The search starts at row 2, behind the only begin, and gives -1.
    EXPECT_EQ(FindTagLine(l, 2, 4, QStringLiteral("begin")), -1);
    EXPECT_EQ(FindTagLineBackward(l, 4, 4, QStringLiteral("end")), 3);
    // Starting at row 0 returns 0 whatever the row holds, and the next check shows that a backward
    // search from row 1 does not report a tag in row 0.
    EXPECT_EQ(FindTagLineBackward(l, 0, 4, QStringLiteral("nothing")), 0);
    EXPECT_EQ(FindTagLineBackward(numbered({QStringLiteral("END"), QStringLiteral("x")}), 1, 4, QStringLiteral("END")), -1);
    // An end beyond the list is cut to the last row and the numbers are removed; a start beyond
    // the list gives an empty result.
    EXPECT_EQ(ExtractLineRange(l, 3, 9, 4), (QStringList{QStringLiteral("END"), QStringLiteral("end;")}));
    EXPECT_EQ(ExtractLineRange(l, 7, 9, 4), QStringList());
    // Lines that are already numbered in order must come back unchanged.
    QStringList same = l;
    RenumberLines(same, 4);
    EXPECT_EQ(same, l);
}

TEST(UpdaterJournal, MergeJournalBlocks)
{
    const QString jb = JournalBeginTag;
    const QString je = JournalEndTag;
    // The tables below are built from these constants and would follow any change of them, so
    // their text is fixed here.
    EXPECT_EQ(jb, QStringLiteral("-- Begin journalizing"));
    EXPECT_EQ(je, QStringLiteral("-- End journalizing"));
    const QStringList target = numbered({QStringLiteral("BEGIN"), QStringLiteral("body"), QStringLiteral("END")});
    struct Case
    {
        const char *what;
        QStringList source;
        QString message;
        QStringList result;
        QStringList saved;
    };
    // On an error the target stays as it was and nothing is saved. In the last case both blocks
    // are taken from the source while "work" gives way to the target's "body": the first block
    // lands after BEGIN, the second before END, and the rows are numbered afresh from 0 to 8.
    const Case cases[] = {
        {"no begin", numbered({QStringLiteral("x"), je}), QStringLiteral("Отсутствует тэг ") + jb, target, {}},
        {"no end", numbered({QStringLiteral("x"), jb, QStringLiteral("y")}), QStringLiteral("Отсутствует тэг ") + je,
         target, {}},
        {"wrong order", numbered({QStringLiteral("x"), QStringLiteral("END"), QStringLiteral("BEGIN")}),
         QStringLiteral("Неверная последовательность тегов "), target, {}},
        {"two blocks",
         numbered({QStringLiteral("BEGIN"), jb, QStringLiteral("log 1"), je, QStringLiteral("work"), jb,
                   QStringLiteral("log 2"), je, QStringLiteral("END")}),
         QString(),
         numbered({QStringLiteral("BEGIN"), jb, QStringLiteral("log 1"), je, QStringLiteral("body"), jb,
                   QStringLiteral("log 2"), je, QStringLiteral("END")}),
         {QStringLiteral("J_Strings_p"), QStringLiteral("J_StringsFiltered_p"), QStringLiteral("Final_p")}},
    };
    for (const Case &c : cases) {
        // The merge edits the target in place, so each case needs its own copy.
        QStringList t = target;
        QStringList saved;
        // An old text that the call must replace, with an empty one on success.
        QString message = QStringLiteral("stale");
        MergeJournalBlocks(
            message, [&](const QStringList &, const QString &name) { saved << name; }, QStringLiteral("p"), t,
            c.source, 4);
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(t, c.result) << c.what;
        EXPECT_EQ(saved, c.saved) << c.what;
    }
}

TEST(UpdaterJournal, FilterProcedureToJournal)
{
    const QString jb = JournalBeginTag;
    const QString je = JournalEndTag;
    QStringList source = numbered({QStringLiteral("create"), QStringLiteral("BEGIN"), QStringLiteral("work"), jb,
                                   QStringLiteral("log"), je, QStringLiteral("more"), QStringLiteral("END")});
    QStringList dest;
    QString message = QStringLiteral("stale");
    FilterProcedureToJournal(message, source, dest, 4);
    EXPECT_EQ(message, QString());
    // Kept are the rows up to BEGIN, the journal block with its tags, and END; "work" and "more"
    // drop out. The rows keep their old numbers, so 001 is followed by 003.
    EXPECT_EQ(dest, (QStringList{source[0], source[1], source[3], source[4], source[5], source[7]}));

    const std::pair<QStringList, QString> failures[] = {
        {numbered({QStringLiteral("create"), QStringLiteral("END")}), QStringLiteral("Не удалось обнаружить начало процедуры")},
        {numbered({QStringLiteral("BEGIN"), QStringLiteral("x")}), QStringLiteral("Не удалось обнаружить конец процедуры")},
    };
    // Bound by value, so lines is a modifiable copy although the table is const.
    for (auto [lines, want] : failures) {
        QStringList out;
        FilterProcedureToJournal(message, lines, out, 4);
        EXPECT_EQ(message, want);
        EXPECT_TRUE(out.isEmpty());
    }
}

} // namespace
