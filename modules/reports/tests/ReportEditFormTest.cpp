// The template editor against the real data service and PostgreSQL: the
// record, its checks and stamps, the query tree and its query form, the
// designer with the template's datasets and the archive it stores.
#include "DemoReportTables.h"
#include "ModuleTest.h"

#include "ModalDriver.h"
#include "TestLog.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DMReportUnit.h"
#include "Designer.h"
#include "Field.h"
#include "PreparedReport.h"
#include "Report.h"
#include "ReportBridge.h"
#include "ReportDataSet.h"
#include "ReportError.h"
#include "ReportQueryNode.h"
#include "ReportXml.h"
#include "VirtualStringTree.h"
#include "xpMemParamManagerUnit.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpReportEditFormUnit.h"
#include "xpReportQueryFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

namespace {

using xp::report::BandKind;
using xp::report::Report;
using xp::testing::ModalDriver;

// Builds a one-page template with title band "T" and a single memo "M", and returns its saved XML.
// Tests find the memo again by the name "M" and compare stored text with a fresh call of this
// function, so the same arguments have to give the same bytes.
QByteArray editTemplateText(const QString &MemoText, const QString &Font = QString())
{
    Report r;
    auto *memo = r.addPage(QStringLiteral("Page1"))->addBand(BandKind::ReportTitle, QStringLiteral("T"))
                     ->addMemo(QStringLiteral("M"));
    memo->text = MemoText;
    // Without a font argument the memo keeps its default font, which the comparisons after a load
    // and font normalisation rely on coming back unchanged.
    if (!Font.isEmpty())
        memo->font.name = Font;
    return xp::report::ReportXml::save(r);
}

// Fixture for the template editor. Rows are put in and mostly read back with plain SQL, past the
// form, so a check on a stored value doesn't depend on the dataset code that wrote it.
class ReportEditor : public xp::testing::ModuleTest
{
protected:
    // The base set-up runs first, then the reports module is registered. The login is fixed here
    // because the tests compare the creation stamp with "metodist".
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::TModuleRegistry registry;
        registerReportsModule(registry);
        xpApp().GetUserInfo()->Login = QStringLiteral("metodist");
    }
    // Runners installed by the tests capture their local variables by reference. The runner is
    // reset here so that no later designer call reaches variables of a finished test.
    void TearDown() override
    {
        setReportDesignerRunner(nullptr);
        ModuleTest::TearDown();
    }
    // Inserts a template row and returns its key. Empty text is stored as SQL NULL, not as an
    // empty archive; other text is packed by SaveReportTemplate and passed as hex. The name goes
    // straight into a quoted SQL literal, so it must hold no single quote.
    qint32 store(const QString &Name, const QByteArray &Text)
    {
        const QString hex = Text.isEmpty() ? QStringLiteral("NULL")
                                           : QStringLiteral("decode('%1', 'hex')")
                                                 .arg(QString::fromLatin1(SaveReportTemplate(Text).toHex()));
        return scalar(QStringLiteral("INSERT INTO xp_report (name, category, templatearh) VALUES ('%1', 'Прочие', %2) "
                                     "RETURNING xp_rpt_id")
                          .arg(Name, hex))
            .toInt();
    }
    // Inserts a query row without the query form. An empty Link becomes NULL, while a Parent of 0
    // is written as 0. Name and SQL are pasted into quoted literals and the parent is filled in by
    // a later arg() call, so these texts must hold neither single quotes nor markers such as %1.
    qint32 query(qint32 Report, const QString &Name, const QString &SQL, qint32 Parent = 0,
                 const QString &Link = QString())
    {
        return scalar(QStringLiteral("INSERT INTO xp_report_query (xp_rpt_id, name, sql, link_field, parent_q_id) "
                                     "VALUES (%1, '%2', '%3', NULLIF('%4', ''), %5) RETURNING xp_rpt_q_id")
                          .arg(Report)
                          .arg(Name, SQL, Link)
                          .arg(Parent))
            .toInt();
    }
    // An editor as the list opens it, data loaded and rights applied.
    TxpEditFormRef open(qint32 Id, const QString &Param = QString())
    {
        // Id 0 opens a new record, and Param "readonly" a read-only one. OnDoShow is called
        // directly instead of ShowModal, so the test goes on without a modal loop to answer.
        TxpEditFormRef f = CreateEditForm(QStringLiteral("xp_report"), QStringLiteral("xp_rpt_id"), nullptr, Param, Id);
        if (f)
            f->OnDoShow();
        return f;
    }
    // Gives null if the form is of another class. The pointer is borrowed from the reference and
    // must not be used after that is released or reassigned.
    static TxpReportEditForm *editor(const TxpEditFormRef &F) { return qobject_cast<TxpReportEditForm *>(F.get()); }
    // Column is pasted in as an SQL expression, so callers can pass a quoted name such as "Order"
    // or a whole comparison, which then comes back as "true". NULL is returned as "<null>" to keep
    // it apart from an empty string.
    QString stored(qint32 Id, const QString &Column)
    {
        return scalar(QStringLiteral("SELECT coalesce((%1)::text, '<null>') FROM xp_report WHERE xp_rpt_id = %2")
                          .arg(Column)
                          .arg(Id));
    }
    // Undoes what store() did: hex to bytes, then unpacking. The loader also normalises fonts, so
    // the result can differ from the text first stored: a memo in PT Astra Serif comes back in
    // Times New Roman. Tests that need the exact bytes compare the hex instead.
    QByteArray storedText(qint32 Id)
    {
        const QByteArray hex = scalar(QStringLiteral("SELECT encode(templatearh, 'hex') FROM xp_report WHERE "
                                                     "xp_rpt_id = %1")
                                          .arg(Id))
                                   .toLatin1();
        return LoadReportTemplateNormalizingFonts(QByteArray::fromHex(hex));
    }
    // The texts of the boxes shown so far, one a box.
    QStringList shown() const
    {
        // The list grows through the whole test and is not reset by reading it, so a later check
        // has to skip the boxes it has already seen, as with mid(4) in the query test.
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.texts.join(u'|');
        return out;
    }
    // Lists the root nodes only, by their first column, the query name. Sub-queries don't appear,
    // which is how the tests tell a linked query from one that has come up to the top.
    static QStringList topNames(TxpReportEditForm *F)
    {
        QStringList out;
        for (int i = 0; i < F->SQLGrid->topLevelItemCount(); ++i)
            out << F->SQLGrid->topLevelItem(i)->text(0);
        return out;
    }
};

TEST_F(ReportEditor, TempTablesGiveTheDesignerEmptyTablesAndKeepFilledOnes)
{
    dm().ExecuteSQL(QStringLiteral("call xp_get_temptables();"));
    QVariant cols;
    // The columns are joined in their ordinal order, so the check fixes their order as well as
    // their names.
    dm().GetValueFromSQL(cols, QStringLiteral("select string_agg(column_name, ',' order by ordinal_position) from "
                                              "information_schema.columns where table_name = 'tmp_report_card'"));
    EXPECT_EQ(cols.toString(), QStringLiteral("xp_pf_id,mid,fio,birthday,group_name,course,photo"));
    QVariant n;
    dm().GetValueFromSQL(n, QStringLiteral("select count(*) from tmp_report_card"));
    EXPECT_EQ(n.toInt(), 0);
    // This row is the marker for the second call of the procedure: it is still there afterwards
    // only if an existing table is neither recreated nor emptied.
    dm().ExecuteSQL(QStringLiteral("insert into tmp_report_card (xp_pf_id, fio) values (7, 'Орлов')"));
    dm().ExecuteSQL(QStringLiteral("call xp_get_temptables();"));
    dm().GetValueFromSQL(n, QStringLiteral("select fio from tmp_report_card"));
    EXPECT_EQ(n.toString(), QStringLiteral("Орлов"));
    // The printing builder still fills the same table.
    dm().ExecuteSQL(QStringLiteral("select xp_fill_report_card(0, false)"));
    // The marker row was still in the table before the builder ran, so a count of 0 shows that the
    // builder empties the table before it fills it.
    dm().GetValueFromSQL(n, QStringLiteral("select count(*) from tmp_report_card"));
    EXPECT_EQ(n.toInt(), 0);
}

TEST_F(ReportEditor, TheListOpensTheEditorOnItsFirstTabWithItsControls)
{
    const qint32 id = store(QStringLiteral("Ведомость"), editTemplateText(QStringLiteral("x")));
    TxpEditFormRef f = CreateEditForm(QStringLiteral("xp_report"), QStringLiteral("xp_rpt_id"), nullptr, QString(), id);
    ASSERT_TRUE(f);
    TxpReportEditForm *e = editor(f);
    ASSERT_TRUE(e);
    // Leaves the second tab current on purpose. The first tab seen in the callback then proves
    // that showing the form switches back to it.
    e->PageControl->setCurrentIndex(1);
    ModalDriver driver;
    QString tab, name;
    QStringList categories;
    // The step has to be queued before ShowModal, which blocks until the form closes. It copies
    // what it sees into locals for checking afterwards, and its click on Cancel is what ends the
    // modal loop.
    driver.then([&](QWidget *) {
        tab = e->PageControl->tabText(e->PageControl->currentIndex());
        name = e->edtName->text();
        for (int i = 0; i < e->CategotyEdit->count(); ++i)
            categories << e->CategotyEdit->itemText(i);
        e->CancelButton->click();
    });
    e->ShowModal();
    EXPECT_EQ(tab, QStringLiteral("Общие"));
    EXPECT_EQ(name, QStringLiteral("Ведомость"));
    EXPECT_EQ(categories.size(), 7);
    // Index 6 is the last of the seven entries. value() gives an empty string for a shorter list,
    // so a missing category fails the comparison instead of stopping the program.
    EXPECT_EQ(categories.value(6), QStringLiteral("Прочие"));
    EXPECT_EQ(e->PageControl->tabText(1), QStringLiteral("SQL-запросы"));
    EXPECT_EQ(e->DesignButton->Caption(), QStringLiteral("Шаблон"));
    EXPECT_EQ(e->DesignButton->Hint(), QStringLiteral("Редактор шаблона"));
    EXPECT_EQ(e->AddDetailButton->Caption(), QStringLiteral("Добавить подзапрос"));
    EXPECT_EQ(e->cbEnabled->ValueChecked(), QStringLiteral("1"));
    EXPECT_EQ(e->cbEnabled->ValueUnchecked(), QStringLiteral("0"));
}

TEST_F(ReportEditor, ANewTemplateStartsFromTheServiceTemplateOrFromNothing)
{
    {
        // The seeded starting template: one page, a title band, the template's name.
        TxpEditFormRef f = open(0);
        ASSERT_TRUE(editor(f));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись"));
        EXPECT_EQ(f->Table->FieldByName(u"WhoCreate")->AsString(), QStringLiteral("metodist"));
        EXPECT_EQ(f->Table->FieldByName(u"Name")->AsString(), QString());
        xp::report::Report start;
        // The field of the new record is already filled before anything is saved, so the template
        // can be parsed straight from the dataset.
        xp::report::ReportXml::load(
            start, LoadReportTemplateNormalizingFonts(f->Table->FieldByName(u"templatearh")->AsBytes()));
        ASSERT_EQ(start.pageCount(), 1);
        auto *memo = dynamic_cast<xp::report::Memo *>(start.findObject(QStringLiteral("Memo1")));
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->text, QStringLiteral("[ReportTemplate]"));
        EXPECT_EQ(stored(scalar(QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE name = 'New_Report_Template'"))
                             .toInt(),
                         QStringLiteral("category")),
                  QStringLiteral("Service"));
    }
    // errorOf returns the error text of the statement, so an empty result means success. With the
    // service row gone a new record has nothing to start from, and its template field has to be
    // NULL.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM xp_report WHERE name = 'New_Report_Template'")).isEmpty());
    {
        TxpEditFormRef f = open(0);
        EXPECT_TRUE(f->Table->FieldByName(u"templatearh")->IsNull());
    }
    const QByteArray start = editTemplateText(QStringLiteral("[ReportTemplate]"));
    // The row comes back with other content and with the category store() gives it, not "Service".
    // The editor still picks it up, so the starting template is found by its name alone and is
    // read anew for each new record.
    store(QStringLiteral("New_Report_Template"), start);
    TxpEditFormRef f = open(0);
    EXPECT_EQ(LoadReportTemplateNormalizingFonts(f->Table->FieldByName(u"templatearh")->AsBytes()), start);
}

TEST_F(ReportEditor, ChecksTheNameAndStampsTheSaveKeepingTheChangeLog)
{
    store(QStringLiteral("Журнал"), QByteArray());
    TxpEditFormRef f = open(0);
    TxpReportEditForm *e = editor(f);
    e->PageControl->setCurrentIndex(1);
    // A name of spaces only counts as no name.
    e->Table->FieldByName(u"Name")->SetAsString(QStringLiteral("  "));
    EXPECT_FALSE(e->ValidateData());
    e->Table->FieldByName(u"Name")->SetAsString(QStringLiteral("Журнал"));
    EXPECT_FALSE(e->ValidateData());
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Укажите название шаблона."),
                                              QStringLiteral("Шаблон с таким названием уже существует.")}));
    // The checks began on the second tab; a refusal has to bring the user back to the tab that
    // holds the name.
    EXPECT_EQ(e->PageControl->currentWidget(), e->cxTabSheet1);
    // Only the exact text counts as the same name.
    e->Table->FieldByName(u"Name")->SetAsString(QStringLiteral("журнал"));
    EXPECT_TRUE(e->ValidateData());

    e->Table->FieldByName(u"Order")->SetAsInteger(5);
    e->SaveButtonClick();
    // After the save of a new record, ID holds the key the database assigned. A value of 0 or less
    // would mean that no row was written.
    const qint32 id = qint32(xp::varToInt64(e->ID));
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored(id, QStringLiteral("name")), QStringLiteral("журнал"));
    EXPECT_EQ(stored(id, QStringLiteral("\"Order\"")), QStringLiteral("5"));
    EXPECT_EQ(stored(id, QStringLiteral("whocreate")), QStringLiteral("metodist"));
    // Both sides are cut to the date, so the time of day at which the save ran doesn't matter.
    EXPECT_EQ(stored(id, QStringLiteral("whencreate::date = '%1'::date").arg(xp::today().toString(Qt::ISODate))), QStringLiteral("true"));
    // The first save sets only the creation stamp; the change stamp stays NULL until an existing
    // row is saved.
    EXPECT_EQ(stored(id, QStringLiteral("whochange")), QStringLiteral("<null>"));

    // Describes the key_table field of xp_report in the dataset tables. The change log refers to a
    // field by this field_id, so the row has to exist before the editor below saves its change.
    scalar(QStringLiteral("INSERT INTO qdm_datasets (dsname) VALUES ('xp_report')"));
    const QString fieldId = scalar(QStringLiteral("INSERT INTO qdm_fields (dataset_id, fname, ftype) SELECT dataset_id, "
                                                  "'key_table', 'string' FROM qdm_datasets WHERE dsname = 'xp_report' "
                                                  "RETURNING field_id"));
    TxpEditFormRef g = open(id);
    // The login changes after the editor is open but before it saves. The change stamp has to be
    // "admin2", so it is taken at save time, and the creation stamp has to stay "metodist".
    xpApp().GetUserInfo()->Login = QStringLiteral("admin2");
    g->Table->FieldByName(u"key_table")->SetAsString(QStringLiteral("groupname"));
    g->SaveButtonClick();
    EXPECT_EQ(stored(id, QStringLiteral("key_table")), QStringLiteral("groupname"));
    EXPECT_EQ(stored(id, QStringLiteral("whochange")), QStringLiteral("admin2"));
    EXPECT_EQ(stored(id, QStringLiteral("whenchange::date = '%1'::date").arg(xp::today().toString(Qt::ISODate))), QStringLiteral("true"));
    EXPECT_EQ(stored(id, QStringLiteral("whocreate")), QStringLiteral("metodist"));
    // One changed field in one save gives exactly one log row for this field and record.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fill_log WHERE field_id = %1 AND record_id = %2")
                         .arg(fieldId)
                         .arg(id)),
              QStringLiteral("1"));
}

TEST_F(ReportEditor, EachRefusedNameLeavesTheFocusOnTheNameEditor)
{
    store(QStringLiteral("Фокус"), QByteArray());
    TxpEditFormRef f = open(0);
    TxpReportEditForm *e = editor(f);
    e->show();
    e->activateWindow();
    // Qt reports no focus widget while none of the application's windows is active, so the focus
    // checks below mean something only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    // The two names take the two ways to be refused: blank, and already used by the row stored
    // above.
    for (const char *name : {" ", "Фокус"}) {
        SCOPED_TRACE(name);
        e->PageControl->setCurrentIndex(1);
        // Each pass starts on the other tab with the focus in the query grid. Ending on the name
        // editor therefore takes both a tab switch and a focus move, and the second pass can't
        // profit from the first.
        e->SQLGrid->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), e->SQLGrid);
        e->Table->FieldByName(u"Name")->SetAsString(QString::fromUtf8(name));
        EXPECT_FALSE(e->ValidateData());
        EXPECT_EQ(e->PageControl->currentWidget(), e->cxTabSheet1);
        EXPECT_EQ(QApplication::focusWidget(), e->edtName);
    }
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Укажите название шаблона."),
                                    QStringLiteral("Шаблон с таким названием уже существует.")}));
    // Drops the refused new record, so the form is hidden with no edit pending.
    e->Table->Cancel();
    e->hide();
}

TEST_F(ReportEditor, AReadOnlyEditorLetsQueriesBeViewedOnly)
{
    const qint32 id = store(QStringLiteral("Только чтение"), editTemplateText(QStringLiteral("x")));
    query(id, QStringLiteral("Main"), QStringLiteral("select 1 as a"));
    // The "readonly" parameter makes the whole editor read-only; the row itself is an ordinary
    // one.
    TxpEditFormRef f = open(id, QStringLiteral("readonly"));
    TxpReportEditForm *e = editor(f);
    EXPECT_TRUE(e->ReadOnly);
    EXPECT_FALSE(e->PenAddButton->isEnabled());
    EXPECT_FALSE(e->AddDetailButton->isEnabled());
    EXPECT_FALSE(e->PenDeleteButton->isEnabled());
    EXPECT_FALSE(e->DesignButton->isEnabled());
    // Edit stays enabled because it is also the way to look at a query's text; the query form it
    // opens is then read-only itself.
    EXPECT_TRUE(e->PenEditButton->isEnabled());

    ASSERT_EQ(topNames(e), QStringList{QStringLiteral("Main")});
    e->SQLGrid->setCurrentItem(e->SQLGrid->topLevelItem(0));
    ModalDriver driver;
    bool queryReadOnly = false;
    QString sqlShown;
    driver.then([&](QWidget *w) {
        auto *q = qobject_cast<TxpReportQueryForm *>(w);
        ASSERT_TRUE(q);
        // Both halves are needed: the dataset must refuse changes, and the Save button must not be
        // offered.
        queryReadOnly = q->Table->ReadOnly && !q->SaveButton->isVisible();
        sqlShown = q->SQLEdit->toPlainText();
        q->CancelButton->click();
    });
    e->PenEditButton->click();
    EXPECT_TRUE(queryReadOnly);
    EXPECT_EQ(sqlShown, QStringLiteral("select 1 as a"));
    // A "yes" is queued in case the deletion asks. If the row survives, that is due to the
    // read-only state and not to a declined question. The handler is called directly because the
    // Delete button is disabled.
    m_dialogs.addAnswer(true);
    e->SQLGridCallDeleteForm();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_query WHERE xp_rpt_id = %1").arg(id)),
              QStringLiteral("1"));
}

TEST_F(ReportEditor, QueriesAreAddedCheckedLinkedAndDeleted)
{
    TxpEditFormRef f = open(0);
    TxpReportEditForm *e = editor(f);
    e->Table->FieldByName(u"Name")->SetAsString(QStringLiteral("Разделы и объекты"));
    ModalDriver driver;
    QString caption, defaultName, linkShown;
    // Plays a user who presses Save three times: with a blank name, then with no SQL text, then
    // with both filled in. The first two are refused and leave the form open, and the third closes
    // it. The focus is moved to the description before each refused save, so finding it on the
    // faulty field proves that the check put it there.
    driver.then([&](QWidget *w) {
        auto *q = qobject_cast<TxpReportQueryForm *>(w);
        ASSERT_TRUE(q);
        caption = q->windowTitle();
        defaultName = q->NameEdit->text();
        // isVisibleTo asks whether the field would show when its form does, so the answer tells
        // whether the field itself was hidden.
        linkShown = q->Link_fieldEdit->isVisibleTo(q) ? QStringLiteral("shown") : QStringLiteral("hidden");
        q->Table->FieldByName(u"Name")->SetAsString(QStringLiteral(" "));
        q->DescriptionEdit->setFocus();
        q->SaveButton->click();
        EXPECT_EQ(QApplication::focusWidget(), q->NameEdit);
        q->Table->FieldByName(u"Name")->SetAsString(QStringLiteral("Sections"));
        q->DescriptionEdit->setFocus();
        q->SaveButton->click();
        EXPECT_EQ(QApplication::focusWidget(), q->SQLEdit);
        q->Table->FieldByName(u"SQL")->SetAsString(QStringLiteral("select xp_key, name from xp_access_rasdel"));
        q->SaveButton->click();
    });
    // The click returns only after the query form has closed, so the values filled in the callback
    // are ready on the next lines.
    e->PenAddButton->click();
    EXPECT_EQ(caption, QStringLiteral("Новый запрос"));
    EXPECT_EQ(defaultName, QStringLiteral("Новый запрос"));
    EXPECT_EQ(linkShown, QStringLiteral("hidden"));
    const qint32 id = qint32(xp::varToInt64(e->ID));
    ASSERT_GT(id, 0) << "the template row is saved before its first query";
    EXPECT_EQ(stored(id, QStringLiteral("name")), QStringLiteral("Разделы и объекты"));
    ASSERT_EQ(topNames(e), QStringList{QStringLiteral("Sections")});
    // The cast relies on the grid holding only TReportQueryItem nodes. The pointer is kept and
    // used down to the deletion, so adding and editing queries must not rebuild the tree.
    auto *master = static_cast<TReportQueryItem *>(e->SQLGrid->topLevelItem(0));
    // A query added at the top is saved with a NULL parent.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sql || '|' || coalesce(parent_q_id::text, 'null') FROM xp_report_query "
                                    "WHERE xp_rpt_q_id = %1")
                         .arg(master->Data.Id)),
              QStringLiteral("select xp_key, name from xp_access_rasdel|null"));

    // A sub-query needs its link field; a sub-query of it too.
    for (int level = 0; level < 2; ++level) {
        // The first pass hangs "Objects" under "Sections"; the second takes that new child as its
        // parent and hangs "Deeper" under it. This gives a tree three levels deep.
        auto *parent = level == 0 ? master : static_cast<TReportQueryItem *>(master->child(0));
        e->SQLGrid->setCurrentItem(parent);
        const QString name = level == 0 ? QStringLiteral("Objects") : QStringLiteral("Deeper");
        driver.then([&, name](QWidget *w) {
            auto *q = qobject_cast<TxpReportQueryForm *>(w);
            ASSERT_TRUE(q);
            linkShown = q->Link_fieldEdit->isVisibleTo(q) ? QStringLiteral("shown") : QStringLiteral("hidden");
            q->Table->FieldByName(u"Name")->SetAsString(name);
            q->Table->FieldByName(u"SQL")->SetAsString(QStringLiteral("select parent, name from xp_access_rasdel"));
            // This first save has no link field and is refused, with the focus sent to that field;
            // the second one goes through. Each pass thus adds one identical message to the list
            // checked after the loop.
            q->SaveButton->click();
            EXPECT_EQ(QApplication::focusWidget(), q->Link_fieldEdit);
            q->Table->FieldByName(u"Link_field")->SetAsString(QStringLiteral("parent"));
            q->SaveButton->click();
        });
        e->AddDetailButton->click();
        EXPECT_EQ(linkShown, QStringLiteral("shown"));
        ASSERT_EQ(parent->childCount(), 1);
        auto *child = static_cast<TReportQueryItem *>(parent->child(0));
        EXPECT_EQ(child->text(0), name);
        // The node's own data must carry the link as well as its place in the tree.
        EXPECT_EQ(child->Data.ParentId, parent->Data.Id);
        EXPECT_EQ(child->Data.LinkField, QStringLiteral("parent"));
        EXPECT_TRUE(child->Data.IsDetail);
    }
    // Four boxes in order: two from the first query, then one from each pass of the loop.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Укажите название запроса."),
                                              QStringLiteral("Укажите текст запроса."),
                                              QStringLiteral("Для detail-датасета обязательно указание поля связи."),
                                              QStringLiteral("Для detail-датасета обязательно указание поля связи.")}));

    // Changing a query updates its node.
    e->SQLGrid->setCurrentItem(master);
    // The edit is checked on the node pointer taken earlier, so the existing node has to be
    // updated in place, not replaced.
    driver.then([&](QWidget *w) {
        auto *q = qobject_cast<TxpReportQueryForm *>(w);
        ASSERT_TRUE(q);
        caption = q->windowTitle();
        q->Table->FieldByName(u"Description")->SetAsString(QStringLiteral("Разделы прав"));
        q->SaveButton->click();
    });
    e->PenEditButton->click();
    EXPECT_EQ(caption, QStringLiteral("Изменение запроса"));
    EXPECT_EQ(master->text(1), QStringLiteral("Разделы прав"));
    EXPECT_TRUE(master->Data.IsMaster);

    // Deleting the master leaves its details, which come up at the top.
    m_dialogs.addAnswer(false);
    // The answer is "no", so the question is asked but the node stays.
    e->PenDeleteButton->click();
    EXPECT_EQ(e->SQLGrid->topLevelItemCount(), 1);
    m_dialogs.addAnswer(true);
    e->PenDeleteButton->click();
    // The first four boxes belong to the checks above; only the two deletion questions remain
    // after them.
    EXPECT_EQ(shown().mid(4), (QStringList{QStringLiteral("Удалить запрос из системы?"),
                                                     QStringLiteral("Удалить запрос из системы?")}));
    // The node goes from the tree together with its whole branch, although only the row of
    // "Sections" is deleted from the table.
    EXPECT_EQ(e->SQLGrid->topLevelItemCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(name, ',' ORDER BY name) FROM xp_report_query WHERE "
                                    "xp_rpt_id = %1")
                         .arg(id)),
              QStringLiteral("Deeper,Objects"));
    // After a reload the parent of "Objects" no longer exists, so it becomes a root node, while
    // "Deeper" still finds its own parent and stays beneath it.
    e->LoadSQLGrid();
    EXPECT_EQ(topNames(e), QStringList{QStringLiteral("Objects")});
    EXPECT_EQ(e->SQLGrid->topLevelItem(0)->childCount(), 1);
}

TEST_F(ReportEditor, AQueryCannotBeAddedWhenTheTemplateRowIsNotSaved)
{
    TxpEditFormRef f = open(0);
    TxpReportEditForm *e = editor(f);
    // Cancelling the new record leaves nothing that could be saved, so the template gets no key to
    // hang a query on. Add must stop at its message; no step is queued for a query form because
    // none may open.
    e->Table->Cancel();
    e->PenAddButton->click();
    EXPECT_EQ(shown(),
              QStringList{QStringLiteral("Сохранение запроса невозможно. Не сохранилась запись о шаблоне.")});
}

// --- the designer ---------------------------------------------------------------

TEST_F(ReportEditor, TheDesignerGetsTheDatasetsAndStoresOnlyAChange)
{
    // The font is one that the loader replaces, so the test can tell the normalised report in the
    // designer from the bytes in the table.
    const QByteArray text = editTemplateText(QStringLiteral("[Sections.\"name\"]"), QStringLiteral("PT Astra Serif"));
    const qint32 id = store(QStringLiteral("Разделы"), text);
    query(id, QStringLiteral("Sections"), QStringLiteral("select xp_key, name from xp_access_rasdel"));
    // This query fails when it is opened. The designer still has to open with the other datasets.
    query(id, QStringLiteral("Broken"), QStringLiteral("select * from no_such_table"));
    // The raw archive is kept as hex, not as unpacked text, so even packing the same template
    // again into different bytes would be noticed.
    const QString before = scalar(QStringLiteral("SELECT encode(templatearh, 'hex') FROM xp_report WHERE xp_rpt_id = %1")
                                      .arg(id));
    TxpEditFormRef f = open(id);
    TxpReportEditForm *e = editor(f);

    QStringList dataSets;
    QString font, signatureColumns;
    int runs = 0;
    // Takes the place of the designer window and runs while the report is loaded and its datasets
    // are attached. What it needs is copied into locals here and checked after DesignReport
    // returns.
    setReportDesignerRunner([&](Report &r) {
        ++runs;
        dataSets.clear();
        for (auto *ds : r.dataSets())
            dataSets << ds->userName;
        auto *memo = dynamic_cast<xp::report::Memo *>(r.findObject(QStringLiteral("M")));
        font = memo ? memo->font.name : QString();
        QVariant cols;
        dm().GetValueFromSQL(cols, QStringLiteral("select string_agg(column_name, ',' order by ordinal_position) "
                                                  "from information_schema.columns where table_name = "
                                                  "'tmpsignatures'"));
        signatureColumns = cols.toString();
    });
    {
        // The failing query is left out without a box.
        xp::testing::useTestLogFolder();
        // The log can already hold this text, so the count is taken first and the wait below is
        // for one more than that.
        const int logged = xp::testing::logOccurrences(QStringLiteral("report"), QStringLiteral("select * from no_such_table"));
        ModalDriver boxes;
        e->DesignReport();
        EXPECT_TRUE(boxes.seen().isEmpty());
        EXPECT_TRUE(shown().isEmpty());
        EXPECT_TRUE(xp::testing::waitForLog(QStringLiteral("report"), QStringLiteral("select * from no_such_table"), logged + 1));
    }
    EXPECT_EQ(runs, 1);
    // Sorted because only the set of names matters, not the order in which they were attached.
    dataSets.sort();
    // "Emblems" and "Report_Signatures" come in addition to the template's own queries; "Broken"
    // is missing because it could not be opened.
    EXPECT_EQ(dataSets, (QStringList{QStringLiteral("Emblems"), QStringLiteral("Report_Signatures"),
                                     QStringLiteral("Sections")}));
    EXPECT_EQ(font, QStringLiteral("Times New Roman"));
    EXPECT_EQ(signatureColumns, QStringLiteral("rank,post,fio,sorting,signrole"));
    QVariant exists;
    // to_regclass gives NULL for an unknown table instead of an error, which makes it a plain
    // yes-or-no test.
    dm().GetValueFromSQL(exists, QStringLiteral("select to_regclass('pg_temp.tmp_report_card') is not null"));
    EXPECT_TRUE(exists.toBool());

    // Untouched: nothing to store. The tables are asked for once per form.
    e->SaveButtonClick();
    // The designer saw Times New Roman while the row holds PT Astra Serif. The font replacement on
    // loading must not count as a change, so the archive stays as it was, byte for byte.
    EXPECT_EQ(scalar(QStringLiteral("SELECT encode(templatearh, 'hex') FROM xp_report WHERE xp_rpt_id = %1").arg(id)),
              before);
    // Releases the first form before the next one is opened; a direct assignment would have both
    // alive for a moment.
    f = TxpEditFormRef();
    f = open(id);
    e = editor(f);
    // The new form hasn't asked for the tables yet, so its first DesignReport creates this one
    // again, and the second drop has something to remove. The second DesignReport of the same form
    // leaves it missing, which the check below confirms.
    dm().ExecuteSQL(QStringLiteral("drop table tmp_report_card"));
    e->DesignReport();
    dm().ExecuteSQL(QStringLiteral("drop table tmp_report_card"));
    e->DesignReport();
    dm().GetValueFromSQL(exists, QStringLiteral("select to_regclass('pg_temp.tmp_report_card') is not null"));
    EXPECT_FALSE(exists.toBool());

    // A change is stored as the one archive entry, when the editor is saved.
    setReportDesignerRunner([](Report &r) {
        // Alters the loaded report without telling the editor anything, so the editor has to find
        // the change by itself once the runner returns.
        dynamic_cast<xp::report::Memo *>(r.findObject(QStringLiteral("M")))->text = QStringLiteral("изменено");
    });
    e->DesignReport();
    // At this point the change is only in the open record; the row is written by the save that
    // follows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT encode(templatearh, 'hex') FROM xp_report WHERE xp_rpt_id = %1").arg(id)),
              before);
    e->SaveButtonClick();
    // Once there is a real change, the whole template is stored as loaded, so the replaced font is
    // stored with it.
    EXPECT_EQ(storedText(id), editTemplateText(QStringLiteral("изменено"), QStringLiteral("Times New Roman")));
}

TEST_F(ReportEditor, OpeningAnotherTemplateFileInsideCountsAsAChange)
{
    const QByteArray text = editTemplateText(QStringLiteral("файл"));
    const qint32 id = store(QStringLiteral("Из файла"), text);
    TxpEditFormRef f = open(id);
    TxpReportEditForm *e = editor(f);
    TField *arh = e->Table->FieldByName(u"templatearh");
    // The column is emptied while the designer is open, so that only a
    // stored change fills it again; the template's bytes stay the same.
    for (const bool fromFile : {false, true}) {
        // In the first pass nothing is loaded and the column must stay empty. In the second a file
        // is loaded whose text equals the present template, and it must still be stored.
        SCOPED_TRACE(fromFile);
        // Restores the column for each pass, since the runner clears it.
        arh->SetAsBytes(SaveReportTemplate(text));
        setReportDesignerRunner([&](Report &r) {
            arh->Clear();
            if (fromFile) {
                // Repeats the steps of opening a file in the designer: clear, load, then call the
                // hook with the file name. The text is the same as before, so a comparison of
                // contents alone would see no change; the hook call is what has to count.
                r.clearTemplate();
                xp::report::ReportXml::load(r, text);
                ASSERT_TRUE(r.onLoadTemplate);
                r.onLoadTemplate(r, QStringLiteral("other.fr3"));
            }
        });
        e->DesignReport();
        // Reads as: still empty when no file was loaded, filled again when one was.
        EXPECT_EQ(arh->IsNull(), !fromFile);
        if (fromFile) {
            EXPECT_EQ(LoadReportTemplateNormalizingFonts(arh->AsBytes()), text);
        }
    }
    EXPECT_FALSE(DMReport()->frxReport.onLoadTemplate) << "the shared report keeps no hook into a closed editor";
}

TEST_F(ReportEditor, AnEmptyTemplateOpensEmptyAfterAnotherReportAndStaysEmpty)
{
    const qint32 other = store(QStringLiteral("Другой"), editTemplateText(QStringLiteral("чужой")));
    const qint32 id = store(QStringLiteral("Пустой"), QByteArray());
    {
        TxpEditFormRef o = open(other);
        setReportDesignerRunner([](Report &) {});
        editor(o)->DesignReport();
    }
    // Checks the starting condition: the shared report still holds the other template's memo after
    // its editor has closed. Without this the page count below would prove nothing.
    ASSERT_TRUE(DMReport()->frxReport.findObject(QStringLiteral("M")));
    TxpEditFormRef f = open(id);
    // Starts at -1, so a runner that is never called can't be taken for an empty report.
    int pages = -1;
    setReportDesignerRunner([&](Report &r) { pages = r.pageCount(); });
    editor(f)->DesignReport();
    EXPECT_EQ(pages, 0);
    f->SaveButtonClick();
    // An empty report must not be packed and stored either: the column stays NULL after the
    // designer and a save.
    EXPECT_EQ(stored(id, QStringLiteral("templatearh")), QStringLiteral("<null>"));
}

TEST_F(ReportEditor, APrintWhileAnEditorIsOpenReadsItsOwnDataSets)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("CREATE TABLE t_live (v text); INSERT INTO t_live VALUES ('старое');")).isEmpty());
    Report r;
    auto *band = r.addPage(QStringLiteral("Page1"))->addBand(BandKind::MasterData, QStringLiteral("MB"));
    // The band and the memo refer to the data by the name "Rows", which has to match the name of
    // the query stored below.
    band->dataSetName = QStringLiteral("Rows");
    band->addMemo(QStringLiteral("V"))->text = QStringLiteral("[Rows.\"v\"]");
    const qint32 id = store(QStringLiteral("Живой"), xp::report::ReportXml::save(r));
    query(id, QStringLiteral("Rows"), QStringLiteral("select v from t_live"));
    TxpEditFormRef f = open(id);
    setReportDesignerRunner([](Report &) {});
    // Opens the template's queries while the table still holds the old value, so this editor has
    // data that is out of date after the update below.
    editor(f)->DesignReport();
    // The designer is closed, the editor stays open; the data changes and
    // another form prints the same template.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE t_live SET v = 'новое'")).isEmpty());
    // Waits in the printing code are turned into event processing, so they take no real time. The
    // guard puts the standard behaviour back however the test ends.
    setReportSleeper([](int) { QCoreApplication::processEvents(); });
    const auto restore = qScopeGuard([] { setReportSleeper(nullptr); });
    TxpMemParamManager params;
    ShowReportWithParam(QStringLiteral("Живой"), params, nullptr, 1);
    QStringList texts;
    // Collects the texts of all objects on all prepared pages. The table has one row, so exactly
    // one text is expected, and the old value here would mean that the print had used the open
    // editor's dataset.
    for (const auto &page : DMReport()->frxReport.prepared().pages())
        for (const auto &o : page.objects)
            texts << o.text;
    EXPECT_EQ(texts, QStringList{QStringLiteral("новое")});
    // After the print the shared report must hold no datasets, neither those of the print nor
    // those of the editor that is still open.
    EXPECT_TRUE(DMReport()->frxReport.dataSets().empty());
    // The report object is shared and outlives this test, so the prepared pages are removed from
    // it.
    DMReport()->frxReport.prepared().clear();
}

TEST_F(ReportEditor, ReadOnlyDesignStoresNothing)
{
    const qint32 id = store(QStringLiteral("Закрытый"), editTemplateText(QStringLiteral("a")));
    TxpEditFormRef f = open(id, QStringLiteral("readonly"));
    setReportDesignerRunner([](Report &r) {
        dynamic_cast<xp::report::Memo *>(r.findObject(QStringLiteral("M")))->text = QStringLiteral("b");
    });
    editor(f)->DesignReport();
    // Looks at the field of the open record and not at the table, so the change must not even get
    // as far as the dataset.
    EXPECT_EQ(LoadReportTemplateNormalizingFonts(f->Table->FieldByName(u"templatearh")->AsBytes()),
              editTemplateText(QStringLiteral("a")));
}

TEST_F(ReportEditor, NoPrinterShowsItsMessageOnceAndDisablesTheButton)
{
    const qint32 id = store(QStringLiteral("Без принтера"), editTemplateText(QStringLiteral("a")));
    TxpEditFormRef f = open(id);
    TxpReportEditForm *e = editor(f);
    // The runner throws where the designer would be opened. The editor has to catch this one type,
    // show its own text instead of "no printer", and disable the button.
    setReportDesignerRunner([](Report &) { throw xp::report::EReportPrinterError(QStringLiteral("no printer")); });
    e->DesignButton->click();
    EXPECT_EQ(shown(),
              QStringList{QStringLiteral("Принтер не найден. \r\nВозможно, в системе не установлено ни одного "
                                         "принтера. Для продолжения, добавьте хотя бы один принтер и перезапустите "
                                         "приложение.")});
    EXPECT_FALSE(e->DesignButton->isEnabled());

    xp::testing::useTestLogFolder();
    const QString message = QStringLiteral("другая ошибка конструктора");
    // Counts taken beforehand, since the log may hold the same lines from earlier runs; each wait
    // below expects exactly one more.
    const int operation = xp::testing::logOccurrences(QStringLiteral("qova"), QStringLiteral("(DesignReport)"));
    const int text = xp::testing::logOccurrences(QStringLiteral("qova"), message);
    setReportDesignerRunner([&message](Report &) { throw xp::report::EReportError(message); });
    // Called directly, because the button was disabled by the printer error above.
    EXPECT_THROW(e->DesignReport(), xp::report::EReportError);
    // Any other error is logged under the operation's name and passed on.
    EXPECT_TRUE(xp::testing::waitForLog(QStringLiteral("qova"), QStringLiteral("(DesignReport)"), operation + 1));
    EXPECT_TRUE(xp::testing::waitForLog(QStringLiteral("qova"), message, text + 1));
    EXPECT_EQ(shown().size(), 1) << "no second box";
}

TEST_F(ReportEditor, TheRealDesignerOpensWithoutSavingAndAnUntouchedCloseStoresNothing)
{
    const qint32 id = store(QStringLiteral("Настоящий"), editTemplateText(QStringLiteral("a")));
    TxpEditFormRef f = open(id);
    TxpReportEditForm *e = editor(f);
    ModalDriver driver;
    // Starts as true, so the check fails if the designer never opens and the callback never runs.
    // No runner is installed in this test, so DesignReport shows the real window.
    bool saveOffered = true;
    driver.then([&](QWidget *w) {
        auto *d = qobject_cast<xp::report::Designer *>(w);
        ASSERT_TRUE(d);
        saveOffered = false;
        // Save counts as offered only if an action exists, is visible and is enabled; an action
        // that is missing altogether is accepted too.
        for (const char *name : {"actSave", "actSaveAs"})
            if (auto *a = d->findChild<QAction *>(QString::fromLatin1(name)))
                saveOffered = saveOffered || (a->isVisible() && a->isEnabled());
        d->reject();
    });
    e->DesignReport();
    // No step left over means that the designer really did open and was closed by the callback.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_FALSE(saveOffered);
    EXPECT_EQ(LoadReportTemplateNormalizingFonts(e->Table->FieldByName(u"templatearh")->AsBytes()),
              editTemplateText(QStringLiteral("a")));
}

TEST_F(ReportEditor, EveryDemoTemplateOpensInTheDesignerWithItsDataSetsAndClosesUntouched)
{
    QFile demo(QStringLiteral(QOVA_DEMO_REPORTS_DIR "/../24_report_centre.sql"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QString err = db().errorOf(QString::fromUtf8(demo.readAll()));
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    // Picks the templates created by "admin" and five more by name, leaves out those without a
    // template, and puts them in their list order. The exact count below catches a demo template
    // that was added, renamed or lost.
    const QStringList ids = scalar(QStringLiteral("SELECT string_agg(xp_rpt_id::text, ',' ORDER BY \"Order\") FROM "
                                                  "xp_report WHERE (whocreate = 'admin' OR name IN "
                                                  "('Порядок использования QR-кода', 'Учебная карточка курсанта', 'Рейтинговая схема', 'Электронная зачетка', 'Пропуск')) AND templatearh IS NOT NULL"))
                                .split(u',');
    ASSERT_EQ(ids.size(), 8);
    // The templates' queries read the tables their callers fill.
    PrepareDemoReportTables(dm());
    for (const QString &id : ids) {
        // Read through the same normalising loader as the check after the designer closes, so
        // replaced fonts don't show up as a difference.
        const QByteArray before = storedText(id.toInt());
        TxpEditFormRef f = open(id.toInt());
        TxpReportEditForm *e = editor(f);
        ASSERT_TRUE(e) << id.toStdString();
        QStringList dataSets;
        ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *d = qobject_cast<xp::report::Designer *>(w);
            ASSERT_TRUE(d);
            // The names are copied while the designer is open, since the datasets are looked at
            // only inside this callback.
            for (const xp::report::ReportDataSet *ds : d->report().dataSets())
                dataSets << ds->userName;
            d->reject();
        });
        e->DesignReport();
        EXPECT_EQ(driver.pending(), 0) << id.toStdString();
        // Opening and closing the designer must not mark the record as changed, or closing an
        // editor after a mere look would count as an edit.
        EXPECT_FALSE(e->Modified) << id.toStdString();
        EXPECT_EQ(LoadReportTemplateNormalizingFonts(e->Table->FieldByName(u"templatearh")->AsBytes()), before)
            << id.toStdString();
        EXPECT_TRUE(dataSets.contains(QStringLiteral("Emblems"))) << dataSets.join(u',').toStdString();
        if (stored(id.toInt(), QStringLiteral("name")) == QStringLiteral("Пропуск"))
            EXPECT_TRUE(dataSets.contains(QStringLiteral("Pass"))) << dataSets.join(u',').toStdString();
        if (stored(id.toInt(), QStringLiteral("name")) == QStringLiteral("Разделы прав доступа")) {
            // The sub-query and its master both reach the designer.
            EXPECT_TRUE(dataSets.contains(QStringLiteral("Sections")) && dataSets.contains(QStringLiteral("Objects")))
                << dataSets.join(u',').toStdString();
        }
    }
}

} // namespace
