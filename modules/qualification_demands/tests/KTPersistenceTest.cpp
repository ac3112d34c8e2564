// Reading and writing a KT template and its projects' values against the
// real tables: load order, foreign blocks, the statement log, copy, the
// delete batch and protection.
#include "KTTestFixture.h"

#include "QStringPrintTo.h"
#include "StringList.h"

namespace ktpersisttest {
namespace {

using kttest::KTTest;

// Adds nothing to KTTest; it only gives these tests a suite name of their own.
class KTPersistence : public KTTest
{
};

// Makes a comparison of code lists independent of their order. An empty string would give a set
// holding one empty string, not an empty set, so an empty list is compared as a string instead.
QSet<QString> codeSet(const QString &Codes)
{
    const QStringList parts = Codes.split(QLatin1Char(','));
    return QSet<QString>(parts.begin(), parts.end());
}

TEST_F(KTPersistence, LoadReadsTabsBlocksAndTheProfessionsValues)
{
    KTProekt m(15601);
    // Has to be set before Load(), as it decides whose values are read along with the template.
    m.mpid = 14531;
    m.Load();
    EXPECT_EQ(m.name, QStringLiteral("Макет КТ"));
    EXPECT_EQ(m.educationlevel, 1);
    ASSERT_EQ(m.TabCount(), 2);
    // By d_order (the rows are stored the other way round), numbered 1 and 2.
    EXPECT_EQ(m.GetTab(0)->name, QStringLiteral("Общие сведения"));
    EXPECT_EQ(m.GetTab(0)->order, 1);
    EXPECT_EQ(m.GetTab(1)->name, QStringLiteral("Требования"));
    EXPECT_EQ(m.GetTab(1)->order, 2);

    KTTab *a = m.GetTab(0);
    ASSERT_EQ(a->BlockCount(), 4);
    auto *spec = dynamic_cast<KTParagraph *>(a->GetBlock(0));
    auto *calc = dynamic_cast<KTParagraph *>(a->GetBlock(1));
    auto *note = dynamic_cast<KTParagraph *>(a->GetBlock(2));
    ASSERT_TRUE(spec && calc && note);
    EXPECT_EQ(spec->id, 15621);
    EXPECT_EQ(spec->order, 1);
    EXPECT_EQ(spec->value, QStringLiteral("Применение АСУ (проект)"));
    EXPECT_EQ(spec->value_id, 14531);
    // The key of the value row, not of the paragraph. It is 0 as long as the profession has no
    // such row, as for the note below.
    EXPECT_EQ(spec->dataId, 15632);
    EXPECT_FALSE(spec->foreign);
    EXPECT_EQ(spec->link_name, QStringLiteral("spec"));
    EXPECT_EQ(calc->id, 15622);
    // The query is kept with its placeholders. They are filled in when it is run, not while
    // loading.
    EXPECT_EQ(calc->query_text, QStringLiteral("select count(*)::text from militaryprofession where mpid={&spec} and {&k}>0"));
    // One argument stands on each line. Empty parts are skipped, so a line break at the end does
    // not count as a further argument.
    EXPECT_EQ(calc->query.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), (QStringList{"k=2", "m=0"}));
    EXPECT_EQ(note->id, 15623);
    // The template has a value of its own for this paragraph under mpid 0, but a project does not
    // take it over as a default.
    EXPECT_EQ(note->value, QString()); // no value of this profession
    EXPECT_EQ(note->dataId, 0);
    auto *table = dynamic_cast<KTTable *>(a->GetBlock(3));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->id, 15641);
    EXPECT_EQ(table->ptext, QStringLiteral("Дисциплины"));
    EXPECT_EQ(table->depth, 1);
    EXPECT_EQ(table->rootGroupRow->id, 15661);

    KTTab *b = m.GetTab(1);
    ASSERT_EQ(b->BlockCount(), 2);
    auto *own = dynamic_cast<KTParagraph *>(b->GetBlock(0));
    auto *shown = dynamic_cast<KTParagraph *>(b->GetBlock(1));
    ASSERT_TRUE(own && shown);
    EXPECT_EQ(own->id, 15624);
    EXPECT_FALSE(own->foreign);
    EXPECT_EQ(shown->id, 15623); // sort_order 5 of its link row
    // Foreign means shown on a tab other than its home: 15623 is at home on the first tab, where
    // it was loaded above as note, and appears here through a link row.
    EXPECT_TRUE(shown->foreign);
    ASSERT_EQ(m.links.size(), 1);
    // The link points to the very object held by the tab, not to a second copy, so a value changed
    // there is seen through the link.
    EXPECT_EQ(m.links[0].second, spec);
}

TEST_F(KTPersistence, ATableWithoutARootRowForTheProfessionGetsOneAtLoad)
{
    // Makes sure of the starting point: without it, a root row already present would let the test
    // pass with nothing created.
    EXPECT_EQ(scalar("select count(*) from xp_kt_table_group_row where kt_table=15641 and mpid=14532"), "0");
    KTProekt m(15601);
    m.mpid = 14532;
    // Loading writes to the database here, since a table cannot be shown or filled without its
    // root row.
    m.Load();
    const QString root = scalar("select id from xp_kt_table_group_row where kt_table=15641 and mpid=14532 and is_root "
                                "and id_parent is null and d_order=0");
    ASSERT_FALSE(root.isEmpty());
    auto *table = dynamic_cast<KTTable *>(m.GetTab(0)->GetBlock(3));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rootGroupRow->id, root.toInt());
    EXPECT_TRUE(table->rootGroupRow->children.isEmpty());
    KTProekt again(15601);
    again.mpid = 14532;
    // The second load must find the row made by the first one. The count stays at 1, so repeated
    // opening does not pile up roots.
    again.Load();
    EXPECT_EQ(scalar("select count(*) from xp_kt_table_group_row where kt_table=15641 and mpid=14532"), "1");
}

TEST_F(KTPersistence, SavingANewTemplateInsertsParentsFirstWithTheirNewKeys)
{
    KTMaket m(0);
    m.name = QStringLiteral("Новый макет");
    m.educationlevel = 2;
    // The parent passed to the constructor takes the new object in; nothing here adds it to a
    // list, yet Save() writes it. Key 0 marks it as not yet stored, and the last argument is its
    // order.
    auto *tab = new KTTab(&m, 0, 1);
    tab->name = QStringLiteral("Вкладка");
    auto *p = new KTParagraph(tab, 0, 0, 1);
    p->ptext = QStringLiteral("Поле");
    p->value = QStringLiteral("значение");
    auto *table = new KTTable(tab, 0, 0, 2);
    table->ptext = QStringLiteral("Таблица дисциплин");
    auto *col = new KTColumnHeader(table, 0, 1);
    col->name = QStringLiteral("Название");
    // The cell is asked for by its column, so the column has to be made before the row is filled.
    table->rootGroupRow->AddRow()->GetValue(col)->value = QStringLiteral("Тактика");

    TStringList log;
    m.Save(&log);
    // Save() puts the new keys back into the objects, which turns them from new into stored ones.
    ASSERT_GT(m.id, 0);
    ASSERT_GT(tab->id, 0);
    ASSERT_GT(p->id, 0);
    ASSERT_GT(table->id, 0);
    const QStringList lines = log.toStringList();
    ASSERT_GE(lines.size(), 7);
    // The order of the log is the order of execution. A child's insert contains the key of its
    // parent, and that key exists only after the parent's own insert has returned.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("insert into xp_kt_maket ")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("insert into xp_kt_tab (id_xp_kt_maket, name, d_order) values (%1,").arg(m.id)))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("insert into xp_kt_paragraph (")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("values (%1, 1, 'Поле'").arg(tab->id))) << lines[2].toStdString();
    // The value goes into a table of its own, directly after its paragraph, whose new key it
    // needs.
    EXPECT_TRUE(lines[3].contains(QStringLiteral("values (%1, 0, 'значение', 0)").arg(p->id))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("insert into xp_kt_table (")));
    // The root group row is written even though the test never made it explicitly. It has no
    // parent, so it carries null there and hangs on the table's key.
    EXPECT_TRUE(lines[5].contains(QStringLiteral("values (True, null, 0, 0, %1)").arg(table->id))) << lines[5].toStdString();
    // The returned id is how each new key gets back to its object, so no insert may go without
    // this ending.
    for (const QString &l : lines)
        EXPECT_TRUE(l.endsWith(QStringLiteral("returning id as new_id"))) << l.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select name||'/'||educationlevel from xp_kt_maket where id=%1").arg(m.id)),
              QStringLiteral("Новый макет/2"));
    // A cell is tied to its column by order, not by key: d_order 1 of the value belongs to the
    // column made with order 1.
    EXPECT_EQ(scalar(QStringLiteral("select v.value from xp_kt_tablerow_value v join xp_kt_tablerow r on r.id=v.id_xp_tablerow "
                                    "join xp_kt_table_group_row g on g.id=r.id_xp_kt_table_group_row where g.kt_table=%1 and v.d_order=1")
                         .arg(table->id)),
              QStringLiteral("Тактика"));
}

TEST_F(KTPersistence, ForeignParagraphWritesItsLinkRowAndValueNeverItsRow)
{
    // The whole row is cast to text, so a change in any of its columns would show.
    const QString before = scalar("select p::text from xp_kt_paragraph p where id=15623");
    // Gives the order of each link row on the second tab, or '-' when there is none, so a removed
    // row cannot be mistaken for an empty result.
    const auto linkRows = [this] {
        return scalar("select coalesce(string_agg(block_order::text, ','), '-') from xp_kt_tab_content where block_type=1 "
                      "and block_id=15623 and kt_tab=15612");
    };
    // A project writes the value and nothing of the template: neither the
    // block's row nor where it stands on the other tab.
    {
        KTProekt m(15601);
        m.mpid = 14531;
        m.Load();
        auto *shown = dynamic_cast<KTParagraph *>(m.GetTab(1)->GetBlock(1));
        ASSERT_TRUE(shown && shown->foreign);
        shown->ptext = QStringLiteral("изменено");
        shown->value = QStringLiteral("Значение проекта");
        shown->order = 7;
        // Marked on purpose: what keeps the paragraph's row from being written must be that it is
        // foreign in a project, not that it looks unchanged.
        shown->MarkChanged();
        TStringList log;
        m.GetTab(1)->Save(&log);
        EXPECT_EQ(scalar("select p::text from xp_kt_paragraph p where id=15623"), before);
        EXPECT_EQ(linkRows(), "5");
        EXPECT_EQ(scalar("select value from xp_kt_paragraph_data where kt_paragraph=15623 and mpid=14531"),
                  QStringLiteral("Значение проекта"));
        // The row comparison alone would miss an update that writes the same contents again, so
        // the statements themselves are searched too.
        for (const QString &l : log.toStringList()) {
            EXPECT_FALSE(l.startsWith(QStringLiteral("update xp_kt_paragraph set")) && l.contains(QStringLiteral("where id=15623;")))
                << l.toStdString();
            EXPECT_FALSE(l.contains(QStringLiteral("xp_kt_tab_content"))) << l.toStdString();
        }
        // Removed from B in the project: only this profession's value goes.
        shown->Delete();
        m.GetTab(1)->Save(nullptr);
        EXPECT_EQ(linkRows(), "5");
        EXPECT_EQ(scalar("select count(*) from xp_kt_paragraph_data where kt_paragraph=15623 and mpid=14531"), "0");
        // The template's own value stands under mpid 0 and is not part of the project, so it
        // stays.
        EXPECT_EQ(scalar("select count(*) from xp_kt_paragraph_data where kt_paragraph=15623 and mpid=0"), "1");
    }
    // The template editor places it: its order, then its removal from B.
    KTMaket t(15601);
    t.Load();
    ASSERT_GT(t.GetTab(1)->BlockCount(), 1);
    auto *shown = dynamic_cast<KTParagraph *>(t.GetTab(1)->GetBlock(1));
    ASSERT_TRUE(shown && shown->foreign);
    // Only the order is changed, without MarkChanged(); the link row has to follow all the same.
    shown->order = 7;
    t.GetTab(1)->Save(nullptr);
    EXPECT_EQ(linkRows(), "7");
    shown->Delete();
    t.GetTab(1)->Save(nullptr);
    // Removal from this tab takes the link row alone. The paragraph's row belongs to its home tab
    // and is compared once more below.
    EXPECT_EQ(linkRows(), "-");
    EXPECT_EQ(scalar("select p::text from xp_kt_paragraph p where id=15623"), before);
}

TEST_F(KTPersistence, ProjectValueIsInsertedOnceThenUpdated)
{
    for (const char *text : {"первое", "второе"}) {
        // Each round loads afresh. The first finds no value row and inserts one; the second finds
        // that row and must update it, so the result goes from "1:первое" to "1:второе" and the
        // count never reaches 2.
        KTProekt m(15601);
        m.mpid = 14533;
        m.Load();
        auto *spec = dynamic_cast<KTParagraph *>(m.GetTab(0)->GetBlock(0));
        ASSERT_TRUE(spec);
        spec->value = QString::fromUtf8(text);
        m.Save();
        EXPECT_EQ(scalar("select count(*)||':'||max(value) from xp_kt_paragraph_data where kt_paragraph=15621 and mpid=14533"),
                  QStringLiteral("1:") + QString::fromUtf8(text));
    }
}

TEST_F(KTPersistence, ProtectedTemplateKeepsItsStructureAndTheProjectsValues)
{
    // Taken before anything is changed, and compared after the save with the same query.
    const QString structure = scalar(kttest::StructureSQL);
    KTProekt m(15601);
    m.mpid = 14534;
    m.Protected = true;
    m.Load();
    m.name = QStringLiteral("Чужое имя");
    m.GetTab(0)->name = QStringLiteral("Чужая вкладка");
    auto *spec = dynamic_cast<KTParagraph *>(m.GetTab(0)->GetBlock(0));
    auto *shown = dynamic_cast<KTParagraph *>(m.GetTab(1)->GetBlock(1));
    ASSERT_TRUE(spec && shown);
    spec->ptext = QStringLiteral("Чужой заголовок");
    // The mark makes the save see a changed paragraph, so it is the protection that holds back the
    // new header.
    spec->MarkChanged();
    spec->value = QStringLiteral("Своё значение");
    // The value and its key belong to the project and not to the structure, so they must come
    // through although the template is protected.
    spec->value_id = 7;
    shown->order = 9;
    shown->value = QStringLiteral("На вкладке B");
    m.Save();
    EXPECT_EQ(scalar(kttest::StructureSQL), structure);

    // A second object reads the database again; the first one still holds the refused names in
    // memory.
    KTProekt again(15601);
    again.mpid = 14534;
    again.Load();
    auto *spec2 = dynamic_cast<KTParagraph *>(again.GetTab(0)->GetBlock(0));
    auto *shown2 = dynamic_cast<KTParagraph *>(again.GetTab(1)->GetBlock(1));
    ASSERT_TRUE(spec2 && shown2);
    EXPECT_EQ(spec2->value, QStringLiteral("Своё значение"));
    EXPECT_EQ(spec2->value_id, 7);
    EXPECT_EQ(shown2->value, QStringLiteral("На вкладке B"));
    // The refused name was never stored, so the template's own one is read back.
    EXPECT_EQ(again.name, QStringLiteral("Макет КТ"));
}

TEST_F(KTPersistence, WhatIsDeletedBeforeItWasEverStoredIsNeverInserted)
{
    KTProekt m(15601);
    m.mpid = 14531;
    m.Load();
    KTTab *home = m.GetTab(0);
    KTTable *table = nullptr;
    for (int i = 0; i < home->BlockCount() && !table; ++i)
        table = dynamic_cast<KTTable *>(home->GetBlock(i));
    ASSERT_TRUE(table);
    ASSERT_FALSE(table->rootGroupRow->children.isEmpty());
    KTTableGroupRow *semester = table->rootGroupRow->children[0];

    // Each kind once kept and once deleted while still new.
    auto *goneTab = new KTTab(&m, 0, 3);
    goneTab->name = QStringLiteral("удалена");
    // Deleted while its key is still 0: there is no row to remove, and none may be inserted
    // either.
    goneTab->deleted = true;
    auto *kept = new KTParagraph(home, 0, 0, home->BlockCount() + 1);
    kept->ptext = QStringLiteral("оставлен");
    auto *gone = new KTParagraph(home, 0, 0, home->BlockCount() + 1);
    gone->ptext = QStringLiteral("удалён");
    gone->deleted = true;
    auto *goneTable = new KTTable(home, 0, 0, home->BlockCount() + 1);
    goneTable->ptext = QStringLiteral("удалена");
    goneTable->deleted = true;
    auto *goneColumn = new KTColumnHeader(table, 0, 4);
    goneColumn->name = QStringLiteral("удалена");
    goneColumn->deleted = true;
    // With the table marked as changed, a column that is not inserted cannot be explained by the
    // table having been left alone.
    table->MarkChanged();
    // The counterpart that is kept: without it, a save that wrote no new rows at all would pass as
    // well.
    semester->AddRow()->order = 2;
    KTRow *goneRow = semester->AddRow();
    goneRow->order = 3;
    goneRow->deleted = true;

    TStringList log;
    m.Save(&log);
    // The names of the deleted objects all begin with these letters, so one search covers tab,
    // paragraph, table and column. The deleted row has no text and is checked by its order further
    // down.
    for (const QString &l : log.toStringList())
        EXPECT_FALSE(l.contains(QStringLiteral("удал"))) << l.toStdString();
    EXPECT_EQ(scalar("select count(*) from xp_kt_tab where id_xp_kt_maket=15601"), "2");
    // The fixture's own four paragraphs are left out, so the kept one must be the only newcomer on
    // this tab.
    EXPECT_EQ(scalar("select string_agg(ptext, ',' order by id) from xp_kt_paragraph where id_xp_kt_tab=15611 "
                     "and id not between 15621 and 15624"),
              QStringLiteral("оставлен"));
    EXPECT_EQ(scalar("select count(*) from xp_kt_table"), "1");
    EXPECT_EQ(scalar("select count(*) from xp_kt_column_header where id_xp_kt_table=15641"), "3");
    // Row 1 was there before and row 2 is the kept one; the deleted row would have appeared as 3.
    EXPECT_EQ(scalar("select string_agg(d_order::text, ',' order by d_order) from xp_kt_tablerow "
                     "where id_xp_kt_table_group_row=15662"),
              QStringLiteral("1,2"));
    // An insert would have put a key here, so 0 shows that none was made.
    EXPECT_EQ(goneTab->id, 0);
    EXPECT_EQ(gone->id, 0);
    EXPECT_EQ(goneTable->id, 0);
    EXPECT_EQ(goneRow->id, 0);
}

TEST_F(KTPersistence, CopyWithAKnownKeyInsertsEverythingUnderIt)
{
    // The caller makes the template row first and hands its key over; the copy fills in only what
    // lies under it.
    const QString newId = scalar("insert into xp_kt_maket (name, educationlevel) values ('Копия макета', 1) returning id");
    KTMaket::CopyTemplate(15601, newId.toInt());
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(name||':'||d_order, ',' order by d_order) from xp_kt_tab where id_xp_kt_maket=%1").arg(newId)),
              QStringLiteral("Общие сведения:1,Требования:2"));
    const QString tabs = QStringLiteral("(select id from xp_kt_tab where id_xp_kt_maket=%1)").arg(newId);
    // The shown paragraph becomes a home paragraph of the copy's tab B.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_kt_paragraph where id_xp_kt_tab in %1").arg(tabs)), "5");
    // The note's text appears twice for the same reason: each of the two copies got its own value
    // row. Empty values are left out of the list.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(d.value, ',' order by p.d_order, p.id) from xp_kt_paragraph p join xp_kt_paragraph_data d "
                                    "on d.kt_paragraph=p.id where p.id_xp_kt_tab in %1 and d.mpid=0 and d.value<>''").arg(tabs)),
              QStringLiteral("Специальность макета,Примечание макета,Примечание макета"));
    const QString table = scalar(QStringLiteral("select id from xp_kt_table where id_xp_kt_tab in %1").arg(tabs));
    ASSERT_FALSE(table.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(name||':'||field_type, ',' order by d_order) from xp_kt_column_header where id_xp_kt_table=%1").arg(table)),
              QStringLiteral("Дисциплина:6,Часы:2,Форма контроля:4"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_kt_table_group_desc where id_kt_table=%1 and level=1").arg(table)), "1");
    // The template's own rows (mpid 0) come along; the source is untouched.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_kt_table_group_row where kt_table=%1 and mpid=0").arg(table)), "2");
    EXPECT_EQ(scalar("select count(*) from xp_kt_tab where id_xp_kt_maket=15601"), "2");
}

TEST_F(KTPersistence, DeleteBatchRemovesTheContentButNotTheTemplateRow)
{
    const QString batch = KTMaket::DeleteBatch(15601);
    // Removing the template row itself is left to whoever runs the batch.
    EXPECT_FALSE(batch.contains(QStringLiteral("xp_kt_maket")));
    EXPECT_EQ(batch, batch.trimmed());
    // Each part is searched with the blank after its semicolon. The batch is trimmed at the end,
    // so its very last statement would not be found in this form.
    for (const char *part : {"delete from xp_kt_tab where id=15611; ", "delete from xp_kt_paragraph where id=15621; ",
                             "delete from xp_kt_table where id=15641; ", "delete from xp_kt_column_header where id=15651; ",
                             "delete from xp_kt_table_group_desc where id=15656; ", "delete from xp_kt_tablerow where id=15672; "})
        EXPECT_TRUE(batch.contains(QString::fromUtf8(part))) << part;
    // Runs the batch as a whole. The statements must be in an order the real tables accept, or the
    // error text is not empty.
    const QString error = db().errorOf(batch);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(scalar("select count(*) from xp_kt_maket where id=15601"), "1");
    EXPECT_EQ(scalar("select count(*) from xp_kt_tab where id_xp_kt_maket=15601"), "0");
    EXPECT_EQ(scalar("select count(*) from xp_kt_paragraph where id between 15621 and 15624"), "0");
    EXPECT_EQ(scalar("select count(*) from xp_kt_paragraph_data where kt_paragraph between 15621 and 15624"), "0");
    EXPECT_EQ(scalar("select count(*) from xp_kt_column_header where id_xp_kt_table=15641"), "0");
    EXPECT_EQ(scalar("select count(*) from xp_kt_tablerow where id=15672"), "0");
    // A project's rows are its own: the batch reads the template's (mpid 0).
    EXPECT_EQ(scalar("select count(*) from xp_kt_tablerow where id=15671"), "1");
}

TEST_F(KTPersistence, ValuedMpidsOfAParagraphAndOfATable)
{
    KTProekt m(15601);
    m.mpid = 14531;
    m.Load();
    QString codes;
    EXPECT_TRUE(m.GetTab(0)->GetBlock(0)->ValuedMpids(codes));
    // Code 0 stands for the template's own value and is reported beside the professions.
    EXPECT_EQ(codeSet(codes), (QSet<QString>{"0", "14531"}));
    EXPECT_TRUE(m.GetTab(0)->GetBlock(3)->ValuedMpids(codes));
    EXPECT_EQ(codeSet(codes), (QSet<QString>{"0", "14531"}));
    // codes still holds the list from the table above, so this also checks that it is emptied when
    // there are no values.
    EXPECT_FALSE(m.GetTab(1)->GetBlock(0)->ValuedMpids(codes));
    EXPECT_EQ(codes, QString());
}

TEST_F(KTPersistence, TextsHoldingPlaceholdersAreStoredAsTyped)
{
    // A later arg() of a statement would read these as its own placeholders.
    const QString text = QStringLiteral("скидка 10%1 раз, %2 и %10");
    KTMaket m(15601);
    m.Load();
    KTTab *tab = m.GetTab(0);
    auto *note = dynamic_cast<KTParagraph *>(tab->GetBlock(2));
    auto *table = dynamic_cast<KTTable *>(tab->GetBlock(3));
    ASSERT_TRUE(note && table && note->id == 15623 && table->id == 15641);
    note->ptext = text;
    // Each field gets its own ending, so two fields stored in each other's place would show up as
    // well.
    note->sign = text + QStringLiteral(" (подпись)");
    note->query = text + QStringLiteral(" (параметры)");
    note->MarkChanged();
    table->ptext = text;
    table->sign = text + QStringLiteral(" (подпись)");
    // The second column, whose row 15652 is read back below.
    table->columns[1]->name = text;
    table->columns[1]->query = text + QStringLiteral(" (запрос)");
    table->MarkChanged();
    auto *added = new KTParagraph(tab, 0, 0, 5);
    added->ptext = text;
    added->sign = text + QStringLiteral(" (подпись)");
    added->link_name = text + QStringLiteral(" (связь)");
    // An order far behind the existing three shows that columns are numbered anew when saved.
    auto *column = new KTColumnHeader(table, 0, 40);
    column->name = text;
    column->query = text + QStringLiteral(" (запрос)");
    column->width = 70;
    m.Save();
    ASSERT_GT(added->id, 0);
    ASSERT_GT(column->id, 0);

    struct Case
    {
        const char *statement;
        // Built with a single arg(text), which fills every %1 in one pass and does not look into
        // the inserted text again, so the placeholders inside it survive in the expected line.
        QString sql, expected;
    } cases[] = {
        {"update of a paragraph", QStringLiteral("select concat_ws('|', ptext, sign, query, query_id, value_type) "
                                                 "from xp_kt_paragraph where id=15623"),
         QStringLiteral("%1|%1 (подпись)|%1 (параметры)|0|1").arg(text)},
        {"insert of a paragraph",
         QStringLiteral("select concat_ws('|', id_xp_kt_tab, d_order, ptext, sign, link_name, value_type) "
                        "from xp_kt_paragraph where id=%1")
             .arg(added->id),
         QStringLiteral("15611|5|%1|%1 (подпись)|%1 (связь)|0").arg(text)},
        {"update of a table", QStringLiteral("select concat_ws('|', name, sign, ptext_visible, sign_visible) "
                                             "from xp_kt_table where id=15641"),
         QStringLiteral("%1|%1 (подпись)|t|f").arg(text)},
        {"update of a column", QStringLiteral("select concat_ws('|', name, sql_query, d_order, width) "
                                              "from xp_kt_column_header where id=15652"),
         QStringLiteral("%1|%1 (запрос)|2|80").arg(text)},
        {"insert of a column",
         QStringLiteral("select concat_ws('|', name, sql_query, d_order, id_xp_kt_table, width) "
                        "from xp_kt_column_header where id=%1")
             .arg(column->id),
         // Made with order 40 behind the table's three: stored as the fourth, where its values are found.
         QStringLiteral("%1|%1 (запрос)|4|15641|70").arg(text)},
    };
    // The fields are joined with concat_ws(), which skips nulls: a field lost as null would
    // shorten the line and fail the comparison. The streamed name tells which statement was at
    // fault.
    for (const Case &c : cases)
        EXPECT_EQ(scalar(c.sql), c.expected) << c.statement;
}

} // namespace
} // namespace ktpersisttest
