// The table model read from structure documents and the statements it
// writes; the object texts and name lists of a document.
#include "Exception.h"
#include "db_structure_pg.h"
#include "etalon_data.h"
#include "pg_structure_export.h"
#include "qdmXMLCommon.h"

#include <gtest/gtest.h>

namespace {

// Puts the given sections under a single root element, so a body may hold several sections side by
// side. An empty body gives a valid document without any objects.
QDomDocument documentOf(const QString &body)
{
    return LoadXmlFromString(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATABASE DB_Name=\"x\">") + body
                             + QStringLiteral("</DATABASE>"));
}

// Reduces a list to its texts in their present order, so that a whole list can be compared at
// once. The objects attached to the items are left out and are checked separately where they
// matter.
QStringList texts(const TObjectStrings &list)
{
    QStringList out;
    for (const auto &item : list.Items)
        out << item.Text;
    return out;
}

// The index rows are out of order on purpose: the columns of people_name_note come as 2, 1 and
// those of people_wide as 10, 9, with rows of the other index between them. Names with capitals
// and the reserved word "order" need quoting in SQL. Both tables have a smallint nextval default,
// but only people also has an integer one, and that changes the script.
const char *const PeopleTable = R"XML(<TABLES>
<TABLE tname="people">
 <FIELDS>
  <FIELD name="id" type="integer" null="NO" default="nextval('people_id_seq'::regclass)"/>
  <FIELD name="rank" type="smallint" null="YES" default="nextval('people_rank_seq'::regclass)"/>
  <FIELD name="Name" type="character varying(60)" null="NO" default="'нет'::character varying"/>
  <FIELD name="note" type="text" null="YES" default=""/>
 </FIELDS>
 <INDEXES>
  <INDEX ikey_name="people_wide" iseq_in_index="10" icolumn_name="c10" inon_uniq="1" iindex_type="btree" icondition="" iscript="CREATE INDEX people_wide ON public.people USING btree (c1)"/>
  <INDEX ikey_name="people_name_note" iseq_in_index="2" icolumn_name="note" inon_uniq="0" iindex_type="btree" icondition="" iscript="create unique index people_name_note ON public.people USING btree (&quot;Name&quot;, note)"/>
  <INDEX ikey_name="people_name_note" iseq_in_index="1" icolumn_name="Name" inon_uniq="0" iindex_type="btree" icondition="" iscript="create unique index people_name_note ON public.people USING btree (&quot;Name&quot;, note)"/>
  <INDEX ikey_name="people_wide" iseq_in_index="9" icolumn_name="c9" inon_uniq="1" iindex_type="btree" icondition="" iscript="CREATE INDEX people_wide ON public.people USING btree (c1)"/>
  <INDEX ikey_name="people_ready" iseq_in_index="1" icolumn_name="note" inon_uniq="1" iindex_type="btree" icondition="" iscript="CREATE INDEX If Not Exists people_ready ON public.people USING btree (note)"/>
 </INDEXES>
 <CONSTRAINTS>
  <CONSTRAINT constraint="order" type="PRIMARY KEY" fields="(id)" check_field="" references="" id="" match="" update="" delete="" deferrable="" initially=""/>
  <CONSTRAINT constraint="people_group_fk" type="FOREIGN KEY" fields="(group_id, Name)" check_field="" references="Groups" id="(id, Title)" match="MATCH SIMPLE" update="ON UPDATE NO ACTION" delete="ON DELETE CASCADE" deferrable="DEFERRABLE" initially="INITIALLY IMMEDIATE"/>
  <CONSTRAINT constraint="people_check" type="CHECK" fields="(id > 0)" check_field="id" references="" id="" match="" update="" delete="" deferrable="" initially=""/>
 </CONSTRAINTS>
</TABLE>
<TABLE tname="plain">
 <FIELDS>
  <FIELD name="a" type="integer" null="YES" default=""/>
  <FIELD name="b" type="smallint" null="NO" default="nextval('plain_b_seq'::regclass)"/>
 </FIELDS>
 <INDEXES/>
 <CONSTRAINTS>
  <CONSTRAINT constraint="plain_fk" type="FOREIGN KEY" fields="(a)" check_field="" references="people" id="(id)" match="MATCH FULL" update="ON UPDATE CASCADE" delete="ON DELETE SET NULL" deferrable="DEFERRABLE" initially="INITIALLY DEFERRED"/>
 </CONSTRAINTS>
</TABLE>
</TABLES>)XML";

// The closing parenthesis has no semicolon here because no statement follows it. The default of b
// is dropped from its column line even though no sequence lines are written for it.
TEST(TableModel, ATableWithoutSequenceIndexOrConstraintEndsWithAParenthesis)
{
    const auto table = LoadTableFromXml(documentOf(QString::fromUtf8(PeopleTable)), QStringLiteral("plain"));
    // The smallint nextval alone asks for no sequence; the foreign key is not
    // the table's.
    EXPECT_EQ(texts(*table->GetCreateScript()),
              QStringList({QStringLiteral("CREATE TABLE IF NOT EXISTS plain"), QStringLiteral("("),
                           QStringLiteral("  a integer,"), QStringLiteral("  b smallint NOT NULL"), QStringLiteral(")")}));
    EXPECT_EQ(table->TblFields->Items.size(), 2u);
    // The document does hold a constraint for this table, but it is a foreign key, and those are
    // read by LoadForeignKeysFromXml.
    EXPECT_TRUE(table->TblConstraints->Items.empty());
}

TEST(TableModel, TheCreateScriptOfAFullTable)
{
    const auto table = LoadTableFromXml(documentOf(QString::fromUtf8(PeopleTable)), QStringLiteral("people"));
    // The order of the statements matters. The column lines leave out the nextval defaults,
    // because a regclass default needs its sequence to exist; the sequence is created after the
    // table and only then set as the default. Constraints and indexes follow, when all columns are
    // there. The start of an index script is rewritten to "CREATE UNIQUE INDEX IF NOT EXISTS",
    // while people_ready already has that clause in its own spelling and only gets a semicolon.
    // The foreign key people_group_fk does not appear.
    EXPECT_EQ(texts(*table->GetCreateScript()),
              QStringList({
                  QStringLiteral("CREATE TABLE IF NOT EXISTS people"),
                  QStringLiteral("("),
                  QStringLiteral("  id integer NOT NULL,"),
                  QStringLiteral("  rank smallint,"),
                  QStringLiteral("  \"Name\" character varying(60) NOT NULL DEFAULT 'нет'::character varying,"),
                  QStringLiteral("  note text"),
                  QStringLiteral(");"),
                  // With an integer nextval every nextval field gets its three lines.
                  QStringLiteral("CREATE SEQUENCE IF NOT EXISTS people_id_seq START WITH 1 INCREMENT BY 1 NO MINVALUE NO MAXVALUE CACHE 1;"),
                  QStringLiteral("ALTER SEQUENCE IF EXISTS people_id_seq OWNED BY people.id;"),
                  QStringLiteral("ALTER TABLE ONLY people ALTER COLUMN id SET DEFAULT nextval('people_id_seq'::regclass);"),
                  QStringLiteral("CREATE SEQUENCE IF NOT EXISTS people_rank_seq START WITH 1 INCREMENT BY 1 NO MINVALUE NO MAXVALUE CACHE 1;"),
                  QStringLiteral("ALTER SEQUENCE IF EXISTS people_rank_seq OWNED BY people.rank;"),
                  QStringLiteral("ALTER TABLE ONLY people ALTER COLUMN rank SET DEFAULT nextval('people_rank_seq'::regclass);"),
                  QStringLiteral("ALTER TABLE people DROP CONSTRAINT IF EXISTS \"order\"; \r\nALTER TABLE people ADD CONSTRAINT "
                                 "\"order\" PRIMARY KEY  (id) ; "),
                  QStringLiteral("ALTER TABLE people DROP CONSTRAINT IF EXISTS people_check; \r\nALTER TABLE people ADD CONSTRAINT "
                                 "people_check CHECK  (id > 0) ; "),
                  QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS people_name_note ON public.people USING btree (\"Name\", note);"),
                  QStringLiteral("CREATE INDEX If Not Exists people_ready ON public.people USING btree (note);"),
                  QStringLiteral("CREATE INDEX IF NOT EXISTS people_wide ON public.people USING btree (c1);"),
              }));
}

TEST(TableModel, IndexesAreGroupedByNameInPositionOrder)
{
    const auto table = LoadTableFromXml(documentOf(QString::fromUtf8(PeopleTable)), QStringLiteral("people"));
    // Five index rows become three entries sorted by name, so the numbers given to IndexColumns
    // below follow this order and not that of the document.
    ASSERT_EQ(texts(*table->TblIndexes),
              QStringList({QStringLiteral("people_name_note"), QStringLiteral("people_ready"), QStringLiteral("people_wide")}));
    const TObjectStrings *two = table->IndexColumns(0);
    // The key of a column is the index name followed by its position in two digits. The leading
    // zero keeps text order equal to number order: without it "people_wide10" would sort before
    // "people_wide9", and the columns would come out reversed.
    EXPECT_EQ(texts(*two), QStringList({QStringLiteral("people_name_note01"), QStringLiteral("people_name_note02")}));
    // The keys alone don't show that the right column belongs to each position, as the document
    // lists note before Name. The items hold base class pointers, hence the cast.
    EXPECT_EQ(static_cast<const TDBIndex_pg *>(two->Items.at(0).Object.get())->ColumnName, QStringLiteral("Name"));
    EXPECT_EQ(static_cast<const TDBIndex_pg *>(two->Items.at(1).Object.get())->ColumnName, QStringLiteral("note"));
    EXPECT_EQ(texts(*table->IndexColumns(2)), QStringList({QStringLiteral("people_wide09"), QStringLiteral("people_wide10")}));
    // The constraints read with the table carry no check column.
    EXPECT_EQ(table->Constraint(1)->CheckField, QString());
    // Number 1 is people_check, since the primary key comes before it as in the document. Its
    // condition is kept as written. The document gives "id" as its check column, but the model
    // read with the table leaves that field empty, so the script has no column to quote.
    EXPECT_EQ(table->Constraint(1)->Fields, QStringLiteral("(id > 0)"));
}

// Foreign keys have a model and a script of their own, apart from the script of the table. A
// foreign key can only be added once the table it refers to exists, so these statements can be run
// after all tables have been created.
TEST(TableModel, ForeignKeyStatements)
{
    const auto doc = documentOf(QString::fromUtf8(PeopleTable));
    const auto keys = LoadForeignKeysFromXml(doc, QStringLiteral("people"));
    // Of the three constraints of people only the foreign key is taken; the primary key and the
    // check belong to the table model.
    ASSERT_EQ(texts(*keys->TblCOnstraints), QStringList({QStringLiteral("people_group_fk")}));
    // Each column name in the two lists is quoted on its own: "(group_id, Name)" keeps group_id
    // bare and puts quotes around Name. Without them PostgreSQL would fold Name and Groups to
    // lower case and not find them. The match, update, delete and deferral clauses are joined as
    // they stand in the document.
    EXPECT_EQ(texts(*keys->GetScript()),
              QStringList({QStringLiteral("ALTER TABLE people DROP CONSTRAINT IF EXISTS people_group_fk; \r\n"
                                          "ALTER TABLE people ADD CONSTRAINT people_group_fk FOREIGN KEY (group_id, \"Name\") "
                                          "REFERENCES \"Groups\" (id, \"Title\") MATCH SIMPLE ON UPDATE NO ACTION ON DELETE CASCADE "
                                          "DEFERRABLE INITIALLY IMMEDIATE;")}));
    // All names here are plain lower case, so nothing is quoted. The other clause values show that
    // they are passed on from the document and are not fixed text.
    EXPECT_EQ(LoadForeignKeysFromXml(doc, QStringLiteral("plain"))->GetForeignKeyScript(0),
              QStringLiteral("ALTER TABLE plain DROP CONSTRAINT IF EXISTS plain_fk; \r\nALTER TABLE plain ADD CONSTRAINT plain_fk "
                             "FOREIGN KEY (a) REFERENCES people (id) MATCH FULL ON UPDATE CASCADE ON DELETE SET NULL DEFERRABLE "
                             "INITIALLY DEFERRED;"));
}

// The constraint is put together by hand because one read together with its table has an empty
// check column, which would leave this branch untested.
TEST(TableModel, AConstraintScriptQuotesTheCheckColumnWhenOneIsGiven)
{
    TDBTable_pg table(QStringLiteral("t"));
    // The statements use TableName and not the name given to the constructor, so "Mixed" appears
    // in them and "t" does not.
    table.TableName = QStringLiteral("Mixed");
    auto c = std::make_unique<TDBConstraint_pg>(QStringLiteral("c_check"));
    c->ConstraintType = QStringLiteral("CHECK");
    c->Fields = QStringLiteral("(Total > 0)");
    c->CheckField = QStringLiteral("Total");
    // The name is copied first because the next line empties the pointer with release. Arguments
    // may be evaluated in any order, so reading c->Name in the same call could come after that.
    const QString name = c->Name;
    table.TblConstraints->Add(name, TStringsObjectPtr(c.release()));
    // The check column is quoted inside the condition, so "(Total > 0)" becomes "(\"Total\" > 0)".
    // Unquoted, PostgreSQL would look for a column named total.
    EXPECT_EQ(table.GetConstraintScript(0), QStringLiteral("ALTER TABLE \"Mixed\" DROP CONSTRAINT IF EXISTS c_check; \r\n"
                                                           "ALTER TABLE \"Mixed\" ADD CONSTRAINT c_check CHECK  (\"Total\" > 0) ; "));
}

TEST(TableModel, SequenceNamesAndColumnDefinitions)
{
    struct Case
    {
        const char *defaultValue;
        const char *sequence;
    };
    // The name is what stands between the quotes of the nextval call. A schema prefix stays part
    // of it, so "public.t_id_seq" comes back whole.
    for (const Case &c : {Case{"nextval('t_id_seq'::regclass)", "t_id_seq"}, Case{"nextval('s'::regclass)", "s"},
                          Case{"nextval('public.t_id_seq'::regclass)", "public.t_id_seq"}})
        EXPECT_EQ(SequenceOfDefault(QString::fromLatin1(c.defaultValue)), QString::fromLatin1(c.sequence)) << c.defaultValue;

    // The name user is a reserved word, so it has to be quoted although it is all lower case.
    TDBField_pg f(QStringLiteral("user"));
    f.FieldType = QStringLiteral("text");
    f.Nullable = QStringLiteral("no");
    // This is not a call of nextval, but it starts with the same letters. The test fixes that the
    // beginning of the text decides, so the default is missing from the definition.
    f.DefaultValue = QStringLiteral("nextval_x()");
    // Only "NO" exactly means NOT NULL; any default beginning with nextval is left to the sequence lines.
    EXPECT_EQ(f.GetDefinition(), QStringLiteral("\"user\" text"));
    f.Nullable = QStringLiteral("NO");
    f.DefaultValue = QStringLiteral("'a'::text");
    // With the exact "NO" and an ordinary default both parts appear, NOT NULL first.
    EXPECT_EQ(f.GetDefinition(), QStringLiteral("\"user\" text NOT NULL DEFAULT 'a'::text"));
}

TEST(TableModel, AnUnknownTableGivesAnEmptyModelAndModelsLeaveTheRegistry)
{
    // The registry is shared by the whole process and may already hold objects, so the test
    // compares with the count at the start and not with zero.
    const size_t before = TLoggedObject::LoggedObjects().size();
    {
        const auto table = LoadTableFromXml(documentOf(QString::fromUtf8(PeopleTable)), QStringLiteral("people"));
        // The table, 4 fields, 5 index columns, 2 constraints.
        EXPECT_EQ(TLoggedObject::LoggedObjects().size(), before + 12);
        const auto none = LoadTableFromXml(documentOf(QString::fromUtf8(PeopleTable)), QStringLiteral("absent"));
        // A table that isn't in the document gives a model with empty lists, not a null pointer
        // and not an exception. The empty TableName is how a caller can tell.
        EXPECT_EQ(none->TableName, QString());
        EXPECT_TRUE(none->TblFields->Items.empty());
        EXPECT_TRUE(none->TblIndexes->Items.empty());
        EXPECT_TRUE(LoadForeignKeysFromXml(documentOf(QString()), QStringLiteral("people"))->TblCOnstraints->Items.empty());
    }
    // All the models went out of scope with the block above. A single field, index column or
    // constraint that outlived its table would leave the count higher than before.
    EXPECT_EQ(TLoggedObject::LoggedObjects().size(), before);
}

// The tables b and B differ only in case, and the function f exists twice with different
// parameters, so a lookup or a list that ignores these differences would show. The two update
// triggers share table, function, event and timing and stand in the order 2, 1.
const char *const ObjectsDocument = R"XML(
<TABLES><TABLE tname="b"/><TABLE tname="B"/><TABLE tname="a"/></TABLES>
<VIEWS><VIEW vname="v_list"><LINES><LINE N="00000" sql="CREATE OR REPLACE VIEW v_list AS"/><LINE N="00001" sql=" SELECT 1;"/></LINES></VIEW>
 <VIEW vname="v_bare"/></VIEWS>
<FUNCTIONS>
 <FUNCTION fname="f" fparams="a integer" fparamtypes="integer" fresult="integer" fnameplusparamtypes="f,integer">
  <LINES><LINE N="00000" sql="CREATE OR REPLACE FUNCTION f(a integer)"/><LINE N="00001" sql="-- End journalizing"/>
   <LINE N="00002" sql="one"/><LINE N="00003" sql="  -- Begin journalizing"/><LINE N="00004" sql="two"/></LINES></FUNCTION>
 <FUNCTION fname="f" fparams="a text" fparamtypes="text" fresult="text" fnameplusparamtypes="f,text">
  <LINES><LINE N="00000" sql="head"/><LINE N="00001" sql="-- Begin journalizing"/><LINE N="00002" sql="logged"/>
   <LINE N="00003" sql="-- End journalizing"/><LINE N="00004" sql="tail"/></LINES></FUNCTION>
</FUNCTIONS>
<TRIGGERS>
 <TRIGGER trgname="t_upd2" trgtiming="AFTER" trgevent="UPDATE" trgtable="t" tfuncname="t_log"/>
 <TRIGGER trgname="t_ins" trgtiming="BEFORE" trgevent="INSERT" trgtable="t" tfuncname="t_fill"><LINES><LINE N="00000" sql="x"/></LINES></TRIGGER>
 <TRIGGER trgname="t_upd1" trgtiming="AFTER" trgevent="UPDATE" trgtable="t" tfuncname="t_log"/>
</TRIGGERS>)XML";

TEST(ObjectTexts, LookedUpByTheirIdentity)
{
    const auto doc = documentOf(QString::fromUtf8(ObjectsDocument));
    // The result starts with an added line "-- " and the identity, followed by the stored lines.
    // The object attached to that first line is a list of the attributes that identify the view,
    // function or trigger.
    auto view = pg_GetProcedureText(doc, okViews, QStringLiteral("v_list"), false);
    ASSERT_TRUE(view);
    EXPECT_EQ(texts(*view), QStringList({QStringLiteral("-- v_list"), QStringLiteral("CREATE OR REPLACE VIEW v_list AS"),
                                         QStringLiteral(" SELECT 1;")}));
    EXPECT_EQ(texts(*static_cast<TObjectStrings *>(view->Items.front().Object.get())), QStringList({QStringLiteral("v_list")}));
    auto bare = pg_GetProcedureText(doc, okViews, QStringLiteral("v_bare"), false);
    ASSERT_TRUE(bare);
    // An object without stored lines is still found: it yields the header line alone, while an
    // unknown one yields null.
    EXPECT_EQ(texts(*bare), QStringList({QStringLiteral("-- v_bare")}));

    // Functions are looked up by name and parameter types together. That picks the text version of
    // f here, and the bare name "f" below finds nothing, as it would not say which of the two is
    // meant.
    auto function = pg_GetProcedureText(doc, okFunctions, QStringLiteral("f,text"), false);
    ASSERT_TRUE(function);
    EXPECT_EQ(texts(*static_cast<TObjectStrings *>(function->Items.front().Object.get())),
              QStringList({QStringLiteral("f"), QStringLiteral("a text"), QStringLiteral("text"), QStringLiteral("text"),
                           QStringLiteral("f,text")}));
    // The header line and the five stored lines: with the last argument false the journal block
    // stays in.
    EXPECT_EQ(function->Items.size(), 6u);
    EXPECT_FALSE(pg_GetProcedureText(doc, okFunctions, QStringLiteral("f"), false));

    auto trigger = pg_GetProcedureText(doc, okTriggers, QStringLiteral("t_ins"), false);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(texts(*trigger), QStringList({QStringLiteral("-- t_ins"), QStringLiteral("x")}));
    // The attributes come in a fixed order: name, timing, event, table, function. Code that reads
    // them by position depends on it.
    EXPECT_EQ(texts(*static_cast<TObjectStrings *>(trigger->Items.front().Object.get())),
              QStringList({QStringLiteral("t_ins"), QStringLiteral("BEFORE"), QStringLiteral("INSERT"), QStringLiteral("t"),
                           QStringLiteral("t_fill")}));
    // The document has no section for procedures. That counts as not found and gives null, unlike
    // the kinds below, which are refused with an exception.
    EXPECT_FALSE(pg_GetProcedureText(doc, okProcedures, QStringLiteral("p"), false));

    // Tables and constraints have no text of this sort, and 6 stands for a number that is not
    // accepted either. The casts give the list one element type. ADD_FAILURE lets the loop go on,
    // so each kind is checked even if an earlier one did not throw.
    for (int kind : {int(okTables), int(okConstraints), 6}) {
        try {
            pg_GetProcedureText(doc, kind, QStringLiteral("a"), false);
            ADD_FAILURE() << kind;
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("pg_GetProcedureText a"));
        }
    }
}

TEST(ObjectTexts, JournalBlocksAreSkippedWhenAsked)
{
    const auto doc = documentOf(QString::fromUtf8(ObjectsDocument));
    // Both markers go together with the line between them, which leaves the header, "head" and
    // "tail".
    EXPECT_EQ(texts(*pg_GetProcedureText(doc, okFunctions, QStringLiteral("f,text"), true)),
              QStringList({QStringLiteral("-- f,text"), QStringLiteral("head"), QStringLiteral("tail")}));
    // An end marker before any begin stays and closes the next block at its begin line.
    EXPECT_EQ(texts(*pg_GetProcedureText(doc, okFunctions, QStringLiteral("f,integer"), true)),
              QStringList({QStringLiteral("-- f,integer"), QStringLiteral("CREATE OR REPLACE FUNCTION f(a integer)"),
                           QStringLiteral("-- End journalizing"), QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(pg_GetProcedureText(doc, okFunctions, QStringLiteral("f,text"), false)->Items.size(), 6u);
}

TEST(ObjectTexts, NameListsAndTriggerKeys)
{
    const auto doc = documentOf(QString::fromUtf8(ObjectsDocument));
    // The order is by character code, so "B" comes before "a", and b and B are kept as two
    // different tables.
    EXPECT_EQ(texts(*ListObjectNames(doc, okTables)), QStringList({QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));
    // Constraints are listed by table: the names returned for this kind are those of the tables.
    EXPECT_EQ(texts(*ListObjectNames(doc, okConstraints)), texts(*ListObjectNames(doc, okTables)));
    EXPECT_EQ(texts(*ListObjectNames(doc, okViews)), QStringList({QStringLiteral("v_bare"), QStringLiteral("v_list")}));
    EXPECT_EQ(texts(*ListObjectNames(doc, okFunctions)), QStringList({QStringLiteral("f,integer"), QStringLiteral("f,text")}));
    EXPECT_TRUE(ListObjectNames(doc, okProcedures)->Items.empty());
    // The document has triggers, but this list stays empty for them. They come from ListTriggers,
    // which uses a key of its own.
    EXPECT_TRUE(ListObjectNames(doc, okTriggers)->Items.empty());

    const auto triggers = ListTriggers(doc);
    // The key is made of table, function, event and timing, without the trigger name. So triggers
    // that differ only in name get equal keys, and both entries have to be kept.
    EXPECT_EQ(texts(*triggers), QStringList({QStringLiteral("t,t_fill,INSERT,BEFORE"), QStringLiteral("t,t_log,UPDATE,AFTER"),
                                             QStringLiteral("t,t_log,UPDATE,AFTER")}));
    QStringList names;
    // Here the attached list holds the trigger name alone, so the loop collects exactly one name
    // per entry. For equal keys the document order stays: t_upd2 comes before t_upd1.
    for (const auto &item : triggers->Items)
        names << texts(*static_cast<TObjectStrings *>(item.Object.get()));
    EXPECT_EQ(names, QStringList({QStringLiteral("t_ins"), QStringLiteral("t_upd2"), QStringLiteral("t_upd1")}));
}

TEST(ExportPieces, DefaultExpressionsAndTriggerFunctionNames)
{
    struct Split
    {
        const char *text;
        QStringList pieces;
    };
    // A comma separates only outside quotes, brackets and parentheses, and the spaces after it are
    // dropped. In "'it''s, fine'" the doubled quote does not end the string, so the comma after it
    // belongs to the text. An empty input gives no pieces, not one empty piece.
    const QList<Split> splits = {
        {"", {}},
        {"1", {"1"}},
        {"'x,y'::text, 3", {"'x,y'::text", "3"}},
        {"ARRAY[1, 2], 'it''s, fine'::text, f(1, 2)", {"ARRAY[1, 2]", "'it''s, fine'::text", "f(1, 2)"}},
        {"NULL::integer,  now()", {"NULL::integer", "now()"}},
    };
    for (const Split &s : splits)
        EXPECT_EQ(SplitDefaultExpressions(QString::fromLatin1(s.text)), s.pieces) << s.text;

    // The words up to the name and the empty parentheses are removed, for FUNCTION and for
    // PROCEDURE alike. Quotes and a schema prefix stay, so the result can be put back into a
    // statement unchanged.
    EXPECT_EQ(TriggerFunctionName(QStringLiteral("EXECUTE FUNCTION trg_log()")), QStringLiteral("trg_log"));
    EXPECT_EQ(TriggerFunctionName(QStringLiteral("EXECUTE PROCEDURE trg_log()")), QStringLiteral("trg_log"));
    EXPECT_EQ(TriggerFunctionName(QStringLiteral("EXECUTE FUNCTION \"trigger_LOG_t_insert\"()")),
              QStringLiteral("\"trigger_LOG_t_insert\""));
    EXPECT_EQ(TriggerFunctionName(QStringLiteral("EXECUTE FUNCTION other.f()")), QStringLiteral("other.f"));

    const QDomDocument d = LoadXmlFromString(QStringLiteral("<a b=\"1\"/>"));
    EXPECT_EQ(GetXmlAttr(d.documentElement(), QStringLiteral("b")), QStringLiteral("1"));
    // A missing attribute and a null element both give an empty string, so callers need no check
    // beforehand. The comparison does not tell a null QString from an empty one.
    EXPECT_EQ(GetXmlAttr(d.documentElement(), QStringLiteral("c")), QString());
    EXPECT_EQ(GetXmlAttr(QDomElement(), QStringLiteral("b")), QString());
    // An element that is not closed raises an exception, so a broken document can't pass for an
    // empty one.
    EXPECT_THROW(LoadXmlFromString(QStringLiteral("<a>")), Exception);
}

} // namespace

namespace {

TEST(ReferenceValues, TheSqlValueOfEachKind)
{
    struct Case
    {
        const char *type;
        const char *value;
        const char *sql;
    };
    // The type decides what may stand without quotes: a number or NULL for numeric types, true,
    // false or NULL for boolean. Anything else becomes a quoted literal, so "1,5" for real and "1
    // or 1=1" for integer are left to the cast. For character types NULL is ordinary text and is
    // quoted as well. The integer types and serial are all cast to bigint, and uuid gets no cast.
    // If the type is not a well-formed type name, the cast is left out and the value is quoted
    // even when it is "1" or "true".
    const Case cases[] = {
        {"serial", "12", "12::bigint"},
        {"smallint", "-3", "-3::bigint"},
        {"bigint", "NULL", "NULL::bigint"},
        {"integer", "1 or 1=1", "'1 or 1=1'::bigint"},
        {"integer", "", "''::bigint"},
        {"numeric(10,2)", "-1.5e3", "-1.5e3::numeric(10,2)"},
        {"double precision", ".5", ".5::double precision"},
        {"real", "1,5", "'1,5'::real"},
        {"boolean", "false", "false::boolean"},
        {"boolean", "NULL", "NULL::boolean"},
        {"boolean", "yes", "'yes'::boolean"},
        {"character varying(20)", "NULL", "'NULL'::character varying(20)"},
        {"text", "Ж", "'Ж'::text"},
        {"date", "2024-03-05", "'2024-03-05'::date"},
        {"timestamp without time zone", "2024-03-05 14:07:09.125", "'2024-03-05 14:07:09.125'::timestamp without time zone"},
        {"time without time zone", "08:30:15", "'08:30:15'::time without time zone"},
        {"uuid", "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11", "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'"},
        // Only a type name follows "::".
        {"numeric(12, 2)", "2.5", "2.5::numeric(12, 2)"},
        {"character varying(20)[]", "x", "'x'::character varying(20)[]"},
        {"numeric); DELETE FROM t; --", "1", "'1'"},
        {"boolean'", "true", "'true'"},
        {"text$$", "x", "'x'"},
    };
    // The values are decoded as UTF-8 because one of them is a Cyrillic letter; the type names are
    // plain ASCII. Type and value are printed on failure, since all the rows share this one
    // expectation.
    for (const Case &c : cases)
        EXPECT_EQ(EtalonValueSql(QString::fromLatin1(c.type), QString::fromUtf8(c.value)), QString::fromUtf8(c.sql))
            << c.type << " " << c.value;
}

} // namespace
