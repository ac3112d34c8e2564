/*
 * Fills the test database with one KT template and opens it as a document on a tab widget, so that
 * tests can work on known rows and real frames. SetUp inserts the rows, a test calls Open to load
 * them and build the sheets, and TearDown removes them again. The document and the tab widget are
 * shared state: the document points into the widget and has to be released before it. Open may be
 * called repeatedly in a test, which is how saved changes are read back, but each call invalidates
 * the blocks and frames obtained earlier.
 */
#pragma once

// A KT template as the editor shows it for specialty 15701: on the first tab
// a database field providing "spec", a value computed from it, a fixed list,
// a number and a text; on the second a table of two grouping levels with
// linked "Поле БД" columns, and a table without levels.

#include "ModuleTest.h"
#include "kt/KTHelperUnit.h"

#include <QTabWidget>

#include <memory>

namespace kteditortest {

// Numbers are stored twice, as text and as an integer scaled by 10000: '12.5' goes with 125000 and
// '5' with 50000. For the fixed list value_id is the line counted from 1, so 'заочная' is 2. Links
// form chains: "spec" is 15701, which makes the computed paragraph 09.05.01, and column 2 excludes
// the specialty of column 1 while column 3 excludes that of column 2. Specialty 15703 has status 0
// and is thus left out by the query bound to st=2. Row 15772 has only its fourth cell, so missing
// cells are covered too.
inline const char *const KTEditorSQL = R"SQL(
INSERT INTO militaryprofession (mpid, shortname, name, status) VALUES
  (15701, '09.05.01', 'Применение АСУ', 2), (15702, '11.05.02', 'Радиосвязь', 2), (15703, '12.05.01', 'Архивная', 0);
INSERT INTO xp_kt_query (id, name, query, arguments) VALUES
  (15791, 'Специальности по статусу', 'select mpid as id, name from militaryprofession where status={&st} and mpid between 15701 and 15703 order by name', 'st'),
  (15792, 'Шифр специальности', 'select shortname from militaryprofession where mpid={&p}', 'p'),
  (15793, 'Шифр по неизвестной ссылке', 'select shortname from militaryprofession where mpid={&nothing}', ''),
  (15794, 'Шифры', 'select mpid as id, shortname as code from militaryprofession where mpid between 15701 and 15703 order by mpid', ''),
  (15795, 'Другие специальности', 'select mpid as id, shortname as code from militaryprofession where mpid<>{&x} and mpid between 15701 and 15703 order by mpid', 'x');
INSERT INTO xp_kt_maket (id, name, educationlevel) VALUES (15701, 'Макет редактора', 1);
INSERT INTO xp_kt_tab (id, id_xp_kt_maket, name, d_order) VALUES (15711, 15701, 'Основное', 1), (15712, 15701, 'Таблицы', 2);
INSERT INTO xp_kt_paragraph (id, id_xp_kt_tab, d_order, ptext, sign, ptext_visible, sign_visible, value_visible, new_line,
                             query, query_id, link_name, value_type) VALUES
  (15721, 15711, 1, 'Специальность', '', true, false, true, true, 'st=2', 15791, 'spec', 6),
  (15722, 15711, 2, 'Шифр', '', true, false, true, true, 'p={&spec}', 15792, '', 7),
  (15723, 15711, 3, 'Форма обучения', '', true, false, true, true, E'очная\r\nзаочная\r\nвечерняя', 0, 'form', 5),
  (15724, 15711, 4, 'Срок, лет', '', true, false, true, true, '', 0, '', 2),
  (15725, 15711, 5, E'Описание\r\nподробное', 'примечание', true, true, true, false, '', 0, '', 1);
INSERT INTO xp_kt_paragraph_data (kt_paragraph, mpid, value, value_id) VALUES
  (15721, 15701, 'Применение АСУ', 15701), (15723, 15701, 'заочная', 2), (15724, 15701, '5', 50000),
  (15725, 15701, 'Текст описания', 0);
INSERT INTO xp_kt_table (id, id_xp_kt_tab, d_order, name, sign, ptext_visible, sign_visible, count_columns, depth, have_group, use_maket) VALUES
  (15741, 15712, 1, 'Дисциплины', '', true, false, 5, 2, true, true),
  (15742, 15712, 2, 'Без группировки', '', true, false, 1, 0, false, true);
INSERT INTO xp_kt_column_header (id, id_xp_kt_table, name, d_order, sql_query, query_id, is_link, link_name, field_type, multivalue, width) VALUES
  (15751, 15741, 'Специальность', 1, '', 15794, true, 'sp', 6, false, 0),
  (15752, 15741, 'Смежная', 2, 'x={&sp}', 15795, true, 'sp2', 6, false, 0),
  (15753, 15741, 'Третья', 3, 'x={&sp2}', 15795, true, '', 6, false, 0),
  (15754, 15741, 'Часы', 4, '', 0, false, '', 2, false, 80),
  (15755, 15741, 'Допуски', 5, '', 15794, true, '', 6, true, 0),
  (15756, 15742, 'Наименование', 1, '', 0, false, '', 0, false, 0);
INSERT INTO xp_kt_table_group_desc (id, id_kt_table, level, name, link_name, query, query_id, field_type) VALUES
  (15757, 15741, 1, 'Цикл', '', '', 0, 0),
  (15758, 15741, 2, 'Специальность цикла', 'cyc', '', 15794, 6);
INSERT INTO xp_kt_table_group_row (id, kt_table, mpid, is_root, id_parent, d_order, name, value_id, group_id) VALUES
  (15761, 15741, 15701, true, NULL, 0, NULL, 0, 0),
  (15762, 15741, 15701, false, 15761, 1, 'Общепрофессиональный', 0, 15757),
  (15763, 15741, 15701, false, 15762, 1, '09.05.01', 15701, 15758),
  (15764, 15742, 15701, true, NULL, 0, NULL, 0, 0);
INSERT INTO xp_kt_tablerow (id, id_xp_kt_table_group_row, d_order) VALUES (15771, 15763, 1), (15772, 15763, 2);
INSERT INTO xp_kt_tablerow_value (id, id_xp_tablerow, d_order, value, id_ref_table, id_ref_list) VALUES
  (15781, 15771, 1, '09.05.01', 15701, NULL),
  (15782, 15771, 2, '11.05.02', 15702, NULL),
  (15783, 15771, 3, '12.05.01', 15703, NULL),
  (15784, 15771, 4, '12.5', 125000, NULL),
  (15785, 15772, 4, '3', 30000, NULL);
)SQL";

class KTEditorTest : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base goes first because db() is used right after it. If the insert fails, the
        // assertion ends the setup and the test body is skipped, but TearDown still runs, with doc
        // and pages null.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(KTEditorSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void TearDown() override
    {
        // The document goes first: it holds a plain pointer to the tab widget, and its frames sit
        // on the widget's pages.
        doc.reset();
        pages.reset();
        // The KT tables are emptied completely, because tests save blocks with ids that aren't
        // known beforehand. From militaryprofession only the fixture's own three rows are removed.
        db().errorOf(QStringLiteral("TRUNCATE xp_kt_maket, xp_kt_tab, xp_kt_query, xp_kt_paragraph, xp_kt_tab_content, "
                                    "xp_kt_paragraph_data, xp_kt_table, xp_kt_column_header, xp_kt_table_group_desc, "
                                    "xp_kt_table_group_row, xp_kt_tablerow, xp_kt_tablerow_value; "
                                    "DELETE FROM militaryprofession WHERE mpid BETWEEN 15701 AND 15703"));
        ModuleTest::TearDown();
    }
    // The project document of specialty 15701 (or, as the template editor
    // holds it, the template), loaded and shown on the pages.
    void Open(bool Template = false)
    {
        // Released before pages is replaced, since that assignment destroys the old widget the
        // document points to.
        doc.reset();
        pages = std::make_unique<QTabWidget>();
        pages->resize(900, 1600);
        // The template and the specialty share the number 15701, so the same id suits both kinds
        // of document. The project is held through its base KTMaket.
        doc = Template ? std::make_unique<KTMaket>(15701) : std::make_unique<KTProekt>(15701);
        doc->mpid = 15701;
        doc->pageControl = pages.get();
        doc->Load();
        // The order matters: links are registered from the loaded blocks, and dependents are then
        // resolved against those links. The sheets come after that, and the layout is requested
        // once the frames exist.
        doc->RegisterLinks();
        doc->ResolveDependents();
        for (KTTab *t : std::as_const(doc->tabs))
            t->ShowPage(pages.get());
        doc->RequestLayout();
    }
    // Both positions count from 0 while the stored orders start at 1: Block(0, 2) is paragraph
    // 15723, whose d_order is 3.
    KTBlock *Block(int Tab, int Index) const { return doc->GetTab(Tab)->GetBlock(Index); }
    // Takes the SQL as UTF-8 text. Declaring this overload hides the base's scalar, so the one for
    // QString is passed on below.
    QString scalar(const char *Sql) { return ModuleTest::scalar(QString::fromUtf8(Sql)); }
    QString scalar(const QString &Sql) { return ModuleTest::scalar(Sql); }

    // Declared before doc, so that if both are destroyed with the fixture the document again goes
    // first.
    std::unique_ptr<QTabWidget> pages;
    std::unique_ptr<KTMaket> doc;
};

} // namespace kteditortest
