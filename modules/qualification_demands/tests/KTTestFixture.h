/*
 * Gives each test a template that is inserted anew before it and emptied after it. KTTest runs the
 * insert text through the module test's database connection in SetUp, and a failed insert ends the
 * test before its body. Tests then read single values with scalar(), and StructureSQL folds the
 * template's structural rows into one text, so that two readings can be compared as strings. The
 * texts are inline constants in a header, so several test sources can include them without
 * clashing definitions.
 */
#pragma once

// A KT template of two tabs: on the first a kind-6 paragraph providing the
// link "spec", a computed paragraph on a stored query with arguments, a note
// also shown on the second tab, and a table with one group level and three
// columns filled for profession 14531 and for the template itself (mpid 0).

#include "ModuleTest.h"
#include "kt/KTHelperUnit.h"

#include <QSet>

namespace kttest {

// Keys are fixed so that tests can name rows directly. Tab 15612 is inserted before 15611 but has
// the larger d_order, 20 against 10, so reading in insertion order gives the wrong sequence. The
// stored query takes {&spec} from the link of paragraph 15621 and {&k} from the "k=2" line of
// paragraph 15622. The raw string hands the backslashes of E'k=2\r\nold=1' to PostgreSQL, which
// turns them into a real line break. Group roots precede the children that name them in id_parent.
inline const char *const KTFixtureSQL = R"SQL(
INSERT INTO xp_kt_maket (id, name, educationlevel) VALUES (15601, 'Макет КТ', 1);
INSERT INTO xp_kt_tab (id, id_xp_kt_maket, name, d_order) VALUES
  (15612, 15601, 'Требования', 20), (15611, 15601, 'Общие сведения', 10);
INSERT INTO xp_kt_query (id, name, query, arguments) VALUES
  (15691, 'Число профессий', 'select count(*)::text from militaryprofession where mpid={&spec} and {&k}>0', 'k, m');
INSERT INTO xp_kt_paragraph (id, id_xp_kt_tab, d_order, ptext, sign, ptext_visible, sign_visible, value_visible, new_line,
                             query, query_id, link_name, value_type) VALUES
  (15621, 15611, 1, 'Специальность', '', true, false, true, true, 'select mpid as id, name from militaryprofession order by name', 0, 'spec', 6),
  (15622, 15611, 2, 'Число', '', true, false, true, true, E'k=2\r\nold=1', 15691, '', 7),
  (15623, 15611, 3, 'Примечание', 'подпись', true, true, true, false, '', 0, '', 1),
  (15624, 15612, 1, 'Срок обучения', '', true, false, true, true, '', 0, '', 0);
INSERT INTO xp_kt_tab_content (block_type, kt_tab, block_id, block_order) VALUES (1, 15612, 15623, 5);
INSERT INTO xp_kt_paragraph_data (id, kt_paragraph, mpid, value, value_id) VALUES
  (15631, 15621, 0, 'Специальность макета', 0),
  (15632, 15621, 14531, 'Применение АСУ (проект)', 14531),
  (15633, 15623, 0, 'Примечание макета', 0);
INSERT INTO xp_kt_table (id, id_xp_kt_tab, d_order, name, sign, ptext_visible, sign_visible, count_columns, depth, have_group, use_maket)
  VALUES (15641, 15611, 1, 'Дисциплины', '', true, false, 3, 1, true, true);
INSERT INTO xp_kt_column_header (id, id_xp_kt_table, name, d_order, sql_query, query_id, is_link, link_name, field_type, multivalue, width) VALUES
  (15651, 15641, 'Дисциплина', 10, 'select cid as id, title from courses', 0, true, 'disc', 6, false, 0),
  (15652, 15641, 'Часы', 20, '', 0, false, '', 2, false, 80),
  (15653, 15641, 'Форма контроля', 30, '', 0, false, '', 4, false, 0);
INSERT INTO xp_kt_table_group_desc (id, id_kt_table, level, name, link_name, query, query_id, field_type) VALUES
  (15656, 15641, 1, 'Семестр', '', '', 0, 0);
INSERT INTO xp_kt_table_group_row (id, kt_table, mpid, is_root, id_parent, d_order, name, value_id, group_id) VALUES
  (15661, 15641, 14531, true, NULL, 0, NULL, 0, 0),
  (15662, 15641, 14531, false, 15661, 1, '1 семестр', 0, 15656),
  (15663, 15641, 0, true, NULL, 0, NULL, 0, 0),
  (15664, 15641, 0, false, 15663, 1, '1 семестр', 0, 15656);
INSERT INTO xp_kt_tablerow (id, id_xp_kt_table_group_row, d_order) VALUES (15671, 15662, 1), (15672, 15664, 1);
INSERT INTO xp_kt_tablerow_value (id, id_xp_tablerow, d_order, value, id_ref_table, id_ref_list) VALUES
  (15681, 15671, 1, 'Тактика', 501, NULL),
  (15682, 15671, 2, '12.5', 125000, NULL),
  (15683, 15671, 3, 'Экзамен', NULL, NULL),
  (15684, 15672, 3, 'Зачёт', NULL, NULL);
)SQL";

// The stored structure of the template, as one text.
inline const char *const StructureSQL =
    "select concat_ws(' | ', (select m::text from xp_kt_maket m where id=15601), "
    "(select string_agg(t::text, ';' order by id) from xp_kt_tab t where id_xp_kt_maket=15601), "
    "(select string_agg(p::text, ';' order by id) from xp_kt_paragraph p where id between 15621 and 15624), "
    "(select string_agg(c::text, ';' order by id) from xp_kt_tab_content c), "
    "(select t::text from xp_kt_table t where id=15641), "
    "(select string_agg(h::text, ';' order by id) from xp_kt_column_header h where id_xp_kt_table=15641), "
    "(select string_agg(g::text, ';' order by id) from xp_kt_table_group_desc g where id_kt_table=15641))";

// Base for tests that need the template; it keeps no state of its own beyond the rows in the
// database.
class KTTest : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(KTFixtureSQL));
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so
        // a partly prepared test is cleaned up too.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void TearDown() override
    {
        // The tables are emptied whole, not by key, because StructureSQL reads xp_kt_tab_content
        // without a filter and would pick up leftover rows. Naming them in one TRUNCATE lets
        // PostgreSQL accept tables that refer to one another. A table added to the insert text
        // belongs in this list as well.
        db().errorOf(QStringLiteral("TRUNCATE xp_kt_maket, xp_kt_tab, xp_kt_query, xp_kt_paragraph, xp_kt_tab_content, "
                                    "xp_kt_paragraph_data, xp_kt_table, xp_kt_column_header, xp_kt_table_group_desc, "
                                    "xp_kt_table_group_row, xp_kt_tablerow, xp_kt_tablerow_value"));
        ModuleTest::TearDown();
    }
    // Declaring scalar here hides the inherited name, so both forms are declared: this one takes
    // constants such as StructureSQL and reads them as UTF-8, the other takes SQL built at run
    // time.
    QString scalar(const char *Sql) { return ModuleTest::scalar(QString::fromUtf8(Sql)); }
    QString scalar(const QString &Sql) { return ModuleTest::scalar(Sql); }
};

} // namespace kttest
